#pragma once

#include <QTranslator>

namespace ui {

// The captions of the toolkit's standard buttons that Qt's Russian
// translation leaves in Latin letters: "OK" reads "ОК", as on a Russian
// system. Installed after that translation, so it is asked first.
class StandardButtonTranslator : public QTranslator
{
    Q_OBJECT

public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override;
};

} // namespace ui
