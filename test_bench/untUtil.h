#pragma once

#include "ui/Dialogs.h"

#include <QFont>
#include <QtGlobal>

class QComboBox;
class QWidget;

// The bench's font as the user keeps it: the face, size and styles, plus
// the colour and character set that travel with it.
struct BenchFont
{
    // The system colour of window text, as the settings store it.
    static constexpr quint32 WindowTextColor = 0x80000008u;

    QFont font;
    quint32 color = WindowTextColor; // RGB as 0x00BBGGRR, or a system colour with the top bit set
    int charset = 204;               // Cyrillic
};

// Fills font from the user's settings (defaults where a value is missing or
// unusable); creates the settings key when missing.
void LoadFont(BenchFont &font);
// Writes all eight values; raises an error when they could not be stored.
void SaveFont(const BenchFont &font);

// The font as the font dialog offers it: a system colour as the automatic
// colour, an RGB value as its colour.
ui::FontChoice fontChoice(const BenchFont &font);
// current with what the user confirmed in the dialog offered choice: a
// colour left as offered keeps the stored value (a system colour stays one).
BenchFont chosenFont(const BenchFont &current, const ui::FontChoice &offered, const ui::FontChoice &chosen);

// Gives window the font and its colour.
void applyFont(QWidget *window, const BenchFont &font);

// Makes the drop-down part of box pixels wide, wider than the box, and never
// narrower than its longest item in the box's current font.
void widenDropDown(QComboBox *box, int pixels);
