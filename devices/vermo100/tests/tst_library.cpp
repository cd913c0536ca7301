// The check-base library through its C functions, as a program uses it.

#include "vermo100.h"

#include "EmptyCheckBase.h"
#include "FixtureSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>
#include <QThread>

#include <cstring>

namespace {

// What the handlers below reported, in the order of the calls, as short texts such as "prepare 20"
// or "error 30 ...". Tests compare the whole list, so a missing, extra or misplaced call shows up.
QStringList events;
// Set once a handler runs on another thread than the application's, and stays set until init().
bool offThread = false;
// Makes onQuery stop the waiting from inside the handler.
bool stopInQuery = false;
// Makes onQuery empty the base's sales from inside the handler.
bool clearSalesInQuery = false;
// What GetErrorMsg said inside the error handler.
QStringList messagesInError;

// Called by all four handlers, so the thread is checked whichever event is raised.
void note(const QString &event)
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        offThread = true;
    events.append(event);
}

// The percentage goes into the text, so the order of the progress steps is compared along with
// their number.
void VERMO100_STDCALL onPrepare(int percent)
{
    note(QStringLiteral("prepare %1").arg(percent));
}

// Records the message passed as an argument and, separately, what GetErrorMsg says at the same
// moment. Both arrive in Windows-1251 and are decoded before they are stored.
void VERMO100_STDCALL onError(int code, const char *message)
{
    QStringDecoder decoder("windows-1251");
    note(QStringLiteral("error %1 ").arg(code) + decoder(QByteArrayView(message)));
    QStringDecoder outcome("windows-1251");
    messagesInError.append(outcome(QByteArrayView(GetErrorMsg())));
}

// Notes the event first and then does what the test asked for. StopWaiting is called twice because
// the second call, with the waiting already over, must do no harm.
void VERMO100_STDCALL onQuery()
{
    note(QStringLiteral("query"));
    if (stopInQuery) {
        StopWaiting();
        StopWaiting();
    }
    if (clearSalesInQuery)
        cbClearSales();
}

void VERMO100_STDCALL onCloseCheck()
{
    note(QStringLiteral("close"));
}

// The C functions take Windows-1251 text, one byte per character, while the literals here are
// Unicode. The result has to outlive the call that gets its constData(); a temporary lives to the
// end of the full expression, which is enough.
QByteArray cp1251(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    return encoder(text);
}

// The last outcome's text, as Unicode. Nearly any library call replaces it, so it has to be read
// right after the call being tested.
QString message()
{
    QStringDecoder decoder("windows-1251");
    return decoder(QByteArrayView(GetErrorMsg()));
}

// Finds the window by its object name among the visible ones. After DisconnectKKM the window is
// hidden, so this returns nullptr although the window itself still exists.
QWidget *registerWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("RegisterWindow") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Presses the key with the mouse, as a user would. QVERIFY leaves this function and not the
// calling test, so without a window the test goes on and fails at its next check too.
void pressRequestKey()
{
    QWidget *window = registerWindow();
    QVERIFY(window);
    QTest::mouseClick(testsupport::findControl<QPushButton>(window, "RequestKeyButton"), Qt::LeftButton);
}

// One row of the view is one line of paper, joined by line breaks with none after the last. Two
// empty lines fed after "A" therefore read as "A\n\n". Without a visible window the result is
// empty.
QString tape()
{
    QWidget *window = registerWindow();
    if (!window)
        return {};
    const QAbstractItemModel *lines = testsupport::findControl<QAbstractItemView>(window, "TapeView")->model();
    QStringList text;
    for (int row = 0; row < lines->rowCount(); ++row)
        text << lines->index(row, 0).data().toString();
    return text.join(QLatin1Char('\n'));
}

// Starts at -1, so a call that stores nothing does not look like an empty drawer.
double cashSum()
{
    double sum = -1;
    GetCashSum(&sum);
    return sum;
}

// Progress is reported from 0 to 100 in steps of 20: six calls for a printed check.
const int progressEvents = 6;

} // namespace

