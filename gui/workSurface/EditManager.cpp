/*
 * Central edit controller for recognition documents. It owns the undo/redo, protocol, marker-type
 * and delete actions, and the side-panel pages and hint widgets placed on a hosted widget. It
 * follows every document and the current view through signals, and each handler ends in
 * updateActions, updateWidgets or both. updateWidgets hands the document's change flags to the
 * pages only when a RecogDoc sent them. Commands read the current view's selection, change the
 * document through its editor and put the resulting selection back on the view. current() returns
 * the most recently constructed instance.
 */
#include "gui/workSurface/EditManager.h"

#include "gui/workSurface/currentDocView.h"

#include "gui/managers/Gui.h"
#include "gui/managers/IconManager.h"
#include "gui/managers/MainWindow.h"
#include "gui/managers/WidgetHost.h"
#include "gui/managers/keyTools.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/SoundView.h"
#include "gui/recogView/ViewServices.h"
#include "gui/workSurface/HintScoreDiffWidget.h"
#include "gui/workSurface/OpProtocolDlg.h"
#include "gui/workSurface/BeatHelperWidget.h"
#include "gui/workSurface/BeatManualWidget.h"
#include "gui/workSurface/BeatMarkerPropsWidget.h"
#include "gui/workSurface/BeatRecordWidget.h"
#include "gui/workSurface/MusicTimeWidget.h"
#include "gui/workSurface/RecogQuantWidget.h"
#include "gui/workSurface/RecogSensitivityWidget.h"
#include "gui/workSurface/RecogTuneKeyWidget.h"
#include "gui/workSurface/SelNoneTitleWidget.h"
#include "gui/workSurface/SelTitleWidget.h"
#include "gui/workSurface/VoiceParamsWidget.h"
#include "gui/workSurface/WorkRasterWidget.h"
#include "kernel/DocManager.h"
#include "kernel/Kernel.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogEdits.h"
#include "kernel/recogDoc/RecogOpBeatTabDrag.h"
#include "kernel/recogDoc/RecogOpTonesDrag.h"
#include "kernel/sound/SoundManager.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A QPointer, so current() returns null once that instance has been destroyed.
QPointer<EditManager> currentInstance;

DocManager* docManager()
{
    // With no kernel there is no document manager, and the constructor then skips following
    // documents.
    return g_pKernel ? g_pKernel->docManag() : nullptr;
}

QIcon namedIcon(const char* name)
{
    IconManager* icons = IconManager::current();
    // Gives an empty icon when no icon manager exists.
    return icons ? icons->icon(QLatin1String(name)) : QIcon();
}

const RecogView::ScrollFlags kScrollAll = RecogView::ScrollAllButAlways;

} // namespace

// The caller's pointer is set here, so it is already valid while the constructor's own refresh
// calls run.
EditManager::EditManager(QPointer<EditManager>& owner) : QObject(nullptr)
{
    owner = this;
    currentInstance = this;
    createActions();
    createWidgets();

    if (DocManager* docs = docManager()) {
        connect(docs, &DocManager::si_docCreated, this, &EditManager::on_docCreated);
        // si_docCreated only reports later documents, so the documents that already exist are
        // hooked up here.
        for (AbstractDoc* doc : docs->docs())
            on_docCreated(doc);
    }
    connectCurrentDocViewChanged(this, &EditManager::on_currViewChanged);
    if (SoundManager* sound = g_pKernel ? g_pKernel->soundManag() : nullptr)
        connect(sound, &SoundManager::si_soundStateChanged, this, &EditManager::on_soundStateChanged);

    updateCurrViewsDocs();
    updateActions();
    // -1 has every flag bit set; the current-view change passes it as well.
    updateWidgets(-1);
}

EditManager::~EditManager() = default;

EditManager* EditManager::current()
{
    return currentInstance;
}

QLabel* EditManager::hintInvalidBeatWidget() const
{
    return m_hintInvalidBeat;
}

AbstractView* EditManager::currView() const
{
    return m_currView;
}

RecogView* EditManager::currRecogView() const
{
    return m_currRecogView;
}

// ---- Creation ----

