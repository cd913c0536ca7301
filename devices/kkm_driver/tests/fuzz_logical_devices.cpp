// Any bytes given as the driver's list of logical devices: the reader must
// not crash, what it takes must be a list the driver could have kept (every
// device valid, numbers unique, the current one inside), and it must write
// and read back the same.

#include "LogicalDevices.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    std::vector<kkm::DeviceSettings> devices;
    int current = -1;
    if (!kkm::LogicalDevices::parseList(bytes, devices, current))
        return 0;
    if (devices.empty() || devices.size() > 99 || current < 0 || current >= int(devices.size()))
        std::abort();
    std::set<int> numbers;
    for (const kkm::DeviceSettings &d : devices) {
        if (!kkm::LogicalDevices::validate(d, nullptr).ok() || d.number < 1 || d.number > 99
            || !numbers.insert(d.number).second)
            std::abort();
    }
    const QByteArray written = kkm::LogicalDevices::listData(devices, current);
    std::vector<kkm::DeviceSettings> again;
    int currentAgain = -1;
    if (!kkm::LogicalDevices::parseList(written, again, currentAgain) || currentAgain != current
        || kkm::LogicalDevices::listData(again, currentAgain) != written)
        std::abort();
    return 0;
}
