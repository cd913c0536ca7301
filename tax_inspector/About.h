#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmAbout;
}

namespace ui {
class Dialogs;
}

class QLabel;

// The About window: the program's name and version and the maker's links.
class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(ui::Dialogs &dialogs, QWidget *parent = nullptr);
    ~TfrmAbout() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Label4Click();
    void Label6Click();
    void Label8Click();
    void makeLink(QLabel *label, const QString &text);

    std::unique_ptr<Ui::TfrmAbout> ui;
    ui::Dialogs &m_dialogs;
};
