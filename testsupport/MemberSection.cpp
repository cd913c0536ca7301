/*
 * Builds a Markdown summary of a fake driver's access log, and compares a marked part of a
 * documentation page with given text or rewrites it. The two functions share no state: text built
 * by the first can be handed to the second as content. Failures come back as text, so an empty
 * string means the page is right.
 */
#include "MemberSection.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace testsupport {

QString memberSection(const FakeAutomationObject &driver)
{
    using Access = FakeAutomationObject::Access;
    // The order of the rows is the order of the paragraphs.
    const struct
    {
        Access access;
        const char *title;
    } kinds[] = {{Access::Get, "Read"}, {Access::Set, "Written"}, {Access::Call, "Called"}};
    QString section;
    for (const auto &kind : kinds) {
        QStringList names;
        for (const FakeAutomationObject::Entry &entry : driver.log()) {
            const QString name = QLatin1Char('`') + entry.member + QLatin1Char('`');
            if (entry.access == kind.access && !names.contains(name))
                names << name;
        }
        // Reads of Price and Timeout give "Read (2): `Price`, `Timeout`." and a blank line; a kind
        // without accesses gives no paragraph.
        if (!names.isEmpty())
            section += QStringLiteral("%1 (%2): %3.\n\n")
                           .arg(QLatin1String(kind.title))
                           .arg(names.size())
                           .arg(names.join(QStringLiteral(", ")));
    }
    return section;
}

QString checkPageSection(const QString &pagePath, const QString &name, const QString &content)
{
    QFile page(pagePath);
    if (!page.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(pagePath, page.errorString());
    const QString text = QString::fromUtf8(page.readAll());
    const QString begin = QStringLiteral("<!-- begin %1 -->\n").arg(name);
    const QString end = QStringLiteral("<!-- end %1 -->").arg(name);
    const qsizetype from = text.indexOf(begin);
    // The end marker is sought only after the begin marker; to is -1 when either is missing.
    const qsizetype to = from < 0 ? -1 : text.indexOf(end, from);
    if (to < 0)
        return QStringLiteral("%1 has no part between \"%2\" and \"%3\"").arg(pagePath, begin.trimmed(), end);
    // The begin marker includes its newline, so content has to end with its own to keep the end
    // marker on a separate line.
    const qsizetype start = from + begin.size();
    if (text.mid(start, to - start) == content)
        return {};
    if (!qEnvironmentVariableIsSet("ZELTA_UPDATE_DOCS"))
        return QStringLiteral("the part \"%1\" of %2 differs from what the program does; regenerate it with "
                              "cmake --build build --target driver-members-page")
            .arg(name, pagePath);
    // QSaveFile replaces the page only on commit(), so a failed write leaves the old page whole.
    QSaveFile updated(pagePath);
    const QByteArray bytes = (text.left(start) + content + text.mid(to)).toUtf8();
    if (!updated.open(QIODevice::WriteOnly) || updated.write(bytes) != bytes.size() || !updated.commit())
        return QStringLiteral("cannot write %1: %2").arg(pagePath, updated.errorString());
    return {};
}

} // namespace testsupport
