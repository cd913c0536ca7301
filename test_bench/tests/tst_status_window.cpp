// The status window: every query's lines decoded from the driver's answer,
// the lock around each query, and what a refused or failing query leaves.

#include "BenchFixture.h"
#include "BenchWindows.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using testsupport::FakeAutomationObject;
using Access = FakeAutomationObject::Access;

namespace {

// The register the status rows start from; each row changes what it names.
const QList<std::pair<QString, QVariant>> Register{
    {"Operator", 3},
    {"LogicalNumber", 1},
    {"Fiscal", true},
    {"Hour", 9},
    {"Minute", 5},
    {"Second", 7},
    {"Day", 14},
    {"Month", 3},
    {"Year", 2026},
    {"SerialNumber", "00012345"},
    {"ROMVersion", "2.5"},
    {"Mode", 1},
    {"AdvancedMode", 0},
    {"SlotNumber", 2},
    {"Model", 12},
    {"DrawerOpened", true},
    {"SessionOpened", false},
    {"CheckPaperPresent", false},
    {"ControlPaperPresent", true},
    {"CoverOpened", false},
    {"PasswordEntered", true},
    {"CheckNumber", 17},
    {"Session", 4},
    {"PointPosition", 2},
    {"CheckState", 1},
    {"Summ", 123.45},
    {"ECRError", 5},
    {"ECRErrorDescription", "Нет бумаги"},
};

// The lines that do not depend on ROM version or model, as the values in Register produce them.
// Time and date parts are expected without leading zeros: 9, 5 and 7 give "9:5:7". A row that
// changes Operator, LogicalNumber, Fiscal, SerialNumber or a clock value has to spell these lines
// out instead.
const QStringList StatusHead{
    "Кассир: 3",
    "Номер ККМ в зале: 1",
    "Касса фискализирована",
    "Текущее время: 9:5:7",
    "Текущая дата: 14/3/2026",
    "Заводской номер: 00012345",
};

// The closing lines, again for the values in Register. Summ 123.45 is expected as "123,45" because
// init() sets the Russian locale, and CheckState 1 gives the open sale line, so a row with another
// check state cannot reuse this list.
const QStringList StatusTail{
    "Пароль введён",
    "Номер чека: 17",
    "Номер последней закрытой смены: 4",
    "Десятичная точка отделяет символов после запятой: 2",
    "Открыт чек продажи",
    "Текущая сумма чека: 123,45",
};

using Values = QList<std::pair<QString, QVariant>>;

} // namespace

// Each test runs on a fresh Bench whose driver is a fake object. A test puts values into the fake,
// clicks a button of the status window, then compares the report's lines and, where it matters,
// the log of what the window asked the driver.
class StatusWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void status_data();
    void status();
    void subModes_data();
    void subModes();
    void metrics_data();
    void metrics();
    void singleLineQueries_data();
    void singleLineQueries();
    void supportedModesAskFiveTimes();
    void refusedQueryAddsNoLine();
    void errorKeepsLinesSoFarAndUnlocks();
    void showingEmptiesReportAndFocusesClose();

private:
    QPlainTextEdit *report() const { return testsupport::findControl<QPlainTextEdit>(window(), "Report"); }
    QPushButton *button(const char *name) const { return testsupport::findControl<QPushButton>(window(), name); }
    TfrmStatus *window() const { return &m_bench->windows->status; }
    FakeAutomationObject &driver() const { return *m_bench->driver; }
    // Empty parts are skipped, so a line break at the end of the report adds no entry and an empty
    // report gives an empty list. Blank lines inside a report are therefore not visible to the
    // comparisons.
    QStringList lines() const { return report()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    void set(const Values &values);

    // Owns the windows and the fake driver. What window(), report(), button() and driver() return
    // points into it and is valid only between init() and cleanup().
    std::unique_ptr<Bench> m_bench;
};

// The locale is set before the bench starts, so the windows are built and filled under it. If
// start() fails, QVERIFY leaves the function at once and the register is not filled.
void StatusWindowTest::init()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    m_bench = std::make_unique<Bench>();
    QVERIFY(m_bench->start());
    set(Register);
    // Whatever start-up left in the log is dropped here, so the log comparisons and counts in the
    // tests begin from the test's own actions.
    driver().clearLog();
}

