// The typed properties every driver declares: conversion, bounds, the
// digits check, access, and the hooks that let a driver report a refusal.
#include "automation/DispatchObject.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace automation;

namespace {

// One property of each kind; the hooks keep a log of what they were told.
class Fields : public DispatchObject
{
public:
    Fields()
    {
        // Both bounds are inclusive: boundedValues has -5 and 10 accepted, -6 and 11 refused. The
        // property works on the field itself, so a test can read either the field or the property.
        addIntProperty(QStringLiteral("Count"), count, -5, 10);
        addIntProperty(QStringLiteral("Timeout"), timeout, 0, 99, Access::WriteOnly);
        // Without bounds the whole range of int has to be accepted, down to its lowest value.
        addIntProperty(QStringLiteral("Any"), any);
        addRealProperty(QStringLiteral("Price"), price, 0, 100);
        addTextProperty(QStringLiteral("Name"), name, 4);
        addTextProperty(QStringLiteral("Serial"), serial, 3, Characters::DigitsOnly);
        addFlagProperty(QStringLiteral("Enabled"), enabled);
        addDateTimeProperty(QStringLiteral("Date"), date);
        // There is a getter only, so a write raises AutomationError instead of reaching a hook.
        addReadOnlyProperty(QStringLiteral("Total"), [] { return QVariant(42); });
    }

    // The starting values lie within the bounds and show up again as the "stored" value of the
    // refused rows in boundedValues_data. Change one and those rows must change with it.
    int count = 1;
    int timeout = 10;
    int any = 0;
    double price = 1;
    QString name = QStringLiteral("a");
    QString serial = QStringLiteral("1");
    bool enabled = false;
    QDateTime date;
    QStringList log;

protected:
    // The hook is given the name as declared, not as the caller spelled it: a write to "timeout"
    // is logged as "accepted Timeout".
    void valueAccepted(const QString &property) override { log << QStringLiteral("accepted ") + property; }
    void valueRefused(const QString &property) override { log << QStringLiteral("refused ") + property; }
};

// The hooks left as they are: values are stored, refusals are silent.
class PlainFields : public DispatchObject
{
public:
    // With 9 as the upper bound, 10 is the first value to be refused.
    PlainFields() { addIntProperty(QStringLiteral("Count"), count, 0, 9); }
    int count = 0;
};

// One member of each way to declare one, for what the table tells of them.
class Described : public DispatchObject
{
public:
    // The order of these calls is the order of memberInfos(), and the rows of
    // memberInfoTellsKindAccessAndType_data name each member by its position, 0 to 11. A member
    // added in the middle shifts every row after it.
    Described()
    {
        addIntProperty(QStringLiteral("Count"), count);
        // It shares its field with Count, which does no harm here because only the description is
        // tested and no value is written.
        addIntProperty(QStringLiteral("Timeout"), count, 0, 99, Access::WriteOnly);
        addRealProperty(QStringLiteral("Price"), price);
        addTextProperty(QStringLiteral("Name"), name);
        addFlagProperty(QStringLiteral("Enabled"), enabled);
        addDateTimeProperty(QStringLiteral("Date"), date);
        addReadOnlyProperty(QStringLiteral("Label"), [] { return QStringLiteral("scale"); });
        // The type told for this one is bool, taken from what the getter returns. The setter
        // throws the value away.
        addProperty(
            QStringLiteral("Ready"), [this] { return enabled; }, [](const QVariant &) {});
        // A getter returning QVariant could deliver anything, so no type can be told for it
        // beforehand.
        addReadOnlyProperty(QStringLiteral("Anything"), [] { return QVariant(1); });
        // With no getter to take a type from, the caller names it.
        addWriteOnlyProperty(QStringLiteral("Stream"), QMetaType::fromType<QString>(), [](const QVariant &) {});
        // A null getter makes the property write-only, and since no type is given either, none is
        // told.
        addProperty(QStringLiteral("Untyped"), nullptr, [](const QVariant &) {});
        addMethod(QStringLiteral("Measure"), [] { return 0; });
    }

