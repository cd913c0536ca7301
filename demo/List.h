#pragma once

#include "ui/DeferredDialog.h"

#include <memory>

namespace Ui {
class ListForm;
}

// The listing of the check base; filled by the main window before showing.
class TListForm : public ui::DeferredDialog
{
    Q_OBJECT

public:
    explicit TListForm(QWidget *parent = nullptr);
    ~TListForm() override;

    void clearList();
    void addRow(const QStringList &columns);
    void setCredit(const QString &text);
    void setDiscount(const QString &text);
    void setType(const QString &text);

protected:
    void createControls() override;
    void showEvent(QShowEvent *event) override;

private:
    // The numbers as wide as they need, the name the rest of the list's width.
    void fitColumns();

    std::unique_ptr<Ui::ListForm> m_ui;
};
