// The beat elements: geometry, hover and painting. Clicks, drags and the context menu are in
// ObjBeatElemsTrack.cpp.
#include "gui/recogView/ObjBeatElems.h"

#include "gui/managers/IconManager.h"
#include "gui/managers/guiConstants.h"
#include "gui/managers/keyTools.h"
#include "gui/managers/paintTools.h"
#include "gui/managers/painterGuards.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ScrollZoomClientWidget.h"
#include "gui/recogView/ScrollZoomWidget.h"
#include "gui/recogView/SpecWidget.h"
#include "gui/research/forschData.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "wave/CWaveSpectrum.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Behind every other drawable but the time elements' play start and the intensity drag.
constexpr int kHoverPriority = std::numeric_limits<int>::max() - 3;
// Bar numbers sit below the rhythm time scale of the tone pane.
constexpr int kRhythmTScaleH = 10;

// Registers ObjBeatElemsHD with the meta-type system, together with an equality comparator, so
// that QVariants holding it can be compared by value.
void registerHoverType()
{
    // The static initialiser runs only once, on the first construction.
    static const bool registered = [] {
        qRegisterMetaType<ObjBeatElemsHD>("ObjBeatElemsHD");
        QMetaType::registerEqualsComparator<ObjBeatElemsHD>();
        return true;
    }();
    Q_UNUSED(registered);
}

// Returns the index of the first marker at or after the sample; the markers must be sorted by
// sample. Example: with markers at 100, 200 and 300, sample 200 gives 1.
int firstMarkerFrom(const QVector<BeatMarker>& markers, int sample)
{
    return int(std::lower_bound(markers.begin(), markers.end(), sample,
                                [](const BeatMarker& m, int s) { return m.sample < s; }) -
               markers.begin());
}

// Returns the index of the first marker strictly after the sample: markers 100, 200 and 300 with
// sample 200 give 2, so subtracting one gives the last marker at or before the sample.
int firstMarkerAfter(const QVector<BeatMarker>& markers, int sample)
{
    return int(std::upper_bound(markers.begin(), markers.end(), sample,
                                [](int s, const BeatMarker& m) { return s < m.sample; }) -
               markers.begin());
}

// Does the same two searches over the beat lines, which must be sorted by sample.
int firstLineFrom(const QVector<BeatLine>& lines, int sample)
{
    return int(std::lower_bound(lines.begin(), lines.end(), sample,
                                [](const BeatLine& l, int s) { return l.sample < s; }) -
               lines.begin());
}

int firstLineAfter(const QVector<BeatLine>& lines, int sample)
{
    return int(std::upper_bound(lines.begin(), lines.end(), sample,
                                [](int s, const BeatLine& l) { return s < l.sample; }) -
               lines.begin());
}

} // namespace

// m_mode selects either the marker strip or the lines on a pane. The host is the widget whose
// width and content rect set all the geometry.
ObjBeatElems::ObjBeatElems(RecogView* view, Mode mode, ScrollZoomClientWidget* host)
    : m_doc(view->doc())
    , m_view(view)
    , m_mode(mode)
    , m_host(host)
{
    registerHoverType();
}

// ---- Geometry ----------------------------------------------------------------------------------

int ObjBeatElems::xForMarker(int sample) const
{
    // Converts a sample index to pixel x through time, rounding half up; sampleAtX does the
    // reverse conversion.
    return roundPixHalfUp(m_view->timeToPix(m_doc->sampleIndToTime(sample), true));
}

int ObjBeatElems::sampleAtX(double x) const
{
    return roundPixHalfUp(m_doc->timeToSampleInd(m_view->pixToTime(x, true)));
}

void ObjBeatElems::getBeatLineArea(int& first, int& last) const
{
    // The search area reaches past each widget edge by twice the widest line-plus-margin or tempo
    // dot, so elements cut off at an edge are still found.
    const int margin = 2 * std::max({m_barLineW + m_barLineMargin, m_beatLineW + m_beatLineMargin,
                                     int(std::ceil(m_tempoDotRadius))});
    const QVector<BeatLine>& lines = m_doc->beatTable.beatLines;
    first = firstLineFrom(lines, sampleAtX(-margin));
    // When no line lies in the area, last ends up as first - 1, and the loops over first..last
    // then do nothing.
    last = firstLineAfter(lines, sampleAtX(m_host->width() + margin)) - 1;
    // Bar numbers and tempo dots reach into the neighbouring bar.
    const int numerator = m_doc->beatTable.musicTime.numerator;
    first = std::max(0, first - numerator);
    last = std::min(lines.size() - 1, last + numerator);
}

