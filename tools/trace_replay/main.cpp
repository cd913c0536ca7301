// Replays a call trace against a driver and tells where it now answers
// otherwise:
//   trace-replay [--progid CLASS] [--ignore NAME,...] [--stop-at-first]
//                [--record FILE] [--secret NAME=VALUE]... TRACE
// Exit status: 0 when the driver answered as recorded, 1 when it did not,
// 2 for a trace it cannot read or replay, or a wrong command line.

#include "Replay.h"

#include "automation/ObjectFactory.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

// The same text goes to standard output for --help and to the error stream after a wrong command
// line. main parses the options by hand, so a new option has to be added both here and in its
// loop. The stream decodes these bytes as UTF-8, so the source must stay in that encoding.
const char Usage[] = "Использование: trace-replay [ПАРАМЕТРЫ] ТРАССА\n"
                     "               trace-replay --help\n"
                     "\n"
                     "Выполняет обращения из трассировки (записанной программой с --trace) снова,\n"
                     "к объекту драйвера из реестра классов, и сравнивает ответы драйвера с\n"
                     "записанными: прочитанные значения, результаты методов, ResultCode с его\n"
                     "описанием, ошибки. Каждое различие -- одна строка: номер строки трассы,\n"
                     "член, записанное и полученное сейчас; в конце итог.\n"
                     "\n"
                     "  --progid КЛАСС         создать объект этого класса (по умолчанию тот, что\n"
                     "                         создаёт программа трассы: AddIn.Zelta45 для Zelta_T,\n"
                     "                         addin.mirel для Nalvis)\n"
                     "  --ignore ИМЯ,...       не сравнивать значения этих членов; для часов:\n"
                     "                         --ignore Date,Time,Day,Month,Year,Hour,Minute,Second\n"
                     "  --stop-at-first        остановиться на первом различии\n"
                     "  --record ФАЙЛ          записать новое выполнение в ФАЙЛ как трассировку\n"
                     "  --secret ИМЯ=ЗНАЧЕНИЕ  значение пароля, скрытого в трассе как ***\n"
                     "                         (можно указать несколько раз)\n"
                     "  -h, --help             показать эту справку и выйти\n"
                     "\n"
                     "Код завершения: 0 -- ответы те же, 1 -- есть различия, 2 -- трассу нельзя\n"
                     "прочитать или выполнить (строка и причина -- в выводе ошибок) или неверная\n"
                     "командная строка.\n";

// The reason goes in through a single arg() call, so a "%1" typed by the user inside it is printed
// as it stands. The line break at the end lets callers append Usage directly.
QString wrongUsage(const QString &reason)
{
    return QStringLiteral("trace-replay: %1\n").arg(reason);
}

} // namespace

// Arguments are taken strictly left to right, and the first wrong one ends the run with status 2
// before the trace is opened or a Replay is built.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    Replay::Options options;
    QString tracePath;
    const QStringList arguments = application.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Moves i onto the value, so the loop's own ++i then steps past it. The next argument is
        // taken whatever it looks like: "--record --help" names a file "--help".
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments.at(++i);
        };
        // Takes effect only when reached: a wrong argument before it still ends with status 2.
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            out << Usage;
            return Replay::Same;
        }
        if (argument == QLatin1String("--stop-at-first")) {
            options.stopAtFirst = true;
            continue;
        }
        if (argument == QLatin1String("--progid") || argument == QLatin1String("--ignore")
            || argument == QLatin1String("--record") || argument == QLatin1String("--secret")) {
            const std::optional<QString> given = value();
            if (!given || given->isEmpty()) {
                err << wrongUsage(QStringLiteral("после %1 нужно значение").arg(argument)) << Usage;
                return Replay::Unreadable;
            }
            if (argument == QLatin1String("--progid")) {
                options.progId = *given;
            } else if (argument == QLatin1String("--record")) {
                options.recordFile = *given;
            } else if (argument == QLatin1String("--ignore")) {
                // Repeated --ignore options add up. Names are stored in lower case because
                // Options::ignored expects that: "Date, Time" gives "date" and "time".
                for (const QString &name : given->split(QLatin1Char(','), Qt::SkipEmptyParts))
                    options.ignored.insert(name.trimmed().toLower());
            } else {
                // Only the first "=" separates, so a value may hold more of them: "Password=a=b"
                // splits at 8 into "password" and "a=b". Below 1 covers both no "=" (-1) and an
                // empty name (0). An empty value is accepted, and a repeated name replaces the
                // earlier value.
                const qsizetype equals = given->indexOf(QLatin1Char('='));
                if (equals < 1) {
                    err << wrongUsage(QStringLiteral("--secret ждёт ИМЯ=ЗНАЧЕНИЕ, а не «%1»").arg(*given)) << Usage;
                    return Replay::Unreadable;
                }
                options.secrets.insert(given->left(equals).toLower(), given->mid(equals + 1));
            }
            continue;
        }
        // A lone "-" is let through as the trace path and means standard input.
        if (argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-")) {
            err << wrongUsage(QStringLiteral("неизвестный параметр %1").arg(argument)) << Usage;
            return Replay::Unreadable;
        }
        if (!tracePath.isEmpty()) {
            err << wrongUsage(QStringLiteral("лишний аргумент «%1»").arg(argument)) << Usage;
            return Replay::Unreadable;
        }
        tracePath = argument;
    }
    // An empty argument also ends up here, since it leaves tracePath empty.
    if (tracePath.isEmpty()) {
        err << wrongUsage(QStringLiteral("не указан файл трассировки")) << Usage;
        return Replay::Unreadable;
    }

    QFile trace(tracePath);
    const bool opened
        = tracePath == QLatin1String("-") ? trace.open(stdin, QIODevice::ReadOnly) : trace.open(QIODevice::ReadOnly);
    if (!opened) {
        // Both values are filled in by one arg() call, so a path containing "%2" is not expanded
        // again.
        err << QStringLiteral("trace-replay: не удалось открыть «%1»: %2\n").arg(tracePath, trace.errorString());
        return Replay::Unreadable;
    }
    // Replay keeps a reference to out, which is declared earlier and so outlives it.
    Replay replay(options, &automation::createObject, out);
    // The Status value becomes the exit code as is, so its numbers must stay those promised in
    // Usage. Text still buffered in out and err is flushed when they are destroyed on return.
    return replay.run(trace, tracePath, err);
}
