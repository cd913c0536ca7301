#pragma once

#include "FrModel.h"

#include "automation/DispatchObject.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace frdriver {

class FrSettingsDialog;

// The automation surface of the FR driver (ProgID addin.mirel): properties
// are the driver's own fields; a method sends the input fields to the
// registrar, fills the output fields from its answer and sets ResultCode.
class FrDriver : public automation::DispatchObject
{
public:
    // Shows the driver's settings dialog modally over the model; returns
    // whether the user accepted it.
    using PropertiesDialog = std::function<bool(FrModel &)>;
    // Tells the user something the driver cannot report by a result code.
    using Notice = std::function<void(const QString &)>;

    FrDriver();
    FrDriver(std::unique_ptr<FrModel> model, PropertiesDialog propertiesDialog, Notice notice);
    ~FrDriver() override;

    // The settings dialog over the active window; kept open beside it
    // afterwards when the user asks for it.
    bool showSettingsDialog(FrModel &model);
    static void showNotice(const QString &text);

private:
    void declareMembers();
    int done(int resultCode);
    void takeStatus(const EcrStatus &status);
    void takeRange(const FmRange &range);

    std::unique_ptr<FrModel> m_model;
    PropertiesDialog m_propertiesDialog;
    // Lives no longer than the model it shows.
    QPointer<FrSettingsDialog> m_keysWindow;

    int m_resultCode = 0;
    QString m_resultCodeDescription = resultCodeDescription(code::Ok);
    qint32 m_password = 0;
    QString m_uDescription;
    QString m_ecrSoftVersion;
    int m_ecrBuild = 0;
    QDateTime m_ecrSoftDate;
    QString m_fmSoftVersion;
    int m_fmBuild = 0;
    QDateTime m_fmSoftDate;
    int m_operatorNumber = 0;
    int m_logicalNumber = 0;
    int m_portNumber = 0;
    int m_ecrMode = 0;
    int m_ecrAdvancedMode = 0;
    QString m_ecrModeDescription;
    QString m_ecrAdvancedModeDescription;
    int m_registrationNumber = 0;
    int m_freeRegistration = 0;
    QString m_serialNumber;
    QString m_inn;
    QString m_rnm;
    int m_sessionNumber = 0;
    int m_freeRecordInFM = 0;
    QDateTime m_date;
    QDateTime m_time;
    qint32 m_newPasswordTI = 0;
    int m_reportType = 0;
    QDateTime m_firstSessionDate;
    QDateTime m_lastSessionDate;
    int m_firstSessionNumber = 0;
    int m_lastSessionNumber = 0;
    double m_quantity = 0;
    double m_price = 0;
    int m_taxes[4] = {0, 0, 0, 0};
    int m_department = 0;
    double m_summs[4] = {0, 0, 0, 0};
    int m_discountOnCheck = 0;
    QString m_stringForPrinting;
};

} // namespace frdriver
