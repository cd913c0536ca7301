/*
 * Presents stored records and newly pushed ones as a single sequence, the stored ones first. Reads
 * of the stored part go through one cached block, which const methods replace, so even reading
 * alters shared state. A failed read sets a flag that makes the size 0 until retryReads, clear or
 * setStored resets it.
 */
#include "TapeLog.h"

#include <algorithm>

namespace device {

size_t TapeLog::size() const
{
    return m_readFailed ? 0 : m_storedCount + m_unstored.size();
}

bool TapeLog::empty() const
{
    return size() == 0;
}

TapeRecord TapeLog::operator[](size_t position) const
{
    if (position >= size() || (position < m_storedCount && !readBlockOf(position)))
        return {};
    if (position >= m_storedCount)
        return m_unstored[position - m_storedCount];
    return m_block[position - m_blockStart];
}

// A position past the stored part needs no block and succeeds unless a read has already failed, so
// comparing with the end iterator reads nothing.
bool TapeLog::readBlockOf(size_t position) const
{
    if (m_readFailed || position >= m_storedCount)
        return !m_readFailed;
    if (position >= m_blockStart && position < m_blockStart + m_block.size())
        return true;
    // Rounds down to a block boundary: with 6000 stored, position 5000 starts at 4096 and asks for
    // the remaining 1904.
    m_blockStart = position / kBlockSize * kBlockSize;
    m_block.clear();
    if (m_source->readTape(m_blockStart, std::min(kBlockSize, m_storedCount - m_blockStart), m_block))
        return true;
    m_readFailed = true;
    m_block.clear();
    return false;
}

TapeRecord TapeLog::back() const
{
    // On an empty tape the subtraction wraps to the largest size_t, which the range test turns
    // into a blank record.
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

bool TapeLog::readFailed() const
{
    return m_readFailed;
}

void TapeLog::retryReads()
{
    m_readFailed = false;
    m_block.clear();
    m_blockStart = 0;
}

void TapeLog::clear()
{
    m_readFailed = false;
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

std::vector<size_t> TapeLog::positionsOfCheck(int checkNumber) const
{
    std::vector<size_t> positions;
    if (m_readFailed)
        return positions;
    if (m_source && m_storedCount > 0 && !m_source->positionsOfCheck(checkNumber, positions)) {
        m_readFailed = true;
        return {};
    }
    // A stored tape may be longer than the count this log was given.
    positions.erase(std::remove_if(positions.begin(), positions.end(),
                                   [this](size_t position) { return position >= m_storedCount; }),
                    positions.end());
    // New records are numbered after the stored ones, which keeps the positions ascending.
    for (size_t i = 0; i < m_unstored.size(); ++i)
        if (m_unstored[i].checkNumber == checkNumber)
            positions.push_back(m_storedCount + i);
    return positions;
}

// Unstored records are dropped, so count must already include those just saved.
void TapeLog::setStored(std::shared_ptr<const TapeSource> source, size_t count)
{
    m_source = std::move(source);
    m_readFailed = false;
    m_storedCount = count;
    m_unstored.clear();
    m_block.clear();
    m_blockStart = 0;
}

} // namespace device
