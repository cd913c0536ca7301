// The KKM driver as the test bench sees it: driven late-bound by member
// name, over its own data folder, with its windows replaced by a fake.
#include "DamagedDatabase.h"
#include "FakeDriverDialogs.h"
#include "KkmDriver.h"
#include "PaperTape.h"

#include "automation/ClassRegistry.h"
#include "automation/ObjectFactory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtTest>

#include <sqlite3.h>

#include <functional>
#include <limits>
#include <memory>

using automation::AutomationError;
using automation::AutomationObject;

namespace {

// Folder of the built executables, read from the environment on each call. It is empty when the
// variable is unset; initTestCase() checks that once, so the test that starts ZeltaLS.exe can join
// the path without checking it again.
QString binDir()
{
    return qEnvironmentVariable("ZELTA_BIN_DIR");
}

// The folder given to every driver in these tests. Two drivers built in one test therefore share
// the device list and the registers, which is how the tests check what is kept on disk, and init()
// empties it so that nothing passes from one test to the next.
QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/ZeltaDevices/kkm");
}

// A thin wrapper so that a test reads like a script of driver calls.
class Kkm
{
public:
    // Builds a driver from whatever is in the data folder: on an empty folder a fresh register,
    // otherwise the state that an earlier driver of the same test left there.
    Kkm()
    {
        // The plain pointers are taken before each std::move, since the unique_ptr is empty
        // afterwards. The fake then belongs to the driver and the driver to m_object, so both
        // pointers hold only as long as this Kkm lives.
        auto fake = std::make_unique<FakeDriverDialogs>();
        dialogs = fake.get();
        auto kkm = std::make_unique<kkm::KkmDriver>(dataFolder(), std::move(fake));
        driver = kkm.get();
        m_object = std::move(kkm);
    }

    // Sets up the current device as its installation would.
    void setDevice(const std::function<void(kkm::DeviceSettings &)> &change)
    {
        // Starts from the full current settings, so fields that the callback does not touch keep
        // their values. A failing QVERIFY returns from this helper only: the failure is recorded,
        // but the calling test runs on.
        kkm::DeviceSettings settings = driver->currentDevice();
        change(settings);
        QVERIFY(driver->updateCurrentDevice(settings).ok());
    }

    // A value of the right type that is out of range does not throw and shows only in code(). An
    // unknown name, a read-only member or a value that cannot be converted throws AutomationError.
    void set(const QString &name, const QVariant &value) { m_object->setProperty(name, value); }
    QVariant get(const QString &name) { return m_object->property(name); }
    // Driver methods take no arguments here: their input is the properties set beforehand and
    // their answers come back in properties too. The returned number is 0 for success and negative
    // for a refusal.
    int call(const QString &name) { return m_object->call(name).toInt(); }
    // Outcome of the last call or property write. Property writes have no return value, so this is
    // how a test sees whether one was accepted. Reading ServerVersion sets it as well.
    int code() { return get(QStringLiteral("ResultCode")).toInt(); }
    QString description() { return get(QStringLiteral("ResultDescription")).toString(); }
    // Name of the property blamed for the last refusal; it can be empty when no property is at
    // fault, as when the settings window is unavailable for lack of a graphical interface.
    QString badParam() { return get(QStringLiteral("BadParamDescription")).toString(); }
    AutomationObject &object() { return *m_object; }

    // The default password opens each of the modes 1 to 5 on a fresh register. The Password
    // property keeps the value afterwards, so a test that needs another password for a later
    // command must assign it after this call, not before.
    int setMode(int mode, const QString &password = QStringLiteral("30"))
    {
        set(QStringLiteral("Mode"), mode);
        set(QStringLiteral("Password"), password);
        return call(QStringLiteral("SetMode"));
    }

    // Price, Quantity and Department stay set after the call, even when the sale is refused. Later
    // Return and Storno calls in the tests rely on that to repeat or undo the same goods without
    // assigning everything again.
    int sell(double price, double quantity, int department = 0)
    {
        set(QStringLiteral("Price"), price);
        set(QStringLiteral("Quantity"), quantity);
        set(QStringLiteral("Department"), department);
        return call(QStringLiteral("Registration"));
    }

    // Asks the register for the cash in the drawer; -1 means that GetSumm was refused. The answer
    // arrives in Summ, so an amount a test had put there is gone and must be assigned again before
    // the next command that uses it.
    double drawerCash()
    {
        if (call(QStringLiteral("GetSumm")) != 0)
            return -1;
        return get(QStringLiteral("Summ")).toDouble();
    }

    // Reads the printed text straight from the state file of the current device, not through the
    // driver. The file name follows CurrentDeviceNumber: device 1 gives device-1.state, so after a
    // switch of devices the other tape is read.
    QString paperTape()
    {
        return device::PaperTape(
                   dataFolder()
                   + QStringLiteral("/device-%1.state").arg(get(QStringLiteral("CurrentDeviceNumber")).toInt()))
            .contents();
    }

    // Reads every record of a report: the values of the given properties per record.
    QList<QVariantList> readReport(int reportType, const QStringList &properties)
    {
        // An empty list can mean a refused BeginReport or a report with no records. In the first
        // case lastRecordCode keeps its old value, so a test that needs the refusal code calls
        // BeginReport itself.
        QList<QVariantList> records;
        set(QStringLiteral("ReportType"), reportType);
        if (call(QStringLiteral("BeginReport")) != 0)
            return records;
        // The loop ends on any code but 0, and the code is kept: -16 is the normal end of the
        // records, while -21 tells of damaged data. EndReport comes later and would otherwise hide
        // the reason.
        while ((lastRecordCode = call(QStringLiteral("GetRecord"))) == 0) {
            QVariantList values;
            // GetRecord puts the record into the driver's own properties, so the values must be
            // copied out before the next GetRecord replaces them. They also replace what the test
            // had set, CheckNumber or PLUNumber for example.
            for (const QString &p : properties)
                values << get(p);
            records << values;
        }
        call(QStringLiteral("EndReport"));
        return records;
    }

    int lastRecordCode = 0;               // what the last GetRecord of readReport returned
    FakeDriverDialogs *dialogs = nullptr; // owned by the driver
    kkm::KkmDriver *driver = nullptr;     // the object itself

private:
    // Held by its base type, so the helpers above can reach members only by name, as an outside
    // caller would. What has no name to call, such as currentDevice(), goes through the driver
    // pointer instead.
    std::unique_ptr<AutomationObject> m_object;
};

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data only fills a table, and the
// test of the same name then runs once per row, with init() before every run, so each row starts
// from an empty data folder.
class AutomationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void membersResolveCaseInsensitively_data();
    void membersResolveCaseInsensitively();
    void readOnlyAndWriteOnlyMembers();
    void badPropertyValuesAreRefusedAndNamed_data();
    void badPropertyValuesAreRefusedAndNamed();
    void unconvertibleWritesRaise_data();
    void unconvertibleWritesRaise();
    void versionStreamAccepted();

    void checkWithDiscountClosesWithTotalAndCash();
    void deliveryGivesChangeAndReturnNeedsCash();
    void stornoAndCancelLeaveTotalsAlone();
    void wrongPasswordRefusesSetMode();
    void zReportClosesShiftAndClearsTotals();
    void controlTapeDecodedAndDumped();
    void testModeRecordsNothing();
    void disabledDeviceRefusesOperations();

    void clearOutputDiscardsBatchEndAddApplies();
    void routeFaresRoundTripAllZonePairs();
    void rangesHonourFirstAndLastRecord();
    void singleRecordReadAndWriteWithoutBatch();
    void captionsValuesAndTables();
    void everyCaptionPurposeRoundTrips();
    void everyValuePurposeRoundTrips();
    void valueLimitsPerPurpose_data();
    void valueLimitsPerPurpose();
    void dateAndTimeFollowTheRegistersRules();

    void fiscalizationAndFiscalReports();
    void logicalDevicesHaveTheirOwnRegisters();
    void applicationHandleBeyondAWindowHandleIsRefused_data();
    void applicationHandleBeyondAWindowHandleIsRefused();
    void propertiesDialogEditsTheCurrentDevice();
    void propertiesDialogUnavailable_data();
    void propertiesDialogUnavailable();
    void progressWindowFollowsTheReport();

    void printerFaultRefusesTheSaleAndKeepsTheCheck();
    void lastErrorIsTheLastRefusedCommand();
    void lastErrorIsKeptAcrossARestart();
    void busyDeviceIsWaitedForAsLongAsTimeoutSays();
    void lostLinkStopsPrintingOnly();
    void pendingStateIsReportedUntilTheNextCommand_data();
    void pendingStateIsReportedUntilTheNextCommand();
    void supportedModesAnswerAsSetUp();
    void raisedErrorReplacesTheAccess();
    void factoryResetStartsTheRegisterAfresh();
    void identityAsTheInstallationSetsIt();
    void paperWindowIsAskedForAndRemembered();
    void statusReportsTheDeviceState();
    void drawerOpensForCashAndClosesAfterTheStatus();
    void pendingSubModeLastsUntilTheNextCommand();
    void supportedModesFollowTheModel_data();
    void supportedModesFollowTheModel();

    void stateSurvivesReload();
    void damagedStateFileIsSetAside();
    void damagedTapeIsToldByTheReadThatMeetsIt();
    void serverVersionNeedsEquipmentServer();
};

// Runs once before all tests. When it fails, Qt Test runs none of them, so a missing setting gives
// one clear message and not a confusing failure later on.
void AutomationTest::initTestCase()
{
    QVERIFY2(!binDir().isEmpty(), "ZELTA_BIN_DIR is not set");
}

// Runs before every test and every data row, before a driver is built, because a driver picks up
// the files it finds in the folder.
void AutomationTest::init()
{
    QDir(dataFolder()).removeRecursively();
    // The registration lives outside the data folder, so deleting files does not undo it. A run
    // that stopped before its own unregistering would otherwise let ServerVersion succeed where
    // the test expects -13.
    automation::ClassRegistry().unregisterClass(QStringLiteral("ZeltaLS.Application"));
}

// One row per public member name, with the name itself as the row tag, so a failure tells at once
// which member is gone. Renaming or dropping a member of the driver must fail here, since outside
// callers know it by this spelling.
void AutomationTest::membersResolveCaseInsensitively_data()
{
    QTest::addColumn<QString>("name");
    // Properties and methods are mixed on purpose, since both are found through the same lookup by
    // name.
    const char *const members[]
        = {// results, binding, versions
           "ResultCode", "ResultDescription", "BadParam", "BadParamDescription", "DeviceDescription", "OutboundStream",
           "ApplicationHandle", "ServerVersion", "Version",
           // check operations
           "Name", "Caption", "Summ", "Percents", "Department", "Price", "Quantity", "TypeClose", "Destination",
           "RouteCode", "Registration", "Storno", "Annulate", "Return", "CashIncome", "CashOutcome", "PercentsDiscount",
           "PercentsCharge", "SummDiscount", "SummCharge", "PrintString", "PrinterWrite", "CloseCheck", "Delivery",
           "DisplayDraw", "DisplayWrite", "CancelCheck", "ResetChargeDiscount", "InputRoute", "Beep",
           // modes, reports, service
           "SetMode", "Report", "OpenDrawer", "SubResult", "LockKeyboard", "UnlockKeyboard", "PrintHeader",
           "PrintFooter", "FullCut", "PartialCut", "TestDevice", "ResetSummary", "InitSettings", "ResetSettings",
           "ShowProperties", "Mode", "Password", "ReportType", "TestMode", "EnableCheckSumm", "DeviceEnabled",
           "LockDevices", "DisableParamWindow", "DisablePasswordSettings", "Timeout",
           // status
           "GetStatus", "GetDeviceMetrics", "GetCurrentMode", "GetSupportedMode", "GetLastError", "GetSumm",
           "GetLastSummary", "UMode", "Operator", "LogicalNumber", "Fiscal", "Hour", "Minute", "Second", "Day", "Month",
           "Year", "SerialNumber", "ROMVersion", "AdvancedMode", "SlotNumber", "Model", "DrawerOpened", "SessionOpened",
           "CheckPaperPresent", "ControlPaperPresent", "CoverOpened", "PasswordEntered", "CheckNumber", "Session",
           "PointPosition", "CheckState", "ECRError", "ECRErrorDescription", "UCodePage", "UType", "UMajorVersion",
           "UMinorVersion", "UBuild", "UProtocolVersion", "UModel", "UDescription", "OutOfPaper",
           "PrinterConnectionFailed",
           // logical devices
           "AddDevice", "DeleteDevice", "CurrentDeviceIndex", "CurrentDeviceNumber", "CurrentDeviceName", "PortNumber",
           "BaudRate", "MachineName", "DeviceCount",
           // record tables
           "BeginReport", "GetRecord", "EndReport", "BeginAdd", "SetRecord", "EndAdd", "ClearOutput", "CacheReport",
           "ShowProgress", "FirstRecord", "LastRecord", "RecordType", "TransactionType", "PLUNumber", "Barcode", "Tax",
           "OrderNumber", "OrderCode", "RouteNumber", "RateType", "FirstZone", "LastZone",
           // programming
           "GetCaption", "SetCaption", "GetValue", "SetValue", "GetSettings", "SetSettings", "SetDate", "SetTime",
           "SetPointPosition", "GetPassword", "SetPassword", "Table", "Row", "Field", "FieldType", "CaptionPurpose",
           "Value", "ValuePurpose",
           // tax inspector
           "Fiscalization", "SetSerialNumber", "GetRange", "MachineNumber", "INN", "EndSession", "EndDay", "EndMonth",
           "EndYear"};
    for (const char *member : members)
        QTest::newRow(member) << QString::fromLatin1(member);
}

void AutomationTest::membersResolveCaseInsensitively()
{
    QFETCH(QString, name);
    Kkm kkm;
    // Only the lookup is tried and nothing is called, so names such as ResetSettings or
    // Fiscalization can be in the table without any effect on a register.
    const automation::MemberId id = kkm.object().memberId(name);
    // Needed before the comparisons: for a name that is not found, all three lookups could return
    // UnknownMember and would then compare equal.
    QVERIFY(id != automation::UnknownMember);
    QCOMPARE(kkm.object().memberId(name.toUpper()), id);
    QCOMPARE(kkm.object().memberId(name.toLower()), id);
}

