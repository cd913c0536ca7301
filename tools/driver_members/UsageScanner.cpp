/*
 * Finds which driver members the event handlers of a source file name, working on the text with
 * patterns instead of parsing C++. functionsOf() cuts the source into function bodies and gathers
 * the rest as outside text. scan() then looks for string literals equal to a known member name,
 * and follows calls between the file's functions, so that a name used in a helper is credited to
 * the handlers that reach it. A scanner holds nothing but the set of names, so one can serve many
 * files.
 */
#include "UsageScanner.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <tuple>

namespace drivermembers {

namespace {

// A function defined in the file: its class (or the file) and its body.
struct Function
{
    QString owner;
    QString name;
    QString body;
};

// Matches the whole name: "FormCreate" and "OkClick" pass, "FormatPrice" does not, as a capital
// must follow "Form", and neither does a bare "Click".
bool isEventHandlerName(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(Form[A-Z]\\w*|\\w+(Click|DblClick|Exit|Enter|Change|KeyPress|KeyDown|KeyUp|Timer|Select))$"));
    return pattern.match(name).hasMatch();
}

// The project's style puts a function's opening and closing braces alone at
// the start of a line; its head is the run of lines just above.
QList<Function> functionsOf(const QString &source, const QString &fileWindow, QString *outside)
{
    static const QRegularExpression qualifiedName(QStringLiteral("(\\w+)::(~?\\w+)\\s*\\("));
    static const QRegularExpression freeName(QStringLiteral("(\\w+)\\s*\\("));
    const QStringList lines = source.split(QLatin1Char('\n'));
    QList<Function> functions;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The line must be exactly "{"; indented braces belong to a body. Function heads land in
        // the outside text too, since they are passed before their brace is seen.
        if (lines[i] != QLatin1String("{")) {
            *outside += lines[i] + QLatin1Char('\n');
            continue;
        }
        QStringList head;
        // Collects a head spread over several lines, going up to the nearest blank line, comment
        // or end of a statement or block.
        for (qsizetype h = i - 1; h >= 0; --h) {
            const QString line = lines[h].trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1String("//")) || line.endsWith(QLatin1Char(';'))
                || line.endsWith(QLatin1Char('}')) || line.endsWith(QLatin1Char('{')))
                break;
            head.prepend(line);
        }
        qsizetype end = i + 1;
        while (end < lines.size() && lines[end] != QLatin1String("}"))
            ++end;
        const QString headText = head.join(QLatin1Char(' '));
        // With "{" at index 10 and "}" at 14 this takes three lines, 11 to 13. Without a closing
        // brace, end is the line count and the body runs to the end of the file.
        const QString body = lines.mid(i + 1, end - i - 1).join(QLatin1Char('\n'));
        // Continues after the closing brace, so the body is not copied to the outside text line by
        // line.
        i = end;
        Function function;
        // Tried first, because the free pattern would match "Window::OkClick(" as well and lose
        // the class.
        if (const QRegularExpressionMatch m = qualifiedName.match(headText); m.hasMatch()) {
            function.owner = m.captured(1);
            function.name = m.captured(2);
        } else if (const QRegularExpressionMatch f = freeName.match(headText); f.hasMatch()) {
            function.owner = fileWindow;
            function.name = f.captured(1);
        } else {
            // A braced initializer at the margin: a table, not a function.
            *outside += body;
            continue;
        }
        function.body = body;
        functions << function;
    }
    return functions;
}

} // namespace

UsageScanner::UsageScanner(QSet<QString> memberNames)
    : m_memberNames(std::move(memberNames))
{
}

QList<MemberUse> UsageScanner::scan(const QString &source, const QString &fileWindow) const
{
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    static const QRegularExpression call(QStringLiteral("\\b(~?\\w+)\\s*\\("));

    QString outside;
    const QList<Function> functions = functionsOf(source, fileWindow, &outside);
    QHash<QString, QSet<QString>> namedBy;
    QHash<QString, QSet<QString>> calledBy;
    QSet<QString> defined;
    // Collected in a pass of its own, since a function may call one defined further down.
    for (const Function &f : functions)
        defined.insert(f.name);
    QSet<QString> called;
    for (const Function &f : functions) {
        for (const QRegularExpressionMatch &m : literal.globalMatch(f.body)) {
            if (m_memberNames.contains(m.captured(1)))
                namedBy[f.name].insert(m.captured(1));
        }
        for (const QRegularExpressionMatch &m : call.globalMatch(f.body)) {
            const QString callee = m.captured(1);
            // The call pattern also matches "if (" and library calls; requiring a name defined in
            // this file drops them. Self-calls are left out, so a recursive function that no other
            // calls still counts as an entry point.
            if (callee != f.name && defined.contains(callee)) {
                calledBy[f.name].insert(callee);
                called.insert(callee);
            }
        }
    }

    QList<MemberUse> uses;
    QSet<QString> reported;
    for (const Function &f : functions) {
        // A function no other one in the file calls is taken as a handler too, whatever its name.
        const bool handler = isEventHandlerName(f.name) || !called.contains(f.name);
        if (!handler || reported.contains(f.owner + QLatin1String("::") + f.name))
            continue;
        reported.insert(f.owner + QLatin1String("::") + f.name);
        // Follow the helpers it calls, stopping at other handlers: those are
        // reported in their own right.
        QSet<QString> members;
        // Guards against loops where two helpers call each other. If OkClick calls Save and Save
        // names "Price", the use is reported for OkClick.
        QSet<QString> seen{f.name};
        QStringList pending{f.name};
        while (!pending.isEmpty()) {
            const QString current = pending.takeLast();
            members.unite(namedBy.value(current));
            for (const QString &callee : calledBy.value(current)) {
                if (!seen.contains(callee) && !isEventHandlerName(callee)) {
                    seen.insert(callee);
                    pending << callee;
                }
            }
        }
        for (const QString &member : std::as_const(members))
            uses << MemberUse{f.owner, f.name, member};
    }
    // A table outside any function: which handler reads it is not known here.
    QSet<QString> tabled;
    for (const QRegularExpressionMatch &m : literal.globalMatch(outside)) {
        if (m_memberNames.contains(m.captured(1)) && !tabled.contains(m.captured(1))) {
            tabled.insert(m.captured(1));
            // The empty handler name marks a use outside functions and sorts ahead of the window's
            // named handlers.
            uses << MemberUse{fileWindow, QString(), m.captured(1)};
        }
    }
    // The hash containers above have no fixed order; sorting gives the same list for the same
    // source on each run.
    std::sort(uses.begin(), uses.end(), [](const MemberUse &a, const MemberUse &b) {
        return std::tie(a.window, a.handler, a.member) < std::tie(b.window, b.handler, b.member);
    });
    return uses;
}

} // namespace drivermembers
