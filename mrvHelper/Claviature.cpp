/*
 * Draws a piano keyboard over a MIDI pitch range, laid out horizontally or vertically, optionally
 * mirrored, in linear or logarithmic-frequency spacing, and as a piano roll or with zebra bands.
 * recalcGraphicValues turns the widget size and pitch range into per-key start, end and rectangle
 * tables, and every change to them empties the per-width, per-state pixmap caches. paintEvent
 * draws white keys, then black keys with their shadows, then octave lines, edges, C labels and an
 * optional callback. Mouse events map positions to pitches through getPitchFromPos, track the
 * hovered key and press or release keys by play mode. They also use a pedal modifier that a 100 ms
 * timer polls and an optional delayed release.
 */
#include "mrvHelper/Claviature.h"

#include "ERR.h"
#include "PixelScale.h"
#include "music/NoteLib.h"
#include "mrvHelper/keyFocusTools.h"
#include "mrvHelper/paintTools.h"
#include "mrvHelper/painterGuards.h"
#include "numTools.h"
#include "sysTools.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace MrvHelper {

namespace {

// Where each white key starts, in semitones from its own pitch: C, D and E share the five
// semitones up to F in equal parts, F, G, A and B the seven up to the next C, as on a piano.
double whiteKeyOffset(int pitchClass)
{
    // Example: D (class 2) at index 2 with 10-pixel semitones starts at (2 - 0.33) * 10 = 16.7,
    // which also becomes the end of the C below it.
    switch (pitchClass) {
    case 2: return -0.33;
    case 4: return -0.66;
    case 7: return -0.25;
    case 9: return -0.5;
    case 11: return -0.75;
    default: return 0;
    }
}

// Fills the widget, shows through the gaps around white keys and starts the black key gradient.
const QColor BACKGROUND(64, 64, 64);
// Translucent overlay for keys outside the ambitus, chosen by state bit 8.
const QColor AMBITUS_GREY(192, 192, 192, 128);

} // namespace

// ---- Pixmap cache ------------------------------------------------------------------------------

QPixmap* Claviature::PixmapCache::find(int width, int state) const
{
    // widths[state] and pixmaps[state] are parallel lists, so the index of a width is the index of
    // its pixmap; state must lie in 0..15, the range of getKeyFlags.
    const int i = widths[state].indexOf(width);
    return i >= 0 ? pixmaps[state][i] : nullptr;
}

void Claviature::PixmapCache::clear()
{
    // The cache owns its pixmaps, so they are deleted, and both lists of every state are emptied
    // together to stay parallel.
    for (int s = 0; s < 16; ++s) {
        qDeleteAll(pixmaps[s]);
        pixmaps[s].clear();
        widths[s].clear();
    }
}

int Claviature::PixmapCache::count() const
{
    int n = 0;
    for (int s = 0; s < 16; ++s)
        n += pixmaps[s].size();
    return n;
}

// ---- Construction and range ----------------------------------------------------------------------

Claviature::Claviature(QWidget* parent)
    : QWidget(parent)
{
    // Read once here and never below 1; it sizes every cached pixmap in physical pixels.
    m_devicePixelRatio = std::max(1, metric(QPaintDevice::PdmDevicePixelRatio));
    // Starts on the 88-key piano range, MIDI 21 to 108.
    setPitches(21, 108);
    // Tracking lets mouseMoveEvent update the hovered key without a button held.
    setAttribute(Qt::WA_MouseTracking);
    // The timer polls the pedal modifier and sends delayed releases once they are due, so both run
    // on a 100 ms grid.
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &Claviature::on_timer);
    m_timer->start(100);
}

Claviature::~Claviature()
{
    // Cached pixmaps are allocated with new and owned here.
    clearPixmapCaches();
}

void Claviature::setPitches(int minPitch, int maxPitch)
{
    // Ends are moved inward onto white keys: a black lowest pitch steps up and a black highest
    // pitch steps down, so (22, 106) becomes (23, 105).
    if (isToneBlackKey(minPitch))
        ++minPitch;
    // Then clamped to the MIDI range 0..127.
    minPitch = std::max(minPitch, 0);
    if (isToneBlackKey(maxPitch))
        --maxPitch;
    maxPitch = std::min(maxPitch, 127);
    // An empty range is handed to ERR; nothing here stops the code after it.
    if (maxPitch < minPitch)
        ERR("Claviature::setPitches - Invalid pitch range");
    // An unchanged range keeps colours, cursors and pressed keys as they are.
    if (minPitch == m_minPitch && maxPitch == m_maxPitch)
        return;

    m_minPitch = minPitch;
    m_maxPitch = maxPitch;
    m_numPitches = maxPitch - minPitch + 1;
    // Every per-key table is indexed by pitch minus m_minPitch, so a new range resizes it and
    // resets colours, cursors, hover, mouse and press state, since the old indices now name other
    // pitches.
    m_blackKeys.resize(m_numPitches);
    for (int i = 0; i < m_numPitches; ++i)
        m_blackKeys[i] = isToneBlackKey(pitchOf(i));
    m_keyColors.fill(QColor(Qt::transparent), m_numPitches);
    m_keyCursors.fill(QCursor(Qt::ArrowCursor), m_numPitches);
    setCursor(Qt::ArrowCursor);
    m_hoverIndex = -1;
    m_hoverZebra = 0;
    m_mouseDown = false;
    m_pressed.fill(false, m_numPitches);
    m_pendingRelease = -1;
    recalcGraphicValues();
    update();
}

void Claviature::setOrientation(Qt::Orientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    recalcGraphicValues();
    update();
}

void Claviature::setMirrored(bool on)
{
    if (on == m_mirrored)
        return;
    // Mirroring is done by the painter transform and by toWidget, so the key geometry needs no
    // recalculation.
    m_mirrored = on;
    update();
}

void Claviature::setLogMode(bool on)
{
    if (on == m_logMode)
        return;
    m_logMode = on;
    recalcGraphicValues();
    update();
}

void Claviature::setPianoRollMode(bool on)
{
    if (on == m_pianoRollMode)
        return;
    m_pianoRollMode = on;
    recalcGraphicValues();
    update();
}

void Claviature::setZebraMode(bool on)
{
    if (on == m_zebraMode)
        return;
    m_zebraMode = on;
    recalcGraphicValues();
    update();
}

void Claviature::setAmbitus(int minPitch, int maxPitch)
{
    if (minPitch == m_minAmbitus && maxPitch == m_maxAmbitus)
        return;
    m_minAmbitus = minPitch;
    m_maxAmbitus = maxPitch;
    update();
}

bool Claviature::isValidAmbitus(int pitch) const
{
    // A maximum of 0 means no ambitus, and every pitch counts as valid then.
    return m_maxAmbitus == 0 || (pitch >= m_minAmbitus && pitch <= m_maxAmbitus);
}

void Claviature::setConstKeyWidth(int width, bool autoRange)
{
    m_constKeyWidth = width;
    m_constKeyWidthAutoRange = autoRange;
    resizeScale();
}

