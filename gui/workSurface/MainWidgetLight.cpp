/*
 * Builds the work surface from the generated form, adds the Layout, Tempo and Export pages and the
 * hand-over button around one shared export settings editor, and follows every document and view
 * the kernel and GUI managers create. When the current view changes, the surface rebinds the
 * editor and the Noten and Taktstriche pages, then refreshes. The editor's refresh reports back
 * through on_exportRefreshed, which starts the single-shot timer whenever the builder's score is
 * out of date. updatePreview rebuilds the preview score through the builder, defers while the
 * document's editor is finishing, and runs the deferred rebuild from on_docFinishingChanged.
 * m_previewGuard brackets each change the surface makes to the preview, so on_previewSelection
 * moves the play cursor only on user clicks.
 */
#include "gui/workSurface/MainWidgetLight.h"

#include "gui/managers/App.h"
#include "gui/managers/Gui.h"
#include "gui/managers/GuiDocManager.h"
#include "gui/managers/HelpField.h"
#include "gui/managers/HelpManager.h"
#include "gui/managers/IconManager.h"
#include "gui/managers/WaitCursor.h"
#include "gui/managers/guiConstants.h"
#include "gui/managers/guiTools.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ViewServices.h"
#include "gui/workSurface/BarlineTabPage.h"
#include "gui/workSurface/EditManager.h"
#include "gui/workSurface/ExportSettingsEditor.h"
#include "gui/workSurface/ExportTabPage.h"
#include "gui/workSurface/HandOverButton.h"
#include "gui/workSurface/LayoutTabPage.h"
#include "gui/workSurface/ScoreMiniPreview.h"
#include "gui/workSurface/ScoreTabPage.h"
#include "gui/workSurface/TempoTabPage.h"
#include "gui/workSurface/Ui_MainWidgetLight.h"
#include "gui/workSurface/currentDocView.h"
#include "identity.h"
#include "kernel/Kernel.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogExport.h"
#include "mrvHelper/ActionToolButton.h"
#include "mrvHelper/FileListWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QLabel>
#include <QPainter>
#include <QSettings>
#include <QStyleOption>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kOpenAfterExportKey = QStringLiteral("openAfterExport");

// Yields an empty icon when there is no icon manager, so the button is still built, just without
// an icon.
QIcon namedIcon(const char* name)
{
    IconManager* icons = IconManager::current();
    return icons ? icons->icon(QLatin1String(name)) : QIcon();
}

void markMainButton(QWidget* button)
{
    setPropertyAndRepolish(button, "mainButton", true, false);
}

} // namespace

