/*
 * Tests the reference page at three levels: the scanner on a fixture source, the renderer on data
 * built by hand, and the finished command as a child process. The first two call the classes
 * directly and compare whole lists or lines, so order is checked along with content. The last one
 * takes a page from the generator, changes it or leaves it, and hands it back through --check.
 */
#include "MemberPage.h"
#include "UsageScanner.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using drivermembers::MemberPage;
using drivermembers::MemberUse;

namespace {

// Ends the whole run when the file is missing, since QVERIFY returns without a value and cannot be
// used in a function that returns one.
QString fixture(const QString &name)
{
    QFile file(QStringLiteral(FIXTURES_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

// The first flag tells a method from a property, so it is false here; the next two are read and
// write access.
automation::DispatchObject::MemberInfo propertyInfo(const QString &name, bool readable, bool writable, QMetaType type)
{
    return {name, false, readable, writable, type};
}

// A method is neither readable nor writable; the page shows its access as call and the int as its
// type.
automation::DispatchObject::MemberInfo methodInfo(const QString &name)
{
    return {name, true, false, false, QMetaType::fromType<int>()};
}

} // namespace

// The page of driver members: who names a member, how a row reads, and the
// check that keeps the page in the tree what the generator makes of it.
class MemberReferenceTest : public QObject
{
    Q_OBJECT

private slots:
    void handlersCountTheNamesOfTheirHelpers();
    void rowsGiveTypeAccessAndHandlers();
    void checkFailsWithTheRegenerateCommand_data();
    void checkFailsWithTheRegenerateCommand();
};

void MemberReferenceTest::handlersCountTheNamesOfTheirHelpers()
{
    const drivermembers::UsageScanner scanner({QStringLiteral("Beep"), QStringLiteral("Summ"),
                                               QStringLiteral("Caption"), QStringLiteral("Name"),
                                               QStringLiteral("Price"), QStringLiteral("Storno")});
    // The second argument comes back as the window of the last expected entry: Price stands in a
    // table, so it has untSample and an empty handler.
    const QList<MemberUse> uses = scanner.scan(fixture(QStringLiteral("untSample.cpp")), QStringLiteral("untSample"));
    // The constructor only connects handlers; btnBClick calls btnAClick but
    // is not charged with its names; helpers calling each other end.
    const QList<MemberUse> expected{
        {QStringLiteral("TfrmSample"), QStringLiteral("btnAClick"), QStringLiteral("Beep")},
        {QStringLiteral("TfrmSample"), QStringLiteral("btnAClick"), QStringLiteral("Caption")},
        {QStringLiteral("TfrmSample"), QStringLiteral("btnAClick"), QStringLiteral("Summ")},
        {QStringLiteral("TfrmSample"), QStringLiteral("btnBClick"), QStringLiteral("Name")},
        {QStringLiteral("TfrmSample"), QStringLiteral("readProperties"), QStringLiteral("Name")},
        {QStringLiteral("untSample"), QString(), QStringLiteral("Price")},
    };
    // The lists must agree in order too: here by window, then handler, then member.
    QCOMPARE(uses, expected);
}

// Members and uses go in unsorted, and the rows must come out sorted without regard to case: tare
// stands between Stream and Weight, where a case-sensitive sort would put it last.
void MemberReferenceTest::rowsGiveTypeAccessAndHandlers()
{
    MemberPage::Driver driver;
    driver.title = QStringLiteral("Scale");
    driver.programs = QStringList{QStringLiteral("Bench"), QStringLiteral("Shop")};
    // Stream carries an invalid meta type, which the page must show as QVariant. Unused has no use
    // below and must get no row.
    driver.members = {
        propertyInfo(QStringLiteral("Weight"), true, false, QMetaType::fromType<double>()),
        propertyInfo(QStringLiteral("tare"), true, true, QMetaType::fromType<int>()),
        propertyInfo(QStringLiteral("Stream"), false, true, QMetaType()),
        methodInfo(QStringLiteral("Measure")),
        methodInfo(QStringLiteral("Unused")),
    };
    const auto use = [](const char *program, const char *window, const char *handler, const char *member) {
        return MemberPage::ProgramUse{
            QString::fromLatin1(program),
            {QString::fromLatin1(window), QString::fromLatin1(handler), QString::fromLatin1(member)}};
    };
    // Shop comes before Bench and btnWeighClick before btnAClick, the reverse of the expected cell
    // for Measure. The empty handler of tare must read as a table outside any function.
    driver.uses = {
        use("Shop", "TfrmMain", "btnWeighClick", "Measure"),
        use("Bench", "TfrmMain", "btnWeighClick", "Measure"),
        use("Bench", "TfrmMain", "btnAClick", "Measure"),
        use("Bench", "TfrmMain", "btnAClick", "Weight"),
        use("Bench", "untTables", "", "tare"),
        use("Bench", "TfrmMain", "FormShow", "Stream"),
    };
    const QStringList lines = MemberPage::render({driver}).split(QLatin1Char('\n'));
    const qsizetype heading = lines.indexOf(QStringLiteral("## Scale"));
    // An index above zero means the heading was found and that something precedes it on the page.
    QVERIFY(heading > 0);
    QCOMPARE(
        lines.mid(heading, 10),
        (QStringList{
            QStringLiteral("## Scale"),
            QString(),
            QStringLiteral("Read from the sources of: Bench, Shop."),
            QString(),
            QStringLiteral("| Member | Kind | Type | Access | Used by |"),
            QStringLiteral("|---|---|---|---|---|"),
            QStringLiteral("| `Measure` | method | `int` | call | Bench TfrmMain: btnAClick, btnWeighClick<br>Shop "
                           "TfrmMain: btnWeighClick |"),
            QStringLiteral("| `Stream` | property | `QVariant` | write | Bench TfrmMain: FormShow |"),
            QStringLiteral("| `tare` | property | `int` | read/write | Bench untTables: (a table outside any "
                           "function) |"),
            QStringLiteral("| `Weight` | property | `double` | read | Bench TfrmMain: btnAClick |"),
        }));
    // Ten lines were compared above, and splitting after a final newline yields one more piece. A
    // row for Unused would make it twelve.
    QCOMPARE(lines.size(), heading + 11);
}

void MemberReferenceTest::checkFailsWithTheRegenerateCommand_data()
{
    QTest::addColumn<bool>("edited");
    QTest::newRow("page as generated") << false;
    QTest::newRow("page edited by hand") << true;
}

// Runs the command twice: first without options, which prints the page for the built-in source
// folder, then with --check on a file holding that page.
void MemberReferenceTest::checkFailsWithTheRegenerateCommand()
{
    QFETCH(bool, edited);
    QProcess generator;
    generator.start(QStringLiteral(DRIVER_MEMBERS), {});
    QVERIFY(generator.waitForFinished(60000));
    QCOMPARE(generator.exitCode(), 0);
    QByteArray page = generator.readAllStandardOutput();
    // Also guards the edit below: if this handler name were absent, the replacement would change
    // nothing and the edited row would test an unchanged page.
    QVERIFY(page.contains("| `Beep` | method | `int` | call | Zelta_T TfrmMain: btnBeepClick |"));
    if (edited)
        page.replace("btnBeepClick", "btnBeepClicked");

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("driver-members.md")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(page);
    // Closing flushes the buffered bytes, so the second process reads the complete page.
    file.close();
    QProcess check;
    check.start(QStringLiteral(DRIVER_MEMBERS), {QStringLiteral("--check"), file.fileName()});
    QVERIFY(check.waitForFinished(60000));
    // Status 1 also stands for other errors of the command, so the hint is checked as well: it
    // must appear for the edited page and be absent for the unchanged one.
    QCOMPARE(check.exitCode(), edited ? 1 : 0);
    const QByteArray hint = "regenerate it with: cmake --build build --target driver-members-page";
    QCOMPARE(check.readAllStandardError().contains(hint), edited);
}

QTEST_GUILESS_MAIN(MemberReferenceTest)
#include "tst_member_reference.moc"