// Wrong use of a member is a raised error and not a result code: writing what is read-only,
// reading what is write-only, naming what does not exist, or giving letters where a number
// belongs.
void AutomationTest::readOnlyAndWriteOnlyMembers()
{
    Kkm kkm;
    QVERIFY_THROWS_EXCEPTION(AutomationError, kkm.set(QStringLiteral("ResultCode"), 1));
    QVERIFY_THROWS_EXCEPTION(AutomationError, kkm.set(QStringLiteral("DeviceCount"), 3));
    // Timeout and RecordType can only be assigned, so a caller has to remember what it set.
    QVERIFY_THROWS_EXCEPTION(AutomationError, kkm.get(QStringLiteral("Timeout")));
    QVERIFY_THROWS_EXCEPTION(AutomationError, kkm.get(QStringLiteral("RecordType")));
    QVERIFY_THROWS_EXCEPTION(AutomationError, kkm.get(QStringLiteral("NoSuchMember")));
    QVERIFY_THROWS_EXCEPTION(AutomationError, kkm.set(QStringLiteral("Price"), QStringLiteral("abc")));
}

// Most rows stand on the edge of a limit, with the last accepted value beside the first refused
// one: department 16 and 17, zone 19 and 20, a name of 20 and of 21 characters.
void AutomationTest::badPropertyValuesAreRefusedAndNamed_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("good");
    QTest::addColumn<QVariant>("bad");
    QTest::newRow("department above 16") << "Department" << QVariant(16) << QVariant(17);
    QTest::newRow("negative price") << "Price" << QVariant(43.2) << QVariant(-1.0);
    QTest::newRow("type close 4") << "TypeClose" << QVariant(3) << QVariant(4);
    // Modes are a set and not a range: 7 is accepted although 6, below it, is not. Speed codes
    // further down work the same way, with 18 accepted and 6 refused.
    QTest::newRow("mode 6") << "Mode" << QVariant(7) << QVariant(6);
    QTest::newRow("password with letters")
        << "Password" << QVariant(QStringLiteral("30")) << QVariant(QStringLiteral("3a"));
    QTest::newRow("zone 20") << "LastZone" << QVariant(19) << QVariant(20);
    QTest::newRow("route 11") << "RouteNumber" << QVariant(10) << QVariant(11);
    QTest::newRow("device name of 21") << "CurrentDeviceName" << QVariant(QString(20, QLatin1Char('N')))
                                       << QVariant(QString(21, QLatin1Char('N')));
    QTest::newRow("unknown speed code") << "BaudRate" << QVariant(18) << QVariant(6);
    // The good barcode has 13 digits and the bad one 14. The next two rows keep the length within
    // the limit, so there only the letter or the blank can be the cause of the refusal.
    QTest::newRow("barcode of 14 digits")
        << "Barcode" << QVariant(QStringLiteral("4600000000001")) << QVariant(QStringLiteral("46000000000012"));
    QTest::newRow("barcode with a letter")
        << "Barcode" << QVariant(QStringLiteral("4600000000001")) << QVariant(QStringLiteral("46x"));
    QTest::newRow("barcode with a blank")
        << "Barcode" << QVariant(QStringLiteral("4600000000001")) << QVariant(QStringLiteral("4600 01"));
}

// Each row goes through a good write, a bad one and the good one again, to show that a refusal
// changes neither the property nor what can be written after it.
void AutomationTest::badPropertyValuesAreRefusedAndNamed()
{
    QFETCH(QString, property);
    QFETCH(QVariant, good);
    QFETCH(QVariant, bad);
    Kkm kkm;
    // Gives the property a known value first, so that the later read can tell a kept value from
    // one that the refused write replaced or cleared.
    kkm.set(property, good);
    QCOMPARE(kkm.code(), 0);
    kkm.set(property, bad);
    QCOMPARE(kkm.code(), -2);
    // The name must come back in the spelling of the table, not in upper or lower case, because
    // callers may show or compare it.
    QCOMPARE(kkm.badParam(), property);
    // BadParam is the same report as a number: positive for a property at fault, and 0 again after
    // the next good write.
    QVERIFY(kkm.get(QStringLiteral("BadParam")).toInt() > 0);
    QCOMPARE(kkm.get(property), good);
    // The next good write clears the report.
    kkm.set(property, good);
    QCOMPARE(kkm.code(), 0);
    // The report does not outlive its cause, so a caller that sees 0 here knows the last write was
    // accepted.
    QCOMPARE(kkm.get(QStringLiteral("BadParam")).toInt(), 0);
}

// These values are not out of range but no numbers at all. That is the difference from the table
// before: there the write returns with code -2, here it must throw.
void AutomationTest::unconvertibleWritesRaise_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("good");
    QTest::addColumn<QVariant>("bad");
    QTest::newRow("letters as PLU number") << "PLUNumber" << QVariant(5) << QVariant(QStringLiteral("abc"));
    QTest::newRow("letters as value") << "Value" << QVariant(7) << QVariant(QStringLiteral("1a"));
    QTest::newRow("letters as port") << "PortNumber" << QVariant(1) << QVariant(QStringLiteral("COM1"));
}

// A value of the wrong type is an automation error, not a refused value:
// the property and the last result stay as they were.
void AutomationTest::unconvertibleWritesRaise()
{
    QFETCH(QString, property);
    QFETCH(QVariant, good);
    QFETCH(QVariant, bad);
    Kkm kkm;
    kkm.set(property, good);
    QCOMPARE(kkm.code(), 0);
    QVERIFY_THROWS_EXCEPTION(AutomationError, kkm.set(property, bad));
    // The code is still that of the good write above. A caller therefore cannot rely on ResultCode
    // to notice such a mistake and has to handle the raised error.
    QCOMPARE(kkm.code(), 0);
    QCOMPARE(kkm.get(property), good);
}

// OutboundStream takes "000" and refuses a text of four digits, the value 256, one more than a
// byte can hold, and an empty text.
void AutomationTest::versionStreamAccepted()
{
    Kkm kkm;
    kkm.set(QStringLiteral("OutboundStream"), QStringLiteral("000"));
    QCOMPARE(kkm.code(), 0);
    kkm.set(QStringLiteral("OutboundStream"), QStringLiteral("0651"));
    QCOMPARE(kkm.code(), -2);
    kkm.set(QStringLiteral("OutboundStream"), QStringLiteral("256"));
    QCOMPARE(kkm.code(), -2);
    // An empty text is refused for this property although Barcode accepts one, so emptiness is
    // decided by each property and not by a common rule for digits.
    kkm.set(QStringLiteral("OutboundStream"), QString());
    QCOMPARE(kkm.code(), -2);
    QCOMPARE(kkm.badParam(), QStringLiteral("OutboundStream"));
    kkm.set(QStringLiteral("Barcode"), QString()); // a digits-only property may be cleared
    QCOMPARE(kkm.code(), 0);
    kkm.set(QStringLiteral("ApplicationHandle"), 12345);
    QCOMPARE(kkm.code(), 0);
    QVERIFY(!kkm.get(QStringLiteral("Version")).toString().isEmpty());
}

// Follows two checks to the drawer. The first is paid in cash and raises it from 100.00 to 186.76;
// the second uses another payment type and must leave it there.
void AutomationTest::checkWithDiscountClosesWithTotalAndCash()
{
    Kkm kkm;
    QCOMPARE(kkm.setMode(1), 0);
    // CashIncome takes its amount from Summ. The 100.00 already in the drawer lets the later
    // comparison show that a payment is added to the cash and does not replace it.
    kkm.set(QStringLiteral("Summ"), 100.0);
    QCOMPARE(kkm.call(QStringLiteral("CashIncome")), 0);
    QCOMPARE(kkm.sell(43.2, 2), 0);
    QCOMPARE(kkm.sell(10.0, 1, 3), 0);
    // Destination 0 applies the 10 percent to the whole check: 86.40 + 10.00 = 96.40, of which
    // 9.64 is taken off.
    kkm.set(QStringLiteral("Percents"), 10.0);
    kkm.set(QStringLiteral("Destination"), 0);
    QCOMPARE(kkm.call(QStringLiteral("PercentsDiscount")), 0);
    // GetStatus overwrites Summ with the total of the open check and CheckState with 1 for a sale
    // check. Both are read from the register and not left over from the assignments above.
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QCOMPARE(kkm.get(QStringLiteral("CheckState")).toInt(), 1);
    QCOMPARE(kkm.get(QStringLiteral("Summ")).toDouble(), 86.76); // (86.40 + 10.00) - 9.64
    kkm.set(QStringLiteral("TypeClose"), 0);
    QCOMPARE(kkm.call(QStringLiteral("CloseCheck")), 0);
    // 100.00 put in earlier plus the 86.76 of the check.
    QCOMPARE(kkm.drawerCash(), 186.76);
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QCOMPARE(kkm.get(QStringLiteral("CheckState")).toInt(), 0);
    QVERIFY(kkm.paperTape().contains(QStringLiteral("ИТОГ  =86.76")));

    // A discount on the last operation only, and a charge by sum.
    QCOMPARE(kkm.sell(50.0, 1), 0);
    QCOMPARE(kkm.sell(20.0, 1), 0);
    // With Destination 1 only the sale of 20.00 is halved, which leaves 50.00 + 10.00 = 60.00. If
    // the discount took the whole check, 35.00 would be left.
    kkm.set(QStringLiteral("Destination"), 1);
    kkm.set(QStringLiteral("Percents"), 50.0);
    QCOMPARE(kkm.call(QStringLiteral("PercentsDiscount")), 0);
    // Back to the whole check before the charge, since Destination keeps its value between
    // commands. The 0.50 brings the check to 60.50.
    kkm.set(QStringLiteral("Destination"), 0);
    kkm.set(QStringLiteral("Summ"), 0.5);
    QCOMPARE(kkm.call(QStringLiteral("SummCharge")), 0);
    kkm.set(QStringLiteral("TypeClose"), 1);
    QCOMPARE(kkm.call(QStringLiteral("CloseCheck")), 0);
    QCOMPARE(kkm.drawerCash(), 186.76); // paid by another payment type
}

// Delivery closes a sale with the amount the customer hands over, so it needs at least the total.
// The second half closes a return check larger than the cash in the drawer.
void AutomationTest::deliveryGivesChangeAndReturnNeedsCash()
{
    Kkm kkm;
    QCOMPARE(kkm.setMode(1), 0);
    QCOMPARE(kkm.sell(43.2, 2), 0);
    // 50.00 does not cover 43.20 x 2 = 86.40. The check must stay open after this refusal, since
    // the next Delivery closes the same one.
    kkm.set(QStringLiteral("Summ"), 50.0);
    QCOMPARE(kkm.call(QStringLiteral("Delivery")), -10);
    QCOMPARE(kkm.badParam(), QStringLiteral("Summ"));
    kkm.set(QStringLiteral("Summ"), 100.0);
    QCOMPARE(kkm.call(QStringLiteral("Delivery")), 0);
    // The drawer gains 86.40, not 100.00, because the 13.60 of change goes out again.
    QCOMPARE(kkm.drawerCash(), 86.4);
    QVERIFY(kkm.paperTape().contains(QStringLiteral("СДАЧА  =13.60")));

    // A return of more than the drawer holds is refused while cash is checked.
    QCOMPARE(kkm.call(QStringLiteral("Return")), 0); // Price 43.2 x 2 again
    // Refused, but the helper has already set Price to 1.0 and Quantity to 1, so the next Return
    // adds 1.00 and brings the return check to 87.40.
    QCOMPARE(kkm.sell(1.0, 1), -8);                  // no sale inside a return check
    kkm.set(QStringLiteral("Price"), 1.0);
    QCOMPARE(kkm.call(QStringLiteral("Return")), 0);
    // The drawer holds 86.40 and the check needs 87.40, so closing it in cash fails with -9 while
    // the sum is checked. The refusal leaves the check open for the second attempt.
    kkm.set(QStringLiteral("EnableCheckSumm"), true);
    kkm.set(QStringLiteral("TypeClose"), 0);
    QCOMPARE(kkm.call(QStringLiteral("CloseCheck")), -9);
    kkm.set(QStringLiteral("EnableCheckSumm"), false);
    QCOMPARE(kkm.call(QStringLiteral("CloseCheck")), 0);
    // 86.40 - 87.40 = -1.00: with the check of the sum off, the register lets the drawer go below
    // zero.
    QCOMPARE(kkm.drawerCash(), -1.0);
}

// Storno takes goods back out of an open check and CancelCheck drops the check whole; neither may
// move the cash.
void AutomationTest::stornoAndCancelLeaveTotalsAlone()
{
    Kkm kkm;
    QCOMPARE(kkm.setMode(1), 0);
    QCOMPARE(kkm.sell(10.0, 3), 0);
    QCOMPARE(kkm.sell(5.0, 1), 0);
    // The last sale left Price at 5.0, so the price of the first one must be set again: Storno
    // finds the goods to take back by price and quantity.
    kkm.set(QStringLiteral("Price"), 10.0);
    kkm.set(QStringLiteral("Quantity"), 2.0);
    QCOMPARE(kkm.call(QStringLiteral("Storno")), 0);
    // Three were sold at 10.00 and two are already taken back, so five more are refused with -11.
    kkm.set(QStringLiteral("Quantity"), 5.0);
    QCOMPARE(kkm.call(QStringLiteral("Storno")), -11);
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    // 10.00 x 3 + 5.00 = 35.00, less 10.00 x 2, gives 15.00. The refused Storno has taken nothing
    // off.
    QCOMPARE(kkm.get(QStringLiteral("Summ")).toDouble(), 15.0);
    QCOMPARE(kkm.call(QStringLiteral("CancelCheck")), 0);
    // There is no check left to cancel, which is a refusal of its own, -7, and not a silent
    // success.
    QCOMPARE(kkm.call(QStringLiteral("CancelCheck")), -7);
    QCOMPARE(kkm.drawerCash(), 0.0);
}