    int count = 0;
    double price = 0;
    QString name;
    bool enabled = false;
    QDateTime date;
};

// Members whose names are of one length, so that one buffer can hold any
// of them in turn.
class Register : public DispatchObject
{
public:
    // Member ids follow the order of declaration, from Report = 0 to Id = 7, and
    // namesIgnoreLetterCase_data has these numbers written out. New members belong at the end.
    Register()
    {
        addMethod(QStringLiteral("Report"), [this] { return run(QStringLiteral("Report")); });
        addMethod(QStringLiteral("Storno"), [this] { return run(QStringLiteral("Storno")); });
        addReadOnlyProperty(QStringLiteral("Hour"), [] { return 13; });
        addReadOnlyProperty(QStringLiteral("Year"), [] { return 2026; });
        // A name outside ASCII, so that ignoring letter case has to work for Cyrillic letters too.
        addReadOnlyProperty(QStringLiteral("Цена"), [] { return 43.2; });
        // Same length, same first and last four letters: only the middle tells them apart.
        addReadOnlyProperty(QStringLiteral("DiscountOnCheck"), [] { return 1; });
        addReadOnlyProperty(QStringLiteral("DiscountInCheck"), [] { return 2; });
        addReadOnlyProperty(QStringLiteral("Id"), [] { return 3; });
    }

    QStringList ran;

private:
    // Logs the name the member was declared with, so a test sees which member ran however the
    // caller spelled it.
    int run(const QString &name)
    {
        ran << name;
        return 0;
    }
};

// Many members, so that the look-up table grows past its first size.
class Wide : public DispatchObject
{
public:
    Wide()
    {
        // Each getter captures its own copy of i. The members are declared in counting order, so
        // the id of "Field7" is 7, which everyMemberOfAWideTableIsFound relies on.
        for (int i = 0; i < 300; ++i)
            addReadOnlyProperty(QStringLiteral("Field%1").arg(i), [i] { return i; });
    }
};

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with its table by name:
// boundedValues_data fills the rows boundedValues is run with. A renamed test needs its _data slot
// renamed as well.
class DispatchObjectTest : public QObject
{
    Q_OBJECT

private slots:
    void boundedValues_data();
    void boundedValues();
    void unconvertibleValueRaisesBeforeAnyHook();
    void accessOfTypedProperties();
    void flagAndDateAreStored();
    void hooksAreOptional();
    void memberInfoTellsKindAccessAndType_data();
    void memberInfoTellsKindAccessAndType();
    void namesAreLookedUpByContent();
    void namesIgnoreLetterCase_data();
    void namesIgnoreLetterCase();
    void everyMemberOfAWideTableIsFound();
};

// The "stored" column is what the property reads after the write: the converted value if it was
// accepted, the starting value of Fields if it was refused.
void DispatchObjectTest::boundedValues_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("int lowest") << "Count" << QVariant(-5) << true << QVariant(-5);
    QTest::newRow("int highest") << "Count" << QVariant(10) << true << QVariant(10);
    QTest::newRow("int below") << "Count" << QVariant(-6) << false << QVariant(1);
    QTest::newRow("int above") << "Count" << QVariant(11) << false << QVariant(1);
    // Conversion comes before the bounds check, so the text "7" is stored as the number 7.
    QTest::newRow("int as text") << "Count" << QVariant(QStringLiteral("7")) << true << QVariant(7);
    QTest::newRow("int unbounded") << "Any" << QVariant(std::numeric_limits<int>::min()) << true
                                   << QVariant(std::numeric_limits<int>::min());
    QTest::newRow("real highest") << "Price" << QVariant(100.0) << true << QVariant(100.0);
    QTest::newRow("real just above") << "Price" << QVariant(100.01) << false << QVariant(1.0);
    QTest::newRow("real negative") << "Price" << QVariant(-0.01) << false << QVariant(1.0);
    // A NaN compares false with both bounds, so a check that only asks whether the value is below
    // or above them would let it through.
    QTest::newRow("real not a number") << "Price" << QVariant(std::nan("")) << false << QVariant(1.0);
    QTest::newRow("text at most") << "Name" << QVariant(QStringLiteral("abcd")) << true
                                  << QVariant(QStringLiteral("abcd"));
    QTest::newRow("text too long") << "Name" << QVariant(QStringLiteral("abcde")) << false
                                   << QVariant(QStringLiteral("a"));
    QTest::newRow("text empty") << "Name" << QVariant(QString()) << true << QVariant(QString());
    // The value stays text, so the leading zero is kept.
    QTest::newRow("digits") << "Serial" << QVariant(QStringLiteral("042")) << true << QVariant(QStringLiteral("042"));
    QTest::newRow("digits empty") << "Serial" << QVariant(QString()) << true << QVariant(QString());
    QTest::newRow("digits with a letter")
        << "Serial" << QVariant(QStringLiteral("4a")) << false << QVariant(QStringLiteral("1"));
    // Blanks are not trimmed before the digits check, unlike in the conversion of text to a
    // number.
    QTest::newRow("digits with a space") << "Serial" << QVariant(QStringLiteral(" 4")) << false
                                         << QVariant(QStringLiteral("1"));
    // This is the Arabic-Indic digit four, which Unicode counts as a digit. Only the ASCII digits
    // 0 to 9 may pass, so QChar::isDigit alone would be too generous.
    QTest::newRow("digits of another script")
        << "Serial" << QVariant(QStringLiteral("٤")) << false << QVariant(QStringLiteral("1"));
    QTest::newRow("digits too long") << "Serial" << QVariant(QStringLiteral("1234")) << false
                                     << QVariant(QStringLiteral("1"));
    // The number becomes the text "12" first; length and digits are then checked on that text.
    QTest::newRow("number as digits") << "Serial" << QVariant(12) << true << QVariant(QStringLiteral("12"));
}

