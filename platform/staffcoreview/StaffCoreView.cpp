/*
 * Shows a score document as pages laid out in scene units of 1/100 mm, turned into viewport pixels
 * through the zoom, the pixels per millimetre and an origin set by the scroll bars or the
 * alignment. relayoutPages builds the page rectangles, while page() builds engraved pages lazily:
 * it first asks the owner to fill a page through si_pageDrawing, then caches the result until the
 * document changes. Painting, cursor placement and hit testing all read that cache. Mouse presses,
 * drags and moves turn hits into selections, chord clicks, context clicks and hover signals.
 * savePDF requests every page before handing the document to the engraver.
 */
#include "platform/staffcoreview/StaffCoreView.h"
#include "platform/staffcore/StaffCoreDoc.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtMath>

#include <climits>

namespace {

// Compares only system, staff, voice and obj, ignoring head mask, time and context, so an engraved
// chord matches a selection entry whatever heads or context mark the entry carries.
bool samePosition(const TPos& a, const TPos& b)
{
    return a.system == b.system && a.staff == b.staff && a.voice == b.voice && a.obj == b.obj;
}

} // namespace

StaffCoreView::StaffCoreView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // The records travel through queued connections of the view's users.
    qRegisterMetaType<TPos>("TPos");
    qRegisterMetaType<TSelection>("TSelection");
    qRegisterMetaType<Qt::MouseButton>("Qt::MouseButton");
    qRegisterMetaType<Qt::KeyboardModifiers>("Qt::KeyboardModifiers");
    qRegisterMetaType<StaffCoreView::ClickContext>("StaffCoreView::ClickContext");
    // Mouse tracking delivers moves with no button held, which mouseMoveEvent turns into hover
    // signals.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // Any scroll bar action counts as manual scrolling for lastManualScrollTime; wheelEvent
    // restarts the same timer.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::actionTriggered, this, [this] { m_manualScroll.restart(); });
}

StaffCoreView::~StaffCoreView()
{
    // Emitted in the body of this destructor, while the object is still a StaffCoreView and its
    // base parts still exist.
    emit si_destroying();
}

void StaffCoreView::setDoc(StaffCoreDoc* doc)
{
    // Drops every connection from the old document to this view, so its later changes or
    // destruction no longer reach these slots.
    if (m_doc)
        disconnect(m_doc, nullptr, this, nullptr);
    m_doc = doc;
    // The old selection's positions refer to the previous document, so the view starts with an
    // empty selection.
    m_selection = TSelection();
    m_hovering = false;
    if (m_doc) {
        connect(m_doc, &StaffCoreDoc::si_docChanged, this, &StaffCoreView::on_docChanged);
        connect(m_doc, &StaffCoreDoc::si_destroying, this, &StaffCoreView::on_docDestroying);
    }
    // Both page caches are cleared before the rectangles are rebuilt for the new document.
    invalidatePages();
    relayoutPages();
}

void StaffCoreView::on_docChanged()
{
    // Only the engraved cache is dropped; m_requested keeps its pages, so forcePageDraw does not
    // ask the owner again for pages it already requested.
    m_engraved.clear();
    relayoutPages();
}

void StaffCoreView::on_docDestroying()
{
    // With m_doc null, relayoutPages produces no pages and paintEvent draws only the background.
    m_doc = nullptr;
    m_engraved.clear();
    relayoutPages();
}

int StaffCoreView::numPages() const
{
    return m_pageRects.size();
}

QRectF StaffCoreView::pageRect(int page) const
{
    return m_pageRects.value(page);
}

void StaffCoreView::relayoutPages()
{
    m_pageRects.clear();
    if (m_doc) {
        const StaffCoreEngraver engraver(*m_doc);
        const int n = engraver.numPages();
        // Only page mode 1 puts several pages in a row; any other mode stacks them in one column.
        const int cols = m_pageMode == 1 ? qMax(1, m_pageCols) : 1;
        double x = 0.0, y = 0.0, rowHeight = 0.0;
        for (int p = 0; p < n; ++p) {
            // Starts a new row: with 3 columns, 21000 x 29700 pages and gap 500, pages 0 to 2 sit
            // at x 0, 21500 and 43000, and page 3 returns to x 0 at y 30200 (the row's tallest
            // page plus the gap).
            if (p > 0 && p % cols == 0) {
                x = 0.0;
                y += rowHeight + m_pageGap;
                rowHeight = 0.0;
            }
            const QSizeF size = engraver.pageSize(p);
            m_pageRects.append(QRectF(QPointF(x, y), size));
            x += size.width() + m_pageGap;
            rowHeight = qMax(rowHeight, size.height());
        }
    }
    updateScrollBars();
    viewport()->update();
}

