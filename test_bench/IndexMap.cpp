/*
 * Converts between list positions and driver values, by a constant offset or through a table. An
 * empty table marks the offset kind, so a table map needs at least one value.
 */
#include "IndexMap.h"

IndexMap::IndexMap(int firstValue, QList<int> values)
    : m_firstValue(firstValue)
    , m_values(std::move(values))
{
}

IndexMap IndexMap::offset(int firstValue)
{
    return IndexMap(firstValue, {});
}

IndexMap IndexMap::table(QList<int> values)
{
    return IndexMap(0, std::move(values));
}

IndexMap IndexMap::orItem(int item) const
{
    IndexMap map = *this;
    map.m_fallbackItem = item;
    return map;
}

int IndexMap::valueOf(int item) const
{
    if (m_values.isEmpty())
        return m_firstValue + item;
    return m_values.value(item, -1);
}

int IndexMap::itemOf(int value, int itemCount) const
{
    int item = -1;
    if (m_values.isEmpty()) {
        // Widened to 64 bits so that the subtraction cannot overflow.
        const qint64 offsetItem = qint64(value) - m_firstValue;
        item = offsetItem >= 0 && offsetItem < itemCount ? int(offsetItem) : -1;
    } else {
        item = int(m_values.indexOf(value));
    }
    // A fallback beyond the list gives no selection.
    if (item < 0 || item >= itemCount)
        item = m_fallbackItem < itemCount ? m_fallbackItem : -1;
    return item;
}
