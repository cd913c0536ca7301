/*
 * Answers two captions in the three contexts of standard buttons; for other text the null string
 * lets Qt ask the next installed translator.
 */
#include "StandardButtonTranslator.h"

#include <cstring>

namespace ui {

QString StandardButtonTranslator::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (!context || !sourceText)
        return {};
    const bool buttonContext = std::strcmp(context, "QPlatformTheme") == 0
        || std::strcmp(context, "QDialogButtonBox") == 0 || std::strcmp(context, "QMessageBox") == 0;
    if (!buttonContext)
        return {};
    if (std::strcmp(sourceText, "OK") == 0)
        return QStringLiteral("ОК");
    if (std::strcmp(sourceText, "&OK") == 0)
        return QStringLiteral("&ОК");
    return {};
}

bool StandardButtonTranslator::isEmpty() const
{
    // No translation file is loaded, so the base class would report this translator as empty.
    return false;
}

} // namespace ui
