/*
 * Keeps a child Claviature as long as the whole zoomed pitch axis and places it at minus the
 * scroll offset, so its keys line up with the tone pane's rows. adaptClav sets its key range and
 * geometry after construction, resize, document changes and zoom. A pure scroll is left to the
 * base class. The widget itself paints only the background and borders. The octave lines are drawn
 * over the keyboard by a static paint callback, which gets this widget back as its data pointer.
 */
#include "gui/recogView/ToneScaleWidget.h"

#include "gui/managers/guiConstants.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ViewServices.h"
#include "gui/recogView/ScrollZoomWidget.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "mrvHelper/Claviature.h"
#include "mrvHelper/painterGuards.h"
#include "numTools.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

ToneScaleWidget::ToneScaleWidget(RecogView* view, ScrollZoomWidget* pitchAxis)
    : ScrollZoomClientWidget(nullptr, pitchAxis, nullptr)
    , m_doc(view->doc())
    , m_view(view)
    , m_clav(new MrvHelper::Claviature(this))
{
    setObjectName("ToneScaleWidget");
    m_clav->setOrientation(Qt::Vertical);
    m_clav->setMirrored(true);
    m_clav->setTopEdgeColor(COL_CLAV_EDGE);
    m_clav->setCMarkerEnabled(true);
    m_clav->setCMarkerDef(MrvHelper::CClaviatureCMarker(COL_CLAV_CMARKER, false));
    m_clav->setCMarkerCustom(QVector<int>(), QVector<MrvHelper::CClaviatureCMarker>());
    // this is handed back as the void* data of paintClavOverlay.
    m_clav->setPaintCallback(this, &ToneScaleWidget::paintClavOverlay);
    m_clav->setStatusBar(ViewServices::instance().mainStatusBar());
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    connect(m_doc, &AbstractDoc::si_changed, this, &ToneScaleWidget::on_docChanged);
    adaptClav();
}

QSize ToneScaleWidget::sizeHint() const { return QSize(m_widthHint, 0); }

void ToneScaleWidget::adaptClav()
{
    m_clav->setPitches(m_doc->minPitch, m_doc->maxPitch);
    m_clav->setKeyColor(60, COL_CLAV_KEY_MARK);
    int offset = 0, end = 0, length = 0;
    // length is the pixel length of the whole axis and offset its scroll position, so the visible
    // part of the keyboard is the one that faces the tone pane's rows.
    yScrZ()->getPixelValues(offset, end, length);
    m_clav->setGeometry(0, -offset, width(), length);
}

void ToneScaleWidget::on_docChanged(int)
{
    adaptClav();
    update();
}

void ToneScaleWidget::resizeEvent(QResizeEvent* event)
{
    ScrollZoomClientWidget::resizeEvent(event);
    // The base class handles the resize first; the keyboard then takes the new width.
    adaptClav();
}

void ToneScaleWidget::doScrZUpdate(bool scrolled, int dx, int dy)
{
    // A pure scroll moves the keyboard with the widget's contents.
    if (scrolled) {
        ScrollZoomClientWidget::doScrZUpdate(scrolled, dx, dy);
        return;
    }
    // A zoom changes both the axis length and the offset, so the keyboard geometry is set again.
    adaptClav();
    update();
}

void ToneScaleWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), COL_UNDERZOOM_BACKR);
    const int offset = scrollPosPix().y();
    MrvHelper::Pen pen(&painter, COL_UNDERZOOM_BORDER, 1);
    // Same under-zoom border as in the tone pitch pane, at y -offset - 0.5 when the content starts
    // below the top.
    if (offset < 0)
        painter.drawLine(QPointF(0, -offset - 0.5), QPointF(width(), -offset - 0.5));
    pen.set(COL_CLAV_EDGE, 1);
    painter.drawLine(QPointF(width() - 0.5, 0), QPointF(width() - 0.5, height()));
}

void ToneScaleWidget::paintClavOverlay(void* data, MrvHelper::Claviature* clav, QPainter* painter, const QRect& rect)
{
    // data is the widget registered with setPaintCallback in the constructor.
    const auto* self = static_cast<ToneScaleWidget*>(data);
    const RecogDoc* doc = self->m_doc;
    MrvHelper::AntiAlias antiAlias(painter, true);
    // The overlay stops one column short of the keyboard's right edge.
    painter->fillRect(QRect(0, 0, clav->width() - 1, clav->height()), COL_CLAV_OVERLAY);
    // At the lower edge of the C rows, as the tone pane's octave lines.
    const int offset = self->scrollPosPix().y();
    MrvHelper::Pen pen(painter, COL_CLAV_LINE, 1);
    for (int c = modRight(doc->minPitch, 12); c <= doc->maxPitch; c += 12) {
        // pitchToPix(c - 0.5) is the lower edge of row c. floor plus 0.5 puts the one-pixel line
        // on a pixel centre. Adding the scroll offset turns the view pixel into the keyboard's own
        // coordinates, because the keyboard sits at -offset.
        const double y = offset + std::floor(self->m_view->pitchToPix(c - 0.5)) + 0.5;
        // The line runs one pixel past the left and two past the right of the damaged area, so its
        // ends never show inside it.
        painter->drawLine(QPointF(rect.left() - 1, y), QPointF(rect.right() + 2, y));
    }
}
