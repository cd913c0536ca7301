// ZeltaLS.exe, the equipment server of the KKM driver. "/RegServer" enters
// it in the per-user class registry as the executable server of its ProgID,
// "/UnregServer" removes it; without them it says what it is.
#include "automation/ClassRegistry.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

const QString kProgId = QStringLiteral("ZeltaLS.Application");

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    QTextStream out(stdout);
    const auto has = [&arguments](const QString &option) {
        return arguments.contains(option, Qt::CaseInsensitive)
            || arguments.contains(QLatin1Char('-') + option.mid(1), Qt::CaseInsensitive);
    };
    if (has(QStringLiteral("/RegServer"))) {
        automation::ClassRegistry().registerClass(kProgId, automation::ServerEntry::Kind::Executable,
                                                  QCoreApplication::applicationFilePath());
        return 0;
    }
    if (has(QStringLiteral("/UnregServer"))) {
        automation::ClassRegistry().unregisterClass(kProgId);
        return 0;
    }
    out << QStringLiteral("ZeltaLS — сервер оборудования драйвера ККМ (%1).\n"
                          "  /RegServer    зарегистрировать сервер для текущего пользователя\n"
                          "  /UnregServer  отменить регистрацию\n")
               .arg(kProgId);
    return 0;
}
