#pragma once

class QApplication;

namespace ui {

// Loads Qt's Russian translation so that the toolkit's own texts (message
// box buttons, file and font dialogs, context menus) are Russian whatever
// the locale. Returns whether it was found.
bool installRussianTranslation(QApplication &application);

} // namespace ui
