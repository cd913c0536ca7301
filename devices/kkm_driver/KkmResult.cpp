#include "KkmResult.h"

namespace kkm {

int resultCode(device::Error error)
{
    using device::Error;
    switch (error) {
    case Error::None: return code::Ok;
    case Error::BadParameter: return code::BadParameter;
    case Error::WrongMode: return code::WrongMode;
    case Error::WrongPassword: return code::WrongPassword;
    case Error::CheckOpen: return code::CheckOpen;
    case Error::CheckNotOpen: return code::CheckNotOpen;
    case Error::WrongCheckKind: return code::WrongCheckKind;
    case Error::NotEnoughCash: return code::NotEnoughCash;
    case Error::NotEnoughPayment: return code::NotEnoughPayment;
    case Error::NothingToCancel: return code::NothingToCancel;
    case Error::AmountOverflow: return code::AmountOverflow;
    case Error::ShiftOpen: return code::ShiftOpen;
    case Error::ShiftTooLong: return code::ShiftTooLong;
    case Error::RecordNotFound: return code::RecordNotFound;
    case Error::NotFiscal: return code::NotFiscal;
    case Error::AlreadyFiscal: return code::AlreadyFiscal;
    case Error::StateDamaged: return code::StateFileDamaged;
    case Error::StateNotSaved: return code::StateNotSaved;
    case Error::SerialNumberMissing: return code::SerialNumberMissing;
    case Error::SerialNumberSet: return code::SerialNumberSet;
    case Error::NotSupportedByModel: return code::NotSupportedByModel;
    case Error::DateBeforeLastRecord: return code::DateBeforeLastRecord;
    case Error::FiscalMemoryFull: return code::FiscalMemoryFull;
    case Error::NoRecordsInRange: return code::NoRecordsInRange;
    case Error::BatchNotStarted: return code::BatchNotStarted;
    case Error::PrinterLinkLost: return code::NoConnection;
    case Error::CoverOpen: return code::CoverOpen;
    case Error::NoCheckPaper: return code::NoCheckPaper;
    case Error::NoControlPaper: return code::NoControlPaper;
    }
    return code::BadParameter;
}

QString resultCodeDescription(int resultCode)
{
    switch (resultCode) {
    case code::Ok: return QStringLiteral("Ошибок нет");
    case code::BadParameter: return QStringLiteral("Недопустимое значение параметра");
    case code::WrongMode: return QStringLiteral("Команда недопустима в текущем режиме ККМ");
    case code::WrongPassword: return QStringLiteral("Неверный пароль");
    case code::DeviceDisabled: return QStringLiteral("Устройство выключено");
    case code::CheckOpen: return QStringLiteral("Чек открыт: операция невозможна");
    case code::CheckNotOpen: return QStringLiteral("Чек не открыт");
    case code::WrongCheckKind: return QStringLiteral("Операция не соответствует типу открытого чека");
    case code::NotEnoughCash: return QStringLiteral("Недостаточно наличных в денежном ящике");
    case code::NotEnoughPayment: return QStringLiteral("Внесённая сумма меньше суммы чека");
    case code::NothingToCancel: return QStringLiteral("Нет операции для отмены");
    case code::AmountOverflow: return QStringLiteral("Переполнение суммы");
    case code::ServerUnavailable: return QStringLiteral("Невозможно создать объект сервера оборудования");
    case code::ShiftOpen: return QStringLiteral("Смена открыта: операция невозможна");
    case code::ShiftTooLong: return QStringLiteral("Смена превысила 24 часа: снимите Z-отчёт");
    case code::EndOfReport: return QStringLiteral("Записей больше нет");
    case code::ReportNotStarted: return QStringLiteral("Отчёт не начат");
    case code::RecordNotFound: return QStringLiteral("Запись не найдена");
    case code::NotFiscal: return QStringLiteral("ККМ не фискализирована");
    case code::AlreadyFiscal: return QStringLiteral("ККМ уже фискализирована");
    case code::StateFileDamaged: return QStringLiteral("Файл состояния устройства повреждён");
    case code::StateNotSaved: return QStringLiteral("Не удалось сохранить состояние устройства");
    case code::SerialNumberMissing: return QStringLiteral("Не введён заводской номер");
    case code::SerialNumberSet: return QStringLiteral("Заводской номер уже введён");
    case code::NotSupportedByModel: return QStringLiteral("Команда не поддерживается данной моделью");
    case code::DateBeforeLastRecord: return QStringLiteral("Дата меньше даты последней записи фискальной памяти");
    case code::FiscalMemoryFull: return QStringLiteral("Исчерпан лимит перерегистраций");
    case code::NoRecordsInRange: return QStringLiteral("В заданном диапазоне нет записей");
    case code::BatchNotStarted: return QStringLiteral("Добавление записей не начато");
    case code::DevicesLocked: return QStringLiteral("Логические устройства заблокированы");
    case code::LastDevice: return QStringLiteral("Нельзя удалить единственное логическое устройство");
    case code::DialogUnavailable: return QStringLiteral("Окно параметров недоступно");
    case code::PasswordSettingDisabled: return QStringLiteral("Установка пароля отключена");
    case code::NoCheckPaper: return QStringLiteral("Нет бумаги");
    case code::CoverOpen: return QStringLiteral("Открыта крышка принтера");
    case code::NoControlPaper: return QStringLiteral("Нет бумаги контрольной ленты");
    case code::NoConnection: return QStringLiteral("Нет связи с устройством");
    case code::ModeNotSupported: return QStringLiteral("Режим не поддерживается устройством");
    default: return QStringLiteral("Код ошибки %1").arg(resultCode);
    }
}

Result::Result(int resultCode, device::Param blamed, const QString &text)
    : code(resultCode)
    , param(blamed)
    , description(text)
{
}

Result::Result(const device::Outcome &outcome)
    : code(resultCode(outcome.error))
    , param(outcome.param)
    , description(outcome.description)
{
}

} // namespace kkm
