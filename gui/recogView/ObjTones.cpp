/*
 * Draws the recognised tones of the tone pane, finds which tone body or border lies under the
 * mouse, and hands a press on a selected tone to a ToneTracking drag. Every tone position comes
 * from rectForTone, which maps either rhythm times (quantised playback) or sample indexes to
 * pixels. Where DoubleToneSplitInfo reports two or more slices, rectForTone also gives the tone
 * only its slice of the pitch row. Hover testing, painting and the selection layer all call it, so
 * they agree. Hover data is an ObjTonesHD of kind, voice and index, carried in a QVariant. A drag
 * follows trackStart, trackMove, trackEnd; m_tracking exists only between the first and the last.
 */
#include "gui/recogView/ObjTones.h"

#include "gui/managers/guiConstants.h"
#include "gui/managers/keyTools.h"
#include "gui/recogView/DoubleToneSplit.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ScrollZoomClientWidget.h"
#include "gui/recogView/ToneTracking.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "music/NoteLib.h"
#include "mrvHelper/painterGuards.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

ObjTones::ObjTones(RecogView* view, ScrollZoomClientWidget* host)
    : m_doc(view->doc())
    , m_view(view)
    , m_host(host)
{
    // The static local's initialiser runs once per process however many ObjTones are built;
    // registering the comparator makes QVariant equality of hover data use ObjTonesHD::operator==.
    static const bool registered = [] {
        qRegisterMetaType<ObjTonesHD>("ObjTonesHD");
        QMetaType::registerEqualsComparator<ObjTonesHD>();
        return true;
    }();
    Q_UNUSED(registered);
}

ObjTones::~ObjTones() = default;

bool ObjTones::isQuant() const { return m_view->soundSettings().midiQuant; }

bool ObjTones::areTonesShown() const { return m_view->areTonesVisible() && m_view->viewSettings().showTones; }

// Voice and index pairs from hover data or the selection may no longer exist in the document, so
// every access is checked against it first.
bool ObjTones::isToneValid(int voice, int index) const { return RecogSelTone(voice, index).isValid(m_doc); }

// ---- Geometry --------------------------------------------------------------------------------

QRect ObjTones::rectForTone(int voice, int index, bool quant, bool widen) const
{
    const ToneTableTone& tone = m_doc->toneTable.tones[voice][index];
    double t0, t1;
    // In quant mode the rhythm start and end are turned into times through the beat table;
    // otherwise the recognised sample indexes are.
    if (quant) {
        t0 = m_doc->beatTable.rhythmT2Time(tone.rhythmStart.getD());
        t1 = m_doc->beatTable.rhythmT2Time(tone.rhythmEnd.getD());
    } else {
        t0 = m_doc->sampleIndToTime(tone.startSample);
        t1 = m_doc->sampleIndToTime(tone.endSample);
    }
    int x0 = qRound(m_view->timeToPix(t0, true));
    int x1 = qRound(m_view->timeToPix(t1, true));
    // Same row edges as the pitch-range pane: pitch ± 0.5 mapped to pixels and floored, top from
    // the higher value.
    int top = int(std::floor(m_view->pitchToPix(tone.pitch + 0.5)));
    int bottom = int(std::floor(m_view->pitchToPix(tone.pitch - 0.5)));

    const DoubleToneSplitInfo split = m_view->doubleToneSplitInfo(voice, index, quant);
    // A tone that shares its row gets only its slice of the row height, e.g. top 100, bottom 112,
    // 3 slices, slice 1: h = 4, so top 104 and bottom 108.
    if (split.numSlices >= 2) {
        const double h = double(bottom - top) / split.numSlices;
        const int rowTop = top;
        top = rowTop + qRound(split.slice * h);
        bottom = rowTop + qRound((split.slice + 1) * h);
    }
    // Widening grows the box by half a tone row on every side; the highlight and the selection
    // halo use it.
    if (widen) {
        const int w = qRound(m_view->toneH() * 0.5);
        x0 -= w;
        x1 += w;
        top -= w;
        bottom += w;
    }
    // Width and height are kept at least 1, so a tone of zero length or a very thin slice still
    // has a box to draw and hit.
    return QRect(x0, top, std::max(1, x1 - x0), std::max(1, bottom - top));
}