void Claviature::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    resizeScale();
}

void Claviature::resizeScale()
{
    const int w = m_constKeyWidth;
    // A positive constant width fixes the white key size, and the widget width then decides the
    // pitch range; otherwise the range stays and the keys stretch.
    if (w > 0) {
        const int widgetWidth = width();
        int lowest = m_minPitch;
        if (m_constKeyWidthAutoRange) {
            // The fewer octaves fit, the higher the range starts, always on a C or an F.
            const int visibleOctaves = widgetWidth / (7 * w);
            // Example with w = 10: width 420 fits 6 octaves, e = 3, lowest = 12 + 5 = 17 (an F);
            // width 350 fits 5, e = 4, lowest = 24 (a C); 700 or more gives e < 0 and lowest 0.
            const int e = 9 - visibleOctaves;
            lowest = e < 0 ? 0 : 12 * (e / 2) + (e % 2 ? 5 : 0);
        }
        // Twelve semitones per seven white keys: width 420, w 10 gives 12 * 420 / 70 = 72, so
        // 17..89 before setPitches snaps the ends onto white keys.
        setPitches(lowest, lowest + 12 * widgetWidth / (7 * w));
    }
    recalcGraphicValues();
    // Emitted after every resize, whether or not the range changed.
    emit si_keyRectChanged();
}

// ---- Geometry ------------------------------------------------------------------------------------

void Claviature::calcKeyPositions(QVector<double>& starts, QVector<double>& ends) const
{
    const int n = m_numPitches;
    // Index 0 keeps start 0 and the last key ends at the full keyboard length; n must be at least
    // 1 for the end index.
    starts.fill(0, n);
    ends.fill(0, n);
    ends[n - 1] = m_keyboardLength;
    for (int i = 1; i < n; ++i) {
        // Black keys fill exactly one semitone slot.
        if (m_blackKeys[i]) {
            starts[i] = i * m_semitoneWidth;
            ends[i] = (i + 1) * m_semitoneWidth;
        } else {
            // A white key starts at its piano offset and closes the white key before it, skipping
            // a black key in between, so white keys abut underneath the black ones. Example from C
            // = 60 with semitone 10: C# spans 10..20 and D starts at 16.7, so C ends at 16.7,
            // under C#.
            starts[i] = (i + whiteKeyOffset(getOctaveTone(pitchOf(i)))) * m_semitoneWidth;
            ends[m_blackKeys[i - 1] ? i - 2 : i - 1] = starts[i];
        }
    }
    // In log mode the linear edges are remapped afterwards, so the piano proportions are kept
    // inside each key's share.
    if (!m_logMode)
        return;
    for (int i = 0; i < n; ++i) {
        transformLogKeyX(starts[i]);
        transformLogKeyX(ends[i]);
    }
}

void Claviature::transformLogKeyX(double& x) const
{
    // x is mapped to a fractional pitch between the lowest key's lower edge and the highest key's
    // upper edge, then placed by its pitchToFrq value between those two edge values, so higher
    // keys get wider. x = 0 stays 0 and x = length stays length.
    const double lowEdge = m_minPitch - 0.5;
    const double p = lowEdge + m_numPitches * x / m_keyboardLength;
    const double f0 = pitchToFrq(440, lowEdge);
    const double f1 = pitchToFrq(440, m_maxPitch + 0.5);
    x = std::clamp(m_keyboardLength * (pitchToFrq(440, p) - f0) / (f1 - f0), 0.0, m_keyboardLength);
}

void Claviature::recalcGraphicValues()
{
    const bool horizontal = m_orientation == Qt::Horizontal;
    // Length runs along the orientation axis and depth across it; both are at least 1, so later
    // divisions and pixmap sizes do not hit zero.
    m_keyboardLength = std::max(1, horizontal ? width() : height());
    m_whiteKeyLength = std::max(1, horizontal ? height() : width());
    // Black keys take 60 percent of the depth, e.g. RND(60) for a depth of 100, and the full depth
    // in piano roll mode.
    m_blackKeyLength = m_pianoRollMode ? int(m_whiteKeyLength) : std::max(1, RND(0.6 * m_whiteKeyLength));
    m_semitoneWidth = m_keyboardLength / m_numPitches;

    // Exact fractional edges serve keys under 2 pixels and thin octave lines; the rounded copies
    // place cached pixmaps on whole pixels.
    calcKeyPositions(m_keyStartsExact, m_keyEndsExact);
    m_keyStarts.resize(m_numPitches);
    m_keyEnds.resize(m_numPitches);
    m_keyRects.resize(m_numPitches);
    m_keyRectsExact.resize(m_numPitches);
    for (int i = 0; i < m_numPitches; ++i) {
        m_keyStarts[i] = RND(m_keyStartsExact[i]);
        m_keyEnds[i] = RND(m_keyEndsExact[i]);
        const double length = m_blackKeys[i] ? m_blackKeyLength : m_whiteKeyLength;
        m_keyRects[i] = QRectF(m_keyStarts[i], 0, m_keyEnds[i] - m_keyStarts[i], length);
        m_keyRectsExact[i] = QRectF(m_keyStartsExact[i], 0, m_keyEndsExact[i] - m_keyStartsExact[i], length);
    }

    // White keys split the part in front of the black keys in thirds, black keys mark 40 and 70
    // percent of their length. Example: depth 100 and black 60 give white borders 73 and 86 and
    // black borders 24 and 42.
    if (m_zebraMode && !m_pianoRollMode) {
        const double frontPart = m_whiteKeyLength - m_blackKeyLength;
        m_zebraWhite1 = RND(frontPart * 0.33 + m_blackKeyLength);
        m_zebraWhite2 = RND(frontPart * 0.66 + m_blackKeyLength);
        m_zebraBlack1 = RND(m_blackKeyLength * 0.4);
        m_zebraBlack2 = RND(m_blackKeyLength * 0.7);
    }
    calcCLabelSize();
    // Cached pixmaps depend on key lengths and semitone width, so they are dropped after every
    // recalculation.
    clearPixmapCaches();
}

// All C labels share the size that fits middle C, so that the labels do not jump in size.
void Claviature::calcCLabelSize()
{
    // -1 means no shared size, and calcRectFont then limits a label only by its box.
    m_cLabelPixelSize = -1;
    // No labels in piano roll or log mode, or while middle C (60) lies outside the range.
    if (!m_cMarkerEnabled || m_pianoRollMode || m_logMode || !isValidPitch(60))
        return;
    QFont font;
    if (calcRectFont(NoteLib::midiNoteName(60, NoteLib::midiEnharmonicBoth), getCMarkerRect(60), 0, false, font))
        m_cLabelPixelSize = font.pixelSize();
}

QRectF Claviature::toWidget(const QRectF& own) const
{
    // Own coordinates run x along the keyboard and y across it from the back edge.
    QRectF r = own;
    if (m_mirrored)
        r.moveTop(m_whiteKeyLength - r.bottom());
    // Vertical keyboards rotate so that low pitches sit at the bottom: with height 500, an own
    // span x 0..20 becomes widget y 480..500.
    if (m_orientation == Qt::Vertical)
        r = QRectF(r.y(), height() - r.right(), r.height(), r.width());
    return r;
}

