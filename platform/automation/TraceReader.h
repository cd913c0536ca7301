#pragma once

#include "AutomationExport.h"
#include "TraceLine.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace automation {

// Reads a call trace one line at a time, whatever its length: a header
// starts a run of the program, then come its accesses. Every line is
// checked before use, with a reason in Russian for one that is damaged.
class AUTOMATION_EXPORT TraceReader
{
public:
    enum class Item { Start, Access, End, Damaged };

    // The longest line read; a longer one is damaged.
    static constexpr qint64 MaxLineBytes = 1024 * 1024;

    explicit TraceReader(QIODevice &device);

    Item next();

    // The number of the line last read, from 1.
    qint64 lineNumber() const { return m_lineNumber; }
    // After Start: the program and version the header names.
    QString program() const { return m_program; }
    QString version() const { return m_version; }
    // After Access.
    const TraceLine &access() const { return m_access; }
    // Whether the access's line has the window column, which traces of
    // earlier versions lack (with it, ResultCode's description).
    bool hasWindowColumn() const { return m_hasWindowColumn; }
    // After Damaged.
    QString reason() const { return m_reason; }

private:
    Item damaged(const QString &reason);
    Item readHeader(const QString &text);
    Item readAccess(const QString &text);

    QIODevice &m_device;
    QByteArray m_buffer;
    qint64 m_lineNumber = 0;
    bool m_started = false;
    QString m_program;
    QString m_version;
    TraceLine m_access;
    bool m_hasWindowColumn = false;
    QString m_reason;
};

} // namespace automation
