/*
 * GoogleTest GUI tests for the main work surface: banner links, which tabs are enabled and which
 * display mode they set, when the score preview is rebuilt, the undo and redo texts, the
 * beat-marker actions and side pages, the hints, the edit dock, settings kept across a restart and
 * the window's minimum size. The suite writes one synthetic recording into a temporary directory
 * that all tests share. Each test builds a fresh Kernel and Gui; openDoc answers the create dialog
 * through a ModalScript and waits for the first recognition. setMarkers records one undoable
 * beat-table step. Because recognition reruns in the background after beat changes, most checks
 * follow waitForFinishing.
 */
#include "tests/guiTestApp.h"
#include "tests/gui/appStateGuard.h"
#include "tests/gui/modalScript.h"
#include "tests/kernel/synthRecording.h"
#include "tests/mrvHelper/ipcTestTools.h"

#include "ERR.h"
#include "gui/dialogs/CreateRecogDocDlg.h"
#include "gui/dialogs/ui_CreateRecogDocDlg.h"
#include "gui/managers/Gui.h"
#include "gui/managers/GuiDocManager.h"
#include "gui/managers/MainWindow.h"
#include "gui/managers/guiSeams.h"
#include "gui/recogView/BeatWidget.h"
#include "gui/recogView/ObjManager.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ViewServices.h"
#include "gui/recogView/VoiceWidget.h"
#include "gui/soundBar/SoundBar.h"
#include "gui/workSurface/BannerWidget.h"
#include "gui/workSurface/BarlineTabPage.h"
#include "gui/workSurface/BeatMarkerPropsWidget.h"
#include "gui/workSurface/ClefMenu.h"
#include "gui/workSurface/DockWidgetEdit.h"
#include "gui/workSurface/EditManager.h"
#include "gui/workSurface/ExportTabPage.h"
#include "gui/workSurface/HandOverButton.h"
#include "gui/workSurface/HintScoreDiffWidget.h"
#include "gui/workSurface/LayoutTabPage.h"
#include "gui/workSurface/MainWidgetLight.h"
#include "gui/workSurface/OpProtocolDlg.h"
#include "gui/workSurface/RecogTuneKeyWidget.h"
#include "gui/workSurface/ScoreMiniPreview.h"
#include "gui/workSurface/ScoreTabPage.h"
#include "gui/workSurface/SelNoneTitleWidget.h"
#include "gui/workSurface/TempoTabPage.h"
#include "gui/workSurface/Ui_MainWidgetLight.h"
#include "kernel/DocManager.h"
#include "kernel/Kernel.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogExport.h"
#include "kernel/recogDoc/RecogOpBeatTabDrag.h"
#include "kernel/recogDoc/RecogOpRecogExportSett.h"
#include "kernel/sound/SoundManager.h"
#include "mrvHelper/ActionPushButton.h"
#include "mrvHelper/ActionToolButton.h"
#include "mrvHelper/FileListWidget.h"
#include "mrvHelper/IconLabel.h"
#include "mrvHelper/RubricWidget.h"
#include "mrvHelper/SlidingStackedWidget.h"
#include "mrvHelper/widgetClefEdit.h"
#include "platform/mrvtunedialogs/systemTemplateEditor.h"
#include "platform/staffcore/StaffCoreDoc.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>

namespace {

// Receives the links the desktop would open.
class LinkCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL passed to open, in arrival order; the test clears it before each press so a
    // comparison sees only that press.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this slot by the name "open" given to setUrlHandler, so the name and
    // signature must stay as they are.
    void open(const QUrl& url) { urls.append(url); }
};

TEST(BannerTest, ElementsLinkToTheirPagesAndSwallowThePress)
{
    // Only the ending of each link is checked, for the language code de.
    EXPECT_TRUE(BannerWidget::productLink(QStringLiteral("de")).endsWith(QStringLiteral("/morvane_notara_de.cfm")));
    EXPECT_TRUE(BannerWidget::homeLink(QStringLiteral("de")).endsWith(QStringLiteral("/home_de.cfm")));

    // The banner is never shown; QTest delivers the mouse events to the widgets directly.
    BannerWidget banner;
    const Ui_BannerWidget& ui = banner.ui();
    EXPECT_EQ(ui.lbPrg->text(), QStringLiteral("morvane notara"));
    LinkCatcher catcher;
    // With this object registered for https, opening a link calls catcher.open and no browser
    // starts; it is unregistered at the end so later tests do not reach a destroyed catcher.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    // Both the product icon and its label must lead to the product link; the logo leads to the
    // home link.
    const struct {
        QWidget* element;
        QString link;
    } cases[] = {
        {ui.icPrg, BannerWidget::productLink(QStringLiteral("de"))},
        {ui.lbPrg, BannerWidget::productLink(QStringLiteral("de"))},
        {ui.icLogoMrv, BannerWidget::homeLink(QStringLiteral("de"))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.element->toolTip(), c.link);
        // Cleared per element so that each case counts only its own press.
        catcher.urls.clear();
        // Any button opens the link, once, and the element itself never sees the press.
        QTest::mousePress(c.element, Qt::RightButton);
        // Exactly one URL right after the press, with the right button, shows the link opens on
        // the press and for any button.
        EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl(c.link)});
        // Released again: the application would otherwise hold the button down for later tests.
        QTest::mouseRelease(c.element, Qt::RightButton);
        // Still one entry after the release: the release must not open the link a second time.
        EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl(c.link)});
    }
    catcher.urls.clear();
    // A point in the banner's top rows at half its width, expected to lie outside every linked
    // element; for a 400-pixel-wide banner it is (200, 2). A press and release there must open
    // nothing.
    const QPoint beside(banner.width() / 2, 2);
    QTest::mousePress(&banner, Qt::LeftButton, Qt::NoModifier, beside);
    QTest::mouseRelease(&banner, Qt::LeftButton, Qt::NoModifier, beside);
    EXPECT_TRUE(catcher.urls.isEmpty());
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