void ObjBeatElems::getMarkerArea(int& first, int& last) const
{
    // Uses a margin of twice the marker's half width plus its hover margin, so markers partly past
    // an edge are still hit and painted.
    const int margin = 2 * (m_markerHalfW + m_markerMargin);
    const QVector<BeatMarker>& markers = m_doc->beatTable.markers;
    first = firstMarkerFrom(markers, sampleAtX(-margin));
    last = firstMarkerAfter(markers, sampleAtX(m_host->width() + margin)) - 1;
}

bool ObjBeatElems::isBarLine(int line) const
{
    // A beat-0 line counts as a bar line only while bar lines are shown; otherwise it is sized and
    // hit like a beat line.
    return m_doc->beatTable.beatLines[line].beat == 0 && m_view->viewSettings().showBarLines;
}

bool ObjBeatElems::isLineDrawn(int line) const
{
    const RecogViewSettings s = m_view->viewSettings();
    // A line is drawn when all beat lines are shown, or when it starts a bar and bar lines are
    // shown.
    return s.showBeatLines || (s.showBarLines && m_doc->beatTable.beatLines[line].beat == 0);
}

QRectF ObjBeatElems::rectForBeatLine(int line, bool forHover) const
{
    const bool bar = isBarLine(line);
    const int w = bar ? m_barLineW : m_beatLineW;
    const int margin = forHover ? (bar ? m_barLineMargin : m_beatLineMargin) : 0;
    double x = xForMarker(m_doc->beatTable.beatLines[line].sample);
    // An odd width is centred on the middle of the pixel: width 3 at x 10 covers 9.0 to 12.0,
    // while width 2 covers 9.0 to 11.0.
    if (w % 2 == 1)
        x += 0.5;
    const QRect content = m_host->contentRect();
    // The rect spans the full content height; forHover widens it by the margin on both sides to
    // make the grab area larger.
    return QRectF(x - w / 2.0 - margin, content.top(), w + 2 * margin, content.height());
}

QRectF ObjBeatElems::rectForMarker(int sample) const
{
    // The box is centred on the middle of the marker's pixel column and grows by the margin plus
    // half a pixel on each side; it serves both the hit test and the highlight.
    const double xc = xForMarker(sample) + 0.5;
    const double half = m_markerHalfW + m_markerMargin + 0.5;
    return QRectF(xc - half, m_markerTop - m_markerMargin, 2 * half, m_markerH + 2 * m_markerMargin);
}

ObjHoverData ObjBeatElems::hoverDataForExistingMarker(int markerIndex) const
{
    return ObjHoverData(kHoverPriority,
                        QVariant::fromValue(ObjBeatElemsHD(ObjBeatElemsHD::ExistingMarker, markerIndex)));
}

ObjHoverData ObjBeatElems::hoverDataForNewMarker(int sample) const
{
    return ObjHoverData(kHoverPriority, QVariant::fromValue(ObjBeatElemsHD(ObjBeatElemsHD::NewMarker, sample)));
}

// Returns -1 for a marker index that no longer exists; otherwise returns the beat line at the
// marker's sample, or at the new-marker sample.
int ObjBeatElems::beatLineIndFromHoverData(const ObjBeatElemsHD& data) const
{
    const BeatTable& beats = m_doc->beatTable;
    if (data.kind == ObjBeatElemsHD::ExistingMarker) {
        if (data.value < 0 || data.value >= beats.markers.size())
            return -1;
        return beats.beatLineAtSample(beats.markers[data.value].sample);
    }
    return beats.beatLineAtSample(data.value);
}

// ---- Hover ---------------------------------------------------------------------------------------

bool ObjBeatElems::hoverRecord(ObjBeatElemsHD& data) const
{
    // Reads the stored hover record back; an existing-marker index is rejected when the marker
    // list has shrunk since the hover.
    if (!isHovered() || !hoverData().data.canConvert<ObjBeatElemsHD>())
        return false;
    data = hoverData().data.value<ObjBeatElemsHD>();
    if (data.kind == ObjBeatElemsHD::ExistingMarker)
        return data.value >= 0 && data.value < m_doc->beatTable.markers.size();
    return data.kind == ObjBeatElemsHD::NewMarker;
}

bool ObjBeatElems::areLinesEditable() const
{
    const RecogViewSettings s = m_view->viewSettings();
    return (m_view->displayMode() == RecogView::DisplayBarLines || s.barLinesAlwaysEditable) && s.showBeatElems;
}

