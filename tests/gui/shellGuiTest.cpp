/*
 * Tests of the application shell, the Gui root that main builds next to a Kernel. They cover the
 * managers it starts and the main window it shows; the progress dialogs it gives the kernel; the
 * switch between start screen and sound bar; Escape; the welcome offer; the status bar; the error
 * marking; the remote-control start; menus; window titles; files handed over while a dialog is
 * open; and saved geometry. The fixture clears the settings, builds the kernel before the GUI and
 * destroys them in reverse order. RecordingPlayback takes the place of the current PlaybackSwitch
 * and records every state the shell asks for.
 */
#include "tests/gui/appStateGuard.h"
#include "tests/gui/modalScript.h"
#include "tests/guiTestApp.h"
#include "tests/mrvHelper/ipcTestTools.h"

#include "CBackgrWorkProt.h"
#include "ERR.h"
#include "gui/managers/CBackgrWorkProtDlg.h"
#include "gui/managers/ConfigManager.h"
#include "gui/managers/Gui.h"
#include "gui/managers/GuiDocManager.h"
#include "gui/managers/HelpManager.h"
#include "gui/managers/IconManager.h"
#include "gui/managers/MainWindow.h"
#include "gui/managers/StyleManager.h"
#include "gui/managers/guiSeams.h"
#include "gui/managers/messageBoxes.h"
#include "gui/recogView/RecogView.h"
#include "gui/soundBar/SoundBar.h"
#include "kernel/AbstractDoc.h"
#include "kernel/DocManager.h"
#include "kernel/Kernel.h"
#include "kernel/PlaybackSwitch.h"
#include "kernel/SoundDoc.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "mrvHelper/MrvIPCServer.h"
#include "platform/mrvtune/TuneConfig.h"
#include "platform/mrvtune/mrvtuneLibrary.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaType>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace {

// A kernel and a GUI root as main builds them, with a remote-control name of the test's own.
struct ShellGuiTest : ::testing::Test {
    AppStateGuard appState;
    std::unique_ptr<Kernel> kernel;
    std::unique_ptr<Gui> gui;

    void SetUp() override
    {
        // Saved settings are cleared so nothing an earlier test stored, such as the window
        // geometry, is seen here.
        QSettings().clear();
        // The handler is cleared first, so the first test can see that building the Gui installs
        // its own.
        setErrReportHandler(nullptr);
        kernel = std::make_unique<Kernel>();
        // Each test gets its own program name, so the remote-control servers of separate tests do
        // not share a name.
        gui = std::make_unique<Gui>(ipcTest::uniquePrgName());
    }
    void TearDown() override
    {
        // The GUI goes first. After it is gone, the kernel hands out no progress dialogs, as a
        // test below shows.
        gui.reset();
        kernel.reset();
    }
};

// Stands in for the sound manager's playback switch while a test runs.
class RecordingPlayback : public PlaybackSwitch
{
public:
    // The previous switch is saved and restored on destruction, so an instance on the stack covers
    // exactly its own scope.
    RecordingPlayback() : m_previous(PlaybackSwitch::current()) { PlaybackSwitch::setCurrent(this); }
    ~RecordingPlayback() override { PlaybackSwitch::setCurrent(m_previous); }
    int soundState() const override { return state; }
    // Each request is recorded and accepted. The new state is kept, so a later query answers with
    // what was last set.
    bool setSoundState(int s) override
    {
        calls.append(s);
        state = s;
        return true;
    }
    int state = PlaybackSwitch::AutoPlay;
    QVector<int> calls;

private:
    PlaybackSwitch* m_previous;
};

QStringList menuTitles(QMenuBar* bar)
{
    QStringList titles;
    for (QAction* action : bar->actions())
        titles << action->text();
    return titles;
}

} // namespace