// The GUI as main builds it, and a document opened from a short recording with its view.
class WorkSurfaceTest : public ::testing::Test
{
protected:
    // Runs once before the suite's first test, so every test opens the same rec.wav.
    static void SetUpTestSuite()
    {
        // The QTemporaryDir removes the directory and the recording when it is deleted in
        // TearDownTestSuite.
        dir = new QTemporaryDir;
        synthRecording::writeRecording(dir->filePath(QStringLiteral("rec.wav")));
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override
    {
        // Settings are cleared so that no test sees values written by an earlier one;
        // OpenAfterExportSurvivesARestart depends on this to know the check box state came from
        // its own write.
        QSettings().clear();
        setErrReportHandler(nullptr);
        // The Kernel is created before the Gui and TearDown destroys it after the Gui, the reverse
        // order.
        kernel = std::make_unique<Kernel>();
        gui = std::make_unique<Gui>(ipcTest::uniquePrgName());
        // qobject_cast yields null if the work surface is another type; the ASSERT below catches
        // that together with a missing edit manager and stops the test before its body runs.
        surface = qobject_cast<MainWidgetLight*>(gui->mainWindow()->workSurface());
        edit = gui->editManag();
        ASSERT_TRUE(surface && edit);
    }
    void TearDown() override
    {
        // The document is closed first, while the kernel whose doc manager closes it still exists.
        closeDoc();
        gui.reset();
        kernel.reset();
        // ViewServices is a process-wide instance, so it is reset after each test's Gui and Kernel
        // are gone, keeping one test's views out of the next.
        ViewServices::instance().reset();
    }

    // Opens the recording and makes its view current, then lets the first recognition end.
    void openDoc()
    {
        // The script's handler for CreateRecogDocDlg clicks OK when that dialog comes up during
        // openFile; script.done() then confirms the step actually ran.
        ModalScript script;
        script.then<CreateRecogDocDlg>(
            [](CreateRecogDocDlg* dlg) { dlg->form()->buBox->button(QDialogButtonBox::Ok)->click(); });
        // qobject_cast makes doc null if the opened document is not a RecogDoc, which the ASSERT
        // below reports.
        doc = qobject_cast<RecogDoc*>(gui->guiDocManag()->openFile(dir->filePath(QStringLiteral("rec.wav"))));
        ASSERT_TRUE(script.done());
        ASSERT_TRUE(doc);
        // Opening must also make a RecogView of this document the current view; later helpers use
        // view without further checks.
        view = qobject_cast<RecogView*>(gui->guiDocManag()->currView());
        ASSERT_TRUE(view && view->doc() == doc);
        waitForFinishing();
    }
    void closeDoc()
    {
        // TearDown calls this in every test, including those that never opened or already closed a
        // document.
        if (!doc)
            return;
        kernel->docManag()->closeDoc(doc);
        // Both are non-owning pointers; clearing them keeps later calls and TearDown away from the
        // closed document and its view.
        view = nullptr;
        doc = nullptr;
    }
    // Needs doc to be set. Spins the event loop while the editor reports background work, yielding
    // so that work can progress; the last processEvents delivers what was posted when it ended.
    void waitForFinishing()
    {
        while (doc->editor->isFinishing()) {
            QCoreApplication::processEvents();
            QThread::yieldCurrentThread();
        }
        QCoreApplication::processEvents();
    }
    const Ui_MainWidgetLight& ui() const { return surface->ui(); }
    // One undoable beat-table step that changes the markers to the given ones.
    void setMarkers(const QVector<BeatMarker>& markers, const RecogSel& sel)
    {
        // The step starts from the view's current selection; result may be changed by the op and
        // becomes the selection after the step.
        auto* op = new RecogOpBeatTabDrag(doc, view->selection());
        RecogSel result = sel;
        op->change(nullptr, &markers, &result);
        // The step name "Marken" is what the undo and redo texts and the history dialog show in
        // later tests.
        doc->editor->execOp(op, QStringLiteral("Marken"), result);
        // The resulting selection is set on the view too, so passing markerSel makes the new
        // markers selected.
        view->setSelection(result, true, RecogView::ScrollAllButAlways);
    }

    // Static inline so the definition lives in the class; one directory serves all tests of the
    // suite.
    static inline QTemporaryDir* dir = nullptr;
    // Declared before kernel and gui, so it is constructed before them and destroyed after them.
    AppStateGuard appState;
    std::unique_ptr<Kernel> kernel;
    std::unique_ptr<Gui> gui;
    // surface and edit are owned by the Gui and become invalid when gui is reset.
    MainWidgetLight* surface = nullptr;
    EditManager* edit = nullptr;
    RecogDoc* doc = nullptr;
    RecogView* view = nullptr;
};

// Builds a selection of beat markers by their indices in the document's marker list, e.g. {0, 2}
// for the first and third marker.
RecogSel markerSel(const QVector<int>& indices)
{
    RecogSel sel;
    sel.setBeatMarkers(indices);
    return sel;
}

TEST_F(WorkSurfaceTest, WithoutDocumentOnlyTheStartPageAndNoUndo)
{
    QTabWidget* tabs = ui().tabMain;
    EXPECT_EQ(tabs->currentWidget(), ui().tabPageStart);
    EXPECT_TRUE(tabs->isTabEnabled(0));
    // Tabs 1 to 5 all need a document; only the start tab, index 0, is usable without one.
    for (int i = 1; i < 6; ++i)
        EXPECT_FALSE(tabs->isTabEnabled(i)) << i;
    EXPECT_TRUE(gui->isStartScreenVisible());
    EXPECT_FALSE(ui().buMorvane->isEnabled());
    EXPECT_EQ(ui().viewPreview->doc(), nullptr);

    // The edit menu shows undo and redo, both impossible.
    QMenu* editMenu = gui->mainWindow()->menuBar()->actions()[1]->menu();
    ASSERT_GE(editMenu->actions().size(), 2);
    EXPECT_EQ(editMenu->actions()[0], edit->action(EditManager::ActUndo));
    EXPECT_EQ(editMenu->actions()[1], edit->action(EditManager::ActRedo));
    EXPECT_EQ(edit->action(EditManager::ActUndo)->text(), QStringLiteral("&Rückgängig: Nicht möglich"));
    EXPECT_EQ(edit->action(EditManager::ActRedo)->text(), QStringLiteral("&Wiederherstellen: Nicht möglich"));
    // Every one of the manager's NumActions actions is disabled without a document.
    for (int i = 0; i < EditManager::NumActions; ++i)
        EXPECT_FALSE(edit->action(i)->isEnabled()) << i;
    EXPECT_TRUE(edit->hintInvalidBeatWidget()->isHidden());
    EXPECT_TRUE(edit->recogProgressWidget()->isHidden());
    EXPECT_EQ(ui().buUndo->text(), QStringLiteral("..."));
}

TEST_F(WorkSurfaceTest, TabsFollowTheDocumentAndSetTheDisplayMode)
{
    openDoc();
    QTabWidget* tabs = ui().tabMain;
    // Opening switches to the score tab and the recognition display mode.
    EXPECT_EQ(tabs->currentWidget(), ui().tabPageScore);
    EXPECT_EQ(view->displayMode(), RecogView::DisplayRecog);
    EXPECT_FALSE(gui->isStartScreenVisible());
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(tabs->isTabEnabled(i)) << i;

    // Run in order: only the bar-line page sets DisplayBarLines, leaving it returns to
    // DisplayRecog, and the start page shows the start screen although the document stays open.
    const struct {
        QWidget* page;
        RecogView::DisplayMode mode;
        bool startScreen;
    } cases[] = {
        {ui().tabPageBarlines, RecogView::DisplayBarLines, false},
        {ui().tabPageLayout, RecogView::DisplayRecog, false},
        {ui().tabPageBarlines, RecogView::DisplayBarLines, false},
        {ui().tabPageStart, RecogView::DisplayRecog, true},
        {ui().tabPageExport, RecogView::DisplayRecog, false},
    };
    for (const auto& c : cases) {
        tabs->setCurrentWidget(c.page);
        EXPECT_EQ(view->displayMode(), c.mode) << qPrintable(c.page->objectName());
        EXPECT_EQ(gui->isStartScreenVisible(), c.startScreen) << qPrintable(c.page->objectName());
    }

    // The current-view signal once more for the same document keeps the page and the score.
    tabs->setCurrentWidget(ui().tabPageTempo);
    StaffCoreDoc* score = surface->exportBuilder()->currExportDoc();
    ASSERT_NE(score, nullptr);
    // A second current-view signal for the same view must neither jump back to the score tab nor
    // rebuild the score, so the score pointer must stay the same.
    emit ViewServices::instance().si_currViewChanged(view);
    EXPECT_EQ(tabs->currentWidget(), ui().tabPageTempo);
    EXPECT_EQ(surface->exportBuilder()->currExportDoc(), score);

    // Closing returns the surface to its start state: start tab, later tabs disabled, empty
    // preview, no undo.
    closeDoc();
    EXPECT_EQ(tabs->currentWidget(), ui().tabPageStart);
    EXPECT_FALSE(tabs->isTabEnabled(1));
    EXPECT_TRUE(gui->isStartScreenVisible());
    EXPECT_EQ(ui().viewPreview->doc(), nullptr);
    EXPECT_FALSE(edit->action(EditManager::ActUndo)->isEnabled());
}

TEST_F(WorkSurfaceTest, ExampleFlagRefreshesTheSurface)
{
    openDoc();
    MrvHelper::FileListWidget* recent = ui().liRecentFiles;
    const QStringList files = gui->guiDocManag()->recentFiles();
    ASSERT_FALSE(files.isEmpty());
    // The recent-files list is emptied so that a refresh can be seen by the list filling again.
    recent->setFiles({}, {}, true);

    doc->setExample(true);
    EXPECT_EQ(recent->files(), files) << "the surface was refreshed";

    // Saved as a project the recording is no longer an example: the surface follows again.
    recent->setFiles({}, {}, true);
    // Saving as a project clears the example flag; the list then equals the recent files as they
    // stand after the save.
    ASSERT_TRUE(kernel->docManag()->saveDoc(doc, dir->filePath(QStringLiteral("beispiel.mrvnp"))));
    EXPECT_FALSE(doc->isExample());
    EXPECT_EQ(recent->files(), gui->guiDocManag()->recentFiles());
}

// The help pages send the user to tabs by their names: each must be a tab the surface shows, and
// each tab must be explained.
TEST_F(WorkSurfaceTest, HelpNamesTheTabsTheSurfaceHas)
{
    QStringList tabs;
    for (int i = 0; i < ui().tabMain->count(); ++i)
        tabs << ui().tabMain->tabText(i).remove(QLatin1Char('&'));
    QSet<QString> named;
    // MRV_SOURCE_DIR must be defined by the build; only the German help pages are read.
    const QDir pages(QStringLiteral(MRV_SOURCE_DIR "/resources/help/de"));
    // Matches the singular or plural word followed by a bold name; "Registerkarte <b>Noten</b>"
    // captures "Noten". simplified() below turns line breaks into single spaces, so a match split
    // over lines is still found.
    const QRegularExpression tabName(QStringLiteral("Registerkarten? <b>([^<]+)</b>"));
    for (const QString& page : pages.entryList({QStringLiteral("*.html")})) {
        QFile file(pages.filePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(page);
        const QString text = QString::fromUtf8(file.readAll()).simplified();
        for (auto it = tabName.globalMatch(text); it.hasNext();) {
            const QString name = it.next().captured(1);
            // Every tab name in the help must be a tab the surface has.
            EXPECT_TRUE(tabs.contains(name)) << qPrintable(page) << ": " << qPrintable(name);
            named << name;
        }
    }
    // And every tab must be named at least once; with no help pages at all each tab fails here.
    for (const QString& tab : tabs)
        EXPECT_TRUE(named.contains(tab)) << qPrintable(tab);
}

TEST_F(WorkSurfaceTest, PreviewShowsTheScoreAndIsRebuiltOnlyForRealChanges)
{
    openDoc();
    // The document's arrival builds the score at once.
    StaffCoreDoc* score = surface->exportBuilder()->currExportDoc();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(ui().viewPreview->doc(), score);
    EXPECT_TRUE(ui().buMorvane->isEnabled());

    // An export-settings change the score does not depend on keeps it.
    RecogExportSettings settings = doc->exportSettings;
    settings.fileName = QStringLiteral("/tmp/anderer");
    RecogSel sel;
    doc->editor->execOp(new RecogOpRecogExportSett(doc, sel, settings), QStringLiteral("Export"), sel);
    // The same score object and no running timer mean nothing was rebuilt or scheduled.
    EXPECT_EQ(surface->exportBuilder()->currExportDoc(), score);
    EXPECT_FALSE(surface->isPreviewTimerActive());

    // A beat change drops it; the rebuild waits for the timer and comes once.
    QVector<BeatMarker> markers{BeatMarker(50, BeatMarker::BarLine)};
    setMarkers(markers, RecogSel());
    waitForFinishing();
    // The built score is dropped and the button enabled with the score is disabled, while the
    // preview keeps showing the old score until the timer's rebuild.
    EXPECT_EQ(surface->exportBuilder()->currExportDoc(), nullptr);
    EXPECT_TRUE(surface->isPreviewTimerActive());
    EXPECT_FALSE(ui().buMorvane->isEnabled());
    EXPECT_EQ(ui().viewPreview->doc(), score);
    // Polls the event loop for up to ten seconds until the timer has rebuilt the score.
    QTRY_VERIFY_WITH_TIMEOUT(surface->exportBuilder()->currExportDoc() != nullptr, 10000);
    StaffCoreDoc* rebuilt = surface->exportBuilder()->currExportDoc();
    // A new score object, now shown by the preview and enabling the button again.
    EXPECT_NE(rebuilt, score);
    EXPECT_EQ(ui().viewPreview->doc(), rebuilt);
    EXPECT_TRUE(ui().buMorvane->isEnabled());

    // Undo rebuilds at once, without the timer.
    edit->action(EditManager::ActUndo)->trigger();
    waitForFinishing();
    // Right after waitForFinishing, with no timer wait, the score is already rebuilt and differs
    // from the one before undo.
    EXPECT_NE(surface->exportBuilder()->currExportDoc(), nullptr);
    EXPECT_NE(ui().viewPreview->doc(), rebuilt);
}

TEST_F(WorkSurfaceTest, ChangeDuringRecognitionWaitsForItsEnd)
{
    openDoc();
    setMarkers({BeatMarker(60, BeatMarker::BarLine)}, RecogSel());
    // The beat change restarted the background recognition; the timer finds it running.
    ASSERT_TRUE(doc->editor->isFinishing());
    EXPECT_FALSE(ui().buMorvane->isEnabled());
    // Called directly as the timer would; with recognition running it only marks the build as
    // pending.
    surface->updatePreview();
    EXPECT_TRUE(surface->isPreviewPending());
    EXPECT_EQ(surface->exportBuilder()->currExportDoc(), nullptr);
    // The end of recognition runs the pending build: the flag clears and a score exists.
    waitForFinishing();
    EXPECT_FALSE(surface->isPreviewPending());
    EXPECT_NE(surface->exportBuilder()->currExportDoc(), nullptr);
    EXPECT_TRUE(ui().buMorvane->isEnabled());
}

TEST_F(WorkSurfaceTest, PreviewScrollBarHandleStandsWhereThePageIs)
{
    // Shown at 1400 x 900 so the preview has real geometry and its scroll bar a range.
    gui->mainWindow()->resize(1400, 900);
    gui->mainWindow()->show();
    openDoc();
    ui().tabMain->setCurrentWidget(ui().tabPageExport);
    ScoreMiniPreview* preview = ui().viewPreview;
    QScrollBar* bar = preview->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible() && bar->maximum() > 0; }));
    // How dark the bar is drawn at a fraction of its length (0 white .. 255 black).
    auto darkness = [bar](double at) {
        const QImage image = bar->grab().toImage();
        return 255 - qGray(image.pixel(image.width() / 2, int(at * (image.height() - 1))));
    };

    // The page top in view: the handle, the darker part, is at the top of the bar.
    bar->setValue(0);
    // The top tenth must be more than 20 levels darker than the bottom tenth.
    EXPECT_GT(darkness(0.1), darkness(0.9) + 20);
    // The wheel turned towards the user moves the page up and the handle down.
    const double pageTop = preview->mapFromScene(QPointF(0, 0)).y();
    const QPoint at(preview->viewport()->width() / 2, preview->viewport()->height() / 2);
    // An angle delta of (0, -120) is one wheel notch towards the user, with no pixel delta.
    QWheelEvent wheel(at, preview->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(preview->viewport(), &wheel);
    // Waits, as the scroll may not be immediate, until the bar has moved off its start.
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->value() > 0; }));
    // The scene origin now maps higher in the viewport than before: the page moved up.
    EXPECT_LT(preview->mapFromScene(QPointF(0, 0)).y(), pageTop);
    // The page end in view: the handle at the bottom.
    bar->setValue(bar->maximum());
    EXPECT_GT(darkness(0.9), darkness(0.1) + 20);
}

