#pragma once

#include <QByteArray>
#include <QString>

// Texts cross the check-base library's boundary in Windows-1251.
QByteArray toCp1251(const QString &text);
QString fromCp1251(const char *text);

// The characters of text that Windows-1251 cannot carry, each once, in the
// order they first occur; empty when it carries them all.
QString charactersOutsideCp1251(const QString &text);
