/*
 * Hosts the beat markers in a lane that scrolls and zooms with the time axis. The widget paints
 * only the background and border; an ObjManager holding a single ObjBeatElems draws the content.
 * Mouse, context-menu and leave events go to the manager first. Document changes flagged as beat
 * changes, and selection changes in the view, cause a repaint. A left click the manager does not
 * take clears the view's selection.
 */
#include "gui/recogView/BeatWidget.h"

#include "gui/managers/guiConstants.h"
#include "gui/managers/painterGuards.h"
#include "gui/recogView/ObjBeatElems.h"
#include "gui/recogView/ObjManager.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ViewServices.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogOp.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

BeatWidget::BeatWidget(RecogView* view, ScrollZoomWidget* timeAxis)
    : ScrollZoomClientWidget(timeAxis, nullptr, nullptr)
    , m_doc(view->doc())
    , m_view(view)
    , m_objManager(new ObjManager(this))
    , m_beatElems(new ObjBeatElems(view, ObjBeatElems::Markers, this))
{
    setObjectName("BeatWidget");
    setAttribute(Qt::WA_MouseTracking);
    m_objManager->setStautsBar(ViewServices::instance().mainStatusBar());
    m_objManager->addObject(m_beatElems);
    // Holding the left button lets the scroll-zoom base scroll automatically while dragging.
    setAutoScrollButtons(Qt::LeftButton);
    setAutoScrollParams(10, 0.5);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_doc, &AbstractDoc::si_changed, this, &BeatWidget::on_docChanged);
    connect(view, &RecogView::si_selectionChanged, this, &BeatWidget::on_selectionChanged);
}

// Only the height counts; the width comes from the expanding size policy.
QSize BeatWidget::sizeHint() const { return QSize(0, m_beatElems->desiredBeatWidgetH()); }

void BeatWidget::on_docChanged(int nFlags)
{
    if (!(nFlags & RecogOp::ChangedBeats))
        return;
    // No hover record may outlive a change of the marker list, except the dragged one's.
    if (!m_objManager->isTracking())
        m_objManager->setHoverState(nullptr, ObjHoverData());
    update();
}

void BeatWidget::on_selectionChanged(const RecogSel&) { update(); }

void BeatWidget::doScrZUpdate(bool, int, int) { update(); }

void BeatWidget::mousePressEvent(QMouseEvent* event)
{
    // Events the manager handles, and any button other than the left one, end here.
    if (m_objManager->mousePressEvent(event) || event->button() != Qt::LeftButton)
        return;
    // A click beside every place that takes a marker drops a marker selection.
    RecogSel sel = m_view->selection();
    sel.setNone();
    m_view->setSelection(sel, false, RecogView::ScrollAllButAlways);
}

void BeatWidget::contextMenuEvent(QContextMenuEvent* event) { m_objManager->contextMenuEvent(event); }

void BeatWidget::mouseReleaseEvent(QMouseEvent* event) { m_objManager->mouseReleaseEvent(event); }

void BeatWidget::mouseMoveEvent(QMouseEvent* event) { m_objManager->mouseMoveEvent(event); }

void BeatWidget::leaveEvent(QEvent* event)
{
    m_objManager->leaveEvent(event);
    // The manager sees the leave event first, then the scroll-zoom base does.
    ScrollZoomClientWidget::leaveEvent(event);
}

void BeatWidget::paintEvent(QPaintEvent* event)
{
    const QRect r = event->rect();
    QPainter painter(this);
    painter.fillRect(r, COL_UNDERZOOM_BACKR);
    // Zoomed out beyond the document: a border where it ends.
    const int length = contentLengthPix().width();
    // Example: with content 800 px long and the view scrolled to 300, the end line sits at x =
    // 500.5.
    if (scrollEndPix().x() > length) {
        Pen pen(&painter, COL_UNDERZOOM_BORDER, 1);
        const double x = length - scrollPosPix().x() + 0.5;
        painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    }
    // Later drawing is clipped to the content area, so nothing paints over the zoomed-out margin.
    const QRect c = contentRect() & r;
    if (c.isEmpty())
        return;
    painter.setClipRect(c, Qt::IntersectClip);
    painter.fillRect(c, COL_BEATW_BACKGR);
    {
        Pen pen(&painter, COL_GRAY0, 1);
        // At y = 0.5, a one-pixel pen covers exactly row 0.
        painter.drawLine(QPointF(c.left(), 0.5), QPointF(c.right() + 1, 0.5));
    }
    m_objManager->paint(&painter, c);
}