TEST_F(WorkSurfaceTest, PreviewClickMovesThePlayCursorWithoutEcho)
{
    openDoc();
    ScoreMiniPreview* preview = ui().viewPreview;
    ASSERT_NE(preview->doc(), nullptr);
    QSignalSpy cursorMoves(doc, &RecogDoc::si_playCursorChanged);
    const double target = 1.2;
    // Converts 1.2 seconds into a position in the preview's score.
    TSelection sel(doc->time2Tpos(preview->doc(), target, -1, -1));
    // A click reports its position through the selection signal.
    preview->setSelection(sel, false, true);
    // Exactly one cursor change: the click is reported once.
    ASSERT_EQ(cursorMoves.size(), 1);
    // The cursor equals the time of the chosen score position rather than exactly 1.2 seconds,
    // since a position maps back to a time only approximately; hence the looser check against 1.0
    // below.
    EXPECT_NEAR(doc->playCursor, doc->tpos2Time(preview->doc(), sel.pos), 1e-9);
    EXPECT_GT(doc->playCursor, 1.0);
    // Playback takes the new position too: the sound bar's time and slider show it.
    EXPECT_DOUBLE_EQ(kernel->soundManag()->playCursor(), doc->playCursor);
    // The surface's own cursor update did not come back as a second move.
    EXPECT_EQ(preview->selection().pos, sel.pos);

    // A cursor change from the document side is the second signal and moves the preview's
    // selection to the position of time 0.
    doc->setPlayCursor(0.0);
    EXPECT_EQ(cursorMoves.size(), 2);
    EXPECT_EQ(preview->selection().pos, doc->time2Tpos(preview->doc(), 0.0, -1, -1));
}

