#include "BenchmarkSupport.h"

#include "KkmProgIds.h"

#include "automation/ObjectFactory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

BenchmarkDriver::BenchmarkDriver(const QString &home)
    : m_home(qEnvironmentVariableIsSet("ZELTA_BENCHMARK_FOLDER")
                 ? qEnvironmentVariable("ZELTA_BENCHMARK_FOLDER") + QStringLiteral("/benchmark-XXXXXX")
                 : QDir::tempPath() + QStringLiteral("/benchmark-XXXXXX"))
    , m_homePath(home.isEmpty() ? m_home.path() : home)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_homePath + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_homePath + QStringLiteral("/data")));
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

bool fillControlTape(automation::AutomationObject &kkm, int records)
{
    kkm.setProperty(QStringLiteral("TestMode"), true);
    kkm.setProperty(QStringLiteral("Mode"), 1);
    kkm.setProperty(QStringLiteral("Password"), QStringLiteral("30"));
    kkm.call(QStringLiteral("SetMode"));
    kkm.setProperty(QStringLiteral("Price"), 12.5);
    kkm.setProperty(QStringLiteral("Quantity"), 1.0);
    const automation::MemberId registration = kkm.memberId(QStringLiteral("Registration"));
    const automation::MemberId closeCheck = kkm.memberId(QStringLiteral("CloseCheck"));
    for (int check = 0; check < (records + 2) / 3; ++check) {
        if (kkm.callById(registration).toInt() != 0 || kkm.callById(closeCheck).toInt() != 0) {
            QTextStream(stderr) << "Filling the tape failed: "
                                << kkm.property(QStringLiteral("ResultDescription")).toString() << '\n';
            return false;
        }
    }
    return true;
}

qint64 processKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name(field);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}
