#pragma once

#include <QString>

// The masks of the wizard's date and time inputs. A mask is written as
// "!" picture ";1; ", where 9 in the picture is a digit position, L a letter
// position, and anything else a literal.
namespace nalvis {

// The mask of a date input for a date format: every y, m and d a digit.
QString dateInputMask(const QString &dateFormat);
// The mask of a time input for a time format: two digits for each of hours,
// minutes and seconds, two letters for an AM/PM marker.
QString timeInputMask(const QString &timeFormat);
// The same mask in the toolkit's notation (QLineEdit::setInputMask).
QString toolkitInputMask(const QString &inputMask);
// The locale's short date format with every position at its full width
// (two-digit day and month, four-digit year, a month name as its number),
// as the date inputs hold it.
QString inputDateFormat();

} // namespace nalvis
