#include "CheckLibrary.h"

namespace vermo100 {

namespace {

const int progressSteps[] = {0, 20, 40, 60, 80, 100};

} // namespace

CheckLibrary::CheckLibrary(QObject *parent)
    : QObject(parent)
    , m_message(Outcome::success().text())
{
}

int CheckLibrary::report(const Outcome &outcome)
{
    m_message = outcome.text();
    return outcome.ok() ? 1 : 0;
}

Outcome CheckLibrary::connectPort(int port)
{
    if (port < 1 || port > 4)
        return Outcome::failure(Error::BadPort, QString::number(port));
    if (m_connected)
        disconnect();
    // The register is created on the first connection, so that its state is
    // read from the settings of the user who connects.
    if (!m_register) {
        m_register = new EmulatedRegister(this);
        connect(m_register, &EmulatedRegister::checkPrinted, this, &CheckLibrary::finishRequest);
    }
    if (m_register->port() != port)
        return Outcome::failure(Error::NoAnswer, QString::number(port));
    if (m_register->supplierCode() != m_supplierCode)
        return Outcome::failure(Error::WrongSupplierCode);
    m_connected = true;
    m_port = port;
    emit connectionChanged(true);
    QString text = QStringLiteral("Соединение с ККМ на порту COM%1 установлено.").arg(port);
    if (const QString problem = m_register->takeStartProblem(); !problem.isEmpty())
        text += QLatin1Char(' ') + problem + QLatin1Char('.');
    return Outcome::success(text);
}

Outcome CheckLibrary::disconnect()
{
    m_waiting = false;
    if (!m_connected)
        return Outcome::success(QStringLiteral("Соединение с ККМ не было установлено."));
    m_connected = false;
    m_port = 0;
    emit connectionChanged(false);
    return Outcome::success(QStringLiteral("Соединение с ККМ закрыто."));
}

void CheckLibrary::finishPrinting()
{
    if (m_register)
        m_register->waitForPrinting();
}

Outcome CheckLibrary::startWaiting(int mode)
{
    if (mode != 0 && mode != 1)
        return Outcome::failure(Error::BadMode, QString::number(mode));
    if (!m_connected) {
        // A program that waits in vain would hear of it from nowhere else.
        const Outcome outcome = Outcome::failure(Error::NotConnected);
        raiseError(outcome);
        return outcome;
    }
    m_waitMode = mode;
    m_waiting = true;
    return Outcome::success();
}

Outcome CheckLibrary::stopWaiting()
{
    m_waiting = false;
    return Outcome::success();
}

void CheckLibrary::pressRequestKey()
{
    QMetaObject::invokeMethod(this, &CheckLibrary::answerRequest, Qt::QueuedConnection);
}

void CheckLibrary::raiseError(const Outcome &outcome)
{
    // GetErrorMsg inside the handler describes this error.
    report(outcome);
    if (m_connected)
        m_register->setDisplay(QStringLiteral("ОШИБКА %1").arg(int(outcome.error())));
    if (m_events.error)
        m_events.error(int(outcome.error()), outcome.text());
}

void CheckLibrary::answerRequest()
{
    if (!m_connected)
        return;
    // The register does not send a request while its keyboard is locked, nor
    // a second one while the first is being answered; and a library that is
    // not waiting does not hear it.
    if (m_register->isLocked()) {
        m_register->setDisplay(QStringLiteral("БЛОКИРОВКА"));
        return;
    }
    if (m_answering)
        return;
    if (!m_waiting) {
        m_register->setDisplay(QStringLiteral("НЕТ ОТВЕТА"));
        return;
    }
    m_answering = true;
    // Until the check goes to the register, or the request ends before.
    struct Done
    {
        bool &flag;
        bool handedOver = false;
        ~Done()
        {
            if (!handedOver)
                flag = false;
        }
    } done{m_answering};

    m_requestMode = m_waitMode;
    // The check as it was when the request arrived: edits made while the
    // handlers run, the query handler's included, do not reach this check.
    const CheckBase check = m_base;
    m_register->setDisplay(QStringLiteral("ЗАПРОС ЧЕКА"));
    if (m_events.query)
        m_events.query();
    if (!stillConnected())
        return;

    const Outcome printable = m_register->checkPrintable(check);
    if (!printable.ok()) {
        raiseError(printable);
        return;
    }
    for (int percent : progressSteps) {
        if (m_events.prepare)
            m_events.prepare(percent);
        if (!stillConnected())
            return;
    }
    // The program stays responsive while the check is saved.
    done.handedOver = true;
    m_register->printCheckInBackground(check);
}

void CheckLibrary::finishRequest(const Outcome &printed)
{
    m_answering = false;
    if (!stillConnected())
        return;
    if (!printed.ok()) {
        raiseError(printed);
        return;
    }
    if (m_requestMode == 1)
        m_waiting = false;
    if (m_events.closeCheck)
        m_events.closeCheck();
}

} // namespace vermo100
