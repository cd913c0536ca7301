// The whole wizard against the real FR driver stand-in, registered for the
// test's private user: login, serial number, fiscalization, a test sale,
// the daily report, fiscal reports and the clock.

#include "Unit1.h"

#include "FakeDialogs.h"
#include "FixtureSupport.h"

#include "automation/ObjectFactory.h"

#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>

class EndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void inspectorWalksTheWizard();

private:
    QString page() const
    {
        return testsupport::findControl<QStackedWidget>(m_window.get(), QStringLiteral("Pages"))
            ->currentWidget()
            ->objectName();
    }
    QLineEdit *edit(const char *name) const
    {
        return testsupport::findControl<QLineEdit>(m_window.get(), QString::fromLatin1(name));
    }
    QRadioButton *radio(const char *name) const
    {
        return testsupport::findControl<QRadioButton>(m_window.get(), QString::fromLatin1(name));
    }
    void click(const char *name)
    {
        testsupport::findControl<QPushButton>(m_window.get(), QString::fromLatin1(name))->click();
    }
    void next() { click("Button12"); }
    QString tape() const;

    testsupport::FakeDialogs m_dialogs;
    std::unique_ptr<TfrmMain> m_window;
};

void EndToEndTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString library = qEnvironmentVariable("ZELTA_BIN_DIR") + QStringLiteral("/mirel.dll");
    QString error;
    QVERIFY2(automation::registerServerLibrary(library, &error), qPrintable(error));
}

void EndToEndTest::cleanup()
{
    testsupport::closeLeftoverModal();
    m_window.reset();
}