// Runs after a failed test too, so a window left open by it is closed before the bench that owns
// the windows goes away. The default locale then returns to C.
void StatusWindowTest::cleanup()
{
    closeLeftoverModal();
    m_bench.reset();
    QLocale::setDefault(QLocale::c());
}

// Lays the given values over what the fake already holds. Names that are not listed keep their
// value, which is why a data row needs to state only its differences from Register.
void StatusWindowTest::set(const Values &values)
{
    for (const auto &[name, value] : values)
        driver().setValue(name, value);
}

// The "changes" column is laid over Register and "expected" is the whole report in order. The rows
// vary ROM version and model, since these two decide which lines stand between head and tail.
void StatusWindowTest::status_data()
{
    QTest::addColumn<Values>("changes");
    QTest::addColumn<QStringList>("expected");

    // No changes: ROM version 2.5 brings the extended mode, port and shift lines, and model 12
    // brings the drawer line as well as the three printer lines.
    QTest::newRow("ROM 2, model 12: drawer and printer") << Values{} << StatusHead + QStringList{
        "Версия ПЗУ: 2.5",
        "Текущий режим: Режим регистрации",
        "Расширенный режим: Ожидание команды",
        "Соединение по порту: 2",
        "Ящик открыт",
        "Смена закрыта",
        "Бумаги принтера чеков нет",
        "Бумага принтера контрольной ленты есть",
        "Крышка принтера чеков закрыта",
        "Модель: ОРДИС-ФР-Ф",
    } + StatusTail;
    // The paper and cover values are still in the register, yet model 3 must give no printer
    // lines. DrawerOpened is turned to false to cover the other wording of the drawer line.
    QTest::newRow("ROM 2, model 3: drawer only") << Values{{"Model", 3}, {"DrawerOpened", false}} << StatusHead + QStringList{
        "Версия ПЗУ: 2.5",
        "Текущий режим: Режим регистрации",
        "Расширенный режим: Ожидание команды",
        "Соединение по порту: 2",
        "Ящик закрыт",
        "Смена закрыта",
        "Модель: Ордис-POS-Ф",
    } + StatusTail;
    // DrawerOpened stays true from Register, but model 14 must give no drawer line. The shift,
    // cover and receipt paper flags are the reverse of the first row, so both wordings of each are
    // covered.
    QTest::newRow("ROM 2, model 14: printer only")
        << Values{{"Model", 14}, {"SessionOpened", true}, {"CoverOpened", true}, {"CheckPaperPresent", true}}
        << StatusHead + QStringList{
               "Версия ПЗУ: 2.5",
               "Текущий режим: Режим регистрации",
               "Расширенный режим: Ожидание команды",
               "Соединение по порту: 2",
               "Смена открыта",
               "Бумага принтера чеков есть",
               "Бумага принтера контрольной ленты есть",
               "Крышка принтера чеков открыта",
               "Модель: ОРДИС-950-Ф",
           } + StatusTail;
    // With version 1.2 the extended mode, port, shift and hardware lines are absent, and the last
    // error follows the sum: ECRError 5 and its description. Model 20 has no name here, so its
    // number is shown.
    QTest::newRow("ROM 1: last error after the sum") << Values{{"ROMVersion", "1.2"}, {"Model", 20}} << StatusHead + QStringList{
        "Версия ПЗУ: 1.2",
        "Текущий режим: Режим регистрации",
        "Модель: 20",
    } + StatusTail + QStringList{"Код последней ошибки на ККМ: 5", "Описание последнего кода ошибки: Нет бумаги"};
    // Version 3.0 gets neither the extra lines of 2.5 nor the error lines of 1.2. Mode 6 and check
    // state 9 fall back to their numbers. Fiscal and CheckState alter lines inside the head and
    // the tail, so the report is written out in full.
    QTest::newRow("other ROM, mode 6, other check state")
        << Values{{"ROMVersion", "3.0"}, {"Mode", 6}, {"CheckState", 9}, {"Fiscal", false}}
        << QStringList{
               "Кассир: 3",
               "Номер ККМ в зале: 1",
               "Касса не фискализирована",
               "Текущее время: 9:5:7",
               "Текущая дата: 14/3/2026",
               "Заводской номер: 00012345",
               "Версия ПЗУ: 3.0",
               "Текущий режим: Код 6",
               "Модель: ОРДИС-ФР-Ф",
               "Пароль введён",
               "Номер чека: 17",
               "Номер последней закрытой смены: 4",
               "Десятичная точка отделяет символов после запятой: 2",
               "Состояние чека: 9",
               "Текущая сумма чека: 123,45",
           };
    // An empty version keeps its line, with nothing after the colon, and the report goes on with
    // the lines common to the other versions.
    QTest::newRow("empty ROM version") << Values{{"ROMVersion", ""}, {"Mode", 7}}
                                       << StatusHead
            + QStringList{"Версия ПЗУ: ", "Текущий режим: Дополнительный", "Модель: ОРДИС-ФР-Ф"} + StatusTail;
}

