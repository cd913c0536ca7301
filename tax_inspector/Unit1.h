#pragma once

#include "Settings.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class TfrmMain;
}

namespace automation {
class AutomationObject;
}

namespace ui {
class Dialogs;
}

class QLineEdit;
class QRadioButton;
class TfrmAbout;

// The wizard's pages, by the number of their panel (Panel1 ... Panel100).
enum class Page {
    Introduction = 1,
    State = 2,
    InspectorPassword = 3,
    PasswordConfirmation = 4,
    ModeSelection = 5,
    SerialNumber = 40,
    FiscalizationInput = 50,
    FiscalizationConfirmation = 51,
    FiscalizationDone = 52,
    ReportsByDates = 60,
    ReportsBySessions = 70,
    DateTimeInput = 80,
    DateTimeDone = 81,
    TestSale = 90,
    SaleDone = 91,
    DailyReport = 100,
};

// The tax inspector's wizard over the FR driver: a stack of pages numbered
// Panel1 ... Panel100, of which the one numbered Step + 1 is shown, and a
// button bar whose Next and Back run the current page's step routine.
class TfrmMain : public QWidget
{
    Q_OBJECT
    // The page shown, as the call trace names the wizard's window.
    Q_PROPERTY(QString tracePage READ tracePage)

public:
    using DriverFactory = std::function<std::unique_ptr<automation::AutomationObject>()>;

    TfrmMain(ui::Dialogs &dialogs, DriverFactory driverFactory, const NalvisSettings &settings,
             QWidget *parent = nullptr);
    ~TfrmMain() override;

    TfrmAbout *aboutWindow() const { return frmAbout; }
    QString tracePage() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormClose();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button11Click();
    void Button12Click();
    void Button13Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Button15Click();
    void InterruptFullReport();
    void ContinuePrinting();

    // Key filters: whether a character typed into a field holding text is taken.
    bool EditIntKeyPress(const QString &text, QChar typed) const;
    bool EditKeyPress(const QString &text, QChar typed) const;

    void ShowDriverError();
    void WarnNotAdministrator();

    void CheckInspectorPassword(bool &stepFailed);
    void LoadSerialNumberPage(bool &stepFailed);
    bool CheckFiscalizationInput();
    void DoFiscalization(bool &stepFailed);
    void QueryRanges(bool &stepFailed);
    void LoadDateTimePage(bool &stepFailed);
    void WriteDateTime(bool &stepFailed);
    void DoTestSale(bool &stepFailed);
    void DoDailyReport(bool &stepFailed);

    automation::AutomationObject &driver();
    void createDriver();
    int resultCode();
    // Calls method; a non-zero ResultCode goes to the driver-error box.
    // Returns whether the driver answered with success.
    bool callChecked(const QString &method);

    // A row of the Next or Back table.
    struct Transition;
    // Step routines as the tables' actions: whether the step passed, or
    // passing whatever the step found.
    template <void (TfrmMain::*step)(bool &)>
    static bool passes(TfrmMain &wizard);
    template <void (TfrmMain::*step)(bool &)>
    static bool ignoring(TfrmMain &wizard);
    // Runs the current page's row of the table and, unless its action
    // fails, goes to the row's target.
    void turn(const Transition *begin, const Transition *end);
    void goTo(Page target);

    void reportByDates(int reportType);
    void reportBySessions(int reportType);
    void applyReRegistrationWording();
    void offerSerialNumberOnly();
    void offerWorkingModes();
    void setDateTimeMasks();
    void notice(const QString &caption, const QString &text);
    static void setDisplayLook(QLineEdit *edit, bool readOnly);

