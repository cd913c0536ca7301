#include "Outcome.h"

namespace vermo100 {

namespace {

QString standardText(Error error)
{
    switch (error) {
    case Error::None: break;
    case Error::NotConnected: return QStringLiteral("Нет соединения с ККМ.");
    case Error::BadPort: return QStringLiteral("Недопустимый номер порта: %1. Допустимы порты с 1 (COM1) по 4 (COM4).");
    case Error::NoAnswer: return QStringLiteral("ККМ не отвечает на порту COM%1.");
    case Error::WrongSupplierCode: return QStringLiteral("Неверный код поставщика: ККМ отказала в соединении.");
    case Error::NullPointer: return QStringLiteral("Не передан адрес для результата.");
    case Error::LineTooLong: return QStringLiteral("Строка длиннее 18 символов.");
    case Error::NameTooLong: return QStringLiteral("Наименование товара длиннее 51 символа.");
    case Error::BadSection: return QStringLiteral("Недопустимый номер отдела: %1. Допустимы отделы с 1 по 8.");
    case Error::BadPrice: return QStringLiteral("Недопустимая стоимость товара.");
    case Error::BadQuantity: return QStringLiteral("Недопустимое количество товара.");
    case Error::BaseFull:
        return QStringLiteral("База чека заполнена: при %1 строках наименования в чек помещается не более %2 покупок.");
    case Error::BadIndex: return QStringLiteral("Недопустимый номер: %1. Допустимы номера с 1 по %2.");
    case Error::BadMode: return QStringLiteral("Недопустимое значение режима: %1.");
    case Error::BadCash: return QStringLiteral("Недопустимая сумма оплачиваемых наличных.");
    case Error::DiscountModeOff: return QStringLiteral("Скидка/надбавка на чек в ККМ не разрешена.");
    case Error::BadDiscount: return QStringLiteral("Недопустимая скидка/надбавка: %1%. Допустимо от -99 до 99%.");
    case Error::SalesPresent:
        return QStringLiteral("Число строк наименования нельзя изменить, пока в базе есть покупки.");
    case Error::BadLinesInSale:
        return QStringLiteral("Недопустимое число строк наименования: %1. Допустимо от 0 до 3.");
    case Error::CheckTooLarge: return QStringLiteral("Сумма чека превышает 99999999,99 р.");
    case Error::ControlCharacter:
        return QStringLiteral("Строка содержит управляющий символ (перевод строки, табуляцию или другой): "
                              "на чеке он не печатается.");
    case Error::EmptyBase: return QStringLiteral("В базе чека нет ни одной покупки.");
    case Error::CreditReturn: return QStringLiteral("Чек возврата не может быть оплачен безналичным расчетом.");
    case Error::CashTooSmall: return QStringLiteral("Оплачиваемых наличных меньше суммы чека.");
    case Error::NotEnoughCash: return QStringLiteral("В кассе недостаточно наличных для возврата.");
    case Error::NoCheckToRepeat: return QStringLiteral("Нет чека для повторной печати.");
    case Error::BadFeed: return QStringLiteral("Недопустимое число строк прогона: %1. Допустимо от 1 до 1220.");
    case Error::BadBarcode:
        return QStringLiteral(
            "Недопустимый штрих-код: нужны 12 цифр или 13 цифр с верной контрольной цифрой (EAN-13).");
    case Error::NoSuchPurchase: return QStringLiteral("Покупки № %1 нет в контрольной памяти оплат.");
    case Error::RegisterFailure: return QStringLiteral("ККМ не выполнила операцию: %1.");
    }
    return QStringLiteral("Ошибок нет.");
}

// What the register refused, in the words the library names it.
QString registerErrorText(device::Error error)
{
    using device::Error;
    switch (error) {
    case Error::None: break;
    case Error::BadParameter: return QStringLiteral("Недопустимое значение параметра");
    case Error::WrongMode: return QStringLiteral("Команда недопустима в текущем режиме ККМ");
    case Error::WrongPassword: return QStringLiteral("Неверный пароль");
    case Error::CheckOpen: return QStringLiteral("Чек открыт: операция невозможна");
    case Error::CheckNotOpen: return QStringLiteral("Чек не открыт");
    case Error::WrongCheckKind: return QStringLiteral("Операция не соответствует типу открытого чека");
    case Error::NotEnoughCash: return QStringLiteral("Недостаточно наличных в денежном ящике");
    case Error::NotEnoughPayment: return QStringLiteral("Внесённая сумма меньше суммы чека");
    case Error::NothingToCancel: return QStringLiteral("Нет операции для отмены");
    case Error::AmountOverflow: return QStringLiteral("Переполнение суммы");
    case Error::ShiftOpen: return QStringLiteral("Смена открыта: операция невозможна");
    case Error::ShiftTooLong: return QStringLiteral("Смена превысила 24 часа: снимите Z-отчёт");
    case Error::RecordNotFound: return QStringLiteral("Запись не найдена");
    case Error::NotFiscal: return QStringLiteral("ККМ не фискализирована");
    case Error::AlreadyFiscal: return QStringLiteral("ККМ уже фискализирована");
    case Error::StateDamaged: return QStringLiteral("Файл состояния устройства повреждён");
    case Error::StateNotSaved: return QStringLiteral("Не удалось сохранить состояние устройства");
    case Error::SerialNumberMissing: return QStringLiteral("Не введён заводской номер");
    case Error::SerialNumberSet: return QStringLiteral("Заводской номер уже введён");
    case Error::NotSupportedByModel: return QStringLiteral("Команда не поддерживается данной моделью");
    case Error::DateBeforeLastRecord: return QStringLiteral("Дата меньше даты последней записи фискальной памяти");
    case Error::FiscalMemoryFull: return QStringLiteral("Исчерпан лимит перерегистраций");
    case Error::NoRecordsInRange: return QStringLiteral("В заданном диапазоне нет записей");
    case Error::BatchNotStarted: return QStringLiteral("Добавление записей не начато");
    case Error::PrinterLinkLost: return QStringLiteral("Нет связи с устройством");
    case Error::CoverOpen: return QStringLiteral("Открыта крышка принтера");
    case Error::NoCheckPaper: return QStringLiteral("Нет бумаги");
    case Error::NoControlPaper: return QStringLiteral("Нет бумаги контрольной ленты");
    }
    return {};
}

} // namespace

Outcome::Outcome(Error reason, const QString &text)
    : m_error(reason)
    , m_text(text)
{
}

Outcome Outcome::success(const QString &text)
{
    // An empty text is replaced by the standard one, which keeps the rule that an outcome always
    // has a text.
    return {Error::None, text.isEmpty() ? standardText(Error::None) : text};
}

Outcome Outcome::failure(Error reason, const QString &arg1, const QString &arg2)
{
    QString text = standardText(reason);
    // Placeholders are looked for first because arg() on a text without any logs a warning.
    // BadPort with "7" names port 7, while EmptyBase stays as it is.
    if (text.contains(QLatin1String("%1")))
        text = text.arg(arg1);
    if (text.contains(QLatin1String("%2")))
        text = text.arg(arg2);
    return {reason, text};
}

Outcome Outcome::fromRegister(const device::Outcome &outcome)
{
    if (outcome.ok())
        return success();
    return failure(Error::RegisterFailure,
                   outcome.description.isEmpty() ? registerErrorText(outcome.error) : outcome.description);
}

} // namespace vermo100