MainWidgetLight::MainWidgetLight(QWidget* parent) : QWidget(parent), m_ui(new Ui_MainWidgetLight)
{
    m_ui->setupUi(this);

    // The editor must exist before createExportPages, which hands it to the Layout, Tempo and
    // Export pages and to the hand-over button.
    m_exportEditor = new ExportSettingsEditor(this);
    m_exportEditor->setPrintView(m_ui->viewPreview);
    // The hooks let the editor read and set the current view's selection; with no current view the
    // read gives an empty RecogSel and the write does nothing.
    m_exportEditor->setSelectionHooks([this] { return m_currView ? m_currView->selection() : RecogSel(); },
                                      [this](const RecogSel& sel) {
                                          if (m_currView)
                                              m_currView->setSelection(sel, true, RecogView::ScrollAllButAlways);
                                      });
    connect(m_exportEditor, &ExportSettingsEditor::si_refreshed, this, &MainWidgetLight::on_exportRefreshed);
    connect(m_exportEditor, &ExportSettingsEditor::si_previewNow, this, &MainWidgetLight::updatePreview);
    createExportPages();
    // Edits on the Noten and Taktstriche pages that leave the score out of date at once.
    connect(m_ui->tabPageScore, &ScoreTabPage::si_previewNow, this, &MainWidgetLight::updatePreview);
    connect(m_ui->tabPageBarlines, &BarlineTabPage::si_previewNow, this, &MainWidgetLight::updatePreview);
    if (g_pKernel)
        m_ui->tabPageScore->setSoundManager(g_pKernel->soundManag());
    // Single-shot, and startPreviewTimer restarts it each time, so a burst of edits leads to one
    // rebuild 500 ms after the last of them.
    m_previewTimer = new QTimer(this);
    m_previewTimer->setSingleShot(true);
    connect(m_previewTimer, &QTimer::timeout, this, &MainWidgetLight::updatePreview);

    // Documents that exist before the surface is built are caught up here; the unique connections
    // in on_docCreated keep a repeated call for the same document from connecting twice.
    if (DocManager* docs = g_pKernel ? g_pKernel->docManag() : nullptr) {
        connect(docs, &DocManager::si_docCreated, this, &MainWidgetLight::on_docCreated);
        for (AbstractDoc* doc : docs->docs())
            on_docCreated(doc);
    }
    if (GuiDocManager* guiDocs = g_pGui ? g_pGui->guiDocManag() : nullptr) {
        connect(guiDocs, &GuiDocManager::si_viewCreated, this, &MainWidgetLight::on_viewCreated);
        connect(guiDocs, &GuiDocManager::si_recentFilesChanged, this, &MainWidgetLight::on_recentFilesChanged);
    }
    connectCurrentDocViewChanged(this, &MainWidgetLight::on_currViewChanged);
    connect(m_ui->tabMain, &QTabWidget::currentChanged, this, &MainWidgetLight::on_tabMain);

    m_ui->liRecentFiles->setItemCursor(Qt::PointingHandCursor);
    connect(m_ui->liRecentFiles, &MrvHelper::FileListWidget::si_fileClicked, this,
            &MainWidgetLight::on_liRecentFiles);
    bindFileButtons();

    // Without an edit manager the undo and redo buttons stay unbound.
    if (EditManager* edit = EditManager::current()) {
        m_ui->buUndo->setUpdateFlags(1);
        m_ui->buUndo->setAction(edit->action(EditManager::ActUndo));
        m_ui->buRedo->setUpdateFlags(1);
        m_ui->buRedo->setAction(edit->action(EditManager::ActRedo));
        // The hint stands at the end of the bar-line page; the edit manager shows and hides it.
        m_ui->tabPageBarlines->setInvalidBeatHint(edit->hintInvalidBeatWidget());
    }
    connect(m_ui->viewPreview, &StaffCoreView::si_selectionChanged, this, &MainWidgetLight::on_previewSelection);
    m_ui->viewPreview->activateCursor();

    // Every page but Start brings its own help button.
    m_ui->buHelpStart->setIcon(namedIcon("helpField"));
    connect(m_ui->buHelpStart, &QToolButton::clicked, this, &MainWidgetLight::on_buHelpStart);
    m_ui->hfFileSave->setHelpText(tr("<p>Das Abspeichern als notara-Projekt ermöglicht Ihnen, alle Einstellungen "
                                     "(inkl. Taktstriche) später wieder zu laden.</p>"));

    // The Export page reads and writes its stored setting itself.
    setFocusPolicy(Qt::ClickFocus);

    // Binds the current document and view right away, then shows or hides the start screen to
    // match the first tab.
    on_currViewChanged();
    updateStartScreen();
}

MainWidgetLight::~MainWidgetLight()
{
    // The preview must not show a score the builder closes.
    m_ui->viewPreview->setDoc(nullptr);
    delete m_ui;
}

// The pointer refers into the editor, so it is valid only as long as m_exportEditor lives.
RecogExport* MainWidgetLight::exportBuilder() const
{
    return &m_exportEditor->exporter();
}

