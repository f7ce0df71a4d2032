/*
 * Draws each voice's pitch range as a vertical bar in the voice's colour with a grip at each end,
 * and lets a left-button drag on a grip move that range's lower or upper bound. All positions come
 * from two sources: the view's pitch-to-pixel mapping (rowTop, rowBottom) for y, and a fixed
 * margin and spacing scaled to the host's width for x. Hover rectangles are built from the same
 * geometry as the painting, so what is drawn and what is hit agree. Hover data is a two-element
 * list [voice, part], read back by hoveredPart in every query. A drag runs trackStart, trackMove,
 * trackEnd in that order: the first opens one editor operation, the moves feed it whole voice
 * tables, and the last closes it.
 */
#include "gui/recogView/ObjTonePitches.h"

#include "gui/managers/guiConstants.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ScrollZoomClientWidget.h"
#include "gui/recogView/ScrollZoomWidget.h"
#include "gui/recogView/ViewServices.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogOpVoiceTabValuesDrag.h"
#include "music/NoteLib.h"
#include "mrvHelper/painterGuards.h"
#include "wave/NeuroRecogVoicesGrouper.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

QString noteName(int pitch)
{
    return MrvHelper::NoteLib::midiNoteName(unsigned(pitch), MrvHelper::NoteLib::midiEnharmonicBoth);
}

// True for 1.0, false for 4.95; the half-sizes are tested with it to decide whether a shape needs
// a half-pixel shift for its edges to fall on pixel boundaries.
bool isWhole(double x) { return x == std::floor(x); }

} // namespace

ObjTonePitches::ObjTonePitches(RecogView* view, ScrollZoomClientWidget* host)
    : m_doc(view->doc())
    , m_view(view)
    , m_host(host)
{
}

// ---- Geometry --------------------------------------------------------------------------------

int ObjTonePitches::desiredWidgetW() const
{
    // Layout width in design units: a margin on each side plus one spacing between neighbouring
    // voices, e.g. 4 voices give 3 * 15 + 2 * 15 = 75; lineX scales this to the host's real width.
    return (m_doc->voiceTable.voiceCount - 1) * m_spacing + 2 * m_margin;
}

double ObjTonePitches::lineX(int voice) const
{
    // Scales the design position margin + voice * spacing to the host width and rounds it, e.g.
    // host 150 px with design width 75 puts voice 1 at 150 / 75 * 30 = 60.
    const double x = qRound(double(m_host->width()) / desiredWidgetW() * (m_margin + voice * m_spacing));
    // With the whole half-width 1.0 the centre stays on a pixel boundary, so the 2-px bar covers
    // exactly two pixel columns; a fractional half-width moves the centre to a pixel centre
    // instead.
    return isWhole(m_barHalfW) ? x : x + 0.5;
}

// A pitch's row spans pitch - 0.5 to pitch + 0.5; higher pitches lie higher on screen, so pitch +
// 0.5 gives the top edge, and flooring both edges makes neighbouring rows share an edge without
// gaps.
int ObjTonePitches::rowTop(int pitch) const { return int(std::floor(m_view->pitchToPix(pitch + 0.5))); }

int ObjTonePitches::rowBottom(int pitch) const { return int(std::floor(m_view->pitchToPix(pitch - 0.5))); }

// The upper grip sits on the top edge of the highest pitch's row, the lower grip on the bottom
// edge of the lowest pitch's row, before the clamp below.
double ObjTonePitches::gripY(int voice, int part) const
{
    const NeuroRecogVoice& recog = m_doc->voiceTable.values()[voice].recog;
    double y = part == GripUpper ? rowTop(recog.maxPitch) : rowBottom(recog.minPitch);
    if (!isWhole(m_gripHalfH))
        y += 0.5;
    // A grip at the end of the pitch axis stays wholly inside the content.
    int offset = 0, end = 0, length = 0;
    // offset is the scroll position and length the full content height in pixels, so y + offset is
    // the grip's place in the whole content.
    m_host->yScrZ()->getPixelValues(offset, end, length);
    // E.g. length 400 and y + offset 400 give 399, so the 2-px-high grip ends at the content's
    // last pixel.
    y = std::max(m_gripHalfH, std::min(y + offset, length - m_gripHalfH));
    return y - offset;
}

QRectF ObjTonePitches::gripRect(int voice, int part) const
{
    const QPointF c(lineX(voice), gripY(voice, part));
    return QRectF(c.x() - m_gripHalfW, c.y() - m_gripHalfH, 2 * m_gripHalfW, 2 * m_gripHalfH);
}

