// File errors in Russian: the texts that failing file, library and process
// operations really give, read back as their causes.
#include "text/FileError.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

class FileErrorTest : public QObject
{
    Q_OBJECT

private slots:
    void systemTextsReadAsTheirCause_data();
    void systemTextsReadAsTheirCause();
    void otherCausesReadAsTheCallersWords();
};

namespace {

// What the operation named by the row says when it fails in dir.
QString failureText(const QString &operation, const QTemporaryDir &dir)
{
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    {
        QFile file(plain);
        if (!file.open(QIODevice::WriteOnly))
            return QStringLiteral("the fixture could not be written");
    }
    if (operation == QLatin1String("read a missing file")) {
        QFile file(dir.filePath(QStringLiteral("missing.txt")));
        return file.open(QIODevice::ReadOnly) ? QString() : file.errorString();
    }
    if (operation == QLatin1String("save into a missing folder")) {
        QSaveFile file(dir.filePath(QStringLiteral("missing/rates.txt")));
        return file.open(QIODevice::WriteOnly) ? QString() : file.errorString();
    }
    if (operation == QLatin1String("write a folder")) {
        QFile file(dir.path());
        return file.open(QIODevice::WriteOnly) ? QString() : file.errorString();
    }
    if (operation == QLatin1String("write under a file")) {
        QFile file(plain + QStringLiteral("/trace.log"));
        return file.open(QIODevice::WriteOnly) ? QString() : file.errorString();
    }
    if (operation == QLatin1String("write a full disk")) {
        QFile file(QStringLiteral("/dev/full"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return file.errorString();
        return file.write("x", 1) == 1 ? QString() : file.errorString();
    }
    if (operation == QLatin1String("start a missing program") || operation == QLatin1String("start a text file")) {
        QProcess process;
        process.start(operation.endsWith(QLatin1String("text file")) ? plain : dir.filePath(QStringLiteral("none")));
        return process.waitForStarted() ? QString() : process.errorString();
    }
    return operation;
}

} // namespace

void FileErrorTest::systemTextsReadAsTheirCause_data()
{
    QTest::addColumn<QString>("operation"); // or the text itself
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << "read a missing file"
                                  << "нет такого файла или папки";
    QTest::newRow("missing folder") << "save into a missing folder"
                                    << "нет такого файла или папки";
    QTest::newRow("folder") << "write a folder"
                            << "это папка, а не файл";
    QTest::newRow("file for a folder") << "write under a file"
                                       << "часть пути не является папкой";
    QTest::newRow("no space") << "write a full disk"
                              << "нет места на диске";
    QTest::newRow("missing program") << "start a missing program"
                                     << "нет такого файла или папки";
    QTest::newRow("program not executable") << "start a text file"
                                            << "доступ запрещен";
    // Root writes a file whatever its mode, so these are taken as written.
    QTest::newRow("loader denied") << "Cannot load library /opt/Zelta1C.dll: (/opt/Zelta1C.dll: cannot open shared "
                                      "object file: Permission denied)"
                                   << "доступ запрещен";
    QTest::newRow("save over a read-only file") << "Existing file /opt/rates.txt is not writable"
                                                << "доступ запрещен";
    QTest::newRow("read-only disk") << QString::fromLocal8Bit(std::strerror(EROFS))
                                    << "диск доступен только для чтения";
}

void FileErrorTest::systemTextsReadAsTheirCause()
{
    QFETCH(QString, operation);
    QFETCH(QString, reason);
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString text = failureText(operation, dir);
    QVERIFY2(!text.isEmpty(), qPrintable(operation + QStringLiteral(" did not fail")));
    QCOMPARE(platform::fileErrorReason(text), reason);
}

void FileErrorTest::otherCausesReadAsTheCallersWords()
{
    const QString loader = QStringLiteral("Cannot load library /opt/readme.txt: (/opt/readme.txt: invalid ELF header)");
    QCOMPARE(platform::fileErrorCode(loader), 0);
    QCOMPARE(platform::fileErrorReason(loader), QStringLiteral("ошибка ввода-вывода"));
    QCOMPARE(platform::fileErrorReason(loader, QStringLiteral("файл не является библиотекой")),
             QStringLiteral("файл не является библиотекой"));
    QCOMPARE(platform::fileErrorReason(QString()), QStringLiteral("ошибка ввода-вывода"));
}

QTEST_GUILESS_MAIN(FileErrorTest)
#include "tst_file_error.moc"
