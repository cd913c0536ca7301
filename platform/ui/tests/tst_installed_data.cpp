/*
 * Checks where a program finds its data files and its server library, using a throwaway
 * installation tree built for each test. Empty-purpose files are created at chosen places under a
 * temporary prefix, then the lookup is asked from the program folder and its answer is compared as
 * a full path. Together the tests fix the order of search: for data, the program folder before
 * share/zelta; for the library, both the current and the program folder before the installed one.
 * Only existence and place matter, as the contents of the files are not compared.
 */
#include "ui/InstalledData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// An installation under a prefix: programs in bin, data in share/zelta.
class InstalledDataTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so files made for one row
    // cannot be found by the next.
    void init();
    void fileNextToTheProgramWins();
    void installedDataFolderWhenNothingIsNextToTheProgram();
    void missingEverywhereIsTheFileNextToTheProgram();
    void serverFileFolder_data();
    void serverFileFolder();

private:
    void createFile(const QString &relativePath);

    // Replacing or destroying the object removes the folder with its contents from the disk.
    std::unique_ptr<QTemporaryDir> m_prefix;
    QString m_programFolder;
};

void InstalledDataTest::init()
{
    m_prefix = std::make_unique<QTemporaryDir>();
    QVERIFY(m_prefix->isValid());
    QVERIFY(QDir(m_prefix->path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(m_prefix->path()).mkpath(QStringLiteral("share/zelta")));
    m_programFolder = m_prefix->filePath(QStringLiteral("bin"));
}

// The path is relative to the prefix and its folder must exist already: opening a file for writing
// creates the file but not its parents.
void InstalledDataTest::createFile(const QString &relativePath)
{
    QFile file(m_prefix->filePath(relativePath));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Defaults]\n");
}

void InstalledDataTest::fileNextToTheProgramWins()
{
    createFile(QStringLiteral("bin/Zelta_T.ini"));
    createFile(QStringLiteral("share/zelta/Zelta_T.ini"));
    QCOMPARE(ui::installedDataFile(m_programFolder, QStringLiteral("Zelta_T.ini")),
             m_prefix->filePath(QStringLiteral("bin/Zelta_T.ini")));
}

void InstalledDataTest::installedDataFolderWhenNothingIsNextToTheProgram()
{
    createFile(QStringLiteral("share/zelta/Nalvis.ini"));
    QCOMPARE(ui::installedDataFile(m_programFolder, QStringLiteral("Nalvis.ini")),
             m_prefix->filePath(QStringLiteral("share/zelta/Nalvis.ini")));
}

void InstalledDataTest::missingEverywhereIsTheFileNextToTheProgram()
{
    // Another file lies in the data folder, so the search must look for the file itself and not
    // just for the folder. The expected path in bin names a file that does not exist.
    createFile(QStringLiteral("share/zelta/Zelta_T.ini"));
    QCOMPARE(ui::installedDataFile(m_programFolder, QStringLiteral("Nalvis.ini")),
             m_prefix->filePath(QStringLiteral("bin/Nalvis.ini")));
}

void InstalledDataTest::serverFileFolder_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("folder"); // under the prefix; empty: the current folder
    // The macro must be a string literal, and it is used as a path relative to the prefix.
    const QString installed = QStringLiteral(ZELTA_INSTALL_PRIVATE_LIBDIR);
    const QString current = QStringLiteral("home/user");
    QTest::newRow("installed") << QStringList{installed + QStringLiteral("/Zelta1C.dll")} << installed;
    QTest::newRow("beside the program, as in a build folder")
        << QStringList{QStringLiteral("bin/Zelta1C.dll"), installed + QStringLiteral("/Zelta1C.dll")}
        << QStringLiteral("bin");
    // The library is in the installed folder too, yet the answer is empty: the current folder
    // comes first and is reported as an empty string.
    QTest::newRow("in the current folder")
        << QStringList{current + QStringLiteral("/Zelta1C.dll"), installed + QStringLiteral("/Zelta1C.dll")}
        << QString();
    // A different library in the right folder does not count. Not found gives the same empty
    // string as found in the current folder.
    QTest::newRow("nowhere") << QStringList{installed + QStringLiteral("/mirel.dll")} << QString();
}

void InstalledDataTest::serverFileFolder()
{
    QFETCH(QStringList, files);
    QFETCH(QString, folder);
    QVERIFY(QDir(m_prefix->path()).mkpath(QStringLiteral(ZELTA_INSTALL_PRIVATE_LIBDIR)));
    QVERIFY(QDir(m_prefix->path()).mkpath(QStringLiteral("home/user")));
    for (const QString &file : std::as_const(files))
        createFile(file);
    // An empty column is compared as an empty string, because joining it to the prefix would give
    // the prefix folder. "bin" becomes the full path of bin under the prefix.
    QCOMPARE(ui::serverFileFolder(m_prefix->filePath(QStringLiteral("home/user")), m_programFolder,
                                  QStringLiteral("Zelta1C.dll")),
             folder.isEmpty() ? QString() : m_prefix->filePath(folder));
}

QTEST_GUILESS_MAIN(InstalledDataTest)
#include "tst_installed_data.moc"