QRectF Claviature::getKeyRect(int pitch, bool restrictToTop) const
{
    // Pitches outside the range are folded into it by whole octaves and the rectangle is shifted
    // back by as many octaves, which extrapolates key positions beyond the keyboard. Example:
    // range 21..108, pitch 10 is looked up as 22 and moved 12 semitone widths down.
    int octaveShift = 0;
    while (pitch < m_minPitch) {
        pitch += 12;
        --octaveShift;
    }
    while (pitch > m_maxPitch) {
        pitch -= 12;
        ++octaveShift;
    }
    // With a range narrower than an octave, folding down from above can overshoot below the
    // minimum, and an empty rectangle is returned.
    if (pitch < m_minPitch)
        return QRectF(0, 0, 0, 0);

    const int i = pitch - m_minPitch;
    QRectF r = m_keyRects[i];
    // restrictToTop keeps only the part of a white key that neighbouring black keys leave
    // uncovered.
    if (restrictToTop && !m_blackKeys[i]) {
        if (i > 0 && m_blackKeys[i - 1])
            r.setLeft(m_keyEnds[i - 1]);
        if (i + 1 < m_numPitches && m_blackKeys[i + 1])
            r.setRight(m_keyStarts[i + 1]);
    }
    // The octave shift uses the linear semitone width.
    r.translate(octaveShift * 12 * m_semitoneWidth, 0);
    return toWidget(r);
}

QRectF Claviature::getKeyTouchRect(int pitch, int zebraPos) const
{
    if (!isValidPitch(pitch))
        ERR("Claviature::getKeyTouchRect - Invalid pitch");
    if (m_pianoRollMode)
        return getKeyRect(pitch, true);

    const int i = pitch - m_minPitch;
    QRectF r = m_keyRects[i];
    // White keys can be touched only in front of the black keys.
    if (!m_blackKeys[i])
        r.setTop(m_blackKeyLength);
    // Zone 1 or more is the band nearest the back edge, 0 the middle, negative the front;
    // getPitchFromPos reports zones the same way.
    if (m_zebraMode) {
        const double border1 = m_blackKeys[i] ? m_zebraBlack1 : m_zebraWhite1;
        const double border2 = m_blackKeys[i] ? m_zebraBlack2 : m_zebraWhite2;
        if (zebraPos >= 1)
            r.setBottom(border1);
        else if (zebraPos == 0)
            r = QRectF(r.x(), border1, r.width(), border2 - border1);
        else
            r.setTop(border2);
    }
    return toWidget(r);
}

QPainterPath Claviature::getKeyPath(int pitch) const
{
    QPainterPath path;
    if (!isValidPitch(pitch))
        return path;
    const int i = pitch - m_minPitch;
    const QRectF key = m_keyRects[i];
    // The outline is inset by 1 pixel, and by 2 more at the front, and stays in own coordinates,
    // not passed through toWidget.
    const QRectF r(key.x() + 1, key.y() + 1, key.width() - 2, key.height() - 3);
    if (m_blackKeys[i]) {
        path.addRect(r);
        return path;
    }
    // White keys get a notch wherever a neighbouring black key covers them, traced from the front
    // left corner.
    const double notch = key.y() + m_blackKeyLength;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.right(), r.bottom());
    if (i + 1 < m_numPitches && m_blackKeys[i + 1]) {
        path.lineTo(r.right(), notch);
        path.lineTo(m_keyStarts[i + 1] - 1, notch);
        path.lineTo(m_keyStarts[i + 1] - 1, r.top());
    } else {
        path.lineTo(r.right(), r.top());
    }
    if (i > 0 && m_blackKeys[i - 1]) {
        path.lineTo(m_keyEnds[i - 1] + 1, r.top());
        path.lineTo(m_keyEnds[i - 1] + 1, notch);
        path.lineTo(r.left(), notch);
    } else {
        path.lineTo(r.left(), r.top());
    }
    path.closeSubpath();
    return path;
}

int Claviature::getPitchFromPos(int x, int y, int* zebraPos) const
{
    if (zebraPos)
        *zebraPos = 0;
    // Undoes toWidget: on vertical keyboards the position along the keys is counted up from the
    // bottom row.
    double along = x;
    double across = y;
    if (m_orientation == Qt::Vertical) {
        along = height() - 1 - y;
        across = x;
    }
    // Mirroring flips the depth, so a point near the widget's front edge maps to the own front
    // edge.
    if (m_mirrored)
        across = std::trunc(m_whiteKeyLength - across);
    if (m_numPitches <= 0)
        return NO_PITCH;

    // The 0.5 offset tests the centre of the pixel against the key rectangles.
    const QPointF point(along + 0.5, across + 0.5);
    // Black keys lie over the white ones, so they are asked first.
    for (bool black : {true, false}) {
        for (int i = 0; i < m_numPitches; ++i) {
            if (m_blackKeys[i] != black || !m_keyRects[i].contains(point))
                continue;
            if (zebraPos && m_zebraMode && !m_pianoRollMode) {
                // Zone 1 lies before the first border, -1 beyond the second and 0 between them.
                const int border1 = black ? m_zebraBlack1 : m_zebraWhite1;
                const int border2 = black ? m_zebraBlack2 : m_zebraWhite2;
                *zebraPos = point.y() < border1 ? 1 : (point.y() > border2 ? -1 : 0);
            }
            return pitchOf(i);
        }
    }
    return NO_PITCH;
}

void Claviature::getOctavSepLines(QVector<double>& positions, QVector<double>& widths) const
{
    positions.resize(0);
    widths.resize(0);
    // A line follows each B (class 11) that has a key above it, so it lies between B and the next
    // C.
    for (int i = 0; i + 1 < m_numPitches; ++i) {
        if (getOctaveTone(pitchOf(i)) != 11)
            continue;
        // In log mode the semitone width no longer reflects local key size, so 7/12 of the B's
        // exact width stands in for it. Widths are 30 percent of that, clamped to 0.5..3, e.g. 1.5
        // pixels for a semitone of 5.
        const double reference = m_logMode ? 7.0 / 12 * m_keyRectsExact[i].width() : m_semitoneWidth;
        widths.append(std::clamp(0.3 * reference, 0.5, 3.0));
        // Thin lines keep their fractional place; thicker ones snap to the pixel grid.
        positions.append(reference < 2 ? m_keyEndsExact[i] : m_keyEnds[i]);
    }
}

QRectF Claviature::getCMarkerRect(int pitch) const
{
    // An out-of-range pitch gets QVector's default empty rectangle.
    const QRectF key = m_keyRects.value(pitch - m_minPitch);
    // The box fills the front part of the key below the black keys, less 3 pixels at the front,
    // across its middle 60 percent. Example: depth 100 and black 60 give c = 37, margin 3.7, and a
    // box from 63.7 with height 29.6.
    const double c = std::max(key.y() + key.height() - 3, double(m_blackKeyLength)) - m_blackKeyLength;
    const double margin = (c > 20 ? 0.1 : 0.05) * c;
    const QRectF box(key.x() + 0.2 * key.width(), m_blackKeyLength + margin, 0.6 * key.width(), c - 2 * margin);
    return toWidget(box);
}