QSize StaffCoreView::sceneSizePix() const
{
    QRectF all;
    // Pages start at scene (0, 0), so the union's right and bottom edges give the scene size; e.g.
    // 21000 units at zoom 1 and 3.78 px/mm is 793.7, rounded up to 794 px. Without pages the
    // result is 0 x 0.
    for (const QRectF& r : m_pageRects)
        all |= r;
    return QSize(qCeil(all.right() * scale()), qCeil(all.bottom() * scale()));
}

void StaffCoreView::updateScrollBars()
{
    const QSize scene = sceneSizePix();
    const QSize view = viewport()->size();
    // The range is how far the scene overflows the viewport, zero when it fits; a single step is a
    // twentieth of the viewport, at least one pixel.
    horizontalScrollBar()->setRange(0, qMax(0, scene.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(qMax(1, view.width() / 20));
    verticalScrollBar()->setRange(0, qMax(0, scene.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(qMax(1, view.height() / 20));
    // si_sizeChanged fires only when the pixel size differs from the last size reported.
    if (scene != m_lastSceneSize) {
        m_lastSceneSize = scene;
        emit si_sizeChanged(scene);
    }
}

QPointF StaffCoreView::sceneOrigin() const
{
    // Where scene point (0, 0) lies in the viewport: scrolled, or aligned while the scene is
    // smaller than the viewport.
    const QSize scene = sceneSizePix();
    const QSize view = viewport()->size();
    double x = -horizontalScrollBar()->value();
    double y = -verticalScrollBar()->value();
    // Alignment applies only on an axis where the scene fits; without a centre or right/bottom
    // flag the origin keeps the negated scroll value, which is 0 because the range is empty. E.g.
    // a 794 px scene centred in a 1000 px viewport starts at x 103.
    if (scene.width() < view.width()) {
        if (m_alignment & Qt::AlignHCenter)
            x = (view.width() - scene.width()) / 2.0;
        else if (m_alignment & Qt::AlignRight)
            x = view.width() - scene.width();
    }
    if (scene.height() < view.height()) {
        if (m_alignment & Qt::AlignVCenter)
            y = (view.height() - scene.height()) / 2.0;
        else if (m_alignment & Qt::AlignBottom)
            y = view.height() - scene.height();
    }
    return QPointF(x, y);
}

QPointF StaffCoreView::mapToScene(const QPoint& viewportPoint) const
{
    // Inverse of mapFromScene: removes the origin offset, then divides by pixels per scene unit.
    return (QPointF(viewportPoint) - sceneOrigin()) / scale();
}

QPointF StaffCoreView::mapFromScene(const QPointF& scenePoint) const
{
    return scenePoint * scale() + sceneOrigin();
}

void StaffCoreView::setZoom(double zoom)
{
    zoom = qBound(m_minZoom, zoom, m_maxZoom);
    if (!(zoom > 0.0))
        return;
    m_zoom = zoom;
    updateScrollBars();
    viewport()->update();
}

void StaffCoreView::setZoomLimits(double minZoom, double maxZoom)
{
    // A maximum below the minimum is raised to it, so the range is never inverted.
    m_minZoom = qMax(1e-6, minZoom);
    m_maxZoom = qMax(m_minZoom, maxZoom);
    // Re-applying the current zoom pulls it inside the new limits; e.g. limits 0.5 to 2 turn zoom
    // 3 into 2.
    setZoom(m_zoom);
}

void StaffCoreView::setPixPerMm(double pixPerMm)
{
    if (pixPerMm > 0) {
        m_pixPerMm = pixPerMm;
        updateScrollBars();
        viewport()->update();
    }
}

double StaffCoreView::zoomForPageW(int pages) const
{
    pages = qMax(1, pages);
    // With no pages laid out, a width of 21000 scene units (210 mm) is used.
    const double pageWidth = m_pageRects.isEmpty() ? 21000.0 : m_pageRects.first().width();
    const double units = pages * pageWidth + (pages - 1) * m_pageGap;
    // The pages side by side with gaps between them, in pixels at zoom 1, divided into the
    // viewport width: two 21000-unit pages with gap 500 make 42500 units, about 1606 px at 3.78
    // px/mm, so an 803 px viewport gives zoom 0.5.
    return qMax(1e-6, viewport()->width() / (units * m_pixPerMm / 100.0));
}

void StaffCoreView::setPageMode(int mode)
{
    m_pageMode = mode;
    relayoutPages();
}

void StaffCoreView::setPageMultiNumCols(int columns)
{
    // The column count is clamped to at least 1 and the gap to at least 0 before the pages are
    // laid out again.
    m_pageCols = qMax(1, columns);
    relayoutPages();
}

void StaffCoreView::setPageGap(int gap)
{
    m_pageGap = qMax(0, gap);
    relayoutPages();
}

void StaffCoreView::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    viewport()->update();
}

void StaffCoreView::invalidatePages()
{
    // Unlike on_docChanged, this also clears m_requested, so forcePageDraw asks the owner again
    // for every page.
    m_requested.clear();
    m_engraved.clear();
    viewport()->update();
}

void StaffCoreView::forcePageDraw(int page)
{
    // Each page is requested at most once until invalidatePages, and m_inPageRequest blocks a
    // nested request made while a slot connected to si_pageDrawing is still running.
    if (!m_doc || page < 0 || page >= numPages() || m_requested.contains(page) || m_inPageRequest)
        return;
    // Marked before emitting, so a re-entrant call for the same page returns at once.
    m_requested.insert(page);
    m_inPageRequest = true;
    emit si_pageDrawing(page);
    m_inPageRequest = false;
}

const EngravedPage& StaffCoreView::page(int index)
{
    // The owner gets its chance to fill the page before the engraver runs; a page missing from the
    // cache is then engraved and kept until the next change or invalidation.
    forcePageDraw(index);
    auto it = m_engraved.find(index);
    if (it == m_engraved.end())
        it = m_engraved.insert(index, StaffCoreEngraver(*m_doc).engravePage(index));
    // The reference points into m_engraved and becomes invalid on a later insert or clear, which
    // is why the callers in this file copy the page.
    return *it;
}

int StaffCoreView::pageAt(const QPointF& scene) const
{
    // The first page whose rectangle holds the point; a point in a gap or outside every page gives
    // -1.
    for (int p = 0; p < m_pageRects.size(); ++p) {
        if (m_pageRects[p].contains(scene))
            return p;
    }
    return -1;
}

// --- painting ------------------------------------------------------------------------------------

void StaffCoreView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), m_noPageColor);
    if (m_doc) {
        // The viewport's corners mapped back give the visible scene rectangle; only pages meeting
        // it are engraved and painted.
        const QRectF visible(mapToScene(QPoint(0, 0)), mapToScene(QPoint(viewport()->width(), viewport()->height())));
        for (int p = 0; p < m_pageRects.size(); ++p) {
            if (m_pageRects[p].intersects(visible))
                paintPage(painter, p);
        }
    }
    // si_userPaint listeners receive a painter in plain viewport pixels.
    painter.resetTransform();
    emit si_userPaint(&painter);
}

