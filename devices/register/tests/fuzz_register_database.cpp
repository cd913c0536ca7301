// A real register database, damaged as the input says, read whole through
// the register: no crash, and what it reads without telling damage is what
// was stored. The input is a run of patches, each three bytes of offset
// (least significant first) and a byte XORed in there; a first byte above
// 0xF0 first truncates the file at the offset of the first patch (to no
// bytes at all: an empty file, which SQLite takes for an empty database).

#include "CashRegister.h"
#include "FuzzFolder.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

const QDateTime kClock(QDate(2024, 3, 1), QTime(9, 0));

device::CashRegister::Clock fixedClock()
{
    return [] { return kClock; };
}

std::vector<double> tapeSums(const device::TapeLog &tape)
{
    std::vector<double> sums;
    for (const device::TapeRecord &r : tape)
        sums.push_back(r.summ);
    return sums;
}

// Every value of every fiscal record.
QString fiscalText(const std::vector<device::FiscalRecord> &memory)
{
    QString text;
    for (const device::FiscalRecord &r : memory)
        text += QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                    .arg(r.kind)
                    .arg(r.session)
                    .arg(r.date.toString(Qt::ISODate))
                    .arg(r.total, 0, 'g', 17)
                    .arg(r.machineNumber, r.inn);
    return text;
}

// The database every run damages a copy of, and what reads back from it whole.
struct Original
{
    FuzzFolder folder{QStringLiteral("database")};
    QByteArray bytes;
    std::vector<double> tape;
    QString paper;
    QString fiscalMemory;

    Original()
    {
        const QString path = folder.path + QStringLiteral("/original.state");
        {
            device::CashRegister reg(path, fixedClock());
            reg.load();
            // Fiscal, with a closed shift: fiscal memory holds two records.
            reg.setMode(device::Mode::Inspector, QStringLiteral("30"));
            reg.setSerialNumber(QStringLiteral("77"));
            reg.fiscalize(QStringLiteral("1234567890"), QStringLiteral("771234567890"), QStringLiteral("30"));
            reg.setMode(device::Mode::ZReports, QStringLiteral("30"));
            reg.report(1, {});
            reg.setMode(device::Mode::Registration, QStringLiteral("30"));
            for (int price = 1; price <= 60; ++price) {
                reg.registration({double(price), 1, 1 + price % 16, 0, {}});
                reg.closeCheck(price % 2, false);
            }
            tape = tapeSums(reg.controlTape());
            paper = reg.paperTape();
            fiscalMemory = fiscalText(reg.fiscalMemory());
            if (reg.fiscalMemory().size() != 2)
                std::abort();
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        bytes = file.readAll();
    }
};

const Original &original()
{
    static const Original made;
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Original &o = original();
    QByteArray damaged = o.bytes;
    std::size_t at = size > 0 && data[0] > 0xF0 ? 1 : 0;
    bool truncate = at == 1;
    for (; at + 4 <= size; at += 4) {
        const qsizetype offset = qsizetype(data[at] | data[at + 1] << 8 | data[at + 2] << 16) % damaged.size();
        if (truncate) {
            damaged.truncate(offset);
            truncate = false;
            // An empty file is what a first start killed early leaves: a
            // register with nothing stored, rightly.
            if (damaged.isEmpty())
                return 0;
            continue;
        }
        damaged[offset] = char(damaged[offset] ^ data[at + 3]);
    }
    QDir folder(o.folder.path);
    for (const QString &name : folder.entryList({QStringLiteral("r.state*")}, QDir::Files))
        folder.remove(name);
    const QString path = folder.filePath(QStringLiteral("r.state"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(damaged) != damaged.size())
            std::abort();
    }
    // Damage set aside, or a file this SQLite cannot read (of a newer
    // format, say) left where it is: either is told.
    const auto isTold = [](const device::Outcome &outcome) {
        return outcome.error == device::Error::StateDamaged || outcome.error == device::Error::StateNotSaved;
    };
    bool told = false;
    device::CashRegister reg(path, fixedClock());
    told |= isTold(reg.load());
    const std::vector<double> tape = tapeSums(reg.controlTape());
    told |= isTold(reg.tapeReadOutcome());
    const QString paper = reg.paperTape();
    const QString fiscalMemory = fiscalText(reg.fiscalMemory());
    // Damage met by the paper's read is told by the next operation.
    told |= isTold(reg.setMode(device::Mode::Registration, QStringLiteral("30")));
    told |= isTold(reg.registration({1, 1, 1, 0, {}}));
    told |= isTold(reg.closeCheck(0, false));
    if (!told && (tape != o.tape || paper != o.paper || fiscalMemory != o.fiscalMemory))
        std::abort();
    return 0;
}