void StatusWindowTest::status()
{
    QFETCH(Values, changes);
    QFETCH(QStringList, expected);
    set(changes);

    button("btnGetStatus")->click();

    QCOMPARE(lines(), expected);
    // One GetStatus call has to supply the whole report; the values after it are property reads,
    // which the filter on Call leaves out.
    QCOMPARE(driver().logLines({Access::Call}), QStringList{QStringLiteral("call GetStatus")});
}

// The same Mode and AdvancedMode pair is decoded by two queries, so each row holds one expected
// line for the status report and one for the current mode report.
void StatusWindowTest::subModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("subMode");
    QTest::addColumn<QString>("statusLine");
    QTest::addColumn<QString>("currentModeLine");

    QTest::newRow("selection") << 0 << 0 << "Расширенный режим: Выбор"
                               << "Расширенный режим: Выбор";
    QTest::newRow("password in mode 5") << 5 << 1 << "Расширенный режим: Ввод пароля"
                                        << "Расширенный режим: Ввод пароля";
    QTest::newRow("3/3 confirm cleaning") << 3 << 3 << "Расширенный режим: Ожидание подтверждения гашения"
                                          << "Расширенный режим: Ожидание подтверждения гашения";
    // The two queries differ here: for mode 1 with submode 3 the status report has a text, while
    // the current mode report shows the bare number.
    QTest::newRow("code 13 only in status") << 1 << 3 << "Расширенный режим: ККМ ожидает сканирования штрих-кода"
                                            << "Расширенный режим: Код 3";
    // A pair without a text falls back to the submode number alone: 6 and 2 give "Код 2", not a
    // code built from both.
    QTest::newRow("6/2 unknown") << 6 << 2 << "Расширенный режим: Код 2"
                                 << "Расширенный режим: Код 2";
    QTest::newRow("not initialised") << 7 << 9 << "Расширенный режим: ККМ не инициализирована"
                                     << "Расширенный режим: ККМ не инициализирована";
    QTest::newRow("date confirmation") << 8 << 2 << "Расширенный режим: Подтверждение ввода даты"
                                       << "Расширенный режим: Подтверждение ввода даты";
}

void StatusWindowTest::subModes()
{
    QFETCH(int, mode);
    QFETCH(int, subMode);
    QFETCH(QString, statusLine);
    QFETCH(QString, currentModeLine);
    set({{"Mode", mode}, {"AdvancedMode", subMode}});

    button("btnGetStatus")->click();
    // Index 8 follows from the order of the report: six head lines are 0 to 5, the ROM version is
    // 6, the mode 7 and the extended mode 8. It holds because Register's version 2.5 includes that
    // line.
    QCOMPARE(lines().at(8), statusLine);

    button("btnGetCurrentMode")->click();
    // The second query has to replace the first report. Were its lines appended, index 1 would
    // still be the register number line of the status report.
    QCOMPARE(lines().at(1), currentModeLine);
}