// Appends Layout, Tempo and Export after the form's own tabs, in that order, then makes the first
// tab current again; the hand-over button comes right after the save button in tab order.
void MainWidgetLight::createExportPages()
{
    QTabWidget* tabs = m_ui->tabMain;
    m_ui->tabPageLayout = new LayoutTabPage(m_exportEditor);
    m_ui->tabPageLayout->setObjectName(QStringLiteral("tabPageLayout"));
    tabs->addTab(m_ui->tabPageLayout, tr("Layout"));
    m_ui->tabPageTempo = new TempoTabPage(m_exportEditor);
    m_ui->tabPageTempo->setObjectName(QStringLiteral("tabPageTempo"));
    tabs->addTab(m_ui->tabPageTempo, tr("Tempo"));
    m_ui->tabPageExport = new ExportTabPage(m_exportEditor);
    m_ui->tabPageExport->setObjectName(QStringLiteral("tabPageExport"));
    tabs->addTab(m_ui->tabPageExport, tr("Export"));
    tabs->setCurrentIndex(0);

    m_ui->buMorvane = new HandOverButton(m_exportEditor, m_ui->frame);
    m_ui->buMorvane->setObjectName(QStringLiteral("buMorvane"));
    m_ui->buMorvane->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_ui->frameLayout->addWidget(m_ui->buMorvane);
    QWidget::setTabOrder(m_ui->buFileSave, m_ui->buMorvane);
}

// Without a GUI document manager there are no actions to bind, so the open and save buttons are
// disabled instead.
void MainWidgetLight::bindFileButtons()
{
    GuiDocManager* guiDocs = g_pGui ? g_pGui->guiDocManag() : nullptr;
    m_ui->buFileOpen->setUpdateFlags(3);
    m_ui->buFileOpen->setIcon(namedIcon("fileOpen"));
    m_ui->buFileSave->setUpdateFlags(3);
    m_ui->buFileSave->setIcon(namedIcon("fileSave"));
    if (guiDocs) {
        m_ui->buFileOpen->setAction(guiDocs->action(GuiDocManager::ActOpen));
        m_ui->buFileSave->setAction(guiDocs->action(GuiDocManager::ActSave));
        // A click saves; the arrow offers "save as".
        auto* saveMenu = new QMenu(this);
        saveMenu->addAction(guiDocs->action(GuiDocManager::ActSaveAs));
        m_ui->buFileSave->setMenu(saveMenu);
        m_ui->buFileSave->setPopupMode(QToolButton::MenuButtonPopup);
    } else {
        m_ui->buFileOpen->setEnabled(false);
        m_ui->buFileSave->setEnabled(false);
    }
    markMainButton(m_ui->buFileOpen);
    markMainButton(m_ui->buFileSave);
}

// ---- Following documents and views ----

void MainWidgetLight::on_docCreated(AbstractDoc* pDoc)
{
    // Only recognition documents are followed; other kinds are ignored.
    auto* doc = qobject_cast<RecogDoc*>(pDoc);
    if (!doc)
        return;
    connect(doc, &AbstractDoc::si_exampleChanged, this, &MainWidgetLight::on_docExampleChanged, Qt::UniqueConnection);
    connect(doc, &AbstractDoc::si_changed, this, &MainWidgetLight::on_docChanged, Qt::UniqueConnection);
    connect(doc, &RecogDoc::si_playCursorChanged, this, &MainWidgetLight::on_docPlayCursorChanged,
            Qt::UniqueConnection);
    // A document without an editor is not followed for undo, redo or finishing.
    if (RecogEditor* editor = doc->editor.get()) {
        connect(editor, &RecogEditor::si_undoRedoDone, this, &MainWidgetLight::on_docUndoRedoDone,
                Qt::UniqueConnection);
        connect(editor, &RecogEditor::si_finishingChanged, this, &MainWidgetLight::on_docFinishingChanged,
                Qt::UniqueConnection);
    }
}

void MainWidgetLight::on_viewCreated(AbstractView* pView)
{
    // Also called from on_currViewChanged for the current view; the unique connection keeps the
    // sound signal from arriving twice.
    if (auto* view = qobject_cast<RecogView*>(pView))
        connect(view, &RecogView::si_soundSettingsChanged, this, &MainWidgetLight::on_soundSettingsChanged,
                Qt::UniqueConnection);
}