// Grips get their rectangle grown by m_hoverTol (3 px) on every side; the bar's zone is the
// stretch between the two grips, widened by the same tolerance.
QRectF ObjTonePitches::hoverRect(int voice, int part) const
{
    if (part != Bar)
        return gripRect(voice, part).adjusted(-m_hoverTol, -m_hoverTol, m_hoverTol, m_hoverTol);
    const double x = lineX(voice);
    const double w = m_barHalfW + m_hoverTol;
    // The bar zone runs from just below the upper grip to just above the lower grip, so a point
    // near a grip can hit both the grip's grown rectangle and the bar.
    return QRectF(QPointF(x - w, gripY(voice, GripUpper) + m_gripHalfH),
                  QPointF(x + w, gripY(voice, GripLower) - m_gripHalfH));
}

// ---- Hover -----------------------------------------------------------------------------------

void ObjTonePitches::hoveredPart(const ObjHoverData& data, int& voice, int& part)
{
    // Missing entries fall back to voice -1 and part Bar, so callers that index by voice check its
    // range first.
    const QVariantList list = data.data.toList();
    voice = list.value(0, -1).toInt();
    part = list.value(1, 0).toInt();
}

QVector<ObjHoverData> ObjTonePitches::queryHoverObjs(const QPoint& pos) const
{
    QVector<ObjHoverData> result;
    // Every voice and every part is tested, so one point can yield several entries; the bar's
    // entry carries 2 as the first ObjHoverData value, each grip's entry 1.
    for (int v = 0; v < m_doc->voiceTable.voiceCount; ++v)
        for (int part : {GripLower, Bar, GripUpper})
            if (hoverRect(v, part).contains(pos))
                result.append(ObjHoverData(part == Bar ? 2 : 1, QVariantList{v, part}));
    return result;
}

void ObjTonePitches::updateHover() { m_host->update(); }

bool ObjTonePitches::queryCursor(const ObjHoverData& data, QCursor& cursor) const
{
    int voice, part;
    hoveredPart(data, voice, part);
    // The bar gets no resize cursor because trackStart refuses to drag it; it only shows tips.
    if (part == Bar)
        return false;
    cursor = Qt::SizeVerCursor;
    return true;
}

QString ObjTonePitches::rangeText(int voice) const
{
    const NeuroRecogVoice& recog = m_doc->voiceTable.values()[voice].recog;
    return tr("%1 - %2").arg(noteName(recog.minPitch), noteName(recog.maxPitch));
}

QString ObjTonePitches::queryToolTip(const ObjHoverData& data) const
{
    int voice, part;
    hoveredPart(data, voice, part);
    if (voice < 0 || voice >= m_doc->voiceTable.voiceCount)
        return QString();
    // The voice name is HTML-escaped because the tooltip is rich text; white-space:pre keeps name
    // and range from wrapping.
    QString text = "<p style='white-space:pre'>" +
                   tr("Tonhöhenbereich '%1':").arg(m_doc->voiceTable.voiceName(voice).toHtmlEscaped()) +
                   tr("<br>%1 - %2").arg(noteName(m_doc->voiceTable.values()[voice].recog.minPitch),
                                         noteName(m_doc->voiceTable.values()[voice].recog.maxPitch)) +
                   "</p>";
    if (part == Bar)
        text += tr("<p>Verändern durch Ziehen der Anfasser am oberen/unteren Ende.</p>");
    return text;
}

QString ObjTonePitches::queryStatusTip(const ObjHoverData& data) const
{
    int voice, part;
    hoveredPart(data, voice, part);
    if (voice < 0 || voice >= m_doc->voiceTable.voiceCount)
        return QString();
    // The status tip is plain text, so the name goes in unescaped here.
    QString text = tr("Tonhöhenbereich '%1': ").arg(m_doc->voiceTable.voiceName(voice)) + rangeText(voice);
    if (part == Bar)
        text += tr(".  Verändern durch Ziehen der Anfasser am oberen/unteren Ende.");
    return text;
}

// ---- Drag ------------------------------------------------------------------------------------

int ObjTonePitches::trackStart(QMouseEvent* event)
{
    int voice, part;
    hoveredPart(hoverData(), voice, part);
    // Only a left-button press on a grip of an existing voice starts a drag; 0 declines the press,
    // and 2 is returned once the operation is open.
    if (part == Bar || event->button() != Qt::LeftButton || voice < 0 || voice >= m_doc->voiceTable.voiceCount)
        return 0;
    const NeuroRecogVoice& recog = m_doc->voiceTable.values()[voice].recog;
    // The bound's value at the press; every move is computed from it, so rounding from earlier
    // moves never adds up.
    m_startPitch = part == GripLower ? recog.minPitch : recog.maxPitch;
    m_dragVoice = voice;
    m_dragPart = part;
    // The operation starts with the view's current selection and stays in m_op until trackEnd
    // clears it.
    m_op = new RecogOpVoiceTabValuesDrag(m_doc, m_view->selection());
    m_doc->editor->startOp(m_op);
    return 2;
}