bool ObjBeatElems::queryMarkerHover(const QPoint& pos, ObjBeatElemsHD& data) const
{
    // Pixel centres are tested against the fractional rects.
    const QPointF p(pos.x() + 0.5, pos.y() + 0.5);
    const QVector<BeatMarker>& markers = m_doc->beatTable.markers;
    int first, last;
    getMarkerArea(first, last);
    // Existing markers take precedence over placing a new one.
    for (int i = first; i <= last; ++i) {
        if (rectForMarker(markers[i].sample).contains(p)) {
            data = ObjBeatElemsHD(ObjBeatElemsHD::ExistingMarker, i);
            return true;
        }
    }
    // A new marker is offered only inside the strip's vertical band and only within the audio's
    // samples.
    if (pos.y() < m_markerTop || pos.y() >= m_markerTop + m_markerH)
        return false;
    const int m = sampleAtX(pos.x());
    if (m < 0 || m >= m_doc->numSamples)
        return false;
    // A new marker keeps the minimum beat distance to its neighbours and must not overlap them.
    const int minDist = m_doc->beatTable.minBeatSampleDist();
    const QRectF rect = rectForMarker(m);
    const int next = firstMarkerAfter(markers, m);
    // Example: with a minimum distance of 50 and markers at 100 and 300, a new marker at 140 is
    // refused, while one at 200 is offered as long as its box does not touch theirs.
    if (next > 0) {
        const int prev = markers[next - 1].sample;
        if (m - prev < minDist || rect.intersects(rectForMarker(prev)))
            return false;
    }
    if (next < markers.size()) {
        const int after = markers[next].sample;
        if (after - m < minDist || rect.intersects(rectForMarker(after)))
            return false;
    }
    data = ObjBeatElemsHD(ObjBeatElemsHD::NewMarker, m);
    return true;
}

bool ObjBeatElems::queryLineHover(const QPoint& pos, ObjBeatElemsHD& data) const
{
    // Lines can be grabbed only in the bar-lines mode or when bar lines are set always editable,
    // and in both cases only while beat elements are shown.
    if (!areLinesEditable())
        return false;
    const QPointF p(pos.x() + 0.5, pos.y() + 0.5);
    const BeatTable& beats = m_doc->beatTable;
    int first, last;
    getBeatLineArea(first, last);
    for (int i = first; i <= last; ++i) {
        if (!isLineDrawn(i) || !rectForBeatLine(i, true).contains(p))
            continue;
        const int sample = beats.beatLines[i].sample;
        const int marker = beats.beatMarkerAtSample(sample);
        // Grabbing a line uses the marker at that sample if there is one, and otherwise offers a
        // new marker there, so every line drag goes through a marker.
        data = marker >= 0 ? ObjBeatElemsHD(ObjBeatElemsHD::ExistingMarker, marker)
                           : ObjBeatElemsHD(ObjBeatElemsHD::NewMarker, sample);
        return true;
    }
    return false;
}

QVector<ObjHoverData> ObjBeatElems::queryHoverObjs(const QPoint& pos) const
{
    ObjBeatElemsHD data;
    // Each object serves one mode, and every candidate it returns has the same priority.
    const bool found = m_mode == Markers ? queryMarkerHover(pos, data) : queryLineHover(pos, data);
    if (!found)
        return {};
    return {ObjHoverData(kHoverPriority, QVariant::fromValue(data))};
}

void ObjBeatElems::updateHover()
{
    // In marker mode the whole host repaints, so the hover highlight and the new-marker preview
    // follow the mouse.
    if (m_mode == Markers)
        m_host->update();
    ObjBeatElemsHD data;
    if (!hoverRecord(data)) {
        // The view's highlighted time line follows the hovered marker, and -1 clears it. The flag
        // is true for existing markers, and true for new markers only in line mode.
        m_view->setLightingTimeLine(-1, false);
    } else if (data.kind == ObjBeatElemsHD::NewMarker) {
        m_view->setLightingTimeLine(m_doc->sampleIndToTime(data.value), m_mode == Lines);
    } else {
        m_view->setLightingTimeLine(m_doc->sampleIndToTime(m_doc->beatTable.markers[data.value].sample), true);
    }
}

