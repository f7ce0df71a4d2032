/*
 * Implements a right-button drag that sets a display intensity. It offers hover only while the
 * background or the tones are shown. A press picks which intensity to change and remembers its
 * slider position. Each move then derives the new slider position from the offset since the press,
 * and the release restores the cursor and clears the status text.
 */
#include "gui/recogView/ObjIntensity.h"

#include "gui/recogView/ScrollZoomWidget.h"
#include "gui/recogView/ViewServices.h"

#include <QMouseEvent>
#include <QWidget>

#include <limits>

ObjIntensity::ObjIntensity(RecogView* view, QWidget* host)
    : m_view(view)
    , m_host(host)
{
}

bool ObjIntensity::areTonesShown() const { return m_view->areTonesVisible() && m_view->viewSettings().showTones; }

bool ObjIntensity::canHover() const { return m_view->viewSettings().showBackgr || areTonesShown(); }

// The largest priority loses to any other object's candidate; it still wins where nothing else is
// offered, because the manager starts its bound at the same value and accepts ties.
ObjHoverData ObjIntensity::hoverData() const { return ObjHoverData(std::numeric_limits<int>::max(), QVariant()); }

QVector<ObjHoverData> ObjIntensity::queryHoverObjs(const QPoint&) const
{
    if (!canHover())
        return {};
    return {hoverData()};
}

int ObjIntensity::trackStart(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
        return 0;
    const bool backgr = m_view->viewSettings().showBackgr;
    const bool tones = areTonesShown();
    // Tones win when they are the only thing shown, or with Control when both are; otherwise the
    // background is changed, with or without Control.
    if (tones && (!backgr || (event->modifiers() & Qt::ControlModifier)))
        m_kind = RecogView::IntensTones;
    else
        m_kind = RecogView::IntensBackgr;
    m_startPos = RecogView::intensityToSliderPos(m_kind, m_view->intensity(m_kind));
    m_savedCursor = m_host->cursor();
    m_host->setCursor(Qt::PointingHandCursor);
    ViewServices::instance().showStatusInfo(tr("Ziehen, um die Intensität (Helligkeit) zu regeln."));
    return 2;
}

void ObjIntensity::trackMove(int dx, int dy)
{
    // The background spans four decades on the slider, so it moves slower than the tones.
    const double factor = m_kind == RecogView::IntensBackgr ? 0.3 : 0.7;
    // Offsets are totals since the press, so the position is recomputed from the start each time
    // and never accumulated; dragging right or down both raise it, e.g. dx=10, dy=0 moves the
    // background 3 steps and the tones 7.
    const int pos = m_startPos + roundPixHalfUp((dx + dy) * factor);
    m_view->setIntensity(m_kind, RecogView::sliderPosToIntensity(m_kind, pos), true);
}

void ObjIntensity::trackEnd(int, int)
{
    m_host->setCursor(m_savedCursor);
    ViewServices::instance().showStatusInfo(QString());
}
