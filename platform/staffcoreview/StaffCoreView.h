#pragma once

#include "platform/staffcore/StaffCoreDoc.h"
#include "platform/staffcore/StaffCoreEngraver.h"
#include "platform/staffcore/TSelection.h"

#include <QAbstractScrollArea>
#include <QBrush>
#include <QElapsedTimer>
#include <QHash>
#include <QPen>
#include <QPointer>
#include <QSet>

class QAction;
class QPdfWriter;

// How the view scrolls to the cursor.
struct ScoreScrollOptions
{
    bool smooth = false;              // scrolls gently instead of jumping
    bool followSelection = true;      // setSelection with scrolling brings the cursor into view
    double marginMm = 10.0;           // room kept around the cursor when scrolling to it

    void setSmooth() { smooth = true; }
};

// The score view: shows the pages of a score document, engraved on demand, side by side in rows
// with a gap; zooms; shows a cursor and a selection; hit-tests chords and note heads; prints a
// document into a PDF. Scene units are 1/100 mm; at zoom 1 the view shows pixPerMm pixels per
// millimetre.
class StaffCoreView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // Where a context click landed.
    enum ClickContext { ccNone = 0, ccChord = 1, ccStaff = 2, ccPage = 4, ccSignature = 8 };
    Q_ENUM(ClickContext)

    // Cursor flags: the view draws its cursor.
    enum CursorFlag { cursorVisible = 0x01, cursorFollowsPlay = 0x02 };
    // Interaction flags: what the mouse may do.
    enum InteractionFlag { interactSelect = 0x01, interactCursor = 0x04, interactHover = 0x100 };

    explicit StaffCoreView(QWidget* parent = nullptr);
    ~StaffCoreView() override;

    // The document shown (not owned); null shows nothing. The view follows its changes.
    void setDoc(StaffCoreDoc* doc);
    StaffCoreDoc* doc() const { return m_doc; }
    // Prints every page of the document into the writer through the engraver, one PDF page per
    // score page, once the owner has filled every page (si_pageDrawing). False with lastError()
    // when there is no document or printing fails.
    bool savePDF(QPdfWriter* writer);
    QString lastError() const { return m_lastError; }

    // Zoom and geometry.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    void setZoomLimits(double minZoom, double maxZoom);
    void setPixPerMm(double pixPerMm);
    double pixPerMm() const { return m_pixPerMm; }
    // The zoom at which the given number of pages (side by side) fills the viewport's width.
    double zoomForPageW(int pages) const;
    // Page layout: mode 0 one page below the other, 1 rows of pageMultiNumCols pages.
    void setPageMode(int mode);
    void setPageMultiNumCols(int columns);
    void setPageGap(int gap);
    void setAlignment(Qt::Alignment alignment);
    // Size of the whole scene in pixels at the current zoom.
    QSize sceneSizePix() const;
    QRectF pageRect(int page) const;
    int numPages() const;

    // Pages are engraved when first drawn; si_pageDrawing asks the owner to fill a page first.
    void invalidatePages();
    void forcePageDraw(int page);

    // Cursor and selection.
    void setCursorFlags(int value, int mask);
    int cursorFlags() const { return m_cursorFlags; }
    void setCursorColor(const QColor& color) { m_cursorColor = color; viewport()->update(); }
    void setInteractionFlags(int flags) { m_interactionFlags = flags; }
    int interactionFlags() const { return m_interactionFlags; }
    void setKeyboardFlags(int flags) { m_keyboardFlags = flags; }
    TSelection selection() const { return m_selection; }
    // Shows a selection; with ensureVisible the view scrolls to its position, with notify it
    // reports the change through si_selectionChanged.
    void setSelection(const TSelection& sel, bool ensureVisible, bool notify);
    // Scene rectangle of a plain cursor at the selection's position (empty without one).
    QRect cursorRect(const TSelection& sel);
    // Scene rectangle of a chord (head -1) or of one of its note heads; empty when none.
    QRect noteObjItemRect(const TPos& pos, int head, bool withAccidentals);
    // Seconds since the user last scrolled by hand (a large value when never).
    double lastManualScrollTime() const;

    // Look.
    void setColorMode(bool on) { m_colorMode = on; viewport()->update(); }
    void setPaperColor(const QColor& c) { m_paperColor = c; viewport()->update(); }
    void setGroundColor(const QColor& c) { m_groundColor = c; viewport()->update(); }
    void setNoPageGroundColor(const QColor& c) { m_noPageColor = c; viewport()->update(); }
    void setPageFrameVisible(bool on) { m_pageFrame = on; viewport()->update(); }
    void setPrintFrameVisible(bool on) { m_printFrame = on; viewport()->update(); }
    void setSystemBarVisible(bool on) { m_systemBar = on; }
    void setDistanceBarsShowMode(int mode) { m_distanceBars = mode; }
    void setHoverPen(const QPen& p) { m_hoverPen = p; }
    void setHoverBrush(const QBrush& b) { m_hoverBrush = b; }
    void setSelectionPen(const QPen& p) { m_selPen = p; viewport()->update(); }
    void setSelectionBrush(const QBrush& b) { m_selBrush = b; viewport()->update(); }
    void setCompleteSelectionPen(const QPen& p) { m_completePen = p; }
    void setCompleteSelectionBrush(const QBrush& b) { m_completeBrush = b; }
    void setCompleteSelectionObjectColor(const QColor& c) { m_completeObjColor = c; }
    void setCompleteSelectionVoiceColor(const QColor& c) { m_completeVoiceColor = c; }
    void setSelAdjustPen(const QPen& p) { m_selAdjustPen = p; }
    void setSelAdjustBrush(const QBrush& b) { m_selAdjustBrush = b; }
    void setSelAdjustNumberColor(const QColor& c) { m_selAdjustNumberColor = c; }

    // Scrolling and caching options; the view draws straight from its engraved pages.
    void enableDragScroll(bool on) { m_dragScroll = on; }
    void enableKinScroll(bool on) { m_kinScroll = on; }
    void enableWheelScroll(bool on) { m_wheelScroll = on; }
    void enableTouchZoom(bool on) { m_touchZoom = on; }
    void enablePixCache(bool on) { m_pixCache = on; }
    void enablePixTileMode(bool on) { m_pixTiles = on; }
    void setScrollOptions(const ScoreScrollOptions& o) { m_scrollOptions = o; }
    ScoreScrollOptions scrollOptions() const { return m_scrollOptions; }

    // Mapping between viewport pixels and scene units.
    QPointF mapToScene(const QPoint& viewportPoint) const;
    QPointF mapFromScene(const QPointF& scenePoint) const;
    double scale() const { return m_zoom * m_pixPerMm / 100.0; }