void StatusWindowTest::metrics_data()
{
    QTest::addColumn<Values>("device");
    QTest::addColumn<QStringList>("expected");

    // Shared by the three rows, so their differences come from code page and device type alone.
    // UMode 0x9000 is expected in decimal, 36864, which is 32768 + 4096.
    const Values common{{"UMajorVersion", 2},    {"UMinorVersion", 7}, {"UBuild", 145},
                        {"UProtocolVersion", 3}, {"UModel", 14},       {"UDescription", "ККМ в зале 1"},
                        {"UMode", 0x9000}};
    QTest::newRow("cash register")
        << common + Values{{"UCodePage", 0}, {"UType", 1}}
        << QStringList{
               "Русская языковая таблица",     "Тип устройства: ККМ", "Версия прошивки: 2.7 , сборка: 145",
               "Версия протокола: 3",          "Модель: ОРДИС-950-Ф", "Описание устройства: ККМ в зале 1",
               "Поддерживаемые режимы: 36864",
           };
    // UModel is still 14, but a model name is given only for device type 1. For scales the report
    // says that the model is not defined.
    QTest::newRow("scales") << common + Values{{"UCodePage", 19}, {"UType", 2}}
                            << QStringList{
                                   "Английская языковая таблица",
                                   "Тип устройства: Весы",
                                   "Версия прошивки: 2.7 , сборка: 145",
                                   "Версия протокола: 3",
                                   "Модель: для данного типа устройств в тесте не определена.",
                                   "Описание устройства: ККМ в зале 1",
                                   "Поддерживаемые режимы: 36864",
                               };
    // Code page 20 and type 0 have no text, so both lines show the number itself, while the model
    // line is the same as for scales.
    QTest::newRow("unknown table and type") << common + Values{{"UCodePage", 20}, {"UType", 0}}
                                            << QStringList{
                                                   "Языковая таблица: 20",
                                                   "Тип устройства: 0",
                                                   "Версия прошивки: 2.7 , сборка: 145",
                                                   "Версия протокола: 3",
                                                   "Модель: для данного типа устройств в тесте не определена.",
                                                   "Описание устройства: ККМ в зале 1",
                                                   "Поддерживаемые режимы: 36864",
                                               };
}

void StatusWindowTest::metrics()
{
    QFETCH(Values, device);
    QFETCH(QStringList, expected);
    set(device);

    button("btnGetDeviceMetrics")->click();

    QCOMPARE(lines(), expected);
}

void StatusWindowTest::singleLineQueries_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("last error") << "btnGetLastError"
                                << QStringList{"Код последней ошибки на ККМ: 5", "Описание кода: Нет бумаги"};
    // Summ is one property read under different labels: the cash query, the last shift total and
    // the status report each show the same 123.45 from Register.
    QTest::newRow("cash") << "btnGetSumm" << QStringList{"Сумма наличных в ККМ: 123,45"};
    QTest::newRow("last shift total") << "btnGetLastSummary" << QStringList{"Сумма последнего сменного итога: 123,45"};
    QTest::newRow("current mode") << "btnGetCurrentMode"
                                  << QStringList{"Текущий режим: Режим регистрации",
                                                 "Расширенный режим: Ожидание команды", "Нет бумаги",
                                                 "Связь с принтером чеков есть"};
}

void StatusWindowTest::singleLineQueries()
{
    QFETCH(QString, button);
    QFETCH(QStringList, expected);
    set({{"OutOfPaper", true}, {"PrinterConnectionFailed", false}});

    // The fetched column is a local variable named button and hides the method, hence this->. The
    // bytes behind qPrintable live until the end of the statement, long enough for the lookup.
    this->button(qPrintable(button))->click();

    QCOMPARE(lines(), expected);
}

void StatusWindowTest::supportedModesAskFiveTimes()
{
    // One answer for each question in turn: 0 means supported, -3860 not supported, and another
    // code such as -1 that the answer could not be obtained.
    const QList<int> answers{0, -3860, -1, 0, -3860};
    int asked = 0;
    // The handler sets the result anew on each call, so five calls in one click get five answers.
    // Past the end of the list value() gives 0 instead of failing, and an extra call would show up
    // in the comparisons below.
    driver().onCall(QStringLiteral("GetSupportedMode"), [&](FakeAutomationObject &fake) {
        fake.setCallResult(QStringLiteral("GetSupportedMode"), answers.value(asked++));
    });

    button("btnGetSupportedMode")->click();

    QCOMPARE(lines(),
             (QStringList{
                 "Режим \"OffLine\" поддерживается устройством",
                 "Режим \"OnLine\" не поддерживается устройством",
                 "Не удалось получить данные о поддержке режима \"Пассивный OnLine\"",
                 "Режим \"Фискальный регистратор\" поддерживается устройством",
                 "Режим \"Фискальная плата\" не поддерживается устройством",
             }));
    // The log fixes the order: UMode must be set before its call, and it halves each time, from
    // 32768 down to 2048, one bit per mode.
    QCOMPARE(driver().logLines({Access::Set, Access::Call}),
             (QStringList{"set UMode=32768", "call GetSupportedMode", "set UMode=16384", "call GetSupportedMode",
                          "set UMode=8192", "call GetSupportedMode", "set UMode=4096", "call GetSupportedMode",
                          "set UMode=2048", "call GetSupportedMode"}));
}

