#pragma once

class QLabel;
class QUrl;

namespace ui {

class Dialogs;

// Makes label a link to url: a pointing hand over it, reachable by Tab, and a
// left click, Enter or Space opens url through the dialogs' shell open. An
// error on the way goes to the general error report over the label's window.
// The look (colour, underline) stays the window's to choose.
void makeLink(QLabel *label, Dialogs &dialogs, const QUrl &url);

} // namespace ui
