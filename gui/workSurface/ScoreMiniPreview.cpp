#include "gui/workSurface/ScoreMiniPreview.h"

#include "gui/managers/guiConstants.h"
#include "mrvHelper/keyFocusTools.h"

#include <QScrollBar>
#include <QScroller>
#include <limits>

ScoreMiniPreview::ScoreMiniPreview(QWidget* parent) : StaffCoreView(parent)
{
    enablePixCache(true);
    enablePixTileMode(true);
    setPageMode(1);
    setPageMultiNumCols(1);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setPageGap(500);
    enableKinScroll(true);
    ScoreScrollOptions scrollOptions;
    scrollOptions.setSmooth();
    setScrollOptions(scrollOptions);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setZoomLimits(0.0, std::numeric_limits<double>::max());
    setColorMode(false);
    setGroundColor(COL_GRAY4);
    setPageFrameVisible(true);
    setCursorFlags(0, 255);
    setInteractionFlags(0);
    setFocusPolicy(Qt::NoFocus);

    // Touch and left-button drags scroll the page like a sheet of paper.
    QScroller::grabGesture(this, QScroller::LeftMouseButtonGesture);
    QScroller::scroller(this)->setScrollerProperties(QScroller::scroller(viewport())->scrollerProperties());
}

ScoreMiniPreview::~ScoreMiniPreview() = default;

void ScoreMiniPreview::activateCursor()
{
    setCursorFlags(cursorVisible | cursorFollowsPlay, 255);
    setCursorColor(COL_PLAY_CURSOR);
    setInteractionFlags(interactCursor);
}

void ScoreMiniPreview::changeDoc(StaffCoreDoc* doc)
{
    if (!doc)
        MrvHelper::setScrollPos(this, QPoint(0, 0));
    setDoc(doc);
    adaptZoom();
}

void ScoreMiniPreview::adaptZoom()
{
    // A viewport not laid out yet would give a page too small to draw; the first real resize
    // sets the zoom.
    if (viewport()->width() < kMinLaidOutWidth)
        return;
    setZoom(zoomForPageW(1));
}

void ScoreMiniPreview::forceDraw()
{
    if (!doc())
        return;
    // The count is read again after each page: drawing may lay out further pages.
    for (int i = 0; i < numPages(); ++i)
        forcePageDraw(i);
}

void ScoreMiniPreview::resizeEvent(QResizeEvent* event)
{
    StaffCoreView::resizeEvent(event);
    adaptZoom();
}