void AutomationTest::wrongPasswordRefusesSetMode()
{
    Kkm kkm;
    QCOMPARE(kkm.setMode(1, QStringLiteral("99")), -4);
    QCOMPARE(kkm.badParam(), QStringLiteral("Password"));
    QVERIFY(!kkm.description().isEmpty());
    // Mode still holds the 1 that setMode() assigned, so the register has to be asked.
    // GetCurrentMode replaces it with the real mode, 0, which shows that the refused command did
    // not switch.
    QCOMPARE(kkm.call(QStringLiteral("GetCurrentMode")), 0);
    QCOMPARE(kkm.get(QStringLiteral("Mode")).toInt(), 0);
    // A cashier may sell but not close the shift; the administrator may.
    QCOMPARE(kkm.setMode(1, QStringLiteral("5")), 0);
    // The password also tells who works: password 5 makes operator 5, and the default 30 appears
    // as operator 30 on the control tape.
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QCOMPARE(kkm.get(QStringLiteral("Operator")).toInt(), 5);
    QCOMPARE(kkm.setMode(3, QStringLiteral("5")), -4);
    // The refusal just before must not lock the register: a password with enough rights is
    // accepted straight after it.
    QCOMPARE(kkm.setMode(3, QStringLiteral("29")), 0);
    // Commands of another mode are refused.
    QCOMPARE(kkm.sell(1.0, 1), -3);
}

// One shift from the first sale to the Z report. The report resets the shift totals but keeps both
// the drawer cash and the sum that GetLastSummary returns.
void AutomationTest::zReportClosesShiftAndClearsTotals()
{
    Kkm kkm;
    QCOMPARE(kkm.setMode(1), 0);
    QCOMPARE(kkm.sell(40.0, 1), 0);
    QCOMPARE(kkm.call(QStringLiteral("CloseCheck")), 0);
    // Session counts the closed shifts, so it is still 0 while the first shift is open.
    // SessionOpened is what tells that the sale has opened one.
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QCOMPARE(kkm.get(QStringLiteral("Session")).toInt(), 0);
    QVERIFY(kkm.get(QStringLiteral("SessionOpened")).toBool());

    QCOMPARE(kkm.setMode(3), 0);
    // Report type 1 is the Z report and belongs to mode 3. The same type is tried again in mode 2
    // at the end and refused there with -3.
    kkm.set(QStringLiteral("ReportType"), 1);
    QCOMPARE(kkm.call(QStringLiteral("Report")), 0);
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QCOMPARE(kkm.get(QStringLiteral("Session")).toInt(), 1);
    QVERIFY(!kkm.get(QStringLiteral("SessionOpened")).toBool());
    QCOMPARE(kkm.call(QStringLiteral("GetLastSummary")), 0);
    QCOMPARE(kkm.get(QStringLiteral("Summ")).toDouble(), 40.0);
    QCOMPARE(kkm.drawerCash(), 40.0); // the drawer keeps its cash

    // The X report of the new shift starts from zero.
    QCOMPARE(kkm.setMode(2), 0);
    kkm.set(QStringLiteral("ReportType"), 2);
    QCOMPARE(kkm.call(QStringLiteral("Report")), 0);
    const QString paper = kkm.paperTape();
    // The tape still holds the Z report with its 40.00, so a search over the whole text would
    // prove nothing about the new shift. Only the part from the last X heading on is looked at.
    const QString xReport = paper.mid(paper.lastIndexOf(QStringLiteral("X-ОТЧЁТ")));
    QVERIFY(xReport.contains(QStringLiteral("ПРОДАЖИ  =0.00")));
    QVERIFY(paper.contains(QStringLiteral("ПРОДАЖИ  =40.00")));
    // A Z report is not an X-mode report.
    kkm.set(QStringLiteral("ReportType"), 1);
    QCOMPARE(kkm.call(QStringLiteral("Report")), -3);
}

// Reads the same tape in three ways: whole (type 12), by one check (type 13) and as raw bytes
// (type 15). The second check is cancelled, so the reports must also tell complete and cancelled
// checks apart.
void AutomationTest::controlTapeDecodedAndDumped()
{
    Kkm kkm;
    QCOMPARE(kkm.setMode(1), 0);
    QCOMPARE(kkm.sell(12.5, 2, 4), 0);
    QCOMPARE(kkm.call(QStringLiteral("CloseCheck")), 0);
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    // Taken before the next sale starts another check, so the number belongs to the closed one.
    const int check = kkm.get(QStringLiteral("CheckNumber")).toInt();
    QCOMPARE(kkm.sell(1.0, 1), 0);
    QCOMPARE(kkm.call(QStringLiteral("CancelCheck")), 0);

    // The order here gives the column numbers used below: 1 is the transaction type and 2 the sum.
    const QStringList columns{QStringLiteral("CheckNumber"), QStringLiteral("TransactionType"), QStringLiteral("Summ"),
                              QStringLiteral("Department"), QStringLiteral("Operator")};
    const QList<QVariantList> all = kkm.readReport(12, columns);
    QCOMPARE(kkm.lastRecordCode, -16); // the loop ended at the end of the tape
    QCOMPARE(all.size(), 5);           // sale, payment, closing; sale, cancellation

    // Reading the whole tape has filled CheckNumber from its records, so the number is assigned
    // again before the report that selects by it.
    kkm.set(QStringLiteral("CheckNumber"), check);
    const QList<QVariantList> one = kkm.readReport(13, columns);
    QCOMPARE(one.size(), 3);
    // The sale as recorded: 12.5 x 2 = 25.00 in department 4 by operator 30, since the mode was
    // entered with password 30. Transaction type 1 is a sale, and the closing record two rows on
    // has type 50.
    QCOMPARE(one[0], (QVariantList{check, 1, 25.0, 4, 30}));
    QCOMPARE(one[2][1].toInt(), 50);
    QCOMPARE(one[2][2].toDouble(), 25.0);

    kkm.set(QStringLiteral("CacheReport"), true);
    // CheckNumber still holds the closed check after the last report, so the dump has the same
    // three records. Each comes as one string of digits in Caption.
    const QList<QVariantList> dump = kkm.readReport(15, {QStringLiteral("Caption")});
    QCOMPARE(dump.size(), 3);
    for (const QVariantList &row : dump) {
        const QString digits = row[0].toString();
        // Every byte is written as three decimal digits, so the length must divide by 3. Type 1
        // comes out as "001" and the closing type 50 as "050".
        QVERIFY(!digits.isEmpty() && digits.size() % 3 == 0);
    }
    QCOMPARE(dump[0][0].toString().left(3), QStringLiteral("001")); // the first byte is the type
    QCOMPARE(dump[2][0].toString().left(3), QStringLiteral("050"));
    kkm.set(QStringLiteral("CheckNumber"), 999);
    // BeginReport is called directly, because readReport() would return an empty list and lose the
    // code.
    kkm.set(QStringLiteral("ReportType"), 13);
    QCOMPARE(kkm.call(QStringLiteral("BeginReport")), -18);
    QCOMPARE(kkm.badParam(), QStringLiteral("CheckNumber"));
}

// In test mode the register works on sums of its own. Switching back must show the real ones
// untouched: no cash, no tape records and no check number used.
void AutomationTest::testModeRecordsNothing()
{
    Kkm kkm;
    QCOMPARE(kkm.setMode(1), 0);
    kkm.set(QStringLiteral("TestMode"), true);
    QCOMPARE(kkm.sell(30.0, 1), 0);
    QCOMPARE(kkm.call(QStringLiteral("CloseCheck")), 0);
    // While the mode is on, the trial sale counts in full, so a caller can rehearse a complete
    // check and see a plausible drawer.
    QCOMPARE(kkm.drawerCash(), 30.0);
    // The paper is shared by both modes, so the trial check carries a mark that keeps it from
    // passing for a real one.
    QVERIFY(kkm.paperTape().contains(QStringLiteral("ТЕСТОВЫЙ РЕЖИМ")));
    kkm.set(QStringLiteral("TestMode"), false);
    QCOMPARE(kkm.drawerCash(), 0.0);
    QCOMPARE(kkm.readReport(12, {QStringLiteral("TransactionType")}).size(), 0);
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QCOMPARE(kkm.get(QStringLiteral("CheckNumber")).toInt(), 0);
}

// With DeviceEnabled off, commands to the register fail with -5 and name that property, while
// plain property writes still work. Switching it on again is enough to go on.
void AutomationTest::disabledDeviceRefusesOperations()
{
    Kkm kkm;
    kkm.set(QStringLiteral("DeviceEnabled"), false);
    QCOMPARE(kkm.call(QStringLiteral("Beep")), -5);
    QCOMPARE(kkm.badParam(), QStringLiteral("DeviceEnabled"));
    QCOMPARE(kkm.setMode(1), -5);
    // Driver-level work goes on.
    kkm.set(QStringLiteral("Price"), 1.0);
    QCOMPARE(kkm.code(), 0);
    kkm.set(QStringLiteral("DeviceEnabled"), true);
    QCOMPARE(kkm.call(QStringLiteral("Beep")), 0);
}

// A batch opened by BeginAdd collects records and writes them only at EndAdd. ClearOutput drops
// them, and a record refused by SetRecord never becomes part of them.
void AutomationTest::clearOutputDiscardsBatchEndAddApplies()
{
    Kkm kkm;
    const QStringList columns{QStringLiteral("PLUNumber"),  QStringLiteral("Name"), QStringLiteral("Price"),
                              QStringLiteral("Department"), QStringLiteral("Tax"),  QStringLiteral("Barcode"),
                              QStringLiteral("Quantity")};
    // Returns a bool and does not check by itself, because a failing QVERIFY returns without a
    // value, which a lambda returning bool cannot do. The caller wraps the whole call in one
    // QVERIFY.
    auto addGoods = [&kkm](int count) {
        kkm.set(QStringLiteral("RecordType"), 0);
        if (kkm.call(QStringLiteral("BeginAdd")) != 0)
            return false;
        for (int i = 1; i <= count; ++i) {
            kkm.set(QStringLiteral("PLUNumber"), i);
            kkm.set(QStringLiteral("Name"), QStringLiteral("ТОВАР %1").arg(i));
            // Every field depends on i, so a mix-up of fields or rows shows. For i = 2 the price
            // is 3.00, the department 2, the barcode 460000002 and the quantity 20.
            kkm.set(QStringLiteral("Price"), 1.5 * i);
            kkm.set(QStringLiteral("Department"), i);
            kkm.set(QStringLiteral("Tax"), 1);
            kkm.set(QStringLiteral("Barcode"), QStringLiteral("46000000%1").arg(i));
            kkm.set(QStringLiteral("Quantity"), 10.0 * i);
            if (kkm.call(QStringLiteral("SetRecord")) != 0)
                return false;
        }
        return true;
    };

    kkm.set(QStringLiteral("RecordType"), 0);
    // Tried before mode 4 is entered. The later success of addGoods() then shows that the mode was
    // the only obstacle.
    QCOMPARE(kkm.call(QStringLiteral("BeginAdd")), -3); // programming mode only
    QCOMPARE(kkm.setMode(4), 0);
    QVERIFY(addGoods(3));
    QCOMPARE(kkm.call(QStringLiteral("ClearOutput")), 0);
    QCOMPARE(kkm.readReport(16, columns).size(), 0);
    // ClearOutput ends the batch as well as emptying it, so there is nothing left for EndAdd to
    // finish: -29.
    QCOMPARE(kkm.call(QStringLiteral("EndAdd")), -29);

    QVERIFY(addGoods(3));
    // A report may run while the batch is open. It sees none of the waiting records, and it does
    // not end the batch, since EndAdd still succeeds after it.
    QCOMPARE(kkm.readReport(16, columns).size(), 0); // nothing until the batch ends
    QCOMPARE(kkm.call(QStringLiteral("EndAdd")), 0);
    const QList<QVariantList> goods = kkm.readReport(16, columns);
    QCOMPARE(goods.size(), 3);
    QCOMPARE(goods[1], (QVariantList{2, QStringLiteral("ТОВАР 2"), 3.0, 2, 1, QStringLiteral("460000002"), 20.0}));

    // A refused record fails SetRecord and stays out of the batch.
    kkm.set(QStringLiteral("RecordType"), 1);
    QCOMPARE(kkm.call(QStringLiteral("BeginAdd")), 0);
    // February has no day 31. Each field is valid alone, so the property writes pass and only
    // SetRecord, which sees them together, can refuse the date and blame Day.
    kkm.set(QStringLiteral("OrderNumber"), 7);
    kkm.set(QStringLiteral("Day"), 31);
    kkm.set(QStringLiteral("Month"), 2);
    kkm.set(QStringLiteral("Year"), 2021);
    QCOMPARE(kkm.call(QStringLiteral("SetRecord")), -2);
    QCOMPARE(kkm.badParam(), QStringLiteral("Day"));
    // The batch survives the refused record and ends normally with nothing in it.
    QCOMPARE(kkm.call(QStringLiteral("EndAdd")), 0);
    QCOMPARE(kkm.readReport(17, {QStringLiteral("OrderNumber")}).size(), 0);
}

// Fills the fare table of one route and rate for every pair of zones, then reads it back.
// RouteNumber and RateType are set once, since they stay the same for the whole batch.
void AutomationTest::routeFaresRoundTripAllZonePairs()
{
    Kkm kkm;
    QCOMPARE(kkm.setMode(4), 0);
    kkm.set(QStringLiteral("RouteNumber"), 3);
    kkm.set(QStringLiteral("RateType"), 1);
    kkm.set(QStringLiteral("RecordType"), 2);
    QCOMPARE(kkm.call(QStringLiteral("BeginAdd")), 0);
    // Only pairs whose last zone is not before the first exist, so the 20 zones give 20 + 19 + ...
    // + 1 = 210 records and not 400.
    for (int f = 0; f < 20; ++f)
        for (int l = f; l < 20; ++l) {
            kkm.set(QStringLiteral("FirstZone"), f);
            kkm.set(QStringLiteral("LastZone"), l);
            // The price spells out its pair: zones 3 and 7 give 307.25. No two pairs share a
            // price, so a fare stored in the wrong cell cannot go unnoticed. A quarter is exact in
            // binary, which keeps the comparison free of rounding.
            kkm.set(QStringLiteral("Price"), f * 100 + l + 0.25);
            QCOMPARE(kkm.call(QStringLiteral("SetRecord")), 0);
        }
    QCOMPARE(kkm.call(QStringLiteral("EndAdd")), 0);

    const QStringList columns{QStringLiteral("FirstZone"), QStringLiteral("LastZone"), QStringLiteral("Price")};
    const QList<QVariantList> fares = kkm.readReport(18, columns);
    QCOMPARE(fares.size(), 210);
    QSet<int> seen;
    for (const QVariantList &fare : fares) {
        const int f = fare[0].toInt(), l = fare[1].toInt();
        QVERIFY(l >= f);
        QCOMPARE(fare[2].toDouble(), f * 100 + l + 0.25);
        // Numbers the pairs without overlap, as the last zone stays below 20. The set would be
        // smaller than 210 if one pair came twice and another not at all, which the size of the
        // report alone would not show.
        seen.insert(f * 20 + l);
    }
    QCOMPARE(seen.size(), 210);
    // The first and last records pin the order too: by first zone, then by last zone, from 0-0
    // with 0.25 up to 19-19 with 1919.25.
    QCOMPARE(fares.first(), (QVariantList{0, 0, 0.25}));
    QCOMPARE(fares.last(), (QVariantList{19, 19, 1919.25}));

    // The other rate type of the route is untouched.
    kkm.set(QStringLiteral("RateType"), 0);
    for (const QVariantList &fare : kkm.readReport(18, columns))
        QCOMPARE(fare[2].toDouble(), 0.0);
    // A last zone before the first is refused.
    kkm.set(QStringLiteral("FirstZone"), 5);
    // Written after the report, which had left its own zones in these properties. With no batch
    // open and RecordType still 2, SetRecord tries to store the single fare at once, and the pair
    // 5 and 4 is refused.
    kkm.set(QStringLiteral("LastZone"), 4);
    QCOMPARE(kkm.call(QStringLiteral("SetRecord")), -2);
    QCOMPARE(kkm.badParam(), QStringLiteral("LastZone"));
}