TEST_F(ShellGuiTest, StartsItsManagersAndShowsTheMainWindow)
{
    // Building the Gui sets the global pointer, installs the fatal error box as the error handler,
    // registers RecogViewGuiData as a meta type and sets a window icon.
    EXPECT_EQ(g_pGui, gui.get());
    EXPECT_EQ(errReportHandler(), &showFatalErrorBox) << "a fatal error shows its box from now on";
    EXPECT_NE(QMetaType::type("RecogViewGuiData"), 0);
    ASSERT_NE(gui->iconManag(), nullptr);
    ASSERT_NE(gui->styleManag(), nullptr);
    ASSERT_NE(gui->helpManag(), nullptr);
    EXPECT_EQ(IconManager::current(), gui->iconManag());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    ASSERT_NE(gui->mainWindow(), nullptr);
    EXPECT_TRUE(gui->mainWindow()->isVisible());
    EXPECT_TRUE(gui->isStartScreenVisible());
    EXPECT_EQ(gui->remoteManag(), nullptr) << "the IPC server starts later";

    // QPointer goes null when the object is deleted. Resetting the Gui therefore shows that it
    // owns the window and the icon manager, and that it clears the global pointer.
    QPointer<MainWindow> window = gui->mainWindow();
    QPointer<IconManager> icons = gui->iconManag();
    gui.reset();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(icons.isNull());
    EXPECT_EQ(g_pGui, nullptr);
}

TEST_F(ShellGuiTest, AnswersTheKernelsProgressRequestsWithDialogs)
{
    // The kernel's request returns a dialog-backed object whose label is the given text and whose
    // parent is the main window.
    std::unique_ptr<CBackgrWorkProt> prot(kernel->createBackgrWorkProt(QStringLiteral("Audio lesen")));
    auto* dialog = dynamic_cast<CBackgrWorkProtDlg*>(prot.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->dialog()->labelText(), QStringLiteral("Audio lesen"));
    EXPECT_EQ(dialog->dialog()->parentWidget(), gui->mainWindow());
    prot.reset();
    std::unique_ptr<CBackgrWorkGroup> group(kernel->createBackgrWorkGroup(QStringLiteral("Projekt")));
    EXPECT_NE(group, nullptr);
    group.reset();

    gui.reset();
    // Without a Gui the kernel returns nullptr instead of a progress object.
    EXPECT_EQ(kernel->createBackgrWorkProt(QStringLiteral("Audio lesen")), nullptr);
}

TEST_F(ShellGuiTest, StartScreenSwapsSideBarAndSoundBar)
{
    MainWindow* window = gui->mainWindow();
    QSignalSpy changed(gui.get(), &Gui::si_startScreenVisibleChanged);
    EXPECT_TRUE(window->startSideBar()->isVisible());
    EXPECT_FALSE(window->soundBar()->isVisible());

    // The start screen is already visible, so setting it again emits no signal.
    gui->setStartScreenVisible(true);
    EXPECT_EQ(changed.size(), 0) << "the same value changes nothing";

    RecordingPlayback playback;
    // Leaving the start screen emits false once, hides the side bar and shows the sound bar.
    // Playback is not touched.
    gui->setStartScreenVisible(false);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_FALSE(changed[0][0].toBool());
    EXPECT_FALSE(window->startSideBar()->isVisible());
    EXPECT_TRUE(window->soundBar()->isVisible());
    EXPECT_TRUE(playback.calls.isEmpty());

    // Back on the start screen the sound bar is hidden: what played stops.
    gui->setStartScreenVisible(true);
    EXPECT_EQ(playback.calls, QVector<int>({PlaybackSwitch::Stopped}));
}

// Escape with a current view stops playback and keeps the selection; once stopped it clears it.
TEST_F(ShellGuiTest, EscapeStopsPlaybackBeforeAnythingElse)
{
    DocManager* docs = kernel->docManag();
    // A recognition document is made current, and its view shows bar lines. One bar-line marker at
    // 5 is selected.
    auto* doc = static_cast<RecogDoc*>(docs->createEmptyDoc(AbstractDoc::DocTypeRecog));
    docs->setCurrDoc(doc);
    auto* view = qobject_cast<RecogView*>(gui->guiDocManag()->currView());
    ASSERT_NE(view, nullptr);
    view->setDisplayMode(RecogView::DisplayBarLines);
    doc->beatTable.markers = {BeatMarker(5, BeatMarker::BarLine)};
    RecogSel sel;
    sel.setBeatMarkers({0});
    view->setSelection(sel, false, RecogView::ScrollFlags());
    ASSERT_TRUE(view->selection().isBeatMarkers());

    RecordingPlayback playback;
    QTest::keyClick(gui->mainWindow(), Qt::Key_Escape);
    EXPECT_EQ(playback.calls, QVector<int>({PlaybackSwitch::Stopped}));
    EXPECT_TRUE(view->selection().isBeatMarkers()) << "stopping playback leaves the selection";
    // RecordingPlayback now holds Stopped. The second Escape finds nothing to stop, so it goes on
    // to clear the selection.
    gui->mainWindow()->handleEscape();
    EXPECT_EQ(playback.calls.size(), 1) << "stopped: nothing more to stop";
    EXPECT_TRUE(view->selection().isNone());
}

