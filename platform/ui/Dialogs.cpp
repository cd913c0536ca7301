#include "Dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>

namespace ui {

namespace {

void prepare(QFileDialog &dialog, const FileDialogOptions &options)
{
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

} // namespace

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
    QMessageBox box(icon, caption, displayedMessageText(text), buttons, parent);
    box.setDefaultButton(defaultButton);
    box.setTextFormat(Qt::PlainText);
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
    prepare(dialog, options);
    return run(dialog);
}

std::optional<QFont> QtDialogs::chooseFont(QWidget *parent, const QFont &initial)
{
    bool accepted = false;
    const QFont font = QFontDialog::getFont(&accepted, initial, parent);
    if (!accepted)
        return std::nullopt;
    return font;
}

bool QtDialogs::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace ui