void ObjTonePitches::trackMove(int, int dy)
{
    RecogDoc* doc = m_doc;
    const double rowH = m_view->toneH();
    // Without rows (a pane of no height) there is no pitch to move to.
    if (!doc || !m_op || !(rowH > 0))
        return;
    // The new pitch is taken relative to m_startPitch, so dy is used as the offset since the
    // press. Moving up (negative dy) raises the pitch, e.g. rowH 8 and dy -20 give trunc(-2.5) =
    // -2 and a pitch 2 higher; trunc means a full row must be passed in either direction.
    const int pitch = m_startPitch - int(std::trunc(dy / rowH));
    QVector<VoiceValues> values = doc->voiceTable.values();
    NeuroRecogVoice& recog = values[m_dragVoice].recog;
    // The upper bound stays at most the document's maxPitch and never below the voice's minPitch;
    // the lower bound mirrors this, so a range always keeps at least one pitch. E.g. min 60, max
    // 62, upper dragged to 55 gives max(55, 60) = 60.
    if (m_dragPart == GripUpper)
        recog.maxPitch = std::max(std::min(pitch, doc->maxPitch), recog.minPitch);
    else
        recog.minPitch = std::max(std::min(pitch, recog.maxPitch), doc->minPitch);
    // When clamping leaves the table as it is, nothing is sent, so moves within one row give no
    // editor updates or status text.
    if (values == doc->voiceTable.values())
        return;
    ViewServices::instance().showStatusInfo(
        tr("Tonhöhenbereich: %1 - %2").arg(noteName(recog.minPitch), noteName(recog.maxPitch)));
    // change reports whether the operation took the values; updateOp then fills sel, which the
    // view applies with its scroll rule.
    const bool changed = m_op->change(values);
    RecogSel sel;
    doc->editor->updateOp(changed, sel);
    m_view->setSelection(sel, true, RecogView::ScrollAllButAlways);
}

void ObjTonePitches::trackEnd(int, int)
{
    // m_doc is a QPointer and reads null once the document is gone; then endOp is skipped.
    if (m_doc && m_op)
        m_doc->editor->endOp(tr("Tonhöhenbereich"));
    m_op = nullptr;
    // The range text shown during the drag is cleared from the status line.
    ViewServices::instance().showStatusInfo(QString());
}

// ---- Painting --------------------------------------------------------------------------------

void ObjTonePitches::paint(QPainter* painter, const QRect&)
{
    const VoiceTable& voices = m_doc->voiceTable;
    NeuroRecogVoicesGrouper grouper;
    // The grouper is built from the voices' recognition settings to learn which pitches each voice
    // keeps after grouping.
    grouper.init(voices.recogVoices());
    MrvHelper::AntiAlias antiAlias(painter, true);
    for (int v = 0; v < voices.voiceCount; ++v) {
        const QColor color = voices.voiceColors.value(v);
        const NeuroRecogVoice& recog = voices.values()[v].recog;
        const double x = lineX(v);
        // Each pitch row of the range is drawn as its own segment.
        for (int j = recog.minPitch; j <= recog.maxPitch; ++j) {
            const int top = rowTop(j), bottom = rowBottom(j);
            // A small inset at top and bottom leaves a gap between rows: a tenth of the row
            // height, at most 1 px, e.g. 0.6 for a 6-px row and 1 for a 20-px row.
            const double d = std::min(1.0, 0.1 * (bottom - top));
            // Pitches the grouper leaves to another voice are drawn at 0.3 opacity; the opacity
            // guard is scoped to one row and restored after it.
            const bool own = j >= grouper.voiceMinPitch.value(v) && j <= grouper.voiceMaxPitch.value(v);
            MrvHelper::Opacity opacity(painter, own ? 1.0 : 0.3);
            painter->fillRect(QRectF(QPointF(x - m_barHalfW, top + d), QPointF(x + m_barHalfW, bottom - d)), color);
        }
        painter->fillRect(gripRect(v, GripLower), color);
        painter->fillRect(gripRect(v, GripUpper), color);
    }
    // The hover highlight is drawn last, over the bars and grips.
    if (isHovered()) {
        int voice, part;
        hoveredPart(hoverData(), voice, part);
        if (voice >= 0 && voice < voices.voiceCount)
            painter->fillRect(hoverRect(voice, part), COL_HOVER);
    }
}
