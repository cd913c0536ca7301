/*
 * Runs the bench program's windows over a scripted driver registry and scripted dialogs. A test
 * queues creations and refusals on ScriptedBinding; createObject() and registration() use them up
 * in order and log each call. The program receives a Forwarder, while the fake behind it stays
 * with the binding. Bench puts the parts together, and its secondary windows exist only after
 * start() has got past FormCreate().
 */
#include "BenchFixture.h"

#include "BenchWindows.h"
#include "KkmDriver.h"
#include "untMain.h"

#include "ui/DesktopKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

using testsupport::FakeAutomationObject;

namespace {

// What the program holds: an object that forwards to a fake the binding keeps.
class Forwarder : public automation::AutomationObject
{
public:
    explicit Forwarder(FakeAutomationObject &target)
        : fake(target)
    {
    }

    automation::MemberId memberId(const QString &name) const override { return fake.memberId(name); }
    QVariant propertyById(automation::MemberId id) override { return fake.propertyById(id); }
    void setPropertyById(automation::MemberId id, const QVariant &value) override { fake.setPropertyById(id, value); }
    QVariant callById(automation::MemberId id) override { return fake.callById(id); }

    // Not owned: the binding that made the fake must outlive this object.
    FakeAutomationObject &fake;
};

} // namespace

const std::vector<FakeAutomationObject::MemberInfo> &kkmDriverMembers()
{
    // Built on the first call and shared by later ones, so a driver is created just once to read
    // its members.
    static const std::vector<FakeAutomationObject::MemberInfo> members = [] {
        // The stand-in keeps its devices in a folder of its own for the look-up.
        const QTemporaryDir state;
        return kkm::KkmDriver(state.path(), nullptr).memberInfos();
    }();
    return members;
}

ScriptedBinding::ScriptedBinding() = default;
ScriptedBinding::~ScriptedBinding() = default;

FakeAutomationObject *ScriptedBinding::willCreate()
{
    m_fakes.push_back(std::make_unique<FakeAutomationObject>(kkmDriverMembers()));
    // The queue only borrows the fake; m_fakes owns it, so taking an entry off the queue destroys
    // nothing.
    m_queue.push_back(m_fakes.back().get());
    return m_fakes.back().get();
}

void ScriptedBinding::willFail()
{
    m_queue.push_back(nullptr);
}

FakeAutomationObject *ScriptedBinding::fakeBehind(automation::AutomationObject &object)
{
    // Gives null for an object that is not a Forwarder.
    auto *forwarder = dynamic_cast<Forwarder *>(&object);
    return forwarder ? &forwarder->fake : nullptr;
}

std::unique_ptr<automation::AutomationObject> ScriptedBinding::createObject(const QString &progId)
{
    m_calls << QStringLiteral("create ") + progId;
    FakeAutomationObject *fake = nullptr;
    if (!m_queue.empty()) {
        fake = m_queue.front();
        m_queue.pop_front();
    }
    // An empty queue fails like a queued failure. After Bench(2) the first two creations throw,
    // the third gives the driver and a fourth throws again unless more has been queued.
    if (!fake)
        throw automation::AutomationError(QStringLiteral("Класс не зарегистрирован"));
    return std::make_unique<Forwarder>(*fake);
}

void ScriptedBinding::willRefuseRegistration(const QString &reason)
{
    m_refusals.push_back(reason);
}

bool ScriptedBinding::registerServerLibrary(const QString &libraryPath, QString *error)
{
    return registration(QStringLiteral("register library ") + libraryPath, error);
}

bool ScriptedBinding::registerServerExe(const QString &executablePath, QString *error)
{
    return registration(QStringLiteral("register exe ") + executablePath, error);
}

bool ScriptedBinding::registration(const QString &call, QString *error)
{
    m_calls << call;
    // A refusal serves one registration, of a library or an executable, whichever comes first.
    // error is written only on a refusal, so it must not be null then.
    if (m_refusals.empty())
        return true;
    *error = m_refusals.front();
    m_refusals.pop_front();
    return false;
}

QMessageBox::StandardButton ObservedDialogs::message(QWidget *parent, const QString &caption, const QString &text,
                                                     QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton)
{
    // Runs before the scripted answer is given, so the observer sees the program as it stands
    // while the box is up.
    if (m_observer)
        m_observer(text);
    return FakeDialogs::message(parent, caption, text, icon, buttons, defaultButton);
}

Bench::Bench(int failedCreations)
{
    QApplication::setApplicationName(QStringLiteral("Zelta_T"));
    ui::installDesktopKeys(*qApp);
    for (int i = 0; i < failedCreations; ++i)
        binding.willFail();
    driver = binding.willCreate();
    main = std::make_unique<TfrmMain>(binding, dialogs);
}

Bench::~Bench()
{
    // The windows go first, as they were built on main and on the driver taken from it.
    windows.reset();
    main.reset();
}

bool Bench::start()
{
    const TfrmMain::StartUp startUp = main->FormCreate();
    if (startUp == TfrmMain::StartUp::Quit)
        return false;
    windows = std::make_unique<BenchWindows>(main->driver(), dialogs, clock, main.get());
    main->setWindows(windows.get());
    if (controlsBuiltAtStart)
        buildControls(*windows);
    // False after a refused start too, although the windows then exist.
    return startUp == TfrmMain::StartUp::Run;
}

bool Bench::startShown()
{
    if (!start())
        return false;
    main->show();
    main->activateWindow();
    return QTest::qWaitForWindowActive(main.get());
}

void choose(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    // QComboBox emits activated for a user's choice but not for setCurrentIndex(), so it is
    // emitted by hand.
    emit box->activated(index);
}

void buildControls(BenchWindows &windows)
{
    for (SecondaryWindow *window : std::initializer_list<SecondaryWindow *>{
             &windows.status, &windows.devices, &windows.programming, &windows.lenta, &windows.fiscal, &windows.route,
             &windows.plu, &windows.order})
        window->buildControls();
}