bool ObjBeatElems::queryCursor(const ObjHoverData& data, QCursor& cursor) const
{
    if (!data.data.canConvert<ObjBeatElemsHD>())
        return false;
    const ObjBeatElemsHD d = data.data.value<ObjBeatElemsHD>();
    // Every line candidate gets the horizontal resize cursor. In the strip only existing markers
    // get the hand, and a new-marker place keeps the default cursor.
    if (m_mode == Lines) {
        cursor = Qt::SizeHorCursor;
        return true;
    }
    if (d.kind != ObjBeatElemsHD::ExistingMarker)
        return false;
    cursor = Qt::PointingHandCursor;
    return true;
}

QString ObjBeatElems::queryToolTip(const ObjHoverData& data) const
{
    if (!data.data.canConvert<ObjBeatElemsHD>())
        return QString();
    const ObjBeatElemsHD d = data.data.value<ObjBeatElemsHD>();
    if (m_mode == Markers)
        return tr("<b>Schlagmarke</b>. Beeinflusst zeitliche Position der Taktstriche und Schläge.");
    const int line = beatLineIndFromHoverData(d);
    if (line < 0)
        return QString();
    if (m_doc->beatTable.beatLines[line].beat == 0)
        return tr("<b>Taktstrich</b>. Ziehen, um Position (mit Hilfe einer Schlagmarke) zu ändern.");
    return tr("<b>Schlaggrenze</b>. Ziehen, um Position (mit Hilfe einer Schlagmarke) zu ändern.");
}

QString ObjBeatElems::queryStatusTip(const ObjHoverData& data) const
{
    if (!data.data.canConvert<ObjBeatElemsHD>())
        return QString();
    const ObjBeatElemsHD d = data.data.value<ObjBeatElemsHD>();
    if (m_mode == Markers) {
        if (d.kind == ObjBeatElemsHD::NewMarker)
            return tr("Klicken, um neue Marke einzufügen");
        return tr("Klicken, um die Marke auszuwählen oder zu verschieben. Mehrere Marken auswählen mit %1- oder "
                  "%2-Taste.")
            .arg(getKeyModifierName(Qt::CTRL), getKeyModifierName(Qt::SHIFT));
    }
    const int line = beatLineIndFromHoverData(d);
    if (line < 0)
        return QString();
    if (m_doc->beatTable.beatLines[line].beat == 0)
        return tr("Taktstrich. Ziehen, um Position (mit Hilfe einer Schlagmarke) zu ändern.");
    return tr("Schlaggrenze. Ziehen, um Position (mit Hilfe einer Schlagmarke) zu ändern.");
}

// ---- Painting ------------------------------------------------------------------------------------

void ObjBeatElems::paint(QPainter* painter, const QRect& rect)
{
    AntiAlias antiAlias(painter, true);
    if (m_mode == Markers)
        paintMarkers(painter);
    else
        paintLines(painter, rect);
}

void ObjBeatElems::paintMarkers(QPainter* painter)
{
    const QVector<BeatMarker>& markers = m_doc->beatTable.markers;
    const RecogSel sel = m_view->selection();
    int first, last;
    getMarkerArea(first, last);
    // Draws in layers: selection fills first, then the hover fill, then the triangles, and the
    // new-marker preview last.
    if (sel.isBeatMarkers()) {
        for (int i = first; i <= last; ++i)
            if (sel.markers.contains(i))
                painter->fillRect(rectForMarker(markers[i].sample), COL_SELECTION);
    }
    ObjBeatElemsHD hovered;
    const bool isHoveredNow = hoverRecord(hovered);
    if (isHoveredNow && hovered.kind == ObjBeatElemsHD::ExistingMarker)
        painter->fillRect(rectForMarker(markers[hovered.value].sample), COL_HOVER);
    for (int i = first; i <= last; ++i)
        drawMarker(painter, markers[i], false);
    if (isHoveredNow && hovered.kind == ObjBeatElemsHD::NewMarker)
        drawMarker(painter, BeatMarker(hovered.value, BeatMarker::BarLine), true);

    // An empty strip shows a centred hint unless the mouse hovers over it; if the hint cannot be
    // scaled to fit the width, nothing is drawn.
    if (markers.isEmpty() && !isHovered()) {
        const QString hint = tr("Hier Schlagmarken setzen, um die Taktstriche / Schläge zu beeinflussen.");
        const QRect content = m_host->contentRect();
        QFont font;
        if (!scaleFontToFitWidth(font, hint, content.width(), m_hintFontSize, 1))
            return;
        Font fontGuard(painter, font);
        Pen pen(painter, COL_GRAY1, 1);
        painter->drawText(content, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, hint);
    }
}

