#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <sqlite3.h>

#include <vector>

// Damage done to an SQLite database file, closed, as a disk or a crafted
// file does it: garbage over a page, or a key of a b-tree changed in place.
namespace damaged_database {

struct Layout
{
    qint64 pageSize = 0;
    qint64 rootPage = 0;
    std::vector<qint64> leaves; // the table's leaf pages in key order
};

inline Layout layoutOf(const QString &path, const char *table)
{
    Layout layout;
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        qFatal("no database to damage");
    sqlite3_stmt *query = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &query, nullptr);
    if (sqlite3_step(query) == SQLITE_ROW)
        layout.pageSize = sqlite3_column_int64(query, 0);
    sqlite3_finalize(query);
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1", -1, &query, nullptr);
    sqlite3_bind_text(query, 1, table, -1, SQLITE_STATIC);
    if (sqlite3_step(query) == SQLITE_ROW)
        layout.rootPage = sqlite3_column_int64(query, 0);
    sqlite3_finalize(query);
    if (sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' ORDER BY path", -1,
                           &query, nullptr)
        == SQLITE_OK) {
        sqlite3_bind_text(query, 1, table, -1, SQLITE_STATIC);
        while (sqlite3_step(query) == SQLITE_ROW)
            layout.leaves.push_back(sqlite3_column_int64(query, 0));
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    if (layout.pageSize == 0 || layout.rootPage == 0)
        qFatal("the table %s is not in the database", table);
    if (layout.leaves.empty())
        layout.leaves.push_back(layout.rootPage);
    return layout;
}

inline void writeAt(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(offset) || file.write(bytes) != bytes.size())
        qFatal("the database cannot be damaged");
}

inline QByteArray readAt(const QString &path, qint64 offset, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        qFatal("the database cannot be read");
    return file.read(size);
}

// One byte over the whole page, counted from 1.
inline void fillPage(const QString &path, const Layout &layout, qint64 page, char byte)
{
    writeAt(path, (page - 1) * layout.pageSize, QByteArray(layout.pageSize, byte));
}

// The key of a cell of a table's leaf page, a one-byte varint (keys 1 to
// 127), set to another such key: the page then answers rows out of order.
inline void setCellKey(const QString &path, const Layout &layout, qint64 page, int cell, quint8 key)
{
    const qint64 start = (page - 1) * layout.pageSize;
    const qint64 header = page == 1 ? 100 : 0;
    const QByteArray head = readAt(path, start + header, 8 + 2 * (cell + 1));
    if (quint8(head[0]) != 0x0D || (quint8(head[3]) << 8 | quint8(head[4])) <= cell)
        qFatal("not a table leaf with that cell");
    const qint64 offset = quint8(head[8 + 2 * cell]) << 8 | quint8(head[9 + 2 * cell]);
    const QByteArray cellHead = readAt(path, start + offset, 2);
    // The payload's size, then the key: both one byte for a short row.
    if (quint8(cellHead[0]) >= 0x80 || quint8(cellHead[1]) >= 0x80 || key >= 0x80)
        qFatal("the cell's key is not a one-byte varint");
    writeAt(path, start + offset + 1, QByteArray(1, char(key)));
}

// The damaged databases set aside in the folder, without the journal files
// that go with each.
inline QStringList setAsideIn(const QString &folder)
{
    QStringList files = QDir(folder).entryList({QStringLiteral("*.damaged-*")});
    files.removeIf([](const QString &name) {
        return name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm"));
    });
    return files;
}

} // namespace damaged_database
