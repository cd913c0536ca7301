#include "Dialogs.h"

#include "FontDialog.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace ui {

namespace {

void prepare(QFileDialog &dialog, const FileDialogOptions &options)
{
    // The desktop's own dialog speaks the locale's language; Qt's speaks the
    // program's, Russian.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!options.title.isEmpty())
        dialog.setWindowTitle(options.title);
    dialog.setNameFilter(options.filter);
    dialog.setDefaultSuffix(options.defaultExtension);
    if (!options.directory.isEmpty())
        dialog.setDirectory(options.directory);
    if (!options.fileName.isEmpty())
        dialog.selectFile(options.fileName);
}

std::optional<QString> run(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

bool aWindowStaysOnTop()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget *window) {
        return window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
}

// Qt sizes a message box by its text and buttons only, so a short message
// cut the caption; the box is at least as wide as its caption needs, the
// title bar's buttons included.
void fitCaption(QMessageBox &box, const QString &caption)
{
    auto *layout = qobject_cast<QGridLayout *>(box.layout());
    if (!layout)
        return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int titleBarButtons = 4 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    const QMargins margins = layout->contentsMargins();
    const int width
        = QFontMetrics(titleFont).horizontalAdvance(caption) + titleBarButtons - margins.left() - margins.right();
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), layout->rowCount(), 0, 1,
                    layout->columnCount());
}

// A box that blocks every window must be seen and take the keyboard, even
// over a window that stays on top (the demo's wait window) and when the
// window system would leave the focus where it was (a second box in a row).
void bringToFront(QMessageBox &box)
{
    if (aWindowStaysOnTop())
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
        if (QPushButton *button = box.defaultButton())
            button->setFocus(Qt::ActiveWindowFocusReason);
    });
}

} // namespace

FontChoice::FontChoice(const QFont &chosenFont, const QColor &chosenColor, int chosenCharset)
    : font(chosenFont)
    , color(chosenColor)
    , charset(chosenCharset)
{
}

QString displayedMessageText(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void Dialogs::inform(QWidget *parent, const QString &caption, const QString &text, QMessageBox::Icon icon)
{
    message(parent, caption, text, icon, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton QtDialogs::message(QWidget *parent, const QString &caption, const QString &text,
                                               QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, caption, displayedMessageText(text), buttons, topWindow(parent));
    box.setDefaultButton(defaultButton);
    box.setTextFormat(Qt::PlainText);
    fitCaption(box, caption);
    bringToFront(box);
    return QMessageBox::StandardButton(box.exec());
}

std::optional<QString> QtDialogs::openFileName(QWidget *parent, const FileDialogOptions &options)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    prepare(dialog, options);
    return run(dialog);
}

std::optional<QString> QtDialogs::saveFileName(QWidget *parent, const FileDialogOptions &options)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.confirmOverwrite);
    prepare(dialog, options);
    return run(dialog);
}

std::optional<FontChoice> QtDialogs::chooseFont(QWidget *parent, const FontChoice &initial)
{
    FontDialog dialog(initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

bool QtDialogs::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace ui
