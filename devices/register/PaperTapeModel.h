#pragma once

#include "PaperTape.h"

#include <QAbstractListModel>
#include <QStringList>

#include <map>

namespace device {

// The lines of a paper tape as a list, however long the tape: a view reads
// only the rows it shows, a block at a time, and refresh() adds the rows
// printed since.
class PaperTapeModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int BlockSize = 256;

    // The tape must outlive the model.
    explicit PaperTapeModel(const PaperTape &tape, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Appends the lines printed since the last refresh; a tape that got
    // shorter (cleared) is shown anew. Costs one count when nothing changed.
    void refresh();

private:
    static constexpr size_t CachedBlocks = 4;

    const QStringList &block(int number) const;

    const PaperTape &m_tape;
    int m_count = 0;
    // The blocks read last, by block number; the oldest read goes first.
    mutable std::map<int, QStringList> m_blocks;
    mutable std::map<int, quint64> m_lastUse;
    mutable quint64 m_uses = 0;
};

} // namespace device
