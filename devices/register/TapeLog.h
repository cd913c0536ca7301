#pragma once

#include "RegisterTypes.h"
#include "TapeSource.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace device {

// The control tape as the register sees it: the records already stored,
// read on demand a block at a time, then the records of the operation under
// way. However long the tape, only one block of it is held in memory. A
// stored block that cannot be read ends the tape where it stands: from then
// on the tape reads as empty (and a loop over it stops) until it is stored
// anew, so no reader takes a blank for a record it could not read.
class TapeLog
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TapeRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = const TapeRecord *;
        using reference = TapeRecord;

        const_iterator(const TapeLog *log, size_t position)
            : m_log(log)
            , m_position(position)
        {
        }
        TapeRecord operator*() const { return (*m_log)[m_position]; }
        const_iterator &operator++()
        {
            ++m_position;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_position;
            return before;
        }
        // Compared within the tape as it is now, the record's block read
        // first, so a loop stops before a record that cannot be read.
        bool operator==(const const_iterator &other) const
        {
            m_log->readBlockOf(m_position);
            return std::min(m_position, m_log->size()) == std::min(other.m_position, other.m_log->size());
        }
        bool operator!=(const const_iterator &other) const { return !(*this == other); }

    private:
        const TapeLog *m_log;
        size_t m_position;
    };

    size_t size() const;
    bool empty() const;
    // A copy: the block it was read from may be replaced by the next read.
    // Past the end (after a failed read) a record of no type.
    TapeRecord operator[](size_t position) const;
    TapeRecord back() const;
    const_iterator begin() const;
    const_iterator end() const;

    void push_back(const TapeRecord &record);
    void clear();

    // The positions, in order, of the records of one check number: looked
    // up in the stored part, not read through it.
    std::vector<size_t> positionsOfCheck(int checkNumber) const;
    // True once a stored block could not be read.
    bool readFailed() const;
    // After a read error was told: the next read tries the stored part again.
    void retryReads();

    // For the storage: the stored part and what is still to be stored.
    size_t storedCount() const;
    const std::vector<TapeRecord> &unstored() const;
    void setStored(std::shared_ptr<const TapeSource> source, size_t count);

private:
    static constexpr size_t kBlockSize = 4096;

    // Reads the stored block of the position unless it is held; false when it cannot be read.
    bool readBlockOf(size_t position) const;

    std::shared_ptr<const TapeSource> m_source;
    size_t m_storedCount = 0;
    std::vector<TapeRecord> m_unstored;
    mutable size_t m_blockStart = 0;
    mutable std::vector<TapeRecord> m_block;
    mutable bool m_readFailed = false;
};

} // namespace device
