/*
 * Offers a registrar model to automation clients as named methods and properties. declareMembers()
 * ties the names to fields and lambdas at construction. A method passes its input fields to one
 * model call, takes the answer back into fields when the result allows it, and ends in done(),
 * which records the result code and refreshes an open keys window. Some fields serve as both input
 * and output, so the order of calls matters: an answer can replace what a client assigned before
 * the next method reads it.
 */
#include "FrDriver.h"

#include "FrSettingsDialog.h"

#include "automation/Variant.h"

#include <QApplication>
#include <QMessageBox>

namespace frdriver {

namespace {

const QDate SoftwareDate(2006, 3, 14);

// The host may run a plain QCoreApplication or have no application object at all; the cast gives
// null in both cases, so no widget is created where Qt cannot show one.
bool hasGui()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

FrDriver::FrDriver()
    : FrDriver(std::make_unique<FrModel>(), {}, &FrDriver::showNotice)
{
    // Set after the delegated constructor because it needs this object. ShowProperties looks the
    // member up when called, so declaring the method earlier with an empty dialog does no harm.
    m_propertiesDialog = [this](FrModel &model) { return showSettingsDialog(model); };
}

// Takes over the model and keeps the dialog callback, while the notice is used only here. An empty
// notice is skipped, but ShowProperties calls the dialog without a test, so one must be set by
// then.
FrDriver::FrDriver(std::unique_ptr<FrModel> model, PropertiesDialog propertiesDialog, Notice notice)
    : m_model(std::move(model))
    , m_propertiesDialog(std::move(propertiesDialog))
{
    declareMembers();
    if (!m_model->loadWarning().isEmpty() && notice)
        notice(m_model->loadWarning());
}

FrDriver::~FrDriver()
{
    // The window works on the model, so it goes before the members are destroyed. The QPointer is
    // null if a parent has already deleted the window, and deleting null does nothing.
    delete m_keysWindow;
}

bool FrDriver::showSettingsDialog(FrModel &model)
{
    // Without widgets there is nobody to ask, which counts as not accepted.
    if (!hasGui())
        return false;
    QWidget *owner = QApplication::activeWindow();
    FrSettingsDialog dialog(model, owner);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The modal dialog has closed by now and only left the wish behind. A window kept from an
    // earlier call is deleted first, so there is at most one for done() to refresh.
    if (dialog.keysWindowRequested()) {
        delete m_keysWindow;
        m_keysWindow = new FrSettingsDialog(model, owner);
        m_keysWindow->showAsKeysWindow();
    }
    return accepted;
}

void FrDriver::showNotice(const QString &text)
{
    if (hasGui())
        QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Драйвер ФР"), text);
    else
        qWarning("%s", qPrintable(text));
}

// Last step of each automation method. The text comes from the model and not from the plain code
// table, because after a failed save the model appends the reason, which its next transaction
// clears.
int FrDriver::done(int resultCode)
{
    m_resultCode = resultCode;
    m_resultCodeDescription = m_model->resultDescription(resultCode);
    // The keys window beside the program shows the registrar as the call left it.
    if (m_keysWindow)
        m_keysWindow->showRegistrar();
    return resultCode;
}

// Called only after a successful status query, so a refused one leaves the previous answer
// readable. SerialNumber, INN, Date and Time are also inputs: what the client had put there is
// replaced.
void FrDriver::takeStatus(const EcrStatus &status)
{
    m_ecrSoftVersion = QStringLiteral("A.4");
    m_ecrBuild = 275;
    m_ecrSoftDate = automation::dateValue(SoftwareDate);
    m_fmSoftVersion = QStringLiteral("A.2");
    m_fmBuild = 112;
    m_fmSoftDate = automation::dateValue(SoftwareDate);
    m_operatorNumber = status.operatorNumber;
    m_logicalNumber = m_model->settings().logicalNumber;
    m_portNumber = m_model->settings().portNumber;
    m_ecrMode = status.mode;
    m_ecrAdvancedMode = status.advancedMode;
    m_ecrModeDescription = modeDescription(status.mode);
    m_ecrAdvancedModeDescription = advancedModeDescription(status.advancedMode);
    m_registrationNumber = status.registrationNumber;
    m_freeRegistration = status.freeRegistration;
    m_serialNumber = status.serialNumber;
    m_inn = status.inn;
    m_sessionNumber = status.sessionNumber;
    m_freeRecordInFM = status.freeRecordInFM;
    m_date = automation::dateValue(status.dateTime.date());
    m_time = automation::timeValue(status.dateTime.time());
}

// Writes the found range over the requested one. Asking for shifts 1 to 100 when 3 to 7 are
// recorded leaves 3 and 7 in the fields, and the next report by shifts uses those unless they are
// set again.
void FrDriver::takeRange(const FmRange &range)
{
    m_firstSessionNumber = range.firstSession;
    m_lastSessionNumber = range.lastSession;
    m_firstSessionDate = automation::dateValue(range.firstDate);
    m_lastSessionDate = automation::dateValue(range.lastDate);
}

// The lambdas hold this and read the fields at call time, so a method sends whatever was assigned
// last. They are valid only while the object stays where it was constructed.
void FrDriver::declareMembers()
{
    // Connection.
    addMethod(QStringLiteral("Connect"), [this] { return done(m_model->connect()); });
    addMethod(QStringLiteral("Disconnect"), [this] {
        m_model->disconnect();
        return done(code::Ok);
    });
    addMethod(QStringLiteral("Beep"), [this] { return done(m_model->beep()); });
    // The dialog's answer is dropped: cancelling, or having no windows at all, still gives Ok.
    addMethod(QStringLiteral("ShowProperties"), [this] {
        m_propertiesDialog(*m_model);
        return done(code::Ok);
    });
    addIntProperty(QStringLiteral("Password"), m_password);
    addReadOnlyProperty(QStringLiteral("ResultCode"), [this] { return m_resultCode; });
    addReadOnlyProperty(QStringLiteral("ResultCodeDescription"), [this] { return m_resultCodeDescription; });

    // State.
    addMethod(QStringLiteral("GetDeviceMetrics"), [this] {
        const int result = m_model->deviceMetrics();
        if (result == code::Ok)
            m_uDescription = QStringLiteral("Мирэль-Ф, эмулятор ФР");
        return done(result);
    });
    addMethod(QStringLiteral("GetECRStatus"), [this] {
        EcrStatus status;
        const int result = m_model->status(m_password, status);
        if (result == code::Ok)
            takeStatus(status);
        return done(result);
    });
    addReadOnlyProperty(QStringLiteral("UDescription"), [this] { return m_uDescription; });
    addReadOnlyProperty(QStringLiteral("ECRSoftVersion"), [this] { return m_ecrSoftVersion; });
    addReadOnlyProperty(QStringLiteral("ECRBuild"), [this] { return m_ecrBuild; });
    addReadOnlyProperty(QStringLiteral("ECRSoftDate"), [this] { return m_ecrSoftDate; });
    addReadOnlyProperty(QStringLiteral("FMSoftVersion"), [this] { return m_fmSoftVersion; });
    addReadOnlyProperty(QStringLiteral("FMBuild"), [this] { return m_fmBuild; });
    addReadOnlyProperty(QStringLiteral("FMSoftDate"), [this] { return m_fmSoftDate; });
    addReadOnlyProperty(QStringLiteral("OperatorNumber"), [this] { return m_operatorNumber; });
    addReadOnlyProperty(QStringLiteral("LogicalNumber"), [this] { return m_logicalNumber; });
    addReadOnlyProperty(QStringLiteral("PortNumber"), [this] { return m_portNumber; });
    addReadOnlyProperty(QStringLiteral("ECRMode"), [this] { return m_ecrMode; });
    addReadOnlyProperty(QStringLiteral("ECRAdvancedMode"), [this] { return m_ecrAdvancedMode; });
    addReadOnlyProperty(QStringLiteral("ECRModeDescription"), [this] { return m_ecrModeDescription; });
    addReadOnlyProperty(QStringLiteral("ECRAdvancedModeDescription"), [this] { return m_ecrAdvancedModeDescription; });
    addReadOnlyProperty(QStringLiteral("RegistrationNumber"), [this] { return m_registrationNumber; });
    addReadOnlyProperty(QStringLiteral("FreeRegistration"), [this] { return m_freeRegistration; });
    addTextProperty(QStringLiteral("SerialNumber"), m_serialNumber);
    addTextProperty(QStringLiteral("INN"), m_inn);
    addReadOnlyProperty(QStringLiteral("SessionNumber"), [this] { return m_sessionNumber; });
    addReadOnlyProperty(QStringLiteral("FreeRecordInFM"), [this] { return m_freeRecordInFM; });
    addDateTimeProperty(QStringLiteral("Date"), m_date);
    addDateTimeProperty(QStringLiteral("Time"), m_time);

    // Serial number and fiscalization.
    addMethod(QStringLiteral("SetSerialNumber"),
              [this] { return done(m_model->setSerialNumber(m_password, m_serialNumber)); });
    addIntProperty(QStringLiteral("NewPasswordTI"), m_newPasswordTI);
    addTextProperty(QStringLiteral("RNM"), m_rnm);
    addMethod(QStringLiteral("Fiscalization"), [this] {
        const int result = m_model->fiscalize(m_password, m_newPasswordTI, m_rnm, m_inn);
        if (result == code::Ok) {
            // The answer carries the new registration's data.
            m_registrationNumber = m_model->registrationNumber();
            m_freeRegistration = FrModel::RegistrationCapacity - m_registrationNumber;
            m_sessionNumber = m_model->sessionNumber();
            m_date = automation::dateValue(m_model->now().date());
            m_newPasswordTI = m_model->inspectorPassword();
        }
        return done(result);
    });

    // Fiscal memory.
    addIntProperty(QStringLiteral("ReportType"), m_reportType);
    addDateTimeProperty(QStringLiteral("FirstSessionDate"), m_firstSessionDate);
    addDateTimeProperty(QStringLiteral("LastSessionDate"), m_lastSessionDate);
    addIntProperty(QStringLiteral("FirstSessionNumber"), m_firstSessionNumber);
    addIntProperty(QStringLiteral("LastSessionNumber"), m_lastSessionNumber);
    addMethod(QStringLiteral("GetRangeDatesAndSessions"), [this] {
        FmRange range;
        const int result = m_model->rangeOfShifts(m_password, range);
        if (result == code::Ok)
            takeRange(range);
        return done(result);
    });
    addMethod(QStringLiteral("FiscalReportForDatesRange"), [this] {
        FmRange range;
        // A non-zero ReportType asks for the full report. Dates that were never assigned are
        // invalid, which the model answers with BadParameter once the password and the mode have
        // passed.
        const int result = m_model->reportByDates(m_password, m_reportType != 0, m_firstSessionDate.date(),
                                                  m_lastSessionDate.date(), range);
        // At a paper break the shifts have been chosen and only some lines are still unprinted, so
        // the range is as good as after Ok.
        if (result == code::Ok || result == code::PaperBreak)
            takeRange(range);
        return done(result);
    });
    addMethod(QStringLiteral("FiscalReportForSessionRange"), [this] {
        FmRange range;
        const int result = m_model->reportBySessions(m_password, m_reportType != 0, m_firstSessionNumber,
                                                     m_lastSessionNumber, range);
        if (result == code::Ok || result == code::PaperBreak)
            takeRange(range);
        return done(result);
    });
    addMethod(QStringLiteral("InterruptFullReport"), [this] { return done(m_model->interruptFullReport(m_password)); });
    addMethod(QStringLiteral("ContinuePrint"), [this] { return done(m_model->continuePrint(m_password)); });

    // Date and time.
    addMethod(QStringLiteral("SetDate"), [this] { return done(m_model->setDate(m_password, m_date.date())); });
    // Sends Date again, and it must equal the one given to SetDate. GetECRStatus in between puts
    // the clock's date into the field, so Date has to be assigned anew before confirming.
    addMethod(QStringLiteral("ConfirmDate"), [this] { return done(m_model->confirmDate(m_password, m_date.date())); });
    addMethod(QStringLiteral("SetTime"), [this] { return done(m_model->setTime(m_password, m_time.time())); });

    // Sale and reports.
    addRealProperty(QStringLiteral("Quantity"), m_quantity);
    addRealProperty(QStringLiteral("Price"), m_price);
    for (int i = 0; i < 4; ++i)
        addIntProperty(QStringLiteral("Tax%1").arg(i + 1), m_taxes[i]);
    addIntProperty(QStringLiteral("Department"), m_department);
    for (int i = 0; i < 4; ++i)
        addRealProperty(QStringLiteral("Summ%1").arg(i + 1), m_summs[i]);
    addIntProperty(QStringLiteral("DiscountOnCheck"), m_discountOnCheck);
    addTextProperty(QStringLiteral("StringForPrinting"), m_stringForPrinting);
    addMethod(QStringLiteral("Sale"), [this] {
        SaleItem item;
        item.quantity = m_quantity;
        item.price = m_price;
        item.department = m_department;
        for (int i = 0; i < 4; ++i)
            item.taxes[i] = m_taxes[i];
        // Shared with CloseCheck and not cleared after use, so the same text is printed again
        // unless the client changes it.
        item.text = m_stringForPrinting;
        const int result = m_model->sale(m_password, item);
        // A paper break comes after the register has taken the sale, so the line counts as sold.
        if (result == code::Ok || result == code::PaperBreak) {
            // The answer carries the quantity and price the line was registered with.
            m_quantity = FrModel::registered(m_quantity);
            // Thousandths are kept: a price of 2.7183 is read back as 2.718.
            m_price = FrModel::registered(m_price);
        }
        return done(result);
    });
    addMethod(QStringLiteral("CloseCheck"), [this] {
        Payment payment;
        for (int i = 0; i < 4; ++i)
            payment.sums[i] = m_summs[i];
        payment.discountPercent = m_discountOnCheck;
        payment.text = m_stringForPrinting;
        return done(m_model->closeCheck(m_password, payment));
    });
    addMethod(QStringLiteral("PrintReportWithCleaning"),
              [this] { return done(m_model->dailyReportWithCleaning(m_password)); });
}

} // namespace frdriver
