/*
 * Paints a tape line as ordinary item text or, when device::barcodeInLine() finds digits in it, as
 * black bars.
 */
#include "TapeLineDelegate.h"

#include "Barcode.h"

#include <QPainter>

namespace vermo100 {

void TapeLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString digits = device::barcodeInLine(index.data().toString());
    if (digits.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The bars fill the line's height on white paper, whatever the selection.
    const QString modules = device::ean13Modules(digits);
    const QRect area = option.rect;
    painter->fillRect(area, Qt::white);
    for (int i = 0; i < modules.size(); ++i) {
        // Other modules stay white. At ModuleWidth 2, module 3 starts 4 + 3 * 2 = 10 pixels from
        // the left edge.
        if (modules.at(i) == QLatin1Char('1'))
            painter->fillRect(area.left() + 4 + i * ModuleWidth, area.top(), ModuleWidth, area.height(), Qt::black);
    }
}

} // namespace vermo100
