/*
 * Drives a cash register library from one window: each button click calls the library and reports
 * the outcome in a message, with a status of 1 taken as success. In the other direction the
 * library raises events through plain functions, which find the window through demo::DemoForm and
 * pass the event on. That pointer is therefore set before the handlers are registered, and cleared
 * when the window goes. Values the user must supply come from modal child windows created once in
 * the constructor and reused. Printing a check keeps this thread in a polling loop that pumps
 * window events itself.
 */
#include "Main.h"

#include "ui_Main.h"

#include "CheckBaseLibrary.h"
#include "CheckParam.h"
#include "Cp1251.h"
#include "DemoSupport.h"
#include "LineEdit.h"
#include "List.h"
#include "NumEdit.h"
#include "SaleEdit.h"
#include "Wait.h"
#include "text/Digits.h"
#include "ui/ErrorReport.h"
#include "ui/LocaleFormat.h"
#include "ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QThread>

// Null until the constructor sets it and again after the destructor, so each handler below tests
// it first.
TDemoForm *demo::DemoForm = nullptr;

namespace {

// Shared by both prints in PrintBarCodeButtonClick, so the two bar codes carry the same digits.
const QString barcodeDigits = QStringLiteral("210000307345");

} // namespace

// The library takes bare function pointers, which carry no object with them. That is why the
// handlers are free functions and reach the window through the global pointer; with no window the
// event is dropped.
void VERMO100_STDCALL ChPrepareEventHandler(int percent)
{
    if (demo::DemoForm)
        demo::DemoForm->ChPrepareEvent(percent);
}

// The text arrives as Cp1251 bytes and is turned into a QString here, so the form itself never
// deals with the library's encoding.
void VERMO100_STDCALL ErrorEventHandler(int code, const char *message)
{
    if (demo::DemoForm)
        demo::DemoForm->ErrorEvent(code, fromCp1251(message));
}

void VERMO100_STDCALL QueryEventHandler()
{
    if (demo::DemoForm)
        demo::DemoForm->QueryEvent();
}

void VERMO100_STDCALL CloseCheckEventHandler()
{
    if (demo::DemoForm)
        demo::DemoForm->CloseCheckEvent();
}