TEST_F(ShellGuiTest, WelcomeStepsHandIconsToTheTuneLibraryAndMakeTheOffer)
{
    // Each of these ids must give a non-null program icon, and id 6 must give a null one.
    for (int id : {0, 1, 2, 3, 4, 5, 7, 9})
        EXPECT_FALSE(MrvTune::programIcon(id).isNull()) << id;
    EXPECT_TRUE(MrvTune::programIcon(6).isNull());
    // With a SoundFont installed the tune library keeps its offer to itself; no dialog blocks.
    gui->on_afterInit3();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Without a SoundFont the tune library makes its offer with the welcome title and hint.
TEST_F(ShellGuiTest, WelcomeOfferWithoutASoundFontShowsTheTitleAndHint)
{
    // The config and search paths are replaced so that no SoundFont is found. Both are restored
    // right after the call, before any check.
    const MrvTune::TuneConfig savedConfig = MrvTune::TuneConfig::current();
    MrvTune::TuneConfig config = savedConfig;
    config.soundFont.clear();
    MrvTune::TuneConfig::setCurrent(config, false);
    MrvTune::setSoundFontSearchPaths({QStringLiteral("/nonexistent/installed.sf2")});

    QString title;
    QStringList labels;
    ModalScript script;
    // The script records the dialog's title and the text of all its labels, then rejects the
    // dialog so on_afterInit3 can return.
    script.then<QDialog>([&](QDialog* dlg) {
        title = dlg->windowTitle();
        for (const QLabel* label : dlg->findChildren<QLabel*>())
            labels << label->text();
        dlg->reject();
    });
    gui->on_afterInit3();
    MrvTune::setSoundFontSearchPaths({});
    MrvTune::TuneConfig::setCurrent(savedConfig, false);

    EXPECT_TRUE(script.done());
    EXPECT_EQ(title, Gui::welcomeTitle());
    EXPECT_TRUE(labels.contains(Gui::welcomeHint())) << qPrintable(labels.join(QStringLiteral(" | ")));
}

TEST_F(ShellGuiTest, StatusInfoOnlyWhileTheWindowIsShown)
{
    QStatusBar* status = gui->mainWindow()->statusBar();
    // The message shows while the window is visible, and an empty string clears it. Once the
    // window is hidden the text is not shown.
    gui->showInfo(QStringLiteral("Taktstriche"));
    EXPECT_EQ(status->currentMessage(), QStringLiteral("Taktstriche"));
    gui->showInfo(QString());
    EXPECT_TRUE(status->currentMessage().isEmpty());

    gui->mainWindow()->hide();
    gui->showInfo(QStringLiteral("Taktstriche"));
    EXPECT_TRUE(status->currentMessage().isEmpty());
}

TEST_F(ShellGuiTest, ErrorStateMarksAndUnmarksAWidget)
{
    QWidget field;
    // A non-empty text gives the widget a background style and that text as its tool tip. An empty
    // text clears both.
    Gui::showErrorState(&field, QStringLiteral("Ungültige Zahl"));
    EXPECT_TRUE(field.styleSheet().contains(QStringLiteral("background")));
    EXPECT_EQ(field.toolTip(), QStringLiteral("Ungültige Zahl"));
    Gui::showErrorState(&field, QString());
    EXPECT_TRUE(field.styleSheet().isEmpty());
    EXPECT_TRUE(field.toolTip().isEmpty());
}

TEST_F(ShellGuiTest, RemoteControlStartsWithTheFirstTimedStep)
{
    // on_afterInit1 creates the remote manager and starts its server.
    gui->on_afterInit1();
    ASSERT_NE(gui->remoteManag(), nullptr);
    EXPECT_TRUE(gui->remoteManag()->server()->isStarted());
}

TEST_F(ShellGuiTest, MenusAndSoundBar)
{
    MainWindow* window = gui->mainWindow();
    QMenuBar* bar = window->menuBar();
    // The menu titles must appear in this order, and each index below relies on it.
    EXPECT_EQ(menuTitles(bar), (QStringList{QStringLiteral("&Datei"), QStringLiteral("&Bearbeiten"),
                                            QStringLiteral("&Fenster"), QStringLiteral("&Hilfe")}));
    for (QAction* title : bar->actions()) {
        // A menu bar outside macOS would show the icon in place of the title.
        EXPECT_TRUE(title->icon().isNull()) << title->text();
        // Every entry that is not a separator carries an icon.
        for (QAction* entry : title->menu()->actions())
            EXPECT_TRUE(entry->isSeparator() || !entry->icon().isNull()) << entry->text();
    }
    // Outside macOS the file menu ends with the quit entry.
    QMenu* fileMenu = bar->actions()[0]->menu();
    ASSERT_NE(window->quitAction(), nullptr);
    EXPECT_EQ(fileMenu->actions().last(), window->quitAction());
    EXPECT_EQ(window->quitAction()->text(), QStringLiteral("&Beenden"));
    // The quit action uses the platform's standard Quit key bindings.
    EXPECT_EQ(window->quitAction()->shortcuts(), QKeySequence::keyBindings(QKeySequence::Quit));
    QMenu* windowMenu = bar->actions()[2]->menu();
    // The Window menu has exactly 4 entries. The first is bound to Ctrl+M and the third to the
    // standard full-screen keys.
    ASSERT_EQ(windowMenu->actions().size(), 4);
    EXPECT_EQ(windowMenu->actions()[0]->text(), QStringLiteral("&Im Dock ablegen"));
    EXPECT_EQ(windowMenu->actions()[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    EXPECT_EQ(windowMenu->actions()[2]->shortcut(), QKeySequence(QKeySequence::FullScreen));
    QMenu* helpMenu = bar->actions()[3]->menu();
    EXPECT_EQ(helpMenu->actions().value(0), gui->helpManag()->action(HelpManager::ActContents));

    QToolBar* sound = window->soundBar();
    EXPECT_EQ(sound->windowTitle(), QStringLiteral("Vorspiel"));
    EXPECT_EQ(sound->objectName(), QStringLiteral("toolBarSound"));
    EXPECT_EQ(window->toolBarArea(sound), Qt::BottomToolBarArea);
    EXPECT_FALSE(sound->isMovable());
    // The style manager's first action is added to the window's own actions.
    EXPECT_TRUE(window->actions().contains(gui->styleManag()->action(0)));
}

// The welcome offer tells where the download waits later: the path of the menu the user has.
TEST_F(ShellGuiTest, WelcomeOfferNamesTheRealSettingsMenu)
{
    EXPECT_EQ(Gui::welcomeTitle(), QStringLiteral("Willkommen bei morvane notara 1"));

    QAction* config = gui->configManag()->action(ConfigManager::ActConfig);
    QString path;
    // The path is built from whichever menu really holds the settings action. Ampersands and the
    // ellipsis are removed, and the parts are joined with " -- ", so a moved entry changes the
    // expected text.
    for (QAction* title : gui->mainWindow()->menuBar()->actions())
        if (title->menu()->actions().contains(config))
            path = QString(title->text()).remove('&') + QStringLiteral(" -- ")
                   + QString(config->text()).remove('&').remove(QStringLiteral("..."));
    EXPECT_EQ(path, QStringLiteral("Bearbeiten -- Einstellungen"));
    EXPECT_EQ(MainWindow::configMenuPath(), path);
    EXPECT_EQ(Gui::welcomeHint(), QStringLiteral("<p>Dies können Sie auch später tun.</p>"
                                                 "<p>Menü: Bearbeiten -- Einstellungen -- Sound -- Vorspiel -- "
                                                 "Soundfont herunterladen.</p>"));
}

TEST_F(ShellGuiTest, TitleFollowsTheCurrentDocument)
{
    MainWindow* window = gui->mainWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("morvane notara 1"));
    SoundDoc doc;
    doc.setFileName(QStringLiteral("/music/Lied.mrvnp"));
    doc.setHasRealFileName(true);
    window->on_docCreated(&doc);
    window->on_currDocChanged(&doc);
    // "[*]" is Qt's placeholder in a window title, which shows only while the window is marked
    // modified. A file name of its own puts the document's title in front of the program name.
    EXPECT_EQ(window->windowTitle(), doc.title() + QStringLiteral(" [*] - morvane notara 1"));
    EXPECT_FALSE(window->isWindowModified());
    doc.setModified(true);
    EXPECT_TRUE(window->isWindowModified());
    // Renaming the document updates the title with no new call from the window.
    doc.setFileName(QStringLiteral("/music/Anders.mrvnp"));
    EXPECT_TRUE(window->windowTitle().startsWith(doc.title() + QStringLiteral(" [*]")));
    // With no current document, the title falls back to the program name alone and the modified
    // mark is cleared.
    window->on_currDocChanged(nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("morvane notara 1"));
    EXPECT_FALSE(window->isWindowModified());
}

TEST_F(ShellGuiTest, TitleFollowsTheDocumentManager)
{
    DocManager* docs = kernel->docManag();
    AbstractDoc* doc = docs->createEmptyDoc(AbstractDoc::DocTypeRecog);
    // The same title rules apply when the document manager, not a direct call, reports the current
    // document.
    docs->setCurrDoc(doc);
    EXPECT_EQ(gui->mainWindow()->windowTitle(), doc->title() + QStringLiteral(" [*] - morvane notara 1"));
    doc->setModified(true);
    EXPECT_TRUE(gui->mainWindow()->isWindowModified());
    docs->closeDoc(doc);
    EXPECT_EQ(gui->mainWindow()->windowTitle(), QStringLiteral("morvane notara 1"));
}

// A file handed over while a dialog runs would close the document the dialog works on: it is not
// opened, and once the dialog has closed the user is told which file that was, once.
TEST_F(ShellGuiTest, HandedOverFileWaitsForNoDialogAndBringsTheWindowForward)
{
    QTemporaryDir dir;
    // The file is never created in the temporary folder, so opening it cannot make a document.
    const QString file = dir.filePath(QStringLiteral("fehlt.wav"));
    QDialog dialog(gui->mainWindow());
    ModalScript script;
    QStringList told;
    script.then<QMessageBox>([&](QMessageBox* box) {
        EXPECT_FALSE(dialog.isVisible()) << "told while the dialog was still open";
        told << box->informativeText();
        box->accept();
    });
    dialog.setModal(true);
    dialog.show();
    ASSERT_NE(QApplication::activeModalWidget(), nullptr);
    gui->mainWindow()->showMinimized();
    // The file is handed over twice while a modal dialog is open. The minimized window is brought
    // back, and nothing is opened while the dialog stays.
    gui->on_fileOpen(file);
    gui->on_fileOpen(file);
    EXPECT_FALSE(gui->mainWindow()->isMinimized());
    // Three poll periods give the pending-file check time to run while the dialog is still open.
    QTest::qWait(3 * Gui::kUnopenedFilesPollMs);
    EXPECT_TRUE(kernel->docManag()->docs().isEmpty());

    dialog.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.done() && !QApplication::activeModalWidget(); }, 10000));
    QTest::qWait(3 * Gui::kUnopenedFilesPollMs);
    // Exactly one box is expected, with the file named once, even though it was handed over twice.
    EXPECT_EQ(told, QStringList{plainMsgText(Gui::unopenedFilesText({file}))});
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join('\n');
    EXPECT_TRUE(kernel->docManag()->docs().isEmpty());

    // An empty path opens nothing.
    gui->on_fileOpen(QString());
    EXPECT_TRUE(kernel->docManag()->docs().isEmpty());
}

TEST_F(ShellGuiTest, CloseRoadWritesTheGeometryThatTheNextWindowRestores)
{
    MainWindow* window = gui->mainWindow();
    EXPECT_FALSE(QSettings().contains(QStringLiteral("gui/mainWindow/geometry")));
    // A size 37 x 23 larger than the default proves the next window restores the stored geometry,
    // not its default.
    const QSize chosen = window->size() + QSize(37, 23);
    window->resize(chosen);

    RecordingPlayback playback;
    // Triggering the quit action closes the window, accepts the close, stops playback and writes
    // the geometry key.
    window->quitAction()->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->isCloseAccepted());
    EXPECT_EQ(playback.calls, QVector<int>({PlaybackSwitch::Stopped})) << "closing stops playback";
    EXPECT_TRUE(QSettings().contains(QStringLiteral("gui/mainWindow/geometry")));

    gui.reset();
    // A fresh Gui with a new program name reads the geometry that the closed window wrote.
    gui = std::make_unique<Gui>(ipcTest::uniquePrgName());
    EXPECT_EQ(gui->mainWindow()->size(), chosen);
}
