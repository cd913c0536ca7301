#include "FontConfigurationLoad.h"

#include <fontconfig/fontconfig.h>

namespace ui {

FontConfigurationLoad::FontConfigurationLoad()
{
    // Fontconfig is thread-safe; the configuration it loads here is the
    // process's current one, which the font database uses.
    m_thread = std::thread([] { FcInit(); });
}

FontConfigurationLoad::~FontConfigurationLoad()
{
    wait();
}

void FontConfigurationLoad::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace ui
