/*
 * Asks a cash register's driver for its state and writes the answer as readable Russian lines into
 * Report. A button handler passes a driver method and a function to query, which clears Report,
 * makes the call through view().command and runs the function when the call returns 0. That
 * function reads the answer from driver properties, decodes numbers through the tables at the top
 * and appends line by line. The driver's properties are the shared state: Summ is read after three
 * different calls, so a handler must read it after its own call and before another. The
 * supported-modes handler bypasses query, because there a non-zero result is itself an answer.
 */
#include "untStat.h"

#include "ui_untStat.h"

#include "automation/AutomationObject.h"
#include "automation/Variant.h"
#include "ui/LocaleFormat.h"

#include <QHash>

namespace {

// A decoded value: the table's line, or the fallback for values it lacks.
QString decoded(const QHash<int, QString> &table, int value, const QString &fallback)
{
    // The caller builds the fallback before the lookup, so it is made even when the table has the
    // value. An unlisted code thus still reaches the report as a number.
    return table.value(value, fallback);
}

// Code 6 has no entry, so modeLine shows it as "Код 6". A code added here changes the reports of
// both the status query and the current-mode query.
const QHash<int, QString> &modeLines()
{
    // A function-local static is built once, on the first call, and later calls return a reference
    // to the same table.
    static const QHash<int, QString> lines{
        {0, QStringLiteral("Текущий режим: Выбор режима")},
        {1, QStringLiteral("Текущий режим: Режим регистрации")},
        {2, QStringLiteral("Текущий режим: Режим отчётов без гашения")},
        {3, QStringLiteral("Текущий режим: Режим отчётов с гашением")},
        {4, QStringLiteral("Текущий режим: Режим программирования")},
        {5, QStringLiteral("Текущий режим: Режим налогового инспектора")},
        {7, QStringLiteral("Текущий режим: Дополнительный")},
    };
    return lines;
}

// Sub-mode lines by 10 × Mode + AdvancedMode.
const QHash<int, QString> &subModeLines()
{
    // The key joins two numbers: Mode 3 with AdvancedMode 3 gives 33, the wait for confirmation of
    // a clearing. It is a sum rather than a pair, so different pairs can meet: 7 with 10 gives 80,
    // and so does 8 with 0.
    static const QHash<int, QString> lines = [] {
        QHash<int, QString> table{
            {0, QStringLiteral("Расширенный режим: Выбор")},
            {12, QStringLiteral("Расширенный режим: Ожидание ввода номера секции")},
            {22, QStringLiteral("Расширенный режим: Идет печать X-отчета")},
            {32, QStringLiteral("Расширенный режим: Идет печать Z-отчета")},
            {33, QStringLiteral("Расширенный режим: Ожидание подтверждения гашения")},
            {34, QStringLiteral("Расширенный режим: Ввод даты с клавиатуры")},
            {35, QStringLiteral("Расширенный режим: Ожидание подтверждения общего гашения")},
            {36, QStringLiteral("Расширенный режим: Идет общее гашение")},
            {37, QStringLiteral("Расширенный режим: Ввод положения точки с клавиатуры")},
            {52, QStringLiteral("Расширенный режим: Печать отчета")},
            {53, QStringLiteral("Расширенный режим: Ожидание ввода данных")},
            {54, QStringLiteral("Расширенный режим: Подтверждение входа в режим налогового инспектора")},
            {71, QStringLiteral("Расширенный режим: Идет обнуление таблиц")},
            {72, QStringLiteral("Расширенный режим: Выполняется прогон")},
            {73, QStringLiteral("Расширенный режим: Режим ввода времени с клавиатуры")},
            {74, QStringLiteral("Расширенный режим: Режим тестов")},
            {75, QStringLiteral("Расширенный режим: Ввод даты после замены ядра")},
            {76, QStringLiteral("Расширенный режим: Ввод времени после замены ядра")},
            {77, QStringLiteral("Расширенный режим: Начальная инициализация ККМ")},
            {78, QStringLiteral("Расширенный режим: Ожидание подтверждения обнуления таблиц")},
            {79, QStringLiteral("Расширенный режим: ККМ не инициализирована")},
            {80, QStringLiteral("Расширенный режим: Разные накопители памяти")},
            {81,
             QStringLiteral("Расширенный режим: ККМ заблокирована при вводе даты, меньшей даты последней записи ФП")},
            {82, QStringLiteral("Расширенный режим: Подтверждение ввода даты")},
        };
        // Modes 1 to 5 share the same two lines for sub-modes 0 and 1, so Mode 4 gets keys 40 and
        // 41. insert replaces an existing key, so an entry for such a key in the list above would
        // be lost; the list starts each of these modes at sub-mode 2.
        for (int mode = 1; mode <= 5; ++mode) {
            table.insert(10 * mode, QStringLiteral("Расширенный режим: Ожидание команды"));
            table.insert(10 * mode + 1, QStringLiteral("Расширенный режим: Ввод пароля"));
        }
        return table;
    }();
    return lines;
}

// Only the status query knows this sub-mode.
constexpr int ScanningSubMode = 13;
// Kept out of the table because the table serves both queries: from there the current-mode query
// would show it too.
const QString ScanningLine = QStringLiteral("Расширенный режим: ККМ ожидает сканирования штрих-кода");

// Decodes Model after the status query and UModel after the metrics query, so an edit here shows
// in both reports. Numbers above 14 appear as plain codes.
const QHash<int, QString> &modelLines()
{
    static const QHash<int, QString> lines{
        {0, QStringLiteral("Модель: МЕРАН-МИКРО-Ф")},   {1, QStringLiteral("Модель: ОРДИС-МИКРО-Ф")},
        {2, QStringLiteral("Модель: МЕРАН-МИНИ-ФР-Ф")}, {3, QStringLiteral("Модель: Ордис-POS-Ф")},
        {4, QStringLiteral("Модель: КОРСИ-МИНИ-Ф")},    {5, QStringLiteral("Модель: ОРДИС-АВТО-Ф")},
        {6, QStringLiteral("Модель: ОРДИС-2000Ф")},     {7, QStringLiteral("Модель: МЕРАН-01-01Ф")},
        {8, QStringLiteral("Модель: МЕРАН-01-02Ф")},    {9, QStringLiteral("Модель: МЕРАН-01-03Ф")},
        {10, QStringLiteral("Модель: ТАЛМА-100Ф")},     {11, QStringLiteral("Модель: ТАЛМА-200Ф")},
        {12, QStringLiteral("Модель: ОРДИС-ФР-Ф")},     {13, QStringLiteral("Модель: Лирон-Ф")},
        {14, QStringLiteral("Модель: ОРДИС-950-Ф")},
    };
    return lines;
}

// States outside 0 to 3 are shown by number through the fallback in the status handler.
const QHash<int, QString> &checkStateLines()
{
    static const QHash<int, QString> lines{
        {0, QStringLiteral("Чек закрыт")},
        {1, QStringLiteral("Открыт чек продажи")},
        {2, QStringLiteral("Открыт чек возврата")},
        {3, QStringLiteral("Открыт чек аннулирования")},
    };
    return lines;
}

const QHash<int, QString> &codePageLines()
{
    static const QHash<int, QString> lines = [] {
        // The position in this array is the code page number: 0 is Russian and 19 is English.
        // Inserting or reordering a language shifts the meaning of the codes after it, so new ones
        // belong at the end.
        const QString languages[] = {
            QStringLiteral("Русская"),         QStringLiteral("Армянская"),   QStringLiteral("Молдавская"),
            QStringLiteral("Украинская"),      QStringLiteral("Литовская"),   QStringLiteral("Туркменская"),
            QStringLiteral("Монгольская"),     QStringLiteral("Белорусская"), QStringLiteral("Латвийская"),
            QStringLiteral("Грузинская"),      QStringLiteral("Казахская"),   QStringLiteral("Эстонская"),
            QStringLiteral("Азербайджанская"), QStringLiteral("Киргизская"),  QStringLiteral("Таджикская"),
            QStringLiteral("Узбекская"),       QStringLiteral("Польская"),    QStringLiteral("Румынская"),
            QStringLiteral("Болгарская"),      QStringLiteral("Английская"),
        };
        QHash<int, QString> table;
        // The loop bound follows the array's size, so a language added to the array needs no other
        // change here.
        for (int codePage = 0; codePage < int(std::size(languages)); ++codePage)
            table.insert(codePage, languages[codePage] + QStringLiteral(" языковая таблица"));
        return table;
    }();
    return lines;
}

// Numbering starts at 1, so type 0 falls back to its number. Entry 1 must stay in step with
// CashRegisterType, which decides whether the model is decoded.
const QHash<int, QString> &deviceTypeLines()
{
    static const QHash<int, QString> lines{
        {1, QStringLiteral("Тип устройства: ККМ")},
        {2, QStringLiteral("Тип устройства: Весы")},
        {3, QStringLiteral("Тип устройства: Блок Velmo")},
        {4, QStringLiteral("Тип устройства: Принтер этикеток")},
        {5, QStringLiteral("Тип устройства: Терминал сбора данных")},
        {6, QStringLiteral("Тип устройства: Дисплей покупателя")},
        {7, QStringLiteral("Тип устройства: Сканер штрих-кода, PIN-клавиатура, ресторанная клавиатура")},
    };
    return lines;
}

// The device type whose models the model table names.
constexpr int CashRegisterType = 1;

// The working modes GetSupportedMode is asked about, in order: mask and name.
struct WorkingMode
{
    // Written to the driver's UMode just before GetSupportedMode is called, one mode for each
    // call.
    int mask;
    // UTF-8 text, as some names are Cyrillic; supportLine must therefore convert it with fromUtf8.
    const char *name;
};
// The order here is the order of the lines in the report, since the handler walks the array from
// front to back.
const WorkingMode WorkingModes[] = {
    {0x8000, "OffLine"},         {0x4000, "OnLine"}, {0x2000, "Пассивный OnLine"}, {0x1000, "Фискальный регистратор"},
    {0x800, "Фискальная плата"},
};

// What GetSupportedMode answers when the device lacks the mode.
constexpr int ModeNotSupported = -3860;

// Tells three outcomes apart: 0 means supported, ModeNotSupported means the device lacks the mode,
// and another code means the question itself failed. Keeping the last case separate stops a failed
// call, such as one answering -1, from being reported as a missing mode.
QString supportLine(const WorkingMode &mode, int answer)
{
    const QString name = QLatin1Char('"') + QString::fromUtf8(mode.name) + QLatin1Char('"');
    if (answer == 0)
        return QStringLiteral("Режим %1 поддерживается устройством").arg(name);
    if (answer == ModeNotSupported)
        return QStringLiteral("Режим %1 не поддерживается устройством").arg(name);
    return QStringLiteral("Не удалось получить данные о поддержке режима %1").arg(name);
}

// Models with a cash drawer the status reports, and with the printer's
// paper and cover sensors.
bool reportsDrawer(int model)
{
    // Model 12 is in both this list and reportsPrinter's, model 3 only in this one, and model 14
    // only in the other. A new model has to be considered for each list separately.
    return model == 3 || model == 12;
}

bool reportsPrinter(int model)
{
    return model == 12 || model == 14;
}

} // namespace

