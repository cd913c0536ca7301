// A template FR driver: every member the tax inspector's wizard touches at
// start and on its pages, with plausible values, so that the wizard comes up
// over it with no error box. Replace the bodies with calls to your device.
#include "automation/AutomationPlugin.h"
#include "automation/DispatchObject.h"
#include "automation/Variant.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace {

// The registrar's modes the wizard tells apart (ECRMode).
constexpr int ShiftClosed = 4;

class TemplateFrDriver : public automation::DispatchObject
{
public:
    TemplateFrDriver()
    {
        // What the last call did: 0 is success. A device failure is reported
        // here, never thrown; the wizard shows the description in its box.
        addReadOnlyProperty(QStringLiteral("ResultCode"), [this] { return m_resultCode; });
        addReadOnlyProperty(QStringLiteral("ResultCodeDescription"), [this] { return m_resultDescription; });

        // Inputs of the commands.
        addIntProperty(QStringLiteral("Password"), m_password, 0);
        addIntProperty(QStringLiteral("NewPasswordTI"), m_newInspectorPassword, 0);
        addIntProperty(QStringLiteral("ReportType"), m_reportType, 0, 1);
        addIntProperty(QStringLiteral("Department"), m_department, 0, 16);
        addIntProperty(QStringLiteral("DiscountOnCheck"), m_discountOnCheck);
        addRealProperty(QStringLiteral("Price"), m_price, 0);
        addRealProperty(QStringLiteral("Quantity"), m_quantity, 0);
        addRealProperty(QStringLiteral("Summ1"), m_summs[0], 0);
        addRealProperty(QStringLiteral("Summ2"), m_summs[1], 0);
        addRealProperty(QStringLiteral("Summ3"), m_summs[2], 0);
        addRealProperty(QStringLiteral("Summ4"), m_summs[3], 0);
        addIntProperty(QStringLiteral("Tax1"), m_taxes[0], 0, 4);
        addIntProperty(QStringLiteral("Tax2"), m_taxes[1], 0, 4);
        addIntProperty(QStringLiteral("Tax3"), m_taxes[2], 0, 4);
        addIntProperty(QStringLiteral("Tax4"), m_taxes[3], 0, 4);
        addTextProperty(QStringLiteral("StringForPrinting"), m_stringForPrinting, 40);
        addTextProperty(QStringLiteral("SerialNumber"), m_serialNumber, 20, Characters::DigitsOnly);
        addTextProperty(QStringLiteral("RNM"), m_rnm, 20, Characters::DigitsOnly);
        addTextProperty(QStringLiteral("INN"), m_inn, 12, Characters::DigitsOnly);
        // Dates and times are QDateTime; the wizard writes and reads them whole.
        addDateTimeProperty(QStringLiteral("Date"), m_date);
        addDateTimeProperty(QStringLiteral("Time"), m_time);
        addDateTimeProperty(QStringLiteral("FirstSessionDate"), m_firstSessionDate);
        addDateTimeProperty(QStringLiteral("LastSessionDate"), m_lastSessionDate);
        addIntProperty(QStringLiteral("FirstSessionNumber"), m_firstSessionNumber, 0);
        addIntProperty(QStringLiteral("LastSessionNumber"), m_lastSessionNumber, 0);

        // The registrar's state, as GetECRStatus and GetDeviceMetrics leave it.
        addReadOnlyProperty(QStringLiteral("ECRMode"), [] { return ShiftClosed; });
        addReadOnlyProperty(QStringLiteral("ECRModeDescription"), [] { return QStringLiteral("Смена закрыта"); });
        addReadOnlyProperty(QStringLiteral("ECRAdvancedMode"), [] { return 0; });
        addReadOnlyProperty(QStringLiteral("ECRAdvancedModeDescription"),
                            [] { return QStringLiteral("Бумага есть"); });
        addReadOnlyProperty(QStringLiteral("ECRBuild"), [] { return 1; });
        addReadOnlyProperty(QStringLiteral("ECRSoftVersion"), [] { return QStringLiteral("1.0"); });
        addReadOnlyProperty(QStringLiteral("ECRSoftDate"), [] { return QDateTime(QDate(2026, 1, 1), QTime(0, 0)); });
        addReadOnlyProperty(QStringLiteral("FMBuild"), [] { return 1; });
        addReadOnlyProperty(QStringLiteral("FMSoftVersion"), [] { return QStringLiteral("1.0"); });
        addReadOnlyProperty(QStringLiteral("FMSoftDate"), [] { return QDateTime(QDate(2026, 1, 1), QTime(0, 0)); });
        addReadOnlyProperty(QStringLiteral("FreeRecordInFM"), [] { return 2000; });
        addReadOnlyProperty(QStringLiteral("FreeRegistration"), [] { return 16; });
        addReadOnlyProperty(QStringLiteral("RegistrationNumber"), [] { return 0; });
        addReadOnlyProperty(QStringLiteral("SessionNumber"), [] { return 0; });
        addReadOnlyProperty(QStringLiteral("LogicalNumber"), [] { return 1; });
        addReadOnlyProperty(QStringLiteral("OperatorNumber"), [] { return 30; });
        addReadOnlyProperty(QStringLiteral("PortNumber"), [] { return 1; });
        addReadOnlyProperty(QStringLiteral("UDescription"), [] { return QStringLiteral("Template fiscal registrar"); });

        // The commands. Methods take no arguments: their inputs are the
        // properties above.
        const QString commands[] = {
            QStringLiteral("Connect"),
            QStringLiteral("Disconnect"),
            QStringLiteral("Beep"),
            QStringLiteral("GetECRStatus"),
            QStringLiteral("GetDeviceMetrics"),
            QStringLiteral("GetRangeDatesAndSessions"),
            QStringLiteral("SetSerialNumber"),
            QStringLiteral("Fiscalization"),
            QStringLiteral("FiscalReportForDatesRange"),
            QStringLiteral("FiscalReportForSessionRange"),
            QStringLiteral("InterruptFullReport"),
            QStringLiteral("SetDate"),
            QStringLiteral("ConfirmDate"),
            QStringLiteral("SetTime"),
            QStringLiteral("Sale"),
            QStringLiteral("CloseCheck"),
            QStringLiteral("PrintReportWithCleaning"),
            QStringLiteral("ContinuePrint"),
            QStringLiteral("ShowProperties"),
        };
        for (const QString &command : commands)
            addMethod(command, [this] { return succeed(); });
    }

private:
    int succeed()
    {
        m_resultCode = 0;
        m_resultDescription = QStringLiteral("Ошибок нет");
        return m_resultCode;
    }

    int m_resultCode = 0;
    QString m_resultDescription = QStringLiteral("Ошибок нет");
    int m_password = 30;
    int m_newInspectorPassword = 0;
    int m_reportType = 0;
    int m_department = 1;
    int m_discountOnCheck = 0;
    double m_price = 0;
    double m_quantity = 1;
    double m_summs[4] = {};
    int m_taxes[4] = {};
    QString m_stringForPrinting;
    QString m_serialNumber = QStringLiteral("00000001");
    QString m_rnm;
    QString m_inn;
    QDateTime m_date = QDateTime::currentDateTime();
    QDateTime m_time = QDateTime::currentDateTime();
    QDateTime m_firstSessionDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    QDateTime m_lastSessionDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    int m_firstSessionNumber = 1;
    int m_lastSessionNumber = 1;
};

// The tax inspector's wizard binds addin.mirel: registering this library
// makes it the one the wizard uses, in place of whatever served that ProgID
// before.
const automation::PluginClass kClasses[] = {
    {"addin.mirel", [] { return std::unique_ptr<automation::AutomationObject>(new TemplateFrDriver); }},
};

} // namespace

AUTOMATION_DEFINE_PLUGIN(kClasses)
