#include "untOrder.h"

#include "Common_Types.h"

namespace {

RecordGridWindow::Setup orderSetup()
{
    using Kind = RecordGridWindow::CellKind;
    RecordGridWindow::Setup setup;
    setup.formName = QStringLiteral("frmOrder");
    setup.designCaption = QStringLiteral(" | Работа с заказами");
    setup.columns = {
        {QStringLiteral("Запись"), QStringLiteral("OrderNumber"), Kind::WholeNumber},
        {QStringLiteral("Номер"), QStringLiteral("OrderCode"), Kind::Text},
        {QStringLiteral("Сумма"), QStringLiteral("Price"), Kind::Decimal},
        {QStringLiteral("Чек"), QStringLiteral("CheckNumber"), Kind::WholeNumber},
        {QStringLiteral("День"), QStringLiteral("Day"), Kind::WholeNumber},
        {QStringLiteral("Месяц"), QStringLiteral("Month"), Kind::WholeNumber},
        {QStringLiteral("Год"), QStringLiteral("Year"), Kind::WholeNumber},
        {QStringLiteral("Час"), QStringLiteral("Hour"), Kind::WholeNumber},
        {QStringLiteral("Минута"), QStringLiteral("Minute"), Kind::WholeNumber},
        {QStringLiteral("Тип оплаты"), QStringLiteral("TypeClose"), Kind::WholeNumber},
    };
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