TEST_F(WorkSurfaceTest, UndoAndRedoNameTheirStep)
{
    openDoc();
    QAction* undo = edit->action(EditManager::ActUndo);
    QAction* redo = edit->action(EditManager::ActRedo);
    EXPECT_FALSE(undo->isEnabled());
    setMarkers({BeatMarker(40, BeatMarker::BarLine)}, RecogSel());
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("&Rückgängig: Marken"));
    EXPECT_EQ(undo->statusTip(), QStringLiteral("Letzte Aktion rückgängig machen"));
    // The tooltip repeats the step name and adds the first shortcut in the platform's own
    // notation.
    EXPECT_EQ(undo->toolTip(), QStringLiteral("Rückgängig: Marken [%1]")
                                   .arg(undo->shortcuts().value(0).toString(QKeySequence::NativeText)));
    // The menu's undo entry carries the same text as the main undo action.
    EXPECT_EQ(edit->action(EditManager::ActUndoMenu)->text(), undo->text());

    undo->trigger();
    waitForFinishing();
    // With the only step undone there is nothing left to undo, and redo names that step.
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("&Rückgängig: Nicht möglich"));
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_EQ(redo->text(), QStringLiteral("&Wiederherstellen: Marken"));
    redo->trigger();
    waitForFinishing();
    // Redo restores exactly the single marker the step set.
    EXPECT_EQ(doc->beatTable.markers, (QVector<BeatMarker>{BeatMarker(40, BeatMarker::BarLine)}));
}

