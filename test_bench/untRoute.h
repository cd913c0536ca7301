#pragma once

#include "SecondaryWindow.h"

#include <QPoint>

#include <memory>
#include <optional>

namespace Ui {
class TfrmRoute;
}

class QEvent;
class QModelIndex;
class QTableWidgetItem;

// The window of the fare table of one route: a matrix of zones read from
// and written to the register through the driver, saved to and loaded from
// a rates file.
class TfrmRoute : public SecondaryWindow
{
    Q_OBJECT

public:
    TfrmRoute(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
              QWidget *parent = nullptr);
    ~TfrmRoute() override;

protected:
    void readProperties() override;
    void FormShow() override;
    void changeEvent(QEvent *event) override;

private:
    void createControls() override;
    void FormCreate();
    void fitToFont();

    void boxWorkSelectCell(const QModelIndex &current);
    void boxWorkExit();
    void chkCacheReportClick();
    void chkShowProgressClick();
    void cbRouteNumberChange();
    void cbRateTypeChange();
    void btnAddClick();
    void btnReportClick();
    void btnLoadClick();
    void btnSaveClick();

    void readFare();
    bool addFare(int index);
    // Writes the cell's fare to Price; false when the text does not parse
    // or the driver refuses it.
    bool writePrice(const QTableWidgetItem &cell);
    QTableWidgetItem &fareCell(int firstZone, int lastZone) const;
    // The controls a read or a write disables, in order.
    QList<QWidget *> lockOrder() const;

    std::unique_ptr<Ui::TfrmRoute> m_ui;
    // The fare cell last selected (x last zone, y first zone), whose fare a
    // change of cell writes.
    std::optional<QPoint> m_rememberedCell;
    QString m_programFolder;
    bool m_columnsFitted = false;
};
