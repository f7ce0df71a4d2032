// The score pane's frame: construction, the score document as one page per bar, page widths
// that follow the time axis, filling pages on demand, document changes, scrolling and zooming.

#include "gui/recogView/ScoreWidget.h"

#include "gui/managers/guiConstants.h"
#include "gui/managers/keyTools.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ToneTracking.h"

#include "kernel/Kernel.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogOp.h"
#include "kernel/sound/SoundManager.h"

#include "platform/staffcore/StaffCore.h"
#include "platform/staffcore/StaffCoreDoc.h"
#include "platform/staffcoreview/StaffCoreView.h"

#include "score/beatRounding.h"
#include "score/scoreLibrary.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// The score view's pixels per 1/100 mm at zoom 1.
constexpr double PIX_PER_HMM = PIX_PER_MM / 100.0;

int ticksOf(rational r) { return roundHalfUp(r.getD() * SCORE_TICKS_PER_WHOLE); }

} // namespace

ScoreWidget::ScoreWidget(RecogView* view, ScrollZoomWidget* timeAxis, ScrollZoomWidget* scoreAxis)
    : ScrollZoomClientWidget(timeAxis, scoreAxis)
    , m_doc(view->doc())
    , m_view(view)
{
    setObjectName(QStringLiteral("ScoreWidget"));
    // The layout, key and score end the first frame is built from are recorded here, so that
    // needsRebuild compares later changes against them.
    takeCopies();

    m_scoreView = new StaffCoreView;
    configScoreView();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scoreView);

    // The score document starts empty; createDocFrame gives it its pages, and the destructor
    // closes it.
    m_scoreDoc = scoreLibrary().createEmptyDoc(QStringLiteral("doc"));
    m_scoreView->setDoc(m_scoreDoc);

    // Auto scrolling runs on the score view's viewport with the left button, the button that score
    // selections and tone drags use.
    setAutoScrollButtons(Qt::LeftButton);
    setAutoScrollParams(10, 0.5);
    setAutoScrollWidget(m_scoreView->viewport());

    // The signals are connected before the frame is built, so on_pageDrawing is already connected
    // when the score view first asks for page contents.
    connectSignals();

    createDocFrame();
    adaptDocWidths();
    // An update without scrolling gives the score view the score axis zoom, recomputes the page
    // widths for that zoom and places the score view at the axes' scroll position.
    doScrZUpdate(false, 0, 0);
    adaptCursorFlags();
    adaptInteractionFlags();
    adaptSelAdjustColors();
    // The filter sees the viewport's mouse events before the score view does; eventFilter uses
    // them to drive tone drags and to turn double clicks into playback.
    m_scoreView->viewport()->installEventFilter(this);
}

ScoreWidget::~ScoreWidget()
{
    // The tone drag is dropped first. The score view's signals to this pane are cut before the
    // score document is closed, so no slot of this pane runs against the closed document.
    m_toneTracking.reset();
    disconnect(m_scoreView, nullptr, this, nullptr);
    scoreLibrary().closeDoc(m_scoreDoc);
}

void ScoreWidget::configPaneView(StaffCoreView* v, const QColor& paper)
{
    v->setFrameShape(QFrame::NoFrame); // a frame would shift the pages off the time axis
    v->setCursorFlags(0, 255);
    // The view's axes scroll and zoom the pane; the score view must not do it on its own.
    v->enableDragScroll(false);
    v->enableKinScroll(false);
    v->enableWheelScroll(false);
    v->enableTouchZoom(false);
    // The limits accept any positive zoom, because the score view takes its zoom from the score
    // axis.
    v->setZoomLimits(0.0, std::numeric_limits<double>::max());
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This scale matches PIX_PER_HMM in adaptDocWidths, so a page width computed there in
    // hundredths of a millimetre comes back as the same pixel width on the time axis.
    v->setPixPerMm(PIX_PER_MM);
    v->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    v->setPageMode(1);
    // With no gap, each page starts where the previous one ends, which adaptDocWidths relies on
    // when it derives the widths from consecutive borders.
    v->setPageGap(0);
    v->setPaperColor(paper);
    // Paper, ground and the no-page ground share one colour, so the area outside the pages looks
    // like the pages.
    v->setGroundColor(paper);
    v->setNoPageGroundColor(paper);
    v->setColorMode(false);
    v->setDistanceBarsShowMode(0);
    v->setPrintFrameVisible(false);
    v->setPageFrameVisible(false);
    v->setKeyboardFlags(0);
    v->setFocusPolicy(Qt::NoFocus);
    v->setSelectionPen(Qt::NoPen);
    v->setSelectionBrush(COL_SELECTION);
}