TEST_F(WorkSurfaceTest, MarkerActionsFollowTheSelectedKinds)
{
    openDoc();
    setMarkers({BeatMarker(40, BeatMarker::BarLine), BeatMarker(80, BeatMarker::AnyBeat),
                BeatMarker(120, BeatMarker::BarLine)},
               RecogSel());
    waitForFinishing();
    QAction* bar = edit->action(EditManager::ActBeatMarkerBar);
    QAction* beat = edit->action(EditManager::ActBeatMarkerBeat);
    QAction* del = edit->action(EditManager::ActDelete);
    // An action is checked only when all selected markers have its kind: {0, 2} are both bar
    // lines, {1} is a beat, {0, 1} is mixed and checks neither.
    const struct {
        QVector<int> selected;
        bool barChecked;
        bool beatChecked;
    } cases[] = {
        {{0, 2}, true, false},
        {{1}, false, true},
        {{0, 1}, false, false},
    };
    for (const auto& c : cases) {
        view->setSelection(markerSel(c.selected), true, RecogView::ScrollAllButAlways);
        EXPECT_TRUE(bar->isEnabled() && beat->isEnabled() && del->isEnabled());
        EXPECT_EQ(bar->isChecked(), c.barChecked) << c.selected.size();
        EXPECT_EQ(beat->isChecked(), c.beatChecked) << c.selected.size();
    }
    // An empty selection disables all three actions and unchecks both.
    view->setSelection(RecogSel(), true, RecogView::ScrollAllButAlways);
    EXPECT_FALSE(bar->isEnabled() || beat->isEnabled() || del->isEnabled());
    EXPECT_FALSE(bar->isChecked() || beat->isChecked());

    // Making the mixed selection bar lines is one step, and checks the bar-line action.
    view->setSelection(markerSel({0, 1}), true, RecogView::ScrollAllButAlways);
    const int steps = doc->editor->undoRedoIndex();
    bar->trigger();
    waitForFinishing();
    EXPECT_EQ(doc->editor->undoRedoIndex(), steps + 1);
    EXPECT_EQ(doc->beatTable.markers[1].type, BeatMarker::BarLine);
    EXPECT_TRUE(bar->isChecked());
    EXPECT_FALSE(beat->isChecked());
}

TEST_F(WorkSurfaceTest, MarkerPropertiesPageSetsTheTypeAsOneStepAndFollowsUndo)
{
    openDoc();
    BeatMarkerPropsWidget* page = nullptr;
    // The page is found among the side pages by type; if several matched, the last would be used.
    for (QWidget* w : edit->sidePages())
        if (auto* p = qobject_cast<BeatMarkerPropsWidget*>(w))
            page = p;
    ASSERT_TRUE(page);
    EXPECT_EQ(page->buDelete->text(), QStringLiteral("Löschen"));
    // Without a selection the delete button is off.
    EXPECT_FALSE(page->buDelete->isEnabled());

    // markerSel({0, 1}) makes the step leave both new markers selected.
    setMarkers({BeatMarker(40, BeatMarker::BarLine), BeatMarker(80, BeatMarker::AnyBeat)}, markerSel({0, 1}));
    waitForFinishing();
    EXPECT_FALSE(page->isHidden());
    EXPECT_FALSE(page->rbTypeBar->isChecked() || page->rbTypeBeat->isChecked()) << "mixed selection";
    EXPECT_TRUE(page->buDelete->isEnabled());

    view->setSelection(markerSel({1}), true, RecogView::ScrollAllButAlways);
    EXPECT_TRUE(page->rbTypeBeat->isChecked());
    EXPECT_FALSE(page->rbTypeBar->isChecked());
    const int steps = doc->editor->undoRedoIndex();
    // Clicking the other type changes the selected marker as exactly one undo step, and the
    // buttons follow.
    page->rbTypeBar->click();
    waitForFinishing();
    EXPECT_EQ(doc->editor->undoRedoIndex(), steps + 1);
    EXPECT_EQ(doc->beatTable.markers[1].type, BeatMarker::BarLine);
    EXPECT_TRUE(page->rbTypeBar->isChecked());
    EXPECT_FALSE(page->rbTypeBeat->isChecked());
    // Clicking the type the markers have already makes no step and keeps the button on.
    page->rbTypeBar->click();
    waitForFinishing();
    EXPECT_EQ(doc->editor->undoRedoIndex(), steps + 1);
    EXPECT_TRUE(page->rbTypeBar->isChecked());

    // Undo restores the beat kind and the page follows it, back at the earlier step count.
    edit->action(EditManager::ActUndo)->trigger();
    waitForFinishing();
    EXPECT_EQ(doc->beatTable.markers[1].type, BeatMarker::AnyBeat);
    EXPECT_TRUE(page->rbTypeBeat->isChecked());
    EXPECT_FALSE(page->rbTypeBar->isChecked());
    EXPECT_EQ(doc->editor->undoRedoIndex(), steps);

    // Nothing selected leaves the page as it was.
    view->setSelection(RecogSel(), true, RecogView::ScrollAllButAlways);
    EXPECT_FALSE(page->isHidden());
    EXPECT_FALSE(page->buDelete->isEnabled());
}