// FirstRecord and LastRecord limit the goods report by PLU number, both ends included, but mean
// nothing to the fare table of a route.
void AutomationTest::rangesHonourFirstAndLastRecord()
{
    Kkm kkm;
    QCOMPARE(kkm.setMode(4), 0);
    kkm.set(QStringLiteral("RecordType"), 0);
    for (int i = 1; i <= 10; ++i) {
        // Only even numbers exist, so the lower limit 5 matches no record. The report must begin
        // at the next one, 6, and not fail or count positions.
        kkm.set(QStringLiteral("PLUNumber"), i * 2); // 2, 4, ..., 20
        QCOMPARE(kkm.call(QStringLiteral("SetRecord")), 0);
    }
    kkm.set(QStringLiteral("FirstRecord"), 5);
    kkm.set(QStringLiteral("LastRecord"), 10);
    QCOMPARE(kkm.readReport(16, {QStringLiteral("PLUNumber")}), (QList<QVariantList>{{6}, {8}, {10}}));
    // A cached report must give the same selection as one read record by record.
    kkm.set(QStringLiteral("CacheReport"), true);
    QCOMPARE(kkm.readReport(16, {QStringLiteral("PLUNumber")}).size(), 3);

    // A route's table is read whole whatever the range holds, also a range
    // that the other tables refuse.
    const QStringList zones{QStringLiteral("FirstZone"), QStringLiteral("LastZone")};
    // Both ways of reading are tried, first with a range smaller than the table and then with a
    // reversed one.
    for (const bool cached : {false, true}) {
        kkm.set(QStringLiteral("CacheReport"), cached);
        kkm.set(QStringLiteral("FirstRecord"), 1);
        kkm.set(QStringLiteral("LastRecord"), 5);
        const QList<QVariantList> whole = kkm.readReport(18, zones);
        QCOMPARE(whole.size(), 210);
        QCOMPARE(whole.first(), (QVariantList{0, 0}));
        // The 20 pairs of first zone 0 take positions 0 to 19, so position 20 is the first pair of
        // zone 1, and that starts at 1-1 since 1-0 does not exist.
        QCOMPARE(whole[20], (QVariantList{1, 1}));
        QCOMPARE(whole.last(), (QVariantList{19, 19}));
        // A range that ends before it begins. The fare report ignores it and returns all 210
        // pairs, while the goods report below refuses the very same values with -2 and blames
        // LastRecord.
        kkm.set(QStringLiteral("FirstRecord"), 11);
        kkm.set(QStringLiteral("LastRecord"), 10);
        QCOMPARE(kkm.readReport(18, zones).size(), 210);
    }

    kkm.set(QStringLiteral("ReportType"), 16);
    QCOMPARE(kkm.call(QStringLiteral("BeginReport")), -2);
    QCOMPARE(kkm.badParam(), QStringLiteral("LastRecord"));
}

// Outside a batch SetRecord stores one record at once, and GetRecord without BeginReport reads
// one. ReportType chooses the table and the number property, here OrderNumber, chooses the record.
void AutomationTest::singleRecordReadAndWriteWithoutBatch()
{
    Kkm kkm;
    QCOMPARE(kkm.setMode(4), 0);
    kkm.set(QStringLiteral("RecordType"), 1);
    kkm.set(QStringLiteral("OrderNumber"), 12);
    kkm.set(QStringLiteral("OrderCode"), QStringLiteral("A-77"));
    kkm.set(QStringLiteral("Price"), 99.5);
    kkm.set(QStringLiteral("Day"), 5);
    kkm.set(QStringLiteral("Month"), 3);
    kkm.set(QStringLiteral("Year"), 2021);
    kkm.set(QStringLiteral("TypeClose"), 2);
    QCOMPARE(kkm.call(QStringLiteral("SetRecord")), 0);
    // Clears what was just written, so that the values read back below can only come from the
    // register.
    kkm.set(QStringLiteral("OrderCode"), QString());
    kkm.set(QStringLiteral("Price"), 0.0);
    kkm.set(QStringLiteral("ReportType"), 17);
    QCOMPARE(kkm.call(QStringLiteral("GetRecord")), 0);
    QCOMPARE(kkm.get(QStringLiteral("OrderCode")).toString(), QStringLiteral("A-77"));
    QCOMPARE(kkm.get(QStringLiteral("Price")).toDouble(), 99.5);
    QCOMPARE(kkm.get(QStringLiteral("TypeClose")).toInt(), 2);
    kkm.set(QStringLiteral("OrderNumber"), 13);
    // -18 says that the table has no such record. It differs from -16, which ends a running
    // report.
    QCOMPARE(kkm.call(QStringLiteral("GetRecord")), -18);
    // A running report of another kind does not capture a single read.
    kkm.set(QStringLiteral("ReportType"), 16);
    // The goods table is empty, so if this report answered the next GetRecord, that call would end
    // with -16 and not return the order.
    QCOMPARE(kkm.call(QStringLiteral("BeginReport")), 0);
    kkm.set(QStringLiteral("OrderNumber"), 12);
    kkm.set(QStringLiteral("ReportType"), 17);
    QCOMPARE(kkm.call(QStringLiteral("GetRecord")), 0);
    QCOMPARE(kkm.get(QStringLiteral("OrderCode")).toString(), QStringLiteral("A-77"));
    QCOMPARE(kkm.call(QStringLiteral("EndReport")), 0);
    // The tape has no number by which to find a single record, so without a running report
    // GetRecord is refused with -17.
    kkm.set(QStringLiteral("ReportType"), 12);
    QCOMPARE(kkm.call(QStringLiteral("GetRecord")), -17);
}

// Goes through the settings of programming mode. Nearly every step has one pattern: write a value,
// put something else into the property, then read from the register, so that a leftover property
// value cannot pass for a stored one.
void AutomationTest::captionsValuesAndTables()
{
    Kkm kkm;
    QCOMPARE(kkm.setMode(4), 0);
    kkm.set(QStringLiteral("CaptionPurpose"), 0);
    kkm.set(QStringLiteral("Caption"), QStringLiteral("МАГАЗИН У ДОМА"));
    QCOMPARE(kkm.call(QStringLiteral("SetCaption")), 0);
    // For this purpose Caption must hold digits. The property itself takes any text, so the
    // refusal comes from SetCaption, which knows what the text is for.
    kkm.set(QStringLiteral("CaptionPurpose"), 6); // cashier 1's password: digits only
    kkm.set(QStringLiteral("Caption"), QStringLiteral("пароль"));
    QCOMPARE(kkm.call(QStringLiteral("SetCaption")), -2);
    QCOMPARE(kkm.badParam(), QStringLiteral("Caption"));
    kkm.set(QStringLiteral("CaptionPurpose"), 0);
    kkm.set(QStringLiteral("Caption"), QString());
    QCOMPARE(kkm.call(QStringLiteral("GetCaption")), 0);
    QCOMPARE(kkm.get(QStringLiteral("Caption")).toString(), QStringLiteral("МАГАЗИН У ДОМА"));
    QCOMPARE(kkm.call(QStringLiteral("PrintHeader")), 0);
    QVERIFY(kkm.paperTape().contains(QStringLiteral("МАГАЗИН У ДОМА")));

    kkm.set(QStringLiteral("ValuePurpose"), 2); // a yes/no setting
    kkm.set(QStringLiteral("Value"), 2);
    QCOMPARE(kkm.call(QStringLiteral("SetValue")), -2);
    QCOMPARE(kkm.badParam(), QStringLiteral("Value"));
    kkm.set(QStringLiteral("Value"), 0);
    QCOMPARE(kkm.call(QStringLiteral("SetValue")), 0);
    // Set to the opposite of what was stored. If GetValue did nothing, the 1 would remain and the
    // comparison with 0 would fail.
    kkm.set(QStringLiteral("Value"), 1);
    QCOMPARE(kkm.call(QStringLiteral("GetValue")), 0);
    QCOMPARE(kkm.get(QStringLiteral("Value")).toInt(), 0);

    // Table fields travel as text whatever their type; the type must match.
    kkm.set(QStringLiteral("Table"), 2);
    kkm.set(QStringLiteral("Row"), 3);
    kkm.set(QStringLiteral("Field"), 1);
    // FieldType must agree with the field: 1 is text, 0 a number and 2 a row of bytes. Field 2 of
    // this table is a number, so with type 1 still set it is refused even though "2" would be a
    // fine number.
    kkm.set(QStringLiteral("FieldType"), 1);
    kkm.set(QStringLiteral("Caption"), QStringLiteral("БАКАЛЕЯ"));
    QCOMPARE(kkm.call(QStringLiteral("SetSettings")), 0);
    kkm.set(QStringLiteral("Field"), 2);
    kkm.set(QStringLiteral("Caption"), QStringLiteral("2"));
    QCOMPARE(kkm.call(QStringLiteral("SetSettings")), -2);
    QCOMPARE(kkm.badParam(), QStringLiteral("FieldType"));
    kkm.set(QStringLiteral("FieldType"), 0);
    // Now the type is right and the text is not a number, so the blame moves from FieldType to
    // Caption.
    kkm.set(QStringLiteral("Caption"), QStringLiteral("x2"));
    QCOMPARE(kkm.call(QStringLiteral("SetSettings")), -2);
    QCOMPARE(kkm.badParam(), QStringLiteral("Caption"));
    kkm.set(QStringLiteral("Table"), 5);
    kkm.set(QStringLiteral("Row"), 1);
    kkm.set(QStringLiteral("Field"), 1);
    kkm.set(QStringLiteral("FieldType"), 2);
    // Bytes are given in hexadecimal, in either case and with the leading zero left out if wished.
    // They come back in one form: "a 0F ff" is read as "0A 0F FF".
    kkm.set(QStringLiteral("Caption"), QStringLiteral("a 0F ff"));
    QCOMPARE(kkm.call(QStringLiteral("SetSettings")), 0);
    // Returns to the text field to show that writing another table has not disturbed it. Field
    // needs no change, as it is 1 in both places.
    kkm.set(QStringLiteral("Table"), 2);
    kkm.set(QStringLiteral("Row"), 3);
    kkm.set(QStringLiteral("FieldType"), 1);
    QCOMPARE(kkm.call(QStringLiteral("GetSettings")), 0);
    QCOMPARE(kkm.get(QStringLiteral("Caption")).toString(), QStringLiteral("БАКАЛЕЯ"));
    kkm.set(QStringLiteral("Table"), 5);
    kkm.set(QStringLiteral("Row"), 1);
    kkm.set(QStringLiteral("FieldType"), 2);
    QCOMPARE(kkm.call(QStringLiteral("GetSettings")), 0);
    QCOMPARE(kkm.get(QStringLiteral("Caption")).toString(), QStringLiteral("0A 0F FF"));

    // Date, time and the decimal point come back through the status.
    kkm.set(QStringLiteral("Day"), 29);
    kkm.set(QStringLiteral("Month"), 2);
    // 2023 is not a leap year, so February 29 is refused, while the same day and month pass with
    // 2024. SetDate checks the three properties together.
    kkm.set(QStringLiteral("Year"), 2023);
    QCOMPARE(kkm.call(QStringLiteral("SetDate")), -2);
    QCOMPARE(kkm.badParam(), QStringLiteral("Day"));
    kkm.set(QStringLiteral("Year"), 2024);
    QCOMPARE(kkm.call(QStringLiteral("SetDate")), 0);
    kkm.set(QStringLiteral("Hour"), 9);
    kkm.set(QStringLiteral("Minute"), 5);
    kkm.set(QStringLiteral("Second"), 7);
    QCOMPARE(kkm.call(QStringLiteral("SetTime")), 0);
    kkm.set(QStringLiteral("PointPosition"), 3);
    QCOMPARE(kkm.call(QStringLiteral("SetPointPosition")), 0);
    // Overwritten so that the 3 read after GetStatus must come from the register.
    kkm.set(QStringLiteral("PointPosition"), 0);
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QCOMPARE(kkm.get(QStringLiteral("Day")).toInt(), 29);
    QCOMPARE(kkm.get(QStringLiteral("Month")).toInt(), 2);
    QCOMPARE(kkm.get(QStringLiteral("Year")).toInt(), 2024);
    QCOMPARE(kkm.get(QStringLiteral("Hour")).toInt(), 9);
    // Not an exact comparison, because the clock of the register runs on between SetTime and
    // GetStatus.
    QVERIFY(kkm.get(QStringLiteral("Minute")).toInt() >= 5);
    QCOMPARE(kkm.get(QStringLiteral("PointPosition")).toInt(), 3);

    kkm.set(QStringLiteral("Password"), QStringLiteral("1234"));
    // Blocks SetPassword with -35 and leaves the Password property as it is, so once the switch is
    // off the same value can be stored without assigning it again.
    kkm.set(QStringLiteral("DisablePasswordSettings"), true);
    QCOMPARE(kkm.call(QStringLiteral("SetPassword")), -35);
    kkm.set(QStringLiteral("DisablePasswordSettings"), false);
    QCOMPARE(kkm.call(QStringLiteral("SetPassword")), 0);
    kkm.set(QStringLiteral("Password"), QString());
    QCOMPARE(kkm.call(QStringLiteral("GetPassword")), 0);
    QCOMPARE(kkm.get(QStringLiteral("Password")).toString(), QStringLiteral("1234"));
}

