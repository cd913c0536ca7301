#pragma once

#include <QString>

#include <functional>

class CheckBaseLibrary;
class QLineEdit;
class QWidget;

namespace ui {
class Dialogs;
}

namespace demo {

// A plain message box: no icon, one OK button, the application title as
// caption.
void showMessage(ui::Dialogs &dialogs, QWidget *parent, const QString &text);

// The library error report: the text of GetErrorMsg, unchanged, in a plain
// message box.
void showLibraryError(CheckBaseLibrary &library, ui::Dialogs &dialogs, QWidget *parent);

// A refused input: caption "Ошибка", error icon, OK.
void showInputError(ui::Dialogs &dialogs, QWidget *parent, const QString &text);

// A number with a fixed count of decimals and the regional separator, no
// grouping ("0.00" style).
QString formatFixed(double value, int decimals);
// An amount: "0.00 р." style.
QString formatAmount(double value);

// How many regional decimal separators text holds.
int countSeparators(const QString &text);

// Every typed character of edit goes through accept first; a refused one is
// dropped with a beep. Pasted text is not filtered.
void filterTypedCharacters(QLineEdit *edit, std::function<bool(QChar)> accept);

// Every change of edit's text (typed, pasted, composed) that brings in a
// character Windows-1251 cannot carry is undone and refused with a message:
// the library would store it as a substitute byte, printed as a box.
void refuseOutsideCp1251(QLineEdit *edit, ui::Dialogs &dialogs, QWidget *parent);

// Puts the focus on edit with its whole text selected, so that typing
// replaces the text, as on entering the edit with the keyboard.
void focusEdit(QLineEdit *edit);

} // namespace demo
