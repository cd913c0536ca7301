// Every way through the wizard's pages, each Next and Back of every page with
// its step passing and failing, as the call trace records it: what the wizard
// asked the FR driver and in which order, the messages it showed, and after
// them the press with the page it left the wizard on. Each journey's trace, times left out, is kept beside this file; a
// change of the page machine must leave them as they are. After a deliberate
// change of what the wizard asks, ZELTA_RECORD_PAGE_TRACES=1 writes them anew.
#include "WizardFixture.h"

#include "automation/CallTrace.h"
#include "automation/TraceLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Writes what the driver was asked since the last mark and the messages
// shown, then the page shown.
class JourneyLog
{
public:
    JourneyLog(Wizard &wizard, automation::CallTrace &trace, const QString &path)
        : m_wizard(wizard)
        , m_trace(trace)
        , m_path(path)
    {
    }

    void mark(const QString &press)
    {
        takeTrace();
        const QList<testsupport::FakeDialogs::Prompt> &prompts = m_wizard.dialogs.prompts();
        for (; m_promptsSeen < prompts.size(); ++m_promptsSeen) {
            const testsupport::FakeDialogs::Prompt &prompt = prompts.at(m_promptsSeen);
            m_text += QStringLiteral("  message %1\t%2\n")
                          .arg(automation::traceText(prompt.caption), automation::traceText(prompt.text));
        }
        m_text += QStringLiteral("%1 -> %2\n").arg(press, m_wizard.page());
    }
    QString text()
    {
        takeTrace();
        return m_text;
    }

private:
    void takeTrace()
    {
        m_trace.flush();
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (qsizetype i = m_linesRead; i < lines.size(); ++i) {
            const std::optional<automation::TraceLine> line = automation::TraceLine::parse(QString::fromUtf8(lines[i]));
            if (!line)
                continue;
            automation::TraceLine timeless = *line;
            timeless.startNanoseconds = 0;
            timeless.durationNanoseconds = 0;
            m_text += QStringLiteral("  ") + QString::fromUtf8(timeless.toUtf8());
        }
        // The last piece is a line not ended yet, or nothing.
        m_linesRead = qMax<qsizetype>(0, lines.size() - 1);
    }

    Wizard &m_wizard;
    automation::CallTrace &m_trace;
    QString m_path;
    QString m_text;
    qsizetype m_linesRead = 0;
    qsizetype m_promptsSeen = 0;
};

// A journey presses the wizard's buttons; press() notes each press.
using Press = std::function<void(const QString &what)>;
struct Journey
{
    const char *name;
    std::function<void(Wizard &, const Press &)> walk;
};

void nextPress(Wizard &w, const Press &press)
{
    w.next();
    press(QStringLiteral("Next"));
}

void backPress(Wizard &w, const Press &press)
{
    w.back();
    press(QStringLiteral("Back"));
}

void choose(Wizard &w, const char *radioButton)
{
    w.radio(QString::fromLatin1(radioButton))->click();
}

// The state queried and the inspector logged in, on the mode page.
void logIn(Wizard &w, const Press &press, bool serialMissing = false)
{
    nextPress(w, press);
    w.click(QStringLiteral("Button3"));
    press(QStringLiteral("Button3"));
    nextPress(w, press);
    nextPress(w, press);
    if (serialMissing)
        w.fr->setValue(QStringLiteral("SerialNumber"), QString());
    nextPress(w, press);
}

