/*
 * Describes the order window as data alone: one function fills a RecordGridWindow::Setup and the
 * constructor hands it to the base class, which supplies the behaviour. Changing what the window
 * shows means changing the setup, not the class.
 */
#include "untOrder.h"

#include "Common_Types.h"

namespace {

// A free function, as the setup is built before the base class exists, when no member of the
// window may be used yet.
RecordGridWindow::Setup orderSetup()
{
    using Kind = RecordGridWindow::CellKind;
    RecordGridWindow::Setup setup;
    setup.formName = QStringLiteral("frmOrder");
    setup.designCaption = QStringLiteral(" | Работа с заказами");
    setup.columns = {
        {QStringLiteral("Запись"), QStringLiteral("OrderNumber"), Kind::WholeNumber, 3},
        {QStringLiteral("Номер"), QStringLiteral("OrderCode"), Kind::Text, 8},
        {QStringLiteral("Сумма"), QStringLiteral("Price"), Kind::Decimal, 10},
        {QStringLiteral("Чек"), QStringLiteral("CheckNumber"), Kind::WholeNumber, 4},
        {QStringLiteral("День"), QStringLiteral("Day"), Kind::WholeNumber, 2},
        {QStringLiteral("Месяц"), QStringLiteral("Month"), Kind::WholeNumber, 2},
        {QStringLiteral("Год"), QStringLiteral("Year"), Kind::WholeNumber, 4},
        {QStringLiteral("Час"), QStringLiteral("Hour"), Kind::WholeNumber, 2},
        {QStringLiteral("Минута"), QStringLiteral("Minute"), Kind::WholeNumber, 2},
        {QStringLiteral("Тип оплаты"), QStringLiteral("TypeClose"), Kind::WholeNumber, 1},
    };
    // Two separate constants: TfrmProgramming writes the record type before SetRecord and the
    // report type before GetRecord.
    setup.recordType = bench::record::Order;
    setup.reportType = bench::report::Order;
    setup.escapeCloses = true;
    setup.rangeMaxLength = 4;
    // The focused cell is drawn in the selection colour.
    setup.selection = QAbstractItemView::SingleSelection;
    return setup;
}

} // namespace

TfrmOrder::TfrmOrder(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock, QWidget *parent)
    : RecordGridWindow(driver, dialogs, clock, orderSetup(), parent)
{
}
