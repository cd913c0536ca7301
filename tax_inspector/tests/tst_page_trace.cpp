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
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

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

// One step of a journey:
//   Next, Back, Button3, Button15   press the button
//   <press>!Method=code             ... with Method answering code, then a message
//   <press>!Method#n=code           ... with the n-th call of Method in it answering code
//   <press>?                        ... expecting a message box of the wizard's own
//   RadioButtonN                    choose a mode
//   EditN=text                      put text into an input
//   fr.Property=value               the registrar's value (a number where it is one)
// Returns the press it made, if any.
std::optional<QString> step(Wizard &w, const QString &text)
{
    if (text.startsWith(QLatin1String("RadioButton"))) {
        w.radio(text)->click();
        return std::nullopt;
    }
    if (text.startsWith(QLatin1String("Edit"))) {
        w.edit(text.section(QLatin1Char('='), 0, 0))->setText(text.section(QLatin1Char('='), 1));
        return std::nullopt;
    }
    if (text.startsWith(QLatin1String("fr."))) {
        const QString name = text.section(QLatin1Char('='), 0, 0).mid(3);
        const QString value = text.section(QLatin1Char('='), 1);
        bool number = false;
        const int asNumber = value.toInt(&number);
        w.fr->setValue(name, number ? QVariant(asNumber) : QVariant(value));
        return std::nullopt;
    }
    QString button = text;
    if (button.endsWith(QLatin1Char('?'))) {
        button.chop(1);
        w.expectMessage();
    }
    if (button.contains(QLatin1Char('!'))) {
        const QString failure = button.section(QLatin1Char('!'), 1);
        button = button.section(QLatin1Char('!'), 0, 0);
        const QString method = failure.section(QLatin1Char('='), 0, 0).section(QLatin1Char('#'), 0, 0);
        const int nth = failure.section(QLatin1Char('='), 0, 0).section(QLatin1Char('#'), 1).toInt();
        const int code = failure.section(QLatin1Char('='), 1).toInt();
        if (nth == 0) {
            w.failures[method] = code;
        } else {
            // The fixture copies the effect for each call: the count is shared.
            w.effects[method] = [nth, code, calls = std::make_shared<int>(0)](testsupport::FakeAutomationObject &fr) {
                if (++*calls == nth)
                    fr.setValue(QStringLiteral("ResultCode"), code);
            };
        }
        w.expectMessage();
    }
    const QHash<QString, QString> buttons{{QStringLiteral("Next"), QStringLiteral("Button12")},
                                          {QStringLiteral("Back"), QStringLiteral("Button11")},
                                          {QStringLiteral("Button3"), QStringLiteral("Button3")},
                                          {QStringLiteral("Button15"), QStringLiteral("Button15")}};
    w.click(buttons.value(button));
    w.failures.clear();
    w.effects.clear();
    return button;
}

// From the first page through the state query and the login.
const QStringList LogIn{"Next", "Button3", "Next", "Next", "Next"};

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
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("login_and_back_to_start")
        << QStringList{"Next", "Button3", "Next", "Next", "Back", "Next", "Next", "Back", "Back", "Back"};
    QTest::newRow("login_refused") << QStringList{"Next",
                                                  "Button3",
                                                  "Next",
                                                  "Next",
                                                  "Edit28=",
                                                  "Next?",
                                                  "Edit28=00000000",
                                                  "Next!GetECRStatus=2",
                                                  "Next!GetRangeDatesAndSessions=79",
                                                  "Next"};
    QTest::newRow("serial_number") << QStringList{"Next",
                                                  "Button3",
                                                  "Next",
                                                  "Next",
                                                  "fr.SerialNumber=",
                                                  "Next",
                                                  "Next!GetECRStatus=2",
                                                  "Next",
                                                  "Back",
                                                  "Next",
                                                  "Back!GetECRStatus=2",
                                                  "Next",
                                                  "Edit1=00054321",
                                                  "Button15?",
                                                  "Next!GetECRStatus=2"};
    QTest::newRow("fiscalization") << LogIn
            + QStringList{"RadioButton1",
                          "Next",
                          "Back",
                          "Next",
                          "Next",
                          "Edit22=1234567890",
                          "Edit23=123456789012",
                          "Edit32=1",
                          "Next?",
                          "Edit32=0",
                          "Next",
                          "Back",
                          "Next",
                          "Next!Fiscalization=3",
                          "fr.RegistrationNumber=1",
                          "Next",
                          "Back",
                          "Next",
                          "Next",
                          "fr.RegistrationNumber=2",
                          "Next",
                          "Next"};
    QTest::newRow("fiscal_reports") << LogIn
            + QStringList{
                "RadioButton2", "Next!GetRangeDatesAndSessions=3", "Next", "Back", "RadioButton2", "Next", "Next",
                "RadioButton3", "Next!GetRangeDatesAndSessions=3", "Next", "Back", "RadioButton3", "Next", "Next"};
    // The date and time written, then the registrar lost before they are read back.
    QTest::newRow("date_and_time") << LogIn
            + QStringList{"RadioButton4",
                          "Next!GetECRStatus=2",
                          "Next",
                          "Back",
                          "RadioButton4",
                          "Next",
                          "Next!SetDate=3",
                          "Next!GetECRStatus#2=-1",
                          "Next",
                          "Back!GetECRStatus=2",
                          "Next!GetECRStatus=2",
                          "Back",
                          "Next",
                          "Next"};
    QTest::newRow("test_sale_and_daily_report")
        << LogIn + QStringList{"RadioButton5", "Next",         "Back", "RadioButton5",
                               "Next",         "Next!Sale=3",  "Next", "Back",
                               "Next",         "Back",         "Next", "Next!PrintReportWithCleaning=3",
                               "Next",         "RadioButton5", "Next", "Next!CloseCheck=3",
                               "Next",         "Next",         "Next", "Next"};
}

void PageTraceTest::journeyAsTraced()
{
    QFETCH(QStringList, steps);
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
        for (const QString &each : steps) {
            if (const std::optional<QString> pressed = step(wizard, each))
                log.mark(*pressed);
        }
        QVERIFY(wizard.dialogs.verify());
        wizard.window->close();
        text = log.text();
    }

    const QString expected = expectedPath(QString::fromLatin1(QTest::currentDataTag()));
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