TEST_F(WorkSurfaceTest, DeletingMarkersIsOneStepThatUndoRestores)
{
    openDoc();
    const QVector<BeatMarker> markers{BeatMarker(40, BeatMarker::BarLine), BeatMarker(80, BeatMarker::AnyBeat),
                                      BeatMarker(120, BeatMarker::BarLine)};
    setMarkers(markers, RecogSel());
    waitForFinishing();
    // Selects the two bar lines, leaving the beat at index 1 unselected.
    view->setSelection(markerSel({0, 2}), true, RecogView::ScrollAllButAlways);
    const int steps = doc->editor->undoRedoIndex();
    edit->action(EditManager::ActDelete)->trigger();
    waitForFinishing();
    // Only the beat remains, and the selection is cleared since the selected markers are gone.
    EXPECT_EQ(doc->beatTable.markers, (QVector<BeatMarker>{BeatMarker(80, BeatMarker::AnyBeat)}));
    EXPECT_TRUE(view->selection().isNone());
    EXPECT_EQ(doc->editor->undoRedoIndex(), steps + 1);
    EXPECT_EQ(doc->editor->undoRedoNames().last(), QStringLiteral("Schlagmarke(n) löschen"));

    edit->action(EditManager::ActUndo)->trigger();
    waitForFinishing();
    EXPECT_EQ(doc->beatTable.markers, markers);
    // Undo restores all three markers and the selection of the two deleted ones.
    EXPECT_EQ(view->selection().markers, (QVector<int>{0, 2}));
}

TEST_F(WorkSurfaceTest, NotenAndTaktstricheTabsHoldTheirPagesBoundToTheCurrentDocument)
{
    QTabWidget* tabs = ui().tabMain;
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Noten"));
    EXPECT_EQ(qobject_cast<ScoreTabPage*>(tabs->widget(1)), ui().tabPageScore);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Taktstriche"));
    EXPECT_EQ(qobject_cast<BarlineTabPage*>(tabs->widget(2)), ui().tabPageBarlines);
    // The surface's help button is the same object as the bar-line page's own.
    EXPECT_EQ(ui().buHelpBarlines, ui().tabPageBarlines->buHelpBarlines);
    // Without a document both pages are disabled.
    EXPECT_FALSE(ui().tabPageScore->isEnabled());
    EXPECT_FALSE(ui().tabPageBarlines->isEnabled());

    openDoc();
    EXPECT_TRUE(ui().tabPageScore->isEnabled());
    EXPECT_TRUE(ui().tabPageBarlines->isEnabled());
    QSpinBox* numerator = ui().spMusicTimeNum;
    QComboBox* denominator = ui().cbMusicTimeDenom;
    EXPECT_EQ(numerator->value(), doc->beatTable.musicTime.numerator);
    const CMusicTime before = doc->beatTable.musicTime;

    // An edit on the page changes the document and rebuilds the preview at once, without the timer.
    tabs->setCurrentWidget(ui().tabPageBarlines);
    // Picks the item whose data is 8; if no item had that data, findData returns -1 and the combo
    // box would end up with no current item.
    denominator->setCurrentIndex(denominator->findData(8));
    waitForFinishing();
    EXPECT_EQ(doc->beatTable.musicTime.denominator, 8);
    // No pending update and no timer: the page's edit rebuilt the score immediately.
    EXPECT_FALSE(surface->exportBuilder()->needsUpdate());
    EXPECT_FALSE(surface->isPreviewTimerActive());

    // Undo through the edit manager reaches the page.
    edit->action(EditManager::ActUndo)->trigger();
    waitForFinishing();
    // Undo restores the whole music time, and the combo box shows the old denominator again.
    EXPECT_EQ(doc->beatTable.musicTime, before);
    EXPECT_EQ(denominator->currentData().toInt(), before.denominator);

    closeDoc();
    EXPECT_FALSE(ui().tabPageScore->isEnabled());
    EXPECT_FALSE(ui().tabPageBarlines->isEnabled());
}

TEST_F(WorkSurfaceTest, InvalidBeatHintShowsContradictingMarkersOnTheBarLinePage)
{
    openDoc();
    QLabel* hint = edit->hintInvalidBeatWidget();
    // The hint is placed on the bar-line page.
    EXPECT_TRUE(ui().tabPageBarlines->isAncestorOf(hint));
    doc->beatTable.markersConsistent = false;
    // The flag is set again after the step, so the emits below see false whatever the step left in
    // it.
    setMarkers(doc->beatTable.markers, RecogSel());  // any beat step lets the hint look again
    doc->beatTable.markersConsistent = false;
    // Each emit makes the hint read markersConsistent again: shown while false, hidden while true.
    emit doc->si_changed(0x04);
    EXPECT_FALSE(hint->isHidden());
    doc->beatTable.markersConsistent = true;
    emit doc->si_changed(0x04);
    EXPECT_TRUE(hint->isHidden());
    // Left inconsistent before closing, so the hint hides because of the close, not because of the
    // flag.
    doc->beatTable.markersConsistent = false;
    emit doc->si_changed(0x04);
    closeDoc();
    EXPECT_TRUE(hint->isHidden());
}

