#pragma once

#include "RegisterResult.h"
#include "RegisterState.h"

#include <QString>

namespace device {

// The programmable settings of the register: the caption table, the value
// table and the internal tables 1 to 5 (cashiers, sections, payment types,
// taxes, service bytes), with their factory values and what each accepts.
// Who may change them and when is the register's business, not theirs.
namespace settings {

// The factory captions, values and internal tables.
void applyDefaults(RegisterState &state);

Outcome checkCaptionPurpose(int purpose);
// A password caption takes 1 to 8 digits, any other caption up to 40 characters.
Outcome checkCaption(int purpose, const QString &text);

Outcome checkValuePurpose(int purpose);
Outcome checkValue(int purpose, int number);

// A field of an internal table, numbered from 1, of the given field type
// (0 whole number, 1 text, 2 bytes).
Outcome tableField(const RegisterState &state, int table, int row, int field, int fieldType, QString &text);
// Stores the field in its normalised form; the state is untouched on failure.
Outcome setTableField(RegisterState &state, int table, int row, int field, int fieldType, const QString &text);
// Whether an entry of RegisterState::tableFields is one setTableField could have stored.
bool isStoredField(quint32 key, const QString &text);

} // namespace settings

} // namespace device