void EditManager::createActions()
{
    // Sized first so that make can store each action at its enum index.
    m_actions.resize(NumActions);
    auto make = [this](int index, const QString& text, const char* icon, const QString& statusTip,
                       void (EditManager::*slot)()) {
        auto* action = new QAction(text, this);
        if (icon)
            action->setIcon(namedIcon(icon));
        action->setStatusTip(statusTip);
        connect(action, &QAction::triggered, this, slot);
        m_actions[index] = action;
        return action;
    };

    make(ActOpProtocol, tr("&Bearbeitungsprotokoll..."), nullptr, tr("Liste der letzten Bearbeitungsschritte"),
         &EditManager::on_opProtocol);

    make(ActUndo, QString(), "undo", tr("Letzte Aktion rückgängig machen"), &EditManager::on_undo)
        ->setShortcut(QKeySequence::Undo);
    // A second undo action that carries the protocol drop-down and no shortcut; updateActions
    // borrows ActUndo's shortcut for its tool tip.
    QAction* undoMenu =
        make(ActUndoMenu, QString(), "undo", tr("Letzte Aktion rückgängig machen"), &EditManager::on_undo);
    // QMenu needs a QWidget parent, and EditManager is only a QObject, so the hosted widget serves
    // as parent.
    auto* menu = new QMenu(hostedWidget(this));
    menu->addAction(m_actions[ActOpProtocol]);
    undoMenu->setMenu(menu);
    make(ActRedo, QString(), "redo", tr("Zuletzt rückgängig gemachte Aktion wiederherstellen"),
         &EditManager::on_redo)
        ->setShortcut(QKeySequence::Redo);

    QAction* bar = make(ActBeatMarkerBar, tr("&Taktstrich"), "beatMarkerBar",
                        tr("Die Schlagmarke legt einen Taktstrich fest"), &EditManager::on_beatMarkerBar);
    // The shortcut key goes through tr, so translations can change it.
    bar->setShortcut(QKeySequence(tr("T")));
    // The checked state is not kept by the user; updateActions recomputes it from the selected
    // markers.
    bar->setCheckable(true);
    QAction* beat = make(ActBeatMarkerBeat, tr("&Beliebiger Schlag"), "beatMarkerBeat",
                         tr("Die Schlagmarke legt einen beliebigen Schlag fest (kann auch Taktstrich sein)"),
                         &EditManager::on_beatMarkerBeat);
    beat->setShortcut(QKeySequence(tr("B")));
    beat->setCheckable(true);
    make(ActDelete, tr("&Löschen"), "delete", tr("Die markierten Objekte löschen"), &EditManager::on_delete)
        ->setShortcut(QKeySequence(tr("Delete")));

    // Covers every action from ActOpProtocol to ActDelete in enum index order.
    for (int i = ActOpProtocol; i <= ActDelete; ++i)
        appendShortcutsToTooltip(m_actions[i], QString(), -1);
}

