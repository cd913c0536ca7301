#include "Application.h"

#include "StandardButtonTranslator.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

bool installRussianTranslation(QApplication &application)
{
    // Loaded by its file name, not by the locale's languages: the interface
    // is Russian under any locale, the C locale included.
    auto *translator = new QTranslator(&application);
    const bool found
        = translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (found)
        application.installTranslator(translator);
    else
        delete translator;
    application.installTranslator(new StandardButtonTranslator(&application));
    return found;
}

} // namespace ui