ScoreLayoutTemplateParams ScoreWidget::paneTemplateParams(const RecogDoc* doc)
{
    // Each staff gets the fifths of its own key, derived from the document's key. The metre and
    // the voice count per staff come straight from the document.
    const VoiceTable& voices = doc->voiceTable;
    ScoreLayoutTemplateParams p;
    for (int staff = 0; staff < voices.staffCount; ++staff)
        p.staffKeys.append(voices.staffKey(staff, doc->toneTable.key).fifths);
    doc->beatTable.musicTime.getScoreMeter(p.meter);
    p.staffVoices = voices.staffVoiceCounts;
    // Pages as high as one system; their widths are set per bar (or by the content).
    p.pageWidth = -1;
    // The system height in millimetres becomes hundredths of a millimetre, and 2000 adds the top
    // and bottom margins of 1000 each. For example, 12.345 mm gives 1235 + 2000 = 3235.
    p.pageHeight = roundHalfUp(voices.systemHeightMm(false, false) * 100) + 2000;
    p.landscape = false;
    p.marginLeft = 0;
    p.marginTop = 1000;
    p.marginRight = 0;
    p.marginBottom = 1000;
    p.noFirstIndent = true;
    p.distFirstSystem = 0;
    p.distBetweenSystems = -1;
    return p;
}

void ScoreWidget::configScoreView()
{
    StaffCoreView* v = m_scoreView;
    configPaneView(v, COL_SCORE_PAPER);
    // With no column limit, all pages stay in one row along the time axis.
    v->setPageMultiNumCols(INT_MAX);
    v->setSystemBarVisible(false);
    // The axes scroll the pane; a selection must not scroll the score view on its own.
    ScoreScrollOptions options = v->scrollOptions();
    options.followSelection = false;
    v->setScrollOptions(options);
    v->setHoverPen(Qt::NoPen);
    v->setHoverBrush(Qt::NoBrush);
    v->setCompleteSelectionPen(Qt::NoPen);
    v->setCompleteSelectionBrush(COL_SELECTION);
    // Transparent object and voice colours leave the notes in their own colours, so a complete
    // selection shows only through its brush.
    v->setCompleteSelectionObjectColor(Qt::transparent);
    v->setCompleteSelectionVoiceColor(Qt::transparent);
}

