/*
 * Keeps a one-system score document that holds only the clefs, key and time signatures of the
 * recognition document, shown by an embedded score view. On each document change it compares the
 * time signature, voice layout XML and key against copies taken the last time, and rebuilds only
 * on a real difference. The column width follows from where a first note would stand plus a factor
 * of the staff line distance, at the current zoom. The inner view is right-aligned against the
 * separator and shifted by the vertical scroll offset. A right click chooses the clef, time or key
 * pop-up by the clicked object's index.
 */
#include "gui/recogView/ScoreSignatureWidget.h"

#include "gui/managers/guiConstants.h"
#include "gui/managers/keyTools.h"
#include "gui/recogView/MusicKeyMenu.h"
#include "gui/recogView/MusicTimeMenu.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ScoreWidget.h"
#include "gui/workSurface/ClefMenu.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogOp.h"

#include "mrvHelper/QMenuX.h"
#include "platform/staffcore/StaffCore.h"
#include "platform/staffcore/StaffCoreDoc.h"

#include "score/beatRounding.h"
#include "score/scoreLibrary.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace {

// PIX_PER_MM divided by 100, the factor adaptWidth uses to turn the score document's lengths into
// pixels at zoom 1.
constexpr double PIX_PER_HMM = PIX_PER_MM / 100.0;
// How far right of the click the pop-ups open.
const int MenuOffset = 20;

} // namespace

ScoreSignatureWidget::ScoreSignatureWidget(RecogView* view, ScrollZoomWidget* scoreAxis)
    : ScrollZoomClientWidget(nullptr, scoreAxis)
    , m_doc(view->doc())
    , m_view(view)
{
    setObjectName(QStringLiteral("ScoreSignatureWidget"));
    // Copies are taken first, so the first on_docChanged compares against the state at
    // construction.
    takeCopies();
    m_sigView = new StaffCoreView(this);
    configSignatureView();
    // The menus run after the score view's own mouse handling: a document closed while one is
    // open takes the score view with it, which must not happen inside its own handler.
    connect(m_sigView, &StaffCoreView::si_contextClicked, this, &ScoreSignatureWidget::on_contextClicked,
            Qt::QueuedConnection);
    // The score library creates this document and the destructor closes it.
    m_sigDoc = scoreLibrary().createEmptyDoc(QStringLiteral("doc"));
    m_sigView->setDoc(m_sigDoc);
    createMenus();

    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    connect(m_doc, &AbstractDoc::si_changed, this, &ScoreSignatureWidget::on_docChanged);
    // adaptDoc asks the view for a cursor rectangle, so the view must already show the signature
    // document. The following zoom update then sets the width and the geometry.
    adaptDoc();
    doScrZUpdate(false, 0, 0);
}

ScoreSignatureWidget::~ScoreSignatureWidget()
{
    disconnect(m_sigView, nullptr, this, nullptr);
    scoreLibrary().closeDoc(m_sigDoc);
}

void ScoreSignatureWidget::configSignatureView()
{
    StaffCoreView* v = m_sigView;
    ScoreWidget::configPaneView(v, COL_SCORESIG_PAPER);
    v->setPageMultiNumCols(1);
    v->setInteractionFlags(1);
}

void ScoreSignatureWidget::createMenus()
{
    m_clefMenu = new ClefMenu;
    m_clefMenuHost = MrvHelper::createWidgetMenuX(m_clefMenu, this);
    m_clefMenuHost->suppressAdaptGeomOnEachVis();
    connect(m_clefMenu, &ClefMenu::si_closeMenu, m_clefMenuHost, &QMenu::close);
    m_keyMenu = new MusicKeyMenu;
    m_keyMenuHost = MrvHelper::createWidgetMenuX(m_keyMenu, this);
    m_timeMenu = new MusicTimeMenu;
    m_timeMenuHost = MrvHelper::createWidgetMenuX(m_timeMenu, this);
}

void ScoreSignatureWidget::takeCopies()
{
    m_timeCopy = m_doc->beatTable.musicTime;
    m_layoutCopy = m_doc->voiceTable.xml();
    m_keyCopy = m_doc->toneTable.key;
}

// ---- The signature document ----------------------------------------------------------------------

void ScoreSignatureWidget::adaptDoc()
{
    const VoiceTable& voices = m_doc->voiceTable;
    ScoreLayoutTemplateParams p = ScoreWidget::paneTemplateParams(m_doc);
    p.numSystems = 1;
    p.repeatSignatures = true;
    p.systemPerPage = false;
    p.fixedPageWidths = false;
    m_sigDoc->layout()->createEmptyTemplate(p, voices.xml().toUtf8());

    // Where a first note would follow the signatures: just behind the last signature object.
    TPos end(0, 0, 0, 0, 0, 0, 0);
    // numNoteObjs counts the objects at this position, so obj points one past the last signature
    // object.
    end.obj = m_sigDoc->numNoteObjs(end);
    m_firstNoteX = m_sigView->cursorRect(TSelection(end)).left();
}

