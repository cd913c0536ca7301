#pragma once

#include <QList>
#include <QString>

#include <functional>

class QIODevice;

// The rates file: one route's fares as text in the Windows code page, every
// line ended by CR LF. A header line, then three lines a record: first zone,
// last zone, and the fare as the user typed it (a regional decimal number).
class RatesFile
{
public:
    struct Fare
    {
        int firstZone = 0;
        int lastZone = 0;
        QString text;
    };

    static constexpr int ZoneCount = 20;

    // Reads records until the end of in and hands each one to accept as
    // soon as it is read, so that records before a fault stay applied.
    // Returns false at the first fault: a header that differs in any way, a
    // fare that is not a regional decimal number, a zone that is not a whole
    // number or lies outside the zones, a file that ends inside a record,
    // a failed read.
    static bool read(QIODevice &in, const std::function<void(const Fare &)> &accept);

    // Writes the header and the fares in the given order; false when the
    // device refuses a write.
    static bool write(QIODevice &out, const QList<Fare> &fares);

    static const QByteArray Header;
};
