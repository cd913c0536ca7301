// Any bytes given to the rates file reader: it must not crash, what it hands
// on must lie in the grid and parse as a fare, and what it read must write
// and read back the same.

#include "RatesFile.h"

#include "ui/LocaleFormat.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QList<RatesFile::Fare> readAll(const QByteArray &bytes)
{
    QByteArray data = bytes;
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    QList<RatesFile::Fare> fares;
    RatesFile::read(in, [&](const RatesFile::Fare &fare) {
        if (fare.firstZone < 0 || fare.firstZone >= RatesFile::ZoneCount || fare.lastZone < 0
            || fare.lastZone >= RatesFile::ZoneCount || !ui::parseDecimal(fare.text))
            std::abort();
        fares.append(fare);
    });
    return fares;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QList<RatesFile::Fare> fares
        = readAll(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    if (!RatesFile::write(out, fares))
        std::abort();
    const QList<RatesFile::Fare> again = readAll(out.data());
    if (again.size() != fares.size())
        std::abort();
    for (qsizetype i = 0; i < fares.size(); ++i)
        if (again[i].firstZone != fares[i].firstZone || again[i].lastZone != fares[i].lastZone
            || again[i].text != fares[i].text)
            std::abort();
    return 0;
}
