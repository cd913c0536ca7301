// A template KKM driver: every member the test bench touches at start and
// in its main window, with plausible values, so that the bench comes up
// over it with no error box. Replace the bodies with calls to your device.
#include "automation/AutomationPlugin.h"
#include "automation/DispatchObject.h"
#include "automation/Variant.h"

#include <QString>

#include <limits>
#include <memory>

namespace {

class TemplateDriver : public automation::DispatchObject
{
public:
    TemplateDriver()
    {
        // What the last call did: 0 is success. A device failure is reported
        // here, never thrown.
        addReadOnlyProperty(QStringLiteral("ResultCode"), [this] { return m_resultCode; });
        addReadOnlyProperty(QStringLiteral("ResultDescription"), [this] { return m_resultDescription; });
        addReadOnlyProperty(QStringLiteral("BadParam"), [this] { return m_badParam; });
        addReadOnlyProperty(QStringLiteral("BadParamDescription"), [this] { return QString(); });
        addReadOnlyProperty(QStringLiteral("DeviceDescription"),
                            [] { return QStringLiteral("Template cash register"); });

        // Start-up: the bench reads ServerVersion, writes OutboundStream (a
        // driver that refuses it is too old for the bench) and its window.
        addReadOnlyProperty(QStringLiteral("ServerVersion"), [] { return QStringLiteral("1.0.0.1"); });
        addReadOnlyProperty(QStringLiteral("Version"), [] { return QStringLiteral("1.0.0.1"); });
        addProperty(QStringLiteral("OutboundStream"), nullptr, [](const QVariant &) {});
        addIntProperty(QStringLiteral("ApplicationHandle"), m_applicationHandle, 0, std::numeric_limits<int>::max(),
                       Access::WriteOnly);
        addIntProperty(QStringLiteral("Timeout"), m_timeout, 0, 255, Access::WriteOnly);

        // The fields of the main window.
        addTextProperty(QStringLiteral("Name"), m_name, 40);
        addTextProperty(QStringLiteral("Caption"), m_caption, 40);
        addTextProperty(QStringLiteral("Password"), m_password, 8, Characters::DigitsOnly);
        addRealProperty(QStringLiteral("Summ"), m_summ, 0);
        addRealProperty(QStringLiteral("Percents"), m_percents, 0, 100);
        addRealProperty(QStringLiteral("Price"), m_price, 0);
        addRealProperty(QStringLiteral("Quantity"), m_quantity, 0);
        addIntProperty(QStringLiteral("Department"), m_department, 0, 16);
        addIntProperty(QStringLiteral("TypeClose"), m_typeClose, 0, 3);
        addIntProperty(QStringLiteral("Destination"), m_destination, 0, 2);
        addIntProperty(QStringLiteral("RouteCode"), m_routeCode, 0, 999);
        addIntProperty(QStringLiteral("Mode"), m_mode, 0, 5);
        addIntProperty(QStringLiteral("ReportType"), m_reportType, 0, 10);
        // The tax inspector window writes its fields while it is created.
        addTextProperty(QStringLiteral("SerialNumber"), m_serialNumber, 20, Characters::DigitsOnly);
        addTextProperty(QStringLiteral("MachineNumber"), m_machineNumber, 20, Characters::DigitsOnly);
        addTextProperty(QStringLiteral("INN"), m_inn, 12, Characters::DigitsOnly);
        addIntProperty(QStringLiteral("EndSession"), m_endSession);
        addIntProperty(QStringLiteral("EndDay"), m_endDay);
        addIntProperty(QStringLiteral("EndMonth"), m_endMonth);
        addIntProperty(QStringLiteral("EndYear"), m_endYear);
        // Booleans are bool; the bench shows them in check boxes and lists.
        addFlagProperty(QStringLiteral("TestMode"), m_testMode);
        addFlagProperty(QStringLiteral("EnableCheckSumm"), m_enableCheckSumm);
        addFlagProperty(QStringLiteral("DeviceEnabled"), m_deviceEnabled);
        addFlagProperty(QStringLiteral("LockDevices"), m_lockDevices);
        addFlagProperty(QStringLiteral("DisableParamWindow"), m_disableParamWindow);
        addFlagProperty(QStringLiteral("DisablePasswordSettings"), m_disablePasswordSettings);

        // The commands of the main window's buttons. Methods take no
        // arguments: their inputs are the properties above.
        const QString commands[] = {
            QStringLiteral("Registration"),     QStringLiteral("Storno"),         QStringLiteral("Annulate"),
            QStringLiteral("Return"),           QStringLiteral("CashIncome"),     QStringLiteral("CashOutcome"),
            QStringLiteral("PercentsDiscount"), QStringLiteral("PercentsCharge"), QStringLiteral("SummDiscount"),
            QStringLiteral("SummCharge"),       QStringLiteral("PrintString"),    QStringLiteral("PrinterWrite"),
            QStringLiteral("CloseCheck"),       QStringLiteral("Delivery"),       QStringLiteral("DisplayDraw"),
            QStringLiteral("DisplayWrite"),     QStringLiteral("CancelCheck"),    QStringLiteral("ResetChargeDiscount"),
            QStringLiteral("InputRoute"),       QStringLiteral("Beep"),           QStringLiteral("SetMode"),
            QStringLiteral("Report"),           QStringLiteral("OpenDrawer"),     QStringLiteral("SubResult"),
            QStringLiteral("LockKeyboard"),     QStringLiteral("UnlockKeyboard"), QStringLiteral("PrintHeader"),
            QStringLiteral("PrintFooter"),      QStringLiteral("FullCut"),        QStringLiteral("PartialCut"),
            QStringLiteral("TestDevice"),       QStringLiteral("ResetSummary"),   QStringLiteral("InitSettings"),
            QStringLiteral("ResetSettings"),    QStringLiteral("ShowProperties"),
        };
        for (const QString &command : commands)
            addMethod(command, [this] { return succeed(); });
    }

private:
    int succeed()
    {
        m_resultCode = 0;
        m_resultDescription = QStringLiteral("Ошибок нет");
        m_badParam = 0;
        return m_resultCode;
    }

    int m_resultCode = 0;
    QString m_resultDescription = QStringLiteral("Ошибок нет");
    int m_badParam = 0;
    int m_applicationHandle = 0;
    int m_timeout = 10;
    QString m_name;
    QString m_caption;
    QString m_password = QStringLiteral("30");
    double m_summ = 0;
    double m_percents = 0;
    double m_price = 0;
    double m_quantity = 1;
    int m_department = 1;
    int m_typeClose = 0;
    int m_destination = 0;
    int m_routeCode = 0;
    int m_mode = 1;
    int m_reportType = 1;
    QString m_serialNumber;
    QString m_machineNumber;
    QString m_inn;
    int m_endSession = 1;
    int m_endDay = 1;
    int m_endMonth = 1;
    int m_endYear = 0;
    bool m_testMode = false;
    bool m_enableCheckSumm = true;
    bool m_deviceEnabled = true;
    bool m_lockDevices = false;
    bool m_disableParamWindow = false;
    bool m_disablePasswordSettings = false;
};

// The test bench binds AddIn.Zelta45: registering this library makes it the
// one the bench uses, in place of whatever served that ProgID before.
const automation::PluginClass kClasses[] = {
    {"AddIn.Zelta45", [] { return std::unique_ptr<automation::AutomationObject>(new TemplateDriver); }},
};

} // namespace

AUTOMATION_DEFINE_PLUGIN(kClasses)