// Writes all 73 purposes before reading any. If two of them shared a place in the register, the
// later write would spoil the earlier one and the second loop would find it.
void AutomationTest::everyCaptionPurposeRoundTrips()
{
    Kkm kkm;
    // Captions are programmed in mode 4 only, and read in any.
    QCOMPARE(kkm.setMode(1), 0);
    kkm.set(QStringLiteral("Caption"), QStringLiteral("ДРУГАЯ"));
    QCOMPARE(kkm.call(QStringLiteral("SetCaption")), -3);
    QCOMPARE(kkm.call(QStringLiteral("GetCaption")), 0);
    QVERIFY(kkm.get(QStringLiteral("Caption")).toString() != QStringLiteral("ДРУГАЯ"));

    QCOMPARE(kkm.setMode(4), 0);
    // Purposes 6 to 35 are passwords and take digits only.
    const auto textFor = [](int purpose) {
        // The text contains the purpose, so no two are alike. Purpose 6 gets 1006 and purpose 35
        // gets 1035, which satisfies the rule of digits only.
        return purpose >= 6 && purpose <= 35 ? QString::number(1000 + purpose)
                                             : QStringLiteral("Строка %1").arg(purpose);
    };
    for (int purpose = 0; purpose < 73; ++purpose) {
        kkm.set(QStringLiteral("CaptionPurpose"), purpose);
        kkm.set(QStringLiteral("Caption"), textFor(purpose));
        QCOMPARE(kkm.call(QStringLiteral("SetCaption")), 0);
    }
    for (int purpose = 0; purpose < 73; ++purpose) {
        kkm.set(QStringLiteral("CaptionPurpose"), purpose);
        kkm.set(QStringLiteral("Caption"), QString());
        QCOMPARE(kkm.call(QStringLiteral("GetCaption")), 0);
        QCOMPARE(kkm.get(QStringLiteral("Caption")).toString(), textFor(purpose));
    }
    // Purpose 73 is refused by the property write itself, before any command. An overlong caption
    // is refused only by SetCaption.
    kkm.set(QStringLiteral("CaptionPurpose"), 73);
    QCOMPARE(kkm.code(), -2);
    QCOMPARE(kkm.badParam(), QStringLiteral("CaptionPurpose"));
    kkm.set(QStringLiteral("CaptionPurpose"), 0);
    // One character more than the 40 that a caption may have.
    kkm.set(QStringLiteral("Caption"), QString(41, QLatin1Char('x')));
    QCOMPARE(kkm.call(QStringLiteral("SetCaption")), -2);
    QCOMPARE(kkm.badParam(), QStringLiteral("Caption"));
}

// Each purpose is written and read back at once, with 0 put into the property between the two so
// that the 1 must come from the register.
void AutomationTest::everyValuePurposeRoundTrips()
{
    Kkm kkm;
    QCOMPARE(kkm.setMode(4), 0);
    // 1 is within the limits of every purpose.
    for (int purpose = 0; purpose < 52; ++purpose) {
        kkm.set(QStringLiteral("ValuePurpose"), purpose);
        kkm.set(QStringLiteral("Value"), 1);
        QCOMPARE(kkm.call(QStringLiteral("SetValue")), 0);
        kkm.set(QStringLiteral("Value"), 0);
        QCOMPARE(kkm.call(QStringLiteral("GetValue")), 0);
        QCOMPARE(kkm.get(QStringLiteral("Value")).toInt(), 1);
    }
    kkm.set(QStringLiteral("ValuePurpose"), 52);
    QCOMPARE(kkm.code(), -2);
    QCOMPARE(kkm.badParam(), QStringLiteral("ValuePurpose"));
    QCOMPARE(kkm.setMode(1), 0);
    QCOMPARE(kkm.call(QStringLiteral("SetValue")), -3);
}

// For each purpose the highest value that must be taken and one that must not. Purpose 0 has two
// rows, as it is limited on both sides: 100 is too high and 0 too low.
void AutomationTest::valueLimitsPerPurpose_data()
{
    QTest::addColumn<int>("purpose");
    QTest::addColumn<int>("highest");
    QTest::addColumn<int>("refused");
    QTest::newRow("register number above 99") << 0 << 99 << 100;
    QTest::newRow("register number 0") << 0 << 99 << 0;
    QTest::newRow("yes/no setting 2") << 2 << 1 << 2;
    QTest::newRow("yes/no cut after the check") << 51 << 1 << 2;
    QTest::newRow("tax value") << 15 << 99999 << -1;
}

// Stores the highest value, tries the refused one, and then reads the register to see that the
// highest value is still there.
void AutomationTest::valueLimitsPerPurpose()
{
    QFETCH(int, purpose);
    QFETCH(int, highest);
    QFETCH(int, refused);
    Kkm kkm;
    QCOMPARE(kkm.setMode(4), 0);
    kkm.set(QStringLiteral("ValuePurpose"), purpose);
    kkm.set(QStringLiteral("Value"), highest);
    QCOMPARE(kkm.call(QStringLiteral("SetValue")), 0);
    // Either the property or the register refuses it.
    kkm.set(QStringLiteral("Value"), refused);
    // A value such as -1 may already be refused on assignment, in which case calling SetValue
    // would store the old, valid number and return 0. So the command is tried only if the property
    // took the value. Both ways must blame Value.
    if (kkm.code() == 0)
        QCOMPARE(kkm.call(QStringLiteral("SetValue")), -2);
    QCOMPARE(kkm.badParam(), QStringLiteral("Value"));
    QCOMPARE(kkm.call(QStringLiteral("GetValue")), 0);
    QCOMPARE(kkm.get(QStringLiteral("Value")).toInt(), highest);
}

// The clock can be set only in mode 4, and once there are fiscal records the date may not go back
// before the latest of them.
void AutomationTest::dateAndTimeFollowTheRegistersRules()
{
    Kkm kkm;
    const QDate today = QDate::currentDate();
    // Sets all three parts every time, because they stay from the previous call and a mix of two
    // dates could be invalid or mean another day.
    const auto setDate = [&kkm](const QDate &date) {
        kkm.set(QStringLiteral("Day"), date.day());
        kkm.set(QStringLiteral("Month"), date.month());
        kkm.set(QStringLiteral("Year"), date.year());
        return kkm.call(QStringLiteral("SetDate"));
    };
    QCOMPARE(kkm.setMode(1), 0);
    QCOMPARE(setDate(today), -3);
    kkm.set(QStringLiteral("Hour"), 10);
    QCOMPARE(kkm.call(QStringLiteral("SetTime")), -3);

    // Fiscalization is a fiscal record of today: no date before it.
    QCOMPARE(kkm.setMode(5), 0);
    kkm.set(QStringLiteral("SerialNumber"), QStringLiteral("1000"));
    QCOMPARE(kkm.call(QStringLiteral("SetSerialNumber")), 0);
    kkm.set(QStringLiteral("MachineNumber"), QStringLiteral("2345"));
    kkm.set(QStringLiteral("INN"), QStringLiteral("123456"));
    // Must come after setMode(5), which leaves its own password in this property. Fiscalization
    // takes this one as the new password for mode 5; mode 4 is still entered with the default one.
    kkm.set(QStringLiteral("Password"), QStringLiteral("777"));
    QCOMPARE(kkm.call(QStringLiteral("Fiscalization")), 0);
    QCOMPARE(kkm.setMode(4), 0);
    // The date is valid in itself, so this refusal has its own code, -26, and not the -2 of an
    // impossible date.
    QCOMPARE(setDate(today.addDays(-1)), -26);
    QCOMPARE(kkm.badParam(), QStringLiteral("Day"));
    QCOMPARE(setDate(today.addDays(1)), 0);
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    // Shows that the register keeps its own date, here one day ahead of the computer's.
    QCOMPARE(kkm.get(QStringLiteral("Day")).toInt(), today.addDays(1).day());
    kkm.set(QStringLiteral("Hour"), 10);
    kkm.set(QStringLiteral("Minute"), 0);
    QCOMPARE(kkm.call(QStringLiteral("SetTime")), 0);
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QCOMPARE(kkm.get(QStringLiteral("Hour")).toInt(), 10);
}

// The life of a fiscal register: serial number, fiscalization, three closed shifts, then the
// inspector's reports over a range of them.
void AutomationTest::fiscalizationAndFiscalReports()
{
    Kkm kkm;
    QCOMPARE(kkm.setMode(5), 0);
    kkm.set(QStringLiteral("MachineNumber"), QStringLiteral("2345"));
    kkm.set(QStringLiteral("INN"), QStringLiteral("123456"));
    kkm.set(QStringLiteral("Password"), QStringLiteral("777"));
    QCOMPARE(kkm.call(QStringLiteral("Fiscalization")), -23); // no serial number yet
    kkm.set(QStringLiteral("SerialNumber"), QStringLiteral("1000"));
    QCOMPARE(kkm.call(QStringLiteral("SetSerialNumber")), 0);
    // A serial number can be entered once only, and even the same number is refused the second
    // time.
    QCOMPARE(kkm.call(QStringLiteral("SetSerialNumber")), -24);
    QCOMPARE(kkm.call(QStringLiteral("Fiscalization")), 0);
    QCOMPARE(kkm.call(QStringLiteral("GetRange")), -28); // no shift closed yet

    // The shifts bring in 10.00, 20.00 and 30.00. The amounts differ, so the total of a range
    // tells which shifts are in it.
    for (int shift = 1; shift <= 3; ++shift) {
        QCOMPARE(kkm.setMode(1), 0);
        QCOMPARE(kkm.sell(10.0 * shift, 1), 0);
        QCOMPARE(kkm.call(QStringLiteral("CloseCheck")), 0);
        QCOMPARE(kkm.setMode(3), 0);
        kkm.set(QStringLiteral("ReportType"), 1);
        QCOMPARE(kkm.call(QStringLiteral("Report")), 0);
    }
    // The default password worked for this mode at the start. That it fails now shows that
    // Fiscalization replaced it.
    QCOMPARE(kkm.setMode(5), -4); // the inspector's password is the new one
    QCOMPARE(kkm.setMode(5, QStringLiteral("777")), 0);
    // Fills both the shift numbers and the dates of the closed shifts. Before the first Z report
    // the same call gave -28.
    QCOMPARE(kkm.call(QStringLiteral("GetRange")), 0);
    QCOMPARE(kkm.get(QStringLiteral("Session")).toInt(), 1);
    QCOMPARE(kkm.get(QStringLiteral("EndSession")).toInt(), 3);
    QCOMPARE(kkm.get(QStringLiteral("Day")), kkm.get(QStringLiteral("EndDay")));

    // Shifts 2 and 3 only: 20.00 + 30.00 = 50.00, while all three would give 60.00.
    kkm.set(QStringLiteral("Session"), 2);
    kkm.set(QStringLiteral("EndSession"), 3);
    kkm.set(QStringLiteral("ReportType"), 6);
    QCOMPARE(kkm.call(QStringLiteral("Report")), 0);
    const QString paper = kkm.paperTape();
    const QString report = paper.mid(paper.lastIndexOf(QStringLiteral("ПОЛНЫЙ ФИСКАЛЬНЫЙ ОТЧЁТ")));
    QVERIFY(report.contains(QStringLiteral("ИТОГ  =50.00")));
    // The space after the digit is part of the heading, so the search is for shift 1 alone.
    QVERIFY(!report.contains(QStringLiteral("СМЕНА 1 ")));
    // The register has only shifts 1 to 3, so this range has nothing in it and the report is
    // refused with -28 instead of printing an empty one.
    kkm.set(QStringLiteral("Session"), 5);
    kkm.set(QStringLiteral("EndSession"), 9);
    QCOMPARE(kkm.call(QStringLiteral("Report")), -28);
    kkm.set(QStringLiteral("ReportType"), 3); // by dates: the range GetRange gave
    QCOMPARE(kkm.call(QStringLiteral("GetRange")), 0);
    QCOMPARE(kkm.call(QStringLiteral("Report")), 0);

    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QVERIFY(kkm.get(QStringLiteral("Fiscal")).toBool());
    QCOMPARE(kkm.get(QStringLiteral("SerialNumber")).toString(), QStringLiteral("1000"));
    // A fiscal register refuses the total reset.
    QCOMPARE(kkm.setMode(3), 0);
    // The daily work of mode 3 is still allowed after fiscalization, so it is not the password or
    // the mode that stands in the way here: -20 is the refusal for a fiscal register.
    QCOMPARE(kkm.call(QStringLiteral("ResetSummary")), -20);
}

// Each logical device has its own register, settings and file. This test moves between two of
// them, and then opens the folder with a second driver to check what was kept.
void AutomationTest::logicalDevicesHaveTheirOwnRegisters()
{
    Kkm kkm;
    QCOMPARE(kkm.get(QStringLiteral("DeviceCount")).toInt(), 1);
    // The list may never become empty, so the only device cannot be deleted.
    QCOMPARE(kkm.call(QStringLiteral("DeleteDevice")), -32);
    QCOMPARE(kkm.setMode(1), 0);
    kkm.set(QStringLiteral("Summ"), 10.0);
    QCOMPARE(kkm.call(QStringLiteral("CashIncome")), 0);

    QCOMPARE(kkm.call(QStringLiteral("AddDevice")), 0);
    QCOMPARE(kkm.get(QStringLiteral("DeviceCount")).toInt(), 2);
    // AddDevice also makes the new device the current one. Indexes count from 0 and numbers from
    // 1, so the second device has index 1 and number 2.
    QCOMPARE(kkm.get(QStringLiteral("CurrentDeviceIndex")).toInt(), 1);
    QCOMPARE(kkm.get(QStringLiteral("CurrentDeviceNumber")).toInt(), 2);
    kkm.set(QStringLiteral("CurrentDeviceName"), QStringLiteral("Касса у входа"));
    kkm.set(QStringLiteral("PortNumber"), 3);
    kkm.set(QStringLiteral("BaudRate"), 12);
    QCOMPARE(kkm.code(), 0);
    QCOMPARE(kkm.drawerCash(), 0.0); // another register
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    // The slot number in the status is the port that was just assigned, so the write reached the
    // settings of the new device.
    QCOMPARE(kkm.get(QStringLiteral("SlotNumber")).toInt(), 3);

    kkm.set(QStringLiteral("CurrentDeviceNumber"), 5);
    QCOMPARE(kkm.code(), -2);
    QCOMPARE(kkm.badParam(), QStringLiteral("CurrentDeviceNumber"));
    kkm.set(QStringLiteral("LockDevices"), true);
    // Device 1 exists, so only the lock can be the reason for -31. Once LockDevices is off the
    // same assignment works.
    kkm.set(QStringLiteral("CurrentDeviceNumber"), 1);
    QCOMPARE(kkm.code(), -31);
    kkm.set(QStringLiteral("LockDevices"), false);
    kkm.set(QStringLiteral("CurrentDeviceNumber"), 1);
    QCOMPARE(kkm.code(), 0);
    // The 10.00 put into device 1 before the switch is still there and has not followed to device
    // 2.
    QCOMPARE(kkm.drawerCash(), 10.0);

    // The list and the names survive a new driver instance.
    Kkm again;
    QCOMPARE(again.get(QStringLiteral("DeviceCount")).toInt(), 2);
    again.set(QStringLiteral("CurrentDeviceIndex"), 1);
    QCOMPARE(again.get(QStringLiteral("CurrentDeviceName")).toString(), QStringLiteral("Касса у входа"));
    // Deletes the current device, number 2, and the remaining one takes its place as the current
    // device.
    QCOMPARE(again.call(QStringLiteral("DeleteDevice")), 0);
    QCOMPARE(again.get(QStringLiteral("DeviceCount")).toInt(), 1);
    QCOMPARE(again.get(QStringLiteral("CurrentDeviceNumber")).toInt(), 1);
}

