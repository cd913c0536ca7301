// Any bytes given as a state file of the earlier single-file format: the
// import must not crash or reserve for counts the bytes cannot hold, what it
// takes must keep to the register's limits, and it must write and read back
// the same. An input starting with an even byte is taken as the payload, and
// wrapped with its checksum as the writer did, so that the fuzzer gets past
// the checksum to the fields; an odd one as the whole file.

#include "RegisterStorage.h"
#include "StateLimits.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray wrapped(const QByteArray &payload)
{
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(0x5A4B4B4D) << quint32(1) << payload << QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QByteArray bytes = data[0] % 2 == 0 ? wrapped(rest) : rest;
    device::RegisterState state;
    if (!device::RegisterStorage::deserialize(bytes, state))
        return 0;
    if (!device::isAcceptable(state))
        std::abort();
    for (const device::TapeRecord &record : state.tape)
        if (!device::isAcceptable(record))
            std::abort();
    const QByteArray written = device::RegisterStorage::serialize(state);
    device::RegisterState again;
    if (!device::RegisterStorage::deserialize(written, again) || device::RegisterStorage::serialize(again) != written)
        std::abort();
    return 0;
}