void ObjBeatElems::drawMarker(QPainter* painter, const BeatMarker& marker, bool preview)
{
    // The preview is drawn at 70% opacity and gets an add icon beside it.
    Opacity opacity(painter, preview ? 0.7 : 1.0);
    AntiAlias antiAlias(painter, true);
    Pen pen(painter, COL_BEATMARKER_LINE, 1);
    Brush brush(painter, marker.type == BeatMarker::BarLine ? COL_BEATMARKER_FILL : COL_BEATMARKER_FILL2);
    const double xc = xForMarker(marker.sample) + 0.5;
    const double top = m_markerTop + 0.5;
    const double base = m_markerTop + m_markerH - 0.5;
    // The apex sits at the top of the strip and the base is 2 * m_markerHalfW wide at its bottom;
    // the half-pixel offsets keep the one-pixel outline sharp.
    const QPolygonF triangle({QPointF(xc, top), QPointF(xc - m_markerHalfW, base), QPointF(xc + m_markerHalfW, base)});
    painter->drawPolygon(triangle, Qt::OddEvenFill);
    if (!preview)
        return;
    if (IconManager* icons = IconManager::current()) {
        const QPixmap add = icons->icon(QStringLiteral("add")).pixmap(m_iconSize, m_iconSize);
        painter->drawPixmap(QRect(roundPixHalfUp(xc + 0.5 + m_iconGap), m_iconTop, m_iconSize, m_iconSize), add);
    }
}

void ObjBeatElems::paintLines(QPainter* painter, const QRect& rect)
{
    const RecogViewSettings s = m_view->viewSettings();
    const bool barMode = m_view->displayMode() == RecogView::DisplayBarLines;
    int first, last;
    getBeatLineArea(first, last);

    if (s.showBeatElems) {
        {
            // The beat-element intensity acts as opacity on the line fills only; the guard ends
            // before the bar numbers, which set their own.
            Opacity opacity(painter, m_view->intensity(RecogView::IntensBeatElems));
            for (int i = first; i <= last; ++i)
                if (isLineDrawn(i))
                    painter->fillRect(rectForBeatLine(i, false), isBarLine(i) ? COL_BEATELEMS_1 : COL_BEATELEMS_2);
        }
        if (s.showBarNumbers) {
            for (int i = first; i <= last; ++i)
                if (m_doc->beatTable.beatLines[i].beat == 0)
                    drawBarNumber(painter, i);
        }
    }

    if (barMode && s.showMusicAccents) {
        // The onset curve is scaled so its maximum reaches 20% of the content height; a maximum of
        // zero or below draws nothing.
        const double max = m_doc->onsetValues.maxSampleOnsetMeasure();
        if (max > 0) {
            const double h = m_host->contentRect().height() * 0.2;
            paintCurve(painter, rect, COL_BEATELEMS_3, COL_BEATELEMS_4, [this, max, h](int frame) {
                return m_doc->onsetValues.sampleOnsetMeasure(frame) / max * h;
            });
        }
    }

    const RecogViewForschSettings research = m_view->forschSettings();
    const int measure = research.sampleMeasureIndex;
    // The research curve is drawn only for a valid measure index whose array has one value per
    // sample.
    if (research.sampleMeasure && measure >= 0 && measure < FORSCH_SAMPLE_MEAS_COUNT &&
        forsch_dSampleMeas[measure].size() == m_doc->numSamples) {
        const double f = m_host->contentRect().height() * research.sampleMeasureScale * 0.2;
        paintCurve(painter, rect, QColor("#80000000"), QColor("#400000ff"),
                   [measure, f](int frame) { return forsch_dSampleMeas[measure][frame] * f; });
    }

    if (research.markers)
        paintResearchMarkers(painter);

    // The tempo curve needs at least two beat lines.
    if (barMode && s.showTempoCurve && m_doc->beatTable.beatLines.size() >= 2)
        paintTempoCurve(painter, rect);
}

