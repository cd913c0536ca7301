/*
 * Joins two parts under one numbering: stored records, read through a one-block cache, and
 * unstored ones kept in memory after them.
 */
#include "TapeLog.h"

#include <algorithm>

namespace device {

size_t TapeLog::size() const
{
    return m_storedCount + m_unstored.size();
}

bool TapeLog::empty() const
{
    return size() == 0;
}

TapeRecord TapeLog::operator[](size_t position) const
{
    if (position >= m_storedCount)
        return m_unstored.at(position - m_storedCount);
    if (position < m_blockStart || position >= m_blockStart + m_block.size()) {
        // Blocks start at multiples of 4096: with 6000 stored, position 5000 loads from 4096,
        // takes the remaining 1904 records and returns the one at index 904.
        m_blockStart = position / kBlockSize * kBlockSize;
        m_block = m_source->readTape(m_blockStart, std::min(kBlockSize, m_storedCount - m_blockStart));
    }
    if (position - m_blockStart >= m_block.size())
        return {}; // the storage could not be read
    return m_block[position - m_blockStart];
}

TapeRecord TapeLog::back() const
{
    // Needs a tape that is not empty, as size() - 1 would wrap around.
    return (*this)[size() - 1];
}

TapeLog::const_iterator TapeLog::begin() const
{
    return {this, 0};
}

TapeLog::const_iterator TapeLog::end() const
{
    return {this, size()};
}

void TapeLog::push_back(const TapeRecord &record)
{
    m_unstored.push_back(record);
}

void TapeLog::clear()
{
    m_storedCount = 0;
    m_unstored.clear();
    m_unstored.shrink_to_fit();
    m_block.clear();
    m_blockStart = 0;
}

size_t TapeLog::storedCount() const
{
    return m_storedCount;
}

const std::vector<TapeRecord> &TapeLog::unstored() const
{
    return m_unstored;
}

void TapeLog::setStored(std::shared_ptr<const TapeSource> source, size_t count)
{
    m_source = std::move(source);
    m_storedCount = count;
    // The new count has to include these records, or they would be lost; the cached block goes
    // too, as it came from the former source.
    m_unstored.clear();
    m_block.clear();
    m_blockStart = 0;
}

} // namespace device
