#pragma once

#include "RegisterState.h"

#include <QByteArray>
#include <QString>

namespace device {

// Saves and loads a register's state file. Writes are atomic (a crash leaves
// either the old or the new file); a file that fails its checks is renamed
// aside, never overwritten, so nothing is lost silently.
class RegisterStorage
{
public:
    enum class LoadStatus { Loaded, Missing, SetAside };
    struct LoadResult
    {
        LoadStatus status = LoadStatus::Missing;
        QString setAsidePath; // where a damaged file went
    };

    explicit RegisterStorage(const QString &filePath);

    QString filePath() const;
    bool save(const RegisterState &state, QString *error) const;
    LoadResult load(RegisterState &state) const;

    static QByteArray serialize(const RegisterState &state);
    // False when the data is not a complete state of a known format.
    static bool deserialize(const QByteArray &data, RegisterState &state);

private:
    QString m_filePath;
};

} // namespace device