void StaffCoreView::paintPage(QPainter& painter, int index)
{
    if (index >= m_pageRects.size())
        return;
    const EngravedPage pg = page(index); // a copy: filling the page may have re-engraved it
    // Checked again after page(), whose request to the owner can lead to relayoutPages changing
    // m_pageRects.
    if (index >= m_pageRects.size())
        return;
    const QRectF rect = m_pageRects[index];
    // The transforms map page-local scene units to viewport pixels. Painting then runs paper,
    // selection, cursor, music and frame, in that order.
    painter.save();
    painter.translate(sceneOrigin());
    painter.scale(scale(), scale());
    painter.translate(rect.topLeft());
    painter.setClipRect(QRectF(QPointF(0, 0), rect.size()));
    painter.fillRect(QRectF(QPointF(0, 0), rect.size()), m_paperColor);
    paintSelection(painter, pg);
    // The cursor lies under the music, so that the note it stands on stays readable.
    if ((m_cursorFlags & cursorVisible) && m_selection.IsCursor()) {
        const QRectF cursor = cursorRectF(m_selection);
        // cursorRectF works in scene coordinates, hence the test against the page rectangle and
        // the shift into page-local units.
        if (cursor.intersects(rect))
            painter.fillRect(cursor.translated(-rect.topLeft()), m_cursorColor);
    }
    StaffCoreEngraver::paint(painter, pg, m_colorMode);
    if (m_pageFrame) {
        // A zero-width pen is cosmetic, so the frame stays one pixel wide at any zoom.
        painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(QPointF(0, 0), rect.size()));
    }
    painter.restore();
}

