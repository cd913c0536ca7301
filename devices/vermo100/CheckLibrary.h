#pragma once

#include "CheckBase.h"
#include "EmulatedRegister.h"
#include "Outcome.h"

#include <QObject>

#include <functional>

namespace vermo100 {

// The library's state behind its C functions: the check base, the
// connection to the emulated register, the waiting for the register's
// requests and the four events. Lives on the UI thread; events are raised
// on it, from the processing of the register's requests.
class CheckLibrary : public QObject
{
    Q_OBJECT

public:
    struct Events
    {
        std::function<void(int percent)> prepare;
        std::function<void(int code, const QString &message)> error;
        std::function<void()> query;
        std::function<void()> closeCheck;
    };

    explicit CheckLibrary(QObject *parent = nullptr);

    Events &events() { return m_events; }
    CheckBase &base() { return m_base; }

    void setSupplierCode(const QString &code) { m_supplierCode = code; }
    Outcome connectPort(int port);
    Outcome disconnect();
    int port() const { return m_port; }
    // The connected register, or null.
    EmulatedRegister *device() const { return m_connected ? m_register : nullptr; }

    // Waits for a check still being saved (before the program ends).
    void finishPrinting();

    Outcome startWaiting(int mode);
    Outcome stopWaiting();
    bool isWaiting() const { return m_waiting; }

    // The discount mode of the connected register; off without a connection.
    bool discountMode() const { return m_connected && m_register->discountMode(); }

    // The register's operator presses ФЦ-ВВ: the request is answered from
    // the UI thread's message processing, not from inside the key press.
    void pressRequestKey();

    // Remembers the outcome of the latest call for GetErrorMsg; 1 on
    // success, 0 on failure.
    int report(const Outcome &outcome);
    QString message() const { return m_message; }

signals:
    void connectionChanged(bool connected);

private:
    void answerRequest();
    // The end of a request, once the register has printed the check.
    void finishRequest(const Outcome &printed);
    void raiseError(const Outcome &outcome);
    // Whether the request can go on after an event handler ran (it may have
    // disconnected).
    bool stillConnected() const { return m_connected; }

    Events m_events;
    CheckBase m_base;
    EmulatedRegister *m_register = nullptr;
    QString m_supplierCode;
    QString m_message;
    int m_port = 0;
    int m_waitMode = 0;
    int m_requestMode = 0; // the waiting mode when the request being answered came
    bool m_connected = false;
    bool m_waiting = false;
    bool m_answering = false;
};

} // namespace vermo100
