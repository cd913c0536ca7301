/*
 * Configures the goods window in the same way as the order window: a filled
 * RecordGridWindow::Setup goes to the base constructor, and the class adds no behaviour of its
 * own.
 */
#include "untPLU.h"

#include "Common_Types.h"

namespace {

RecordGridWindow::Setup pluSetup()
{
    using Kind = RecordGridWindow::CellKind;
    RecordGridWindow::Setup setup;
    setup.formName = QStringLiteral("frmPLU");
    setup.designCaption = QStringLiteral(" | Встроенные ПЛУ");
    // The second string of each column is spelled exactly as the driver property that
    // TfrmProgramming shows and writes for the same value.
    setup.columns = {
        {QStringLiteral("Запись"), QStringLiteral("PLUNumber"), Kind::WholeNumber, 4},
        {QStringLiteral("Название"), QStringLiteral("Name"), Kind::Text, 10},
        {QStringLiteral("Цена"), QStringLiteral("Price"), Kind::Decimal, 10},
        {QStringLiteral("Секция"), QStringLiteral("Department"), Kind::WholeNumber, 2},
        {QStringLiteral("Налог"), QStringLiteral("Tax"), Kind::WholeNumber, 1},
        {QStringLiteral("Штрих-код"), QStringLiteral("Barcode"), Kind::Text, 13},
        {QStringLiteral("Количество"), QStringLiteral("Quantity"), Kind::Decimal, 9},
    };
    // Both constants must name the same kind of record, one for writing and the other for reading.
    setup.recordType = bench::record::Goods;
    setup.reportType = bench::report::Goods;
    setup.nameLength = 10;
    // A range of cells can be selected with the mouse.
    setup.selection = QAbstractItemView::ContiguousSelection;
    return setup;
}

} // namespace

TfrmPLU::TfrmPLU(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock, QWidget *parent)
    : RecordGridWindow(driver, dialogs, clock, pluSetup(), parent)
{
}
