// Any bytes as a call trace: reading it must not crash or hang, every line
// is an access, a header or damaged with a reason, and what it answers as an
// access holds what replaying it needs.

#include "TraceLine.h"
#include "TraceReader.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    automation::TraceReader reader(buffer);
    for (;;) {
        const automation::TraceReader::Item item = reader.next();
        if (item == automation::TraceReader::Item::End)
            break;
        if (item == automation::TraceReader::Item::Damaged) {
            if (reader.reason().isEmpty() || reader.lineNumber() < 1)
                std::abort();
            break;
        }
        if (item == automation::TraceReader::Item::Start) {
            if (reader.program().isEmpty() || reader.version().isEmpty())
                std::abort();
            continue;
        }
        const automation::TraceLine &line = reader.access();
        if (line.name.isEmpty() || line.durationNanoseconds < 0 || line.startNanoseconds < 0)
            std::abort();
        if (line.kind == automation::TraceLine::Kind::Set && line.arguments != automation::hiddenSecret()) {
            const std::optional<QVariant> written = automation::untraceValue(line.arguments);
            if (!written)
                std::abort();
            // What a replay writes reads back the same once written again.
            const QString again = automation::traceValue(*written);
            const std::optional<QVariant> reread = automation::untraceValue(again);
            if (!reread || automation::traceValue(*reread) != again)
                std::abort();
        }
        if (line.isError() && !automation::untraceError(line.result))
            std::abort();
    }
    return 0;
}
