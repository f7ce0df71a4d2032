#include "tests/guiTestApp.h"
#include "tests/gui/appStateGuard.h"
#include "tests/gui/modalScript.h"
#include "tests/mrvHelper/ipcTestTools.h"

#include "ERR.h"
#include "gui/managers/App.h"
#include "gui/managers/Gui.h"
#include "gui/managers/MainWindow.h"
#include "gui/managers/PrgManager.h"
#include "gui/managers/UpdaterInterface.h"
#include "kernel/AbstractDoc.h"
#include "kernel/DocManager.h"
#include "kernel/Kernel.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>

#include <memory>

namespace {

// A kernel and a GUI root as main builds them; no update plug-in is installed beside the tests.
struct PrgManagerTest : ::testing::Test {
    AppStateGuard appState;
    std::unique_ptr<Kernel> kernel;
    std::unique_ptr<Gui> gui;

    void SetUp() override
    {
        QSettings().clear();
        setErrReportHandler(nullptr);
        kernel = std::make_unique<Kernel>();
        gui = std::make_unique<Gui>(ipcTest::uniquePrgName());
        ASSERT_NE(gui->prgManag(), nullptr);
    }
    void TearDown() override
    {
        gui.reset();
        kernel.reset();
    }
    PrgManager* prg() const { return gui->prgManag(); }

    // Runs the action and returns the message box it showed (title, text, informative text),
    // answering the box with its first button.
    QStringList triggerAndReadBox(QAction* action)
    {
        QStringList seen;
        ModalScript script;
        script.then<QMessageBox>([&seen](QMessageBox* box) {
            seen << box->windowTitle() << box->text() << box->informativeText();
            seen << QString::number(box->buttons().size());
            box->done(QMessageBox::Ok);
        });
        action->trigger();
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(QStringLiteral("; ")).toStdString();
        return seen;
    }
};

TEST_F(PrgManagerTest, ActionsSitInTheHelpMenuInTheirOrder)
{
    QMenuBar* bar = gui->mainWindow()->menuBar();
    QMenu* help = bar->actions().last()->menu();
    QList<QAction*> entries = help->actions();
    ASSERT_EQ(entries.size(), 8);
    EXPECT_TRUE(entries[3]->isSeparator());
    EXPECT_EQ(entries[4], prg()->action(PrgManager::ActUpdate));
    EXPECT_TRUE(entries[5]->isSeparator());
    EXPECT_EQ(entries[6], prg()->action(PrgManager::ActInfo));
    EXPECT_EQ(entries[7], prg()->action(PrgManager::ActInfoQt));

    EXPECT_EQ(entries[4]->text(), QStringLiteral("&Online-Aktualisierung..."));
    EXPECT_EQ(entries[6]->text(), QStringLiteral("&Info über morvane notara..."));
    EXPECT_EQ(entries[7]->text(), QStringLiteral("Über &Qt"));
    EXPECT_EQ(entries[6]->menuRole(), QAction::AboutRole);
    EXPECT_EQ(entries[7]->menuRole(), QAction::AboutQtRole);
    EXPECT_EQ(entries[6]->statusTip(), QStringLiteral("Info über das Programm anzeigen"));
    EXPECT_FALSE(entries[7]->icon().isNull());

    EXPECT_EQ(prg()->action(0), nullptr);
    EXPECT_EQ(prg()->action(4), nullptr);
}

TEST_F(PrgManagerTest, AboutBoxNamesProgramAndVersion)
{
    const QStringList box = triggerAndReadBox(prg()->action(PrgManager::ActInfo));
    ASSERT_GE(box.size(), 2);
    EXPECT_TRUE(box[1].contains(QStringLiteral("morvane notara"))) << box[1].toStdString();
    EXPECT_TRUE(box[1].contains(App::version())) << box[1].toStdString();
}

TEST_F(PrgManagerTest, UpdateWithoutPluginSaysSoAndStartDoesNothing)
{
    EXPECT_EQ(prg()->updater(), nullptr);
    const QStringList box = triggerAndReadBox(prg()->action(PrgManager::ActUpdate));
    EXPECT_EQ(box, (QStringList{QStringLiteral("Online-Aktualisierung"),
                                QStringLiteral("Das Plugin für die Online-Aktualisierung ist nicht verfügbar."),
                                QString(), QStringLiteral("1")}));
    // Neither the late set-up nor the update check may show anything without the plug-in.
    ModalScript script;
    prg()->lateInit();
    gui->on_afterInit3();
    QTest::qWait(3 * PrgManager::kCheckDelayMs);
    EXPECT_TRUE(script.unexpected.isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(PrgManagerTest, QuitRequestClosesTheMainWindow)
{
    ASSERT_TRUE(gui->mainWindow()->isVisible());
    bool ok = false;
    prg()->on_requestQuit(ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(gui->mainWindow()->isVisible());
}

// The same with an update plug-in installed: a stand-in that records what it is asked.
struct PrgManagerPluginTest : ::testing::Test
{
    AppStateGuard appState;
    std::unique_ptr<Kernel> kernel;
    std::unique_ptr<Gui> gui;
    QObject* plugin = nullptr;

    void SetUp() override
    {
        QSettings().clear();
        setErrReportHandler(nullptr);
        KernelEnvironment env;
        env.pluginDir = QStringLiteral(MRV_FAKE_PLUGIN_DIR);
        kernel = std::make_unique<Kernel>(env);
        gui = std::make_unique<Gui>(ipcTest::uniquePrgName());
        ASSERT_NE(gui->prgManag()->updater(), nullptr) << "the stand-in plug-in was not loaded";
        // The GUI root has handed the plug-in the main window and connected its signals.
        plugin = gui->prgManag()->updater()->qObject();
    }
    void TearDown() override
    {
        gui.reset();
        kernel.reset();
    }
    bool askToQuit()
    {
        QMetaObject::invokeMethod(plugin, "askToQuit", Qt::DirectConnection);
        return plugin->property("quitAnswer").toBool();
    }
};

// The plug-in's quit request takes the main window's close road: with nothing to save the window
// closes and the plug-in hears yes.
TEST_F(PrgManagerPluginTest, QuitRequestOfThePluginClosesTheMainWindow)
{
    MainWindow* window = gui->mainWindow();
    ASSERT_TRUE(window->isVisible());
    EXPECT_TRUE(askToQuit());
    EXPECT_FALSE(window->isVisible());
}

// A close the user cancels keeps the program, and the plug-in hears no.
TEST_F(PrgManagerPluginTest, CancelledCloseAnswersTheQuitRequestWithNo)
{
    DocManager* docs = kernel->docManag();
    AbstractDoc* doc = docs->createEmptyDoc(AbstractDoc::DocTypeRecog);
    docs->setCurrDoc(doc);
    doc->setModified(true);
    ModalScript script;
    script.then<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); });
    EXPECT_FALSE(askToQuit());
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(gui->mainWindow()->isVisible());
    doc->setModified(false);
}

// The welcome step asks the plug-in to check for updates once, a little later.
TEST_F(PrgManagerPluginTest, WelcomeStepAsksThePluginToCheck)
{
    EXPECT_EQ(plugin->property("checks").toInt(), 0);
    gui->on_afterInit3();
    QTest::qWait(3 * PrgManager::kCheckDelayMs);
    EXPECT_EQ(plugin->property("checks").toInt(), 1);
}

} // namespace