void StaffCoreView::paintSelection(QPainter& painter, const EngravedPage& pg)
{
    // A plain cursor without a head has nothing to highlight here; paintPage draws the cursor bar
    // itself.
    if (m_selection.IsCursor() && m_selection.head < 0)
        return;
    QVector<TPos> items = m_selection.chords;
    if (items.isEmpty()) {
        // A range spans the voices between its two corners (in staff order) and the time from
        // the earlier corner up to, not including, the later one.
        const TPos& a = m_selection.pos;
        const TPos& b = m_selection.other;
        // Voices compare by voiceIndex and times by absolute ticks, so a range can cross staves
        // and systems.
        const int va = m_doc->voiceIndex(a.staff, a.voice), vb = m_doc->voiceIndex(b.staff, b.voice);
        const int ta = absTicks(a), tb = absTicks(b);
        for (const EngravedChord& c : pg.chords) {
            const int v = m_doc->voiceIndex(c.pos.staff, c.pos.voice);
            const int t = absTicks(c.pos);
            // E.g. corners at ticks 960 and 0 select chords starting from 0 up to 959; the chord
            // at the later corner is left out.
            const bool inRange = v >= qMin(va, vb) && v <= qMax(va, vb) && t >= qMin(ta, tb) && t < qMax(ta, tb);
            // A cursor that reaches here has a head set, and its range is empty because both
            // corners are equal, so its own chord is added explicitly.
            if (inRange || (m_selection.IsCursor() && samePosition(c.pos, m_selection.pos)))
                items.append(c.pos);
        }
    }
    painter.setPen(m_selPen);
    painter.setBrush(m_selBrush);
    for (const EngravedChord& c : pg.chords) {
        for (const TPos& p : items) {
            if (!samePosition(c.pos, p))
                continue;
            // With a head selected on a cursor only that head is outlined, and only if the chord
            // has that many heads.
            if (m_selection.head >= 0 && m_selection.IsCursor()) {
                if (m_selection.head < c.heads.size())
                    painter.drawRect(c.heads[m_selection.head]);
            } else if (p.headMask == 0 || p.headMask == -1) {
                painter.drawRect(c.rect);
            } else {
                for (int h = 0; h < c.heads.size() && h < 31; ++h) {
                    if (p.headMask & (1 << h))
                        painter.drawRect(c.heads[h]);
                }
            }
        }
    }
}

// --- cursor, selection, hit testing -------------------------------------------------------------

int StaffCoreView::absTicks(const TPos& pos) const
{
    return m_doc->systemAbsTime0(pos.system) + pos.GetSysTime(m_doc);
}

void StaffCoreView::setCursorFlags(int value, int mask)
{
    // Only bits inside mask change; e.g. value 0 with mask cursorVisible hides the cursor and
    // leaves cursorFollowsPlay as it was.
    m_cursorFlags = (m_cursorFlags & ~mask) | (value & mask);
    viewport()->update();
}

void StaffCoreView::setSelection(const TSelection& sel, bool ensureVisible, bool notify)
{
    m_selection = sel;
    viewport()->update();
    // Scrolls only when the caller asks for it and followSelection is set.
    if (ensureVisible && m_scrollOptions.followSelection)
        scrollToScene(cursorRectF(sel));
    if (notify)
        emit si_selectionChanged(m_selection);
}

