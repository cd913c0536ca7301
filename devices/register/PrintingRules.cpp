#include "PrintingRules.h"

#include "Barcode.h"
#include "ControlTape.h"
#include "DocumentLayout.h"

namespace device {

using Printer = RegisterContext::Printer;

PrintingRules::PrintingRules(RegisterContext &reg)
    : m_reg(reg)
{
}

Outcome PrintingRules::printLine(const QString &text)
{
    return m_reg.operate(Printer::Needed, {}, [&]() -> Outcome {
        m_reg.print({text});
        return Outcome::success();
    });
}

Outcome PrintingRules::printOnSlip(const QString &text)
{
    return m_reg.operate(Printer::NotNeeded, {}, [&]() -> Outcome {
        if (m_reg.st().values[40] == 0)
            return Outcome::fail(Error::NotSupportedByModel);
        m_reg.print(DocumentLayout::slipLine(text));
        return Outcome::success();
    });
}

Outcome PrintingRules::display(const QString &text, bool append)
{
    return m_reg.operate(Printer::NotNeeded, {}, [&]() -> Outcome {
        m_reg.print(DocumentLayout::displayLine(text, append));
        return Outcome::success();
    });
}

Outcome PrintingRules::printHeader()
{
    return m_reg.operate(Printer::Needed, {}, [&]() -> Outcome {
        m_reg.print(m_reg.documents().header());
        return Outcome::success();
    });
}

Outcome PrintingRules::printFooter()
{
    return m_reg.operate(Printer::Needed, {}, [&]() -> Outcome {
        m_reg.print(m_reg.documents().footer());
        return Outcome::success();
    });
}

Outcome PrintingRules::cut(bool full)
{
    return m_reg.operate(Printer::Needed, {}, [&]() -> Outcome {
        // Only the printers with a cutter.
        if (m_reg.st().model != 12 && m_reg.st().model != 14)
            return Outcome::fail(Error::NotSupportedByModel);
        m_reg.print(DocumentLayout::cut(full));
        return Outcome::success();
    });
}

Outcome PrintingRules::beep()
{
    return Outcome::success();
}

Outcome PrintingRules::openDrawer()
{
    return m_reg.operate(Printer::NotNeeded, {}, [&]() -> Outcome {
        m_reg.st().drawerOpened = true;
        return Outcome::success();
    });
}

Outcome PrintingRules::shutDrawer()
{
    if (!m_reg.st().drawerOpened)
        return Outcome::success();
    m_reg.st().drawerOpened = false;
    const Outcome saved = m_reg.commit();
    // The drawer is shut whether or not that is stored: a status read
    // that shuts it does not fail for a folder it cannot write.
    if (saved.error == Error::StateNotSaved) {
        m_reg.st().drawerOpened = false;
        return Outcome::success();
    }
    return saved;
}

Outcome PrintingRules::lockKeyboard(bool locked)
{
    return m_reg.operate(Printer::NotNeeded, {}, [&]() -> Outcome {
        m_reg.st().keyboardLocked = locked;
        return Outcome::success();
    });
}

Outcome PrintingRules::testRun()
{
    return m_reg.operate(Printer::Needed, {Mode::Selection, Mode::Service}, [&]() -> Outcome {
        m_reg.print(m_reg.documents().testRun());
        return Outcome::success();
    });
}

Outcome PrintingRules::feed(int lines)
{
    return m_reg.operate(Printer::Needed, {}, [&]() -> Outcome {
        if (lines < 1 || lines > kMaxFeedLines)
            return Outcome::badParam(Param::None);
        m_reg.print(DocumentLayout::feed(lines));
        return Outcome::success();
    });
}

Outcome PrintingRules::printBarcode(const QString &digits, bool withDigits)
{
    return m_reg.operate(Printer::Needed, {}, [&]() -> Outcome {
        const QString full = ean13Digits(digits);
        if (full.isEmpty())
            return Outcome::badParam(Param::Barcode);
        m_reg.print(DocumentLayout::barcode(full, withDigits));
        return Outcome::success();
    });
}

Outcome PrintingRules::repeatLastCheck()
{
    return m_reg.operate(Printer::Needed, {}, [&]() -> Outcome {
        const QStringList copy = lastCheckCopy(m_reg.st().tape, m_reg.st().pointPosition);
        if (copy.isEmpty())
            return Outcome::fail(Error::RecordNotFound);
        m_reg.print(copy);
        return Outcome::success();
    });
}

} // namespace device
