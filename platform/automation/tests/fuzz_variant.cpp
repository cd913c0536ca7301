// Any bytes as an automation value (text, real, whole number, flag or date,
// chosen by the first byte) through every coercion: none may crash or do
// what is undefined, and what converts must agree with itself.

#include "AutomationObject.h"
#include "Variant.h"

#include <QByteArray>
#include <QDateTime>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

template <typename Number>
Number numberFrom(const std::uint8_t *data, std::size_t size)
{
    Number number{};
    std::memcpy(&number, data, std::min(size, sizeof number));
    return number;
}

QVariant valueFrom(const std::uint8_t *data, std::size_t size)
{
    const std::uint8_t kind = data[0];
    ++data;
    --size;
    switch (kind % 6) {
    case 0: return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    case 1: return numberFrom<double>(data, size);
    case 2: return numberFrom<qint64>(data, size);
    case 3: return numberFrom<int>(data, size);
    case 4: return bool(size && data[0] & 1);
    default: {
        const double date = numberFrom<double>(data, size);
        try {
            return automation::fromAutomationDate(date);
        } catch (const automation::AutomationError &) {
            return QDateTime();
        }
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QVariant value = valueFrom(data, size);

    std::optional<double> real;
    try {
        real = automation::toDouble(value);
    } catch (const automation::AutomationError &) {
    }
    try {
        const qint32 whole = automation::toInt32(value);
        // A whole number comes from the real rounded half to even.
        if (real && value.typeId() != QMetaType::QDateTime && double(whole) != std::nearbyint(*real))
            std::abort();
    } catch (const automation::AutomationError &) {
        if (real && std::isfinite(*real) && std::fabs(std::nearbyint(*real)) < 2147483647.0
            && value.typeId() != QMetaType::QDateTime)
            std::abort();
    }
    try {
        automation::toBool(value);
    } catch (const automation::AutomationError &) {
    }
    try {
        const QString text = automation::toString(value);
        // A number written as text reads back as the same number.
        if (real && std::isfinite(*real) && value.typeId() == QMetaType::Double && automation::toDouble(text) != *real)
            std::abort();
    } catch (const automation::AutomationError &) {
    }
    try {
        const QDateTime dateTime = automation::toDateTime(value);
        if (dateTime.isValid()) {
            const double date = automation::toAutomationDate(dateTime);
            if (automation::fromAutomationDate(date) != dateTime)
                std::abort();
        }
    } catch (const automation::AutomationError &) {
    }
    return 0;
}