QRectF StaffCoreView::cursorRectF(const TSelection& sel)
{
    if (!m_doc)
        return QRectF();
    TPos pos = sel.pos;
    // A system outside the document, including -1, has no cursor.
    if (pos.system < 0 || pos.system >= m_doc->numSystems())
        return QRectF();
    const int pageIndex = StaffCoreEngraver(*m_doc).pageOfSystem(pos.system);
    // Empty when the engraver's page index has no laid-out rectangle.
    if (pageIndex >= m_pageRects.size())
        return QRectF();
    const EngravedPage pg = page(pageIndex);
    const EngravedSystem* sys = pg.systemOf(pos.system);
    if (!sys)
        return QRectF();
    const double sp = sys->space;
    // A negative voiceIndex marks a staff and voice the document does not know, such as staff -1;
    // such positions use the full system height and an x taken from the time.
    const bool staffKnown = m_doc->voiceIndex(pos.staff, pos.voice) >= 0;
    double x = -1.0;
    // Signature objects lead each row, so an obj below numSignatureObjs is a clef, key or time
    // signature, and the cursor centres on its engraved rectangle.
    if (staffKnown && pos.obj < m_doc->numSignatureObjs(pos.system)) {
        for (const EngravedSignature& s : pg.signatures) {
            if (s.pos.system == pos.system && s.pos.staff == pos.staff && s.pos.obj == pos.obj)
                x = s.rect.center().x();
        }
    } else if (staffKnown && m_doc->eventAt(pos)) {
        // On a chord or rest the cursor centres on its first note head, or on its rectangle when
        // it has none.
        for (const EngravedChord& c : pg.chords) {
            if (samePosition(c.pos, pos)) {
                x = c.heads.isEmpty() ? c.rect.center().x() : c.heads.first().center().x();
                break;
            }
        }
    }
    // When no engraved object matched, e.g. at the end of a voice, x comes from the page's
    // time-to-x mapping shifted right by 0.6 staff spaces.
    if (x < 0) {
        const int ticks = m_doc->systemAbsTime0(pos.system) + pos.GetSysTime(m_doc);
        x = pg.xOfTime(*sys, ticks) + 0.6 * sp;
    }
    // By default the cursor spans the system with 1.5 spaces of room above and below. For a known
    // staff it runs from 1.5 spaces above the top line to 5.5 below it.
    double top = sys->rect.top() - 1.5 * sp, bottom = sys->rect.bottom() + 1.5 * sp;
    if (staffKnown && pos.staff < sys->staffTops.size()) {
        top = sys->staffTops[pos.staff] - 1.5 * sp;
        bottom = sys->staffTops[pos.staff] + 5.5 * sp;
    }
    const QPointF origin = m_pageRects[pageIndex].topLeft();
    // A bar 0.7 spaces wide centred on x, moved from page-local to scene coordinates; e.g. space
    // 175 gives a width of 122.5 units.
    return QRectF(x - 0.35 * sp, top, 0.7 * sp, bottom - top).translated(origin);
}

QRect StaffCoreView::cursorRect(const TSelection& sel)
{
    return cursorRectF(sel).toAlignedRect();
}

QRect StaffCoreView::noteObjItemRect(const TPos& pos, int head, bool withAccidentals)
{
    Q_UNUSED(withAccidentals); // a chord's rectangle always holds its accidentals
    if (!m_doc || pos.system < 0 || pos.system >= m_doc->numSystems())
        return QRect();
    const int pageIndex = StaffCoreEngraver(*m_doc).pageOfSystem(pos.system);
    if (pageIndex >= m_pageRects.size())
        return QRect();
    const EngravedPage pg = page(pageIndex);
    QRectF r;
    for (const EngravedChord& c : pg.chords) {
        if (!samePosition(c.pos, pos))
            continue;
        // Head -1 unites the rectangles of every matching entry; a head index past the chord's
        // heads adds nothing, so the result stays empty.
        if (head < 0)
            r |= c.rect;
        else if (head < c.heads.size())
            r |= c.heads[head];
    }
    return r.isEmpty() ? QRect() : r.translated(m_pageRects[pageIndex].topLeft()).toAlignedRect();
}