// Numbers that no window handle can hold. 2^63 is one above the largest signed 64-bit integer, and
// a not-a-number value fails every comparison, so a range check must be written in a way that
// still refuses it.
void AutomationTest::applicationHandleBeyondAWindowHandleIsRefused_data()
{
    QTest::addColumn<double>("handle");
    QTest::newRow("1e300") << 1e300;
    QTest::newRow("-1e300") << -1e300;
    QTest::newRow("2^63") << 9223372036854775808.0;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
}

void AutomationTest::applicationHandleBeyondAWindowHandleIsRefused()
{
    QFETCH(double, handle);
    Kkm kkm;
    // A good handle first. The window opened below must still get 77, which shows that the refused
    // value was neither stored nor cut down to something else.
    kkm.set(QStringLiteral("ApplicationHandle"), 77);
    kkm.set(QStringLiteral("ApplicationHandle"), handle);
    QCOMPARE(kkm.code(), -2);
    QCOMPARE(kkm.badParam(), QStringLiteral("ApplicationHandle"));
    QCOMPARE(kkm.call(QStringLiteral("ShowProperties")), 0);
    // The fake notes each window call as text: here the settings window for device 1 with owner
    // window 77.
    QCOMPARE(kkm.dialogs->takeCalls(), QStringList{QStringLiteral("settings 1 77")});
}

// The dialog is a fake whose answer the test sets beforehand. Without an answer it behaves as if
// the user had cancelled, and cancelling is a success that changes nothing.
void AutomationTest::propertiesDialogEditsTheCurrentDevice()
{
    Kkm kkm;
    kkm.set(QStringLiteral("ApplicationHandle"), 77);
    QCOMPARE(kkm.call(QStringLiteral("ShowProperties")), 0); // cancelled
    QCOMPARE(kkm.dialogs->takeCalls(), QStringList{QStringLiteral("settings 1 77")});
    QCOMPARE(kkm.dialogs->shownPaperFile, dataFolder() + QStringLiteral("/device-1.state"));
    QCOMPARE(kkm.get(QStringLiteral("PortNumber")).toInt(), 1);

    // Starts from the settings the dialog was shown, so everything except the name and the port
    // stays as it was and only those two are under test.
    kkm::DeviceSettings edited = kkm.dialogs->shownSettings;
    edited.name = QStringLiteral("Касса у окна");
    edited.port = 4;
    kkm.dialogs->answer = edited;
    QCOMPARE(kkm.call(QStringLiteral("ShowProperties")), 0);
    QCOMPARE(kkm.get(QStringLiteral("CurrentDeviceName")).toString(), QStringLiteral("Касса у окна"));
    QCOMPARE(kkm.get(QStringLiteral("PortNumber")).toInt(), 4);

    // Port 0 is outside the limits. What the dialog returns is checked just like a property write,
    // and the refusal leaves the port at 4.
    edited.port = 0;
    kkm.dialogs->answer = edited;
    QCOMPARE(kkm.call(QStringLiteral("ShowProperties")), -2);
    QCOMPARE(kkm.badParam(), QStringLiteral("PortNumber"));
    QCOMPARE(kkm.get(QStringLiteral("PortNumber")).toInt(), 4);

    // What the dialog accepted is kept for the next driver.
    Kkm again;
    QCOMPARE(again.get(QStringLiteral("CurrentDeviceName")).toString(), QStringLiteral("Касса у окна"));
}

// Two separate reasons to show no window. When both hold, the caller's own switch wins: the answer
// names DisableParamWindow and does not mention the missing interface.
void AutomationTest::propertiesDialogUnavailable_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<QString>("badParam");
    QTest::addColumn<QString>("description");
    const QString noGui = QStringLiteral("Окно параметров недоступно: приложение работает без графического интерфейса");
    const QString refused = QStringLiteral("Окно параметров недоступно");
    QTest::newRow("no graphical interface") << false << false << QString() << noGui;
    QTest::newRow("disabled by the caller") << true << true << QStringLiteral("DisableParamWindow") << refused;
    QTest::newRow("both") << false << true << QStringLiteral("DisableParamWindow") << refused;
}

void AutomationTest::propertiesDialogUnavailable()
{
    QFETCH(bool, windows);
    QFETCH(bool, disabled);
    QFETCH(QString, badParam);
    QFETCH(QString, description);
    Kkm kkm;
    kkm.dialogs->windowsAvailable = windows;
    kkm.set(QStringLiteral("DisableParamWindow"), disabled);
    QCOMPARE(kkm.call(QStringLiteral("ShowProperties")), -34);
    QCOMPARE(kkm.badParam(), badParam);
    QCOMPARE(kkm.description(), description);
    // Refusing is not enough: the fake must not have been asked to show anything.
    QCOMPARE(kkm.dialogs->takeCalls(), QStringList());
}

// Compares the window calls step by step. takeCalls() also empties the list of calls, so each
// comparison sees only what happened since the previous one.
void AutomationTest::progressWindowFollowsTheReport()
{
    Kkm kkm;
    QCOMPARE(kkm.setMode(1), 0);
    // Each closed check leaves three records on the tape, a sale, a payment and a closing, so the
    // three checks give the 9 that the window is told below.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(kkm.sell(1.0, 1), 0);
        QCOMPARE(kkm.call(QStringLiteral("CloseCheck")), 0);
    }
    kkm.set(QStringLiteral("ReportType"), 12);
    QCOMPARE(kkm.call(QStringLiteral("BeginReport")), 0);
    QCOMPARE(kkm.call(QStringLiteral("GetRecord")), 0);
    QCOMPARE(kkm.dialogs->takeCalls(), QStringList()); // off by default

    kkm.set(QStringLiteral("ShowProgress"), true);
    kkm.set(QStringLiteral("ApplicationHandle"), 5);
    QCOMPARE(kkm.call(QStringLiteral("BeginReport")), 0);
    // The window is started with the number of records and the handle of its owner window.
    QCOMPARE(kkm.dialogs->takeCalls(), QStringList{QStringLiteral("start 9 5")});
    for (int i = 0; i < 9; ++i)
        QCOMPARE(kkm.call(QStringLiteral("GetRecord")), 0);
    QCOMPARE(kkm.dialogs->takeCalls(), QStringList(9, QStringLiteral("advance")));
    // The end of the tape closes the window without waiting for EndReport, and asking again must
    // not close it a second time.
    QCOMPARE(kkm.call(QStringLiteral("GetRecord")), -16);
    QCOMPARE(kkm.dialogs->takeCalls(), QStringList{QStringLiteral("stop")});
    QCOMPARE(kkm.call(QStringLiteral("GetRecord")), -16);
    QCOMPARE(kkm.dialogs->takeCalls(), QStringList()); // closed once

    // A new report replaces the window; EndReport closes it.
    QCOMPARE(kkm.call(QStringLiteral("BeginReport")), 0);
    QCOMPARE(kkm.call(QStringLiteral("BeginReport")), 0);
    QCOMPARE(kkm.call(QStringLiteral("EndReport")), 0);
    // Ending a report that is no longer running is allowed and adds no further stop to the list.
    QCOMPARE(kkm.call(QStringLiteral("EndReport")), 0);
    QCOMPARE(kkm.dialogs->takeCalls(),
             (QStringList{QStringLiteral("start 9 5"), QStringLiteral("stop"), QStringLiteral("start 9 5"),
                          QStringLiteral("stop")}));

    // One check: its three records. A refused report shows no window.
    kkm.set(QStringLiteral("ReportType"), 13);
    kkm.set(QStringLiteral("CheckNumber"), 2);
    QCOMPARE(kkm.call(QStringLiteral("BeginReport")), 0);
    kkm.set(QStringLiteral("CheckNumber"), 99);
    // The refused report has already ended the one before it: the list shows its stop but no new
    // start.
    QCOMPARE(kkm.call(QStringLiteral("BeginReport")), -18);
    QCOMPARE(kkm.dialogs->takeCalls(), (QStringList{QStringLiteral("start 3 5"), QStringLiteral("stop")}));

    // Switching the device ends the report and its window.
    kkm.set(QStringLiteral("ReportType"), 12);
    QCOMPARE(kkm.call(QStringLiteral("BeginReport")), 0);
    QCOMPARE(kkm.call(QStringLiteral("AddDevice")), 0);
    QCOMPARE(kkm.dialogs->takeCalls(), (QStringList{QStringLiteral("start 9 5"), QStringLiteral("stop")}));
}

// The inner block destroys the first driver, so all that the second one knows comes from the
// files.
void AutomationTest::stateSurvivesReload()
{
    {
        Kkm kkm;
        QCOMPARE(kkm.setMode(1), 0);
        QCOMPARE(kkm.sell(21.0, 2), 0);
        QCOMPARE(kkm.call(QStringLiteral("CloseCheck")), 0);
        QCOMPARE(kkm.sell(5.0, 1), 0); // an open check survives too
    }
    Kkm kkm;
    QCOMPARE(kkm.drawerCash(), 42.0);
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    // No SetMode has been called on this driver: the register is still in the mode in which it was
    // left.
    QCOMPARE(kkm.get(QStringLiteral("Mode")).toInt(), 1);
    QCOMPARE(kkm.get(QStringLiteral("CheckState")).toInt(), 1);
    QCOMPARE(kkm.get(QStringLiteral("Summ")).toDouble(), 5.0);
    // Sale, payment and closing of the first check, plus the sale of the open one.
    QCOMPARE(kkm.readReport(12, {QStringLiteral("TransactionType")}).size(), 4);
}