signals:
    void si_pageDrawing(int page);
    void si_userPaint(QPainter* painter);
    void si_chordHoverEnter(const TPos& pos, int head);
    void si_chordHoverLeave();
    void si_selectionChanged(const TSelection& sel);
    void si_chordClicked(const TPos& pos, int head, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void si_sizeChanged(const QSize& size);
    void si_contextClicked(StaffCoreView::ClickContext context, const TSelection& sel, const QPoint& screenPos,
                           QAction* action);
    void si_destroying();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void on_docChanged();
    void on_docDestroying();
    void relayoutPages();
    void updateScrollBars();
    QPointF sceneOrigin() const;
    const EngravedPage& page(int index);
    int pageAt(const QPointF& scene) const;
    void paintPage(QPainter& painter, int index);
    void paintSelection(QPainter& painter, const EngravedPage& pg);
    QRectF cursorRectF(const TSelection& sel);
    // Start of the addressed object in ticks from the start of the score.
    int absTicks(const TPos& pos) const;
    TPos positionAt(const QPointF& scene, int* head, bool* onChord);
    void scrollToScene(const QRectF& rect);
    void setHover(const TPos* pos, int head);

    QPointer<StaffCoreDoc> m_doc;
    QString m_lastError;
    double m_zoom = 1.0;
    double m_minZoom = 0.05;
    double m_maxZoom = 20.0;
    double m_pixPerMm = 3.7795275590551185;
    int m_pageMode = 0;
    int m_pageCols = 1;
    int m_pageGap = 500;
    Qt::Alignment m_alignment = Qt::AlignHCenter | Qt::AlignTop;
    QVector<QRectF> m_pageRects;          // scene rectangles of the pages
    QHash<int, EngravedPage> m_engraved;  // pages engraved since the last change
    QSet<int> m_requested;                // pages the owner was asked to fill
    bool m_inPageRequest = false;
    QSize m_lastSceneSize;

    int m_cursorFlags = 0;
    int m_interactionFlags = interactSelect | interactCursor;
    int m_keyboardFlags = 0;
    TSelection m_selection;
    QColor m_cursorColor = QColor(0, 120, 215);
    bool m_hovering = false;
    TPos m_hoverPos;
    int m_hoverHead = -1;
    bool m_dragging = false;
    QPointF m_pressScene;

    bool m_colorMode = false;
    QColor m_paperColor = Qt::white;
    QColor m_groundColor = QColor(0xe8, 0xe8, 0xe8);
    QColor m_noPageColor = QColor(0xe8, 0xe8, 0xe8);
    bool m_pageFrame = true;
    bool m_printFrame = false;
    bool m_systemBar = false;
    int m_distanceBars = 0;
    QPen m_hoverPen = QPen(Qt::NoPen);
    QBrush m_hoverBrush;
    QPen m_selPen = QPen(Qt::NoPen);
    QBrush m_selBrush = QBrush(QColor(0, 120, 215, 70));
    QPen m_completePen = QPen(Qt::NoPen);
    QBrush m_completeBrush;
    QColor m_completeObjColor;
    QColor m_completeVoiceColor;
    QPen m_selAdjustPen = QPen(Qt::NoPen);
    QBrush m_selAdjustBrush;
    QColor m_selAdjustNumberColor;

    bool m_dragScroll = false;
    bool m_kinScroll = false;
    bool m_wheelScroll = true;
    bool m_touchZoom = false;
    bool m_pixCache = false;
    bool m_pixTiles = false;
    ScoreScrollOptions m_scrollOptions;
    QElapsedTimer m_manualScroll;
    bool m_programmaticScroll = false;
};
