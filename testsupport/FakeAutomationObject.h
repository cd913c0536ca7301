#pragma once

#include "automation/AutomationObject.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace testsupport {

// A scripted automation object. Every get, set and call is logged in order
// with its value. Properties keep what is written (like a real driver) and
// read back what the script or the last write put there; an unscripted
// property reads as an empty QVariant (0, "" or false once converted).
// Methods return their scripted result (0 by default) and may run a scripted
// action first, e.g. to set ResultCode. Any member can be made to throw.
class FakeAutomationObject : public automation::AutomationObject
{
public:
    enum class Access { Get, Set, Call };
    struct Entry
    {
        Access access;
        QString member; // as the caller spelled it
        QVariant value; // written value for Set, result for Get and Call
    };

    // Script.
    void setValue(const QString &name, const QVariant &value); // not logged
    QVariant value(const QString &name) const;                 // not logged
    void setCallResult(const QString &method, int result);
    void onCall(const QString &method, std::function<void(FakeAutomationObject &)> action);
    void onSet(const QString &property, std::function<void(FakeAutomationObject &, const QVariant &)> action);
    void throwOn(Access access, const QString &member, const QString &message);
    void clearThrow(Access access, const QString &member);

    // Log.
    const QList<Entry> &log() const { return m_log; }
    void clearLog() { m_log.clear(); }
    // One line per entry: "get Price", "set Price=43.2", "call Beep".
    // Values print in C locale; strings unquoted.
    QStringList logLines() const;
    // Only the lines of the given accesses, e.g. writes and calls.
    QStringList logLines(QList<Access> accesses) const;
    int count(Access access, const QString &member) const;
    // The value of the last write to a property, empty when never written.
    QVariant lastWritten(const QString &property) const;

    // AutomationObject.
    automation::MemberId memberId(const QString &name) const override;
    QVariant propertyById(automation::MemberId id) override;
    void setPropertyById(automation::MemberId id, const QVariant &value) override;
    QVariant callById(automation::MemberId id) override;

private:
    static QString key(const QString &name) { return name.toLower(); }
    QString nameOf(automation::MemberId id) const;
    void throwIfScripted(Access access, const QString &member) const;

    mutable QStringList m_names; // id -> name as first spelled
    QHash<QString, QVariant> m_values;
    QHash<QString, int> m_callResults;
    QHash<QString, std::function<void(FakeAutomationObject &)>> m_callActions;
    QHash<QString, std::function<void(FakeAutomationObject &, const QVariant &)>> m_setActions;
    QHash<QString, QString> m_throws; // "<access>:<member>" -> message
    QList<Entry> m_log;
};

} // namespace testsupport
