#pragma once

#include "RegisterState.h"

#include <QByteArray>

namespace device {

// The rows of the state table, each one part of the register's state as
// bytes. The core is compared with what is stored, being small; every other
// row is rewritten only when an operation marked its part of the state
// changed. Reading takes only what the register could have written.
class StateCodec
{
public:
    enum Section { Core, Settings, Goods, Orders, Fares, Driver };
    static constexpr int kSectionCount = 6;

    static QByteArray encode(int section, const RegisterState &state);
    // False when the data is not the whole section as written, or holds a
    // value out of its range; state then holds part of it.
    static bool decode(const QByteArray &data, int section, RegisterState &state);
    // The part of the state an operation marks changed for the section; 0
    // for the core.
    static unsigned partOf(int section);
};

} // namespace device
