#pragma once

#include <QList>

// How the items of a mapped-index list stand for driver values: item i
// writes value f(i), and a value shows the item that writes it.
class IndexMap
{
public:
    // Item i stands for firstValue + i.
    static IndexMap offset(int firstValue);
    // Item i stands for values[i].
    static IndexMap table(QList<int> values);
    // The same map, showing values that no item stands for with item.
    IndexMap orItem(int item) const;

    int valueOf(int item) const;
    // The item of a list of itemCount items that stands for value; when none
    // does, the fallback item if the map has one, else -1.
    int itemOf(int value, int itemCount) const;

private:
    IndexMap(int firstValue, QList<int> values);

    int m_firstValue;
    QList<int> m_values; // empty for an offset
    int m_fallbackItem = -1;
};
