// Binds the registered driver as the test bench does (by ProgID, late-bound)
// and runs one sale through it. Prints what it did; status 1 on an error.
#include "automation/AutomationObject.h"
#include "automation/ObjectFactory.h"
#include "automation/Variant.h"

#include <QCoreApplication>
#include <QTextStream>

#include <exception>
#include <memory>

int main(int argc, char *argv[])
{
    // The application object comes first because the calls below run Qt code and load a driver.
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    try {
        std::unique_ptr<automation::AutomationObject> driver
            = automation::createObject(QStringLiteral("AddIn.Zelta45"));
        // The template driver takes any value here and ignores it; a driver with no such property
        // makes this throw, ending with status 1.
        driver->setProperty(QStringLiteral("OutboundStream"), QStringLiteral("000"));
        out << "ServerVersion " << automation::toString(driver->property(QStringLiteral("ServerVersion"))) << '\n';
        // Registration takes no arguments, so its inputs must be in the properties before the
        // call.
        driver->setProperty(QStringLiteral("Price"), 43.2);
        driver->setProperty(QStringLiteral("Quantity"), 2.0);
        driver->setProperty(QStringLiteral("TestMode"), true);
        driver->call(QStringLiteral("Registration"));
        out << "Registration: ResultCode " << automation::toInt32(driver->property(QStringLiteral("ResultCode")))
            << ", Price " << automation::toDouble(driver->property(QStringLiteral("Price"))) << ", TestMode "
            << automation::toBool(driver->property(QStringLiteral("TestMode"))) << '\n';
        // A device failure throws nothing, so the exit status has to come from ResultCode as well.
        return automation::toInt32(driver->property(QStringLiteral("ResultCode"))) == 0 ? 0 : 1;
    } catch (const std::exception &error) {
        QTextStream(stderr) << error.what() << '\n';
        return 1;
    }
}