TPos StaffCoreView::positionAt(const QPointF& scene, int* head, bool* onChord)
{
    *head = -1;
    *onChord = false;
    const int pageIndex = pageAt(scene);
    // Without a document, or for a point off every page, the result has system -1, which
    // mousePressEvent treats as no position.
    if (!m_doc || pageIndex < 0)
        return TPos(-1, -1, 0, 0, 0, 0, 0);
    const EngravedPage pg = page(pageIndex);
    const QPointF local = scene - m_pageRects[pageIndex].topLeft();
    // A hit on a chord wins, and chordAt reports the note head through head.
    if (const EngravedChord* c = pg.chordAt(local, head)) {
        *onChord = true;
        return c->pos;
    }
    // The nearest staff of the system under the point, at the time under it.
    const EngravedSystem* best = nullptr;
    int bestStaff = 0;
    double bestDist = 1e18;
    // The nearest staff on the page by distance to its middle line, two spaces below its top,
    // across every system on the page.
    for (const EngravedSystem& s : pg.systems) {
        for (int k = 0; k < s.staffTops.size(); ++k) {
            const double d = qAbs(local.y() - (s.staffTops[k] + 2 * s.space));
            if (d < bestDist) {
                bestDist = d;
                best = &s;
                bestStaff = k;
            }
        }
    }
    if (!best)
        return TPos(-1, -1, 0, 0, 0, 0, 0);
    int ticks = m_doc->systemAbsTime0(best->system);
    const QVector<QPointF>& t = best->timeX;
    // timeX holds (absolute ticks, x) pairs, and the last pair whose x lies at or left of the
    // point gives the time; e.g. pairs (0, 100) and (480, 900) with x 700 give 0.
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].y() <= local.x())
            ticks = int(t[i].x());
    }
    TPos p;
    // Converted back to ticks within the system, and always placed in voice 0 of the chosen staff.
    p.SetFromSysTime(m_doc, best->system, ticks - m_doc->systemAbsTime0(best->system), bestStaff, 0);
    return p;
}

void StaffCoreView::scrollToScene(const QRectF& rect)
{
    if (rect.isEmpty())
        return;
    // The margin in pixels: 10 mm at 3.78 px/mm and zoom 1 is about 38 px.
    const double margin = m_scrollOptions.marginMm * m_pixPerMm * m_zoom;
    const QRectF px(rect.topLeft() * scale(), rect.bottomRight() * scale());
    const QSize view = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // Scroll values share this pixel space with the scene because the origin is the negated scroll
    // value. The left or top edge takes priority; only when it is in view is the right or bottom
    // edge brought in. setValue clamps to the bar's range.
    if (px.left() - margin < h->value())
        h->setValue(int(px.left() - margin));
    else if (px.right() + margin > h->value() + view.width())
        h->setValue(int(px.right() + margin - view.width()));
    if (px.top() - margin < v->value())
        v->setValue(int(px.top() - margin));
    else if (px.bottom() + margin > v->value() + view.height())
        v->setValue(int(px.bottom() + margin - view.height()));
}

double StaffCoreView::lastManualScrollTime() const
{
    return m_manualScroll.isValid() ? m_manualScroll.elapsed() / 1000.0 : 1e9;
}

// --- events -------------------------------------------------------------------------------------

void StaffCoreView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void StaffCoreView::scrollContentsBy(int dx, int dy)
{
    Q_UNUSED(dx);
    Q_UNUSED(dy);
    // paintEvent recomputes the origin from the scroll bars, so the whole viewport is repainted
    // instead of shifting pixels.
    viewport()->update();
}

void StaffCoreView::wheelEvent(QWheelEvent* event)
{
    // An ignored event propagates to the parent widget.
    if (!m_wheelScroll) {
        event->ignore();
        return;
    }
    m_manualScroll.restart();
    QAbstractScrollArea::wheelEvent(event);
}