// A damaged file is renamed and not deleted, the next command tells of it once with -21, and after
// that the driver works with a new, empty register.
void AutomationTest::damagedStateFileIsSetAside()
{
    {
        Kkm kkm;
        QCOMPARE(kkm.setMode(1), 0);
    }
    const QString stateFile = dataFolder() + QStringLiteral("/device-1.state");
    QFile file(stateFile);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Garbage over the second page: a damaged tree of a table.
    QVERIFY(file.size() > 2 * 4096);
    // Skips the first 4096 bytes, where SQLite has its header. The file is still recognised as a
    // database and the damage shows only when its content is read.
    file.seek(4096);
    file.write(QByteArray(4096, char(0x5A)));
    file.close();

    Kkm kkm;
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), -21);
    const QStringList aside = QDir(dataFolder()).entryList({QStringLiteral("device-1.state.damaged-*")});
    QCOMPARE(aside.size(), 1);
    // The message has to name the file put aside, since its suffix is made up at run time and the
    // user could not know it.
    QVERIFY2(kkm.description().contains(aside.first()), qPrintable(kkm.description()));
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QCOMPARE(kkm.get(QStringLiteral("Mode")).toInt(), 0); // started afresh
    QCOMPARE(kkm.setMode(1), 0);
    // The register has made itself a new file under the old name.
    QVERIFY(QFile::exists(stateFile));

    // A damaged list of logical devices is handled the same way.
    QFile list(dataFolder() + QStringLiteral("/devices.json"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("{ not json");
    list.close();
    Kkm third;
    // Reported by the first command, whichever it is: even Beep, which needs nothing from the
    // list, answers -21 once and then works.
    QCOMPARE(third.call(QStringLiteral("Beep")), -21);
    QCOMPARE(third.call(QStringLiteral("Beep")), 0);
    QCOMPARE(QDir(dataFolder()).entryList({QStringLiteral("devices.json.damaged-*")}).size(), 1);
}

// Damages only the middle of the control tape, so the report starts normally and fails partway.
// The read that reaches the bad page must tell it and not pass it off as the end of the tape.
void AutomationTest::damagedTapeIsToldByTheReadThatMeetsIt()
{
    {
        Kkm kkm;
        QCOMPARE(kkm.setMode(1), 0);
        // 300 checks of three records make 900, enough to spread the tape over several database
        // pages.
        for (int i = 0; i < 300; ++i) {
            QCOMPARE(kkm.sell(1.0, 1), 0);
            QCOMPARE(kkm.call(QStringLiteral("CloseCheck")), 0);
        }
    }
    const QString stateFile = dataFolder() + QStringLiteral("/device-1.state");
    const damaged_database::Layout layout = damaged_database::layoutOf(stateFile, "control_tape");
    QVERIFY(layout.leaves.size() > 4);
    // A leaf from the middle, so records can be read before the damage and a report over all of
    // them cannot finish.
    damaged_database::fillPage(stateFile, layout, layout.leaves[layout.leaves.size() / 2], 0);

    Kkm kkm;
    kkm.set(QStringLiteral("ReportType"), 12);
    QCOMPARE(kkm.call(QStringLiteral("BeginReport")), 0);
    int records = 0;
    while (kkm.call(QStringLiteral("GetRecord")) == 0)
        ++records;
    // Fewer than were written, so the loop did not run through to a normal end. The next line
    // checks that the cause is -21 and not -16.
    QVERIFY(records < 900);
    QCOMPARE(kkm.code(), -21);
    const QStringList aside = QDir(dataFolder()).entryList({QStringLiteral("device-1.state.damaged-*")});
    QVERIFY(!aside.isEmpty());
    QVERIFY2(kkm.description().contains(aside.first()), qPrintable(kkm.description()));
    // Told once: the register goes on afresh.
    QCOMPARE(kkm.readReport(12, {QStringLiteral("Summ")}).size(), 0);
    // The new tape is empty, and its report ends at once with the ordinary end code.
    QCOMPARE(kkm.lastRecordCode, -16);
}

// ServerVersion is answered by another program, ZeltaLS.exe, so it works only while that program
// is registered. The test checks it before registering, while registered and after unregistering.
void AutomationTest::serverVersionNeedsEquipmentServer()
{
    Kkm kkm;
    // Only the attempt matters here. Reading this property does not throw when the server is
    // missing but leaves its outcome in ResultCode.
    kkm.get(QStringLiteral("ServerVersion"));
    QCOMPARE(kkm.code(), -13);
    QVERIFY(!kkm.description().isEmpty());
    QVERIFY(automation::registerServerExe(binDir() + QStringLiteral("/ZeltaLS.exe")));
    QVERIFY(!kkm.get(QStringLiteral("ServerVersion")).toString().isEmpty());
    QCOMPARE(kkm.code(), 0);
    // Takes the registration away again, both for the last check and so that it does not stay on
    // the machine.
    QProcess unregister;
    unregister.start(binDir() + QStringLiteral("/ZeltaLS.exe"), {QStringLiteral("/UnregServer")});
    // The program must have finished before the next read, or the registration might still be
    // found.
    QVERIFY(unregister.waitForFinished());
    kkm.get(QStringLiteral("ServerVersion"));
    QCOMPARE(kkm.code(), -13);
}

// A printer fault in the middle of a check blocks what prints and nothing else. Once it is put
// right, the check is closed with exactly what was in it before.
void AutomationTest::printerFaultRefusesTheSaleAndKeepsTheCheck()
{
    Kkm kkm;
    QCOMPARE(kkm.setMode(1), 0);
    QCOMPARE(kkm.sell(10.0, 1), 0);
    // The fault is set while the check is open, as when the paper runs out during a sale.
    kkm.setDevice([](kkm::DeviceSettings &d) { d.hardware.checkPaperOut = true; });
    QCOMPARE(kkm.sell(5.0, 1), -36);
    QCOMPARE(kkm.description(), QStringLiteral("Нет бумаги"));
    QCOMPARE(kkm.call(QStringLiteral("CloseCheck")), -36);
    // Clears the first fault and sets the second in one change, so the -37 below belongs to the
    // open cover alone.
    kkm.setDevice([](kkm::DeviceSettings &d) {
        d.hardware.checkPaperOut = false;
        d.hardware.coverOpen = true;
    });
    kkm.set(QStringLiteral("Caption"), QStringLiteral("СПАСИБО"));
    QCOMPARE(kkm.call(QStringLiteral("PrintString")), -37);
    QCOMPARE(kkm.description(), QStringLiteral("Открыта крышка принтера"));
    // Queries and commands that print nothing still work.
    QCOMPARE(kkm.call(QStringLiteral("Beep")), 0);
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QCOMPARE(kkm.get(QStringLiteral("CheckState")).toInt(), 1);
    // Still the 10.00 of the first sale: the refused sale of 5.00 was not added.
    QCOMPARE(kkm.get(QStringLiteral("Summ")).toDouble(), 10.0);

    kkm.setDevice([](kkm::DeviceSettings &d) { d.hardware.coverOpen = false; });
    QCOMPARE(kkm.call(QStringLiteral("CloseCheck")), 0);
    QCOMPARE(kkm.drawerCash(), 10.0);
    QVERIFY(kkm.paperTape().contains(QStringLiteral("ИТОГ  =10.00")));
    // The line refused under the open cover must not come out later, when printing works again.
    QVERIFY(!kkm.paperTape().contains(QStringLiteral("СПАСИБО")));
}

// A second SQLite connection plays another program using the same register. The driver must wait
// as long as Timeout allows, then refuse, and work again as soon as the device is free.
void AutomationTest::busyDeviceIsWaitedForAsLongAsTimeoutSays()
{
    {
        Kkm kkm;
        // Creates the state file and leaves the register in mode 1, so the later SetMode has
        // nothing to change.
        QCOMPARE(kkm.setMode(1), 0);
    }
    // Another program holds the device.
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(dataFolder() + QStringLiteral("/device-1.state")).constData(), &other),
             SQLITE_OK);
    // A failed check returns from the test at once, so the connection is closed by the guard and
    // not by a line at the end.
    const auto closed = qScopeGuard([other] { sqlite3_close(other); });
    // BEGIN IMMEDIATE takes the write lock straight away. A plain BEGIN would take none until the
    // first statement, and the driver would not find the file busy.
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    Kkm kkm;
    // The timeout is in seconds: the wait below must be at least 900 ms, slightly under the full
    // second to allow for timer steps, and clearly less than 5 seconds.
    kkm.set(QStringLiteral("Timeout"), 1);
    QElapsedTimer waited;
    waited.start();
    // Into the mode it is already in: still refused, for the device was not held.
    QVERIFY(kkm.setMode(1) != 0);
    QVERIFY2(waited.elapsed() >= 900 && waited.elapsed() < 5000, qPrintable(QString::number(waited.elapsed())));
    QVERIFY2(kkm.description().contains(QStringLiteral("занято другой программой")), qPrintable(kkm.description()));

    // Gives up the lock, and the same command succeeds on the same driver without any reset.
    QCOMPARE(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(kkm.setMode(1), 0);
}

// The last error belongs to the register and is stored with it, so a new driver can still report
// the refusal that an earlier one met.
void AutomationTest::lastErrorIsKeptAcrossARestart()
{
    {
        Kkm kkm;
        QCOMPARE(kkm.setMode(1, QStringLiteral("99")), -4);
    }
    Kkm again;
    QCOMPARE(again.call(QStringLiteral("GetLastError")), 0);
    QCOMPARE(again.get(QStringLiteral("ECRError")).toInt(), -4);
    QCOMPARE(again.get(QStringLiteral("ECRErrorDescription")).toString(), QStringLiteral("Неверный пароль"));
}

void AutomationTest::lastErrorIsTheLastRefusedCommand()
{
    Kkm kkm;
    QCOMPARE(kkm.setMode(1, QStringLiteral("99")), -4);
    // A query that succeeds between the refusal and GetLastError must not wipe out the error.
    QCOMPARE(kkm.call(QStringLiteral("GetSumm")), 0);
    QCOMPARE(kkm.call(QStringLiteral("GetLastError")), 0);
    QCOMPARE(kkm.get(QStringLiteral("ECRError")).toInt(), -4);
    QCOMPARE(kkm.get(QStringLiteral("ECRErrorDescription")).toString(), QStringLiteral("Неверный пароль"));
    // A refused query is an answer, not the register's error.
    kkm.set(QStringLiteral("UMode"), 0x800);
    // GetSupportedMode answers -3860 for a mode the device lacks. That is the answer to a
    // question, so the last error stays at -4.
    QCOMPARE(kkm.call(QStringLiteral("GetSupportedMode")), -3860);
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QCOMPARE(kkm.get(QStringLiteral("ECRError")).toInt(), -4);

    // A command that succeeds is what clears the error, and the text then says that there are
    // none.
    QCOMPARE(kkm.setMode(1), 0);
    QCOMPARE(kkm.call(QStringLiteral("GetLastError")), 0);
    QCOMPARE(kkm.get(QStringLiteral("ECRError")).toInt(), 0);
    QCOMPARE(kkm.get(QStringLiteral("ECRErrorDescription")).toString(), QStringLiteral("Ошибок нет"));
}

void AutomationTest::lostLinkStopsPrintingOnly()
{
    Kkm kkm;
    QCOMPARE(kkm.setMode(1), 0);
    kkm.setDevice([](kkm::DeviceSettings &d) { d.hardware.printerLinkLost = true; });
    // The property shows the fault as soon as the device is changed, with no query needed in
    // between.
    QVERIFY(kkm.get(QStringLiteral("PrinterConnectionFailed")).toBool());
    // The register answers its queries and takes commands that print nothing.
    for (const char *command : {"GetStatus", "GetCurrentMode", "GetLastError", "GetSumm", "Beep", "OpenDrawer"})
        QCOMPARE(kkm.call(QString::fromLatin1(command)), 0);
    QVERIFY(kkm.get(QStringLiteral("PrinterConnectionFailed")).toBool());
    QCOMPARE(kkm.get(QStringLiteral("Mode")).toInt(), 1);
    // What prints is refused.
    QCOMPARE(kkm.sell(2.0, 1), -39);
    QCOMPARE(kkm.description(), QStringLiteral("Нет связи с устройством"));
    kkm.set(QStringLiteral("Caption"), QStringLiteral("СТРОКА"));
    QCOMPARE(kkm.call(QStringLiteral("PrintString")), -39);
    // Changing the mode prints nothing, so it is accepted without the link, and the report that
    // follows is what fails.
    QCOMPARE(kkm.setMode(2), 0);
    kkm.set(QStringLiteral("ReportType"), 2);
    QCOMPARE(kkm.call(QStringLiteral("Report")), -39);

    kkm.setDevice([](kkm::DeviceSettings &d) { d.hardware.printerLinkLost = false; });
    QVERIFY(!kkm.get(QStringLiteral("PrinterConnectionFailed")).toBool());
    // ReportType still holds the value from the refused attempt, so repeating the call is enough.
    QCOMPARE(kkm.call(QStringLiteral("Report")), 0);
}

// In this table -1 means that nothing is pending for that value, so each row sets only what it is
// about. The two-digit numbers in the names join mode and sub-mode: 7 and 1 make 71, 7 and 12 make
// 82.
void AutomationTest::pendingStateIsReportedUntilTheNextCommand_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("subMode");
    QTest::addColumn<int>("checkState");
    QTest::newRow("mode 6") << 6 << -1 << -1;
    QTest::newRow("mode 7, tables being cleared (71)") << 7 << 1 << -1;
    QTest::newRow("mode 7, date confirmation (82)") << 7 << 12 << -1;
    QTest::newRow("check state 5") << -1 << -1 << 5;
}

void AutomationTest::pendingStateIsReportedUntilTheNextCommand()
{
    QFETCH(int, mode);
    QFETCH(int, subMode);
    QFETCH(int, checkState);
    Kkm kkm;
    QCOMPARE(kkm.setMode(1), 0);
    // Lays a state over the register that it would report while busy with something, without
    // really changing its mode.
    kkm.setDevice([&](kkm::DeviceSettings &d) {
        d.pendingMode = mode;
        d.pendingSubMode = subMode;
        d.pendingCheckState = checkState;
    });
    // Two queries in a row, to show that asking does not use up the pending state.
    for (const char *query : {"GetStatus", "GetCurrentMode"}) {
        QCOMPARE(kkm.call(QString::fromLatin1(query)), 0);
        // Where nothing is pending the real values must show through: mode 1, and sub-mode 0 with
        // no check open.
        QCOMPARE(kkm.get(QStringLiteral("Mode")).toInt(), mode < 0 ? 1 : mode);
        QCOMPARE(kkm.get(QStringLiteral("AdvancedMode")).toInt(), subMode < 0 ? 0 : subMode);
    }
    QCOMPARE(kkm.get(QStringLiteral("CheckState")).toInt(), checkState < 0 ? 0 : checkState);

    // A command ends it, also for the next program on the device.
    QCOMPARE(kkm.call(QStringLiteral("Beep")), 0);
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QCOMPARE(kkm.get(QStringLiteral("Mode")).toInt(), 1);
    QCOMPARE(kkm.get(QStringLiteral("CheckState")).toInt(), 0);
    // The end of the pending state is also written back to the device settings, so it does not
    // return with the next driver.
    QCOMPARE(kkm.driver->currentDevice().pendingMode, kkm::DeviceSettings::NoPending);
}

// Every mode can be answered as the model would or by a fixed answer of its own. The list of
// answers follows the order of the masks below, from 0x8000 down to 0x800.
void AutomationTest::supportedModesAnswerAsSetUp()
{
    using Answer = kkm::DeviceSettings::ModeAnswer;
    Kkm kkm;
    kkm.setDevice([](kkm::DeviceSettings &d) {
        d.model = 12;
        d.modeAnswers = {Answer::Supported, Answer::NotSupported, Answer::NoAnswer, Answer::AsModel, Answer::AsModel};
    });
    QList<int> answers;
    for (int mask : {0x8000, 0x4000, 0x2000, 0x1000, 0x800}) {
        kkm.set(QStringLiteral("UMode"), mask);
        // Model 12 supports 0x1000 but not 0x800, so the last two, left to the model, give 0 and
        // -3860. NoAnswer looks like a lost link, -39.
        answers << kkm.call(QStringLiteral("GetSupportedMode"));
    }
    // A fiscal registrar: no fiscal board of its own.
    QCOMPARE(answers, (QList<int>{0, -3860, -39, 0, -3860}));
    // A mask of several modes: each must be supported.
    kkm.set(QStringLiteral("UMode"), 0x8000 | 0x1000);
    QCOMPARE(kkm.call(QStringLiteral("GetSupportedMode")), 0);
    // 0x4000 is set up as not supported, and one such mode in the mask is enough to refuse all of
    // it.
    kkm.set(QStringLiteral("UMode"), 0x8000 | 0x4000);
    QCOMPARE(kkm.call(QStringLiteral("GetSupportedMode")), -3860);
}