void Claviature::getConfigForScale(double lowPitch, double highPitch, int pixels, bool logMode, int& minPitch,
                                   int& maxPitch, int& length, int& offset)
{
    // Unlike setPitches, black range ends are moved outward, so the keys cover the whole requested
    // span: 60.3..71.6 gives 60..72.
    pixels = std::max(pixels, 1);
    minPitch = int(std::floor(lowPitch + 0.5));
    if (isToneBlackKey(minPitch))
        --minPitch;
    maxPitch = int(std::ceil(highPitch - 0.5));
    if (isToneBlackKey(maxPitch))
        ++maxPitch;

    auto axis = [logMode](double pitch) { return logMode ? pitchToFrq(440, pitch) : pitch; };
    PixelScale scale;
    scale.init(0, pixels, axis(lowPitch), axis(highPitch));
    const int a = RND(scale.dToPixD(axis(minPitch - 0.5)));
    const int b = RND(scale.dToPixD(axis(maxPitch + 0.5)));
    // n is negative when the lower key edge falls before pixel 0; the length then covers that part
    // and offset says how far the keyboard starts before pixel 0.
    const int n = a < 0 ? a : 0;
    length = std::max(b, pixels) - n;
    offset = -n;
}

// ---- Colours, lines and labels ---------------------------------------------------------------------

void Claviature::setKeyColor(int pitch, const QColor& color)
{
    if (!isValidPitch(pitch))
        return;
    QColor& stored = m_keyColors[pitch - m_minPitch];
    // An unchanged colour schedules no repaint.
    if (stored == color)
        return;
    stored = color;
    update();
}

void Claviature::setAloneKeyColor(int pitch, const QColor& color)
{
    // Clears all colours first, so at most one key stays coloured.
    m_keyColors.fill(QColor(Qt::transparent));
    if (isValidPitch(pitch))
        m_keyColors[pitch - m_minPitch] = color;
    update();
}

void Claviature::setAllKeyColors(const QVector<QColor>& colors)
{
    // A list of the wrong size is ignored.
    if (colors.size() != m_numPitches)
        return;
    m_keyColors = colors;
    update();
}

QColor Claviature::keyColor(int pitch) const
{
    return isValidPitch(pitch) ? m_keyColors[pitch - m_minPitch] : QColor(Qt::transparent);
}

void Claviature::setColorsFromAmbitus()
{
    // Keys outside the ambitus get their usual tone half mixed with grey, the rest turn
    // transparent; nothing here schedules a repaint.
    for (int i = 0; i < m_numPitches; ++i) {
        QColor color(Qt::transparent);
        if (m_maxAmbitus != 0 && !isValidAmbitus(pitchOf(i))) {
            const QColor base = m_blackKeys[i] ? QColor(Qt::black) : QColor(230, 230, 230);
            color = getMixRGBColor(0.5, base, QColor(Qt::gray), 255);
        }
        m_keyColors[i] = color;
    }
}

void Claviature::setTopEdgeColor(const QColor& color)
{
    if (color == m_topEdgeColor)
        return;
    m_topEdgeColor = color;
    update();
}

void Claviature::setOctavSepColor(const QColor& color)
{
    if (color == m_octavSepColor)
        return;
    m_octavSepColor = color;
    update();
}

void Claviature::setCMarkerEnabled(bool on)
{
    if (on == m_cMarkerEnabled)
        return;
    m_cMarkerEnabled = on;
    recalcGraphicValues();
    update();
}

void Claviature::setCMarkerDef(const CClaviatureCMarker& marker)
{
    if (marker == m_cMarkerDef)
        return;
    m_cMarkerDef = marker;
    recalcGraphicValues();
    update();
}

void Claviature::setCMarkerCustom(const QVector<int>& octaves, const QVector<CClaviatureCMarker>& markers)
{
    if (octaves.size() != markers.size())
        ERR("Claviature::setCMarkerCustom - Invalid vector sizes");
    if (octaves == m_cMarkerCustomOctaves && markers == m_cMarkerCustom)
        return;
    m_cMarkerCustomOctaves = octaves;
    m_cMarkerCustom = markers;
    recalcGraphicValues();
    update();
}

void Claviature::getCMarkerCustom(QVector<int>& octaves, QVector<CClaviatureCMarker>& markers) const
{
    octaves = m_cMarkerCustomOctaves;
    markers = m_cMarkerCustom;
}

const CClaviatureCMarker& Claviature::markerOf(int pitch) const
{
    // A custom marker applies when the pitch's octave is listed; otherwise the default one is
    // used.
    const int i = m_cMarkerCustomOctaves.indexOf(getToneOctave(pitch));
    return i >= 0 ? m_cMarkerCustom[i] : m_cMarkerDef;
}

void Claviature::setPaintCallback(void* data, PaintCallback callback)
{
    // The data pointer is handed back unchanged with each callback call at the end of paintEvent.
    m_paintCallbackData = data;
    m_paintCallback = callback;
}

QString Claviature::toneName(int pitch) const
{
    return isValidPitch(pitch) ? NoteLib::midiNoteName(unsigned(pitch), NoteLib::midiEnharmonicBoth) : QString();
}

bool Claviature::calcRectFont(const QString& text, const QRectF& box, int maxPixelSize, bool italic, QFont& font)
{
    const int w = RND(box.width());
    const int h = RND(box.height());
    // Boxes of 2 pixels or less, or a limit of 7 or less, give no font.
    if (w <= 2 || h <= 2)
        return false;
    // Text height is limited by the box, by 30 pixels and by a positive maxPixelSize, e.g. a 40 by
    // 12 box allows 12.
    int limit = std::min(h, 30);
    if (maxPixelSize > 0 && maxPixelSize < limit)
        limit = maxPixelSize;
    if (limit <= 7)
        return false;
    font = QFont("Arial");
    font.setItalic(italic);
    return scaleFontToFitWidth(font, text, w, limit, 8);
}

// ---- Painting --------------------------------------------------------------------------------------

int Claviature::getKeyFlags(int index) const
{
    // State bits index the caches: 1 pressed, 2 and 4 choose shadows, 8 outside the ambitus.
    int state = 0;
    const bool pressed = m_pressed.value(index);
    if (pressed)
        state |= 1;
    // For a black key, index + 1 is the key to its right that its shadow falls on: bit 2 means
    // pressed over an unpressed neighbour, bit 4 unpressed over a pressed one. value() reads
    // beyond the end as false.
    if (m_blackKeys.value(index)) {
        const bool upperPressed = m_pressed.value(index + 1);
        if (pressed && !upperPressed)
            state |= 2;
        if (!pressed && upperPressed)
            state |= 4;
    } else if (pressed) {
        // A pressed white key whose next white key below is not pressed gets bit 2, a left shadow.
        // Example: C and D pressed, C# not: C# gets 4, D gets only 1.
        int lower = index - 1;
        while (lower >= 0 && m_blackKeys[lower])
            --lower;
        if (lower < 0 || !m_pressed[lower])
            state |= 2;
    }
    // Bit 8 is set only while an ambitus is defined.
    if (m_maxAmbitus != 0 && !isValidAmbitus(pitchOf(index)))
        state |= 8;
    return state;
}

