// ZeltaLS.exe, the equipment server of the KKM driver. "/RegServer" enters
// it in the class registry as the executable server of its ProgID (the
// per-user one, or the machine's when automation-register --system starts
// it), "/UnregServer" removes it; without them it says what it is.
#include "KkmProgIds.h"

#include "automation/ClassRegistry.h"
#include "text/FileSizeLimit.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    platform::failWritesPastFileSizeLimit();
    QCoreApplication app(argc, argv);
    const QString progId = QString::fromLatin1(kkm::EquipmentServerProgId);
    const QStringList arguments = app.arguments().mid(1);
    QTextStream out(stdout);
    const auto has = [&arguments](const QString &option) {
        return arguments.contains(option, Qt::CaseInsensitive)
            || arguments.contains(QLatin1Char('-') + option.mid(1), Qt::CaseInsensitive);
    };
    QString error;
    if (has(QStringLiteral("/RegServer"))) {
        if (automation::ClassRegistry().registerClass(progId, automation::ServerEntry::Kind::Executable,
                                                      QCoreApplication::applicationFilePath(), &error))
            return 0;
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    if (has(QStringLiteral("/UnregServer"))) {
        if (automation::ClassRegistry().unregisterClass(progId, &error))
            return 0;
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    out << QStringLiteral("ZeltaLS — сервер оборудования драйвера ККМ (%1).\n"
                          "  /RegServer    зарегистрировать сервер для текущего пользователя\n"
                          "                (для всех пользователей компьютера, когда его\n"
                          "                запускает automation-register --system)\n"
                          "  /UnregServer  отменить регистрацию\n")
               .arg(progId);
    return 0;
}