// The window hints are spelled out one by one to leave out the maximize button, as the window has
// a fixed size. The order of the steps below matters: the form is set up first, then the global
// pointer, then the library's handlers, then the size, and the child windows last.
TDemoForm::TDemoForm(CheckBaseLibrary &library, ui::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::DemoForm>())
    , m_library(library)
    , m_dialogs(dialogs)
{
    m_ui->setupUi(this);
    // The bar comes and goes without moving the rest of the fixed window.
    QSizePolicy barPolicy = m_ui->ProgressBar->sizePolicy();
    // Has to be set before sizeHint() is read further down. The hidden bar then still counts in
    // the layout, and the fixed size has room for it when it appears.
    barPolicy.setRetainSizeWhenHidden(true);
    m_ui->ProgressBar->setSizePolicy(barPolicy);
    m_ui->ProgressBar->setVisible(false);
    // Comes before FormCreate registers the handlers, so an event raised from then on finds the
    // window.
    demo::DemoForm = this;

    // Gives the buttons one common way to connect: a member function without arguments, run
    // through the guarded connection with this window as the owner of its messages.
    const auto handle = [this](QPushButton *button, void (TDemoForm::*handler)()) {
        ui::connectGuarded(button, m_dialogs, this, handler);
    };
    handle(m_ui->ConnectButton, &TDemoForm::ConnectButtonClick);
    handle(m_ui->PrintCheckButton, &TDemoForm::PrintCheckButtonClick);
    handle(m_ui->StartWaitingButton, &TDemoForm::StartWaitingButtonClick);
    handle(m_ui->StopWaitingButton, &TDemoForm::StopWaitingButtonClick);

    handle(m_ui->cbClearTitleButton, &TDemoForm::cbClearTitleButtonClick);
    handle(m_ui->cbAddTitleLineButton, &TDemoForm::cbAddTitleLineButtonClick);
    handle(m_ui->ReadTitleButton, &TDemoForm::ReadTitleButtonClick);
    handle(m_ui->cbClearBottomButton, &TDemoForm::cbClearBottomButtonClick);
    handle(m_ui->cbAddBottomLineButton, &TDemoForm::cbAddBottomLineButtonClick);
    handle(m_ui->ReadBottomButton, &TDemoForm::ReadBottomButtonClick);
    handle(m_ui->cbClearSalesButton, &TDemoForm::cbClearSalesButtonClick);
    handle(m_ui->cbAddSaleButton, &TDemoForm::cbAddSaleButtonClick);
    handle(m_ui->GetCheckButton, &TDemoForm::GetCheckButtonClick);
    handle(m_ui->CheckParamButton, &TDemoForm::CheckParamButtonClick);

    handle(m_ui->GetBroughtSumButton, &TDemoForm::GetBroughtSumButtonClick);
    handle(m_ui->GetRemovedSumButton, &TDemoForm::GetRemovedSumButtonClick);
    handle(m_ui->GetRemovedQtyButton, &TDemoForm::GetRemovedQtyButtonClick);
    handle(m_ui->GetReturnedSumButton, &TDemoForm::GetReturnedSumButtonClick);
    handle(m_ui->GetCashSumButton, &TDemoForm::GetCashSumButtonClick);
    handle(m_ui->GetSalesSumWithNDECButton, &TDemoForm::GetSalesSumWithNDECButtonClick);
    handle(m_ui->GetSalesSumWithoutNDECButton, &TDemoForm::GetSalesSumWithoutNDECButtonClick);
    handle(m_ui->GetReturnedSumOnSectionButton, &TDemoForm::GetReturnedSumOnSectionButtonClick);
    handle(m_ui->GetSalesSumOnSectionButton, &TDemoForm::GetSalesSumOnSectionButtonClick);
    handle(m_ui->GetSaleCountOnSectionButton, &TDemoForm::GetSaleCountOnSectionButtonClick);
    handle(m_ui->GetNIButton, &TDemoForm::GetNIButtonClick);
    handle(m_ui->GetSaleNumButton, &TDemoForm::GetSaleNumButtonClick);
    handle(m_ui->ReadSaleFromKLButton, &TDemoForm::ReadSaleFromKLButtonClick);
    handle(m_ui->GetKKMNumButton, &TDemoForm::GetKKMNumButtonClick);
    handle(m_ui->GetKKMVersButton, &TDemoForm::GetKKMVersButtonClick);
    handle(m_ui->GetKLNumButton, &TDemoForm::GetKLNumButtonClick);

    handle(m_ui->RepeatCheckButton, &TDemoForm::RepeatCheckButtonClick);
    handle(m_ui->ClearIndicatorButton, &TDemoForm::ClearIndicatorButtonClick);
    handle(m_ui->FeedButton, &TDemoForm::FeedButtonClick);
    handle(m_ui->LockButton, &TDemoForm::LockButtonClick);
    handle(m_ui->UnLockButton, &TDemoForm::UnLockButtonClick);
    handle(m_ui->PrintBarCodeButton, &TDemoForm::PrintBarCodeButtonClick);

    // The code field takes what CodeEditKeyPress accepts, which is digits.
    demo::filterTypedCharacters(m_ui->CodeEdit, [this](QChar key) { return CodeEditKeyPress(key); });
    ui::guarded(m_dialogs, this, [&] { FormCreate(); });

    // The size is taken from the finished layout and must be fixed before centring, which depends
    // on it.
    setFixedSize(sizeHint());
    ui::centreOnScreen(this);

    // The program's other windows, in the order they are created at start.
    LineEditForm = new TLineEditForm(dialogs, this);
    SaleForm = new TSaleForm(dialogs, this);
    ListForm = new TListForm(this);
    CheckParamForm = new TCheckParamForm(library, dialogs, this);
    NumEditForm = new TNumEditForm(this);
    // The child windows have this window as parent, so Qt deletes them with it and the raw
    // pointers need no delete. WaitForm is still null while FormCreate runs, which is why
    // QueryEvent tests it.
    WaitForm = new TWaitForm(library, dialogs, this);
}

// Clears the pointer only if it still names this window; if a second window has taken it over,
// that one keeps receiving events. Defined here because the unique_ptr needs the complete
// Ui::DemoForm to delete it.
TDemoForm::~TDemoForm()
{
    if (demo::DemoForm == this)
        demo::DemoForm = nullptr;
}

void TDemoForm::showMessage(const QString &text)
{
    demo::showMessage(m_dialogs, this, text);
}

void TDemoForm::libraryError()
{
    demo::showLibraryError(m_library, m_dialogs, this);
}

// ---- Connection, waiting and events ----

