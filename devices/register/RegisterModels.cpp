#include "RegisterModels.h"

#include <iterator>

namespace device {

QString modelName(int model)
{
    static const char *const names[]
        = {"МЕРАН-МИКРО-Ф", "ОРДИС-МИКРО-Ф", "МЕРАН-МИНИ-ФР-Ф", "Ордис-POS-Ф",  "КОРСИ-МИНИ-Ф",
           "ОРДИС-АВТО-Ф",  "ОРДИС-2000Ф",   "МЕРАН-01-01Ф",    "МЕРАН-01-02Ф", "МЕРАН-01-03Ф",
           "ТАЛМА-100Ф",    "ТАЛМА-200Ф",    "ОРДИС-ФР-Ф",      "Лирон-Ф",      "ОРДИС-950-Ф"};
    if (model < 0 || model >= int(std::size(names)))
        return QStringLiteral("Модель %1").arg(model);
    return QString::fromUtf8(names[model]);
}

QString deviceDescription(int deviceType, int model)
{
    switch (deviceType) {
    case 1: return QStringLiteral("ККМ %1").arg(modelName(model));
    case 2: return QStringLiteral("Весы");
    case 3: return QStringLiteral("Блок Velmo");
    case 4: return QStringLiteral("Принтер этикеток");
    case 5: return QStringLiteral("Терминал сбора данных");
    case 6: return QStringLiteral("Дисплей покупателя");
    case 7: return QStringLiteral("Сканер штрих-кода");
    default: return QStringLiteral("Устройство типа %1").arg(deviceType);
    }
}

TableCapacity tableCapacity(int model)
{
    switch (model) {
    case 0:
    case 1:
    case 4: return {500, 100}; // the small portable registers
    case 2:
    case 12: return {1000, 300}; // fiscal registrars
    case 3:
    case 14: return {kMaxPluNumber, kMaxOrderNumber}; // POS
    default: return {3000, 500};
    }
}

} // namespace device