void EditManager::createWidgets()
{
    // The side-panel pages stand on this host in their panel order; each shows itself only in
    // the display mode it serves, in the order titles, beat pages, tuning and key, sensitivity,
    // quantisation, voice parameters, work raster.
    m_host = hostedWidget(this);
    // The layout takes the pages in sidePages order, which is also the order of sidePageIds.
    auto* pages = new QVBoxLayout(m_host);
    m_selNoneTitle = new SelNoneTitleWidget(m_host);
    m_beatManualPage = new BeatManualWidget(m_host);
    m_beatRecordPage = new BeatRecordWidget(m_host);
    m_musicTimePage = new MusicTimeWidget(m_host);
    m_beatHelperPage = new BeatHelperWidget(m_host);
    m_markerPropsPage = new BeatMarkerPropsWidget(m_host);
    m_tuneKeyPage = new RecogTuneKeyWidget(m_host);
    m_sensitivityPage = new RecogSensitivityWidget(m_host);
    m_quantPage = new RecogQuantWidget(m_host);
    // One parameter page per voice, each constructed with its own voice index.
    for (int voice = 0; voice < NumVoicePages; ++voice)
        m_voicePages.append(new VoiceParamsWidget(voice, m_host));
    m_workRasterPage = new WorkRasterWidget(m_host);
    for (QWidget* page : sidePages())
        pages->addWidget(page);
    // Created after the layout is filled, so this title stands on the host outside the layout,
    // like the no-selection title.
    m_selTitle = new SelTitleWidget(m_host);

    m_hintInvalidBeat = new QLabel(tr("Die Klopfer widersprechen sich. Bitte korrigieren."), m_host);
    m_hintInvalidBeat->setObjectName(QStringLiteral("hintInvalidBeatWidget"));
    m_hintInvalidBeat->setWordWrap(true);

    m_hintScoreDiff = new HintScoreDiffWidget(m_host);

    m_hintUnquant = new QLabel(tr("Sie sehen, hören und bearbeiten die <b>unquantisierten</b> Töne."), m_host);
    m_hintUnquant->setWordWrap(true);

    m_recogProgress = new QProgressBar(m_host);
    m_recogProgress->setRange(0, 100);
    m_recogProgress->setFormat(tr("Erkennung läuft..."));
    const QFontMetrics metrics(m_recogProgress->font());
    // Sized to the width of its text plus 5 pixels and to one line of the font's height.
    m_recogProgress->setFixedSize(metrics.horizontalAdvance(m_recogProgress->format()) + 5, metrics.height());
}

// ---- Following documents and views ----

void EditManager::on_docCreated(AbstractDoc* pDoc)
{
    // Every document is connected, but only RecogDoc senders pass their flags on in on_docChanged.
    connect(pDoc, &AbstractDoc::si_changed, this, &EditManager::on_docChanged, Qt::UniqueConnection);
    auto* recogDoc = qobject_cast<RecogDoc*>(pDoc);
    // Editor signals exist only for recognition documents that have an editor.
    if (!recogDoc || !recogDoc->editor)
        return;
    RecogEditor* editor = recogDoc->editor.get();
    connect(editor, &RecogEditor::si_undoRedoChanged, this, &EditManager::on_docUndoRedoChanged,
            Qt::UniqueConnection);
    connect(editor, &RecogEditor::si_finishingChanged, this, &EditManager::on_docFinishingChanged,
            Qt::UniqueConnection);
    connect(editor, &RecogEditor::si_finishingProgressChanged, this,
            &EditManager::on_docFinishingProgressChanged, Qt::UniqueConnection);
}

void EditManager::on_viewCreated(AbstractView* pView)
{
    auto* view = qobject_cast<RecogView*>(pView);
    if (!view)
        return;
    connect(view, &RecogView::si_displayModeChanged, this, &EditManager::on_displayModeChanged,
            Qt::UniqueConnection);
    connect(view, &RecogView::si_viewSettingsChanged, this, &EditManager::on_viewSettingsChanged,
            Qt::UniqueConnection);
    connect(view, &RecogView::si_soundSettingsChanged, this, &EditManager::on_soundSettingsChanged,
            Qt::UniqueConnection);
    connect(view, &RecogView::si_selectionChanged, this, &EditManager::on_selectionChanged, Qt::UniqueConnection);
    connect(view, &RecogView::si_toneEditSettingsChanged, this, &EditManager::on_toneEditSettingsChanged,
            Qt::UniqueConnection);
}

void EditManager::updateCurrViewsDocs()
{
    const CurrentDocView current = currentDocView();
    m_currView = current.view;
    m_currRecogView = current.recogView;
    m_currRecogDoc = current.recogDoc;
    // A SoundView is tracked separately from the recognition view, and m_currSoundDoc is derived
    // from it below.
    m_currSoundView = qobject_cast<SoundView*>(current.view);
    // Views are announced when they become current; connecting twice is harmless.
    if (m_currView)
        on_viewCreated(m_currView);
    m_currSoundDoc = m_currSoundView ? m_currSoundView->doc() : nullptr;
}

void EditManager::on_currViewChanged()
{
    updateCurrViewsDocs();
    updateActions();
    updateWidgets(-1);
}

void EditManager::on_docChanged(int nFlags)
{
    updateActions();
    // Any other document type triggers a refresh with flags 0.
    updateWidgets(qobject_cast<RecogDoc*>(sender()) ? nFlags : 0);
}