void ObjBeatElems::drawBarNumber(QPainter* painter, int line)
{
    const BeatTable& beats = m_doc->beatTable;
    const int bar = beats.beatLines[line].bar;
    // Lines with bar number 0 or below get no label.
    if (bar <= 0)
        return;
    const QString text = QString::number(bar);
    QFont font;
    font.setWeight(75);
    const QFontMetrics metrics(font);
    const QRectF lineRect = rectForBeatLine(line, false);
    // The label sits 10 px to the right of the line, below the rhythm time scale, with 3 px of
    // padding on each side.
    const QRectF label(lineRect.right() + 10, m_host->contentRect().top() + kRhythmTScaleH,
                       metrics.horizontalAdvance(text) + 6, metrics.height() + 6);
    const int next = line + beats.musicTime.numerator;
    // The next bar starts numerator lines later, and the last bar ends at the document's duration.
    // Example: a label at 110 with width 30 still fits when the next bar starts at 150, but one
    // pixel wider does not.
    const double nextEdge = next < beats.beatLines.size() ? rectForBeatLine(next, false).left()
                                                           : m_view->timeToPix(m_doc->duration, true);
    // A number that does not fit into its bar is left out.
    if (label.left() + label.width() > nextEdge - 10)
        return;
    {
        Opacity opacity(painter, m_view->intensity(RecogView::IntensBeatElems));
        painter->fillRect(label, COL_BARNUMBER_BACKGR);
    }
    Font fontGuard(painter, font);
    Pen pen(painter, COL_BARNUMBER_TEXT, 1);
    painter->drawText(label, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
}

void ObjBeatElems::paintCurve(QPainter* painter, const QRect& rect, const QColor& pen, const QColor& brush,
                              const std::function<double(int)>& height)
{
    const QRect content = m_host->contentRect();
    // Curves stand on a base 2 px below the content bottom. They take one point per pixel from 3
    // px before to 3 px after the repaint rect and are closed down to the base so they can be
    // filled.
    const double base = content.bottom() + 2;
    QPainterPath path;
    const int from = rect.left() - 3;
    const int to = rect.right() + 3;
    for (int x = from; x <= to; ++x) {
        // Each pixel column reads the value at the integer sample index of its time.
        const int frame = m_doc->timeToSampleIndI(m_view->pixToTime(x, true));
        const QPointF p(x + 0.5, base - height(frame));
        if (x == from)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.lineTo(to + 0.5, base);
    path.lineTo(from + 0.5, base);
    path.closeSubpath();
    Pen penGuard(painter, pen, 1);
    Brush brushGuard(painter, brush);
    painter->drawPath(path);
}

void ObjBeatElems::paintResearchMarkers(QPainter* painter)
{
    // On a spectrum pane the pitch is mapped through its frequency; on other panes it is mapped
    // directly.
    const bool spectrum = qobject_cast<SpecWidget*>(m_host) != nullptr;
    Pen pen(painter, NO_PEN);
    for (const forsch_Marker& marker : qAsConst(forsch_marker)) {
        Brush brush(painter, marker.color);
        const double x = m_view->timeToPix(m_doc->sampleIndToTime(marker.sampleInd), true);
        const double y = spectrum ? m_view->frqToPix(pitchToFrq(m_doc->stdPitchFrq, marker.pitch))
                                  : m_view->pitchToPix(marker.pitch);
        painter->drawEllipse(QPointF(x, y), marker.radius, marker.radius);
    }
}

void ObjBeatElems::paintTempoCurve(QPainter* painter, const QRect& rect)
{
    CInterSplineExt& spline = m_doc->beatTable.tempoSpline;
    const std::vector<double>& xs = spline.getX();
    const std::vector<double>& ys = spline.getY();
    if (xs.empty())
        return;
    const double x0 = xs.front();
    const double x1 = xs.back();
    QPainterPath path;
    bool started = false;
    for (int x = rect.left() - 10; x <= rect.right() + 10; ++x) {
        const double t = m_view->pixToTime(x + 0.5, true);
        // Only times inside the spline's node range are drawn, and the path starts at the first
        // such pixel.
        if (t < x0 || t > x1)
            continue;
        const QPointF p(x, m_view->tempoToPix(spline.getValue(t)));
        if (!started)
            path.moveTo(p);
        else
            path.lineTo(p);
        started = true;
    }
    {
        Pen pen(painter, COL_BEATELEMS_5, m_tempoCurveW);
        Brush brush(painter, NO_BRUSH);
        painter->drawPath(path);
    }

    int first, last;
    getBeatLineArea(first, last);
    Pen pen(painter, NO_PEN);
    Brush brush(painter, COL_BEATELEMS_6);
    // The visible beat-line range is used as node indices and is bounded by the node count; the
    // loop stops before last.
    for (int i = first; i < last && i < int(xs.size()); ++i)
        painter->drawEllipse(QPointF(m_view->timeToPix(xs[size_t(i)], true), m_view->tempoToPix(ys[size_t(i)])),
                             m_tempoDotRadius, m_tempoDotRadius);
}