void MainWidgetLight::on_currViewChanged()
{
    // Kept so a switch to another view of the same document can be told apart from a switch to
    // another document.
    RecogDoc* previousDoc = m_currDoc;
    const CurrentDocView current = currentDocView();
    m_currView = current.recogView;
    m_currDoc = current.recogDoc;
    if (m_currView)
        on_viewCreated(m_currView);

    // Another document drops the builder's score; the settings copy becomes the document's.
    m_exportEditor->setDoc(m_currDoc);
    m_ui->tabPageScore->adapt(m_currDoc, m_currView);
    m_ui->tabPageBarlines->adapt(m_currDoc, m_currView);
    updateGui();
    // With no document, updatePreview empties the preview, and updateGui has already sent the tabs
    // back to Start.
    if (!m_currDoc) {
        updatePreview();
        return;
    }
    // Example: going from document A to document B jumps to the Noten tab, sets the display mode
    // and rebuilds; a second view of A only refreshes and keeps the tab.
    if (m_currDoc == previousDoc)
        return;
    m_ui->tabMain->setCurrentWidget(m_ui->tabPageScore);
    updateDisplayMode();
    updatePreview();
}

void MainWidgetLight::on_docExampleChanged(bool)
{
    updateGui();
}

void MainWidgetLight::on_docChanged(int)
{
    // The export settings editor drops the builder's score for every change but one of the
    // export settings alone, and takes the document's settings over.
    updateGui();
}

void MainWidgetLight::on_recentFilesChanged()
{
    updateGui();
}

// ---- Refresh ----

void MainWidgetLight::updateGui()
{
    QTabWidget* tabs = m_ui->tabMain;
    // Tab 0 is Start and stays enabled; every other tab needs a document, and without one Start is
    // forced current.
    for (int i = 1; i < tabs->count(); ++i)
        tabs->setTabEnabled(i, m_currDoc != nullptr);
    if (!m_currDoc)
        tabs->setCurrentWidget(m_ui->tabPageStart);

    QStringList files;
    QStringList names;
    if (GuiDocManager* guiDocs = g_pGui ? g_pGui->guiDocManag() : nullptr)
        files = guiDocs->recentFiles();
    if (DocManager* docs = g_pKernel ? g_pKernel->docManag() : nullptr)
        for (const QString& file : qAsConst(files))
            names << docs->fileNameWithoutPath(file, true);
    m_ui->liRecentFiles->setFiles(files, names, true);

    // The Noten and Taktstriche pages follow the document themselves. The Layout, Tempo and
    // Export pages and the export buttons follow the editor's refresh, which also hands the
    // settings to the builder and reaches on_exportRefreshed.
    m_exportEditor->refresh();
}

void MainWidgetLight::on_exportRefreshed()
{
    // Schedules the rebuild instead of running it, so each edit that leaves the score out of date
    // restarts the 500 ms wait.
    if (m_currDoc && exportBuilder()->needsUpdate())
        startPreviewTimer();
}

void MainWidgetLight::updateStartScreen()
{
    if (g_pGui)
        g_pGui->setStartScreenVisible(m_ui->tabMain->currentWidget() == m_ui->tabPageStart);
}

void MainWidgetLight::updateDisplayMode()
{
    if (!m_currView)
        return;
    // Only the Taktstriche tab puts the view into bar-line mode; every other tab uses the
    // recognition mode.
    const bool barLines = m_ui->tabMain->currentWidget() == m_ui->tabPageBarlines;
    m_currView->setDisplayMode(barLines ? RecogView::DisplayBarLines : RecogView::DisplayRecog);
}

void MainWidgetLight::on_tabMain()
{
    updateDisplayMode();
    updateStartScreen();
}

// ---- Preview ----

bool MainWidgetLight::isPreviewTimerActive() const
{
    return m_previewTimer->isActive();
}

void MainWidgetLight::startPreviewTimer()
{
    m_previewTimer->start(kPreviewDelayMs);
}

bool MainWidgetLight::isTapping() const
{
    // True while the current view is recording beats.
    return m_currView && m_currView->soundSettings().recordingBeats;
}

