#pragma once

#include "automation/AutomationObject.h"
#include "automation/DispatchObject.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

// A scripted automation object. Every get, set and call is logged in order
// with its value. Properties keep what is written (like a real driver) and
// read back what the script or the last write put there; an unscripted
// property reads as an empty QVariant (0, "" or false once converted).
// Methods return their scripted result (0 by default) and may run a scripted
// action first, e.g. to set ResultCode. Any member can be made to throw.
//
// A strict fake knows the members of a real driver (their names, kinds,
// access and types, from the driver's own member table) and refuses what
// that driver refuses, with its errors: an unknown name, a read of a
// write-only property, a write of a read-only one or of a method, a call of
// a property, a value that does not convert to the member's type. It holds
// written values converted to the member's type, as the driver does, serves
// scripted values as scripted (a test may play a driver that holds another
// type) and reads an unscripted property as its type's empty value. A
// refused access is not
// logged; it fails the running test when the fake is destroyed (or
// verify() is called) unless taken with takeRefusals(). Scripting a member
// the driver lacks fails the running test at once.
class FakeAutomationObject : public automation::AutomationObject
{
public:
    using MemberInfo = automation::DispatchObject::MemberInfo;

    enum class Access { Get, Set, Call };
    struct Entry
    {
        Access access;
        QString member; // as the caller spelled it
        QVariant value; // written value for Set, result for Get and Call
    };

    // Accepts any name.
    FakeAutomationObject();
    explicit FakeAutomationObject(const std::vector<MemberInfo> &members);
    ~FakeAutomationObject() override;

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

    // What a strict fake refused, one line each: "unknown name Nme",
    // "set ROMVersion: <the driver's error>".
    QStringList takeRefusals();
    // Fails the running test if anything was refused; returns whether
    // nothing was.
    bool verify();

    // AutomationObject.
    automation::MemberId memberId(const QString &name) const override;
    QVariant propertyById(automation::MemberId id) override;
    void setPropertyById(automation::MemberId id, const QVariant &value) override;
    QVariant callById(automation::MemberId id) override;

private:
    class Members;

    static QString key(const QString &name) { return name.toLower(); }
    QString nameOf(automation::MemberId id) const;
    void throwIfScripted(Access access, const QString &member) const;
    // In a strict fake: fails the running test unless the driver has a
    // member of that name that can be scripted so.
    void checkScripted(const QString &name, const char *what, bool wanted(const MemberInfo &)) const;
    // What the member answers or does, through the strict fake's member
    // table when there is one, which refuses what the driver refuses.
    QVariant read(const QString &name);
    void write(const QString &name, const QVariant &value);
    int run(const QString &method);
    QVariant storedValue(const QString &name) const;
    void store(const QString &name, const QVariant &value);
    int runMethod(const QString &method);
    template <typename Body>
    auto refusing(Access access, const QString &name, Body &&body);

    std::unique_ptr<Members> m_members; // strict fakes only
    mutable QStringList m_refusals;

    mutable QStringList m_names; // id -> name as first spelled
    QHash<QString, QVariant> m_values;
    QHash<QString, int> m_callResults;
    QHash<QString, std::function<void(FakeAutomationObject &)>> m_callActions;
    QHash<QString, std::function<void(FakeAutomationObject &, const QVariant &)>> m_setActions;
    QHash<QString, QString> m_throws; // "<access>:<member>" -> message
    QList<Entry> m_log;
};

} // namespace testsupport