// Tests of the exported functions with the register's real window. The library and its register
// live as long as the process, so sums and purchase numbers carry over between tests; where they
// matter, a test reads them first and compares the difference.
class LibraryTest : public QObject
{
    Q_OBJECT

private slots:
    // Puts back what a test may have changed in the library: connection, base, supplier code and
    // handlers. The records are cleared last, so events raised by the calls above them do not
    // reach the test.
    void init()
    {
        DisconnectKKM();
        emptyCheckBase();
        SetSupplierCode("12345");
        SetChPrepareEvent(onPrepare);
        SetErrorEvent(onError);
        SetQueryEvent(onQuery);
        SetCloseCheckEvent(onCloseCheck);
        events.clear();
        offThread = false;
        stopInQuery = false;
        clearSalesInQuery = false;
        messagesInError.clear();
    }
    // Runs after a failed test as well, when a dialog or a connection may have been left open.
    void cleanup()
    {
        testsupport::closeLeftoverModal();
        DisconnectKKM();
    }

    void outTextsNeverOverrunTheBuffer_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // In Windows-1251 a Cyrillic letter is one byte, so 18 letters and the terminator fill the
        // 19 bytes of a line buffer exactly.
        QTest::newRow("title line, 18 Cyrillic letters") << "title"
                                                         << "АБВГДЕЖЗИЙКЛМНОПРС";
        QTest::newRow("bottom line, 18 characters") << "bottom"
                                                    << "Спасибо за покупку";
        // 47 letters and 4 signs make 51 characters, the longest name allowed.
        QTest::newRow("name, 51 characters") << "name" << QString(47, QChar(u'Щ')) + "№1«»";
    }
    void outTextsNeverOverrunTheBuffer()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        const QByteArray bytes = cp1251(text);
        const int size = kind == "name" ? VERMO100_NAME_BUFFER : VERMO100_LINE_BUFFER;
        // Guards the data rows: a shorter text would not reach the buffer's last byte and would
        // prove nothing.
        QCOMPARE(int(bytes.size()), size - 1);
        char storage[80];
        // The storage is larger than either documented size and filled with a marker. For a line
        // the text takes bytes 0 to 17 and the terminator byte 18; bytes 19 to 79 must still hold
        // the marker at the end.
        std::memset(storage, 0x7f, sizeof storage);
        char *buffer = storage;
        int status = 0;
        if (kind == "title") {
            QCOMPARE(cbAddTitleLine(bytes.constData()), 1);
            status = cbGetTitleLine(1, &buffer);
        } else if (kind == "bottom") {
            QCOMPARE(cbAddBottomLine(bytes.constData()), 1);
            status = cbGetBottomLine(1, &buffer);
        } else {
            QCOMPARE(cbAddSale(bytes.constData(), 1.5, 2, 3), 1);
            double price = 0;
            double quantity = 0;
            int section = 0;
            status = cbGetSale(1, &buffer, &price, &quantity, &section);
            QCOMPARE(price, 1.5);
            QCOMPARE(quantity, 2.0);
            QCOMPARE(section, 3);
        }
        QCOMPARE(status, 1);
        // The functions take a pointer to the pointer, but they must fill the caller's buffer and
        // leave the pointer where it was.
        QCOMPARE(buffer, storage);
        QCOMPARE(QByteArray(storage), bytes);
        for (int i = size; i < int(sizeof storage); ++i)
            QCOMPARE(int(storage[i]), 0x7f);
    }

    void textsAreWindows1251()
    {
        const QString name = QStringLiteral("Молоко «Весёлый» №2");
        QCOMPARE(cbAddSale(cp1251(name).constData(), 10, 1, 1), 1);
        char storage[VERMO100_NAME_BUFFER];
        char *buffer = storage;
        double price;
        double quantity;
        int section;
        QCOMPARE(cbGetSale(1, &buffer, &price, &quantity, &section), 1);
        QCOMPARE(QByteArray(buffer), cp1251(name));
        // In UTF-8 this letter would begin with 0xd0, so the first byte tells the encodings apart.
        QCOMPARE(uchar(buffer[0]), uchar(0xcc)); // М
        // Success has a text of its own; the message is not empty when there is no error.
        QCOMPARE(QString::fromLatin1(GetErrorMsg()).isEmpty(), false);
        QCOMPARE(message(), QStringLiteral("Ошибок нет."));
    }

    void controlCharactersAreRefused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("line break") << QByteArray("Хлеб\r\nржаной");
        // A control character is refused at the end of the text too, not cut off.
        QTest::newRow("new line alone") << QByteArray("ИТОГ\n");
        QTest::newRow("tab") << QByteArray("\tМолоко");
        // The literal is split because E is a hexadecimal digit and would otherwise be read as
        // part of the escape.
        QTest::newRow("escape") << QByteArray("\x1b"
                                              "E");
        QTest::newRow("delete") << QByteArray("A\x7f");
    }

    void controlCharactersAreRefused()
    {
        QFETCH(QByteArray, text);
        // The rows hold UTF-8 as written in the source; the library must get the same text in its
        // own encoding.
        const QByteArray line = cp1251(QString::fromUtf8(text));
        const QString refused = QStringLiteral(
            "Строка содержит управляющий символ (перевод строки, табуляцию или другой): на чеке он не печатается.");
        QCOMPARE(cbAddTitleLine(line.constData()), 0);
        QCOMPARE(message(), refused);
        QCOMPARE(cbAddBottomLine(line.constData()), 0);
        QCOMPARE(message(), refused);
        QCOMPARE(cbAddSale(line.constData(), 1, 1, 1), 0);
        QCOMPARE(message(), refused);
        // A refused text leaves nothing behind, not even an empty line or a sale without a name.
        QCOMPARE(cbGetTitleLinesCount(), 0);
        QCOMPARE(cbGetBottomLinesCount(), 0);
        QCOMPARE(cbGetSalesCount(), 0);
    }

    void lengthsAndSections()
    {
        // One letter over the limit. As letters are single bytes here, 19 letters are also 19
        // bytes.
        QCOMPARE(cbAddTitleLine(cp1251(QString(19, QChar(u'Ж'))).constData()), 0);
        QCOMPARE(message(), QStringLiteral("Строка длиннее 18 символов."));
        QCOMPARE(cbAddBottomLine("1234567890123456789"), 0);
        // An empty line is a valid title and counts as a line, unlike the refused one before it.
        QCOMPARE(cbAddTitleLine(""), 1);
        QCOMPARE(cbGetTitleLinesCount(), 1);
        QCOMPARE(cbGetBottomLinesCount(), 0);
        // One character more than the 51 allowed.
        QCOMPARE(cbAddSale(QByteArray(52, 'x').constData(), 1, 1, 1), 0);
        QCOMPARE(message(), QStringLiteral("Наименование товара длиннее 51 символа."));
        QCOMPARE(cbAddSale("x", 1, 1, 0), 0);
        QCOMPARE(message(), QStringLiteral("Недопустимый номер отдела: 0. Допустимы отделы с 1 по 8."));
        // Sections run from 1 to 8; this row of calls tries both neighbours of the range, and the
        // last one shows that 8 itself is accepted.
        QCOMPARE(cbAddSale("x", 1, 1, 9), 0);
        QCOMPARE(cbAddSale("x", -1, 1, 1), 0);
        QCOMPARE(cbAddSale("x", 1, 0, 1), 0);
        QCOMPARE(cbAddSale("x", 1, 1, 8), 1);
        QCOMPARE(cbGetSalesCount(), 1);
        char storage[VERMO100_LINE_BUFFER];
        char *buffer = storage;
        // Lines are numbered from 1, and the message names the range present at the moment: with
        // one title line it is "1 to 1".
        QCOMPARE(cbGetTitleLine(2, &buffer), 0);
        QCOMPARE(message(), QStringLiteral("Недопустимый номер: 2. Допустимы номера с 1 по 1."));
        QCOMPARE(cbSetReturnMode(2), 0);
        QCOMPARE(cbSetCash(-0.01), 0);
    }

    // The more lines a name may take on the check, the fewer sales fit in the base. The row with 0
    // lines holds the most, 40.
    void capacityDependsOnLinesPerSale_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("capacity");
        QTest::newRow("0 lines") << 0 << 40;
        QTest::newRow("1 line") << 1 << 26;
        QTest::newRow("2 lines") << 2 << 13;
        QTest::newRow("3 lines") << 3 << 7;
    }
    // Fills the base to the limit, and one sale more is refused. The other layout tried afterwards
    // is (lines + 1) % 4, a value within 0 to 3 that differs from the current one (3 gives 0), so
    // it can be refused for nothing but the sales in the base.
    void capacityDependsOnLinesPerSale()
    {
        QFETCH(int, lines);
        QFETCH(int, capacity);
        QCOMPARE(cbSetLinesInSale(lines), 1);
        QCOMPARE(cbGetLinesInSale(), lines);
        for (int i = 0; i < capacity; ++i)
            QCOMPARE(cbAddSale("x", 1, 1, 1), 1);
        QCOMPARE(cbAddSale("x", 1, 1, 1), 0);
        QCOMPARE(cbGetSalesCount(), capacity);
        // With sales in the base the layout stays.
        QCOMPARE(cbSetLinesInSale((lines + 1) % 4), 0);
        QCOMPARE(message(), QStringLiteral("Число строк наименования нельзя изменить, пока в базе есть покупки."));
        QCOMPARE(cbGetLinesInSale(), lines);
    }

    // Values on either side of 0 to 3 are refused, and the 1 line of an emptied base stays.
    void linesPerSaleRange()
    {
        QCOMPARE(cbSetLinesInSale(4), 0);
        QCOMPARE(cbSetLinesInSale(-1), 0);
        QCOMPARE(cbGetLinesInSale(), 1);
    }

    // Without a connection the discount mode reads as off: a nonzero discount is refused, while 0
    // is accepted, as it changes nothing. Connecting turns the answer to on.
    void discountOnlyWhileTheModeIsOn()
    {
        QCOMPARE(GetDiscountMode(), 0);
        QCOMPARE(cbSetDiscountValue(5), 0);
        QCOMPARE(message(), QStringLiteral("Скидка/надбавка на чек в ККМ не разрешена."));
        QCOMPARE(cbSetDiscountValue(0), 1);
        QCOMPARE(ConnectKKM(1), 1);
        QCOMPARE(GetDiscountMode(), 1);
        // Discounts and charges go up to 99 percent; 100 is refused in both directions.
        QCOMPARE(cbSetDiscountValue(100), 0);
        QCOMPARE(cbSetDiscountValue(-100), 0);
        QCOMPARE(cbSetDiscountValue(-99), 1);
        QCOMPARE(cbSetDiscountValue(10), 1);
        QCOMPARE(cbGetDiscountValue(), 10);
        QCOMPARE(cbAddSale("x", 25.5, 1, 1), 1);
        // 25.50 less 10% (2.55). The sum is worked out on each call with the mode of that moment,
        // which is why it changes below without a new discount being set.
        QCOMPARE(cbGetSum(), 22.95);
        // Switched off on the register: the check is not discounted.
        QWidget *window = registerWindow();
        QVERIFY(window);
        QTest::mouseClick(testsupport::findControl<QCheckBox>(window, "DiscountModeCheckBox"), Qt::LeftButton);
        QCOMPARE(GetDiscountMode(), 0);
        QCOMPARE(cbGetSum(), 25.5);
        // Switched back on because the register keeps the setting:
        // theDiscountSwitchFollowsEveryChange expects to find it on.
        QTest::mouseClick(testsupport::findControl<QCheckBox>(window, "DiscountModeCheckBox"), Qt::LeftButton);
        QCOMPARE(GetDiscountMode(), 1);
    }

    void connection_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("text");
        // A valid port with no register on it, as opposed to port 5 below, which is refused for
        // its number.
        QTest::newRow("other port") << QByteArray("12345") << 2 << "ККМ не отвечает на порту COM2.";
        QTest::newRow("no such port") << QByteArray("12345") << 5
                                      << "Недопустимый номер порта: 5. Допустимы порты с 1 (COM1) по 4 (COM4).";
        QTest::newRow("wrong code") << QByteArray("1234") << 1 << "Неверный код поставщика: ККМ отказала в соединении.";
        QTest::newRow("empty code") << QByteArray() << 1 << "Неверный код поставщика: ККМ отказала в соединении.";
        QTest::newRow("right code") << QByteArray("12345") << 1 << "Соединение с ККМ на порту COM1 установлено.";
    }
    // Connects with the code and port of the row. Just the last row succeeds, and there the
    // connection is dropped and made again; in the others no window may appear.
    void connection()
    {
        QFETCH(QByteArray, code);
        QFETCH(int, port);
        QFETCH(QString, text);
        SetSupplierCode(code.constData());
        const bool connects = QTest::currentDataTag() == QLatin1String("right code");
        QCOMPARE(ConnectKKM(port), connects ? 1 : 0);
        // Read before GetKKMNum, which without a connection replaces the text with its own.
        QCOMPARE(message(), text);
        QWidget *window = registerWindow();
        QCOMPARE(window != nullptr, connects);
        int number = 0;
        QCOMPARE(GetKKMNum(&number), connects ? 1 : 0);
        if (connects) {
            QVERIFY(window->isVisible());
            QVERIFY(number > 0);
            QVERIFY(GetKKMVers() > 0);
            QCOMPARE(DisconnectKKM(), 1);
            QVERIFY(!registerWindow());
            // The same window comes back, its tape as it was.
            QCOMPARE(ConnectKKM(port), 1);
            // The window is hidden by the disconnection and shown again, not built anew, so the
            // pointers are equal.
            QCOMPARE(registerWindow(), window);
            QCOMPARE(Feed(1), 1);
            // One fed line is an empty last row, so the joined text ends with a line break.
            QTRY_VERIFY(tape().endsWith(QLatin1Char('\n')));
            QCOMPARE(DisconnectKKM(), 1);
        } else {
            QCOMPARE(message(), QStringLiteral("Нет соединения с ККМ."));
            QCOMPARE(GetKKMVers(), 0);
        }
        events.clear();
        // By now the library is disconnected in every row. The refusal comes back as 0 and also as
        // an error event, raised before StartWaiting returns, so there is no need to wait for it.
        QCOMPARE(StartWaiting(1), 0);
        QCOMPARE(WaitingStatus(), 0);
        QCOMPARE(events, QStringList{"error 1 Нет соединения с ККМ."});
        // The register's settings are the user's, with their defaults written.
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "zelta", "vermo100");
        // The same code and port that the successful row connects with.
        QCOMPARE(settings.value("Register/SupplierCode").toString(), QStringLiteral("12345"));
        QCOMPARE(settings.value("Register/Port").toInt(), 1);
    }

    void thePaperFollowsItsEndUntilTheUserScrollsAway()
    {
        QCOMPARE(ConnectKKM(1), 1);
        auto *view = testsupport::findControl<QAbstractItemView>(registerWindow(), "TapeView");
        // True when the last row lies wholly inside the visible area; a row cut off by the edge
        // does not count.
        const auto lastLineShown = [view] {
            const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
            return view->viewport()->rect().contains(view->visualRect(last));
        };
        // Enough lines to outgrow the window, so that the end can be out of sight at all.
        QCOMPARE(Feed(300), 1);
        QTRY_VERIFY(lastLineShown());

        view->setFocus();
        QTest::keyClick(view, Qt::Key_Home);
        QCOMPARE(Feed(300), 1);
        // Waits until the second 300 lines are in the model; before that an unmoved view would
        // prove nothing.
        QTRY_COMPARE(view->model()->rowCount() > 600, true);
        // The top row is still the first one: new paper did not pull the view away from where the
        // user put it.
        QCOMPARE(view->indexAt(QPoint(1, 1)).row(), 0);
        QVERIFY(!lastLineShown());

        // Returning to the end is enough to make the view follow the paper again.
        QTest::keyClick(view, Qt::Key_End);
        QCOMPARE(Feed(3), 1);
        QTRY_VERIFY(lastLineShown());
    }

    void checkIsPrintedOnTheRegistersRequest_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<int>("waitingAfter");
        QTest::newRow("one check") << 1 << false << 0;
        // Mode 0 goes on waiting after a check; mode 1 ends with the first printed one.
        QTest::newRow("continuous") << 0 << false << 1;
        // Stopping from the query handler ends the waiting, but the check already requested is
        // still printed: the expected events are the same in the three rows.
        QTest::newRow("stopped from the query event") << 0 << true << 0;
    }
    void checkIsPrintedOnTheRegistersRequest()
    {
        QFETCH(int, mode);
        QFETCH(bool, stop);
        QFETCH(int, waitingAfter);
        stopInQuery = stop;
        QCOMPARE(ConnectKKM(1), 1);
        // Earlier tests may have left money in the drawer and purchases in the memory, so the sums
        // and numbers are taken before printing.
        const double cashBefore = cashSum();
        int nextPurchase = 0;
        QCOMPARE(GetSaleNum(&nextPurchase), 1);
        double sectionBefore = 0;
        QCOMPARE(GetSalesSumOnSection(2, &sectionBefore), 1);
        QCOMPARE(cbAddTitleLine(cp1251("Магазин").constData()), 1);
        QCOMPARE(cbAddSale(cp1251("Хлеб ржаной").constData(), 30, 2, 2), 1);
        QCOMPARE(cbAddBottomLine(cp1251("Спасибо!").constData()), 1);
        QCOMPARE(cbSetCash(100), 1);
        QCOMPARE(StartWaiting(mode), 1);
        QCOMPARE(WaitingStatus(), 1);

        pressRequestKey();
        // Answered from the message processing, not inside the key press.
        QVERIFY(events.isEmpty());
        // The query, six progress steps and the closing: 8 events.
        QTRY_COMPARE(events.size(), 2 + progressEvents);
        QCOMPARE(events,
                 QStringList({"query", "prepare 0", "prepare 20", "prepare 40", "prepare 60", "prepare 80",
                              "prepare 100", "close"}));
        QVERIFY(!offThread);
        QCOMPARE(WaitingStatus(), waitingAfter);

        const QString printed = tape();
        // The numbers on paper follow from the sale: 30 x 2 = 60.00, and 100.00 paid leaves 40.00
        // change.
        for (const char *expected : {"Магазин", "Хлеб ржаной", "30.00 x 2.000", "=60.00", "НАЛИЧНЫМИ", "=100.00",
                                     "СДАЧА", "=40.00", "Спасибо!"})
            QVERIFY2(printed.contains(QString::fromUtf8(expected)), expected);
        QCOMPARE(cashSum(), cashBefore + 60);
        int section = 0;
        // Starts outside the valid values, so the expected 0 must have been written by the call.
        int paymentType = -1;
        int discount = -1;
        double sum = 0;
        QCOMPARE(ReadSaleFromKL(nextPurchase, &section, &paymentType, &discount, &sum), 1);
        QCOMPARE(section, 2);
        QCOMPARE(paymentType, 0);
        QCOMPARE(discount, 0);
        QCOMPARE(sum, 60.0);
        // One sale was booked as one purchase; the number after it is still free.
        QCOMPARE(ReadSaleFromKL(nextPurchase + 1, &section, &paymentType, &discount, &sum), 0);
        QCOMPARE(message(), QStringLiteral("Покупки № %1 нет в контрольной памяти оплат.").arg(nextPurchase + 1));
        double sectionAfter = 0;
        QCOMPARE(GetSalesSumOnSection(2, &sectionAfter), 1);
        QCOMPARE(sectionAfter, sectionBefore + 60);
    }

    void refusedChecksRaiseTheErrorEvent_data()
    {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<int>("returnMode");
        QTest::addColumn<int>("creditMode");
        QTest::addColumn<double>("cash");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty base") << false << 0 << 0 << 0.0 << "error 30 В базе чека нет ни одной покупки.";
        QTest::newRow("non-cash return") << true << 1 << 1 << 0.0
                                         << "error 31 Чек возврата не может быть оплачен безналичным расчетом.";
        // 1.00 paid for a check of 5.00. Unlike 0, which means no amount was given, it is compared
        // with the sum.
        QTest::newRow("cash short") << true << 0 << 0 << 1.0 << "error 32 Оплачиваемых наличных меньше суммы чека.";
    }
    // The check is refused after the query event and before any progress: two events, nothing on
    // paper. The waiting goes on although it was started for one check, since a refused check does
    // not use it up.
    void refusedChecksRaiseTheErrorEvent()
    {
        QFETCH(bool, sale);
        QFETCH(int, returnMode);
        QFETCH(int, creditMode);
        QFETCH(double, cash);
        QFETCH(QString, error);
        QCOMPARE(ConnectKKM(1), 1);
        if (sale)
            QCOMPARE(cbAddSale("x", 5, 1, 1), 1);
        cbSetReturnMode(returnMode);
        cbSetCreditMode(creditMode);
        cbSetCash(cash);
        const QString before = tape();
        QCOMPARE(StartWaiting(1), 1);
        pressRequestKey();
        QTRY_COMPARE(events.size(), 2);
        QCOMPARE(events, QStringList({"query", error}));
        QCOMPARE(tape(), before);
        QCOMPARE(WaitingStatus(), 1);
        // The display shows the code alone; the second word of "error 30 ..." is "30".
        QCOMPARE(testsupport::findControl<QLabel>(registerWindow(), "DisplayLabel")->text(),
                 "ОШИБКА " + error.section(' ', 1, 1));
    }

    // The handler empties the base while the check is on its way. The sale is printed all the
    // same, so the check is a copy made before the handler runs; taken later, it would end in
    // error 30 for an empty base.
    void theCheckIsTakenBeforeTheQueryHandlerRuns()
    {
        clearSalesInQuery = true;
        QCOMPARE(ConnectKKM(1), 1);
        QCOMPARE(cbAddSale(cp1251("Сыр").constData(), 12, 1, 3), 1);
        QCOMPARE(StartWaiting(1), 1);
        pressRequestKey();
        QTRY_VERIFY(events.contains("close"));
        QVERIFY2(!events.join(' ').contains("error"), qPrintable(events.join(' ')));
        QVERIFY(tape().contains("Сыр"));
        QCOMPARE(cbGetSalesCount(), 0);
        QCOMPARE(WaitingStatus(), 0);
    }

    void getErrorMsgInsideTheErrorHandlerDescribesThatError()
    {
        QCOMPARE(cbAddSale("x", 5, 1, 1), 1);
        // Raised inside the call, so the handler's record is there at once. A sale is in the base,
        // which leaves the connection as the reason.
        QCOMPARE(StartWaiting(1), 0);
        QCOMPARE(messagesInError, QStringList{"Нет соединения с ККМ."});

        QCOMPARE(ConnectKKM(1), 1);
        cbClearSales();
        QCOMPARE(StartWaiting(1), 1);
        pressRequestKey();
        // The list still holds the first message, so the second error makes it two.
        QTRY_COMPARE(messagesInError.size(), 2);
        QCOMPARE(messagesInError.last(), QStringLiteral("В базе чека нет ни одной покупки."));
    }

    // Changes the box by key and by toggle(), which emits toggled but not clicked. The register's
    // mode has to follow both, so it cannot depend on the mouse.
    void theDiscountSwitchFollowsEveryChange()
    {
        QCOMPARE(ConnectKKM(1), 1);
        QCOMPARE(GetDiscountMode(), 1);
        auto *discountSwitch = testsupport::findControl<QCheckBox>(registerWindow(), "DiscountModeCheckBox");
        discountSwitch->setFocus();
        QTest::keyClick(discountSwitch, Qt::Key_Space);
        QCOMPARE(GetDiscountMode(), 0);
        // An assistive tool toggles the box without a click.
        discountSwitch->toggle();
        QCOMPARE(GetDiscountMode(), 1);
        QVERIFY(discountSwitch->isChecked());
    }

    // The register's display tells the two cases apart: no answer when nobody is waiting, and the
    // lock when somebody is. In neither case does a request reach the handlers.
    void noRequestReachesAnIdleOrLockedLibrary()
    {
        QCOMPARE(ConnectKKM(1), 1);
        QCOMPARE(cbAddSale("x", 5, 1, 1), 1);
        auto *display = testsupport::findControl<QLabel>(registerWindow(), "DisplayLabel");
        pressRequestKey();
        QTRY_COMPARE(display->text(), QStringLiteral("НЕТ ОТВЕТА"));
        QCOMPARE(Lock(), 1);
        QCOMPARE(message(), QStringLiteral("Клавиатура ККМ заблокирована."));
        // The lock is on the register's keyboard, so waiting can still be started.
        QCOMPARE(StartWaiting(0), 1);
        pressRequestKey();
        QTRY_COMPARE(display->text(), QStringLiteral("БЛОКИРОВКА"));
        QVERIFY(events.isEmpty());
        // Has to be undone here, since the lock belongs to the register and init() does not lift
        // it.
        QCOMPARE(UnLock(), 1);
        QCOMPARE(message(), QStringLiteral("Клавиатура ККМ разблокирована."));
        QCOMPARE(ClearIndicator(), 1);
        QCOMPARE(display->text(), QString());
        // StopWaiting is harmless at any time, and repeatable.
        QCOMPARE(StopWaiting(), 1);
        QCOMPARE(StopWaiting(), 1);
        QCOMPARE(WaitingStatus(), 0);
    }

    void returnCheckTakesCashOut()
    {
        QCOMPARE(ConnectKKM(1), 1);
        // The sale comes first so that the drawer surely holds the 7.00 the return takes out;
        // otherwise the return could be refused.
        QCOMPARE(cbAddSale("x", 7, 1, 4), 1);
        QCOMPARE(StartWaiting(1), 1);
        pressRequestKey();
        QTRY_VERIFY(events.contains("close"));
        // Without this the next wait for "close" would be satisfied by the first check.
        events.clear();
        const double cashBefore = cashSum();
        double returnedBefore = 0;
        GetReturnedSum(&returnedBefore);
        // The sale is still in the base after printing, so switching the mode turns the same check
        // into a return.
        cbSetReturnMode(1);
        QCOMPARE(StartWaiting(1), 1);
        pressRequestKey();
        QTRY_VERIFY(events.contains("close"));
        QCOMPARE(cashSum(), cashBefore - 7);
        double returned = 0;
        GetReturnedSum(&returned);
        QCOMPARE(returned, returnedBefore + 7);
        double sectionReturns = 0;
        QCOMPARE(GetReturnedSumOnSection(4, &sectionReturns), 1);
        // There is no earlier reading of this sum, and other returns may be in it, so 7 is the
        // least it can be.
        QVERIFY(sectionReturns >= 7);
        QVERIFY(tape().contains("ВОЗВРАТ"));
    }

    void serviceFunctions()
    {
        QCOMPARE(ConnectKKM(1), 1);
        QCOMPARE(Feed(0), 0);
        QCOMPARE(message(), QStringLiteral("Недопустимое число строк прогона: 0. Допустимо от 1 до 1220."));
        QCOMPARE(Feed(1221), 0);
        // Taken after the refused feeds; the accepted one must add exactly two empty lines.
        const QString before = tape();
        QCOMPARE(Feed(2), 1);
        QCOMPARE(tape(), before + "\n\n");
        // Eleven digits, then a letter among twelve characters, then thirteen digits with a wrong
        // check digit.
        QCOMPARE(PrintBarCode("21000030734", 1), 0);
        QCOMPARE(PrintBarCode("21000030734a", 1), 0);
        QCOMPARE(PrintBarCode("2100003073456", 1), 0);
        // Twelve digits get their check digit from the register, thirteen must carry the right
        // one.
        QCOMPARE(PrintBarCode("210000307345", 1), 1);
        QCOMPARE(PrintBarCode("2100003073457", 0), 1);
        // The first code was printed with 1 and has its digits on a line below; the second, with
        // 0, ends at the bars.
        QVERIFY(tape().endsWith("   2100003073457\n[EAN-13] 2100003073457"));
        double sum = 0;
        int count = 0;
        QCOMPARE(GetSalesSumOnSection(0, &sum), 0);
        QCOMPARE(GetSaleCountOnSection(9, &count), 0);
        QCOMPARE(GetReturnedSumOnSection(-1, &sum), 0);
        // A null pointer for the result is refused with 0, not written through.
        QCOMPARE(GetCashSum(nullptr), 0);
    }
};

// The register has a window, so a full widget application is needed here.
QTEST_MAIN(LibraryTest)
#include "tst_library.moc"