QVector<int> ObjTones::tonesInPixRange(int voice, double x0, double x1) const
{
    const ToneTable& table = m_doc->toneTable;
    // The pixel range is turned into a time range, then into rhythm time or sample indexes to
    // match the coordinates of the current mode's range map.
    const double t0 = m_view->pixToTime(x0, true);
    const double t1 = m_view->pixToTime(x1, true);
    std::set<int> ids;
    if (isQuant()) {
        // A voice without a range map gives no tones instead of indexing past the maps.
        if (voice < table.rhythmMaps.size())
            ids = table.rhythmMaps[voice].objsInRange(m_doc->beatTable.time2RhythmT(t0),
                                                      m_doc->beatTable.time2RhythmT(t1));
    } else if (voice < table.sampleMaps.size()) {
        ids = table.sampleMaps[voice].objsInRange(m_doc->timeToSampleIndI(t0), m_doc->timeToSampleIndI(t1));
    }
    QVector<int> result;
    // The ids come from a std::set, so the result is in ascending index order; ids that fail the
    // document check are dropped.
    for (int id : ids)
        if (isToneValid(voice, id))
            result.append(id);
    return result;
}

// ---- Hover -----------------------------------------------------------------------------------

QVector<ObjHoverData> ObjTones::queryHoverObjs(const QPoint& pos) const
{
    QVector<ObjHoverData> result;
    // Nothing is hit while tones are hidden or the point lies outside the content area.
    if (!areTonesShown() || !m_host->contentRect().contains(pos))
        return result;
    const bool quant = isQuant();
    const int x = pos.x();
    const bool edit = m_view->canEditTones();
    const bool borderL = ToneTracking::canModeMouseBorderL(m_view);
    const bool borderR = ToneTracking::canModeMouseBorderR(m_view);
    const RecogSel sel = m_view->selection();
    const int catchW = m_borderCatchW;

    for (int v = 0; v < m_doc->voiceTable.voiceCount; ++v) {
        // The time window reaches three catch widths (15 px) to each side of x, so tones whose
        // edge lies within catchW of x are also found.
        for (int i : tonesInPixRange(v, x - 3 * catchW, x + 3 * catchW)) {
            const QRect b = rectForTone(v, i, quant, false);
            // The point must lie in the box's rows; the bottom is exclusive, so adjacent slices
            // never both match.
            if (pos.y() < b.top() || pos.y() >= b.top() + b.height())
                continue;
            const int left = b.left();
            const int right = b.left() + b.width();
            // A body hit carries area + 200 as its first value, so larger boxes get larger values.
            if (x >= left && x < right)
                result.append(ObjHoverData(b.width() * b.height() + 200,
                                           QVariant::fromValue(ObjTonesHD(ObjTonesHD::Body, v, i))));
            // Border hits exist only while tone editing is allowed.
            if (!edit)
                continue;
            const bool selected = sel.isToneSelected(m_doc, v, i);
            // A border of an unselected tone is always offered; on a selected tone it is offered
            // only when ToneTracking allows that border mode. A border entry carries 100 minus the
            // distance past the edge, e.g. x 3 px inside the left edge gives 97 and 3 px outside
            // gives 103.
            if (std::abs(x - left) <= catchW && (borderL || !selected))
                result.append(ObjHoverData(left - x + 100, QVariant::fromValue(ObjTonesHD(ObjTonesHD::BorderL, v, i))));
            if (std::abs(x - right) <= catchW && (borderR || !selected))
                result.append(ObjHoverData(x - right + 100, QVariant::fromValue(ObjTonesHD(ObjTonesHD::BorderR, v, i))));
        }
    }
    return result;
}