void EditManager::on_docUndoRedoChanged()
{
    updateActions();
}

void EditManager::on_docFinishingChanged(bool)
{
    updateActions();
    // A finishing change alters both the available actions and the progress bar's visibility.
    updateRecogProgressW();
}

void EditManager::on_docFinishingProgressChanged(double)
{
    updateRecogProgressW();
}

void EditManager::on_displayModeChanged()
{
    updateActions();
    updateWidgets(0);
}

void EditManager::on_viewSettingsChanged()
{
    updateActions();
    updateWidgets(0);
}

void EditManager::on_soundSettingsChanged()
{
    updateActions();
    updateWidgets(0);
}

void EditManager::on_selectionChanged()
{
    updateActions();
    updateWidgets(0);
}

void EditManager::on_toneEditSettingsChanged()
{
    updateActions();
    updateWidgets(0);
}

void EditManager::on_soundStateChanged()
{
    updateActions();
}

// ---- Refresh ----

void EditManager::updateActions()
{
    // Without a recognition view, an empty selection disables the marker and delete actions.
    const RecogSel sel = m_currRecogView ? m_currRecogView->selection() : RecogSel();
    RecogEditor* editor = m_currRecogDoc ? m_currRecogDoc->editor.get() : nullptr;

    // The text becomes the prefix plus the step's name, or the prefix plus "not possible" when the
    // step can't be done.
    auto setUndoRedo = [](QAction* action, QAction* shortcutSource, const QString& prefix, bool possible,
                          const QString& name) {
        action->setEnabled(possible);
        action->setText(prefix + (possible ? name : tr("Nicht möglich")));
        // The default tool tip (the text without "&") plus the shortcut.
        action->setToolTip(QString());
        // ActUndoMenu uses ActUndo as the source, so its tool tip shows the undo shortcut it
        // doesn't have.
        appendShortcutsToTooltip(action, shortcutSource, QString(), 1);
    };
    QString name;
    const bool canUndo = editor && editor->canUndo(&name);
    setUndoRedo(m_actions[ActUndo], m_actions[ActUndo], tr("&Rückgängig: "), canUndo, name);
    setUndoRedo(m_actions[ActUndoMenu], m_actions[ActUndo], tr("&Rückgängig: "), canUndo, name);
    // Cleared so that the redo text can't carry over the undo step's name.
    name.clear();
    const bool canRedo = editor && editor->canRedo(&name);
    setUndoRedo(m_actions[ActRedo], m_actions[ActRedo], tr("&Wiederherstellen: "), canRedo, name);

    m_actions[ActOpProtocol]->setEnabled(m_currRecogDoc != nullptr);

    bool anyBar = false;
    bool anyBeat = false;
    const bool markers = m_currRecogView && sel.isBeatMarkers();
    if (markers) {
        const QVector<BeatMarker>& list = m_currRecogDoc->beatTable.markers;
        // Example: markers {2, 5} where 2 is a bar line and 5 a plain beat set both flags, so
        // neither action is checked; indices outside the table are skipped.
        for (int index : sel.markers) {
            if (index < 0 || index >= list.size())
                continue;
            if (list[index].type == BeatMarker::BarLine)
                anyBar = true;
            else
                anyBeat = true;
        }
    }
    for (int i : {int(ActBeatMarkerBar), int(ActBeatMarkerBeat)}) {
        // Blocked so that updating the enabled and checked state sends nothing to the action's
        // listeners.
        const QSignalBlocker blocker(m_actions[i]);
        m_actions[i]->setEnabled(markers);
        m_actions[i]->setChecked(markers && (i == ActBeatMarkerBar ? anyBar && !anyBeat : anyBeat && !anyBar));
    }

    // Tones count only when the view also allows editing them.
    const bool tones = m_currRecogView && sel.isTones() && m_currRecogView->canEditTones();
    m_actions[ActDelete]->setEnabled(markers || tones);
}

