// The tax inspector and route table windows against the real KKM driver
// stand-in: a register fiscalized and its fiscal report printed from the
// window, and a route table written, then read back after a restart.

#include "StandInBench.h"

#include "PaperTape.h"

#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

// The fare of a cell as the test writes it: the zones can be told from it.
QString fareOf(int firstZone, int lastZone)
{
    return QStringLiteral("%1,25").arg(firstZone * 100 + lastZone);
}

} // namespace

class InspectorAndRoutesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fiscalizeAndTakeFiscalReport();
    void routeTableSurvivesRestart();

private:
    QString paperTape() const;
    QWidget *fiscal() const { return &m_bench->windows->fiscal; }
    QWidget *route() const { return &m_bench->windows->route; }
    QTableWidget *grid() const { return testsupport::findControl<QTableWidget>(route(), QStringLiteral("boxWork")); }
    void showWindow(QWidget *window);

    std::unique_ptr<StandInBench> m_bench;
};

void InspectorAndRoutesTest::initTestCase()
{
    QVERIFY2(StandInBench::registerEquipmentServer(), "the equipment server could not be registered");
}

void InspectorAndRoutesTest::init()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    m_bench = std::make_unique<StandInBench>();
    QVERIFY(m_bench->start());
}

void InspectorAndRoutesTest::cleanup()
{
    closeLeftoverModal();
    m_bench.reset();
    QLocale::setDefault(QLocale::c());
}

QString InspectorAndRoutesTest::paperTape() const
{
    QDirIterator files(m_bench->folder(), {QStringLiteral("device-*.state")}, QDir::Files,
                       QDirIterator::Subdirectories);
    return files.hasNext() ? device::PaperTape(files.next()).contents() : QString();
}

void InspectorAndRoutesTest::showWindow(QWidget *window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void InspectorAndRoutesTest::fiscalizeAndTakeFiscalReport()
{
    // A register before fiscalization refuses the inspector's report.
    m_bench->setMode(5);
    showWindow(fiscal());
    click(fiscal(), "btnReport");
    QVERIFY(text(fiscal(), "edtResultCode") != NoErrors);

    // The design values pushed at start-up are the registration data.
    click(fiscal(), "btnSetSerialNumber");
    QCOMPARE(text(fiscal(), "edtResultCode"), NoErrors);
    click(fiscal(), "btnFiscalization");
    QCOMPARE(text(fiscal(), "edtResultCode"), NoErrors);
    QVERIFY(paperTape().contains(QStringLiteral("ЗН 1000  РН 2345")));
    // The serial number is entered once.
    click(fiscal(), "btnSetSerialNumber");
    QVERIFY(text(fiscal(), "edtResultCode") != NoErrors);
    fiscal()->hide();

    // A closed shift goes to the fiscal memory.
    m_bench->setMode(3);
    choose(testsupport::findControl<QComboBox>(m_bench->main.get(), QStringLiteral("cbReportType")), 1);
    click(m_bench->main.get(), "btnReport");
    QCOMPARE(text(m_bench->main.get(), "edtResultCode"), NoErrors);
    m_bench->setMode(5);

    showWindow(fiscal());
    click(fiscal(), "btnGetRange");
    QCOMPARE(text(fiscal(), "edtResultCode"), NoErrors);
    QCOMPARE(text(fiscal(), "edtSession"), QStringLiteral("1"));
    QCOMPARE(text(fiscal(), "edtEndSession"), QStringLiteral("1"));
    QCOMPARE(text(fiscal(), "edtEndYear"), QString::number(QDate::currentDate().year()));

    choose(testsupport::findControl<QComboBox>(fiscal(), QStringLiteral("cbReportType")), 3);
    click(fiscal(), "btnReport");
    QCOMPARE(text(fiscal(), "edtResultCode"), NoErrors);
    const QString tape = paperTape();
    QVERIFY2(tape.contains(QStringLiteral("ПОЛНЫЙ ФИСКАЛЬНЫЙ ОТЧЁТ")), qPrintable(tape));
    QVERIFY(tape.contains(QStringLiteral("ЗН 1000  РН 2345  ИНН 123456")));
    QVERIFY(tape.contains(QStringLiteral("СМЕНА 1")));
    fiscal()->hide();
}

void InspectorAndRoutesTest::routeTableSurvivesRestart()
{
    m_bench->setMode(4);
    showWindow(route());
    choose(testsupport::findControl<QComboBox>(route(), QStringLiteral("cbRouteNumber")), 2);
    choose(testsupport::findControl<QComboBox>(route(), QStringLiteral("cbRateType")), 1);
    for (int first = 0; first < 20; ++first)
        for (int last = first; last < 20; ++last)
            grid()->item(first, last)->setText(fareOf(first, last));
    click(route(), "btnAdd");
    QCOMPARE(text(route(), "edtResultCode"), NoErrors);
    route()->hide();

    QVERIFY(m_bench->restart());
    QCOMPARE(grid()->item(0, 0)->text(), QStringLiteral("1,1"));
    // The range that the goods and orders windows use does not cut the table.
    m_bench->driver().setProperty(QStringLiteral("FirstRecord"), 1);
    m_bench->driver().setProperty(QStringLiteral("LastRecord"), 5);
    showWindow(route());
    choose(testsupport::findControl<QComboBox>(route(), QStringLiteral("cbRouteNumber")), 2);
    choose(testsupport::findControl<QComboBox>(route(), QStringLiteral("cbRateType")), 1);
    click(route(), "btnReport");

    for (int first = 0; first < 20; ++first)
        for (int last = first; last < 20; ++last)
            QCOMPARE(grid()->item(first, last)->text(), fareOf(first, last));
    QCOMPARE(grid()->item(19, 0)->text(), QStringLiteral("1,1"));

    // The other rate type of the route was not written.
    choose(testsupport::findControl<QComboBox>(route(), QStringLiteral("cbRateType")), 0);
    click(route(), "btnReport");
    QCOMPARE(grid()->item(4, 9)->text(), QStringLiteral("0"));
    route()->hide();
}

QTEST_MAIN(InspectorAndRoutesTest)
#include "tst_inspector_and_routes.moc"