void ObjTones::updateHover()
{
    QVector<RecogSelTone> lit;
    RhythmTScaleState state;
    const ObjTonesHD hd = hoverData().data.value<ObjTonesHD>();
    // Without a valid hovered tone the empty list and the default state are still sent, which
    // clears the previous highlight and scale marks.
    if (isHovered() && isToneValid(hd.voice, hd.index)) {
        const ToneTableTone& tone = m_doc->toneTable.tones[hd.voice][hd.index];
        const BeatTable& beats = m_doc->beatTable;
        lit.append(RecogSelTone(hd.voice, hd.index));
        state.on = true;
        // The rhythm scale is lit from the bar where the tone starts to the bar where it ends, at
        // the tone's one pitch.
        state.barFrom = beats.barBegin(tone.rhythmStart);
        state.barTo = beats.barEnd(tone.rhythmEnd);
        state.pitchFrom = state.pitchTo = tone.pitch;
        if (m_view->isToneCursorVisible(false))
            state.finePlaces = m_view->toneCursorFinePlaces(state.barFrom, state.barTo);
        // A left-border hover marks only the start, a right-border hover only the end, a body
        // hover both.
        if (hd.kind != ObjTonesHD::BorderR)
            state.markedBorders.append(tone.rhythmStart);
        if (hd.kind != ObjTonesHD::BorderL)
            state.markedBorders.append(tone.rhythmEnd);
    }
    m_view->setLightingTones(lit, COL_HOVER);
    m_view->setRhythmTScaleState(state);
}

bool ObjTones::queryCursor(const ObjHoverData& data, QCursor& cursor) const
{
    // Border hits get the horizontal resize cursor; a body gets the pointing hand only while
    // editing is allowed, else false leaves the cursor to others.
    if (data.data.value<ObjTonesHD>().kind != ObjTonesHD::Body) {
        cursor = Qt::SizeHorCursor;
        return true;
    }
    if (!m_view->canEditTones())
        return false;
    cursor = Qt::PointingHandCursor;
    return true;
}

QString ObjTones::queryToolTip(const ObjHoverData&) const { return QString(); }

QString ObjTones::queryStatusTip(const ObjHoverData& data) const
{
    const ObjTonesHD hd = data.data.value<ObjTonesHD>();
    if (hd.kind != ObjTonesHD::Body)
        return tr("Ziehen, um die Tongrenzen zu verschieben.");
    if (!isToneValid(hd.voice, hd.index))
        return QString();
    const int pitch = m_doc->toneTable.tones[hd.voice][hd.index].pitch;
    return tr("Stimme:") + " " + m_doc->voiceTable.voiceName(hd.voice) + ", " + tr("Tonhöhe:") + " " +
           MrvHelper::NoteLib::midiNoteName(unsigned(pitch), MrvHelper::NoteLib::midiEnharmonicBoth) + ".  " +
           tr("Mehrere Töne markieren mit %1- oder %2-Taste. Ziehen zum Verschieben. Mit %1-Taste ziehen zum Kopieren.")
               .arg(getKeyModifierName(Qt::CTRL), getKeyModifierName(Qt::SHIFT));
}

// ---- Press and drag --------------------------------------------------------------------------