QList<QWidget*> EditManager::sidePages() const
{
    // The order must match sidePageIds and the host layout, because DockWidgetEdit pairs pages
    // with ids by index.
    QList<QWidget*> pages{m_beatManualPage, m_beatRecordPage, m_musicTimePage, m_beatHelperPage,
                          m_markerPropsPage, m_tuneKeyPage, m_sensitivityPage, m_quantPage};
    for (VoiceParamsWidget* page : m_voicePages)
        pages.append(page);
    pages.append(m_workRasterPage);
    return pages;
}

QStringList EditManager::sidePageIds()
{
    // The per-voice ids are numbered from 0, the same as the voice pages.
    QStringList ids{QStringLiteral("BEAT_MANUAL_WIDGET"), QStringLiteral("BEAT_RECORD_WIDGET"),
                    QStringLiteral("MUSIC_TIME_WIDGET"), QStringLiteral("BEAT_HELPER_WIDGET"),
                    QStringLiteral("BEAT_MARKER_PROPS_WIDGET"), QStringLiteral("RECOG_TUNE_KEY_WIDGET"),
                    QStringLiteral("RECOG_SENSITIVITY_WIDGET"), QStringLiteral("RECOG_QUANT_WIDGET")};
    for (int voice = 0; voice < NumVoicePages; ++voice)
        ids.append(QStringLiteral("VOICE_PARAMS_WIDGET_%1").arg(voice));
    ids.append(QStringLiteral("WORK_RASTER_WIDGET"));
    return ids;
}

void EditManager::updateWidgets(int nFlags)
{
    // When the current view is not a recognition view, every page receives null.
    RecogView* view = m_currRecogView;
    m_selNoneTitle->adapt(m_currView);
    m_beatManualPage->adapt(view, nFlags);
    m_beatRecordPage->adapt(view, nFlags);
    m_musicTimePage->adapt(view, nFlags);
    m_beatHelperPage->adapt(view, nFlags);
    m_markerPropsPage->adapt(view, nFlags);
    m_tuneKeyPage->adapt(view, nFlags);
    m_sensitivityPage->adapt(view, nFlags);
    m_quantPage->adapt(view, nFlags);
    for (VoiceParamsWidget* page : m_voicePages)
        page->adapt(view, nFlags);
    m_workRasterPage->adapt(view, nFlags);
    m_selTitle->adapt(m_currView);
    RecogDoc* doc = view ? view->doc() : nullptr;
    if (m_hintInvalidBeat)
        m_hintInvalidBeat->setVisible(doc && !doc->beatTable.markersConsistent);
    // The score-diff hint needs visible tones, tones switched on in the view settings, MIDI
    // quantisation and a tone table that differs from the score.
    m_hintScoreDiff->setVisible(view && view->areTonesVisible() && view->viewSettings().showTones &&
                                view->soundSettings().midiQuant && doc->toneTable.isScoreDiff());
    // The hint always gets the current view, even while it is hidden.
    m_hintScoreDiff->setView(view);
    // The unquantised hint shows exactly when tones matter but MIDI quantisation is off.
    m_hintUnquant->setVisible(view && view->areTonesRelevant() && !view->soundSettings().midiQuant);
    updateRecogProgressW();
}

void EditManager::updateRecogProgressW()
{
    RecogEditor* editor = m_currRecogDoc ? m_currRecogDoc->editor.get() : nullptr;
    if (!editor) {
        m_recogProgress->hide();
        return;
    }
    m_recogProgress->setVisible(editor->isFinishing());
    // The progress fraction is scaled to 0..100 and rounded: 0.375 gives 37.5 + 0.5, which floors
    // to 38.
    m_recogProgress->setValue(int(std::floor(m_recogProgress->maximum() * editor->finishingProgress() + 0.5)));
}

// ---- Commands ----

void EditManager::resetSelection()
{
    if (!m_currRecogView)
        return;
    RecogSel sel = m_currRecogView->selection();
    sel.setNone();
    // A cleared copy of the current selection is put back; this path doesn't record an undo step.
    m_currRecogView->setSelection(sel, false, kScrollAll);
}