int Claviature::numCachedPixmaps() const
{
    return m_whiteCache.count() + m_blackCache.count();
}

void Claviature::clearPixmapCaches()
{
    m_whiteCache.clear();
    m_blackCache.clear();
}

QPixmap* Claviature::getWhPixmap(int width, int state)
{
    if (QPixmap* found = m_whiteCache.find(width, state))
        return found;
    // Drawn once per width and state at physical resolution; the pixel ratio then lets drawing use
    // logical units.
    auto* pixmap = new QPixmap(width * m_devicePixelRatio, int(m_devicePixelRatio * m_whiteKeyLength));
    pixmap->setDevicePixelRatio(m_devicePixelRatio);
    {
        QPainter painter(pixmap);
        drawWhiteKey(&painter, QRectF(0, 0, width, m_whiteKeyLength), state);
    }
    m_whiteCache.pixmaps[state].append(pixmap);
    m_whiteCache.widths[state].append(width);
    return pixmap;
}

QPixmap* Claviature::getBlPixmap(int width, int state)
{
    if (QPixmap* found = m_blackCache.find(width, state))
        return found;
    // Extra width holds the shadow that falls to the right of the key.
    const int shadow = getBlackKeyShadeW(width);
    auto* pixmap = new QPixmap((width + shadow) * m_devicePixelRatio, m_devicePixelRatio * m_blackKeyLength);
    pixmap->setDevicePixelRatio(m_devicePixelRatio);
    // Transparent around the key, so that its shadow falls onto the white key beside it.
    pixmap->fill(Qt::transparent);
    {
        QPainter painter(pixmap);
        drawBlackKey(&painter, QRectF(0, 0, width, m_blackKeyLength), state);
    }
    m_blackCache.pixmaps[state].append(pixmap);
    m_blackCache.widths[state].append(width);
    return pixmap;
}

int Claviature::getBlackKeyShadeW(int width) const
{
    // The shadow reach is the key's own width in log mode and the truncated semitone width
    // otherwise.
    return m_logMode ? width : int(m_semitoneWidth);
}

void Claviature::drawWhiteKey(QPainter* painter, QRectF rect, int state)
{
    AntiAlias aa(painter, true);
    double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const bool pressed = state & 1;
    // 1.714 is 12/7, the mean white key width in semitones, e.g. 17.14 pixels for semitones of 10.
    const double nominal = m_logMode ? w : m_semitoneWidth * 1.7142857142857142;
    const double r0 = m_pianoRollMode ? nominal : std::min(h, nominal);

    painter->fillRect(rect, BACKGROUND);
    // A 1-pixel front gap, and 1-pixel side gaps once r0 exceeds 15, separate neighbouring keys.
    if (!m_pianoRollMode && h > 1)
        h -= 1;
    if (r0 > 15) {
        x += 1;
        w -= 2;
    }
    const double r = 0.1 * r0;
    const QRectF body(x, y, w, h);
    // Pressed keys lose half a corner radius at the front and look pushed in.
    if (pressed && !m_pianoRollMode)
        h -= 0.5 * r;

    QPainterPath face;
    if (m_pianoRollMode) {
        face.addRect(x + 0.5, y, w - 2, h);
    } else {
        face.moveTo(x + 0.5, y);
        face.lineTo(x + 0.5, y + h - 1.5 - r);
        face.arcTo(QRectF(x + 0.5, y + h - 1.5 - 2 * r, 2 * r, 2 * r), 180, 90);
        face.lineTo(x + w - 1.5 - r, y + h - 1.5);
        face.arcTo(QRectF(x + w - 1.5 - 2 * r, y + h - 1.5 - 2 * r, 2 * r, 2 * r), 270, 90);
        face.lineTo(x + w - 1.5, y);
        face.closeSubpath();
    }
    QLinearGradient faceGradient(x, y, x + w, m_pianoRollMode ? y : y + h);
    faceGradient.setColorAt(0, QColor(220, 220, 220));
    faceGradient.setColorAt(1, QColor(240, 240, 240));
    painter->fillPath(face, faceGradient);

    const double stripeLength = m_pianoRollMode ? h : h - std::max(1.5, r);
    // The bright left stripe is left out where bit 2 draws a shadow.
    if (!(state & 2)) {
        const double s = std::max(nominal / 12, 1.0);
        painter->fillRect(QRectF(x + std::min(5.0, s - 1), y, s, stripeLength), Qt::white);
    }
    // The darker right stripe is 1 to 60 pixels wide and lighter on pressed keys.
    const double t = std::max(std::min(nominal / 12, 60.0), 1.0);
    painter->fillRect(QRectF(x + w - 0.5 - t, y, t, stripeLength),
                      pressed ? QColor(230, 230, 230) : QColor(211, 211, 211));

    // Bit 2 shades the left half, fading from the left edge.
    if (state & 2) {
        const QRectF half(body.x(), body.y(), body.width() / 2, body.height());
        QLinearGradient shadow(half.topLeft(), half.topRight());
        shadow.setColorAt(0, QColor(0, 0, 0, 100));
        shadow.setColorAt(1, QColor(0, 0, 0, 0));
        painter->fillRect(half, shadow);
    }
}

