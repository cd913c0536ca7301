#pragma once

#include <csignal>

namespace platform {

// A write past the file size limit of the process (ulimit -f) then fails
// with EFBIG, and is reported as any failed write, instead of the signal
// ending the process with the user's work. A handler someone set stays.
inline void failWritesPastFileSizeLimit()
{
    struct sigaction current = {};
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace platform
