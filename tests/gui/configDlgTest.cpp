/*
 * Tests the configuration dialog and the action that opens it. ConfigDlg works directly on the
 * AppConfig and SoundManagConfig records it is given. The tests cover which page it shows first,
 * which page it remembers under a QSettings key, how checkboxes and the device combo write into
 * those records, and the restart hint. Through ConfigManager::editConfigs and a ModalScript, they
 * check that OK takes the edits over and Cancel drops them. A second fixture builds the whole
 * Kernel and Gui to check where the settings action sits and what it does to the sound manager's
 * device.
 */
#include "tests/guiTestApp.h"
#include "tests/gui/appStateGuard.h"
#include "tests/gui/modalScript.h"
#include "tests/mrvHelper/ipcTestTools.h"

#include "ERR.h"
#include "gui/dialogs/ConfigDlg.h"
#include "gui/managers/AppConfig.h"
#include "gui/managers/ConfigManager.h"
#include "gui/managers/Gui.h"
#include "gui/managers/MainWindow.h"
#include "kernel/Kernel.h"
#include "kernel/sound/SoundManagConfig.h"
#include "kernel/sound/SoundManager.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

struct ConfigDlgTest : ::testing::Test {
    AppStateGuard appState;
    AppConfig app;
    SoundManagConfig sound;

    // Clears stored settings, so a page remembered by an earlier test does not decide which page
    // opens first.
    void SetUp() override { QSettings().clear(); }

