#include "BenchmarkSupport.h"

#include "KkmProgIds.h"

#include "automation/ObjectFactory.h"

#include <QCoreApplication>
#include <QTextStream>

BenchmarkDriver::BenchmarkDriver()
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
}

bool BenchmarkDriver::create()
{
    QString error;
    const QString library = QCoreApplication::applicationDirPath() + QStringLiteral("/Zelta1C.dll");
    if (!automation::registerServerLibrary(library, &error)) {
        QTextStream(stderr) << error << '\n';
        return false;
    }
    m_object = automation::createObject(QString::fromLatin1(kkm::DriverProgId));
    return true;
}
