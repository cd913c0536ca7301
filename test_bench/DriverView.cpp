#include "DriverView.h"

#include "automation/AutomationObject.h"
#include "automation/Variant.h"
#include "ui/Dialogs.h"
#include "ui/ErrorReport.h"
#include "ui/LocaleFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <optional>

namespace {

QString resultText(qint32 code, const QString &description)
{
    return QLatin1Char('(') + ui::formatInteger(code) + QStringLiteral(") ") + description;
}

} // namespace

DriverView::DriverView(QWidget *window, ui::Dialogs &dialogs, std::function<void()> refresh)
    : m_window(window)
    , m_dialogs(dialogs)
    , m_refresh(std::move(refresh))
{
}

void DriverView::setDriver(automation::AutomationObject *driver)
{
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

void DriverView::refresh()
{
    m_refresh();
}

void DriverView::showResult()
{
    automation::AutomationObject &d = driver();
    const qint32 code = automation::toInt32(d.property(QStringLiteral("ResultCode")));
    const QString description = automation::toString(d.property(QStringLiteral("ResultDescription")));
    const qint32 badParam = automation::toInt32(d.property(QStringLiteral("BadParam")));
    const QString badParamDescription = automation::toString(d.property(QStringLiteral("BadParamDescription")));
    m_resultCode->setText(resultText(code, description));
    m_badParam->setText(resultText(badParam, badParamDescription));
}

void DriverView::showWholeNumber(QLineEdit *edit, const QString &property)
{
    edit->setText(ui::formatInteger(automation::toInt32(driver().property(property))));
}

void DriverView::showDecimal(QLineEdit *edit, const QString &property)
{
    edit->setText(ui::formatGeneral(automation::toDouble(driver().property(property))));
}

void DriverView::showText(QLineEdit *edit, const QString &property)
{
    edit->setText(automation::toString(driver().property(property)));
}

void DriverView::showIndex(QComboBox *box, const QString &property)
{
    const qint32 index = automation::toInt32(driver().property(property));
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

void DriverView::showFlag(QCheckBox *box, const QString &property)
{
    box->setChecked(automation::toBool(driver().property(property)));
}

void DriverView::onExit(QLineEdit *edit, std::function<void()> handler)
{
    ui::onExit(edit, &m_lock, std::move(handler));
}

void DriverView::exitWholeNumber(QLineEdit *edit, const QString &property)
{
    guarded([&] {
        if (const std::optional<qint32> value = ui::parseInt32(edit->text())) {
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

void DriverView::write(const QString &property, const QVariant &value)
{
    guarded([&] {
        driver().setProperty(property, value);
        refresh();
    });
}

void DriverView::command(const std::function<void()> &body)
{
    lockWindow();
    std::optional<QString> error;
    try {
        body();
    } catch (const std::exception &e) {
        error = ui::errorText(e);
    }
    try {
        refresh();
    } catch (const std::exception &e) {
        if (!error)
            error = ui::errorText(e);
    }
    unlockWindow();
    if (error)
        ui::reportError(m_dialogs, m_window, *error);
}

void DriverView::command(const QString &method)
{
    command([&] { driver().call(method); });
}

bool DriverView::guarded(const std::function<void()> &body)
{
    return ui::guarded(m_dialogs, m_window, body);
}

void DriverView::lockWindow()
{
    m_resultCode->clear();
    m_badParam->clear();
    m_lock.lock();
}

void DriverView::unlockWindow()
{
    m_lock.unlock();
}
