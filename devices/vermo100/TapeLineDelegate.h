#pragma once

#include <QStyledItemDelegate>

namespace vermo100 {

// Draws a line of the register's paper tape: text as printed, a barcode
// line as its bars.
class TapeLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int ModuleWidth = 2;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace vermo100