void ScoreWidget::connectSignals()
{
    StaffCoreView* v = m_scoreView;
    connect(v, &StaffCoreView::si_pageDrawing, this, &ScoreWidget::on_pageDrawing);
    connect(v, &StaffCoreView::si_userPaint, this, &ScoreWidget::on_userPaint);
    connect(v, &StaffCoreView::si_chordHoverEnter, this, &ScoreWidget::on_chordHoverEnter);
    connect(v, &StaffCoreView::si_chordHoverLeave, this, &ScoreWidget::on_chordHoverLeave);
    // Selection changes and clicks come after the score view has finished its own mouse handling.
    connect(v, &StaffCoreView::si_selectionChanged, this, &ScoreWidget::on_scLibViewSelectionChanged,
            Qt::QueuedConnection);
    connect(v, &StaffCoreView::si_chordClicked, this, &ScoreWidget::on_chordClicked, Qt::QueuedConnection);
    // When the score view changes size, its scroll position is set again from the axes.
    connect(v, &StaffCoreView::si_sizeChanged, this, &ScoreWidget::adaptScroll);

    connect(m_doc, &AbstractDoc::si_changed, this, &ScoreWidget::on_docChanged);
    connect(m_doc, &RecogDoc::si_playCursorChanged, this, &ScoreWidget::on_playCursorChanged);
    connect(m_doc->editor.get(), &RecogEditor::si_finishingChanged, this, &ScoreWidget::on_docFinishingChanged);
    connect(m_view, &RecogView::si_displayModeChanged, this, &ScoreWidget::on_displayModeChanged);
    connect(m_view, &RecogView::si_lightingTonesChanged, this, &ScoreWidget::on_lightingTonesChanged);
    connect(m_view, &RecogView::si_selectionChanged, this, &ScoreWidget::on_viewSelectionChanged);
    connect(m_view, &RecogView::si_toneCursorBlinkVisibleChanged, this, &ScoreWidget::on_toneCursorBlinkVisibleChanged);
    connect(m_view, &RecogView::si_toneCursorTrackVisibleChanged, this, &ScoreWidget::on_toneCursorTrackVisibleChanged);
    // The sound manager is connected only when a kernel exists; without one, the pane gets no
    // sound-state changes.
    if (SoundManager* sound = g_pKernel ? g_pKernel->soundManag() : nullptr)
        connect(sound, &SoundManager::si_soundStateChanged, this, &ScoreWidget::on_soundStateChanged);
}

// Only the viewport is repainted, so on_userPaint draws its overlays again. The pages keep their
// contents.
void ScoreWidget::repaintScore() { m_scoreView->viewport()->update(); }

// ---- Frame -------------------------------------------------------------------------------------

void ScoreWidget::createDocFrame()
{
    const BeatTable& beats = m_doc->beatTable;
    const VoiceTable& voices = m_doc->voiceTable;
    const rational d = beats.musicTime.getRhythmDur();
    // d is one bar; d1 is the first bar shortened by the upbeat.
    const rational d1 = d - beats.upbeat;
    const rational end = m_doc->scoreTable.totalEnd;
    // For example, with a score end of 10.5 wholes and 3/4 bars, n = ceil(14.0) = 14 bars. A zero
    // or negative bar length gives no bars.
    const int n = d > rational(0, 1) ? int(std::ceil((end / d).getD())) : 0;

    ScoreLayoutTemplateParams p = paneTemplateParams(m_doc);
    // There is one system per page, with one extra page for the lead-in, page 0.
    p.numSystems = n + 1;
    p.repeatSignatures = false;
    p.systemPerPage = true;
    p.firstSystemNames = 1;
    p.otherSystemNames = 0;
    p.firstBarNumber = 0;
    p.barNumberOffset = 0;
    p.fixedPageWidths = true;
    // Rebuilding the template empties every page, and on_pageDrawing fills a page again when it is
    // drawn.
    m_scoreDoc->layout()->createEmptyTemplate(p, voices.xml().toUtf8());

    if (n > 0) {
        // Page 1 holds the shortened first bar and later pages hold a whole bar each. With 4/4 and
        // a 1/4 upbeat, page 1 gets ticksOf(3/4) and page 2 gets ticksOf(1). Page 0 gets no
        // explicit duration.
        m_scoreDoc->setExplSystemDuration(1, ticksOf(d1));
        for (int page = 2; page <= n; ++page)
            m_scoreDoc->setExplSystemDuration(page, ticksOf(d));
    }
}

