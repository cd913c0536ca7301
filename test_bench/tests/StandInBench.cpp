/*
 * Runs the bench program over a KkmDriver that works in the bench's own folder, and operates its
 * controls as a user would. start() builds main, lets FormCreate() create the driver through the
 * binding, then builds the other windows and shows main; driver() and setMode() may be used only
 * after that. restart() does the same again over the same folder. The free functions find controls
 * by name under a given root.
 */
#include "StandInBench.h"

#include "automation/ObjectFactory.h"
#include "automation/TracingObject.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <optional>

// Creates the stand-in over the bench's folder and keeps a pointer to it.
class StandInBench::Binding : public DriverBinding
{
public:
    Binding(const QString &folder, automation::CallTrace *trace)
        : m_folder(folder)
        , m_trace(trace)
    {
    }

    std::unique_ptr<automation::AutomationObject> createObject(const QString &progId) override
    {
        if (progId != QLatin1String("AddIn.Zelta45"))
            throw automation::AutomationError(QStringLiteral("Класс не зарегистрирован"));
        auto created = std::make_unique<kkm::KkmDriver>(m_folder, std::make_unique<kkm::NoDriverWindows>());
        // Taken before the move, since wrap() receives the ownership; the pointer is good only
        // while the created object lives.
        driver = created.get();
        return automation::TracingObject::wrap(std::move(created), m_trace);
    }
    bool registerServerLibrary(const QString &, QString *) override { return false; }
    bool registerServerExe(const QString &, QString *) override { return false; }

    kkm::KkmDriver *driver = nullptr;

private:
    QString m_folder;
    automation::CallTrace *m_trace;
};

// Reads m_folder, which must therefore be constructed before m_binding.
StandInBench::StandInBench(automation::CallTrace *trace)
    : m_binding(std::make_unique<Binding>(m_folder.path(), trace))
{
}

StandInBench::~StandInBench()
{
    windows.reset();
    main.reset();
}

bool StandInBench::registerEquipmentServer()
{
    const QString binDir = qEnvironmentVariable("ZELTA_BIN_DIR");
    return !binDir.isEmpty() && automation::registerServerExe(binDir + QStringLiteral("/ZeltaLS.exe"));
}

bool StandInBench::start()
{
    main = std::make_unique<TfrmMain>(*m_binding, dialogs);
    // A run in which no driver was created counts as failed, since driver() dereferences the
    // pointer.
    if (main->FormCreate() != TfrmMain::StartUp::Run || !m_binding->driver)
        return false;
    windows = std::make_unique<BenchWindows>(main->driver(), dialogs, clock, main.get());
    main->setWindows(windows.get());
    buildControls(*windows);
    main->show();
    main->activateWindow();
    return QTest::qWaitForWindowActive(main.get());
}

bool StandInBench::restart()
{
    windows.reset();
    main.reset();
    // Cleared so that the check in start() tells whether this run created a driver, and does not
    // pass on the pointer from the run before.
    m_binding->driver = nullptr;
    return start();
}

kkm::KkmDriver &StandInBench::driver() const
{
    return *m_binding->driver;
}

void StandInBench::setMode(int mode)
{
    // The answer for mode 5 has to be in place before the click below, during which the message
    // box asks for it.
    if (mode == 5)
        dialogs.answerMessage(QMessageBox::Yes);
    // The mode number doubles as the index in the list.
    choose(testsupport::findControl<QComboBox>(main.get(), QStringLiteral("cbMode")), mode);
    click(main.get(), QStringLiteral("btnSetMode"));
    QCOMPARE(text(main.get(), QStringLiteral("edtResultCode")), NoErrors);
}

void click(QWidget *root, const QString &name)
{
    QTest::mouseClick(testsupport::findControl<QPushButton>(root, name), Qt::LeftButton);
}

QString text(QWidget *root, const QString &name)
{
    return testsupport::findControl<QLineEdit>(root, name)->text();
}

// Puts text over an edit's content and leaves it, as the user does; an edit
// on a page of "pages" is brought to front first.
void typeAndLeave(QWidget *root, const QString &name, const QString &text, const QString &leaveTo)
{
    auto *edit = testsupport::findControl<QLineEdit>(root, name);
    // indexOf() gives -1 unless the edit's direct parent is a page, so an edit elsewhere leaves
    // the pages alone. An edit on a hidden page could not take the focus.
    if (auto *pages = root->findChild<QTabWidget *>(QStringLiteral("pages")))
        if (pages->indexOf(edit->parentWidget()) >= 0)
            pages->setCurrentWidget(edit->parentWidget());
    edit->setFocus();
    // QTRY_VERIFY runs the event loop while it waits. On failure it returns from this function
    // only, so the calling test goes on.
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    edit->insert(text);
    // Losing the focus is what makes QLineEdit emit editingFinished here, as no Return key is
    // pressed.
    testsupport::findControl<QPushButton>(root, leaveTo)->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
}