void Claviature::drawBlackKey(QPainter* painter, QRectF rect, int state)
{
    AntiAlias aa(painter, true);
    const double X = rect.x(), Y = rect.y(), W = rect.width(), H = rect.height();
    const bool pressed = state & 1;
    // Corner radius and detail scale with one semitone, or with the own width in log mode; r stays
    // at least 1.
    const double nominal = m_logMode ? W : m_semitoneWidth;
    const double r0 = m_pianoRollMode ? nominal : std::min(nominal, H);
    const double r = std::max(0.1 * r0, 1.0);

    QPainterPath body;
    if (m_pianoRollMode) {
        body.addRect(rect);
    } else {
        body.moveTo(X, Y);
        body.lineTo(X, Y + H - r);
        body.arcTo(QRectF(X, Y + H - 2 * r, 2 * r, 2 * r), 180, 90);
        body.lineTo(X + W - r, Y + H);
        body.arcTo(QRectF(X + W - 2 * r, Y + H - 2 * r, 2 * r, 2 * r), 270, 90);
        body.lineTo(X + W, Y);
        body.closeSubpath();
    }
    QLinearGradient bodyGradient(X, Y, X + W, m_pianoRollMode ? Y : Y + H);
    bodyGradient.setColorAt(0, BACKGROUND);
    bodyGradient.setColorAt(1, Qt::black);
    painter->fillPath(body, bodyGradient);

    // Keys with r0 of 3 or less get only the plain body.
    if (r0 > 3) {
        const double e = std::min(6.0, nominal / 12);
        if (!m_pianoRollMode) {
            const double g = std::min(6.0, r0 / 12);
            // Pressing halves the depth of the front bevel.
            const double k = 0.6 * r0 * (pressed ? 0.5 : 1);
            QPainterPath front;
            front.moveTo(X + e, Y + H - g);
            front.cubicTo(X + e, Y + H - k, X + W - e, Y + H - k, X + W - e, Y + H - g);
            front.closeSubpath();
            painter->fillPath(front, QColor(36, 36, 36));
        }
        QLinearGradient sheen(X + e, Y, X + 2 * e + r0 / 5, Y);
        sheen.setColorAt(0, pressed ? QColor(64, 64, 64) : QColor(128, 128, 128));
        sheen.setColorAt(1, pressed ? QColor(128, 128, 128) : QColor(Qt::white));
        if (m_pianoRollMode) {
            painter->fillRect(QRectF(X + e, Y, e, H), sheen);
        } else {
            // Pressing squeezes the side sheen curves to 35 percent.
            const double squeeze = pressed ? 0.35 : 1;
            const double s1 = r0 / 6 * squeeze;
            const double s2 = r0 / 3 * squeeze;
            const double yB = Y + H - 0.125 * r0;
            const double yC = yB - s2;
            QPainterPath side;
            side.moveTo(X + e, Y);
            side.lineTo(X + e, yB);
            side.cubicTo(X + e, yB - s1, X + 2 * e + 0.1 * r0, yC, X + 2 * e + 0.3 * r0, yC);
            side.cubicTo(X + 2 * e, yC, X + 2 * e, yC - r0 / 6, X + 2 * e, yC - r0 / 3);
            side.lineTo(X + 2 * e, Y);
            side.closeSubpath();
            painter->fillPath(side, sheen);
        }
    }

    // The translucent band marks the middle zebra zone on the black key.
    if (m_zebraMode && !m_pianoRollMode)
        painter->fillRect(QRectF(X, m_zebraBlack1, W, m_zebraBlack2 - m_zebraBlack1),
                          QColor(255, 255, 255, pressed ? 35 : 45));

    // Shadow reach: half the shadow width normally, a third and fainter for bit 2, the full width
    // for bit 4; with width 10 that is 5, 3.3 or 10 pixels.
    const int shadowWidth = m_logMode ? RND(W) : int(m_semitoneWidth);
    if (shadowWidth <= 0)
        return;
    QColor shadowColor(0, 0, 0, 100);
    // The shadow path stops short of the front and curves up from the rounded tip.
    double reach = 0.5 * shadowWidth;
    if (state & 2) {
        shadowColor.setAlpha(60);
        reach = 0.33 * shadowWidth;
    } else if (state & 4) {
        reach = shadowWidth;
    }
    QLinearGradient shadowGradient(X + W, Y, X + W + reach, Y);
    shadowGradient.setColorAt(0, shadowColor);
    shadowGradient.setColorAt(0.2, shadowColor);
    shadowGradient.setColorAt(1, QColor(0, 0, 0, 0));
    if (m_pianoRollMode) {
        painter->fillRect(QRectF(X + W, Y, reach, H), shadowGradient);
        return;
    }
    const double yTip = Y + H - 0.5 * r;
    QPainterPath shadow;
    shadow.moveTo(X + W, yTip);
    shadow.cubicTo(X + W + reach, yTip - 0.5 * r0, X + W + reach, yTip - 0.5 * r0, X + W + reach, yTip - r0);
    shadow.lineTo(X + W + reach, Y);
    shadow.lineTo(X + W, Y);
    shadow.closeSubpath();
    painter->fillPath(shadow, shadowGradient);
}

void Claviature::drawWhiteKeyD(QPainter* painter, QRectF rect, int state)
{
    AntiAlias aa(painter, true);
    double length = rect.height();
    double cut = 0;
    // Flat variant for keys under 2 pixels: 1 pixel shorter, 1 more when pressed, with a 1.5-pixel
    // front cut.
    if (!m_pianoRollMode) {
        if (length > 1)
            length -= 1;
        if ((state & 1) && length > 1)
            length -= 1;
        cut = 1.5;
    }
    painter->fillRect(QRectF(rect.x() + 0.1, rect.y(), rect.width() - 0.3, length - cut), QColor(230, 230, 230));
}

void Claviature::drawBlackKeyD(QPainter* painter, QRectF rect, int)
{
    AntiAlias aa(painter, true);
    painter->fillRect(rect, QColor(32, 32, 32));
}

void Claviature::showAmbitus(QPainter* painter, QRectF rect, int state)
{
    if (state & 8)
        painter->fillRect(rect, AMBITUS_GREY);
}

void Claviature::paintKeys(QPainter& painter, const QRectF& exposed, bool black)
{
    for (int i = 0; i < m_numPitches; ++i) {
        if (m_blackKeys[i] != black)
            continue;
        // Width of the rounded edges, truncated; keys of 2 pixels or more use cached pixmaps on
        // whole pixels.
        const int pixelWidth = int(m_keyEnds[i] - m_keyStarts[i]);
        const QColor& color = m_keyColors[i];
        int state = 0;
        if (pixelWidth >= 2) {
            // A black key counts as exposed if its shadow reaches the exposed area, so the shadow
            // is redrawn.
            const double right = m_keyEnds[i] + (black ? getBlackKeyShadeW(pixelWidth) : 0);
            if (!(m_keyStarts[i] < exposed.right() && right > exposed.left()))
                continue;
            state = getKeyFlags(i);
            QPixmap* pixmap = black ? getBlPixmap(pixelWidth, state) : getWhPixmap(pixelWidth, state);
            // A coloured key gets its overlay on top of the pixmap.
            painter.drawPixmap(QPointF(int(m_keyStarts[i]), 0), *pixmap);
            if (color.alpha() != 0)
                painter.fillRect(m_keyRects[i], color);
        } else {
            // Too narrow for a shaped key: filled directly, at the exact place.
            if (!(m_keyStartsExact[i] < exposed.right() && m_keyEndsExact[i] > exposed.left()))
                continue;
            state = getKeyFlags(i);
            if (black)
                drawBlackKeyD(&painter, m_keyRectsExact[i], state);
            else
                drawWhiteKeyD(&painter, m_keyRectsExact[i], state);
            if (color.alpha() != 0)
                painter.fillRect(m_keyRectsExact[i], color);
        }
        // The ambitus overlay uses the rounded rectangle in both branches.
        showAmbitus(&painter, m_keyRects[i], state);
    }
}