void ScoreWidget::adaptDocWidths()
{
    const BeatTable& beats = m_doc->beatTable;
    const rational d = beats.musicTime.getRhythmDur();
    const rational d1 = d - beats.upbeat;
    // m counts every page, including page 0.
    const int m = m_scoreDoc->numSystems();
    if (m == 0)
        return;
    // Page borders on the time axis: 0, the rhythm origin, then the bar line ending each bar.
    QVector<double> x(m + 1, 0.0);
    // Page 0 ends at the rhythm origin; page i (for i ≥ 1) ends at the rhythm time d1 + (i−1)·d,
    // mapped through real time to an extended sample index.
    x[1] = m_view->sampleIndToExtSampleInd(beats.originSample);
    for (int i = 1; i < m; ++i)
        x[i + 1] = m_view->timeToExtSampleInd(beats.rhythmT2Time((d1 + rational(i - 1, 1) * d).getD()));

    // The score view applies the score axis zoom itself, so the time-axis zoom divided by that
    // zoom brings sample borders to the score's unzoomed scale.
    const double f = xScrZ()->zoomF() / yScrZ()->zoomF();
    QVector<int> p(m + 1);
    for (int i = 0; i <= m; ++i)
        p[i] = roundHalfUp(x[i] * f / PIX_PER_HMM);
    QVector<int> widths(m);
    for (int j = 0; j < m; ++j)
        widths[j] = std::max(1, p[j + 1] - p[j]);
    m_scoreDoc->setSpecialPageWidths(widths);
}

void ScoreWidget::pageRange(int page, rational& start, rational& end) const
{
    const BeatTable& beats = m_doc->beatTable;
    const rational d = beats.musicTime.getRhythmDur();
    // For example, with d = 3/4 and a 1/4 upbeat, page 1 spans [0, 1/2), page 2 spans [1/2, 5/4)
    // and page 3 spans [5/4, 2). Page 0 and below span the empty range [0, 0).
    if (page <= 1) {
        start = rational(0, 1);
        end = page == 1 ? d - beats.upbeat : rational(0, 1);
        return;
    }
    start = rational(page - 1, 1) * d - beats.upbeat;
    end = start + d;
}

void ScoreWidget::on_pageDrawing(int nPage)
{
    if (nPage <= 0)
        return; // the lead-in never holds chords
    rational start, end;
    pageRange(nPage, start, end);

    const ScoreTable& score = m_doc->scoreTable;
    const VoiceTable& voices = m_doc->voiceTable;
    // Only voices present in both the voice table and the score table are filled.
    const int voiceCount = std::min<int>(voices.voiceCount, int(score.voiceChords.size()));
    QVector<TPos> positions;
    QVector<QVector<ScoreChord>> chords;
    for (int v = 0; v < voiceCount; ++v) {
        int staff = 0, voiceInStaff = 0;
        voices.getStaffFromVoice(v, staff, voiceInStaff);
        positions.append(TPos(nPage, staff, voiceInStaff, 0, 0, 0, 0));
        const std::vector<rational>& starts = score.chordStarts[size_t(v)];
        const std::vector<CMusicChord>& voiceChords = score.voiceChords[size_t(v)];
        // The chord starts are sorted, so two binary searches find the chords starting in [start,
        // end). The upper index is clamped to the chord count so it never reads past voiceChords.
        const auto first = std::lower_bound(starts.begin(), starts.end(), start) - starts.begin();
        const auto last = std::min<std::ptrdiff_t>(std::lower_bound(starts.begin(), starts.end(), end) - starts.begin(),
                                                   std::ptrdiff_t(voiceChords.size()));
        QVector<ScoreChord> list;
        for (auto i = first; i < last; ++i) {
            ScoreChord rec;
            voiceChords[size_t(i)].getScoreChord(rec);
            list.append(rec);
        }
        chords.append(list);
    }
    ScorePropsChordsTupletsMeta meta;
    meta.bracketTriplets = true;
    meta.autoBeam = true;
    // Only page 1 is marked as an upbeat bar, and only when the upbeat is non-zero.
    const bool upbeat = nPage == 1 && m_doc->beatTable.upbeat != rational(0, 1);
    m_scoreDoc->insertChordSequence(positions, chords, meta, voices.voiceColors, QString(""), true, upbeat);
    // After the insertion the view's tone selection is shown again, now including chords just
    // placed on this page.
    adaptSel(false);
}

