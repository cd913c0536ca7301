#include "DriverView.h"

#include "IndexMap.h"

#include "automation/AutomationObject.h"
#include "automation/Variant.h"
#include "ui/Dialogs.h"
#include "ui/ErrorReport.h"
#include "ui/LocaleFormat.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

#include <exception>

namespace {

// Code 0 described as "OK" reads "(0) OK".
QString resultText(qint32 code, const QString &description)
{
    return QLatin1Char('(') + ui::formatInteger(code) + QStringLiteral(") ") + description;
}

// About one frame of the screen.
constexpr qint64 RepaintIntervalMs = 15;

} // namespace

DriverView::DriverView(QWidget *window, ui::Dialogs &dialogs, std::function<void()> readProperties, RefreshGuard guard)
    : m_window(window)
    , m_dialogs(dialogs)
    , m_readProperties(std::move(readProperties))
    , m_guard(guard)
{
    // An elapsed timer has no valid reading until it is started, and processPendingEvents reads it
    // on its first call.
    m_sinceEvents.start();
}

void DriverView::closeDown()
{
    m_lock.lock();
    // Only direct children are listed, since each one deletes its own descendants; listing those
    // too would delete them twice.
    qDeleteAll(m_window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}

void DriverView::setDriver(automation::AutomationObject *driver)
{
    // Only the pointer is kept and nothing here deletes it, so the driver must outlive its use by
    // this view.
    m_driver = driver;
}

automation::AutomationObject &DriverView::driver() const
{
    Q_ASSERT(m_driver);
    return *m_driver;
}

void DriverView::setResultPanel(QLineEdit *resultCode, QLineEdit *badParam)
{
    m_resultCode = resultCode;
    m_badParam = badParam;
}

void DriverView::setLockedControls(QList<QWidget *> controls)
{
    m_lock.setControls(std::move(controls));
}

void DriverView::setLockedControls(QList<QWidget *> lockOrder, QList<QWidget *> unlockOrder)
{
    m_lock.setControls(std::move(lockOrder), std::move(unlockOrder));
}

void DriverView::refresh()
{
    if (m_guard == RefreshGuard::SuspendedFlag)
        m_refreshSuspended.runRefresh([this] { fillWindow(); });
    else
        fillWindow();
}

void DriverView::fillWindow()
{
    showResult();
    m_readProperties();
}

void DriverView::withRefreshSuspended(const std::function<void()> &body)
{
    // Under RefreshGuard::None, refresh never looks at the flag, so suspending would have no
    // effect.
    Q_ASSERT(m_guard == RefreshGuard::SuspendedFlag);
    m_refreshSuspended.set();
    // The destructor clears the flag also when body throws; otherwise later refreshes would stay
    // suspended.
    struct Resume
    {
        ui::RefreshFlag &flag;
        ~Resume() { flag.clear(); }
    } resume{m_refreshSuspended};
    body();
}

void DriverView::showResult()
{
    automation::AutomationObject &d = driver();
    const qint32 code = automation::toInt32(d.property(QStringLiteral("ResultCode")));
    const QString description = automation::toString(d.property(QStringLiteral("ResultDescription")));
    const qint32 badParam = automation::toInt32(d.property(QStringLiteral("BadParam")));
    const QString badParamDescription = automation::toString(d.property(QStringLiteral("BadParamDescription")));
    ui::showWhole(m_resultCode, resultText(code, description));
    ui::showWhole(m_badParam, resultText(badParam, badParamDescription));
}

QString DriverView::wholeNumberText(const QString &property) const
{
    return ui::formatInteger(automation::toInt32(driver().property(property)));
}

QString DriverView::decimalText(const QString &property) const
{
    return ui::formatGeneral(automation::toDouble(driver().property(property)));
}

void DriverView::showWholeNumber(QLineEdit *edit, const QString &property)
{
    ui::showWhole(edit, wholeNumberText(property));
}

void DriverView::showDecimal(QLineEdit *edit, const QString &property)
{
    ui::showWhole(edit, decimalText(property));
}

void DriverView::showText(QLineEdit *edit, const QString &property)
{
    // Setting even the same text moves the caret and drops the selection,
    // which an edit written on every keystroke cannot afford.
    const QString text = automation::toString(driver().property(property));
    if (edit->text() != text)
        ui::showWhole(edit, text);
}

void DriverView::showIndex(QComboBox *box, const QString &property)
{
    const qint32 index = automation::toInt32(driver().property(property));
    // In a box of three items, 2 selects the last one, while 3 or a negative value selects none.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

void DriverView::showMapped(QComboBox *box, const QString &property, const IndexMap &map)
{
    const qint32 value = automation::toInt32(driver().property(property));
    box->setCurrentIndex(map.itemOf(value, box->count()));
}

void DriverView::showFlag(QCheckBox *box, const QString &property)
{
    box->setChecked(automation::toBool(driver().property(property)));
}

void DriverView::onExit(QLineEdit *edit, std::function<void()> handler)
{
    ui::onExit(edit, &m_lock, std::move(handler));
}

void DriverView::onExitOrEnter(QLineEdit *edit, std::function<void()> handler)
{
    // The handler is needed twice, so only the last use may move it.
    ui::onEnter(edit, handler);
    ui::onExit(edit, &m_lock, std::move(handler));
}

void DriverView::onLeave(QWidget *area, std::function<void()> handler)
{
    const auto inside
        = [area](const QWidget *widget) { return widget && (widget == area || area->isAncestorOf(widget)); };
    // Using area as the context makes Qt drop the connection when area is destroyed. Going from a
    // cell editor back to its grid is no leave, because both count as inside.
    QObject::connect(qApp, &QApplication::focusChanged, area,
                     [this, area, inside, handler = std::move(handler)](QWidget *old, QWidget *now) {
                         // Another window taking the focus keeps the control current in this one.
                         if (inside(old) && now && !inside(now) && now->window() == area->window()
                             && !m_lock.isLocked())
                             handler();
                     });
}

void DriverView::exitWholeNumber(QLineEdit *edit, const QString &property)
{
    guarded([&] {
        if (const std::optional<qint32> value = ui::parseInt32(edit->text())) {
            // This catch covers only the write, so an error of the refresh below still reaches the
            // general report.
            try {
                driver().setProperty(property, *value);
            } catch (const std::exception &) {
                // Refused like a text that does not parse: the refresh
                // shows the driver's value again.
            }
        }
        refresh();
    });
}

void DriverView::exitDecimal(QLineEdit *edit, const QString &property)
{
    guarded([&] {
        if (const std::optional<double> value = ui::parseDecimal(edit->text())) {
            try {
                driver().setProperty(property, *value);
            } catch (const std::exception &) {
                // As above.
            }
        }
        refresh();
    });
}

void DriverView::exitText(QLineEdit *edit, const QString &property)
{
    guarded([&] {
        driver().setProperty(property, edit->text());
        refresh();
    });
}

void DriverView::exitTextSilently(QLineEdit *edit, const QString &property)
{
    guarded([&] {
        try {
            driver().setProperty(property, edit->text());
        } catch (const std::exception &) {
            // Refused like a number that does not parse.
        }
        refresh();
    });
}

void DriverView::write(const QString &property, const QVariant &value)
{
    guarded([&] {
        driver().setProperty(property, value);
        refresh();
    });
}

void DriverView::writeMapped(QComboBox *box, const QString &property, const IndexMap &map)
{
    // With nothing selected the index is -1, for which a table map writes -1 and an offset map its
    // first value less one.
    write(property, map.valueOf(box->currentIndex()));
}

void DriverView::writeWithoutRefresh(const QString &property, const QVariant &value)
{
    guarded([&] { driver().setProperty(property, value); });
}

void DriverView::command(const std::function<void()> &body)
{
    locked([&] {
        // Holding the error as a pointer lets the refresh run first; locked then catches the
        // rethrown error, unlocks and reports it.
        std::exception_ptr bodyError;
        try {
            body();
        } catch (const std::exception &) {
            bodyError = std::current_exception();
        }
        // The refresh runs however the body ended; the body's error is the
        // one reported.
        try {
            refresh();
        } catch (const std::exception &) {
            if (!bodyError)
                throw;
        }
        if (bodyError)
            std::rethrow_exception(bodyError);
    });
}

void DriverView::command(const QString &method)
{
    command([&] { driver().call(method); });
}

void DriverView::locked(const std::function<void()> &body)
{
    // Bodies must throw only types derived from std::exception, as others pass the catch below and
    // skip the unlock.
    lockWindow();
    std::optional<QString> error;
    try {
        body();
    } catch (const std::exception &e) {
        // The text is taken while the exception still exists, because the report waits until after
        // the unlock.
        error = ui::errorText(e);
    }
    unlockWindow();
    if (error)
        ui::reportError(m_dialogs, m_window, *error);
}

qint32 DriverView::callMethod(const QString &method)
{
    return automation::toInt32(driver().call(method));
}

bool DriverView::readReport(std::optional<int> reportType, const std::function<void()> &started,
                            const std::function<void()> &record)
{
    // With no type given, the report runs with whatever ReportType the driver already holds.
    if (reportType)
        driver().setProperty(QStringLiteral("ReportType"), *reportType);
    // EndReport pairs only with a BeginReport that returned 0, so a refused start returns without
    // calling it.
    if (callMethod(QStringLiteral("BeginReport")) != 0) {
        refresh();
        return false;
    }
    std::exception_ptr loopError;
    try {
        started();
        // Any nonzero code ends the loop and the method still returns true, so a fault differs
        // from the end of the records only by the code in the panel.
        while (callMethod(QStringLiteral("GetRecord")) == 0)
            record();
    } catch (const std::exception &) {
        loopError = std::current_exception();
    }
    // A report once begun is always ended, also when the refresh fails.
    try {
        // Refreshing before EndReport lets the panel show the code that ended the loop, not the
        // one EndReport leaves.
        refresh();
    } catch (const std::exception &) {
        if (!loopError)
            loopError = std::current_exception();
    }
    driver().call(QStringLiteral("EndReport"));
    if (loopError)
        std::rethrow_exception(loopError);
    return true;
}

bool DriverView::addRecords(int recordType, int count, const std::function<bool(int index)> &addRecord)
{
    driver().setProperty(QStringLiteral("RecordType"), recordType);
    if (callMethod(QStringLiteral("BeginAdd")) != 0) {
        refresh();
        return false;
    }
    bool added = true;
    try {
        // If the second of five records is refused, the last three are not tried. With a count of
        // 0 the loop is skipped and EndAdd closes an empty batch.
        for (int index = 0; index < count && added; ++index)
            added = addRecord(index);
        if (added) {
            // EndAdd and the refresh after it lie inside the try, so an error in either also ends
            // in ClearOutput and false.
            driver().call(QStringLiteral("EndAdd"));
            refresh();
            return true;
        }
    } catch (const std::exception &) {
        // The batch is discarded below; the panel tells what the driver said.
    }
    // The refresh comes before ClearOutput so that the panel shows the refusal, not the result of
    // clearing.
    refresh();
    driver().call(QStringLiteral("ClearOutput"));
    return false;
}

void DriverView::processPendingEvents(const std::function<void()> &beforeRepaint)
{
    // In a loop taking 1 ms a record, about every fifteenth call gets past this point.
    if (m_sinceEvents.elapsed() < RepaintIntervalMs)
        return;
    if (beforeRepaint)
        beforeRepaint();
    // User input is handled here too, so other handlers can run in the middle of the caller's
    // loop; such loops belong inside locked, which disables the listed controls.
    QCoreApplication::processEvents();
    // Restarting after the events keeps the time they took out of the next interval.
    m_sinceEvents.restart();
}

bool DriverView::guarded(const std::function<void()> &body)
{
    return ui::guarded(m_dialogs, m_window, body);
}

void DriverView::lockWindow()
{
    // A body run under locked that never refreshes leaves the panel empty afterwards.
    if (m_lockEmptiesResultPanel) {
        m_resultCode->clear();
        m_badParam->clear();
    }
    m_lock.lock();
}

void DriverView::unlockWindow()
{
    m_lock.unlock();
}
