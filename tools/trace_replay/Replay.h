#pragma once

#include "automation/AutomationObject.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class QTextStream;

// Performs a recorded call trace again against a driver and tells where the
// driver now answers otherwise than the trace recorded.
class Replay
{
public:
    struct Options
    {
        // The class to create; empty: the one the trace's program binds.
        QString progId;
        // Members whose values are not compared, in lower case.
        QSet<QString> ignored;
        bool stopAtFirst = false;
        // Where to write the new run as a trace of its own; empty: nowhere.
        QString recordFile;
        // Values for the secrets the trace hides, by member in lower case.
        QHash<QString, QString> secrets;
    };

    struct Summary
    {
        qint64 accesses = 0;
        qint64 differences = 0;
        qint64 errors = 0;
    };

    // The exit status of the command.
    enum Status { Same = 0, Different = 1, Unreadable = 2 };

    using Factory = std::function<std::unique_ptr<automation::AutomationObject>(const QString &progId)>;

    // Differences go to out as they are found; the summary after them.
    Replay(Options options, Factory factory, QTextStream &out);
    ~Replay();

    // Replays the trace; a trace it cannot read or replay is reported on
    // err with its line and the reason.
    Status run(QIODevice &trace, const QString &traceName, QTextStream &err);
    Summary summary() const { return m_summary; }

    // The class a program's trace is replayed against by default; empty for
    // a program whose trace is not one of an automation object.
    static QString defaultProgId(const QString &program);

private:
    class Session;

    QString unreadable(const QString &traceName, qint64 line, const QString &reason) const;

    Options m_options;
    Factory m_factory;
    QTextStream &m_out;
    Summary m_summary;
};