// ---- Document changes ----------------------------------------------------------------------------

bool ScoreWidget::needsRebuild(int nFlags) const
{
    // Changed beats always rebuild the frame. Voice, key and tone changes rebuild it only when the
    // layout XML, the key or the score end actually differs from the copies; for example, a tone
    // edit that keeps totalEnd only refills the pages.
    return (nFlags & RecogOp::ChangedBeats) ||
           ((nFlags & RecogOp::ChangedVoices) && m_doc->voiceTable.xml() != m_layoutCopy) ||
           ((nFlags & RecogOp::ChangedRecog) && m_doc->toneTable.key != m_keyCopy) ||
           ((nFlags & RecogOp::ChangedTones) && m_doc->scoreTable.totalEnd != m_scoreEndCopy);
}

void ScoreWidget::takeCopies()
{
    m_layoutCopy = m_doc->voiceTable.xml();
    m_keyCopy = m_doc->toneTable.key;
    m_scoreEndCopy = m_doc->scoreTable.totalEnd;
}

void ScoreWidget::on_docChanged(int nFlags)
{
    // The widths depend on the new page count, and the scroll position depends on the widths, so
    // this order is needed.
    if (needsRebuild(nFlags)) {
        createDocFrame();
        adaptDocWidths();
        adaptScroll();
        m_scoreView->invalidatePages();
    } else if (nFlags & RecogOp::ChangedTones) {
        // The pages are filled again with the new chords when they are next drawn.
        m_scoreView->invalidatePages();
    }
    // The copies are renewed after every change, rebuilt or not, so the next comparison is against
    // the current document.
    takeCopies();
}

void ScoreWidget::on_playCursorChanged(double, double)
{
    // The play cursor is drawn only while the tone cursor is hidden (see paintCursor), so only
    // then does a move need a repaint.
    if (!m_view->isToneCursorVisible(false))
        repaintScore();
}

void ScoreWidget::on_docFinishingChanged(bool) { adaptInteractionFlags(); }

void ScoreWidget::on_displayModeChanged()
{
    adaptCursorFlags();
    adaptInteractionFlags();
    repaintScore();
}

void ScoreWidget::on_lightingTonesChanged() { repaintScore(); }

void ScoreWidget::on_viewSelectionChanged()
{
    adaptSel(false);
    repaintScore();
}

void ScoreWidget::on_toneCursorBlinkVisibleChanged() { repaintScore(); }

void ScoreWidget::on_toneCursorTrackVisibleChanged()
{
    adaptSelAdjustColors();
    repaintScore();
}

void ScoreWidget::on_soundStateChanged()
{
    // The sound state feeds isToneCursorVisible and canEditTones, so the selection display, the
    // cursor flags and the interaction flags are all refreshed.
    adaptSel(false);
    adaptCursorFlags();
    adaptInteractionFlags();
    repaintScore();
}

// ---- Scrolling and zooming -------------------------------------------------------------------------

void ScoreWidget::doScrZUpdate(bool scrolled, int, int)
{
    // Scrolling alone leaves the zoom, and with it the page widths, unchanged; only a zoom change
    // sets the zoom and recomputes the widths.
    if (!scrolled) {
        m_scoreView->setZoom(yScrZ()->zoomF());
        adaptDocWidths();
    }
    adaptScroll();
}

void ScoreWidget::adaptScroll() { setScrollPos(m_scoreView, scrollPosPix()); }

bool ScoreWidget::doWheelZoom(double steps)
{
    // Each wheel step scales every zoom by 1.05: two steps give 1.1025, and one step back gives
    // about 0.952.
    m_view->scaleAllZooms(std::pow(1.05, steps));
    return true;
}