void ScoreSignatureWidget::adaptWidth()
{
    const double d = m_sigDoc->staffLineDist(TPos(0, 0, 0, 0, 0, 0, 0));
    // The width is the first-note position plus one staff line distance times m_widthFactor (1.0).
    // Zoom and PIX_PER_HMM turn it into pixels, and the separator is added, giving at least 1
    // pixel.
    const double w = m_firstNoteX + d * m_widthFactor;
    const int pixels = roundHalfUp(m_sigView->zoom() * PIX_PER_HMM * w);
    const int width = std::max(1, pixels + m_border);
    // An unchanged width skips updateGeometry, so repeated zoom updates cause no new layout pass.
    if (width == m_sizeHintWidth)
        return;
    m_sizeHintWidth = width;
    updateGeometry();
}

void ScoreSignatureWidget::adaptGeometry()
{
    // Right-aligns the view against the separator. With width 120 and a hint of 81, columnW is 119
    // and h is 80, so the view covers x 39 to 118. A narrower column pins the view at x 0 and cuts
    // it to the column width.
    const int columnW = width() - m_border;
    // Before adaptWidth has run, the hint is -1, so h falls back to 1.
    int h = m_sizeHintWidth - m_border;
    if (h <= 0)
        h = 1;
    int offset = 0, end = 0, length = 0;
    // The view is moved up by the scroll offset and made as tall as the whole zoomed score length,
    // which scrolls it in step with the score axis.
    yScrZ()->getPixelValues(offset, end, length);
    const int height = std::max(1, length);
    if (columnW >= h)
        m_sigView->setGeometry(columnW - h, -offset, h, height);
    else
        m_sigView->setGeometry(0, -offset, std::max(columnW, 1), height);
    setScrollPos(m_sigView, QPoint(0, 0));
}

// ---- Reactions -----------------------------------------------------------------------------------

void ScoreSignatureWidget::on_docChanged(int nFlags)
{
    // A flag alone does not rebuild: ChangedBeats with an unchanged time signature leaves the
    // column as it is.
    const bool rebuild = ((nFlags & RecogOp::ChangedBeats) && m_doc->beatTable.musicTime != m_timeCopy) ||
                         ((nFlags & RecogOp::ChangedVoices) && m_doc->voiceTable.xml() != m_layoutCopy) ||
                         ((nFlags & RecogOp::ChangedRecog) && m_doc->toneTable.key != m_keyCopy);
    if (rebuild) {
        adaptDoc();
        adaptWidth();
        adaptGeometry();
        update();
    }
    // The copies are refreshed on every change, with or without a rebuild.
    takeCopies();
}

void ScoreSignatureWidget::on_contextClicked(StaffCoreView::ClickContext clickContext, const TSelection& contextSel,
                                             const QPoint& screenPos)
{
    if (clickContext != StaffCoreView::ccSignature)
        return;
    // The clicked signature becomes the selection while its menu is open. Afterwards only its
    // context part is removed.
    m_sigView->setSelection(contextSel, false, false);
    const int obj = contextSel.StartPos().obj;
    QMenu* menu = nullptr;
    // Index 0 opens the clef menu and the last index the time menu. Every index between them opens
    // the key menu.
    if (obj == 0) {
        m_clefMenu->adapt(m_view, contextSel.pos.staff);
        menu = m_clefMenuHost;
    } else if (obj == m_sigDoc->numNoteObjs(contextSel.pos) - 1) {
        m_timeMenu->adapt(m_view);
        menu = m_timeMenuHost;
    } else {
        m_keyMenu->adapt(m_view);
        menu = m_keyMenuHost;
    }
    // The document may be closed while the menu runs, and this column with it.
    const QPointer<ScoreSignatureWidget> alive(this);
    menu->exec(screenPos + QPoint(MenuOffset, 0));
    if (!alive)
        return;
    TSelection sel = m_sigView->selection();
    sel.RemoveContext();
    m_sigView->setSelection(sel, false, false);
}

// ---- Geometry and painting -----------------------------------------------------------------------

void ScoreSignatureWidget::doScrZUpdate(bool scrolled, int, int)
{
    // A pure scroll changes neither zoom nor width, so it only needs the view repositioned.
    if (!scrolled) {
        m_sigView->setZoom(yScrZ()->zoomF());
        adaptWidth();
        update();
    }
    adaptGeometry();
}

void ScoreSignatureWidget::resizeEvent(QResizeEvent* event)
{
    ScrollZoomClientWidget::resizeEvent(event);
    adaptGeometry();
}

void ScoreSignatureWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), COL_SCORESIG_PAPER);
    int offset = 0, end = 0, length = 0;
    yScrZ()->getPixelValues(offset, end, length);
    // When the zoomed view ends past the score, the area below is painted in the under-zoom
    // colour. With length 600, offset 100 and end 800, the fill runs from y 500 to 699, with its
    // border line on row 500.
    if (end > length) {
        const int top = length - offset;
        painter.fillRect(QRect(QPoint(0, top), QPoint(width() - 1, end - offset - 1)), COL_UNDERZOOM_BACKR);
        painter.setPen(COL_UNDERZOOM_BORDER);
        painter.drawLine(QPointF(0, top + 0.5), QPointF(width(), top + 0.5));
    }
    // The separator is m_border pixels wide at the right edge of the content rectangle, the edge
    // adaptGeometry aligns the view against.
    const QRect content = contentRect();
    painter.fillRect(QRect(content.right() + 1 - m_border, content.top(), m_border, content.height()),
                     COL_SCORESIG_LINE);
}