void Claviature::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Starts from the identity, so the restore at the end leaves widget coordinates for labels and
    // callback.
    painter.resetTransform();
    AntiAlias antiAlias(&painter, true);
    painter.save();

    QRectF exposed(event->rect());
    // The background fill happens in widget coordinates, before the keyboard transform.
    painter.fillRect(exposed, BACKGROUND);
    // Rotation and the remapped exposed rectangle mirror toWidget, so culling below works in own
    // coordinates.
    if (m_orientation == Qt::Vertical) {
        painter.translate(0, height());
        painter.rotate(-90);
        exposed = QRectF(height() - exposed.bottom(), exposed.x(), exposed.height(), exposed.width());
    }
    // The mirror flips the depth, leaving key order along the keyboard unchanged.
    if (m_mirrored) {
        painter.translate(0, m_whiteKeyLength);
        painter.scale(1, -1);
        exposed.moveTop(m_whiteKeyLength - exposed.bottom());
    }

    // White keys first, then the zebra band across them, then black keys, so black keys and their
    // shadows cover both.
    paintKeys(painter, exposed, false);
    if (m_zebraMode && !m_pianoRollMode)
        painter.fillRect(QRectF(exposed.x(), m_zebraWhite1, exposed.width(), m_zebraWhite2 - m_zebraWhite1),
                         QColor(0, 0, 0, 30));
    paintKeys(painter, exposed, true);

    if (m_octavSepColor.alpha() != 0) {
        QVector<double> positions, widths;
        getOctavSepLines(positions, widths);
        Pen pen(&painter, m_octavSepColor, 1);
        for (int i = 0; i < positions.size(); ++i) {
            // Lines more than 10 pixels outside the exposed area are skipped.
            if (positions[i] <= exposed.left() - 10 || positions[i] >= exposed.right() + 10)
                continue;
            pen.set(m_octavSepColor, widths[i]);
            drawLineD(&painter, positions[i], 0, positions[i], m_whiteKeyLength);
        }
    }
    if (!m_pianoRollMode) {
        Pen pen(&painter, m_topEdgeColor, 1);
        // Line at the back edge, half a pixel in, so a 1-pixel pen stays on one row.
        drawLineD(&painter, 0, 0.5, m_keyboardLength, 0.5);
    }
    // The left border is drawn only when the first pixel column is exposed.
    if (exposed.left() <= 0 && exposed.right() >= 1) {
        Pen pen(&painter, QColor(0, 0, 0, 150), 1);
        drawLineD(&painter, 0.5, 0, 0.5, m_whiteKeyLength);
    }
    // From here on, drawing uses widget coordinates again, as getCMarkerRect returns.
    painter.restore();

    if (m_cMarkerEnabled && !m_pianoRollMode)
        paintCLabels(painter, event->rect());
    antiAlias.done();
    // The callback runs last, after the C labels, with the event rectangle in widget coordinates.
    if (m_paintCallback)
        m_paintCallback(m_paintCallbackData, this, &painter, event->rect());
}

void Claviature::paintCLabels(QPainter& painter, const QRect& exposed)
{
    chrFont fontGuard(&painter, QFont());
    Pen pen(&painter, Qt::black, 1);
    // Pitches 12 apart, each boxed by getCMarkerRect; m_cLabelPixelSize caps the font size, so the
    // labels match.
    for (int p = modRight(m_minPitch + 1, 12); p < m_maxPitch; p += 12) {
        const QRectF box = getCMarkerRect(p);
        if (!box.intersects(exposed))
            continue;
        const CClaviatureCMarker& marker = markerOf(p);
        QFont font;
        // A box too small for a font skips its label.
        if (!calcRectFont(toneName(p), box, m_cLabelPixelSize, marker.m_italic, font))
            continue;
        painter.setFont(font);
        pen.set(marker.m_color, 1);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, toneName(p));
    }
}

// ---- Mouse and playing -----------------------------------------------------------------------------

void Claviature::setKeyCursor(int pitch, const QCursor& cursor)
{
    if (isValidPitch(pitch))
        m_keyCursors[pitch - m_minPitch] = cursor;
}

void Claviature::setAllKeyCursors(const QVector<QCursor>& cursors)
{
    if (cursors.size() == m_numPitches)
        m_keyCursors = cursors;
}

QCursor Claviature::keyCursor(int pitch) const
{
    return isValidPitch(pitch) ? m_keyCursors[pitch - m_minPitch] : QCursor(Qt::ArrowCursor);
}

void Claviature::setPlayMode(PlayMode mode)
{
    if (mode == m_playMode)
        return;
    // Changing the mode drops all pressed keys without emitting signals.
    m_playMode = mode;
    resetPlay();
}

void Claviature::resetPlay()
{
    m_mouseDown = false;
    // Only the state is reset; no release signals are sent.
    m_pressed.fill(false);
    m_pendingRelease = -1;
    update();
}

void Claviature::setDelayTime(double seconds)
{
    // Negative delays become 0, and 0 sends any pending release at once.
    m_delayTime = std::max(seconds, 0.0);
    if (m_delayTime == 0)
        sendPendingRelease();
}

void Claviature::setKeyPressed(int pitch, bool pressed)
{
    // Only toggle mode with the pedal held accepts key presses from outside; they emit no signals.
    if (m_playMode != PlayToggle || !m_pedal || !isValidPitch(pitch))
        return;
    pressKey(pitch, pressed);
}

void Claviature::setKeysPressed(const QVector<bool>& pressed)
{
    // Replaces the whole press state silently; a wrong size or identical state is ignored.
    if (pressed.size() != m_numPitches || pressed == m_pressed)
        return;
    m_pressed = pressed;
    update();
}

void Claviature::pressKey(int pitch, bool pressed)
{
    if (!isValidPitch(pitch) || m_pressed[pitch - m_minPitch] == pressed)
        return;
    m_pressed[pitch - m_minPitch] = pressed;
    update();
}

bool Claviature::isKeyPressed(int pitch) const
{
    return isValidPitch(pitch) && m_pressed[pitch - m_minPitch];
}

bool Claviature::isAnyKeyPressed() const
{
    return m_pressed.contains(true);
}

int Claviature::hoverPitch(int* zebraPos) const
{
    if (zebraPos)
        *zebraPos = m_hoverZebra;
    return m_hoverIndex >= 0 ? pitchOf(m_hoverIndex) : NO_PITCH;
}

int Claviature::mousePitch(int* zebraPos) const
{
    // Reports the hovered pitch only while the left button holds a key down.
    if (m_mouseDown)
        return hoverPitch(zebraPos);
    if (zebraPos)
        *zebraPos = 0;
    return NO_PITCH;
}

void Claviature::sendKeyHover()
{
    int zone = 0;
    const int pitch = hoverPitch(&zone);
    emit si_keyHover(pitch, zone);
}

bool Claviature::playsAsPress() const
{
    // Toggle mode without the pedal behaves like press mode.
    return m_playMode == PlayPress || (m_playMode == PlayToggle && !m_pedal);
}

void Claviature::setPressedByMouse(int index, bool pressed, int zebraPos, bool click)
{
    // Index -1 and unchanged keys are ignored, so each press or release is signalled once.
    if (index < 0 || m_pressed[index] == pressed)
        return;
    m_pressed[index] = pressed;
    // Presses report the zone; releases report whether they came from a toggle click.
    if (pressed)
        emit si_keyPressed(pitchOf(index), zebraPos);
    else
        emit si_keyReleased(pitchOf(index), click);
    update();
}