void MainWidgetLight::updatePreview()
{
    // Cleared first: every path below either settles the preview or sets the flag again.
    m_previewPending = false;
    if (!m_currDoc) {
        // The guard keeps the selection change from emptying the preview from being taken as a
        // click that moves the play cursor.
        m_previewGuard = true;
        m_ui->viewPreview->changeDoc(nullptr);
        m_previewGuard = false;
        return;
    }
    // A score that is already current is left as it is.
    if (!exportBuilder()->needsUpdate())
        return;
    // While the document's editor is finishing, the rebuild is postponed; on_docFinishingChanged
    // runs it once finishing ends.
    if (m_currDoc->editor->isFinishing()) {
        m_previewPending = true;
        return;
    }
    // A rebuild now makes a pending timer moot.
    m_previewTimer->stop();
    {
        WaitCursor busy(false);
        StaffCoreDoc* score = exportBuilder()->updateExportDoc(m_currDoc);
        m_previewGuard = true;
        m_ui->viewPreview->changeDoc(score);
        m_previewGuard = false;
        // While beats are being tapped, the preview is redrawn at once.
        if (isTapping())
            m_ui->viewPreview->forceDraw();
    }
    // The new score needs the play cursor placed again, and the refresh updates the tabs and the
    // export pages.
    updatePreviewCursor();
    updateGui();
}

void MainWidgetLight::updatePreviewCursor()
{
    StaffCoreDoc* score = m_ui->viewPreview->doc();
    if (!m_currDoc || !score)
        return;
    // The document's play cursor time is mapped to a position in the preview score.
    TSelection sel(m_currDoc->time2Tpos(score, m_currDoc->playCursor, -1, -1));
    sel.Reset();
    bool scroll = true;
    // While the sound state is 1 and the preview's last manual scroll time is below
    // kManualScrollPauseS (2.0), the cursor moves without scrolling, so the view stays where the
    // user scrolled it.
    if (ViewServices::instance().currSoundState() == 1 &&
        m_ui->viewPreview->lastManualScrollTime() < kManualScrollPauseS)
        scroll = false;
    m_previewGuard = true;
    m_ui->viewPreview->setSelection(sel, scroll, false);
    m_previewGuard = false;
}

void MainWidgetLight::on_docPlayCursorChanged()
{
    updatePreviewCursor();
}

void MainWidgetLight::on_docUndoRedoDone()
{
    updatePreview();
}

void MainWidgetLight::on_docFinishingChanged(bool bFinishing)
{
    // Runs a rebuild that updatePreview postponed while the editor was finishing.
    if (!bFinishing && m_previewPending)
        updatePreview();
    updateGui();
}

void MainWidgetLight::on_soundSettingsChanged()
{
    // Sound settings matter only while tapping; then the preview is rebuilt if needed and always
    // redrawn.
    if (!isTapping())
        return;
    updatePreview();
    m_ui->viewPreview->forceDraw();
}

void MainWidgetLight::on_previewSelection(const TSelection& sel)
{
    StaffCoreDoc* score = m_ui->viewPreview->doc();
    // Ignored while the surface itself sets the preview's score or cursor, and when there is no
    // document or score.
    if (m_previewGuard || !m_currDoc || !score)
        return;
    ViewServices::instance().setDocPlayCursor(m_currDoc, m_currDoc->tpos2Time(score, sel.pos));
}

// ---- Files, help and settings ----

void MainWidgetLight::on_liRecentFiles(QString sFile)
{
    if (GuiDocManager* guiDocs = g_pGui ? g_pGui->guiDocManag() : nullptr)
        guiDocs->openFile(sFile);
}

void MainWidgetLight::openHelp(const QString& target)
{
    if (HelpManager* help = g_pGui ? g_pGui->helpManag() : nullptr)
        help->openTarget(target);
}

void MainWidgetLight::on_buHelpStart()
{
    openHelp(QStringLiteral("tabStart"));
}

// Only the Export page has stored settings to read or write.
void MainWidgetLight::readSettings()
{
    m_ui->tabPageExport->readSettings();
}

void MainWidgetLight::writeSettings()
{
    m_ui->tabPageExport->writeSettings();
}

// A plain QWidget subclass does not paint its style sheet background; drawing PE_Widget with the
// widget's style option does.
void MainWidgetLight::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