int ObjTones::trackStart(QMouseEvent* event)
{
    // Other buttons are declined (0); with editing off or a stale tone the press is taken (1) but
    // no drag starts.
    if (event->button() != Qt::LeftButton)
        return 0;
    if (!m_view->canEditTones())
        return 1;
    const ObjTonesHD hd = hoverData().data.value<ObjTonesHD>();
    if (!isToneValid(hd.voice, hd.index))
        return 1;

    RecogSel sel = m_view->selection();
    const bool selected = sel.isToneSelected(m_doc, hd.voice, hd.index);
    bool copy = false;
    // A border press selects the tone alone unless it is already selected, so a multi-selection
    // can be resized together.
    if (hd.kind != ObjTonesHD::Body) {
        if (!selected)
            sel.selectSingleTone(m_doc, hd.voice, hd.index);
    } else if (event->modifiers() & Qt::ShiftModifier) {
        // Shift extends the selection to the pressed tone. Ctrl on a selected tone keeps the
        // selection and marks the drag as a copy. Ctrl on an unselected tone adds it. A plain
        // press on an unselected tone selects only it; on a selected tone it keeps the whole
        // selection.
        sel.expandTonesShift2(m_doc, hd.voice, hd.index);
    } else if (event->modifiers() & Qt::ControlModifier) {
        if (selected)
            copy = true;
        else
            sel.toggleTone(m_doc, hd.voice, hd.index);
    } else if (!selected) {
        sel.selectSingleTone(m_doc, hd.voice, hd.index);
    }
    m_view->setSelection(sel, true, RecogView::ScrollToneStaves);

    // Checked on the view's selection after setSelection, not on the local copy; if the pressed
    // tone is not selected there, no drag starts.
    if (!m_view->selection().isToneSelected(m_doc, hd.voice, hd.index))
        return 1;
    const ToneTracking::Mode mode = hd.kind == ObjTonesHD::BorderL   ? ToneTracking::ModeBorderL
                                    : hd.kind == ObjTonesHD::BorderR ? ToneTracking::ModeBorderR
                                                                     : ToneTracking::ModeMove;
    // A fresh tracker for each drag, anchored on the pressed tone, in the mode picked from the
    // hovered part and with the copy flag.
    m_tracking = std::make_unique<ToneTracking>();
    m_tracking->init(m_view, mode, m_host, RecogSelTone(hd.voice, hd.index), copy);
    return 2;
}

void ObjTones::trackMove(int dx, int dy)
{
    if (m_tracking)
        m_tracking->changeMouse(dx, dy);
}

void ObjTones::trackEnd(int, int)
{
    if (!m_tracking)
        return;
    // done runs before the reset, so the drag finishes while its tracker still exists.
    m_tracking->done();
    m_tracking.reset();
}

// Double clicks are taken and do nothing.
bool ObjTones::dblClick(QMouseEvent*) { return true; }

// ---- Painting --------------------------------------------------------------------------------

void ObjTones::paint(QPainter* painter, const QRect& rect)
{
    if (!areTonesShown())
        return;
    const bool quant = isQuant();
    const double intensity = m_view->intensity(RecogView::IntensTones);
    const QVector<QColor>& colors = m_doc->voiceTable.voiceColors;

    // Boxes are collected once per voice so the three drawing passes below share them; the range
    // reaches 2 px left and 3 px right of the rect so boxes starting just outside are drawn too.
    QVector<QVector<QRect>> boxes(m_doc->voiceTable.voiceCount);
    for (int v = 0; v < boxes.size(); ++v)
        for (int i : tonesInPixRange(v, rect.left() - 2, rect.right() + 3))
            boxes[v].append(rectForTone(v, i, quant, false));

    {
        // Fills use the tone intensity; borders are drawn at full opacity and start marks at twice
        // the intensity, capped at 1.
        MrvHelper::Opacity opacity(painter, intensity);
        for (int v = 0; v < boxes.size(); ++v)
            for (const QRect& b : qAsConst(boxes[v]))
                painter->fillRect(b, colors.value(v));
    }
    {
        MrvHelper::Pen pen(painter, COL_TONES_BORDER, 1);
        MrvHelper::Brush brush(painter, Qt::NoBrush);
        for (const QVector<QRect>& list : qAsConst(boxes))
            painter->drawRects(list);
    }
    {
        // A triangle on the box's left edge marks the start; half the box height long, never
        // longer than the box.
        MrvHelper::AntiAlias antiAlias(painter, true);
        MrvHelper::Opacity opacity(painter, std::min(1.0, 2 * intensity));
        MrvHelper::Pen pen(painter, COL_TONES_BORDER, 1);
        MrvHelper::Brush brush(painter, COL_TONES_FILL);
        for (const QVector<QRect>& list : qAsConst(boxes)) {
            for (const QRect& b : list) {
                const double x1 = b.left(), y1 = b.top(), x2 = b.right(), y2 = b.bottom();
                // The mark runs down the left edge with its tip at mid-height, half the box height
                // to the right, but never past the right edge. E.g. a box at 0,0 with width 10 and
                // height 6: bottom is 5, tip x = min(10, 0.5 + 3) = 3.5 and tip y = (0.5 + 6.5) /
                // 2 = 3.5.
                const QPointF points[3] = {QPointF(x1 + 0.5, y1 + 0.5),
                                           QPointF(std::min(x2 + 1, x1 + 0.5 + (y2 + 1 - y1) / 2), (y1 + 0.5 + y2 + 1.5) / 2),
                                           QPointF(x1 + 0.5, y2 + 1.5)};
                painter->drawPolygon(points, 3);
            }
        }
    }
    // Lit tones are drawn last, widened, in the view's lighting colour, over everything else in
    // this pass.
    for (const RecogSelTone& lit : m_view->lightingTones())
        if (lit.isValid(m_doc))
            painter->fillRect(rectForTone(lit.voice, lit.index, quant, true), m_view->ligthingTonesColor());
}

