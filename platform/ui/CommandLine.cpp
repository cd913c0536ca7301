#include "CommandLine.h"

#include "text/FileError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTextStream>
#include <QTranslator>

#include <cstdio>

namespace ui {

namespace {

constexpr int WrongUsage = 2;
constexpr int TraceNotOpened = 1;

// The toolkit's own options, taken by the application object after us;
// accepted here so that "-style fusion" or "-platform offscreen" still work.
QList<QCommandLineOption> toolkitOptions()
{
    // Two groups, as the parser must know which options consume the next argument. These take a
    // value: without the value name, "fusion" in "-style fusion" would count as a positional
    // argument and be refused.
    QList<QCommandLineOption> options;
    for (const char *name :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle",
          "session", "display", "geometry", "style", "stylesheet", "qmljsdebugger"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        options.append(option);
    }
    // Plain switches: the argument after one of them is parsed on its own.
    for (const char *name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        options.append(option);
    }
    return options;
}

QStringList argumentsOf(int argc, char **argv)
{
    // Decoded by hand because QCoreApplication::arguments needs an application object, and none
    // exists yet.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

CommandLine::Request CommandLine::read(const QStringList &arguments, const QString &traceVariable,
                                       const ProgramInfo &program, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(program.description);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Показать эту справку и выйти."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Показать версию программы и выйти."));
    const QCommandLineOption trace(QStringLiteral("trace"),
                                   QStringLiteral("Записывать каждое обращение %1 в ФАЙЛ (то же делает "
                                                  "переменная окружения ZELTA_TRACE=ФАЙЛ).")
                                       .arg(program.traceTarget),
                                   QStringLiteral("ФАЙЛ"));
    const QCommandLineOption traceSecrets(QStringLiteral("trace-secrets"),
                                          QStringLiteral("Записывать в трассировку пароли как есть (без этого "
                                                         "параметра вместо них пишется ***)."));
    const QCommandLineOption traceCalls(QStringLiteral("trace-calls"),
                                        QStringLiteral("Записывать в трассировку только запись свойств, вызовы "
                                                       "и ошибки, без чтения свойств."));
    parser.addOptions({help, version, trace, traceSecrets, traceCalls});
    parser.addOptions(toolkitOptions());

    Request request;
    const bool parsed = parser.parse(arguments);
    // The usage names the program as the user knows it, wherever it was started from.
    QString usage = parser.helpText();
    const QString startedAs = QCoreApplication::instance() ? QCoreApplication::arguments().value(0) : QString();
    if (!startedAs.isEmpty())
        usage.replace(startedAs, program.name);
    if (!parsed || !parser.positionalArguments().isEmpty()) {
        const QString error = parsed ? QStringLiteral("лишний аргумент «%1».").arg(parser.positionalArguments().first())
                                     : parser.errorText();
        err << program.name << ": " << error << "\n\n" << usage;
        err.flush();
        request.exitStatus = WrongUsage;
        return request;
    }
    if (parser.isSet(help)) {
        out << usage;
        out.flush();
        request.exitStatus = 0;
        return request;
    }
    if (parser.isSet(version)) {
        out << program.name << ' ' << program.version << '\n';
        out.flush();
        request.exitStatus = 0;
        return request;
    }
    request.traceFile = parser.isSet(trace) ? parser.value(trace) : traceVariable;
    request.traceOptions.secrets = parser.isSet(traceSecrets);
    request.traceOptions.callsOnly = parser.isSet(traceCalls);
    return request;
}

CommandLine::CommandLine(int argc, char **argv, const ProgramInfo &program)
{
    const QStringList arguments = argumentsOf(argc, argv);
    const QString traceVariable = qEnvironmentVariable("ZELTA_TRACE");
    QString silenced;
    QTextStream silent(&silenced);
    Request request = read(arguments, traceVariable, program, silent, silent);
    if (request.exitStatus) {
        // The texts are for the terminal: read again under a console
        // application object, which the toolkit's Russian translation needs.
        int consoleArgc = 1;
        QCoreApplication console(consoleArgc, argv);
        QTranslator translator;
        if (translator.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&translator);
        QTextStream out(stdout);
        QTextStream err(stderr);
        request = read(arguments, traceVariable, program, out, err);
        m_exitStatus = request.exitStatus;
        return;
    }
    if (request.traceFile.isEmpty())
        return;
    m_trace = std::make_unique<automation::CallTrace>(request.traceFile, program.name, program.version,
                                                      request.traceOptions);
    if (!m_trace->isOpen()) {
        QTextStream err(stderr);
        err << program.name << ": "
            << QStringLiteral("не удалось открыть файл трассировки «%1»: %2")
                   .arg(request.traceFile, platform::fileErrorReason(m_trace->errorString()))
            << '\n';
        m_trace.reset();
        m_exitStatus = TraceNotOpened;
    }
}

CommandLine::~CommandLine() = default;

} // namespace ui
