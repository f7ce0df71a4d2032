/*
 * Hosts a single ObjTonePitches drawable inside an ObjManager, which gets every mouse event and
 * paints the drawable. The widget only forwards events, fills the background and draws the
 * borders. Through ScrollZoomClientWidget it follows the pitch axis. On a document change it
 * repaints and asks the layout for a new width whenever the drawable's desired width has changed.
 */
#include "gui/recogView/TonePitchWidget.h"

#include "gui/managers/guiConstants.h"
#include "gui/recogView/ObjManager.h"
#include "gui/recogView/ObjTonePitches.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ViewServices.h"
#include "gui/recogView/ToneWidget.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "mrvHelper/painterGuards.h"

#include <QPaintEvent>
#include <QPainter>

TonePitchWidget::TonePitchWidget(RecogView* view, ScrollZoomWidget* pitchAxis)
    : ScrollZoomClientWidget(nullptr, pitchAxis, nullptr)
    , m_doc(view->doc())
    , m_view(view)
    , m_objManager(new ObjManager(this))
    , m_obj(new ObjTonePitches(view, this))
{
    setObjectName("TonePitchWidget");
    setMouseTracking(true);
    m_objManager->setStautsBar(ViewServices::instance().mainStatusBar());
    m_objManager->addObject(m_obj);
    // Holding the left button near an edge during a drag scrolls the axis automatically.
    setAutoScrollButtons(Qt::LeftButton);
    setAutoScrollParams(10, 0.5);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    connect(m_doc, &AbstractDoc::si_changed, this, &TonePitchWidget::on_docChanged);
    // Stored so that on_docChanged calls updateGeometry only when the hint really changes, not on
    // every document change.
    m_lastWidthHint = m_obj->desiredWidgetW();
}

QSize TonePitchWidget::sizeHint() const { return QSize(m_obj->desiredWidgetW(), 0); }

void TonePitchWidget::on_docChanged(int)
{
    // The hover state is cleared unless a drag is being tracked, so a running drag keeps its
    // hovered object across document changes.
    if (!m_objManager->isTracking())
        m_objManager->setHoverState(nullptr, ObjHoverData());
    update();
    // Voices come or go: the layout gives the pane its new width.
    const int hint = m_obj->desiredWidgetW();
    if (hint != m_lastWidthHint) {
        m_lastWidthHint = hint;
        updateGeometry();
    }
}

void TonePitchWidget::mousePressEvent(QMouseEvent* pEvent) { m_objManager->mousePressEvent(pEvent); }

void TonePitchWidget::mouseReleaseEvent(QMouseEvent* pEvent) { m_objManager->mouseReleaseEvent(pEvent); }

void TonePitchWidget::mouseMoveEvent(QMouseEvent* pEvent) { m_objManager->mouseMoveEvent(pEvent); }

void TonePitchWidget::leaveEvent(QEvent* pEvent) { m_objManager->leaveEvent(pEvent); }

void TonePitchWidget::paintEvent(QPaintEvent* pEvent)
{
    QPainter painter(this);
    const QRect rect = pEvent->rect();
    painter.fillRect(rect, COL_UNDERZOOM_BACKR);
    const int scrollY = scrollPosPix().y();
    // A negative scroll position means the content starts below the widget top. The area above it
    // shows the under-zoom colour, and a line marks the content's top edge: scrollY -20 gives the
    // line at y 19.5.
    if (scrollY < 0) {
        MrvHelper::Pen pen(&painter, COL_UNDERZOOM_BORDER, 1);
        painter.drawLine(QPointF(0, -scrollY - 0.5), QPointF(width(), -scrollY - 0.5));
    }
    // Only the part of the damaged area that lies over the content gets stripes and the drawable;
    // the clip keeps them out of the under-zoom area.
    const QRect v = contentRect() & rect;
    if (!v.isEmpty()) {
        painter.save();
        painter.setClipRect(v, Qt::IntersectClip);
        // Painted in this order, so that the fill and then the drawable lie over the keyboard
        // stripes.
        ToneWidget::paintClavBackgr(&painter, m_view, v);
        painter.fillRect(v, COL_TONEPITCH_BACKGR);
        m_objManager->paint(&painter, v);
        painter.restore();
    }
    MrvHelper::Pen pen(&painter, COL_CLAV_EDGE, 1);
    // Drawn after the restore, so it is not clipped to the content and covers the full height.
    painter.drawLine(QPointF(width() - 0.5, 0), QPointF(width() - 0.5, height()));
}
