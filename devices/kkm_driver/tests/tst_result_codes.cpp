// Each register error as the driver reports it: the code and the text
// programs have always seen for it.
#include "KkmResult.h"

#include <QSet>
#include <QtTest>

using device::Error;

class ResultCodesTest : public QObject
{
    Q_OBJECT

private slots:
    void registerErrorIsReportedWithItsCodeAndText_data();
    void registerErrorIsReportedWithItsCodeAndText();
    void everyRegisterErrorHasItsOwnCode();
    void registerWordsStandForTheText();
};

void ResultCodesTest::registerErrorIsReportedWithItsCodeAndText_data()
{
    QTest::addColumn<Error>("error");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    auto row = [](const char *name, Error error, int code, const char *text) {
        QTest::newRow(name) << error << code << QString::fromUtf8(text);
    };
    row("none", Error::None, 0, "Ошибок нет");
    row("bad parameter", Error::BadParameter, -2, "Недопустимое значение параметра");
    row("wrong mode", Error::WrongMode, -3, "Команда недопустима в текущем режиме ККМ");
    row("wrong password", Error::WrongPassword, -4, "Неверный пароль");
    row("check open", Error::CheckOpen, -6, "Чек открыт: операция невозможна");
    row("check not open", Error::CheckNotOpen, -7, "Чек не открыт");
    row("wrong check kind", Error::WrongCheckKind, -8, "Операция не соответствует типу открытого чека");
    row("not enough cash", Error::NotEnoughCash, -9, "Недостаточно наличных в денежном ящике");
    row("not enough payment", Error::NotEnoughPayment, -10, "Внесённая сумма меньше суммы чека");
    row("nothing to cancel", Error::NothingToCancel, -11, "Нет операции для отмены");
    row("amount overflow", Error::AmountOverflow, -12, "Переполнение суммы");
    row("shift open", Error::ShiftOpen, -14, "Смена открыта: операция невозможна");
    row("shift too long", Error::ShiftTooLong, -15, "Смена превысила 24 часа: снимите Z-отчёт");
    row("record not found", Error::RecordNotFound, -18, "Запись не найдена");
    row("not fiscal", Error::NotFiscal, -19, "ККМ не фискализирована");
    row("already fiscal", Error::AlreadyFiscal, -20, "ККМ уже фискализирована");
    row("state damaged", Error::StateDamaged, -21, "Файл состояния устройства повреждён");
    row("state not saved", Error::StateNotSaved, -22, "Не удалось сохранить состояние устройства");
    row("serial number missing", Error::SerialNumberMissing, -23, "Не введён заводской номер");
    row("serial number set", Error::SerialNumberSet, -24, "Заводской номер уже введён");
    row("not supported by model", Error::NotSupportedByModel, -25, "Команда не поддерживается данной моделью");
    row("date before last record", Error::DateBeforeLastRecord, -26,
        "Дата меньше даты последней записи фискальной памяти");
    row("fiscal memory full", Error::FiscalMemoryFull, -27, "Исчерпан лимит перерегистраций");
    row("no records in range", Error::NoRecordsInRange, -28, "В заданном диапазоне нет записей");
    row("batch not started", Error::BatchNotStarted, -29, "Добавление записей не начато");
    row("printer link lost", Error::PrinterLinkLost, -39, "Нет связи с устройством");
    row("cover open", Error::CoverOpen, -37, "Открыта крышка принтера");
    row("no check paper", Error::NoCheckPaper, -36, "Нет бумаги");
    row("no control paper", Error::NoControlPaper, -38, "Нет бумаги контрольной ленты");
}

void ResultCodesTest::registerErrorIsReportedWithItsCodeAndText()
{
    QFETCH(Error, error);
    QFETCH(int, code);
    QFETCH(QString, text);
    const kkm::Result result(device::Outcome{error, device::Param::None, {}});
    QCOMPARE(result.code, code);
    QCOMPARE(result.text(), text);
    QCOMPARE(result.ok(), error == Error::None);
}

void ResultCodesTest::everyRegisterErrorHasItsOwnCode()
{
    // A register error without a row above would pass unseen; every error
    // the register can store is one of those.
    QSet<int> codes;
    int count = 0;
    for (int number = 0; const std::optional<Error> error = device::errorOfNumber(number); ++number) {
        codes.insert(kkm::resultCode(*error));
        ++count;
    }
    QCOMPARE(count, 29);
    QCOMPARE(codes.size(), count);
    QVERIFY(!device::errorOfNumber(-1));
}

void ResultCodesTest::registerWordsStandForTheText()
{
    const kkm::Result result(
        device::Outcome{Error::AmountOverflow, device::Param::Price, QStringLiteral("Переполнение")});
    QCOMPARE(result.code, kkm::code::AmountOverflow);
    QCOMPARE(result.param, device::Param::Price);
    QCOMPARE(result.text(), QStringLiteral("Переполнение"));
}

QTEST_GUILESS_MAIN(ResultCodesTest)
#include "tst_result_codes.moc"
