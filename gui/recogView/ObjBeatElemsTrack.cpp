// The beat elements' mouse operations: selecting markers in the lane, inserting a marker by a
// click, dragging a marker or a line as one undoable beat-table step, and the context menu.
#include "gui/recogView/ObjBeatElems.h"

#include "gui/managers/Gui.h"
#include "gui/recogView/ObjManager.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ScrollZoomClientWidget.h"
#include "gui/workSurface/EditManager.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogOpBeatTabDrag.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>

namespace {

void applySelection(RecogView* view, const RecogSel& sel)
{
    view->setSelection(sel, false, RecogView::ScrollAllButAlways);
}

} // namespace

int ObjBeatElems::trackStart(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return 0;
    ObjBeatElemsHD hovered;
    if (!hoverRecord(hovered))
        return 1;

    if (hovered.kind == ObjBeatElemsHD::ExistingMarker) {
        const int j = hovered.value;
        const RecogSel current = m_view->selection();
        QVector<int> list = current.isBeatMarkers() ? current.markers : QVector<int>();
        bool drag = false;
        if (m_mode == Markers && (event->modifiers() & Qt::ShiftModifier) && !list.isEmpty()) {
            // From the marker to the farther end of the selection.
            const int a = list.first();
            const int b = list.last();
            const int from = (a + b) / 2.0 > j ? j : a;
            const int to = (a + b) / 2.0 > j ? b : j;
            list.clear();
            for (int i = from; i <= to; ++i)
                list.append(i);
        } else if (m_mode == Markers && (event->modifiers() & Qt::ControlModifier)) {
            if (list.contains(j))
                list.removeAll(j);
            else
                list.insert(int(std::lower_bound(list.begin(), list.end(), j) - list.begin()), j);
        } else {
            list = {j};
            drag = true;
        }
        RecogSel sel = current;
        sel.setBeatMarkers(list);
        applySelection(m_view, sel);
        if (!drag)
            return 1;
    } else {
        RecogSel sel = m_view->selection();
        sel.setNone();
        applySelection(m_view, sel);
    }
    startDrag(hovered.kind == ObjBeatElemsHD::NewMarker, hovered.value);
    return 2;
}

void ObjBeatElems::startDrag(bool isNew, int value)
{
    const BeatTable& beats = m_doc->beatTable;
    m_isNew = isNew;
    m_beatInBar = -1;
    const int sample = isNew ? value : beats.markers[value].sample;
    if (m_mode == Lines) {
        const int line = beats.beatLineAtSample(sample);
        if (line >= 0)
            m_beatInBar = beats.beatLines[line].beat;
    }
    m_startSample = sample;
    m_markerIndex = isNew ? int(std::count_if(beats.markers.begin(), beats.markers.end(),
                                              [sample](const BeatMarker& m) { return m.sample < sample; }))
                          : value;
    m_startX = m_view->timeToPix(m_doc->sampleIndToTime(sample), true);
    m_savedCursor = m_host->cursor();

    m_op = new RecogOpBeatTabDrag(m_doc, m_view->selection());
    m_doc->editor->startOp(m_op);
    if (isNew && m_mode == Markers) {
        // A click in the lane inserts the marker at once; a drag then moves it.
        QVector<BeatMarker> list = m_op->oldMarker();
        list.insert(m_markerIndex, BeatMarker(m_startSample, BeatMarker::BarLine));
        RecogSel sel = m_view->selection();
        sel.setBeatMarkers({m_markerIndex});
        const bool changed = m_op->change(nullptr, &list, &sel);
        m_doc->editor->updateOp(changed, sel);
        applySelection(m_view, sel);
        objManager()->setHoverState(this, hoverDataForExistingMarker(m_markerIndex));
    }
    m_host->setCursor(Qt::SizeHorCursor);
}

void ObjBeatElems::trackMove(int dx, int)
{
    if (!m_op)
        return;
    const QVector<BeatMarker>& old = m_op->oldMarker();
    const int minDist = m_doc->beatTable.minBeatSampleDist();
    const int i = m_markerIndex;
    // The marker keeps its distance to the neighbours as they were, unless it started closer.
    const int lo = i < 1 ? 0 : std::min(m_startSample, old[i - 1].sample + minDist);
    const int next = m_isNew ? i : i + 1;
    const int hi = next < old.size() ? std::max(m_startSample, old[next].sample - minDist) : m_doc->numSamples - 1;
    int w = m_doc->timeToSampleIndI(m_view->pixToTime(dx + m_startX, true));
    w = std::max(std::min(w, hi), lo);

    // A line grabbed in a pane places its marker only once it has moved.
    const bool apply = m_mode == Markers || w != m_startSample || !m_isNew;
    QVector<BeatMarker> list = old;
    if (apply) {
        if (m_isNew)
            list.insert(i, BeatMarker(w, BeatMarker::BarLine));
        else
            list[i].sample = w;
        if (m_beatInBar >= 0 && w != m_startSample)
            list[i].type = m_beatInBar == 0 ? BeatMarker::BarLine : BeatMarker::AnyBeat;
    }
    RecogSel sel = m_op->selBefore;
    if (apply)
        sel.setBeatMarkers({i});
    const bool changed = m_op->change(nullptr, &list, &sel);
    m_doc->editor->updateOp(changed, sel);
    applySelection(m_view, sel);
    if (m_mode == Lines)
        objManager()->setHoverState(this, apply ? hoverDataForExistingMarker(i) : hoverDataForNewMarker(m_startSample));
    updateHover();
}

void ObjBeatElems::trackEnd(int, int)
{
    if (!m_op)
        return;
    m_host->setCursor(m_savedCursor);
    m_op = nullptr;
    // A drag that changed nothing leaves no step.
    m_doc->editor->endOp(m_isNew ? tr("Schlagmarke einfügen") : tr("Schlagmarke bewegen"));
}

bool ObjBeatElems::showContextMenu(QContextMenuEvent* event)
{
    ObjBeatElemsHD hovered;
    if (m_mode != Markers || !hoverRecord(hovered) || hovered.kind != ObjBeatElemsHD::ExistingMarker)
        return false;
    const RecogSel current = m_view->selection();
    if (!current.isBeatMarkers() || !current.markers.contains(hovered.value)) {
        RecogSel sel = current;
        sel.setBeatMarkers({hovered.value});
        applySelection(m_view, sel);
    }
    EditManager* edits = g_pGui ? g_pGui->editManag() : nullptr;
    if (!edits)
        return true;
    QMenu menu;
    menu.addAction(edits->action(EditManager::ActBeatMarkerBar));
    menu.addAction(edits->action(EditManager::ActBeatMarkerBeat));
    menu.addSeparator();
    menu.addAction(edits->action(EditManager::ActDelete));
    // The document may be closed while the menu runs (a file opened from outside, a remote
    // command), and the lane and this object with it: the event is settled before the menu,
    // and afterwards only a lane still alive is touched.
    event->accept();
    const QPointer<QWidget> lane(m_host);
    menu.exec(event->globalPos());
    if (lane)
        lane->update();
    return true;
}
