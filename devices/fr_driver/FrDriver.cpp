#include "FrDriver.h"

#include "FrSettingsDialog.h"

#include "automation/Variant.h"

#include <QApplication>
#include <QMessageBox>

namespace frdriver {

namespace {

const QDate SoftwareDate(2006, 3, 14);

bool hasGui()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

FrDriver::FrDriver()
    : FrDriver(std::make_unique<FrModel>(), &FrDriver::showSettingsDialog, &FrDriver::showNotice)
{
}

FrDriver::FrDriver(std::unique_ptr<FrModel> model, PropertiesDialog propertiesDialog, Notice notice)
    : m_model(std::move(model))
    , m_propertiesDialog(std::move(propertiesDialog))
{
    declareMembers();
    if (!m_model->loadWarning().isEmpty() && notice)
        notice(m_model->loadWarning());
}

FrDriver::~FrDriver() = default;

bool FrDriver::showSettingsDialog(FrModel &model)
{
    if (!hasGui())
        return false;
    FrSettingsDialog dialog(model, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

void FrDriver::showNotice(const QString &text)
{
    if (hasGui())
        QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Драйвер ФР"), text);
    else
        qWarning("%s", qPrintable(text));
}

int FrDriver::done(int resultCode)
{
    m_resultCode = resultCode;
    return resultCode;
}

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

void FrDriver::takeRange(const FmRange &range)
{
    m_firstSessionNumber = range.firstSession;
    m_lastSessionNumber = range.lastSession;
    m_firstSessionDate = automation::dateValue(range.firstDate);
    m_lastSessionDate = automation::dateValue(range.lastDate);
}

void FrDriver::declareMembers()
{
    using automation::toDateTime;
    using automation::toDouble;
    using automation::toInt32;
    using automation::toString;
    const auto readOnly = [this](const QString &name, Getter getter) { addProperty(name, std::move(getter), {}); };
    const auto intField = [this](const QString &name, auto *field) {
        addProperty(name, [field] { return QVariant(*field); }, [field](const QVariant &v) { *field = toInt32(v); });
    };
    const auto doubleField = [this](const QString &name, double *field) {
        addProperty(name, [field] { return QVariant(*field); }, [field](const QVariant &v) { *field = toDouble(v); });
    };
    const auto textField = [this](const QString &name, QString *field) {
        addProperty(name, [field] { return QVariant(*field); }, [field](const QVariant &v) { *field = toString(v); });
    };
    const auto dateField = [this](const QString &name, QDateTime *field) {
        addProperty(name, [field] { return QVariant(*field); },
                    [field](const QVariant &v) { *field = toDateTime(v); });
    };

    // Connection.
    addMethod(QStringLiteral("Connect"), [this] { return done(m_model->connect()); });
    addMethod(QStringLiteral("Disconnect"), [this] {
        m_model->disconnect();
        return done(code::Ok);
    });
    addMethod(QStringLiteral("Beep"), [this] { return done(m_model->beep()); });
    addMethod(QStringLiteral("ShowProperties"), [this] {
        m_propertiesDialog(*m_model);
        return done(code::Ok);
    });
    intField(QStringLiteral("Password"), &m_password);
    readOnly(QStringLiteral("ResultCode"), [this] { return QVariant(m_resultCode); });
    readOnly(QStringLiteral("ResultCodeDescription"), [this] { return QVariant(resultCodeDescription(m_resultCode)); });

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
    readOnly(QStringLiteral("UDescription"), [this] { return QVariant(m_uDescription); });
    readOnly(QStringLiteral("ECRSoftVersion"), [this] { return QVariant(m_ecrSoftVersion); });
    readOnly(QStringLiteral("ECRBuild"), [this] { return QVariant(m_ecrBuild); });
    readOnly(QStringLiteral("ECRSoftDate"), [this] { return QVariant(m_ecrSoftDate); });
    readOnly(QStringLiteral("FMSoftVersion"), [this] { return QVariant(m_fmSoftVersion); });
    readOnly(QStringLiteral("FMBuild"), [this] { return QVariant(m_fmBuild); });
    readOnly(QStringLiteral("FMSoftDate"), [this] { return QVariant(m_fmSoftDate); });
    readOnly(QStringLiteral("OperatorNumber"), [this] { return QVariant(m_operatorNumber); });
    readOnly(QStringLiteral("LogicalNumber"), [this] { return QVariant(m_logicalNumber); });
    readOnly(QStringLiteral("PortNumber"), [this] { return QVariant(m_portNumber); });
    readOnly(QStringLiteral("ECRMode"), [this] { return QVariant(m_ecrMode); });
    readOnly(QStringLiteral("ECRAdvancedMode"), [this] { return QVariant(m_ecrAdvancedMode); });
    readOnly(QStringLiteral("ECRModeDescription"), [this] { return QVariant(m_ecrModeDescription); });
    readOnly(QStringLiteral("ECRAdvancedModeDescription"), [this] { return QVariant(m_ecrAdvancedModeDescription); });
    readOnly(QStringLiteral("RegistrationNumber"), [this] { return QVariant(m_registrationNumber); });
    readOnly(QStringLiteral("FreeRegistration"), [this] { return QVariant(m_freeRegistration); });
    textField(QStringLiteral("SerialNumber"), &m_serialNumber);
    textField(QStringLiteral("INN"), &m_inn);
    readOnly(QStringLiteral("SessionNumber"), [this] { return QVariant(m_sessionNumber); });
    readOnly(QStringLiteral("FreeRecordInFM"), [this] { return QVariant(m_freeRecordInFM); });
    dateField(QStringLiteral("Date"), &m_date);
    dateField(QStringLiteral("Time"), &m_time);

    // Serial number and fiscalization.
    addMethod(QStringLiteral("SetSerialNumber"),
              [this] { return done(m_model->setSerialNumber(m_password, m_serialNumber)); });
    intField(QStringLiteral("NewPasswordTI"), &m_newPasswordTI);
    textField(QStringLiteral("RNM"), &m_rnm);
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
    intField(QStringLiteral("ReportType"), &m_reportType);
    dateField(QStringLiteral("FirstSessionDate"), &m_firstSessionDate);
    dateField(QStringLiteral("LastSessionDate"), &m_lastSessionDate);
    intField(QStringLiteral("FirstSessionNumber"), &m_firstSessionNumber);
    intField(QStringLiteral("LastSessionNumber"), &m_lastSessionNumber);
    addMethod(QStringLiteral("GetRangeDatesAndSessions"), [this] {
        FmRange range;
        const int result = m_model->rangeOfShifts(m_password, range);
        if (result == code::Ok)
            takeRange(range);
        return done(result);
    });
    addMethod(QStringLiteral("FiscalReportForDatesRange"), [this] {
        FmRange range;
        const int result = m_model->reportByDates(m_password, m_reportType != 0, m_firstSessionDate.date(),
                                                  m_lastSessionDate.date(), range);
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
    addMethod(QStringLiteral("ConfirmDate"), [this] { return done(m_model->confirmDate(m_password, m_date.date())); });
    addMethod(QStringLiteral("SetTime"), [this] { return done(m_model->setTime(m_password, m_time.time())); });

    // Sale and reports.
    doubleField(QStringLiteral("Quantity"), &m_quantity);
    doubleField(QStringLiteral("Price"), &m_price);
    for (int i = 0; i < 4; ++i)
        intField(QStringLiteral("Tax%1").arg(i + 1), &m_taxes[i]);
    intField(QStringLiteral("Department"), &m_department);
    for (int i = 0; i < 4; ++i)
        doubleField(QStringLiteral("Summ%1").arg(i + 1), &m_summs[i]);
    intField(QStringLiteral("DiscountOnCheck"), &m_discountOnCheck);
    textField(QStringLiteral("StringForPrinting"), &m_stringForPrinting);
    addMethod(QStringLiteral("Sale"), [this] {
        SaleItem item;
        item.quantity = m_quantity;
        item.price = m_price;
        item.department = m_department;
        for (int i = 0; i < 4; ++i)
            item.taxes[i] = m_taxes[i];
        item.text = m_stringForPrinting;
        return done(m_model->sale(m_password, item));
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