void EditManager::undoRedoStep(int step)
{
    if (!m_currRecogDoc || !m_currRecogDoc->editor)
        return;
    RecogEditor* editor = m_currRecogDoc->editor.get();
    RecogSel sel;
    // Moves one step back (-1) or forward (+1) and receives the selection that goes with that step
    // in sel.
    editor->setUndoRedoIndex(editor->undoRedoIndex() + step, sel);
    // A static call, so the restored selection is shown in a view that fits the document.
    RecogView::setSelectionToFittingView(m_currRecogDoc, sel);
}

void EditManager::on_undo()
{
    undoRedoStep(-1);
}

void EditManager::on_redo()
{
    undoRedoStep(+1);
}

void EditManager::on_opProtocol()
{
    if (!m_currRecogDoc)
        return;
    OpProtocolDlg dialog(m_currRecogDoc, g_pGui ? g_pGui->mainWindow() : nullptr);
    // Modal, parented to the main window when one exists.
    dialog.exec();
}

void EditManager::setBeatMarkerType(int type)
{
    if (!m_currRecogView || !m_currRecogDoc->edits)
        return;
    RecogSel sel = m_currRecogView->selection();
    // The edit may adjust sel, and the adjusted selection is then applied to the view.
    m_currRecogDoc->edits->setBeatMarkerProps(BeatMarker::MarkerType(type), sel);
    m_currRecogView->setSelection(sel, true, kScrollAll);
}

void EditManager::on_beatMarkerBar()
{
    setBeatMarkerType(BeatMarker::BarLine);
}

void EditManager::on_beatMarkerBeat()
{
    setBeatMarkerType(BeatMarker::AnyBeat);
}

void EditManager::on_delete()
{
    if (!m_currRecogView)
        return;
    const RecogSel sel = m_currRecogView->selection();
    // Deletes only beat markers or tones; any other kind of selection does nothing.
    if (sel.isBeatMarkers())
        deleteBeatMarkers();
    else if (sel.isTones())
        deleteTones();
}

void EditManager::deleteBeatMarkers()
{
    RecogDoc* doc = m_currRecogDoc;
    const RecogSel oldSel = m_currRecogView->selection();
    // Works on a copy; the drag operation compares it with the document's table and applies it.
    QVector<BeatMarker> markers = doc->beatTable.markers;
    // From the last to the first: the earlier indices stay valid.
    for (int i = oldSel.markers.size() - 1; i >= 0; --i) {
        const int index = oldSel.markers[i];
        if (index >= 0 && index < markers.size())
            markers.remove(index);
    }
    RecogSel newSel = oldSel;
    newSel.setNone();
    auto* op = new RecogOpBeatTabDrag(doc, oldSel);
    // The returned flag tells the editor whether anything actually changed.
    const bool changed = op->change(nullptr, &markers, &newSel);
    doc->editor->execDragOp(op, tr("Schlagmarke(n) löschen"), changed, newSel);
    m_currRecogView->setSelection(newSel, true, kScrollAll);
}

void EditManager::deleteTones()
{
    RecogDoc* doc = m_currRecogDoc;
    const RecogSel oldSel = m_currRecogView->selection();
    // Computed before deletion, so the cursor ends up where the first deleted tone started.
    const rational firstStart = oldSel.minToneScoreT0(doc);
    QVector<QVector<ToneTableTone>> tones = doc->toneTable.tones;
    // Sorted by voice, then index: from the last to the first the earlier references stay valid.
    for (int i = oldSel.tones.size() - 1; i >= 0; --i) {
        const RecogSelTone& ref = oldSel.tones[i];
        // References whose voice or index lies outside the copied table are skipped.
        if (ref.voice >= 0 && ref.voice < tones.size() && ref.index >= 0 && ref.index < tones[ref.voice].size())
            tones[ref.voice].remove(ref.index);
    }
    RecogSel newSel = oldSel;
    newSel.setNone();
    newSel.cursorTime = firstStart;
    auto* op = new RecogOpTonesDrag(doc, oldSel);
    const bool changed = op->change(tones, &newSel);
    doc->editor->execDragOp(op, tr("Töne löschen"), changed, newSel);
    m_currRecogView->setSelection(newSel, true, kScrollAll);
}