void TDemoForm::FormCreate()
{
    // Index 0 stands for port 1, see ConnectButtonClick.
    m_ui->PortCombo->setCurrentIndex(0);
    m_library.SetChPrepareEvent(ChPrepareEventHandler);
    m_library.SetErrorEvent(ErrorEventHandler);
    m_library.SetQueryEvent(QueryEventHandler);
    m_library.SetCloseCheckEvent(CloseCheckEventHandler);
}

// Nothing here can refuse the close: the register is disconnected first and the event is then
// accepted.
void TDemoForm::closeEvent(QCloseEvent *event)
{
    ui::guarded(m_dialogs, this, [&] { FormCloseQuery(); });
    event->accept();
}

void TDemoForm::FormCloseQuery()
{
    m_library.DisconnectKKM();
}

bool TDemoForm::CodeEditKeyPress(QChar key)
{
    return platform::isDigit(key);
}

void TDemoForm::ConnectButtonClick()
{
    // The code goes over as text, so leading zeros stay. It is set before ConnectKKM so that the
    // connection is made with the code now in the field.
    m_library.SetSupplierCode(m_ui->CodeEdit->text());
    // The combo box counts from 0 and the library's ports from 1: the first entry, index 0,
    // connects port 1, and index 2 connects port 3.
    m_library.ConnectKKM(m_ui->PortCombo->currentIndex() + 1);
    // Shown whatever the outcome, so the library's message also serves as the report of success.
    showMessage(m_library.GetErrorMsg());
}

void TDemoForm::StartWaitingButtonClick()
{
    m_library.StartWaiting(0);
}

void TDemoForm::StopWaitingButtonClick()
{
    m_library.StopWaiting();
}

// Starts waiting and then polls until the status is no longer 1 or the user cancels in the wait
// window. The click handler does not return until then, though other events are still handled
// inside the loop. QueryEvent may close the wait window meanwhile.
void TDemoForm::PrintCheckButtonClick()
{
    // The window is shown without exec(), since a modal loop here would keep the polling below
    // from running.
    WaitForm->show();
    WaitForm->activateWindow();
    m_library.StartWaiting(1);
    for (;;) {
        // The status is read before the cancel flag, so a wait that has ended by itself leaves the
        // loop at once.
        if (m_library.WaitingStatus() != 1)
            break;
        if (WaitForm->WaitCancelled)
            break;
        // The loop holds the window's thread. Without this call the wait window would neither
        // repaint nor receive clicks, and cancelling could not get through.
        QCoreApplication::processEvents();
        // Polling without a pause would keep a processor busy for nothing.
        QThread::msleep(10);
    }
    // Reached on both ways out of the loop, so waiting is stopped after a cancel as well as after
    // a normal end.
    m_library.StopWaiting();
    // Only a cancel is reported here; a completed check is announced by CloseCheckEvent.
    if (WaitForm->WaitCancelled)
        showMessage(QStringLiteral("Вывод чека был отменен."));
}

void TDemoForm::QueryEvent()
{
    ui::guarded(m_dialogs, this, [&] {
        if (m_ui->QueryCheckBox->isChecked())
            showMessage(QStringLiteral("Получен запрос от ККМ."));
        // The wait window closes whether or not the message is wanted. The pointer test covers an
        // event that arrives while the constructor has not yet created the window.
        if (WaitForm && WaitForm->isVisible())
            WaitForm->close();
        // Lets the closing and the repaint behind it happen now, before control goes back to the
        // library.
        QCoreApplication::processEvents();
    });
}

// Shows the preparation of a check as a bar that appears at 0 and goes away at 100. The values
// between only move it: after 0, 40 and 100 it is shown, set to 40, filled, held briefly and
// hidden.
void TDemoForm::ChPrepareEvent(int percent)
{
    ui::guarded(m_dialogs, this, [&] {
        // The box can be unticked in mid-course. If that happens at 40, the next event hides the
        // bar; if it is ticked again at 60, the value moves but the bar stays hidden until the
        // next 0.
        if (!m_ui->ProgressCheckBox->isChecked()) {
            if (m_ui->ProgressBar->isVisible())
                m_ui->ProgressBar->hide();
            return;
        }
        QCoreApplication::processEvents();
        // The value is reset before the bar is shown, so the full bar of the previous check does
        // not flash up.
        if (percent == 0) {
            m_ui->ProgressBar->setValue(0);
            m_ui->ProgressBar->show();
        }
        m_ui->ProgressBar->setValue(percent);
        if (percent == 100) {
            // repaint() draws at once, whereas update() would only queue the drawing. The sleep
            // that follows blocks the thread, so a queued drawing would come after the bar is
            // hidden and the full bar would not be seen.
            m_ui->ProgressBar->repaint();
            QThread::msleep(300);
            m_ui->ProgressBar->hide();
        }
    });
}

