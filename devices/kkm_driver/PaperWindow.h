#pragma once

#include "PaperTape.h"

#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui {
class PaperWindow;
}

namespace device {
class PaperTapeModel;
}

namespace kkm {

// The paper the register prints, in a window of its own beside the program:
// new lines come in as they print, and a view at the end follows them.
class PaperWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PaperWindow(const QString &paperFile, QWidget *parent = nullptr);
    ~PaperWindow() override;

    QString paperFile() const;

signals:
    // The user closed the window.
    void closedByUser();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showPrinted();

    std::unique_ptr<Ui::PaperWindow> m_ui;
    device::PaperTape m_paper;
    device::PaperTapeModel *m_lines;
    QTimer m_printing;
};

} // namespace kkm
