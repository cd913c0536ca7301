#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class SaleForm;
}

namespace ui {
class Dialogs;
}

// One sale for the check base; opens with the same defaults every time.
class TSaleForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSaleForm(ui::Dialogs &dialogs, QWidget *parent = nullptr);
    ~TSaleForm() override;

    QString name() const;
    QString priceText() const;
    QString quantityText() const;
    int section() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    bool PriceEditKeyPress(QChar key);
    void OkButtonClick();

    std::unique_ptr<Ui::SaleForm> m_ui;
    ui::Dialogs &m_dialogs;
};
