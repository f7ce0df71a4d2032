#pragma once
// The score pane of the recognition view: the recognised music as notation, kept aligned with
// the view's time axis. Every bar is one page of a private score document; the pages lie side
// by side without gaps, each exactly as wide as its bar on the time axis (page 0 is the lead-in
// before the rhythm origin). A page's chords are inserted only when the score view first draws
// it, so a long recording costs no more than its empty frame until it is looked at.
//
// On top of the notation the pane draws the tone cursor (or the play cursor), the highlighted
// tones and the under-zoom strip, and mirrors the view's tone selection in the score. The mouse
// goes the other way: hovering a chord lights its tones, a selection made in the score becomes
// the view's tone selection, a double click starts or stops playback.
//
// Implementation: ScoreWidget.cpp (frame, filling, document changes, scrolling and zooming),
// ScoreWidgetPaint.cpp (cursors, lighting, selection display), ScoreWidgetMouse.cpp (hover,
// clicks, score selections, tone drags).

#include "gui/recogView/ScrollZoomClientWidget.h"

#include "music/CMusicKey.h"
#include "platform/staffcore/ScoreRecords.h"
#include "platform/staffcore/TSelection.h"
#include "rational.h"

#include <QString>

#include <memory>

class CMusicChord;
class QColor;
class QPainter;
class RecogDoc;
class RecogSel;
class RecogSelTone;
class RecogView;
class StaffCoreDoc;
class StaffCoreView;
class ToneTracking;

class ScoreWidget : public ScrollZoomClientWidget
{
    Q_OBJECT

public:
    ScoreWidget(RecogView* view, ScrollZoomWidget* timeAxis, ScrollZoomWidget* scoreAxis);
    ~ScoreWidget() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize minimumSizeHint() const override { return QSize(0, 0); }

    // For the benchmark, the tests and the program's own helpers.
    StaffCoreView* scoreView() const { return m_scoreView; }
    StaffCoreDoc* scoreDoc() const { return m_scoreDoc; }

    // The chord of the score table at a score position, or null; voice and index receive -1
    // unless a chord is found.
    const CMusicChord* chordAtTpos(const TPos& pos, int* voice, int* index) const;
    // The running tone drag started from the score, or null.
    ToneTracking* toneTracking() const { return m_toneTracking.get(); }
    // Ends a running tone drag without committing it; the view calls it before it goes.
    void cancelToneTracking();

    // The settings the score pane and the signature column share for a score view that lies
    // frameless on the view's axes, on the given paper colour.
    static void configPaneView(StaffCoreView* v, const QColor& paper);
    // The layout template both score documents start from: the document's staves, keys and
    // metre on pages one system high without margins at the sides.
    static ScoreLayoutTemplateParams paneTemplateParams(const RecogDoc* doc);

public slots:
    void on_docChanged(int nFlags);
    void on_playCursorChanged(double dTimeNew, double dTimeOld);
    void on_docFinishingChanged(bool bFinishing);
    void on_displayModeChanged();
    void on_lightingTonesChanged();
    void on_viewSelectionChanged();
    void on_toneCursorBlinkVisibleChanged();
    void on_toneCursorTrackVisibleChanged();
    void on_soundStateChanged();
    void on_pageDrawing(int nPage);
    void on_userPaint(QPainter* painter);
    void on_chordHoverEnter(const TPos& pos, int nHead);
    void on_chordHoverLeave();
    void on_scLibViewSelectionChanged();
    void on_chordClicked(const TPos& pos, int nHead, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void adaptScroll();

protected:
    void doScrZUpdate(bool scrolled, int dx, int dy) override;
    bool doWheelZoom(double steps) override;

private:
    void configScoreView();
    void connectSignals();
    void repaintScore();

    // ---- Frame and pages (ScoreWidget.cpp) ----
    void createDocFrame();
    void adaptDocWidths();
    // Rhythm-time range of a page (page 0 has none).
    void pageRange(int page, rational& start, rational& end) const;
    bool needsRebuild(int nFlags) const;
    void takeCopies();

    // ---- Painting and selection display (ScoreWidgetPaint.cpp) ----
    void adaptCursorFlags();
    void adaptInteractionFlags();
    void adaptSelAdjustColors();
    void adaptSel(bool force);
    void paintCursor(QPainter* painter);
    void paintToneCursor(QPainter* painter);
    void paintLightingTones(QPainter* painter);
    void paintUnderZoom(QPainter* painter);
    // Viewport rectangle of a plain cursor at a score position.
    QRectF cursorRectPix(const TPos& pos);
    QRectF sceneToPix(const QRectF& scene) const;
    TPos scorePos(rational rhythmT, int voice) const;
    // The first chord of the voice that starts at or after t.
    int firstChordAtOrAfter(int voice, rational t) const;
    bool isRangeSelection(const RecogSel& sel, TSelection& range) const;
    TSelection headSelection(const RecogSel& sel) const;

    // ---- Mouse (ScoreWidgetMouse.cpp) ----
    bool isUserSelInteraction() const;
    void startTracking(const RecogSelTone& tone, bool toggleIfNotDragged);
    void setSoundPlayCursor(double seconds);

    RecogDoc* m_doc;
    RecogView* m_view;
    StaffCoreView* m_scoreView = nullptr;
    StaffCoreDoc* m_scoreDoc = nullptr;
    QString m_layoutCopy;
    CMusicKey m_keyCopy;
    rational m_scoreEndCopy;
    std::unique_ptr<ToneTracking> m_toneTracking;
    QPoint m_dragOrigin; // mouse position plus scroll position at the start of the drag
};