void DispatchObjectTest::boundedValues()
{
    QFETCH(QString, property);
    QFETCH(QVariant, written);
    QFETCH(bool, accepted);
    QFETCH(QVariant, stored);
    Fields fields;
    fields.setProperty(property, written);
    // Comparing the whole log also proves that exactly one hook was called, once.
    QCOMPARE(fields.log, QStringList{(accepted ? QStringLiteral("accepted ") : QStringLiteral("refused ")) + property});
    QCOMPARE(fields.property(property), stored);
}

void DispatchObjectTest::unconvertibleValueRaisesBeforeAnyHook()
{
    Fields fields;
    // A value that cannot be converted at all raises, while one that converts but breaks a rule
    // goes to valueRefused. The empty log below keeps the two apart.
    QVERIFY_THROWS_EXCEPTION(AutomationError, fields.setProperty(QStringLiteral("Count"), QStringLiteral("many")));
    QVERIFY_THROWS_EXCEPTION(AutomationError, fields.setProperty(QStringLiteral("Price"), QStringLiteral("x")));
    QCOMPARE(fields.log, QStringList());
    QCOMPARE(fields.count, 1);
    QCOMPARE(fields.price, 1.0);
}

void DispatchObjectTest::accessOfTypedProperties()
{
    Fields fields;
    QVERIFY_THROWS_EXCEPTION(AutomationError, fields.property(QStringLiteral("Timeout")));
    // Small letters here, yet the log further down has the name as declared.
    fields.setProperty(QStringLiteral("timeout"), 99);
    QCOMPARE(fields.timeout, 99);
    // 100 is one above the bound: the write returns normally, the hook is told, and the field
    // keeps 99.
    fields.setProperty(QStringLiteral("Timeout"), 100);
    QCOMPARE(fields.timeout, 99);
    QCOMPARE(fields.log, (QStringList{QStringLiteral("accepted Timeout"), QStringLiteral("refused Timeout")}));

    QCOMPARE(fields.property(QStringLiteral("Total")), QVariant(42));
    QVERIFY_THROWS_EXCEPTION(AutomationError, fields.setProperty(QStringLiteral("Total"), 1));
    // Names come in the order of declaration, and write-only and read-only properties are listed
    // like the rest.
    QCOMPARE(fields.memberNames(),
             (QStringList{QStringLiteral("Count"), QStringLiteral("Timeout"), QStringLiteral("Any"),
                          QStringLiteral("Price"), QStringLiteral("Name"), QStringLiteral("Serial"),
                          QStringLiteral("Enabled"), QStringLiteral("Date"), QStringLiteral("Total")}));
}

