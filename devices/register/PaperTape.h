#pragma once

#include <QString>
#include <QStringList>

namespace device {

// The paper the register prints on: a text file the user can read, one
// document after another.
class PaperTape
{
public:
    explicit PaperTape(const QString &filePath);

    QString filePath() const;
    // Appends the lines as one printed document. Returns false when the file
    // cannot be written.
    bool print(const QStringList &lines) const;
    QString contents() const;
    // How many lines have been printed.
    qint64 lineCount() const;
    // The lines at positions first .. first + count - 1, counted from 0;
    // fewer where the tape ends.
    QStringList lines(qint64 first, qint64 count) const;
    // The lines printed from the byte offset on; offset moves past them.
    // Reads only what was printed since, however long the tape.
    QStringList linesFrom(qint64 &offset) const;
    // Where the last count lines begin, read from the end of the tape.
    qint64 offsetOfLast(int count) const;

private:
    QString m_filePath;
};

} // namespace device