TEST_F(WorkSurfaceTest, ClosingTheDocumentWhileTheMarkerMenuRuns)
{
    openDoc();
    setMarkers({BeatMarker(40, BeatMarker::BarLine)}, RecogSel());
    waitForFinishing();
    // The bar-line mode is needed for the beat lane, which holds the markers.
    view->setDisplayMode(RecogView::DisplayBarLines);
    // The view is not on screen in the program; here its window is, so that the lane has its
    // layout.
    QWidget* window = view->parentWidget();
    // The view's window is made a top-level widget so it can be shown on its own.
    window->setParent(nullptr);
    window->resize(1000, 600);
    window->show();
    // The QPointer becomes null when the lane is destroyed, so its fate can be checked after the
    // close.
    QPointer<BeatWidget> lane = view->beatWidget();
    ASSERT_TRUE(QTest::qWaitFor([&lane] { return lane->isVisible(); }));
    // The marker's position 40 is converted to time and then to a lane x coordinate; y is the
    // lane's middle.
    const QPoint marker(qRound(view->timeToPix(doc->sampleIndToTime(40), true)), lane->height() / 2);
    // A mouse move there makes the marker the hovered object that the context menu acts on.
    QMouseEvent hover(QEvent::MouseMove, marker, lane->mapToGlobal(marker), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(lane, &hover);
    ASSERT_NE(lane->objManager()->hoverObj(), nullptr) << "the marker is under the mouse";

    // The document is closed from within the menu's own event loop, as a remote command or a
    // file-open event would do; the lane goes with its view.
    bool menuShown = false;
    // Every 20 ms while the menu's nested loop runs: the first tick with a popup open closes the
    // document, a later tick closes the menu; ticks without a popup do nothing.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [this, &menuShown] {
        QWidget* menu = QApplication::activePopupWidget();
        if (!menu)
            return;
        if (menuShown) {
            menu->close(); // the user leaves the menu after the document went
            return;
        }
        menuShown = true;
        closeDoc();
    });
    closer.start(20);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, marker, lane->mapToGlobal(marker));
    // Blocks inside the menu's event loop until the timer has closed the menu.
    QCoreApplication::sendEvent(lane, &menuEvent);
    QApplication::processEvents();
    EXPECT_TRUE(menuShown);
    // The lane went with its view, and no popup is left open.
    EXPECT_TRUE(lane.isNull());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(WorkSurfaceTest, ScoreDifferenceHintShowsWhileQuantisedTonesDifferFromTheNotation)
{
    openDoc();
    HintScoreDiffWidget* hint = edit->hintScoreDiffWidget();
    EXPECT_EQ(hint->view(), view);
    // Quantised playback is switched on, the case in which differences from the notation matter.
    SoundSettings sound = view->soundSettings();
    sound.midiQuant = true;
    view->setSoundSettings(sound);
    // No flagged tone: the hint stays hidden after the change signal.
    doc->toneTable.scoreDiffFlags.fill(false);
    emit doc->si_changed(0x10);
    EXPECT_TRUE(hint->isHidden());

    // One flagged tone shows the hint.
    doc->toneTable.scoreDiffFlags[0] = true;
    emit doc->si_changed(0x10);
    EXPECT_FALSE(hint->isHidden());
    // Hearing the unquantised tones, the difference to the notation does not matter.
    sound.midiQuant = false;
    // Setting the sound settings alone hides the hint, without a change signal.
    view->setSoundSettings(sound);
    EXPECT_TRUE(hint->isHidden());

    closeDoc();
    // Closing detaches the hint from the view and hides it.
    EXPECT_EQ(hint->view(), nullptr);
    EXPECT_TRUE(hint->isHidden());
}

TEST_F(WorkSurfaceTest, EscapeClearsTheSelectionWithoutAStep)
{
    openDoc();
    setMarkers({BeatMarker(40, BeatMarker::BarLine)}, markerSel({0}));
    waitForFinishing();
    ASSERT_TRUE(view->selection().isBeatMarkers());
    const int steps = doc->editor->undoRedoIndex();
    // Escape clears the marker selection without adding an undo step.
    gui->mainWindow()->handleEscape();
    EXPECT_TRUE(view->selection().isNone());
    EXPECT_EQ(doc->editor->undoRedoIndex(), steps);
}

TEST_F(WorkSurfaceTest, OpenAfterExportSurvivesARestart)
{
    // SetUp cleared the settings, so a checked box after the restart can only come from this
    // write.
    ui().tabPageExport->chkOpenAfterExport->setChecked(true);
    surface->writeSettings();
    // The old Gui is destroyed and a new one reads the settings; the kernel stays, and surface is
    // fetched again because the old one is gone.
    gui.reset();
    gui = std::make_unique<Gui>(ipcTest::uniquePrgName());
    surface = qobject_cast<MainWidgetLight*>(gui->mainWindow()->workSurface());
    EXPECT_TRUE(surface->ui().tabPageExport->chkOpenAfterExport->isChecked());
}

} // namespace

TEST_F(WorkSurfaceTest, HistoryActionOpensTheDialogThatJumpsToTheOldestState)
{
    openDoc();
    setMarkers({BeatMarker(40, BeatMarker::BarLine)}, RecogSel());
    // Two steps, both named "Marken", so the history has two steps plus the oldest state.
    setMarkers({BeatMarker(40, BeatMarker::BarLine), BeatMarker(90, BeatMarker::BarLine)}, RecogSel());
    QAction* history = edit->action(EditManager::ActOpProtocol);
    ASSERT_TRUE(history->isEnabled());

    QStringList rows;
    ModalScript script;
    // Reads every row, selects the last row, the oldest state, and closes the dialog.
    script.then<OpProtocolDlg>([&rows](OpProtocolDlg* dlg) {
        for (int row = 0; row < dlg->listOps()->count(); ++row)
            rows << dlg->listOps()->item(row)->text();
        dlg->listOps()->setCurrentRow(dlg->listOps()->count() - 1);
        dlg->findChild<QPushButton*>(QStringLiteral("buClose"))->click();
    });
    history->trigger();
    ASSERT_TRUE(script.done());
    waitForFinishing();
    // At least the two steps and the oldest state; the newest step comes first and is marked as
    // newest.
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows.first(), QStringLiteral("Marken [Neuester Stand]"));
    EXPECT_EQ(rows.last(), QStringLiteral("[Ältester Stand]"));
    // Closing keeps the position reached.
    EXPECT_EQ(doc->editor->undoRedoIndex(), 0);
    EXPECT_TRUE(doc->beatTable.markers.isEmpty());
    EXPECT_FALSE(edit->action(EditManager::ActUndo)->isEnabled());
}