void StaffCoreView::mousePressEvent(QMouseEvent* event)
{
    if (!m_doc || m_interactionFlags == 0) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPointF scene = mapToScene(event->pos());
    int head = -1;
    bool onChord = false;
    TPos pos = positionAt(scene, &head, &onChord);
    if (event->button() == Qt::RightButton) {
        // Chord hit, else the staff area when a system was found, else none; a signature under the
        // point overrides both and replaces the position.
        ClickContext context = onChord ? ccChord : pos.system >= 0 ? ccStaff : ccNone;
        const int pageIndex = pageAt(scene);
        if (pageIndex >= 0) {
            const EngravedPage pg = page(pageIndex);
            if (const EngravedSignature* s = pg.signatureAt(scene - m_pageRects[pageIndex].topLeft())) {
                context = ccSignature;
                pos = s->pos;
            }
        }
        // The context kind travels inside the emitted selection's position.
        pos.context = context;
        TSelection sel(pos);
        emit si_contextClicked(context, sel, event->globalPos(), nullptr);
        return;
    }
    // Other buttons and clicks outside any system do nothing.
    if (event->button() != Qt::LeftButton || pos.system < 0)
        return;
    TSelection sel(pos);
    // A single note head is kept only when selecting is allowed.
    if (onChord && head >= 0 && (m_interactionFlags & interactSelect)) {
        sel.head = head;
    }
    // A box drag can start from this press only with interactSelect; the press point is kept in
    // scene units.
    m_dragging = (m_interactionFlags & interactSelect) != 0;
    m_pressScene = scene;
    // The selection is replaced and reported before any chord click is emitted.
    setSelection(sel, false, true);
    if (onChord)
        emit si_chordClicked(pos, head, event->button(), event->modifiers());
}

void StaffCoreView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_doc)
        return;
    const QPointF scene = mapToScene(event->pos());
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        // A box from the press point selects every chord it touches.
        const QRectF box = QRectF(m_pressScene, scene).normalized();
        // A box under 4 pixels in both directions counts as a click, not a drag.
        if (box.width() * scale() < 4 && box.height() * scale() < 4)
            return;
        // Starting from the current selection keeps pos and other when the box touches no chord.
        TSelection sel = m_selection;
        sel.chords.clear();
        sel.head = -1;
        // Only pages the box meets are engraved and searched, with the box shifted into each
        // page's local units.
        for (int p = 0; p < m_pageRects.size(); ++p) {
            if (!m_pageRects[p].intersects(box))
                continue;
            const EngravedPage pg = page(p);
            const QRectF local = box.translated(-m_pageRects[p].topLeft());
            for (const EngravedChord& c : pg.chords) {
                if (c.rect.intersects(local))
                    sel.AddChord(c.pos);
            }
        }
        // other becomes the earliest chord and pos the latest in TPos order, so StartPos and
        // EndPos span the box.
        if (!sel.chords.isEmpty()) {
            sel.other = sel.chords.first();
            sel.pos = sel.chords.last();
        }
        // Each move recomputes the whole box, so only real changes are reported.
        if (!(sel == m_selection))
            setSelection(sel, false, true);
        return;
    }
    // Hover is tracked only while no button is held, and only chords count as hover targets.
    if (event->buttons() != Qt::NoButton)
        return;
    int head = -1;
    bool onChord = false;
    const TPos pos = positionAt(scene, &head, &onChord);
    setHover(onChord ? &pos : nullptr, head);
}

void StaffCoreView::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void StaffCoreView::leaveEvent(QEvent* event)
{
    setHover(nullptr, -1);
    QAbstractScrollArea::leaveEvent(event);
}

void StaffCoreView::setHover(const TPos* pos, int head)
{
    // The same chord and head as before emit nothing; otherwise any current hover is left before a
    // new one is entered, so enter and leave come in pairs.
    if (pos && m_hovering && samePosition(*pos, m_hoverPos) && head == m_hoverHead)
        return;
    if (m_hovering) {
        m_hovering = false;
        emit si_chordHoverLeave();
    }
    if (pos) {
        m_hovering = true;
        m_hoverPos = *pos;
        m_hoverHead = head;
        emit si_chordHoverEnter(*pos, head);
    }
}

// --- PDF -----------------------------------------------------------------------------------------

bool StaffCoreView::savePDF(QPdfWriter* writer)
{
    m_lastError.clear();
    if (!writer) {
        m_lastError = tr("Interner Fehler: Kein PDF-Ziel angegeben.");
        return false;
    }
    if (!m_doc) {
        m_lastError = tr("Fehler: Es ist kein Notendokument zum Drucken geladen.");
        return false;
    }
    // The owner fills pages on request; every page must be complete before it is printed.
    const StaffCoreEngraver engraver(*m_doc);
    // Pages already requested since the last invalidation are not asked for again.
    for (int p = 0; p < engraver.numPages(); ++p)
        forcePageDraw(p);
    // m_lastError is passed to the engraver to receive its failure message.
    return engraver.savePDF(*writer, m_lastError);
}