    // The controls of each page, bound once to what they hold.
    // Panel2: the registrar's state as the state query shows it, and the password it sends.
    struct StatePage
    {
        explicit StatePage(Ui::TfrmMain &form);
        QLineEdit &adminPassword;
        QLineEdit &model;
        QLineEdit &ecrSoftVersion;
        QLineEdit &ecrBuild;
        QLineEdit &ecrSoftDate;
        QLineEdit &fmSoftVersion;
        QLineEdit &fmBuild;
        QLineEdit &fmSoftDate;
        QLineEdit &operatorNumber;
        QLineEdit &logicalNumber;
        QLineEdit &port;
        QLineEdit &mode;
        QLineEdit &advancedMode;
        QLineEdit &registrations;
        QLineEdit &freeRegistrations;
        QLineEdit &serialNumber;
        QLineEdit &date;
        QLineEdit &time;
        QLineEdit &inn;
        QLineEdit &modeDescription;
        QLineEdit &advancedModeDescription;
        QLineEdit &lastClosedSession;
        QLineEdit &freeFiscalRecords;
    };
    // Panel3: the tax inspector's password.
    struct LoginPage
    {
        explicit LoginPage(Ui::TfrmMain &form);
        QLineEdit &inspectorPassword;
    };
    // Panel5: the modes on offer.
    struct ModePage
    {
        explicit ModePage(Ui::TfrmMain &form);
        QRadioButton &fiscalization;
        QRadioButton &reportsByDates;
        QRadioButton &reportsBySessions;
        QRadioButton &dateAndTime;
        QRadioButton &testSale;
        QRadioButton &dailyReport;
        QRadioButton &serialNumber;
    };
    // Panel40: the factory serial number to enter.
    struct SerialNumberPage
    {
        explicit SerialNumberPage(Ui::TfrmMain &form);
        QLineEdit &serialNumber;
    };
    // Panel50: the fiscalization's parameters.
    struct FiscalizationPage
    {
        explicit FiscalizationPage(Ui::TfrmMain &form);
        QLineEdit &rnm;
        QLineEdit &inn;
        QLineEdit &newPassword;
        QLineEdit &newPasswordAgain;
    };
    // Panel51: the parameters to confirm.
    struct ConfirmationPage
    {
        explicit ConfirmationPage(Ui::TfrmMain &form);
        QLineEdit &rnm;
        QLineEdit &inn;
    };
    // Panel52: what the registrar reports after the fiscalization.
    struct FiscalizationResultPage
    {
        explicit FiscalizationResultPage(Ui::TfrmMain &form);
        QLineEdit &registrationNumber;
        QLineEdit &freeRegistrations;
        QLineEdit &sessionBefore;
        QLineEdit &date;
    };
    // Panel60: the range of a report by dates, and the shifts it covers.
    struct DatesReportPage
    {
        explicit DatesReportPage(Ui::TfrmMain &form);
        QLineEdit &firstDate;
        QLineEdit &lastDate;
        QLineEdit &firstSession;
        QLineEdit &lastSession;
    };
    // Panel70: the range of a report by shifts, and the dates it covers.
    struct SessionsReportPage
    {
        explicit SessionsReportPage(Ui::TfrmMain &form);
        QLineEdit &firstSession;
        QLineEdit &lastSession;
        QLineEdit &firstDate;
        QLineEdit &lastDate;
    };
    // Panel80: the new date and time.
    struct DateTimeInputPage
    {
        explicit DateTimeInputPage(Ui::TfrmMain &form);
        QLineEdit &date;
        QLineEdit &time;
    };
    // Panel81: the registrar's date and time after the change.
    struct DateTimeSetPage
    {
        explicit DateTimeSetPage(Ui::TfrmMain &form);
        QLineEdit &date;
        QLineEdit &time;
    };
    // Panel90: the test sale's quantity and price.
    struct TestSalePage
    {
        explicit TestSalePage(Ui::TfrmMain &form);
        QLineEdit &quantity;
        QLineEdit &price;
    };

    // Set up before the pages below are bound.
    std::unique_ptr<Ui::TfrmMain> m_ui;
    StatePage m_state;
    LoginPage m_login;
    ModePage m_modes;
    SerialNumberPage m_serial;
    FiscalizationPage m_fiscalization;
    ConfirmationPage m_confirmation;
    FiscalizationResultPage m_fiscalized;
    DatesReportPage m_byDates;
    SessionsReportPage m_bySessions;
    DateTimeInputPage m_newDateTime;
    DateTimeSetPage m_dateTimeSet;
    TestSalePage m_sale;
    ui::Dialogs &m_dialogs;
    DriverFactory m_driverFactory;
    NalvisSettings m_settings;
    TfrmAbout *frmAbout = nullptr;
    bool m_centred = false;

    std::unique_ptr<automation::AutomationObject> Driver;
    int Step = 0;
    bool StepFailed = false;
    qint32 AdminPassword = 0;
    qint32 InspectorPassword = 0;
};