void TDemoForm::ErrorEvent(int code, const QString &message)
{
    ui::guarded(m_dialogs, this, [&] {
        // Silences only the message raised by the event. Errors reported by the button handlers
        // through libraryError do not depend on this box.
        if (m_ui->ErrorCheckBox->isChecked()) {
            showMessage(QStringLiteral("vermo100.dll сгенерировала сообщение об ошибке.\r\nКод ошибки = ")
                        + ui::formatInteger(code) + QStringLiteral("  Текст: ") + message);
        }
    });
}

void TDemoForm::CloseCheckEvent()
{
    ui::guarded(m_dialogs, this, [&] {
        if (m_ui->CloseCheckBox->isChecked())
            showMessage(QStringLiteral("Вывод чека успешно завершен."));
    });
}

// ---- The check base ----

void TDemoForm::cbClearTitleButtonClick()
{
    m_library.cbClearTitle();
}

void TDemoForm::cbClearBottomButtonClick()
{
    m_library.cbClearBottom();
}

void TDemoForm::cbClearSalesButtonClick()
{
    m_library.cbClearSales();
}

// Asks for one line and adds it to the title or the bottom, depending on the flag. Cancelling the
// dialog leaves the check base as it was.
void TDemoForm::addLine(bool title)
{
    // Set before each exec() because the dialog is kept and reused; a line may have at most 18
    // characters.
    LineEditForm->setMaxLength(18);
    if (LineEditForm->exec() != QDialog::Accepted)
        return;
    const QString text = LineEditForm->text();
    const int status = title ? m_library.cbAddTitleLine(text) : m_library.cbAddBottomLine(text);
    if (status != 1)
        libraryError();
}

void TDemoForm::cbAddTitleLineButtonClick()
{
    addLine(true);
}

void TDemoForm::cbAddBottomLineButtonClick()
{
    addLine(false);
}

// Collects the lines into one message. The library numbers them from 1, so with a count of 3 the
// indexes 1, 2 and 3 are read. With no lines the message is empty.
void TDemoForm::readLines(bool title)
{
    const int count = title ? m_library.cbGetTitleLinesCount() : m_library.cbGetBottomLinesCount();
    QString result;
    for (int index = 1; index <= count; ++index) {
        QString line;
        const int status = title ? m_library.cbGetTitleLine(index, line) : m_library.cbGetBottomLine(index, line);
        // The first line that cannot be read ends the whole reading: the error is shown and the
        // lines collected so far are dropped.
        if (status != 1) {
            libraryError();
            return;
        }
        result += line + QStringLiteral("\r\n");
    }
    showMessage(result);
}

void TDemoForm::ReadTitleButtonClick()
{
    readLines(true);
}

void TDemoForm::ReadBottomButtonClick()
{
    readLines(false);
}

void TDemoForm::cbAddSaleButtonClick()
{
    if (SaleForm->exec() != QDialog::Accepted)
        return;
    // The dialog is hidden by now but keeps its fields until it is shown again, so they can still
    // be read.
    const int section = SaleForm->section();
    // The texts use the decimal separator of the user's settings and are converted by
    // ui::toDecimal, which belongs with the separator the dialog puts into its defaults.
    const double quantity = ui::toDecimal(SaleForm->quantityText());
    const double price = ui::toDecimal(SaleForm->priceText());
    if (m_library.cbAddSale(SaleForm->name(), price, quantity, section) != 1)
        libraryError();
}

void TDemoForm::CheckParamButtonClick()
{
    CheckParamForm->exec();
}

