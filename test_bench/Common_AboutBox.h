#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <memory>

class QPaintEvent;
class QShowEvent;
struct BenchFont;

namespace Ui {
class TfrmAbout;
}
namespace ui {
class Dialogs;
}

// The bench's file version as four numbers joined by dots, from the
// version the build gives ("1.2" -> "1.2.0.0"); "0.0.0.0" when none.
QString fileVersion(const QString &buildVersion);

// Creates the about box over parent with a copy of font, the product name
// and the version lines, shows it modally and destroys it.
void ShowAboutBox(QWidget *parent, const QString &productName, const BenchFont &font, const QStringList &lines,
                  ui::Dialogs &dialogs);

// The about box: product, versions, the maker's logo, address and links.
class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    TfrmAbout(ui::Dialogs &dialogs, QWidget *parent = nullptr);
    ~TfrmAbout() override;

    void setProductName(const QString &productName);
    void addVersionLines(const QStringList &lines);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormPaint();
    void FormDestroy();

    std::unique_ptr<Ui::TfrmAbout> m_ui;
    ui::Dialogs &m_dialogs;
    QPixmap m_logo;
};
