#include "PaperTapeModel.h"

#include <algorithm>
#include <limits>

namespace device {

namespace {

int rowsOf(qint64 lines)
{
    return int(std::min<qint64>(lines, std::numeric_limits<int>::max()));
}

} // namespace

PaperTapeModel::PaperTapeModel(const PaperTape &tape, QObject *parent)
    : QAbstractListModel(parent)
    , m_tape(tape)
    , m_count(rowsOf(tape.lineCount()))
{
}

int PaperTapeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

QVariant PaperTapeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_count || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    const QStringList &lines = block(index.row() / BlockSize);
    const int inBlock = index.row() % BlockSize;
    // A tape cleared by another process since the last refresh has no such line.
    return inBlock < lines.size() ? QVariant(lines.at(inBlock)) : QVariant();
}

const QStringList &PaperTapeModel::block(int number) const
{
    m_lastUse[number] = ++m_uses;
    if (const auto found = m_blocks.find(number); found != m_blocks.end())
        return found->second;
    if (m_blocks.size() >= CachedBlocks) {
        const auto oldest = std::min_element(m_lastUse.begin(), m_lastUse.end(),
                                             [](const auto &a, const auto &b) { return a.second < b.second; });
        m_blocks.erase(oldest->first);
        m_lastUse.erase(oldest);
    }
    return m_blocks[number] = m_tape.lines(qint64(number) * BlockSize, BlockSize);
}

void PaperTapeModel::refresh()
{
    const int count = rowsOf(m_tape.lineCount());
    if (count == m_count)
        return;
    if (count < m_count) {
        beginResetModel();
        m_blocks.clear();
        m_lastUse.clear();
        m_count = count;
        endResetModel();
        return;
    }
    beginInsertRows(QModelIndex(), m_count, count - 1);
    // The block the tape ended in was read short; it is read again with its new lines.
    const int partial = m_count / BlockSize;
    m_blocks.erase(partial);
    m_lastUse.erase(partial);
    m_count = count;
    endInsertRows();
}

} // namespace device