void ObjTones::paintSel(QPainter* painter, const QRect&)
{
    const RecogSel sel = m_view->selection();
    if (!areTonesShown() || !sel.isTones())
        return;
    const bool quant = isQuant();
    for (const RecogSelTone& s : sel.tones) {
        if (!s.isValid(m_doc))
            continue;
        const QRect box = rectForTone(s.voice, s.index, quant, false);
        const QRect wide = rectForTone(s.voice, s.index, quant, true);
        painter->save();
        // The clip is the ring between the widened and the plain box, so the halo is opaque only
        // outside the tone; inside, the selection colour at 0.3 opacity leaves the tone visible.
        // save and restore keep the clip to this tone.
        painter->setClipRegion(QRegion(wide).subtracted(QRegion(box)), Qt::IntersectClip);
        painter->fillRect(wide, COL_SELECTION);
        painter->restore();
        MrvHelper::Opacity opacity(painter, 0.3);
        painter->fillRect(box, COL_SELECTION);
    }
}

void ObjTones::paintCursorLine(QPainter* painter, const QRect&)
{
    // The line shows only while the cursor is visible, in the on phase of its blink and with track
    // display on.
    if (!m_view->isToneCursorVisible(false) || !m_view->isToneCursorBlinkVisible() ||
        !m_view->isToneCursorTrackVisible())
        return;
    const RecogSel sel = m_view->selection();
    const double t = m_doc->beatTable.rhythmT2Time(sel.cursorTime.getD());
    // The +0.5 puts the line on a pixel centre; with a width of 3 and flat caps it covers exactly
    // three columns and ends at the content edges.
    const double x = qRound(m_view->timeToPix(t, true)) + 0.5;
    const QRect content = m_host->contentRect();
    QPen pen(m_doc->voiceTable.voiceColors.value(sel.cursorVoice), m_cursorLineW);
    pen.setCapStyle(Qt::FlatCap);
    MrvHelper::AntiAlias antiAlias(painter, true);
    MrvHelper::Pen guard(painter, pen);
    painter->drawLine(QPointF(x, content.top()), QPointF(x, content.top() + content.height()));
}

void ObjTones::paintCursorOct(QPainter* painter, const QRect&)
{
    if (!m_view->isToneCursorVisible(false))
        return;
    const int voice = m_view->selection().cursorVoice;
    if (voice < 0 || voice >= m_doc->voiceTable.voiceCount)
        return;
    int staff = 0, voiceInStaff = 0;
    m_doc->voiceTable.getStaffFromVoice(voice, staff, voiceInStaff);
    // The band covers the twelve pitches from the clef's MIDI base to base + 11 of the cursor
    // voice's staff, using row edges at ± 0.5, tinted in the voice colour with alpha 30 of 255.
    const int base = m_view->clef(staff).MidiBase();
    const QRect content = m_host->contentRect();
    const double top = m_view->pitchToPix(base + 11.5);
    const double bottom = m_view->pitchToPix(base - 0.5);
    QColor color = m_doc->voiceTable.voiceColors.value(voice);
    color.setAlpha(30);
    painter->fillRect(QRectF(content.left(), top, content.width(), bottom - top), color);
}