void DispatchObjectTest::flagAndDateAreStored()
{
    Fields fields;
    // Automation writes true as -1, so a number other than zero has to arrive as true.
    fields.setProperty(QStringLiteral("Enabled"), -1);
    QCOMPARE(fields.property(QStringLiteral("Enabled")), QVariant(true));
    const QDateTime noon(QDate(2026, 12, 15), QTime(12, 0));
    fields.setProperty(QStringLiteral("Date"), noon);
    QCOMPARE(fields.date, noon);
    QCOMPARE(fields.log, (QStringList{QStringLiteral("accepted Enabled"), QStringLiteral("accepted Date")}));
}

void DispatchObjectTest::hooksAreOptional()
{
    PlainFields fields;
    fields.setProperty(QStringLiteral("Count"), 9);
    // The default hook for a refusal does not raise, so the call returns and the 9 stays.
    fields.setProperty(QStringLiteral("Count"), 10);
    QCOMPARE(fields.count, 9);
}

void DispatchObjectTest::memberInfoTellsKindAccessAndType_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("method");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QByteArray>("type");
    QTest::newRow("int") << 0 << "Count" << false << true << true << QByteArray("int");
    QTest::newRow("write-only int") << 1 << "Timeout" << false << false << true << QByteArray("int");
    QTest::newRow("real") << 2 << "Price" << false << true << true << QByteArray("double");
    QTest::newRow("text") << 3 << "Name" << false << true << true << QByteArray("QString");
    QTest::newRow("flag") << 4 << "Enabled" << false << true << true << QByteArray("bool");
    QTest::newRow("date") << 5 << "Date" << false << true << true << QByteArray("QDateTime");
    QTest::newRow("getter's return type") << 6 << "Label" << false << true << false << QByteArray("QString");
    QTest::newRow("getter and setter") << 7 << "Ready" << false << true << true << QByteArray("bool");
    QTest::newRow("getter returning QVariant") << 8 << "Anything" << false << true << false << QByteArray();
    QTest::newRow("write-only with a type") << 9 << "Stream" << false << false << true << QByteArray("QString");
    QTest::newRow("write-only without") << 10 << "Untyped" << false << false << true << QByteArray();
    // A method is neither readable nor writable, and its type is what it returns.
    QTest::newRow("method") << 11 << "Measure" << true << false << false << QByteArray("int");
}

void DispatchObjectTest::memberInfoTellsKindAccessAndType()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(bool, method);
    QFETCH(bool, readable);
    QFETCH(bool, writable);
    QFETCH(QByteArray, type);
    const Described described;
    const std::vector<DispatchObject::MemberInfo> infos = described.memberInfos();
    // QCOMPARE leaves the function on failure, so the indexing below is not reached with a shorter
    // table. The 12 has to grow with Described.
    QCOMPARE(infos.size(), size_t(12));
    const DispatchObject::MemberInfo &info = infos[size_t(index)];
    QCOMPARE(info.name, name);
    QCOMPARE(info.method, method);
    QCOMPARE(info.readable, readable);
    QCOMPARE(info.writable, writable);
    // An invalid type has no name to compare, so it is turned into the empty array the untyped
    // rows expect.
    QCOMPARE(QByteArray(info.type.isValid() ? info.type.name() : ""), type);
}