const QList<Journey> &journeys()
{
    static const QList<Journey> all{
        {"login_and_back_to_start",
         [](Wizard &w, const Press &press) {
             nextPress(w, press);
             w.click(QStringLiteral("Button3"));
             press(QStringLiteral("Button3"));
             nextPress(w, press);
             nextPress(w, press);
             backPress(w, press);
             nextPress(w, press);
             nextPress(w, press);
             backPress(w, press);
             backPress(w, press);
             backPress(w, press);
         }},
        {"login_refused",
         [](Wizard &w, const Press &press) {
             nextPress(w, press);
             w.click(QStringLiteral("Button3"));
             press(QStringLiteral("Button3"));
             nextPress(w, press);
             nextPress(w, press);
             w.edit(QStringLiteral("Edit28"))->clear();
             w.expectMessage();
             nextPress(w, press);
             w.edit(QStringLiteral("Edit28"))->setText(QStringLiteral("00000000"));
             w.failures[QStringLiteral("GetECRStatus")] = 2;
             w.expectMessage();
             nextPress(w, press);
             w.failures.clear();
             w.failures[QStringLiteral("GetRangeDatesAndSessions")] = 79;
             w.expectMessage();
             nextPress(w, press);
             w.failures.clear();
             nextPress(w, press);
         }},
        {"serial_number",
         [](Wizard &w, const Press &press) {
             logIn(w, press, true);
             w.failures[QStringLiteral("GetECRStatus")] = 2;
             w.expectMessage();
             nextPress(w, press);
             w.failures.clear();
             nextPress(w, press);
             backPress(w, press);
             nextPress(w, press);
             w.failures[QStringLiteral("GetECRStatus")] = 2;
             w.expectMessage();
             backPress(w, press);
             w.failures.clear();
             nextPress(w, press);
             w.edit(QStringLiteral("Edit1"))->setText(QStringLiteral("00054321"));
             w.expectMessage();
             w.click(QStringLiteral("Button15"));
             press(QStringLiteral("Button15"));
             w.failures[QStringLiteral("GetECRStatus")] = 2;
             w.expectMessage();
             nextPress(w, press);
             w.failures.clear();
         }},
        {"fiscalization",
         [](Wizard &w, const Press &press) {
             logIn(w, press);
             choose(w, "RadioButton1");
             nextPress(w, press);
             backPress(w, press);
             nextPress(w, press);
             nextPress(w, press);
             w.edit(QStringLiteral("Edit22"))->setText(QStringLiteral("1234567890"));
             w.edit(QStringLiteral("Edit23"))->setText(QStringLiteral("123456789012"));
             w.edit(QStringLiteral("Edit32"))->setText(QStringLiteral("1"));
             w.expectMessage();
             nextPress(w, press);
             w.edit(QStringLiteral("Edit32"))->setText(QStringLiteral("0"));
             nextPress(w, press);
             backPress(w, press);
             nextPress(w, press);
             w.failures[QStringLiteral("Fiscalization")] = 3;
             w.expectMessage();
             nextPress(w, press);
             w.failures.clear();
             w.fr->setValue(QStringLiteral("RegistrationNumber"), 1);
             nextPress(w, press);
             backPress(w, press);
             nextPress(w, press);
             nextPress(w, press);
             w.fr->setValue(QStringLiteral("RegistrationNumber"), 2);
             nextPress(w, press);
             nextPress(w, press);
         }},
        {"fiscal_reports",
         [](Wizard &w, const Press &press) {
             logIn(w, press);
             choose(w, "RadioButton2");
             w.failures[QStringLiteral("GetRangeDatesAndSessions")] = 3;
             w.expectMessage();
             nextPress(w, press);
             w.failures.clear();
             nextPress(w, press);
             backPress(w, press);
             choose(w, "RadioButton2");
             nextPress(w, press);
             nextPress(w, press);
             choose(w, "RadioButton3");
             w.failures[QStringLiteral("GetRangeDatesAndSessions")] = 3;
             w.expectMessage();
             nextPress(w, press);
             w.failures.clear();
             nextPress(w, press);
             backPress(w, press);
             choose(w, "RadioButton3");
             nextPress(w, press);
             nextPress(w, press);
         }},
        {"date_and_time",
         [](Wizard &w, const Press &press) {
             logIn(w, press);
             choose(w, "RadioButton4");
             w.failures[QStringLiteral("GetECRStatus")] = 2;
             w.expectMessage();
             nextPress(w, press);
             w.failures.clear();
             nextPress(w, press);
             backPress(w, press);
             choose(w, "RadioButton4");
             nextPress(w, press);
             w.failures[QStringLiteral("SetDate")] = 3;
             w.expectMessage();
             nextPress(w, press);
             w.failures.clear();
             // The date and time written, the registrar then lost.
             w.effects[QStringLiteral("SetTime")]
                 = [&w](testsupport::FakeAutomationObject &) { w.failures[QStringLiteral("GetECRStatus")] = -1; };
             w.expectMessage();
             nextPress(w, press);
             w.effects.clear();
             w.failures.clear();
             nextPress(w, press);
             w.failures[QStringLiteral("GetECRStatus")] = 2;
             w.expectMessage();
             backPress(w, press);
             w.expectMessage();
             nextPress(w, press);
             w.failures.clear();
             backPress(w, press);
             nextPress(w, press);
             nextPress(w, press);
         }},
        {"test_sale_and_daily_report",
         [](Wizard &w, const Press &press) {
             logIn(w, press);
             choose(w, "RadioButton5");
             nextPress(w, press);
             backPress(w, press);
             choose(w, "RadioButton5");
             nextPress(w, press);
             w.failures[QStringLiteral("Sale")] = 3;
             w.expectMessage();
             nextPress(w, press);
             w.failures.clear();
             nextPress(w, press);
             backPress(w, press);
             nextPress(w, press);
             backPress(w, press);
             nextPress(w, press);
             w.failures[QStringLiteral("PrintReportWithCleaning")] = 3;
             w.expectMessage();
             nextPress(w, press);
             w.failures.clear();
             nextPress(w, press);
             choose(w, "RadioButton5");
             nextPress(w, press);
             w.failures[QStringLiteral("CloseCheck")] = 3;
             w.expectMessage();
             nextPress(w, press);
             w.failures.clear();
             nextPress(w, press);
             nextPress(w, press);
             nextPress(w, press);
             nextPress(w, press);
         }},
    };
    return all;
}

QString expectedPath(const QString &journey)
{
    return QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("page_traces/%1.trace").arg(journey));
}

} // namespace

class PageTraceTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testsupport::closeLeftoverModal(); }

    void journeyAsTraced_data();
    void journeyAsTraced();
};

void PageTraceTest::journeyAsTraced_data()
{
    QTest::addColumn<int>("journey");
    for (int i = 0; i < journeys().size(); ++i)
        QTest::newRow(journeys().at(i).name) << i;
}

void PageTraceTest::journeyAsTraced()
{
    QFETCH(int, journey);
    const Journey &walked = journeys().at(journey);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("trace.log"));
    automation::CallTrace trace(path, QStringLiteral("Nalvis"), QStringLiteral("1.0.0.275"));
    QVERIFY(trace.isOpen());
    QString text;
    {
        Wizard wizard;
        wizard.trace = &trace;
        wizard.open();
        wizard.window->show();
        JourneyLog log(wizard, trace, path);
        log.mark(QStringLiteral("start"));
        walked.walk(wizard, [&](const QString &what) { log.mark(what); });
        QVERIFY(wizard.dialogs.verify());
        wizard.window->close();
        text = log.text();
    }

    const QString expected = expectedPath(QString::fromLatin1(walked.name));
    if (qEnvironmentVariableIntValue("ZELTA_RECORD_PAGE_TRACES")) {
        QFile file(expected);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return;
    }
    QFile file(expected);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(expected));
    const QStringList expectedLines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(text.split(QLatin1Char('\n')), expectedLines);
}

QTEST_MAIN(PageTraceTest)
#include "tst_page_trace.moc"