// Fills the list window from the check base and then shows it. The rows come first, the summary
// fields after them, and exec() last, so the user sees the listing only when it is complete.
void TDemoForm::GetCheckButtonClick()
{
    // The window is reused, so the rows of the previous listing, or of one broken off by an error,
    // have to go first.
    ListForm->clearList();
    const int count = m_library.cbGetSalesCount();
    for (int index = 1; index <= count; ++index) {
        QString name;
        double price = 0;
        double quantity = 0;
        int section = 0;
        if (m_library.cbGetSale(index, name, price, quantity, section) != 1) {
            // The listing is not shown at all if one sale cannot be read.
            libraryError();
            return;
        }
        // The order of the columns is section, name, price, quantity. Prices have two decimals and
        // quantities three, matching the form of the sale dialog's defaults.
        ListForm->addRow(
            {ui::formatInteger(section), name, demo::formatFixed(price, 2), demo::formatFixed(quantity, 3)});
    }
    ListForm->setCredit(m_library.cbGetCreditMode() == 1 ? QStringLiteral("БЕЗНАЛ") : QStringLiteral("НАЛ"));
    ListForm->setDiscount(m_library.GetDiscountMode() == 1
                              ? ui::formatInteger(m_library.cbGetDiscountValue()) + QLatin1Char('%')
                              : QStringLiteral("Отсутствует"));
    // A mode of 1 means a return; every other value is shown as a sale.
    const QString kind = m_library.cbGetReturnMode() == 1 ? QStringLiteral("Чек возврата на сумму ")
                                                          : QStringLiteral("Чек продажи на сумму ");
    ListForm->setType(kind + demo::formatAmount(m_library.cbGetSum()));
    ListForm->exec();
}

// ---- Counters ----

void TDemoForm::showAmount(int status, const QString &prefix, double value)
{
    if (status == 1)
        showMessage(prefix + demo::formatAmount(value));
    else
        libraryError();
}

void TDemoForm::showNumber(int status, const QString &prefix, int value)
{
    if (status == 1)
        showMessage(prefix + ui::formatInteger(value));
    else
        libraryError();
}

void TDemoForm::GetBroughtSumButtonClick()
{
    double value = 0;
    // The call stands in its own statement on purpose. Written inside the argument list of
    // showAmount, it could run after value had already been copied, since C++ leaves the order of
    // arguments open. The other counters keep the same pattern.
    const int status = m_library.GetBroughtSum(value);
    showAmount(status, QStringLiteral("Внесенная сумма = "), value);
}

void TDemoForm::GetCashSumButtonClick()
{
    double value = 0;
    const int status = m_library.GetCashSum(value);
    showAmount(status, QStringLiteral("Сумма наличных в кассе = "), value);
}

void TDemoForm::GetKKMNumButtonClick()
{
    int value = 0;
    const int status = m_library.GetKKMNum(value);
    showNumber(status, QStringLiteral("Заводской номер ККМ = "), value);
}

void TDemoForm::GetKLNumButtonClick()
{
    int value = 0;
    const int status = m_library.GetKLNum(value);
    showNumber(status, QStringLiteral("Номер текущей контрольной ленты = "), value);
}

void TDemoForm::GetNIButtonClick()
{
    double value = 0;
    const int status = m_library.GetNI(value);
    showAmount(status, QStringLiteral("Необнуляемый итог = "), value);
}

void TDemoForm::GetRemovedQtyButtonClick()
{
    int value = 0;
    const int status = m_library.GetRemovedQty(value);
    showNumber(status, QStringLiteral("Количество снятий выручки за смену = "), value);
}

void TDemoForm::GetRemovedSumButtonClick()
{
    double value = 0;
    const int status = m_library.GetRemovedSum(value);
    showAmount(status, QStringLiteral("Снятая за смену выручка = "), value);
}

void TDemoForm::GetReturnedSumButtonClick()
{
    double value = 0;
    const int status = m_library.GetReturnedSum(value);
    showAmount(status, QStringLiteral("Сумма возвратов по кассе = "), value);
}

void TDemoForm::GetSaleNumButtonClick()
{
    int value = 0;
    const int status = m_library.GetSaleNum(value);
    showNumber(status, QStringLiteral("Номер следующей покупки в контрольной памяти оплат = "), value);
}

void TDemoForm::GetSalesSumWithNDECButtonClick()
{
    double value = 0;
    const int status = m_library.GetSalesSumWithNDEC(value);
    showAmount(status, QStringLiteral("Текущая ИС = "), value);
}

void TDemoForm::GetSalesSumWithoutNDECButtonClick()
{
    double value = 0;
    const int status = m_library.GetSalesSumWithoutNDEC(value);
    showAmount(status, QStringLiteral("Сумма продаж без учета скидок/надбавок, налогов и возвратов = "), value);
}