void DispatchObjectTest::namesAreLookedUpByContent()
{
    // A caller reusing one buffer for every name it asks for: each name is
    // the buffer's text at the time of the call, whatever was asked before.
    Register object;
    // Six characters fit the longest name asked for; a longer one would write past the end.
    char16_t buffer[6];
    // fromRawData does not copy, so the string points into the buffer and changes with the next
    // call. Each result must therefore be used up within its own statement.
    const auto nameIn = [&buffer](const char16_t *text, qsizetype size) {
        std::copy(text, text + size, buffer);
        return QString::fromRawData(reinterpret_cast<const QChar *>(buffer), size);
    };
    object.call(nameIn(u"Report", 6));
    object.call(nameIn(u"Storno", 6));
    // Address and length are those of the previous call, but the text differs, so a look-up that
    // remembered either would run Storno again.
    object.call(nameIn(u"REPORT", 6));
    QCOMPARE(object.ran, (QStringList{QStringLiteral("Report"), QStringLiteral("Storno"), QStringLiteral("Report")}));
    QCOMPARE(object.property(nameIn(u"Hour", 4)), QVariant(13));
    QCOMPARE(object.property(nameIn(u"Year", 4)), QVariant(2026));
    QCOMPARE(object.property(nameIn(u"Hour", 4)), QVariant(13));
    QCOMPARE(object.memberId(nameIn(u"Hours", 5)), UnknownMember);
    // The copy above left "Hours" in the buffer, so an "r" still follows these three letters. A
    // look-up reading past the given size would find Hour.
    QCOMPARE(object.memberId(nameIn(u"Hou", 3)), UnknownMember);
}

void DispatchObjectTest::namesIgnoreLetterCase_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("id");
    QTest::newRow("as declared") << "Report" << 0;
    QTest::newRow("capitals") << "STORNO" << 1;
    QTest::newRow("small letters") << "hour" << 2;
    QTest::newRow("mixed") << "yEaR" << 3;
    QTest::newRow("Cyrillic capitals") << "ЦЕНА" << 4;
    QTest::newRow("Cyrillic small letters") << "цена" << 4;
    // U+017F, the long s, equals "s" once case is folded, although it lies outside ASCII.
    // Comparing ASCII letters alone would miss Storno.
    QTest::newRow("long s folds to s") << "\u017FTORNO" << 1;
    // U+0442 is the Cyrillic letter that looks like a Latin "t"; looking alike must not make it
    // match Report.
    QTest::newRow("letter beyond ASCII in the tail") << "Repor\u0442" << int(UnknownMember);
    QTest::newRow("one letter more") << "Reports" << int(UnknownMember);
    QTest::newRow("one letter other") << "Repart" << int(UnknownMember);
    QTest::newRow("long name, as declared") << "DiscountInCheck" << 6;
    QTest::newRow("long name, capitals") << "DISCOUNTONCHECK" << 5;
    // Length, first four and last four letters agree with both long names, so the middle has to be
    // compared as well.
    QTest::newRow("long name, other middle") << "DiscountAtCheck" << int(UnknownMember);
    QTest::newRow("short name") << "ID" << 7;
    QTest::newRow("short name, other letter") << "Ie" << int(UnknownMember);
    QTest::newRow("short name beyond ASCII") << "Иd" << int(UnknownMember);
    // Neither an empty nor a null name may match a member or raise; both give UnknownMember.
    QTest::newRow("empty") << "" << int(UnknownMember);
    QTest::newRow("null") << QString() << int(UnknownMember);
}

void DispatchObjectTest::namesIgnoreLetterCase()
{
    QFETCH(QString, asked);
    QFETCH(int, id);
    const Register object;
    QCOMPARE(object.memberId(asked), id);
}

void DispatchObjectTest::everyMemberOfAWideTableIsFound()
{
    const Wide object;
    // Asked in capitals while declared as "Field", so every look-up in the grown table also
    // depends on case being ignored.
    for (int i = 0; i < 300; ++i)
        QCOMPARE(object.memberId(QStringLiteral("FIELD%1").arg(i)), i);
    QCOMPARE(object.memberId(QStringLiteral("Field300")), UnknownMember);
}

// Supplies a main() with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(DispatchObjectTest)
#include "tst_dispatch_object.moc"