void Claviature::toggleByMouse(int index, int zebraPos)
{
    if (index >= 0)
        setPressedByMouse(index, !m_pressed[index], zebraPos, true);
}

void Claviature::updatePedal()
{
    const int held = int(queryKeyboardModifiersX());
    // The pedal counts as held only when every modifier bit in m_pedalKey is down.
    const bool pedal = (held & m_pedalKey) == m_pedalKey;
    if (pedal == m_pedal)
        return;
    const bool released = m_pedal && !pedal;
    m_pedal = pedal;
    emit si_pedalToggled(pedal);
    // Lifting the pedal in toggle mode releases every toggled key except the one under a held
    // mouse button.
    if (!released || m_playMode != PlayToggle)
        return;
    for (int i = 0; i < m_numPitches; ++i) {
        // That key stays pressed and is released through the normal mouse path.
        if (m_mouseDown && i == m_hoverIndex)
            continue;
        setPressedByMouse(i, false, 0, false);
    }
}

void Claviature::on_timer()
{
    updatePedal();
    // m_pendingRelease is a getTickSecs time, or -1 when no release is owed.
    if (m_pendingRelease >= 0 && getTickSecs() > m_pendingRelease)
        sendPendingRelease();
}

void Claviature::sendPendingRelease()
{
    // Any value of 0 or more means a release is owed; mouseReleaseEvent sets 0 to force it now.
    if (m_pendingRelease < 0)
        return;
    // The pedal is read first, so playsAsPress sees its current state.
    updatePedal();
    m_mouseDown = false;
    if (m_hoverIndex >= 0)
        emit si_keyMouse(NO_PITCH, 0);
    // With the pedal in toggle mode the key stays pressed; otherwise the hovered key is released.
    if (playsAsPress())
        setPressedByMouse(m_hoverIndex, false, 0, false);
    m_pendingRelease = -1;
}

void Claviature::mousePressEvent(QMouseEvent* event)
{
    // Any pending release is sent first, so a new press starts from a released state.
    sendPendingRelease();
    updatePedal();
    Qt::MouseButton button = event->button();
    // A right click with Meta held counts as a left click when Meta is the pedal key.
    if (button == Qt::RightButton && m_pedalKey == Qt::MetaModifier && (event->modifiers() & Qt::MetaModifier))
        button = Qt::LeftButton;
    // Every button over a key is reported; only the left one goes on to play.
    if (m_hoverIndex >= 0)
        emit si_keyClicked(pitchOf(m_hoverIndex), button, m_hoverZebra);
    if (button != Qt::LeftButton || m_mouseDown)
        return;
    m_mouseDown = true;
    m_pressTime = getTickSecs();
    if (m_hoverIndex < 0)
        return;
    emit si_keyMouse(pitchOf(m_hoverIndex), m_hoverZebra);
    // With the pedal held in toggle mode a click flips the key; otherwise it presses it.
    if (m_playMode == PlayToggle && m_pedal)
        toggleByMouse(m_hoverIndex, m_hoverZebra);
    else if (playsAsPress())
        setPressedByMouse(m_hoverIndex, true, m_hoverZebra, false);
}

void Claviature::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_mouseDown)
        return;
    // With a delay the release waits until press time plus delay: pressed at 10.0 s with delay
    // 0.3, a release at 10.1 is sent by the first timer tick after 10.3.
    const double releaseAt = m_pressTime + m_delayTime;
    if (m_delayTime != 0 && getTickSecs() <= releaseAt) {
        m_pendingRelease = releaseAt;
        return;
    }
    // 0 marks a release as owed, so sendPendingRelease does not return early.
    m_pendingRelease = 0;
    sendPendingRelease();
}

void Claviature::mouseMoveEvent(QMouseEvent* event)
{
    updatePedal();
    const QPoint pos = event->localPos().toPoint();
    int zone = 0;
    const int pitch = getPitchFromPos(pos.x(), pos.y(), &zone);
    const int index = pitch == NO_PITCH ? -1 : pitch - m_minPitch;
    const int oldIndex = m_hoverIndex;
    const bool keyChanged = index != oldIndex;
    const bool zoneChanged = zone != m_hoverZebra;
    // Entering another key first sends a pending release, which also ends the drag, so that key is
    // not played.
    if (keyChanged)
        sendPendingRelease();
    m_hoverIndex = index;
    m_hoverZebra = zone;
    // Each key can carry its own cursor; off the keys the arrow returns.
    setCursor(index >= 0 ? m_keyCursors[index] : QCursor(Qt::ArrowCursor));
    if (keyChanged || zoneChanged) {
        emit si_keyHover(hoverPitch(), zone);
        emit si_keyMouse(pitch, zone);
        if (keyChanged)
            adaptStatusInfo();
    }
    // While dragging, only a change of key plays anything; zone changes are signalled but play
    // nothing.
    if (!m_mouseDown || !keyChanged)
        return;
    // Dragging with the pedal in toggle mode flips each key entered; in press mode the press moves
    // from the old key to the new one.
    if (m_playMode == PlayToggle && m_pedal) {
        toggleByMouse(index, zone);
    } else if (playsAsPress()) {
        setPressedByMouse(oldIndex, false, 0, false);
        setPressedByMouse(index, true, zone, false);
    }
}

void Claviature::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Leaving the widget sends any pending release, so a held key does not stay down.
    sendPendingRelease();
    // Hover is cleared and signalled only once.
    if (m_hoverIndex < 0 && m_hoverZebra == 0)
        return;
    m_hoverIndex = -1;
    m_hoverZebra = 0;
    emit si_keyHover(NO_PITCH, 0);
    adaptStatusInfo();
}

void Claviature::adaptStatusInfo()
{
    // m_statusMode is a set of bits choosing which parts appear; 0 or no status bar shows nothing.
    if (m_statusMode == 0 || !m_statusBar)
        return;
    QStringList parts;
    if (m_hoverIndex >= 0) {
        const int pitch = pitchOf(m_hoverIndex);
        if (m_statusMode & StatusKeyName)
            parts << tr("Taste: %1").arg(toneName(pitch));
        // The MIDI number is shown only for pitches 0..127, and the pedal hint only in toggle
        // mode.
        if ((m_statusMode & StatusMidiNumber) && pitch >= 0 && pitch <= 127)
            parts << tr("MIDI-Nr: %1").arg(pitch);
        if ((m_statusMode & StatusPedalHint) && m_playMode == PlayToggle)
            parts << tr("Haltepedal: %1-Taste verwenden.").arg(getKeyModifierName(m_pedalKey));
    }
    // Parts are joined by three spaces, and an empty text clears the message.
    const QString text = parts.join("   ");
    if (text.isEmpty())
        m_statusBar->clearMessage();
    else
        m_statusBar->showMessage(text);
}

} // namespace MrvHelper
