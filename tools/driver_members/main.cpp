// driver-members: writes the reference page of the driver members the
// programs use, or checks that the page in the tree is up to date.
#include "MemberPage.h"
#include "UsageScanner.h"

#include "FrDriver.h"
#include "FrModel.h"
#include "KkmDriver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

using drivermembers::MemberPage;

namespace {

// Ties the name printed on the page to the folder whose sources are scanned for it.
struct Program
{
    QString name;
    // Relative to the source root; usesIn joins the two with a slash.
    QString folder;
};

// Printed when --check finds a difference. The member reference test looks for this text in the
// error output, so the two change together.
const QString RegenerateCommand = QStringLiteral("cmake --build build --target driver-members-page");

// The scanner matches string literals by name alone, so kind, type and access are dropped here.
// The full member list still reaches the page through MemberPage::Driver.
QSet<QString> namesOf(const std::vector<automation::DispatchObject::MemberInfo> &members)
{
    QSet<QString> names;
    for (const auto &member : members)
        names.insert(member.name);
    return names;
}

// Scans the sources of the given programs for one driver's member names and tags each hit with its
// program. A missing folder or an unreadable file throws, because skipping it would give a page
// that looks complete but lacks uses.
QList<MemberPage::ProgramUse> usesIn(const QString &sourceRoot, const QList<Program> &programs,
                                     const std::vector<automation::DispatchObject::MemberInfo> &members)
{
    const drivermembers::UsageScanner scanner(namesOf(members));
    QList<MemberPage::ProgramUse> uses;
    for (const Program &program : programs) {
        const QDir folder(sourceRoot + QLatin1Char('/') + program.folder);
        if (!folder.exists())
            throw std::runtime_error("no folder " + folder.path().toStdString());
        // Sorting by name keeps the scan order independent of the file system. The listing does
        // not descend into subfolders, and headers are left out.
        const QStringList files = folder.entryList({QStringLiteral("*.cpp")}, QDir::Files, QDir::Name);
        for (const QString &file : files) {
            QFile source(folder.filePath(file));
            if (!source.open(QIODevice::ReadOnly))
                throw std::runtime_error("cannot read " + source.fileName().toStdString());
            const QString text = QString::fromUtf8(source.readAll());
            // The base name stands in as the window for names found outside a class: untSample.cpp
            // gives untSample.
            for (const drivermembers::MemberUse &use : scanner.scan(text, QFileInfo(file).completeBaseName()))
                uses << MemberPage::ProgramUse{program.name, use};
        }
    }
    return uses;
}

// Creates both drivers to ask them for their members, then pairs each member list with the uses
// found in the programs read for that driver. The same list supplies the rows and the names to
// scan for, so a renamed member changes both at once.
QString generatePage(const QString &sourceRoot)
{
    // The stand-ins keep their devices in a folder of their own for the run.
    QTemporaryDir state;
    if (!state.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    // Declared after the temporary folder, so the drivers are destroyed before the folder is
    // removed.
    const kkm::KkmDriver kkmDriver(state.filePath(QStringLiteral("kkm")), nullptr);
    const frdriver::FrDriver frDriver(std::make_unique<frdriver::FrModel>(state.filePath(QStringLiteral("fr"))), {},
                                      {});

    // Nalvis binds only the FR driver; Demo binds no driver but is read
    // for the KKM driver's names all the same, so that a use would show.
    const Program bench{QStringLiteral("Zelta_T"), QStringLiteral("test_bench")};
    const Program nalvis{QStringLiteral("Nalvis"), QStringLiteral("tax_inspector")};
    const Program demo{QStringLiteral("Demo"), QStringLiteral("demo")};
    QList<MemberPage::Driver> drivers;
    drivers << MemberPage::Driver{QStringLiteral("KKM driver (`AddIn.Zelta45`)"),
                                  {bench.name, demo.name},
                                  kkmDriver.memberInfos(),
                                  usesIn(sourceRoot, {bench, demo}, kkmDriver.memberInfos())};
    drivers << MemberPage::Driver{QStringLiteral("FR driver (`addin.mirel`)"),
                                  {nalvis.name},
                                  frDriver.memberInfos(),
                                  usesIn(sourceRoot, {nalvis}, frDriver.memberInfos())};
    return MemberPage::render(drivers);
}

} // namespace

// Exit status 0 means the page was written or matches, 1 that it differs or something failed, and
// 2 that the options make no sense together.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("driver-members"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints the reference page of the driver members the programs use."));
    parser.addHelpOption();
    const QCommandLineOption sourceOption(QStringLiteral("source"), QStringLiteral("The source tree to read."),
                                          QStringLiteral("folder"), QStringLiteral(ZELTA_SOURCE_DIR));
    const QCommandLineOption outputOption(QStringLiteral("output"), QStringLiteral("Write the page to <file>."),
                                          QStringLiteral("file"));
    const QCommandLineOption checkOption(QStringLiteral("check"),
                                         QStringLiteral("Fail unless <file> holds the page as generated."),
                                         QStringLiteral("file"));
    parser.addOptions({sourceOption, outputOption, checkOption});
    // Ends the program by itself for --help and for unknown options, so the code below sees only
    // options that parsed.
    parser.process(app);
    // The two options exclude each other: one writes the file, the other only compares it.
    if (!parser.positionalArguments().isEmpty() || (parser.isSet(outputOption) && parser.isSet(checkOption))) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }

    try {
        // The page is generated before the mode is chosen, so a missing program folder ends in the
        // catch block even with --check, without the hint to regenerate.
        const QByteArray page = generatePage(parser.value(sourceOption)).toUtf8();
        if (parser.isSet(checkOption)) {
            QFile checked(parser.value(checkOption));
            // A file that cannot be opened counts as out of date, which gives the hint for a page
            // that was never generated too. The comparison is byte for byte, so changed line
            // endings also fail.
            if (!checked.open(QIODevice::ReadOnly) || checked.readAll() != page) {
                std::fprintf(stderr, "%s does not match the drivers and the programs; regenerate it with: %s\n",
                             qPrintable(checked.fileName()), qPrintable(RegenerateCommand));
                return 1;
            }
            return 0;
        }
        if (parser.isSet(outputOption)) {
            QSaveFile output(parser.value(outputOption));
            // QSaveFile replaces the target only on commit. A failed or short write throws before
            // that, and the earlier page stays as it was.
            if (!output.open(QIODevice::WriteOnly) || output.write(page) != page.size() || !output.commit())
                throw std::runtime_error("cannot write " + output.fileName().toStdString());
            return 0;
        }
        std::fwrite(page.constData(), 1, size_t(page.size()), stdout);
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "driver-members: %s\n", error.what());
        return 1;
    }
}
