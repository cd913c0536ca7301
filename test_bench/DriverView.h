#pragma once

#include "ui/FieldHooks.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace automation {
class AutomationObject;
}
namespace ui {
class Dialogs;
}

class IndexMap;

// What every window of the bench does with the driver: a live view of its
// properties. Shows properties in controls, writes what the user leaves or
// chooses, runs commands with the window locked, reads and writes record
// tables, and fills the result panel. The window supplies only the order in
// which it reads its properties.
class DriverView
{
public:
    // Whether the window has the refresh-suspended flag, which keeps a
    // refresh from running inside a refresh or while writes are batched.
    enum class RefreshGuard { None, SuspendedFlag };

    DriverView(QWidget *window, ui::Dialogs &dialogs, std::function<void()> readProperties, RefreshGuard guard);

    void setDriver(automation::AutomationObject *driver);
    automation::AutomationObject &driver() const;
    ui::Dialogs &dialogs() const { return m_dialogs; }

    // The two read-only edits of the result panel.
    void setResultPanel(QLineEdit *resultCode, QLineEdit *badParam);

    // The controls a lock disables, in order, and enables again in the same
    // order or in unlockOrder when given.
    void setLockedControls(QList<QWidget *> controls);
    void setLockedControls(QList<QWidget *> lockOrder, QList<QWidget *> unlockOrder);
    const QList<QWidget *> &lockedControls() const { return m_lock.controls(); }
    bool isLocked() const { return m_lock.isLocked(); }
    // Whether a lock empties the result panel first (it does unless a
    // window says otherwise).
    void setLockEmptiesResultPanel(bool empties) { m_lockEmptiesResultPanel = empties; }

    // The window refresh: the result panel, then the window's properties.
    // With the flag, it does nothing while the flag is set, and clears the
    // flag however it ends.
    void refresh();
    // Runs body with the refresh suspended, so that several writes make one
    // refresh afterwards (the caller's).
    void withRefreshSuspended(const std::function<void()> &body);

    // A property's value as the window shows it.
    QString wholeNumberText(const QString &property) const;
    QString decimalText(const QString &property) const;

    // Showing.
    void showResult();
    void showWholeNumber(QLineEdit *edit, const QString &property);
    void showDecimal(QLineEdit *edit, const QString &property);
    void showText(QLineEdit *edit, const QString &property);
    // Selects the item at the property's value; a value outside the list
    // leaves the box without a selection.
    void showIndex(QComboBox *box, const QString &property);
    // Selects the item that stands for the property's value, none when no
    // item does.
    void showMapped(QComboBox *box, const QString &property, const IndexMap &map);
    void showFlag(QCheckBox *box, const QString &property);

    // Runs handler each time edit loses the focus, unless the window is
    // locked. Handlers run through the general error report themselves.
    void onExit(QLineEdit *edit, std::function<void()> handler);
    // As onExit, and Enter in the edit runs handler at once with the focus
    // kept in the edit.
    void onExitOrEnter(QLineEdit *edit, std::function<void()> handler);
    // Runs handler each time the focus moves from area, or a control inside
    // it such as a grid's cell editor, to another control of the window,
    // unless the window is locked.
    void onLeave(QWidget *area, std::function<void()> handler);

    // Field handlers. Numbers that do not parse, and a refused write, are
    // dropped silently; the refresh then shows the driver's value again.
    void exitWholeNumber(QLineEdit *edit, const QString &property);
    void exitDecimal(QLineEdit *edit, const QString &property);
    // An error of the write goes to the general error report and skips the
    // refresh.
    void exitText(QLineEdit *edit, const QString &property);
    // A text whose refused write is dropped silently, then the refresh.
    void exitTextSilently(QLineEdit *edit, const QString &property);
    // A chosen list item or a clicked check box: write, then refresh.
    void write(const QString &property, const QVariant &value);
    void writeMapped(QComboBox *box, const QString &property, const IndexMap &map);
    // A write that leaves the window as it is.
    void writeWithoutRefresh(const QString &property, const QVariant &value);

    // A command: lock, body (writes, then the call), refresh and unlock
    // however the body ends, then the body's error goes to the report.
    void command(const std::function<void()> &body);
    void command(const QString &method);
    // Lock, body, unlock however the body ends, then the body's error goes
    // to the report. For commands that refresh at their own points.
    void locked(const std::function<void()> &body);
    // For the window's destructor: the controls go now, while the lock that
    // keeps their exit handlers silent still exists; leaving a field because
    // the window is being destroyed is no exit.
    void closeDown();

    // Reads a record table or report: writes ReportType when given, then
    // BeginReport; when that fails, refreshes and returns false. Otherwise
    // runs started, then record for each record while GetRecord returns 0.
    // However the loop ends: refresh (the panel shows the call that ended
    // it), then EndReport; an error of the loop is raised after that.
    bool readReport(std::optional<int> reportType, const std::function<void()> &started,
                    const std::function<void()> &record);
    // Writes count records: RecordType, then BeginAdd; when that fails,
    // refreshes and returns false. Otherwise addRecord(i) writes record i
    // and calls SetRecord, returning false on a failure; after the last one
    // EndAdd, then refresh. A failure or an error stops the batch: refresh,
    // then ClearOutput, and nothing is reported. Returns whether all went.
    bool addRecords(int recordType, int count, const std::function<bool(int index)> &addRecord);

    // Lets the window repaint during a long loop, at screen rate rather than
    // on every record; beforeRepaint runs first when it is time, to hand the
    // window what it has gathered since.
    void processPendingEvents(const std::function<void()> &beforeRepaint = {});

    // Runs body through the general error report.
    bool guarded(const std::function<void()> &body);

private:
    void lockWindow();
    void unlockWindow();
    void fillWindow();
    qint32 callMethod(const QString &method);

    QWidget *m_window;
    ui::Dialogs &m_dialogs;
    std::function<void()> m_readProperties;
    RefreshGuard m_guard;
    ui::RefreshFlag m_refreshSuspended;
    automation::AutomationObject *m_driver = nullptr;
    QLineEdit *m_resultCode = nullptr;
    QLineEdit *m_badParam = nullptr;
    ui::WindowLock m_lock;
    bool m_lockEmptiesResultPanel = true;
    QElapsedTimer m_sinceEvents;
};
