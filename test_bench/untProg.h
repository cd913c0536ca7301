#pragma once

#include "SecondaryWindow.h"

#include <memory>

namespace Ui {
class TfrmProgramming;
}

// The window of programming of the register's settings and tables: texts
// and numbers by purpose, date and time, one goods record, order or route,
// any table field, the decimal point and the access password.
class TfrmProgramming : public SecondaryWindow
{
    Q_OBJECT

public:
    TfrmProgramming(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
                    QWidget *parent = nullptr);
    ~TfrmProgramming() override;

protected:
    void readProperties() override;
    void FormShow() override;

private:
    void createControls() override;
    void FormCreate();
    void connectHandlers();

    void cbCaptionPurposeChange();
    void edtCaptionExit();
    void cbValuePurposeChange();
    void edtValueExit();
    void edtDayExit();
    void edtMonthExit();
    void edtYearExit();
    void edtHourExit();
    void edtMinuteExit();
    void edtSecondExit();
    void edtPLUNumberExit();
    void edtPriceExit();
    void edtDepartmentExit();
    void edtBarcodeExit();
    void edtTaxExit();
    void edtNameExit();
    void edtQuantityExit();
    void edtOrderNumberExit();
    void edtOrderCodeExit();
    void edtCheckNumberExit();
    void edtPrice3Exit();
    void cbTypeCloseChange();
    void edtTableExit();
    void edtRowExit();
    void edtFieldExit();
    void cbFieldTypeChange();
    void edtCaption2Exit();
    void edtRouteNumberExit();
    void cbRouteTypeChange();
    void edtFirstZoneExit();
    void edtLastZoneExit();
    void edtPrice2Exit();
    void cbPointPositionChange();
    void edtPasswordExit();

    void btnGetCaptionClick();
    void btnSetCaptionClick();
    void btnGetValueClick();
    void btnSetValueClick();
    void btnGetDateTimeClick();
    void btnSetDateClick();
    void btnSetTimeClick();
    void btnCurrentDateTimeClick();
    void btnGetRecordClick();
    void btnSetRecordClick();
    void btnGetOrderClick();
    void btnSetOrderClick();
    void btnGetSettingsClick();
    void btnSetSettingsClick();
    void btnGetRouteClick();
    void btnSetRouteClick();
    void btnSetPointPositionClick();
    void btnGetPasswordClick();
    void btnSetPasswordClick();

    // A command that writes one whole-number property before its method.
    void commandAfterWriting(const QString &property, int value, const QString &method);

    std::unique_ptr<Ui::TfrmProgramming> m_ui;
};