// The driver can be told to raise an error at the access to one member, once or every time, in
// place of doing the work.
void AutomationTest::raisedErrorReplacesTheAccess()
{
    Kkm kkm;
    // Written in lower case, though the call below uses "Beep": the member is matched without
    // regard to case. The last value, false, asks for a single error.
    kkm.driver->setRaisedError({QStringLiteral("beep"), QStringLiteral("Сбой связи с драйвером"), false});
    // A plain try block, because QVERIFY_THROWS_EXCEPTION checks only the type of the exception
    // and the text matters here too.
    try {
        kkm.call(QStringLiteral("Beep"));
        QFAIL("no error raised");
    } catch (const AutomationError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Сбой связи с драйвером"));
    }
    // Once: the next access goes through.
    QCOMPARE(kkm.call(QStringLiteral("Beep")), 0);
    QVERIFY(kkm.driver->raisedError().member.isEmpty());

    // With true the error stays until it is taken back, and it hits both reading and writing of
    // the property.
    kkm.driver->setRaisedError({QStringLiteral("Price"), QStringLiteral("Ошибка"), true});
    for (int i = 0; i < 3; ++i) {
        QVERIFY_THROWS_EXCEPTION(AutomationError, kkm.set(QStringLiteral("Price"), 1.0));
        QVERIFY_THROWS_EXCEPTION(AutomationError, kkm.get(QStringLiteral("Price")));
    }
    QCOMPARE(kkm.get(QStringLiteral("Quantity")).toDouble(), 1.0); // other members go on
    // An entry without a member name removes the error.
    kkm.driver->setRaisedError({});
    kkm.set(QStringLiteral("Price"), 1.0);
    QCOMPARE(kkm.code(), 0);
}

// The reset is made from inside the settings dialog, through the session that the dialog is given.
// The old state is renamed, not erased, and the register begins again with nothing in it.
void AutomationTest::factoryResetStartsTheRegisterAfresh()
{
    Kkm kkm;
    QCOMPARE(kkm.setMode(5), 0);
    kkm.set(QStringLiteral("SerialNumber"), QStringLiteral("1000"));
    QCOMPARE(kkm.call(QStringLiteral("SetSerialNumber")), 0);
    // The fake now accepts the dialog with unchanged settings, so the reset is the only thing that
    // happens in it.
    kkm.dialogs->answer = kkm.driver->currentDevice();
    QString keptAs;
    // Runs while the dialog counts as open. resetToFactory() hands back the path under which the
    // old state was kept.
    kkm.dialogs->whileShown = [&](kkm::SettingsSession &session) { QVERIFY(session.resetToFactory(&keptAs).ok()); };
    QCOMPARE(kkm.call(QStringLiteral("ShowProperties")), 0);
    QVERIFY(keptAs.startsWith(dataFolder() + QStringLiteral("/device-1.state.reset-")));
    QVERIFY(QFile::exists(keptAs));

    // A new register: the serial number can be entered again.
    QCOMPARE(kkm.setMode(5), 0);
    kkm.set(QStringLiteral("SerialNumber"), QStringLiteral("2000"));
    // Without the reset this would be refused with -24, as a serial number can be entered only
    // once.
    QCOMPARE(kkm.call(QStringLiteral("SetSerialNumber")), 0);
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QCOMPARE(kkm.get(QStringLiteral("SerialNumber")).toString(), QStringLiteral("2000"));
    // The old state is kept whole beside it.
    device::CashRegister old(keptAs);
    // Opens the kept file as a register of its own, which shows that it is complete and not merely
    // present.
    QVERIFY(old.load().ok());
    QCOMPARE(old.serialNumber(), QStringLiteral("1000"));
}

// Model, firmware version and device type come from the settings of the device, and the queries
// derive their answers from them.
void AutomationTest::identityAsTheInstallationSetsIt()
{
    Kkm kkm;
    kkm.setDevice([](kkm::DeviceSettings &d) {
        d.model = 20;
        d.romVersion = QStringLiteral("3.7b");
        d.hardware.deviceType = 2;
    });
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QCOMPARE(kkm.get(QStringLiteral("Model")).toInt(), 20);
    QCOMPARE(kkm.get(QStringLiteral("ROMVersion")).toString(), QStringLiteral("3.7b"));
    QCOMPARE(kkm.call(QStringLiteral("GetDeviceMetrics")), 0);
    QCOMPARE(kkm.get(QStringLiteral("UType")).toInt(), 2);
    QCOMPARE(kkm.get(QStringLiteral("UDescription")).toString(), QStringLiteral("Весы"));
    // The major version is the number before the point: "3.7b" gives 3, and the letter at the end
    // does no harm.
    QCOMPARE(kkm.get(QStringLiteral("UMajorVersion")).toInt(), 3);
    kkm.setDevice([](kkm::DeviceSettings &d) {
        d.romVersion = QString();
        d.hardware.deviceType = 1;
    });
    QCOMPARE(kkm.call(QStringLiteral("GetDeviceMetrics")), 0);
    // For type 1 the description is built from the model, here 20. For type 2, above, it names the
    // type and the model is left out.
    QCOMPARE(kkm.get(QStringLiteral("UDescription")).toString(), QStringLiteral("ККМ Модель 20"));
}

// The paper window is opened after the settings dialog has closed, if the user left it switched on
// there. A later driver opens it by itself if it was open at the end.
void AutomationTest::paperWindowIsAskedForAndRemembered()
{
    Kkm kkm;
    kkm.dialogs->answer = kkm.driver->currentDevice();
    kkm.dialogs->keepPaperShown = true;
    kkm.set(QStringLiteral("ApplicationHandle"), 77);
    QCOMPARE(kkm.call(QStringLiteral("ShowProperties")), 0);
    // The order counts: the settings window first, then the paper of device 1, both with the same
    // owner window.
    QCOMPARE(kkm.dialogs->takeCalls(),
             (QStringList{QStringLiteral("settings 1 77"),
                          QStringLiteral("paper %1 77").arg(dataFolder() + QStringLiteral("/device-1.state"))}));

    // Open when the last program ended: a new driver opens it at once.
    auto fake = std::make_unique<FakeDriverDialogs>();
    // Built by hand, not through Kkm, because the driver opens the window in its constructor and
    // the fake must know beforehand that the paper was open.
    FakeDriverDialogs *dialogs = fake.get();
    fake->paperWasOpen = true;
    kkm::KkmDriver again(dataFolder(), std::move(fake));
    // The owner is 0, since nobody has assigned ApplicationHandle on this new driver yet.
    QCOMPARE(dialogs->takeCalls(),
             QStringList{QStringLiteral("paper %1 0").arg(dataFolder() + QStringLiteral("/device-1.state"))});
}

// Checks that what is set up on the device comes out of the right query: GetStatus, GetCurrentMode
// and GetDeviceMetrics each fill other properties.
void AutomationTest::statusReportsTheDeviceState()
{
    Kkm kkm;
    kkm.set(QStringLiteral("PortNumber"), 7);
    kkm.setDevice([](kkm::DeviceSettings &d) {
        d.model = 14;
        d.romVersion = QStringLiteral("2.0");
        d.hardware.checkPaperOut = true;
        d.hardware.coverOpen = true;
        d.hardware.codePage = 3;
        d.hardware.deviceType = 2;
    });
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QCOMPARE(kkm.get(QStringLiteral("SlotNumber")).toInt(), 7);
    QCOMPARE(kkm.get(QStringLiteral("Model")).toInt(), 14);
    QCOMPARE(kkm.get(QStringLiteral("ROMVersion")).toString(), QStringLiteral("2.0"));
    // The setting says that paper is out and the property that it is present, so the value is
    // turned round. The control tape has its own flag and is not affected.
    QCOMPARE(kkm.get(QStringLiteral("CheckPaperPresent")).toBool(), false);
    QCOMPARE(kkm.get(QStringLiteral("ControlPaperPresent")).toBool(), true);
    QCOMPARE(kkm.get(QStringLiteral("CoverOpened")).toBool(), true);
    QCOMPARE(kkm.get(QStringLiteral("DrawerOpened")).toBool(), false);
    QCOMPARE(kkm.call(QStringLiteral("GetCurrentMode")), 0);
    QCOMPARE(kkm.get(QStringLiteral("OutOfPaper")).toBool(), true);
    QCOMPARE(kkm.get(QStringLiteral("PrinterConnectionFailed")).toBool(), false);
    QCOMPARE(kkm.call(QStringLiteral("GetDeviceMetrics")), 0);
    QCOMPARE(kkm.get(QStringLiteral("UCodePage")).toInt(), 3);
    QCOMPARE(kkm.get(QStringLiteral("UType")).toInt(), 2);
    QCOMPARE(kkm.get(QStringLiteral("UModel")).toInt(), 14);
    // "2.0" is split at the point into 2 and 0.
    QCOMPARE(kkm.get(QStringLiteral("UMajorVersion")).toInt(), 2);
    QCOMPARE(kkm.get(QStringLiteral("UMinorVersion")).toInt(), 0);
    QCOMPARE(kkm.get(QStringLiteral("UDescription")).toString(), QStringLiteral("Весы")); // a scale is no register
    // One bit for each supported mode: 0x8000 + 0x4000 + 0x2000 = 0xE000 for model 14.
    QCOMPARE(kkm.get(QStringLiteral("UMode")).toInt(), 0x8000 | 0x4000 | 0x2000);

    // The state is the device's: it is kept with it and another device has its own.
    Kkm again;
    QCOMPARE(again.call(QStringLiteral("GetStatus")), 0);
    QCOMPARE(again.get(QStringLiteral("CheckPaperPresent")).toBool(), false);
    QCOMPARE(again.get(QStringLiteral("CoverOpened")).toBool(), true);
    // The new device starts with a clean state: paper present and cover closed, whatever the first
    // one reports.
    QCOMPARE(again.call(QStringLiteral("AddDevice")), 0);
    QCOMPARE(again.call(QStringLiteral("GetStatus")), 0);
    QCOMPARE(again.get(QStringLiteral("CheckPaperPresent")).toBool(), true);
    QCOMPARE(again.get(QStringLiteral("CoverOpened")).toBool(), false);
}

// A cash payment and OpenDrawer both open the drawer. It is reported open by the next GetStatus
// only, as if it had been pushed shut after that.
void AutomationTest::drawerOpensForCashAndClosesAfterTheStatus()
{
    Kkm kkm;
    QCOMPARE(kkm.setMode(1), 0);
    QCOMPARE(kkm.sell(10.0, 1), 0);
    kkm.set(QStringLiteral("TypeClose"), 0);
    QCOMPARE(kkm.call(QStringLiteral("CloseCheck")), 0);
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QVERIFY(kkm.get(QStringLiteral("DrawerOpened")).toBool());
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QVERIFY(!kkm.get(QStringLiteral("DrawerOpened")).toBool());

    QCOMPARE(kkm.call(QStringLiteral("OpenDrawer")), 0);
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QVERIFY(kkm.get(QStringLiteral("DrawerOpened")).toBool());
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QVERIFY(!kkm.get(QStringLiteral("DrawerOpened")).toBool());

    // With the drawer held open the second status still reports it, where the cases above had
    // already gone back to closed.
    kkm.setDevice([](kkm::DeviceSettings &d) { d.hardware.drawerHeldOpen = true; });
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QVERIFY(kkm.get(QStringLiteral("DrawerOpened")).toBool());
}

// Like the pending states above, but set by one driver and seen by the next, so it is stored with
// the device.
void AutomationTest::pendingSubModeLastsUntilTheNextCommand()
{
    {
        Kkm kkm;
        QCOMPARE(kkm.setMode(3), 0);
        kkm.setDevice([](kkm::DeviceSettings &d) { d.pendingSubMode = 3; });
    }
    Kkm kkm;
    QCOMPARE(kkm.call(QStringLiteral("GetStatus")), 0);
    QCOMPARE(kkm.get(QStringLiteral("Mode")).toInt(), 3);
    QCOMPARE(kkm.get(QStringLiteral("AdvancedMode")).toInt(), 3);
    QCOMPARE(kkm.call(QStringLiteral("GetCurrentMode")), 0);
    QCOMPARE(kkm.get(QStringLiteral("AdvancedMode")).toInt(), 3);
    // Beep has nothing to do with the sub-mode. Any command, unlike a query, is taken to end what
    // was pending.
    QCOMPARE(kkm.call(QStringLiteral("Beep")), 0);
    QCOMPARE(kkm.driver->currentDevice().pendingSubMode, kkm::DeviceSettings::NoPending);
    QCOMPARE(kkm.call(QStringLiteral("GetCurrentMode")), 0);
    QCOMPARE(kkm.get(QStringLiteral("AdvancedMode")).toInt(), 0);

    // Without a pending one the sub-mode is what the register does.
    QCOMPARE(kkm.setMode(1), 0);
    QCOMPARE(kkm.sell(1.0, 1), 0);
    QCOMPARE(kkm.call(QStringLiteral("GetCurrentMode")), 0);
    // Sub-mode 2 is what the register itself reports in mode 1 with a sale check open.
    QCOMPARE(kkm.get(QStringLiteral("AdvancedMode")).toInt(), 2);
    // A third driver confirms that the end of the pending sub-mode was stored and not just
    // forgotten in memory.
    Kkm later;
    QCOMPARE(later.driver->currentDevice().pendingSubMode, kkm::DeviceSettings::NoPending);
}

// With no fixed answers set up, the model alone decides. One row for each kind: a registrar, a
// point-of-sale system and a fiscal board.
void AutomationTest::supportedModesFollowTheModel_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QList<int>>("answers"); // OffLine, OnLine, passive OnLine, registrar, board
    QTest::newRow("fiscal registrar 12") << 12 << QList<int>{-3860, 0, 0, 0, -3860};
    QTest::newRow("POS 3") << 3 << QList<int>{0, 0, 0, -3860, -3860};
    QTest::newRow("fiscal board 6") << 6 << QList<int>{-3860, 0, -3860, -3860, 0};
}

void AutomationTest::supportedModesFollowTheModel()
{
    QFETCH(int, model);
    QFETCH(QList<int>, answers);
    Kkm kkm;
    kkm.setDevice([model](kkm::DeviceSettings &d) { d.model = model; });
    // The masks stand in the order of the answers in the table, so position i means the same mode
    // in both.
    const int masks[] = {0x8000, 0x4000, 0x2000, 0x1000, 0x800};
    for (int i = 0; i < 5; ++i) {
        kkm.set(QStringLiteral("UMode"), masks[i]);
        QCOMPARE(kkm.call(QStringLiteral("GetSupportedMode")), answers.at(i));
    }
    // GetSupportedMode only reads UMode: the last mask is still there, unlike after
    // GetDeviceMetrics, which fills it with the supported modes.
    QCOMPARE(kkm.get(QStringLiteral("UMode")).toInt(), 0x800);
}

// The guiless main creates a QCoreApplication, so the tests need no display. That works because
// the driver's windows are replaced by FakeDriverDialogs.
QTEST_GUILESS_MAIN(AutomationTest)
#include "tst_automation.moc"