QString EndToEndTest::tape() const
{
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
               + QStringLiteral("/mirel/tape.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void EndToEndTest::inspectorWalksTheWizard()
{
    m_window = std::make_unique<TfrmMain>(
        m_dialogs, [] { return automation::createObject(QStringLiteral("addin.mirel")); },
        NalvisSettings::load(qEnvironmentVariable("ZELTA_BIN_DIR") + QStringLiteral("/Nalvis.ini")));
    QVERIFY(m_dialogs.prompts().isEmpty());
    QVERIFY(testsupport::findControl<QPushButton>(m_window.get(), QStringLiteral("Button12"))->isEnabled());

    // State of a register fresh from the factory.
    next();
    click("Button3");
    QCOMPARE(edit("Edit12")->text(), QStringLiteral("4"));
    QCOMPARE(edit("Edit9")->text(), QStringLiteral("30"));
    QCOMPARE(edit("Edit16")->text(), QStringLiteral("не задан"));
    QCOMPARE(edit("Edit17")->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    QVERIFY(m_dialogs.prompts().isEmpty());

    // Login: without a serial number only its entry is offered.
    next();
    next();
    next();
    QCOMPARE(page(), QStringLiteral("Panel5"));
    QVERIFY(radio("RadioButton0")->isChecked());
    QVERIFY(!radio("RadioButton1")->isEnabled());
    next();
    QCOMPARE(page(), QStringLiteral("Panel40"));
    QTest::keyClicks(edit("Edit1"), QStringLiteral("1234567"));
    m_dialogs.answerMessage(QMessageBox::Ok);
    click("Button15");
    QCOMPARE(m_dialogs.prompts().constLast().text, QStringLiteral("Заводской номер введен"));
    next();
    QCOMPARE(page(), QStringLiteral("Panel5"));
    QVERIFY(radio("RadioButton1")->isChecked());
    QVERIFY(!radio("RadioButton0")->isEnabled());

    // Fiscalization with a new inspector password.
    next();
    QCOMPARE(page(), QStringLiteral("Panel50"));
    QTest::keyClicks(edit("Edit22"), QStringLiteral("1234567890"));
    QTest::keyClicks(edit("Edit23"), QStringLiteral("771234567890"));
    for (const char *name : {"Edit31", "Edit32"}) {
        edit(name)->clear();
        QTest::keyClicks(edit(name), QStringLiteral("00004321"));
    }
    next();
    next();
    QCOMPARE(page(), QStringLiteral("Panel52"));
    QCOMPARE(edit("Edit25")->text(), QStringLiteral("1"));
    QCOMPARE(edit("Edit44")->text(), QStringLiteral("15"));
    QCOMPARE(edit("Edit45")->text(), QStringLiteral("0"));
    QCOMPARE(radio("RadioButton1")->text(), QStringLiteral("Перерегистрация"));
    QVERIFY(tape().contains(QStringLiteral("ФИСКАЛИЗАЦИЯ")));

    // No shift closed yet: the fiscal memory answers, with the new password.
    next();
    radio("RadioButton3")->click();
    m_dialogs.answerMessage(QMessageBox::Ok);
    next();
    QCOMPARE(page(), QStringLiteral("Panel5"));
    QCOMPARE(m_dialogs.prompts().constLast().text,
             QStringLiteral("Ошибка 8: В фискальной памяти нет записей о сменах"));

    // Test sale, then the daily report it demands.
    radio("RadioButton5")->click();
    next();
    QCOMPARE(page(), QStringLiteral("Panel90"));
    next();
    QCOMPARE(page(), QStringLiteral("Panel91"));
    next();
    QVERIFY(radio("RadioButton6")->isChecked());
    QVERIFY(!radio("RadioButton1")->isEnabled());
    next();
    QCOMPARE(page(), QStringLiteral("Panel100"));
    next();
    QCOMPARE(page(), QStringLiteral("Panel5"));
    QVERIFY(radio("RadioButton1")->isChecked());
    const QString sold = tape();
    QVERIFY(sold.contains(QStringLiteral("КАССОВЫЙ ЧЕК")));
    QVERIFY(sold.contains(QStringLiteral("Тестовая продажа")));
    QVERIFY(sold.contains(QStringLiteral("ФП  ЗАВ. НОМЕР 1234567")));
    QVERIFY(sold.contains(QStringLiteral("СУТОЧНЫЙ ОТЧЕТ С ГАШЕНИЕМ")));

    // Report by shifts over the shift just closed.
    radio("RadioButton3")->click();
    next();
    QCOMPARE(page(), QStringLiteral("Panel70"));
    QCOMPARE(edit("Edit29")->text(), QStringLiteral("1"));
    QCOMPARE(edit("Edit30")->text(), QStringLiteral("1"));
    click("Button9");
    QVERIFY(tape().contains(QStringLiteral("ФИСКАЛЬНЫЙ ОТЧЕТ ПО СМЕНАМ")));
    QVERIFY(tape().contains(QStringLiteral("ИТОГ ПРОДАЖ 0.01")));

    // Report by dates over the same day.
    next();
    radio("RadioButton2")->click();
    next();
    QCOMPARE(page(), QStringLiteral("Panel60"));
    click("Button5");
    QVERIFY(tape().contains(QStringLiteral("ФИСКАЛЬНЫЙ ОТЧЕТ ПО ДАТАМ")));

    // The registrar's clock, confirmed through mode 6.
    next();
    radio("RadioButton4")->click();
    next();
    QCOMPARE(page(), QStringLiteral("Panel80"));
    edit("MaskEdit5")->clear();
    edit("MaskEdit5")->setCursorPosition(0);
    QTest::keyClicks(edit("MaskEdit5"), QStringLiteral("120000"));
    next();
    QCOMPARE(page(), QStringLiteral("Panel81"));
    QCOMPARE(edit("Edit34")->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    QVERIFY2(edit("Edit35")->text().startsWith(QStringLiteral("12:00:0")), qPrintable(edit("Edit35")->text()));
    QCOMPARE(m_dialogs.prompts().size(), 2);

    m_window->close();
    m_window.reset();
}

QTEST_MAIN(EndToEndTest)
#include "tst_end_to_end.moc"
