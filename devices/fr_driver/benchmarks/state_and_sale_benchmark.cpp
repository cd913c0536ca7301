// What the tax inspector's wizard asks of the FR driver most, on a fresh
// registrar and on one with 2,000 closed shifts in its fiscal memory: the
// state query (Password, GetDeviceMetrics, GetECRStatus and the state's
// members in the wizard's order) and a test sale (Sale, CloseCheck with
// the wizard's writes around them). Both drivers live in one process and
// take turns, round by round; each figure is the median round.
//
// Build and run (not part of the test suite):
//   cmake --build build --target fr_state_and_sale_benchmark
//   build/bin/fr_state_and_sale_benchmark [rounds] [closed shifts]
// Every operation is synced to disk; ZELTA_BENCHMARK_FOLDER=/dev/shm puts
// the registrars in memory.
#include "BenchmarkSupport.h"

#include "automation/AutomationObject.h"
#include "automation/ObjectFactory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The state page's fields, in the order the wizard reads them.
const QStringList StateMembers
    = QStringLiteral("UDescription ECRSoftVersion ECRBuild ECRSoftDate FMSoftVersion FMBuild FMSoftDate "
                     "OperatorNumber LogicalNumber PortNumber ECRMode ECRAdvancedMode RegistrationNumber "
                     "FreeRegistration SerialNumber Date Time INN ECRModeDescription "
                     "ECRAdvancedModeDescription SessionNumber FreeRecordInFM")
          .split(QLatin1Char(' '));

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
    return values[values.size() / 2];
}

int resultCode(automation::AutomationObject &fr)
{
    return fr.property(QStringLiteral("ResultCode")).toInt();
}

// The driver connected to the registrar kept under the data folder given,
// as the wizard connects at its start; none when it cannot connect.
std::unique_ptr<automation::AutomationObject> driverIn(const QString &folder)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
    std::unique_ptr<automation::AutomationObject> fr = automation::createObject(QStringLiteral("addin.mirel"));
    fr->call(QStringLiteral("Connect"));
    if (resultCode(*fr) != 0) {
        QTextStream(stderr) << "Connect: " << fr->property(QStringLiteral("ResultCodeDescription")).toString() << '\n';
        return nullptr;
    }
    return fr;
}

// Milliseconds of one state query, -1 when the driver refused.
double stateQuery(automation::AutomationObject &fr)
{
    QElapsedTimer timer;
    timer.start();
    fr.setProperty(QStringLiteral("Password"), 30);
    fr.property(QStringLiteral("Password"));
    fr.call(QStringLiteral("GetDeviceMetrics"));
    if (resultCode(fr) != 0)
        return -1;
    fr.call(QStringLiteral("GetECRStatus"));
    if (resultCode(fr) != 0)
        return -1;
    qsizetype checksum = 0;
    for (const QString &member : StateMembers)
        checksum += fr.property(member).toString().size();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return checksum < 0 ? -1 : ms;
}

// Milliseconds of one test sale, -1 when the driver refused.
double testSale(automation::AutomationObject &fr)
{
    QElapsedTimer timer;
    timer.start();
    fr.setProperty(QStringLiteral("Password"), 30);
    fr.setProperty(QStringLiteral("Quantity"), 1.0);
    fr.setProperty(QStringLiteral("Price"), 10.0);
    for (const char *tax : {"Tax1", "Tax2", "Tax3", "Tax4"})
        fr.setProperty(QString::fromLatin1(tax), 0);
    fr.setProperty(QStringLiteral("Department"), 1);
    fr.setProperty(QStringLiteral("StringForPrinting"), QString());
    fr.call(QStringLiteral("Sale"));
    if (resultCode(fr) != 0)
        return -1;
    const double quantity = fr.property(QStringLiteral("Quantity")).toDouble();
    const double price = fr.property(QStringLiteral("Price")).toDouble();
    fr.setProperty(QStringLiteral("Summ1"), quantity * price);
    for (const char *summ : {"Summ2", "Summ3", "Summ4", "DiscountOnCheck"})
        fr.setProperty(QString::fromLatin1(summ), 0);
    fr.setProperty(QStringLiteral("StringForPrinting"), QStringLiteral("Тестовая продажа"));
    fr.call(QStringLiteral("CloseCheck"));
    if (resultCode(fr) != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString base = qEnvironmentVariableIsSet("ZELTA_BENCHMARK_FOLDER")
        ? qEnvironmentVariable("ZELTA_BENCHMARK_FOLDER")
        : QDir::tempPath();
    QTemporaryDir home(base + QStringLiteral("/benchmark-XXXXXX"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 101;
    const int closedShifts = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 2000;

    QString error;
    if (!automation::registerServerLibrary(QCoreApplication::applicationDirPath() + QStringLiteral("/mirel.dll"),
                                           &error)) {
        out << error << Qt::endl;
        return 1;
    }
    const QString freshData = home.filePath(QStringLiteral("fresh"));
    const QString usedData = home.filePath(QStringLiteral("used"));
    device::CashRegister::Rules rules;
    rules.shiftsBeforeFiscalization = true;
    QElapsedTimer filling;
    filling.start();
    if (!fillStoredRegister(usedData + QStringLiteral("/mirel/register.state"), closedShifts * 3, closedShifts, rules))
        return 1;
    out << closedShifts << " closed shifts filled in " << filling.elapsed() / 1000 << " s" << Qt::endl;
    const std::unique_ptr<automation::AutomationObject> fresh = driverIn(freshData);
    const std::unique_ptr<automation::AutomationObject> used = driverIn(usedData);
    if (!fresh || !used)
        return 1;

    std::vector<double> freshState, usedState, freshSale, usedSale;
    for (int round = 0; round < rounds; ++round) {
        freshState.push_back(stateQuery(*fresh));
        usedState.push_back(stateQuery(*used));
        freshSale.push_back(testSale(*fresh));
        usedSale.push_back(testSale(*used));
    }
    if (*std::min_element(freshState.begin(), freshState.end()) < 0
        || *std::min_element(usedState.begin(), usedState.end()) < 0
        || *std::min_element(freshSale.begin(), freshSale.end()) < 0
        || *std::min_element(usedSale.begin(), usedSale.end()) < 0) {
        out << "the driver refused: " << fresh->property(QStringLiteral("ResultCodeDescription")).toString() << " / "
            << used->property(QStringLiteral("ResultCodeDescription")).toString() << Qt::endl;
        return 1;
    }
    const auto show = [&](const char *what, const std::vector<double> &a, const std::vector<double> &b) {
        out << what << ": fresh " << median(a) << " ms, " << closedShifts << " closed shifts " << median(b)
            << " ms, ratio " << median(b) / median(a) << Qt::endl;
    };
    out << "median of " << rounds << " rounds; shift numbers "
        << fresh->property(QStringLiteral("SessionNumber")).toInt() << " and "
        << used->property(QStringLiteral("SessionNumber")).toInt() << Qt::endl;
    show("state query", freshState, usedState);
    show("test sale", freshSale, usedSale);
    return 0;
}
