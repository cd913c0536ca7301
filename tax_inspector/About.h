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
class QUrl;

// The About window: the program's name and version and the maker's links.
class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(ui::Dialogs &dialogs, QWidget *parent = nullptr);
    ~TfrmAbout() override;

    // The maker's picture is read when the window is first shown, not when
    // the program's start makes it.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Shows text on label as a link that opens url.
    void showLink(QLabel *label, const QString &text, const QUrl &url);

    std::unique_ptr<Ui::TfrmAbout> m_ui;
    ui::Dialogs &m_dialogs;
};