    template <class W>
    static W* child(QWidget* dlg, const char* name)
    {
        // Looks the child up by object name and records a failure naming it when it is absent.
        W* w = dlg->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Returns the object name of the page the stacked widget currently shows.
    static QString shownPage(QWidget* dlg) { return child<QStackedWidget>(dlg, "wiBase")->currentWidget()->objectName(); }
    static int selectedRow(QWidget* dlg)
    {
        auto* list = child<QListWidget>(dlg, "liPages");
        return list->row(list->currentItem());
    }
    static void clickButton(QDialog* dlg, QDialogButtonBox::StandardButton which)
    {
        child<QDialogButtonBox>(dlg, "buBox")->button(which)->click();
    }
};

TEST_F(ConfigDlgTest, FirstOpeningShowsExpertPageAndRemembersTheLastPage)
{
    {
        ConfigDlg dlg(&app, &sound, nullptr);
        EXPECT_EQ(shownPage(&dlg), ConfigManager::kExpertPage);
        // The expert page sits in row 1 and playback in row 3; the page list holds other rows
        // between them.
        EXPECT_EQ(selectedRow(&dlg), 1);
        dlg.activatePage(ConfigManager::kPlaybackPage);
        EXPECT_EQ(shownPage(&dlg), ConfigManager::kPlaybackPage);
        EXPECT_EQ(selectedRow(&dlg), 3);
    }
    {
        ConfigDlg dlg(&app, &sound, nullptr);
        // A second dialog opens on the page the first one left active.
        EXPECT_EQ(shownPage(&dlg), ConfigManager::kPlaybackPage);
        // An empty request keeps the remembered page; a named one wins.
        dlg.activatePage(QString());
        EXPECT_EQ(shownPage(&dlg), ConfigManager::kPlaybackPage);
        dlg.activatePage(ConfigManager::kExpertPage);
        EXPECT_EQ(shownPage(&dlg), ConfigManager::kExpertPage);
    }
    // An unknown remembered page name falls back to the expert page, the same as a first opening.
    QSettings().setValue(QStringLiteral("gui/dialogs/ConfigDlg/currentTab"), QStringLiteral("NoSuchPage"));
    ConfigDlg dlg(&app, &sound, nullptr);
    EXPECT_EQ(shownPage(&dlg), ConfigManager::kExpertPage);
    EXPECT_EQ(selectedRow(&dlg), 1);
}

TEST_F(ConfigDlgTest, ChoosingAHeadingShowsItsPageAndSelectsThePageRow)
{
    ConfigDlg dlg(&app, &sound, nullptr);
    auto* list = child<QListWidget>(&dlg, "liPages");
    // Row 2 is not a page of its own. Choosing it shows the playback page and moves the selection
    // on to that page's row 3. QTRY_COMPARE polls because the switch may happen through the event
    // loop.
    list->setCurrentRow(2);
    QTRY_COMPARE(shownPage(&dlg), ConfigManager::kPlaybackPage);
    EXPECT_EQ(selectedRow(&dlg), 3);
}

TEST_F(ConfigDlgTest, CheckBoxesWriteIntoTheCopyAndTheProxyChangeAsksForARestart)
{
    ConfigDlg dlg(&app, &sound, nullptr);
    // Shown, because isVisible is false for any widget whose dialog was never shown, whatever its
    // own state.
    dlg.show();
    auto* several = child<QCheckBox>(&dlg, "chkSeveralInst");
    auto* proxy = child<QCheckBox>(&dlg, "chkProxy");
    auto* restart = child<QLabel>(&dlg, "lbRestart");
    EXPECT_TRUE(several->isChecked());
    EXPECT_FALSE(restart->isVisible());

    several->click();
    EXPECT_FALSE(app.allowSeveralInstances);
    // Turning the proxy on shows the restart label, and turning it back off hides it again.
    proxy->click();
    EXPECT_TRUE(app.useSystemProxy);
    EXPECT_TRUE(restart->isVisible());
    proxy->click();
    EXPECT_FALSE(app.useSystemProxy);
    EXPECT_FALSE(restart->isVisible());
}

TEST_F(ConfigDlgTest, OutputDeviceChoiceKeepsAMissingConfiguredDevice)
{
    // A device name that no real device will report, so the combo has to add it as an extra item.
    sound.waveOutDev = QStringLiteral("Unplugged USB Device #42");
    ConfigDlg dlg(&app, &sound, nullptr);
    auto* box = child<QComboBox>(&dlg, "cbWaveDev");
    // Item 0 carries empty data; the configured but missing device is appended last and selected.
    EXPECT_EQ(box->itemData(0).toString(), QString());
    EXPECT_EQ(box->currentIndex(), box->count() - 1);
    EXPECT_EQ(box->currentData().toString(), sound.waveOutDev);

    box->setCurrentIndex(0);
    EXPECT_EQ(sound.waveOutDev, QString());
    box->setCurrentIndex(box->count() - 1);
    EXPECT_EQ(sound.waveOutDev, QStringLiteral("Unplugged USB Device #42"));
}

TEST_F(ConfigDlgTest, AcceptTakesTheChangeOverAndOnlyChangedKeysAreStored)
{
    sound.waveOutDev = QStringLiteral("Device A");
    ModalScript script;
    // The script acts on the modal ConfigDlg that editConfigs opens. It clears one checkbox and
    // confirms with OK, so editConfigs returns true.
    script.then<ConfigDlg>([](ConfigDlg* dlg) {
        child<QCheckBox>(dlg, "chkSeveralInst")->click();
        clickButton(dlg, QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(ConfigManager::editConfigs(app, sound, QString(), nullptr));
    EXPECT_TRUE(script.done());
    EXPECT_FALSE(app.allowSeveralInstances);
    EXPECT_FALSE(app.useSystemProxy);
    EXPECT_EQ(sound.waveOutDev, QStringLiteral("Device A"));

    QSettings settings;
    settings.beginGroup(QStringLiteral("app"));
    // Serializing with the third argument true into the cleared settings stores
    // allowSeveralInstances, which changed, and leaves useSystemProxy, which did not change,
    // absent.
    app.serialize(&settings, QStringLiteral("config"), true);
    settings.endGroup();
    EXPECT_EQ(settings.value(QStringLiteral("app/config/allowSeveralInstances")), QVariant(false));
    EXPECT_FALSE(settings.contains(QStringLiteral("app/config/useSystemProxy")));
}

TEST_F(ConfigDlgTest, CancelLeavesBothRecordsUntouched)
{
    sound.waveOutDev = QStringLiteral("Device A");
    const AppConfig appBefore = app;
    const SoundManagConfig soundBefore = sound;
    ModalScript script;
    // Three edits, then Cancel. editConfigs returns false, and both records must still compare
    // equal to their copies.
    script.then<ConfigDlg>([](ConfigDlg* dlg) {
        child<QCheckBox>(dlg, "chkSeveralInst")->click();
        child<QCheckBox>(dlg, "chkProxy")->click();
        child<QComboBox>(dlg, "cbWaveDev")->setCurrentIndex(0);
        clickButton(dlg, QDialogButtonBox::Cancel);
    });
    EXPECT_FALSE(ConfigManager::editConfigs(app, sound, ConfigManager::kPlaybackPage, nullptr));
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(app == appBefore);
    EXPECT_TRUE(sound == soundBefore);
}

// The settings action as the program builds it: in the edit menu, opening the dialog on the
// sound manager's configuration, which a cancelled run leaves alone and OK takes over.
struct ConfigManagerTest : ::testing::Test {
    AppStateGuard appState;
    std::unique_ptr<Kernel> kernel;
    std::unique_ptr<Gui> gui;

    void SetUp() override
    {
        QSettings().clear();
        // The Kernel is created before the Gui, and TearDown destroys them in reverse order.
        setErrReportHandler(nullptr);
        kernel = std::make_unique<Kernel>();
        gui = std::make_unique<Gui>(ipcTest::uniquePrgName());
        ASSERT_NE(gui->configManag(), nullptr);
    }
    void TearDown() override
    {
        gui.reset();
        kernel.reset();
    }
    QAction* configAction() const { return gui->configManag()->action(ConfigManager::ActConfig); }
    // Selects the combo item whose data equals choice, then presses the given button of the
    // dialog's button box.
    void runAction(const QString& choice, QDialogButtonBox::StandardButton button)
    {
        ModalScript script;
        script.then<ConfigDlg>([&](ConfigDlg* dlg) {
            auto* box = dlg->findChild<QComboBox*>(QStringLiteral("cbWaveDev"));
            box->setCurrentIndex(box->findData(choice));
            dlg->findChild<QDialogButtonBox*>()->button(button)->click();
        });
        configAction()->trigger();
        EXPECT_TRUE(script.done());
    }
};

TEST_F(ConfigManagerTest, SettingsActionSitsInTheEditMenu)
{
    QAction* action = configAction();
    ASSERT_NE(action, nullptr);
    // Asking for action id 1 yields no action.
    EXPECT_EQ(gui->configManag()->action(1), nullptr);
    EXPECT_EQ(action->menuRole(), QAction::PreferencesRole);
    EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
    QMenu* edit = nullptr;
    // Searches every menu-bar menu for the one that holds the settings action, then checks its
    // title.
    for (QAction* menuAction : gui->mainWindow()->menuBar()->actions())
        if (menuAction->menu() && menuAction->menu()->actions().contains(action))
            edit = menuAction->menu();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->title(), QStringLiteral("&Bearbeiten"));
}

TEST_F(ConfigManagerTest, OutputDeviceIsTakenOverOnlyOnOk)
{
    SoundManager* sound = kernel->soundManag();
    SoundManagConfig config = sound->config();
    // Configures a device the system does not list, so the combo has to keep it as an extra item.
    config.waveOutDev = QStringLiteral("Gone Device");
    sound->setConfig(config);

    // Cancel keeps the configured name, even though the empty item was chosen; only OK replaces
    // it.
    runAction(QString(), QDialogButtonBox::Cancel);
    EXPECT_EQ(sound->config().waveOutDev, QStringLiteral("Gone Device"));
    runAction(QString(), QDialogButtonBox::Ok);
    EXPECT_EQ(sound->config().waveOutDev, QString());
}

} // namespace