TEST_F(WorkSurfaceTest, EditDockHostsThePagesAndSlidesToTheSelection)
{
    openDoc();
    const QList<QWidget*> pages = edit->sidePages();
    // The pages' parent before the dock takes them, checked again after the dock is gone.
    QWidget* host = pages.first()->parentWidget();
    {
        // The dock lives in this block only; its destruction at the block's end must give the
        // pages back.
        DockWidgetEdit dock(gui->mainWindow());
        MrvHelper::RubricWidget* rubrics = dock.pagesRubrics();
        // One rubric per side page, holding the pages in the manager's order.
        ASSERT_EQ(rubrics->numRubrics(), pages.size());
        for (int i = 0; i < pages.size(); ++i)
            EXPECT_EQ(rubrics->rubricWidget(i), pages[i]) << i;
        EXPECT_EQ(rubrics->rubricID(0), QStringLiteral("BEAT_MANUAL_WIDGET"));
        EXPECT_EQ(rubrics->rubricID(4), QStringLiteral("BEAT_MARKER_PROPS_WIDGET"));
        EXPECT_EQ(rubrics->rubricID(5), QStringLiteral("RECOG_TUNE_KEY_WIDGET"));
        EXPECT_EQ(rubrics->rubricID(8), QStringLiteral("VOICE_PARAMS_WIDGET_0"));
        EXPECT_EQ(rubrics->rubricID(pages.size() - 1), QStringLiteral("WORK_RASTER_WIDGET"));
        EXPECT_EQ(rubrics->rubricTitle(0), QStringLiteral("Anleitung"));
        EXPECT_EQ(rubrics->rubricTitle(5), edit->recogTuneKeyWidget()->rubricTitle());
        EXPECT_TRUE(dock.isAncestorOf(edit->selNoneTitleWidget()));
        EXPECT_FALSE(dock.isHidden());
        // Without a selection the dock's stack shows its first page.
        EXPECT_EQ(dock.stack()->currentIndex(), 0);

        setMarkers({BeatMarker(40, BeatMarker::BarLine)}, RecogSel());
        RecogSel sel = view->selection();
        sel.kind = RecogSel::KindBeatMarkers;
        sel.markers = {0};
        view->setSelection(sel, true, RecogView::ScrollAllButAlways);
        // After a marker is selected the stack moves to index 1; QTRY_COMPARE polls because the
        // change may not be immediate.
        QTRY_COMPARE(dock.stack()->currentIndex(), 1);

        closeDoc();
        // Closing the document hides the dock.
        EXPECT_TRUE(dock.isHidden());
    }
    // The pages go back to the manager, which keeps adapting them.
    for (QWidget* page : pages)
        EXPECT_EQ(page->parentWidget(), host);
}

// The clef pop-up writes the clef through the voice panel's editor, which the sound manager made:
// the editor, the document and the rebuilt preview show it.
TEST_F(WorkSurfaceTest, ClefPopUpReachesEditorAndPreview)
{
    openDoc();
    // The editor belongs to the view's voice widget.
    MrvTune::systemTemplateEditor* editor = view->voiceWidget()->editor();
    ASSERT_NE(editor, nullptr);
    const Clef alto = Clef::fromName("alto");
    ClefMenu* menu = ui().tabPageScore->clefMenu();
    // The menu is adapted to this view and index 0, then the alto clef is set and confirmed with
    // OK.
    menu->adapt(view, 0);
    menu->clefEdit()->setClef(alto, false);
    menu->okButton()->click();
    QVariant code;
    // staffAttribute reports success and writes the clef code into code.
    ASSERT_TRUE(editor->staffAttribute(0, 0, MrvTune::systemTemplateEditor::ATTR_CLEF, code));
    EXPECT_EQ(code.toInt(), alto.code);
    EXPECT_EQ(view->clef(0).code, alto.code);
    // Waits up to ten seconds for the rebuilt score, whose first staff must carry the alto clef
    // too.
    QTRY_VERIFY_WITH_TIMEOUT(surface->exportBuilder()->currExportDoc() != nullptr, 10000);
    StaffCoreDoc* score = surface->exportBuilder()->currExportDoc();
    EXPECT_EQ(ui().viewPreview->doc(), score);
    ASSERT_GT(score->layout()->numStaves(), 0);
    EXPECT_EQ(score->layout()->staff(0).clef.code, alto.code);

    // The editor's keyboard hints go to the status line.
    editor->setCurrentCell(0, 1);
    EXPECT_EQ(gui->mainWindow()->statusBar()->currentMessage(), editor->keyboardTip());
    EXPECT_FALSE(editor->keyboardTip().isEmpty());
}

#include "workSurfaceTest.moc"

// With a project open the window fits a screen of 1024 x 600 with its frame: pages that need more room
// scroll, and the player bar and the buttons under the preview stay in sight.
TEST_F(WorkSurfaceTest, WithAProjectTheWindowFitsASmallScreen)
{
    openDoc();
    MainWindow* win = gui->mainWindow();
    win->show();
    // What a window manager's borders and title bar may take.
    const QSize available = QSize(1024, 600) - QSize(16, 48);
    // The larger of the size hint and the set minimum, in each dimension, is what the window
    // cannot go below.
    const QSize least = win->minimumSizeHint().expandedTo(win->minimumSize());
    EXPECT_LE(least.width(), available.width());
    EXPECT_LE(least.height(), available.height());

    win->resize(available);
    QCoreApplication::processEvents();
    // A widget counts as in sight when visible and its whole rectangle, mapped into the window,
    // lies inside the window.
    const auto inSight = [win](QWidget* widget) {
        return widget->isVisible() && win->rect().contains(QRect(widget->mapTo(win, QPoint()), widget->size()));
    };
    EXPECT_TRUE(inSight(ui().buFileSave));
    EXPECT_TRUE(inSight(ui().buMorvane));
    EXPECT_TRUE(inSight(win->soundBar()));

    // The tallest page's last row is reached by scrolling.
    ui().tabMain->setCurrentWidget(ui().tabPageLayout);
    QCoreApplication::processEvents();
    QScrollArea* area = nullptr;
    // Walks up from the tab widget to the nearest enclosing scroll area.
    for (QWidget* w = ui().tabMain->parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QScrollArea*>(w);
    ASSERT_TRUE(area);
    EXPECT_TRUE(inSight(area));
    // The layout page's help button serves as its last row.
    QToolButton* lastRow = ui().tabPageLayout->buHelpLayout;
    // After scrolling to it, the button must lie fully inside the scroll area's viewport.
    area->ensureWidgetVisible(lastRow);
    EXPECT_TRUE(area->viewport()->rect().contains(QRect(lastRow->mapTo(area->viewport(), QPoint()), lastRow->size())));
}
