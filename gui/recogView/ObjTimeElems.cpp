/*
 * Draws and drives the time markers of a time pane: the play cursor, the last play start and the
 * view's lighting time line. All of them take their geometry from lineRect, so painting, hit tests
 * and repaint areas agree. The play cursor competes for hover at priority 1 and the play start at
 * a near-lowest priority. A left press on the play cursor starts a drag: trackStart switches the
 * sound to frame play, trackMove moves the document's play cursor by the pixel offset, and
 * trackEnd restores the sound state seen at the press. performToneCursorMove keeps the tone cursor
 * and the selection in step throughout.
 */
#include "gui/recogView/ObjTimeElems.h"

#include "gui/managers/guiConstants.h"
#include "gui/managers/painterGuards.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ScrollZoomClientWidget.h"
#include "gui/recogView/ScrollZoomWidget.h"
#include "gui/recogView/ViewServices.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"

#include "sysTools.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <limits>

namespace {

// Names for the two sound-state values this file tests against.
enum SoundState { SoundStopped = 0, SoundPlayFrame = 2 };

void registerHoverType()
{
    // The function-local static makes the registration run only once, for the first object built.
    static const bool registered = [] {
        qRegisterMetaType<ObjTimeElemsHD>("ObjTimeElemsHD");
        QMetaType::registerEqualsComparator<ObjTimeElemsHD>();
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace

ObjTimeElems::ObjTimeElems(RecogView* view, ScrollZoomClientWidget* host)
    : m_doc(view->doc())
    , m_view(view)
    , m_host(host)
{
    registerHoverType();
}

QRectF ObjTimeElems::lineRect(double t, int w, int margin) const
{
    // Example: a time at about pixel 100 with w = 2 gives x = 100 and a rect from 99 to 101, or 96
    // to 104 with margin 3. With w = 7, x becomes 100.5 and the rect spans 97 to 104, so odd
    // widths stay pixel-aligned too.
    double x = roundPixHalfUp(m_view->timeToPix(t, true));
    if (w % 2 == 1)
        x += 0.5;
    const QRect content = m_host->contentRect();
    return QRectF(x - w / 2.0 - margin, content.top(), w + 2 * margin, content.height());
}

QRectF ObjTimeElems::rectForPlayLine(double t, bool withMargin) const
{
    return lineRect(t, m_playLineW, withMargin ? m_playLineMargin : 0);
}

QRectF ObjTimeElems::rectForLightingTimeLine(double t, bool thick) const
{
    return lineRect(t, thick ? m_lightingLineThickW : m_lightingLineW, 0);
}

// The margin is included so the hover highlight is repainted as well; toAlignedRect widens the
// rect over fractional edges.
void ObjTimeElems::updatePlayLine(double t) { m_host->update(rectForPlayLine(t, true).toAlignedRect()); }

bool ObjTimeElems::isInDocument(double t) const { return t >= 0 && t <= m_doc->duration; }

// The thick width is always used, so a line that turns thin still clears its former wide area.
void ObjTimeElems::updateLightingTimeLine(double t)
{
    if (isInDocument(t))
        m_host->update(rectForLightingTimeLine(t, true).toAlignedRect());
}

ObjHoverData ObjTimeElems::hoverDataForPlayCursor() const
{
    // Priority 1 beats nearly every other drawable, since the smallest priority wins.
    return ObjHoverData(1, QVariant::fromValue(ObjTimeElemsHD(ObjTimeElemsHD::PlayCursor)));
}

ObjHoverData ObjTimeElems::hoverDataForPlayStart() const
{
    // Behind every other drawable but the intensity drag.
    return ObjHoverData(std::numeric_limits<int>::max() - 2,
                        QVariant::fromValue(ObjTimeElemsHD(ObjTimeElemsHD::PlayStart)));
}

bool ObjTimeElems::isHoveredOn(ObjTimeElemsHD::Kind kind) const
{
    // The variant's type is checked before kind is read.
    return isHovered() && hoverData().data.canConvert<ObjTimeElemsHD>() &&
           hoverData().data.value<ObjTimeElemsHD>().kind == kind;
}

void ObjTimeElems::updateHover()
{
    // A hover change can add or remove the highlight on either line, so both areas are repainted.
    updatePlayLine(m_doc->playCursor);
    updatePlayLine(m_doc->playStart);
}

QVector<ObjHoverData> ObjTimeElems::queryHoverObjs(const QPoint& pos) const
{
    // The test point is the centre of the mouse's pixel.
    const QPointF p(pos.x() + 0.5, pos.y() + 0.5);
    QVector<ObjHoverData> out;
    // The play cursor is offered only while the tone cursor is hidden. During frame playback it is
    // offered at any position, so a left press anywhere can grab it if it wins the election.
    if (!m_view->isToneCursorVisible(false) &&
        (ViewServices::instance().currSoundState() == SoundPlayFrame ||
         rectForPlayLine(m_doc->playCursor, true).contains(p)))
        out.append(hoverDataForPlayCursor());
    if (rectForPlayLine(m_doc->playStart, true).contains(p))
        out.append(hoverDataForPlayStart());
    return out;
}

bool ObjTimeElems::queryCursor(const ObjHoverData& data, QCursor& cursor) const
{
    // Only the play cursor sets a cursor; false leaves the play start without one of its own.
    if (data.data.value<ObjTimeElemsHD>().kind != ObjTimeElemsHD::PlayCursor)
        return false;
    cursor = Qt::SizeHorCursor;
    return true;
}

QString ObjTimeElems::queryToolTip(const ObjHoverData& data) const
{
    if (data.data.value<ObjTimeElemsHD>().kind == ObjTimeElemsHD::PlayStart)
        return tr("<b>Letzter Vorspielanfang</b>. Zurück-Knopf in der Vorspielleiste benutzen, um hierhin zu "
                  "springen.");
    // The play cursor's tool tip is shown only while the sound is stopped.
    if (ViewServices::instance().currSoundState() != SoundStopped)
        return QString();
    return tr("<b>Vorspielposition</b>. Bewegen durch Ziehen (Sound!) oder Klick an andere Stelle.");
}

QString ObjTimeElems::queryStatusTip(const ObjHoverData& data) const
{
    if (data.data.value<ObjTimeElemsHD>().kind == ObjTimeElemsHD::PlayStart)
        return tr("Letzter Vorspielanfang. Zurück-Knopf in der Vorspielleiste benutzen, um hierhin zu springen.");
    return tr("Vorspielposition. Bewegen durch Ziehen (Sound!) oder Klick an andere Stelle.");
}

int ObjTimeElems::trackStart(QMouseEvent* event)
{
    // Returns 0 to decline anything but a left press while the play cursor is hovered.
    if (event->button() != Qt::LeftButton || !isHoveredOn(ObjTimeElemsHD::PlayCursor))
        return 0;
    ViewServices& services = ViewServices::instance();
    m_pressPix = roundPixHalfUp(m_view->timeToPix(m_doc->playCursor, true));
    m_pressSoundState = services.currSoundState();
    m_pressSel = m_view->selection();
    // The tone cursor follows the drag only when it is visible and the editor is not finishing.
    m_dragToneCursor = m_view->isToneCursorVisible(true) && !m_doc->editor->isFinishing();
    // Frame play makes the sound follow the line; trackEnd restores m_pressSoundState.
    services.changeSoundState(SoundPlayFrame);
    performToneCursorMove();
    return 2;
}

void ObjTimeElems::trackMove(int dx, int)
{
    // The offset is applied to the press pixel rather than step by step, so rounding never
    // accumulates. Example: press at 100 and dx = 15 set the cursor to pixToTime(115).
    ViewServices::instance().setDocPlayCursor(m_doc, m_view->pixToTime(m_pressPix + dx, true));
    performToneCursorMove();
}

void ObjTimeElems::trackEnd(int, int) { ViewServices::instance().changeSoundState(m_pressSoundState); }

void ObjTimeElems::performToneCursorMove()
{
    m_view->adaptToneCursorToPlayCursor(true);
    if (!m_dragToneCursor)
        return;
    // With Shift held, the selection from the press is extended to the current cursor voice and
    // time, so a Shift drag grows a range from where the press left it.
    if (queryKeyboardModifiersX() & Qt::ShiftModifier) {
        RecogSel sel = m_pressSel;
        const RecogSel current = m_view->selection();
        sel.expandTonesShift(m_doc, current.cursorVoice, current.cursorTime);
        m_view->setSelection(sel, true,
                             RecogView::ScrollTonePitches | RecogView::ScrollToneStaves | RecogView::ScrollAlways);
        return;
    }
    RecogSel sel = m_view->selection();
    // Without Shift, a tone selection is dropped.
    if (sel.isTones()) {
        sel.setNone();
        m_view->setSelection(sel, false, RecogView::ScrollAllButAlways);
    }
    // Re-anchoring here lets a Shift pressed later in the same drag extend from the current
    // selection.
    m_pressSel = m_view->selection();
}

void ObjTimeElems::paint(QPainter* painter, const QRect&)
{
    AntiAlias antiAlias(painter, true);
    // The play cursor is drawn only while the tone cursor is hidden, matching queryHoverObjs. The
    // lighting line is painted last, on top of both play lines.
    if (!m_view->isToneCursorVisible(false)) {
        painter->fillRect(rectForPlayLine(m_doc->playCursor, false), COL_PLAY_CURSOR);
        if (isHoveredOn(ObjTimeElemsHD::PlayCursor))
            painter->fillRect(rectForPlayLine(m_doc->playCursor, true), COL_HOVER);
    }

    const QRectF start = rectForPlayLine(m_doc->playStart, false);
    {
        // A dashed line of the play-line width runs through the rect's centre, from top to bottom.
        QPen dashed(COL_TIMEELEMS_1, m_playLineW, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
        Pen pen(painter, dashed);
        painter->drawLine(QPointF(start.center().x(), start.top()), QPointF(start.center().x(), start.bottom()));
    }
    if (isHoveredOn(ObjTimeElemsHD::PlayStart))
        painter->fillRect(rectForPlayLine(m_doc->playStart, true), COL_HOVER);

    const double lighting = m_view->lightingTimeLine();
    if (isInDocument(lighting)) {
        const bool thick = m_view->isLightingTimeLineThick();
        painter->fillRect(rectForLightingTimeLine(lighting, thick), thick ? COL_TIMEELEMS_3 : COL_TIMEELEMS_2);
    }
}
