#include "BenchFixture.h"

#include "untDevices.h"
#include "untFiscal.h"
#include "untLenta.h"
#include "untMain.h"
#include "untOrder.h"
#include "untPLU.h"
#include "untProg.h"
#include "untRoute.h"
#include "untStat.h"

#include <QApplication>
#include <QComboBox>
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

    FakeAutomationObject &fake;
};

} // namespace

ScriptedBinding::ScriptedBinding() = default;
ScriptedBinding::~ScriptedBinding() = default;

FakeAutomationObject *ScriptedBinding::willCreate()
{
    m_fakes.push_back(std::make_unique<FakeAutomationObject>());
    m_queue.push_back(m_fakes.back().get());
    return m_fakes.back().get();
}

void ScriptedBinding::willFail()
{
    m_queue.push_back(nullptr);
}

FakeAutomationObject *ScriptedBinding::fakeBehind(automation::AutomationObject &object)
{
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
    if (!fake)
        throw automation::AutomationError(QStringLiteral("Класс не зарегистрирован"));
    return std::make_unique<Forwarder>(*fake);
}

bool ScriptedBinding::registerServerLibrary(const QString &libraryPath)
{
    m_calls << QStringLiteral("register library ") + libraryPath;
    return false;
}

bool ScriptedBinding::registerServerExe(const QString &executablePath)
{
    m_calls << QStringLiteral("register exe ") + executablePath;
    return true;
}

QMessageBox::StandardButton ObservedDialogs::message(QWidget *parent, const QString &caption, const QString &text,
                                                     QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton)
{
    if (whileMessageShown)
        whileMessageShown(text);
    return FakeDialogs::message(parent, caption, text, icon, buttons, defaultButton);
}

struct Bench::Windows
{
    Windows(automation::AutomationObject &driver, ui::Dialogs &dialogs, TfrmMain *main)
        : status(driver, dialogs, main)
        , devices(driver, dialogs, main)
        , programming(driver, dialogs, main)
        , lenta(driver, dialogs, main)
        , fiscal(driver, dialogs, main)
        , route(driver, dialogs, main)
        , plu(driver, dialogs, main)
        , order(driver, dialogs, main)
    {
    }

    TfrmStatus status;
    TfrmDevices devices;
    TfrmProgramming programming;
    TfrmLenta lenta;
    TfrmFiscal fiscal;
    TfrmRoute route;
    TfrmPLU plu;
    TfrmOrder order;
};

Bench::Bench(int failedCreations)
{
    QApplication::setApplicationName(QStringLiteral("Zelta_T"));
    for (int i = 0; i < failedCreations; ++i)
        binding.willFail();
    driver = binding.willCreate();
    main = std::make_unique<TfrmMain>(binding, dialogs);
}

Bench::~Bench()
{
    m_windows.reset();
    main.reset();
}

bool Bench::start()
{
    const TfrmMain::StartUp startUp = main->FormCreate();
    if (startUp == TfrmMain::StartUp::Quit)
        return false;
    m_windows = std::make_unique<Windows>(main->driver(), dialogs, main.get());
    main->setWindows({&m_windows->status, &m_windows->devices, &m_windows->programming, &m_windows->lenta,
                      &m_windows->fiscal, &m_windows->route, &m_windows->plu, &m_windows->order});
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
    emit box->activated(index);
}