// Only the Ui object is allocated here. Its widget pointers are unusable until createControls has
// run setupUi, so nothing before that may touch m_ui's controls.
TfrmStatus::TfrmStatus(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock, QWidget *parent)
    : SecondaryWindow(driver, dialogs, clock, DriverView::RefreshGuard::None, parent)
    , m_ui(std::make_unique<Ui::TfrmStatus>())
{
    readDescription();
}

// setupUi has to come first, because the connections, the cancel button and FormCreate all use the
// widgets it creates.
void TfrmStatus::createControls()
{
    m_ui->setupUi(this);
    // Dialog border without system menu or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // Pairs each button with its handler so that one loop makes the connections. connect copies
    // both pointers, so the array may go when the function returns. A new button needs a row here,
    // or its click does nothing.
    const std::pair<QPushButton *, void (TfrmStatus::*)()> buttons[] = {
        {m_ui->btnGetStatus, &TfrmStatus::btnGetStatusClick},
        {m_ui->btnGetLastError, &TfrmStatus::btnGetLastErrorClick},
        {m_ui->btnGetSumm, &TfrmStatus::btnGetSummClick},
        {m_ui->btnGetDeviceMetrics, &TfrmStatus::btnGetDeviceMetricsClick},
        {m_ui->btnGetLastSummary, &TfrmStatus::btnGetLastSummaryClick},
        {m_ui->btnGetCurrentMode, &TfrmStatus::btnGetCurrentModeClick},
        {m_ui->btnGetSupportedMode, &TfrmStatus::btnGetSupportedModeClick},
        {m_ui->btnClose, &TfrmStatus::btnCloseClick},
    };
    for (const auto &[button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, handler);
    setCancelButton(m_ui->btnClose);
    FormCreate();
}

// Defined here and not in the header, where Ui::TfrmStatus is only declared: unique_ptr needs the
// complete type to delete it.
TfrmStatus::~TfrmStatus() = default;

// Called at the end of createControls, because the two edits it hands over exist only after
// setupUi.
void TfrmStatus::FormCreate()
{
    initWindow(m_ui->edtResultCode, m_ui->edtBadParam);
}

// Drops the lines of an earlier showing, so a reopened window does not present old answers as
// current ones.
void TfrmStatus::FormShow()
{
    m_ui->Report->clear();
    m_ui->btnClose->setFocus();
    refreshWindow();
}

// Shared path of the single-call queries. appendLines may rely on the driver holding the answer to
// method, since it runs right after a successful call and inside the same command.
void TfrmStatus::query(const QString &method, const std::function<void()> &appendLines)
{
    // Cleared before the call, so a query that fails leaves an empty report and not the previous
    // query's lines.
    m_ui->Report->clear();
    // The function captures method and appendLines by reference, so it is valid only while query
    // is running; command must not keep it for later.
    view().command([&] {
        if (automation::toInt32(view().driver().call(method)) == 0)
            appendLines();
    });
}

// appendPlainText starts a new paragraph for each call, so callers pass lines without a trailing
// line break.
void TfrmStatus::append(const QString &line)
{
    m_ui->Report->appendPlainText(line);
}

QString TfrmStatus::integer(const QString &property)
{
    return view().wholeNumberText(property);
}

QString TfrmStatus::real(const QString &property)
{
    return view().decimalText(property);
}

// Returns the driver's text without number formatting, which lets the status handler test the
// first character of ROMVersion.
QString TfrmStatus::text(const QString &property)
{
    return automation::toString(view().driver().property(property));
}

bool TfrmStatus::flag(const QString &property)
{
    return automation::toBool(view().driver().property(property));
}

// Reads Mode itself, so it needs only a preceding successful call that fills Mode. With 2 it gives
// the line for reports without clearing; with 6, "Код 6".
QString TfrmStatus::modeLine()
{
    const qint32 mode = automation::toInt32(view().driver().property(QStringLiteral("Mode")));
    return decoded(modeLines(), mode, QStringLiteral("Текущий режим: Код ") + ui::formatInteger(mode));
}

// Combines Mode and AdvancedMode into the table's key. scanningCode tells whether the caller's
// query knows the scanning sub-mode; without it, Mode 1 with AdvancedMode 3 ends up as "Код 3".
QString TfrmStatus::subModeLine(bool scanningCode)
{
    const qint32 mode = automation::toInt32(view().driver().property(QStringLiteral("Mode")));
    const qint32 subMode = automation::toInt32(view().driver().property(QStringLiteral("AdvancedMode")));
    // Computed in 64 bits, because ten times a large 32-bit Mode would overflow an int.
    const qint64 code = 10 * qint64(mode) + subMode;
    if (scanningCode && code == ScanningSubMode)
        return ScanningLine;
    // The fallback shows AdvancedMode alone, not the combined key: Mode 6 with sub-mode 2 looks up
    // 62, finds nothing and prints "Код 2".
    const QString other = QStringLiteral("Расширенный режим: Код ") + ui::formatInteger(subMode);
    // The range is checked before narrowing, since a wrapped key could hit a real entry: Mode
    // 429496730 with sub-mode 8 gives 4294967308, which would become 12.
    return code >= INT_MIN && code <= INT_MAX ? decoded(subModeLines(), int(code), other) : other;
}

// The lines common to all devices surround two blocks that depend on the ROM version. The reads
// share one successful GetStatus call, so no other driver call may be put between them.
void TfrmStatus::btnGetStatusClick()
{
    query(QStringLiteral("GetStatus"), [this] {
        append(QStringLiteral("Кассир: ") + integer(QStringLiteral("Operator")));
        append(QStringLiteral("Номер ККМ в зале: ") + integer(QStringLiteral("LogicalNumber")));
        append(flag(QStringLiteral("Fiscal")) ? QStringLiteral("Касса фискализирована")
                                              : QStringLiteral("Касса не фискализирована"));
        // One read per statement: the order of the operands of + is open.
        const QString hour = integer(QStringLiteral("Hour"));
        const QString minute = integer(QStringLiteral("Minute"));
        const QString second = integer(QStringLiteral("Second"));
        append(QStringLiteral("Текущее время: ") + hour + QLatin1Char(':') + minute + QLatin1Char(':') + second);
        const QString day = integer(QStringLiteral("Day"));
        const QString month = integer(QStringLiteral("Month"));
        const QString year = integer(QStringLiteral("Year"));
        append(QStringLiteral("Текущая дата: ") + day + QLatin1Char('/') + month + QLatin1Char('/') + year);
        append(QStringLiteral("Заводской номер: ") + text(QStringLiteral("SerialNumber")));
        // Kept in a variable because the text is printed once and then tested twice to choose the
        // version-dependent lines.
        const QString romVersion = text(QStringLiteral("ROMVersion"));
        append(QStringLiteral("Версия ПЗУ: ") + romVersion);
        append(modeLine());
        // A version such as "2.5" gets the sub-mode, port, drawer, session and sensor lines. A
        // version starting with "1" skips them and gets the last error at the end instead; other
        // versions get neither block.
        if (romVersion.startsWith(QLatin1Char('2'))) {
            append(subModeLine(true));
            append(QStringLiteral("Соединение по порту: ") + integer(QStringLiteral("SlotNumber")));
            // The drawer line appears only for models that report one. For others the line is left
            // out, so the report does not claim a closed drawer.
            if (reportsDrawer(automation::toInt32(view().driver().property(QStringLiteral("Model")))))
                append(flag(QStringLiteral("DrawerOpened")) ? QStringLiteral("Ящик открыт")
                                                            : QStringLiteral("Ящик закрыт"));
            append(flag(QStringLiteral("SessionOpened")) ? QStringLiteral("Смена открыта")
                                                         : QStringLiteral("Смена закрыта"));
            // All three sensor lines hang on the model: 12 and 14 show them, while model 3 shows
            // the drawer line but none of these.
            if (reportsPrinter(automation::toInt32(view().driver().property(QStringLiteral("Model"))))) {
                append(flag(QStringLiteral("CheckPaperPresent")) ? QStringLiteral("Бумага принтера чеков есть")
                                                                 : QStringLiteral("Бумаги принтера чеков нет"));
                append(flag(QStringLiteral("ControlPaperPresent"))
                           ? QStringLiteral("Бумага принтера контрольной ленты есть")
                           : QStringLiteral("Бумаги принтера контрольной ленты нет"));
                append(flag(QStringLiteral("CoverOpened")) ? QStringLiteral("Крышка принтера чеков открыта")
                                                           : QStringLiteral("Крышка принтера чеков закрыта"));
            }
        }
        // Outside the version block, so the model is named for every ROM version.
        const qint32 model = automation::toInt32(view().driver().property(QStringLiteral("Model")));
        append(decoded(modelLines(), model, QStringLiteral("Модель: ") + ui::formatInteger(model)));
        append(flag(QStringLiteral("PasswordEntered")) ? QStringLiteral("Пароль введён")
                                                       : QStringLiteral("Пароль не введён"));
        append(QStringLiteral("Номер чека: ") + integer(QStringLiteral("CheckNumber")));
        append(QStringLiteral("Номер последней закрытой смены: ") + integer(QStringLiteral("Session")));
        append(QStringLiteral("Десятичная точка отделяет символов после запятой: ")
               + integer(QStringLiteral("PointPosition")));
        const qint32 checkState = automation::toInt32(view().driver().property(QStringLiteral("CheckState")));
        append(
            decoded(checkStateLines(), checkState, QStringLiteral("Состояние чека: ") + ui::formatInteger(checkState)));
        // Here Summ is the amount of the current receipt. The cash and shift-total handlers read
        // the same property after their own calls, with another meaning.
        append(QStringLiteral("Текущая сумма чека: ") + real(QStringLiteral("Summ")));
        // The same two properties that the last-error handler shows, here taken from the status
        // answer.
        if (romVersion.startsWith(QLatin1Char('1'))) {
            append(QStringLiteral("Код последней ошибки на ККМ: ") + integer(QStringLiteral("ECRError")));
            append(QStringLiteral("Описание последнего кода ошибки: ") + text(QStringLiteral("ECRErrorDescription")));
        }
    });
}

void TfrmStatus::btnGetLastErrorClick()
{
    query(QStringLiteral("GetLastError"), [this] {
        append(QStringLiteral("Код последней ошибки на ККМ: ") + integer(QStringLiteral("ECRError")));
        append(QStringLiteral("Описание кода: ") + text(QStringLiteral("ECRErrorDescription")));
    });
}

// The text labels Summ as cash in the register, which holds only directly after GetSumm; query
// guarantees that order.
void TfrmStatus::btnGetSummClick()
{
    query(QStringLiteral("GetSumm"),
          [this] { append(QStringLiteral("Сумма наличных в ККМ: ") + real(QStringLiteral("Summ"))); });
}

void TfrmStatus::btnGetDeviceMetricsClick()
{
    query(QStringLiteral("GetDeviceMetrics"), [this] {
        const qint32 codePage = automation::toInt32(view().driver().property(QStringLiteral("UCodePage")));
        append(decoded(codePageLines(), codePage, QStringLiteral("Языковая таблица: ") + ui::formatInteger(codePage)));
        // Kept for the branch below as well, because the type decides whether UModel can be
        // decoded.
        const qint32 type = automation::toInt32(view().driver().property(QStringLiteral("UType")));
        append(decoded(deviceTypeLines(), type, QStringLiteral("Тип устройства: ") + ui::formatInteger(type)));
        const QString majorVersion = integer(QStringLiteral("UMajorVersion"));
        const QString minorVersion = integer(QStringLiteral("UMinorVersion"));
        const QString build = integer(QStringLiteral("UBuild"));
        append(QStringLiteral("Версия прошивки: ") + majorVersion + QLatin1Char('.') + minorVersion
               + QStringLiteral(" , сборка: ") + build);
        append(QStringLiteral("Версия протокола: ") + integer(QStringLiteral("UProtocolVersion")));
        // The model table names cash registers only. For scales, type 2, a UModel of 4 would
        // otherwise be printed as a cash register's name, so other types get a fixed line.
        if (type == CashRegisterType) {
            const qint32 model = automation::toInt32(view().driver().property(QStringLiteral("UModel")));
            append(decoded(modelLines(), model, QStringLiteral("Модель: ") + ui::formatInteger(model)));
        } else {
            append(QStringLiteral("Модель: для данного типа устройств в тесте не определена."));
        }
        append(QStringLiteral("Описание устройства: ") + text(QStringLiteral("UDescription")));
        // Printed as one number, not split into modes. The supported-modes handler writes this
        // same property, so the value belongs to the metrics only right after GetDeviceMetrics.
        append(QStringLiteral("Поддерживаемые режимы: ") + integer(QStringLiteral("UMode")));
    });
}

void TfrmStatus::btnGetLastSummaryClick()
{
    query(QStringLiteral("GetLastSummary"),
          [this] { append(QStringLiteral("Сумма последнего сменного итога: ") + real(QStringLiteral("Summ"))); });
}

// Passes false to subModeLine, so this report never shows the scanning line that the status report
// can show for the same numbers.
void TfrmStatus::btnGetCurrentModeClick()
{
    query(QStringLiteral("GetCurrentMode"), [this] {
        append(modeLine());
        append(subModeLine(false));
        append(flag(QStringLiteral("OutOfPaper")) ? QStringLiteral("Нет бумаги") : QStringLiteral("Бумага есть"));
        append(flag(QStringLiteral("PrinterConnectionFailed")) ? QStringLiteral("Связи с принтером чеков нет")
                                                               : QStringLiteral("Связь с принтером чеков есть"));
    });
}

// Makes one call for each working mode inside a single command. It does not stop at a non-zero
// answer: supportLine turns each into its own line and the loop goes on to the next mode.
void TfrmStatus::btnGetSupportedModeClick()
{
    m_ui->Report->clear();
    view().command([this] {
        for (const WorkingMode &mode : WorkingModes) {
            // UMode is the call's input and must be set before it. After a full loop the last
            // value written is 0x800, so UMode no longer holds what a metrics query left there.
            view().driver().setProperty(QStringLiteral("UMode"), mode.mask);
            append(supportLine(mode, automation::toInt32(view().driver().call(QStringLiteral("GetSupportedMode")))));
        }
    });
}

void TfrmStatus::btnCloseClick()
{
    accept();
}
