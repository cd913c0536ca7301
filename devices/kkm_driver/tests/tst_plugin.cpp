// The driver as a registered in-process server: Zelta1C.dll creates it by
// ProgID with its real windows, which a program without a GUI cannot show.
#include "automation/ClassRegistry.h"
#include "automation/ObjectFactory.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Returns an empty string when the variable is not set; initTestCase() turns that into a failed
// run with a readable message.
QString binDir()
{
    return qEnvironmentVariable("ZELTA_BIN_DIR");
}

} // namespace

class PluginTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void createdByProgIdWithoutGui();
    void registeringWrongFilesFailsQuietly();
};

void PluginTest::initTestCase()
{
    // This has to come first: with an empty folder the path below would become "/Zelta1C.dll", and
    // the failure would point at the wrong cause.
    QVERIFY2(!binDir().isEmpty(), "ZELTA_BIN_DIR is not set");
    QString error;
    QVERIFY2(automation::registerServerLibrary(binDir() + QStringLiteral("/Zelta1C.dll"), &error), qPrintable(error));
    QVERIFY(automation::ClassRegistry().isAvailable(QStringLiteral("AddIn.Zelta45")));
}

void PluginTest::createdByProgIdWithoutGui()
{
    // Written in lower case on purpose: the class was checked above as "AddIn.Zelta45", so finding
    // it here shows that the lookup ignores case.
    const std::unique_ptr<automation::AutomationObject> kkm = automation::createObject(QStringLiteral("addin.zelta45"));
    QCOMPARE(kkm->call(QStringLiteral("Beep")).toInt(), 0);
    kkm->setProperty(QStringLiteral("ShowProgress"), true);
    kkm->setProperty(QStringLiteral("ReportType"), 12);
    // ShowProgress is already on, so the report must start with 0 even though no progress window
    // can be shown.
    QCOMPARE(kkm->call(QStringLiteral("BeginReport")).toInt(), 0);
    QCOMPARE(kkm->call(QStringLiteral("GetRecord")).toInt(), -16);
    QCOMPARE(kkm->call(QStringLiteral("ShowProperties")).toInt(), -34);
    QCOMPARE(kkm->property(QStringLiteral("ResultDescription")).toString(),
             QStringLiteral("Окно параметров недоступно: приложение работает без графического интерфейса"));
    // The refusal concerns the environment and not a property value, so no parameter may be named.
    QCOMPARE(kkm->property(QStringLiteral("BadParamDescription")).toString(), QString());
}

void PluginTest::registeringWrongFilesFailsQuietly()
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("Zelta1C.dll"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a library");
    // Closing flushes the text, so that registration reads a complete file that is simply not a
    // library.
    file.close();
    QString error;
    QVERIFY(!automation::registerServerLibrary(text, &error));
    QVERIFY(!error.isEmpty());
    // A real library, but not a server.
    QVERIFY(!automation::registerServerLibrary(binDir() + QStringLiteral("/libplatform_automation.so")));
    QVERIFY(!automation::registerServerLibrary(dir.filePath(QStringLiteral("missing.dll"))));
    // The driver stays registered and usable.
    const std::unique_ptr<automation::AutomationObject> kkm = automation::createObject(QStringLiteral("AddIn.Zelta45"));
    QCOMPARE(kkm->call(QStringLiteral("Beep")).toInt(), 0);
}

// The guiless main creates a QCoreApplication, under which widgets cannot be made; QTEST_MAIN
// would defeat the test.
QTEST_GUILESS_MAIN(PluginTest)
#include "tst_plugin.moc"
