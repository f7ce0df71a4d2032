/*
 * Draws the tone pane's rhythm ruler and serves as a hover target that lies behind nearly
 * everything else. On hover, queryHoverObjs turns the mouse into a tone-cursor rhythm place and a
 * pitch. updateHover then writes into the view a state spanning one bar from that place's bar
 * start. Painting only reads that view state back, so a state set from elsewhere is drawn the same
 * way. paintBackgrForegr always draws the straight-grid band and adds the triplet band when any
 * triplet place is involved. In the background pass drawScale fills the band; in the foreground
 * pass it draws the base line, ticks, snap lines and border marks.
 */
#include "gui/recogView/ObjRhythmTScale.h"

#include "gui/managers/IconManager.h"
#include "gui/managers/guiConstants.h"
#include "gui/recogView/ObjBeatElems.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ScrollZoomClientWidget.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "mrvHelper/painterGuards.h"

#include <QCursor>
#include <QPainter>

#include <cmath>

namespace {

// Flat caps end each line exactly at its end points, so a tick of width 3 from base to base+9
// stays 9 pixels long instead of growing by half its width at each end.
QPen flatPen(const QColor& color, double width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(color, width, style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

} // namespace

ObjRhythmTScale::ObjRhythmTScale(RecogView* view, ScrollZoomClientWidget* host)
    : m_doc(view->doc())
    , m_view(view)
    , m_host(host)
{
    // The function-local static makes the registration run only once, on the first construction;
    // the equals comparator lets QVariants holding this type compare through
    // ObjRhythmTScaleHD::operator==.
    static const bool registered = [] {
        qRegisterMetaType<ObjRhythmTScaleHD>("ObjRhythmTScaleHD");
        QMetaType::registerEqualsComparator<ObjRhythmTScaleHD>();
        return true;
    }();
    Q_UNUSED(registered);
}

int ObjRhythmTScale::xForRhythmT(rational r) const
{
    // Rounding to a whole pixel lets the callers add 0.5 and centre one-pixel lines on a pixel.
    return qRound(m_view->timeToPix(m_doc->beatTable.rhythmT2Time(r.getD()), true));
}

// ---- Hover -----------------------------------------------------------------------------------

QVector<ObjHoverData> ObjRhythmTScale::queryHoverObjs(const QPoint& pos) const
{
    // An empty list leaves this object out of the hover election.
    if (!m_view->isToneCursorVisible(false) || !m_host->contentRect().contains(pos))
        return {};
    // The time under the pixel is snapped to a tone-cursor place, and the pitch is rounded to the
    // nearest row.
    const rational r = m_view->playCursorToToneCursor(m_view->pixToTime(pos.x(), true), true);
    const int pitch = qRound(m_view->pixToPitch(pos.y()));
    return {ObjHoverData(hoverPriority, QVariant::fromValue(ObjRhythmTScaleHD(r, pitch)))};
}

void ObjRhythmTScale::updateHover()
{
    RhythmTScaleState state;
    // When the object is not hovered, a default-constructed state is sent, so leaving replaces
    // whatever the view showed before.
    if (isHovered()) {
        const ObjRhythmTScaleHD hd = hoverData().data.value<ObjRhythmTScaleHD>();
        const BeatTable& beats = m_doc->beatTable;
        state.on = true;
        state.barFrom = beats.barBegin(hd.rhythmT);
        state.barTo = state.barFrom + beats.musicTime.getRhythmDur();
        // A single row: drawScale runs the snap lines to that row's edge, half a pitch beyond it.
        state.pitchFrom = state.pitchTo = int(hd.pitch);
        state.finePlaces = m_view->toneCursorFinePlaces(state.barFrom, state.barTo);
    }
    m_view->setRhythmTScaleState(state);
}

bool ObjRhythmTScale::queryCursor(const ObjHoverData&, QCursor& cursor) const
{
    IconManager* icons = IconManager::current();
    // Falls back to Qt's I-beam when no icon manager is current; returning true means a cursor was
    // supplied.
    cursor = icons ? icons->cursorToneCursor() : QCursor(Qt::IBeamCursor);
    return true;
}

QString ObjRhythmTScale::queryToolTip(const ObjHoverData&) const { return QString(); }

QString ObjRhythmTScale::queryStatusTip(const ObjHoverData&) const
{
    return tr("Klicken, um Toncursor zu versetzen");
}

// ---- Painting --------------------------------------------------------------------------------

void ObjRhythmTScale::paintBackgrForegr(QPainter* painter, const QRect&, bool foreground)
{
    const RhythmTScaleState state = m_view->rhythmTScaleState();
    if (!state.on)
        return;
    // The triplet band is needed when the work raster is a triplet raster or any fine place or
    // marked border has a getQ() divisible by 3.
    bool triplets = m_view->viewSettings().workRaster.triplet;
    for (const QVector<rational>* list : {&state.finePlaces, &state.markedBorders})
        for (const rational& r : *list)
            triplets = triplets || isTriplet(r);
    drawScale(painter, false, foreground);
    if (triplets)
        drawScale(painter, true, foreground);
}

void ObjRhythmTScale::drawScale(QPainter* painter, bool triplet, bool foreground)
{
    const RhythmTScaleState state = m_view->rhythmTScaleState();
    const RecogViewSettings settings = m_view->viewSettings();
    const BeatTable& beats = m_doc->beatTable;
    const rational zero;
    const rational step = settings.workRaster.effRaster(beats.musicTime, triplet);
    const rational barLength = beats.musicTime.getRhythmDur();
    // A range that ends at or before zero draws nothing.
    if (state.barTo <= zero)
        return;

    const QRect content = m_host->contentRect();
    const int h = height();
    // Example: with a content bottom of 199 and a height of 10, the straight band spans 190 to 200
    // with base 200 and d = -1. With a content top of 0, the triplet band spans 0 to 10 with base
    // 0 and d = +1, so the ticks always point into the pane.
    const int bandTop = triplet ? content.top() : content.bottom() + 1 - h;
    const int bandBottom = triplet ? content.top() + h : content.bottom() + 1;
    const int base = triplet ? content.top() : content.bottom() + 1;
    const int d = triplet ? 1 : -1;
    const int x0 = xForRhythmT(state.barFrom);
    const int x1 = xForRhythmT(state.barTo);
    // Snap lines reach the edge of the dragged row on the far side from the band: pitchFrom-0.5
    // for the top band, pitchTo+0.5 for the bottom one, floored to whole pixels.
    const double pitchEdge = triplet ? std::floor(m_view->pitchToPix(state.pitchFrom - 0.5))
                                     : std::floor(m_view->pitchToPix(state.pitchTo + 0.5));

    MrvHelper::AntiAlias antiAlias(painter, true);
    if (!foreground) {
        // With bar lines shown, the fill is split per bar and leaves a gap for each bar line.
        // Example: lines at 100 and 200 with barLineWidth 3 give half = 1.5 and a fill from 102 to
        // 199.
        if (settings.showBeatElems && settings.showBarLines && barLength > zero) {
            for (rational b = state.barFrom; b < state.barTo; b += barLength) {
                // Bars that end at or before zero are skipped.
                if (b + barLength <= zero)
                    continue;
                // The bar lines drawn underneath stay uncovered; their width is odd.
                const double xa = xForRhythmT(b) + 0.5;
                const double xb = xForRhythmT(b + barLength) + 0.5;
                const double half = ObjBeatElems::barLineWidth() / 2.0;
                painter->fillRect(QRectF(xa + half, bandTop, xb - half - (xa + half), bandBottom - bandTop),
                                  COL_RHYTHMSCALE_BACKGR);
            }
        } else {
            // Without bar lines there is one fill from x0-1 to x1+2, which matches the base line's
            // span.
            painter->fillRect(QRectF(x0 - 1, bandTop, x1 + 2 - (x0 - 1), bandBottom - bandTop), COL_RHYTHMSCALE_BACKGR);
        }
        return;
    }

    MrvHelper::Pen pen(painter, flatPen(COL_RHYTHMSCALE_LINE, 1));
    // Half a pixel inside the band edge: with base 200 and d = -1 the line lies at 199.5 and
    // covers pixel row 199.
    const double baseLine = base + d * 0.5;
    painter->drawLine(QPointF(x0 - 1, baseLine), QPointF(x1 + 2, baseLine));

    // A non-positive step would never advance the loop, so no ticks are drawn then.
    if (step > zero) {
        // Ticks fall on every raster step from barFrom to barTo inclusive, and places below zero
        // are skipped. Beat places get a 3-wide, 9-pixel tick; others get a 1-wide, 5-pixel one.
        for (rational r = state.barFrom; r <= state.barTo; r += step) {
            if (r < zero)
                continue;
            const double x = xForRhythmT(r) + 0.5;
            const bool beat = beats.isBeatRhythmT(r);
            pen.set(flatPen(COL_RHYTHMSCALE_LINE, beat ? 3 : 1));
            painter->drawLine(QPointF(x, base), QPointF(x, base + (beat ? 9 : 5) * d));
        }
    }

    pen.set(flatPen(COL_RHYTHMSCALE_2, 1, Qt::DotLine));
    for (const rational& place : state.finePlaces) {
        // Each place is drawn only on the band matching its tripletness, so it appears once.
        if (isTriplet(place) != triplet)
            continue;
        const double x = xForRhythmT(place) + 0.5;
        painter->drawLine(QPointF(x, base), QPointF(x, pitchEdge));
    }

    // Each marked border gets a solid line and a 7-pixel-wide shade centred on it, from the band
    // to the pitch edge; min and abs handle both directions.
    for (const rational& border : state.markedBorders) {
        if (isTriplet(border) != triplet)
            continue;
        const double x = xForRhythmT(border) + 0.5;
        pen.set(flatPen(COL_RHYTHMSCALE_3, 1));
        painter->drawLine(QPointF(x, base), QPointF(x, pitchEdge));
        const double top = std::min<double>(base, pitchEdge);
        painter->fillRect(QRectF(x - 3.5, top, 7, std::abs(pitchEdge - base)), COL_RHYTHMSCALE_SHADE);
    }
}
