// Registers or unregisters an automation server for the current user:
//   automation-register [/u] FILE...
// A library is registered through its self-registration entry point; an
// executable is started with /RegServer (it registers itself). With /u a
// library is unregistered through its entry point and an executable is
// started with /UnregServer.

#include "automation/ObjectFactory.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

namespace {

bool isExecutableServer(const QFileInfo &file)
{
    return file.suffix().compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0;
}

bool runServer(const QString &path, const QString &argument)
{
    const QFileInfo file(path);
    QProcess process;
    process.setWorkingDirectory(file.absolutePath());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(file.absoluteFilePath(), {argument});
    return process.waitForStarted(-1) && process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    QTextStream err(stderr);
    const bool unregister
        = !arguments.isEmpty() && arguments.first().compare(QLatin1String("/u"), Qt::CaseInsensitive) == 0;
    if (unregister)
        arguments.removeFirst();
    if (arguments.isEmpty()) {
        err << "usage: automation-register [/u] FILE...\n";
        return 2;
    }
    int failures = 0;
    for (const QString &path : std::as_const(arguments)) {
        const QFileInfo file(path);
        bool done = false;
        QString error;
        if (!file.isFile()) {
            error = QStringLiteral("no such file");
        } else if (isExecutableServer(file)) {
            done = runServer(path, unregister ? QStringLiteral("/UnregServer") : QStringLiteral("/RegServer"));
            if (!done)
                error = QStringLiteral("the server did not finish its registration");
        } else {
            done = unregister ? automation::unregisterServerLibrary(path, &error)
                              : automation::registerServerLibrary(path, &error);
        }
        if (!done) {
            err << path << ": " << error << '\n';
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