void TDemoForm::GetKKMVersButtonClick()
{
    // There is no status to test, as the version itself is the return value.
    const int version = m_library.GetKKMVers();
    // The version counts in tenths: 15 is divided into 1.5. Dividing by 10.0 rather than 10 keeps
    // the part after the point.
    showMessage(QStringLiteral("Версия ПО ККМ = ") + ui::formatGeneral(version / 10.0));
}

// The result of exec() is not looked at because the dialog cannot be cancelled. The number stays
// in the dialog, so it is offered again at the next question, even if that one asks for something
// else.
int TDemoForm::askNumber(const QString &question)
{
    NumEditForm->setQuestion(question);
    NumEditForm->exec();
    return NumEditForm->value();
}

void TDemoForm::GetReturnedSumOnSectionButtonClick()
{
    const int section = askNumber(QStringLiteral("Укажите номер отдела"));
    // Redraws the area the dialog covered straight away, since the library call that follows keeps
    // this thread from handling paint events.
    repaint();
    double value = 0;
    const int status = m_library.GetReturnedSumOnSection(section, value);
    showAmount(status,
               QStringLiteral("Сумма возвратов по отделу №") + ui::formatInteger(section) + QStringLiteral(" = "),
               value);
}

void TDemoForm::GetSaleCountOnSectionButtonClick()
{
    const int section = askNumber(QStringLiteral("Укажите номер отдела"));
    repaint();
    int value = 0;
    const int status = m_library.GetSaleCountOnSection(section, value);
    showNumber(status,
               QStringLiteral("Количество продаж по отделу №") + ui::formatInteger(section) + QStringLiteral(" = "),
               value);
}

void TDemoForm::GetSalesSumOnSectionButtonClick()
{
    const int section = askNumber(QStringLiteral("Укажите номер отдела"));
    repaint();
    double value = 0;
    const int status = m_library.GetSalesSumOnSection(section, value);
    showAmount(status, QStringLiteral("Сумма продаж по отделу №") + ui::formatInteger(section) + QStringLiteral(" = "),
               value);
}

void TDemoForm::ReadSaleFromKLButtonClick()
{
    const int number = askNumber(QStringLiteral("Укажите номер покупки"));
    repaint();
    int section = 0;
    int paymentType = 0;
    int discount = 0;
    double sum = 0;
    // One call fills four outputs, and they are shown only with status 1. The discount is a whole
    // percentage, and a payment type other than 1 is shown as cash.
    if (m_library.ReadSaleFromKL(number, section, paymentType, discount, sum) != 1) {
        libraryError();
        return;
    }
    showMessage(QStringLiteral("Отдел №") + ui::formatInteger(section)
                + QStringLiteral("  Сумма покупки без скидки/надбавки = ") + demo::formatAmount(sum)
                + QStringLiteral("  Скидка/Надбавка = ") + ui::formatInteger(discount) + QStringLiteral("%  ")
                + (paymentType == 1 ? QStringLiteral("БЕЗНАЛ") : QStringLiteral("НАЛ")));
}

// ---- Service functions ----

void TDemoForm::RepeatCheckButtonClick()
{
    if (m_library.RepeatCheck() != 1)
        libraryError();
}

void TDemoForm::ClearIndicatorButtonClick()
{
    if (m_library.ClearIndicator() != 1)
        libraryError();
}

void TDemoForm::FeedButtonClick()
{
    // The answer goes to the library as it is; whether the number of lines is acceptable is
    // decided there and shows in the status.
    const int lines = askNumber(QStringLiteral("Укажите число строк прогона"));
    if (m_library.Feed(lines) != 1)
        libraryError();
}

void TDemoForm::LockButtonClick()
{
    m_library.Lock();
    // Like ConnectButtonClick, locking and unlocking report the library's message in both
    // outcomes, not only on failure.
    showMessage(m_library.GetErrorMsg());
}

void TDemoForm::UnLockButtonClick()
{
    m_library.UnLock();
    showMessage(m_library.GetErrorMsg());
}

// Runs four steps: the bar code, a feed of 3 lines, the same bar code with the other second
// argument, and a feed of 10. A failed step is reported and the next one still runs, so up to four
// errors can appear for one click.
void TDemoForm::PrintBarCodeButtonClick()
{
    if (m_library.PrintBarCode(barcodeDigits, 1) != 1)
        libraryError();
    if (m_library.Feed(3) != 1)
        libraryError();
    if (m_library.PrintBarCode(barcodeDigits, 0) != 1)
        libraryError();
    if (m_library.Feed(10) != 1)
        libraryError();
}
