#pragma once

#include <QByteArray>
#include <QString>

// Texts cross the check-base library's boundary in Windows-1251.
QByteArray toCp1251(const QString &text);
QString fromCp1251(const char *text);
