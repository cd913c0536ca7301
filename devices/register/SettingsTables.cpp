#include "SettingsTables.h"

#include "text/Digits.h"

#include <QStringList>

#include <algorithm>
#include <iterator>
#include <vector>

namespace device::settings {

namespace {

struct FieldLayout
{
    int type; // 0 whole number, 1 text, 2 bytes
    int size; // characters of a text, bytes of a byte field
};

struct TableLayout
{
    int rows;
    std::vector<FieldLayout> fields;
};

const std::vector<TableLayout> &tableLayouts()
{
    static const std::vector<TableLayout> layouts = {
        {kSystemAdministrator, {{1, 20}}},     // 1 cashiers: name
        {kDepartmentCount, {{1, 20}, {0, 0}}}, // 2 sections: name, tax group
        {kPaymentTypeCount, {{1, 20}}},        // 3 payment types: name
        {4, {{1, 20}, {0, 0}}},                // 4 taxes: name, rate in hundredths of a percent
        {8, {{2, 16}}},                        // 5 service bytes
    };
    return layouts;
}

quint32 fieldKey(int table, int row, int field)
{
    // The table sits above bit 24, the row in bits 8 to 23 and the field in the low 8 bits: table
    // 2, row 3, field 1 gives 0x02000301. Rows and fields must fit those widths, or keys would
    // collide.
    return quint32(table) << 24 | quint32(row) << 8 | quint32(field);
}

// Does no range check of its own: table 3 indexes a four-entry array with row - 1, so callers run
// checkField first.
QString defaultField(int table, int row, int field)
{
    switch (table) {
    case 1: return QStringLiteral("КАССИР %1").arg(row);
    case 2: return field == 1 ? QStringLiteral("СЕКЦИЯ %1").arg(row) : QStringLiteral("0");
    case 3: {
        static const char *const names[] = {"НАЛИЧНЫМИ", "КРЕДИТОМ", "ТАРОЙ", "ПРЕДОПЛАТА"};
        return QString::fromUtf8(names[row - 1]);
    }
    case 4: return field == 1 ? QStringLiteral("НАЛОГ %1").arg(row) : QStringLiteral("0");
    default: return QStringLiteral("00");
    }
}

bool isBooleanValue(int purpose)
{
    static const int booleans[] = {2, 3, 4, 5, 10, 37, 38, 39, 40, 41, 45, 46, 48, 50, 51};
    return std::find(std::begin(booleans), std::end(booleans), purpose) != std::end(booleans);
}

int defaultValue(int purpose)
{
    // Purposes 11 and 12 start at 1 but are not in the boolean list, so checkValue accepts up to
    // 99999 for them.
    switch (purpose) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 10:
    case 11:
    case 12:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
    case 45:
    case 46:
    case 48:
    case 50:
    case 51: return 1;
    case 6: return 8;
    case 7:
    case 34:
    case 35:
    case 36: return 7;
    case 47: return 3;
    default: return 0;
    }
}

Outcome checkField(int table, int row, int field, int fieldType, const FieldLayout *&layout)
{
    const auto &layouts = tableLayouts();
    if (table < 1 || table > int(layouts.size()))
        return Outcome::badParam(Param::Table);
    const TableLayout &t = layouts[size_t(table - 1)];
    if (row < 1 || row > t.rows)
        return Outcome::badParam(Param::Row);
    if (field < 1 || field > int(t.fields.size()))
        return Outcome::badParam(Param::Field);
    // Set before the type is compared, so a caller may rely on the layout only after a successful
    // outcome.
    layout = &t.fields[size_t(field - 1)];
    if (fieldType != layout->type)
        return Outcome::badParam(Param::FieldType);
    return Outcome::success();
}

// Normalises a field value given as text, or returns a null string.
QString normalisedField(const FieldLayout &layout, const QString &text)
{
    if (layout.type == 0) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        // Rewriting the number drops blanks and leading zeros, so " 007 " becomes "7" and "00"
        // matches the default "0". A null string means refusal.
        return ok && v >= 0 ? QString::number(v) : QString();
    }
    if (layout.type == 1)
        return text.size() <= layout.size ? (text.isNull() ? QStringLiteral("") : text) : QString();
    // Bytes: two hexadecimal digits each, separated by blanks.
    const QStringList bytes = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The layout size is an upper limit; fewer bytes are accepted and not padded.
    if (bytes.isEmpty() || bytes.size() > layout.size)
        return {};
    QStringList out;
    for (const QString &b : bytes) {
        bool ok = false;
        const int v = b.toInt(&ok, 16);
        // The length test also refuses forms such as "0x1", which toInt would parse in base 16.
        if (!ok || b.size() > 2 || v < 0)
            return {};
        // Pads to two upper-case digits, so "a 1f" becomes "0A 1F".
        out << QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

void applyDefaults(RegisterState &s)
{
    s.captions = {};
    s.captions[caption::FirstHeaderLine] = QStringLiteral("ДОБРО ПОЖАЛОВАТЬ!");
    for (int i = 0; i < kCashierCount; ++i)
        s.captions[size_t(caption::FirstCashierPassword + i)] = QString::number(i + 1);
    s.captions[caption::AdministratorPassword] = QString::number(kAdministrator);
    s.captions[caption::SystemAdministratorPassword] = QString::number(kSystemAdministrator);
    for (int i = 0; i < 30; ++i)
        s.captions[size_t(caption::FirstSectionName + i)] = QStringLiteral("СЕКЦИЯ %1").arg(i + 1);
    s.captions[caption::FirstPaymentName] = QStringLiteral("КРЕДИТОМ");
    s.captions[caption::FirstPaymentName + 1] = QStringLiteral("ТАРОЙ");
    s.captions[caption::FirstPaymentName + 2] = QStringLiteral("ПРЕДОПЛАТА");
    s.captions[caption::FirstAdvertLine] = QStringLiteral("СПАСИБО ЗА ПОКУПКУ!");
    for (int i = 0; i < kValueCount; ++i)
        s.values[size_t(i)] = defaultValue(i);
    s.tableFields.clear();
    s.markChanged(RegisterState::SettingsPart);
}

Outcome checkCaptionPurpose(int purpose)
{
    if (purpose < 0 || purpose >= kCaptionCount)
        return Outcome::badParam(Param::CaptionPurpose);
    return Outcome::success();
}

Outcome checkCaption(int purpose, const QString &text)
{
    if (Outcome o = checkCaptionPurpose(purpose); !o.ok())
        return o;
    // The password purposes form one unbroken range, 6 to 35, so two comparisons cover cashiers
    // and both administrators. Other captions may be empty.
    const bool password = purpose >= caption::FirstCashierPassword && purpose <= caption::SystemAdministratorPassword;
    if (password ? !platform::isDigits(text, 1, 8) : text.size() > 40)
        return Outcome::badParam(Param::Caption);
    return Outcome::success();
}

Outcome checkValuePurpose(int purpose)
{
    if (purpose < 0 || purpose >= kValueCount)
        return Outcome::badParam(Param::ValuePurpose);
    return Outcome::success();
}

Outcome checkValue(int purpose, int number)
{
    if (Outcome o = checkValuePurpose(purpose); !o.ok())
        return o;
    // Purpose 0 takes 1 to 99, a boolean purpose 0 or 1, and the rest 0 to 99999.
    const int highest = isBooleanValue(purpose) ? 1 : purpose == value::LogicalNumber ? 99 : 99999;
    const int lowest = purpose == value::LogicalNumber ? 1 : 0;
    if (number < lowest || number > highest)
        return Outcome::badParam(Param::Value);
    return Outcome::success();
}

Outcome tableField(const RegisterState &state, int table, int row, int field, int fieldType, QString &text)
{
    const FieldLayout *layout = nullptr;
    if (Outcome o = checkField(table, row, field, fieldType, layout); !o.ok())
        return o;
    // The default is worked out on each call, even when a stored value exists, so the address must
    // have passed the check above.
    text = state.tableFields.value(fieldKey(table, row, field), defaultField(table, row, field));
    return Outcome::success();
}

Outcome setTableField(RegisterState &state, int table, int row, int field, int fieldType, const QString &text)
{
    const FieldLayout *layout = nullptr;
    if (Outcome o = checkField(table, row, field, fieldType, layout); !o.ok())
        return o;
    const QString normalised = normalisedField(*layout, text);
    if (normalised.isNull())
        return Outcome::badParam(Param::Caption);
    if (normalised == defaultField(table, row, field))
        state.tableFields.remove(fieldKey(table, row, field));
    else
        state.tableFields.insert(fieldKey(table, row, field), normalised);
    state.markChanged(RegisterState::SettingsPart);
    return Outcome::success();
}

bool isStoredField(quint32 key, const QString &text)
{
    const int table = int(key >> 24);
    const int row = int(key >> 8 & 0xFFFF);
    const int field = int(key & 0xFF);
    if (key != fieldKey(table, row, field))
        return false;
    for (int fieldType = 0; fieldType <= 2; ++fieldType) {
        const FieldLayout *layout = nullptr;
        if (checkField(table, row, field, fieldType, layout).ok())
            return normalisedField(*layout, text) == text && text != defaultField(table, row, field);
    }
    return false;
}

} // namespace device::settings