void StatusWindowTest::refusedQueryAddsNoLine()
{
    // Puts one line into the report first, so that the empty report checked later shows that a
    // refused query also clears what was there.
    button("btnGetSumm")->click();
    QCOMPARE(lines().size(), 1);
    driver().setCallResult(QStringLiteral("GetStatus"), -1);
    set({{"ResultCode", -1}, {"ResultDescription", "Нет связи"}});

    button("btnGetStatus")->click();

    QCOMPARE(lines(), QStringList());
    QCOMPARE(testsupport::findControl<QLineEdit>(window(), "edtResultCode")->text(), QStringLiteral("(-1) Нет связи"));
    // After a refusal the window must not go on to read properties; Operator stands for them, as
    // it supplies the first line of the report.
    QCOMPARE(driver().count(Access::Get, QStringLiteral("Operator")), 0);
}

void StatusWindowTest::errorKeepsLinesSoFarAndUnlocks()
{
    // ROMVersion supplies the seventh line, so the error strikes when the six lines of StatusHead
    // are already in the report.
    driver().throwOn(Access::Get, QStringLiteral("ROMVersion"), QStringLiteral("Связь с ККМ потеряна"));
    // The answer is arranged before the click, because the message box appears while the click is
    // still being handled.
    m_bench->dialogs.answerMessage(QMessageBox::Ok);
    bool unlockedWhenReported = false;
    QString panelWhenReported;
    // The buttons and panel are sampled while the message is open, since a check after the click
    // could not tell whether unlocking came before or after the message.
    const auto observing = m_bench->dialogs.whileMessageShown([&](const QString &) {
        unlockedWhenReported = button("btnGetStatus")->isEnabled() && button("btnClose")->isEnabled();
        panelWhenReported = testsupport::findControl<QLineEdit>(window(), "edtResultCode")->text();
    });

    button("btnGetStatus")->click();

    QCOMPARE(lines(), StatusHead);
    QVERIFY(unlockedWhenReported);
    // No result code or description was set, so the panel shows 0 and an empty description; the
    // space after the bracket remains.
    QCOMPARE(panelWhenReported, QStringLiteral("(0) "));
    QCOMPARE(m_bench->dialogs.prompts().last().text, QStringLiteral("Связь с ККМ потеряна"));
}

void StatusWindowTest::showingEmptiesReportAndFocusesClose()
{
    button("btnGetSumm")->click();
    QVERIFY(!lines().isEmpty());

    // Starts with a text the report never holds, and closeFocused with false, so the checks below
    // fail if the window is not shown at all.
    QStringList shownLines{"not shown"};
    bool closeFocused = false;
    QString caption;
    // Registered before the click, as the modal window opens inside it. The values are only
    // collected here and compared once the click has returned.
    whenModalShown([&](QWidget *shown) {
        shownLines = lines();
        closeFocused = shown->focusWidget() == button("btnClose");
        caption = shown->windowTitle();
    });
    m_bench->find<QPushButton>(QStringLiteral("btnStatus"))->click();

    QCOMPARE(shownLines, QStringList());
    QVERIFY(closeFocused);
    QVERIFY2(caption.endsWith(QStringLiteral(" | Запрос состояния ККМ")), qPrintable(caption));
}

// Q_OBJECT is used in a .cpp file, so the generated moc code has to be included at its end for the
// class to link.
QTEST_MAIN(StatusWindowTest)
#include "tst_status_window.moc"
