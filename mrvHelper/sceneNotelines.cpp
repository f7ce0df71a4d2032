/*
 * Paints the staff editor's scene in its background: the pattern's rows, one or two clefs, either
 * the ambitus notes or a c' marker, and bar lines at both sides. The constructor sizes everything
 * from the primary screen's physical resolution. The mouse items edit the scene's public fields,
 * then call notelineschanged and calcAmbitusNotePt to report and reposition. Painting also moves
 * the ambitus note items when the ambitus returns new points, except for an item being dragged.
 */
#include "sceneNotelines.h"

#include "notelinesItems.h"
#include "staffSymbols.h"
#include "widgetnotelines.h"

#include <QGraphicsView>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>
#include <cstring>

namespace MrvHelper {

namespace {

// Rows 3 to 7 solid: one five-line staff. The two-staves pattern has solid rows 0 to 4 and 6 to 10
// around an empty row 5.
constexpr char DEFAULT_LINES[] = "___|||||___";
constexpr char TWO_STAVES_LINES[] = "|||||_|||||";
constexpr int SCENE_MARGIN = 10000;

QPen rowPen(char c, bool active)
{
    // '?' rows are grey and dotted whether or not the view is enabled.
    if (c == '?')
        return QPen(Qt::gray, 0, Qt::DotLine);
    return QPen(active ? Qt::black : Qt::gray, 0, c == '|' ? Qt::SolidLine : Qt::DashLine);
}

// Sets the lowest bit: 104 becomes 105, and an odd height stays as it is.
int oddHeight(int h) { return h | 1; }

} // namespace

void drawNotelines(QPainter* p, int x1, int x2, int top, int unit, const char* lines, bool active)
{
    if (!lines)
        lines = DEFAULT_LINES;
    for (int i = NOTELINES_ROWS - 1; i >= 0; --i) {
        if (lines[i] == '_')
            continue;
        // Row 7 is at top and higher rows go above it: with unit 8, row 10 is at top - 24 and row
        // 3 at top + 32.
        const int y = top + (7 - i) * unit;
        p->setPen(rowPen(lines[i], active));
        p->drawLine(x1, y, x2, y);
    }
}

QString c1Marker(Clef clef, int& position)
{
    int r = clef2nposC1(clef);
    // Octaves of the marked c above c'.
    int n = 1;
    // For example, r = -5 gives k = 0, r = 2, n = 0, named c. r = -12 is clamped to -9 in k's
    // formula, giving k = 1, r = 2, n = -1, named C.
    if (r <= -3) {
        // Far above the staff: an octave (or more) lower, so the name gets lower too.
        const int k = (qMax(r, -9) - r + 6) / 7;
        r += 7 * (k + 1);
        n = -k;
    } else if (r >= 11) {
        // r from 11 to 17 moves one octave down and is named c''. r = 20 gives t = 1, r = 6, named
        // c'''.
        const int t = r < 18 ? 0 : (r - 11) / 7;
        r -= 7 * (t + 1);
        n = t + 2;
    }
    position = r;
    if (n >= 0)
        return QStringLiteral("c") + QString(n, QLatin1Char('\''));
    // Negative n gives the capital octaves: -1 gives C, -2 gives C,.
    return QStringLiteral("C") + QString(-n - 1, QLatin1Char(','));
}

sceneNotelines::sceneNotelines(int flags, QObject* parent)
    : QGraphicsScene(parent), m_clef(88), m_clef2(CLEF_NONE), m_ambitus(m_clef),
      m_barLines(flags & NOTELINES_BARLINE), m_c1Marker(flags & NOTELINES_C1_MARKER),
      m_ambitusOn(flags & NOTELINES_AMBITUS)
{
    const bool twoStaves = flags & NOTELINES_TWO_STAVES;
    // Copies the terminating null too.
    std::memcpy(m_lines, twoStaves ? TWO_STAVES_LINES : DEFAULT_LINES, NOTELINES_ROWS + 1);
    if (twoStaves) {
        m_clef = Clef(0, 0, 1);
        m_clef2 = Clef(2, 4, 1);
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, 96 dpi is assumed; pixels per hundredth of a millimetre is dpi / 2540.
    m_pixPer100thMm = (screen ? screen->physicalDotsPerInch() : 96.0) / 2540;
    // A line spacing of 2 mm, rounded up: at 96 dpi, 200 * 0.0378 = 7.56 gives 8 pixels.
    m_unit = int(std::ceil(200 * m_pixPer100thMm));
    m_height = oddHeight(13 * m_unit);
    // Editing scenes are wider by the golden ratio; all others are square.
    m_width = flags & NOTELINES_EDIT ? int(std::ceil(m_height / 0.618)) : m_height;
    // The ambitus layout replaces these sizes with a 1.32 mm spacing and a fixed 15-unit width,
    // even in edit mode.
    if (m_ambitusOn) {
        m_unit = int(std::ceil(132 * m_pixPer100thMm));
        m_height = oddHeight(19 * m_unit);
        m_width = 15 * m_unit;
    }
    if (twoStaves)
        m_height = oddHeight(25 * m_unit);
    // The top line sits two units above the middle, so the five lines at rows 7 to 3 centre
    // vertically.
    m_staffTop = m_height / 2 - 2 * m_unit;
    setSceneRect(-SCENE_MARGIN, -SCENE_MARGIN, m_width + 2 * SCENE_MARGIN, m_height + 2 * SCENE_MARGIN);
    m_ambitus.init(m_unit, m_lines, m_clef);
}

bool sceneNotelines::isActive() const
{
    const QList<QGraphicsView*> v = views();
    // Active means the first view is enabled; a scene without views counts as inactive.
    return !v.isEmpty() && v.first()->isEnabled();
}

void sceneNotelines::notelineschanged()
{
    const QList<QGraphicsView*> v = views();
    // Only a widgetnotelines view gets its buttons checked; the signal is emitted in every case.
    if (auto* view = v.isEmpty() ? nullptr : qobject_cast<widgetnotelines*>(v.first()))
        view->checkStdButton();
    emit sceneLinesChanged();
}

void sceneNotelines::calcAmbitusNotePt()
{
    // The dirty flag is set here only. drawBackground calls calcxy without it and moves the items
    // only when calcxy returns true.
    m_ambitus.m_dirty = true;
    m_ambitus.calcxy(4 * m_unit, m_staffTop);
    if (m_lowItem && !m_lowItem->isDragging())
        m_lowItem->setPos(m_ambitus.m_lowPt);
    if (m_highItem && !m_highItem->isDragging())
        m_highItem->setPos(m_ambitus.m_highPt);
}

void sceneNotelines::drawBackground(QPainter* painter, const QRectF& rect)
{
    drawBackground(painter, rect, true);
}

void sceneNotelines::drawBackground(QPainter* p, const QRectF& rect, bool withFrame)
{
    p->save();
    const int u = m_unit;
    if (withFrame)
        p->fillRect(QRect(0, 0, m_width, m_height), Qt::white);
    const bool active = isActive();
    drawNotelines(p, u, m_width - u - 1, m_staffTop, u, m_lines, active);
    drawClef(p, 3 * u, m_staffTop, 4 * u, m_clef, active);
    drawClef(p, 3 * u, m_staffTop, 4 * u, m_clef2, active);
    if (m_ambitusOn) {
        // A dragged item is not moved, so it stays under the mouse.
        if (m_ambitus.calcxy(4 * u, m_staffTop)) {
            if (m_lowItem && !m_lowItem->isDragging())
                m_lowItem->setPos(m_ambitus.m_lowPt);
            if (m_highItem && !m_highItem->isDragging())
                m_highItem->setPos(m_ambitus.m_highPt);
        }
        m_ambitus.draw(p, active);
    } else if (m_c1Marker && m_clef.code != CLEF_MIXED) {
        drawC1Marker(p, active);
    }
    if (m_barLines) {
        drawBarLine(p, u, active);
        // Bar lines at one unit from the left and three units before the right edge.
        drawBarLine(p, m_width - 3 * u - 1, active);
    }
    // A disabled view gets a faint dark wash over the exposed rect.
    if (!active)
        p->fillRect(rect, QColor(0, 0, 0, 16));
    p->restore();
}

void sceneNotelines::drawC1Marker(QPainter* p, bool active)
{
    const int u = m_unit;
    int position = 0;
    const QString name = c1Marker(m_clef, position);
    // 7.5 units with integer division: unit 8 gives x 60.
    const int x = 13 * u / 2 + u;
    drawNote(p, x, m_staffTop, 4 * u, position, 0, 0, 1, false, nullptr, active);
    // The name goes below a low note and above a high one.
    const int v = position <= 4 ? qMin(position, 0) : qMax(position, 8);
    const int d = position <= 4 ? -4 : 4;
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(2 * u);
    p->setFont(font);
    p->setPen(active ? Qt::black : Qt::gray);
    p->drawText(QRect(x - 3 * u, m_staffTop + u * ((v + d) / 2 - 2), 6 * u, 4 * u), Qt::AlignCenter, name);
}

void sceneNotelines::drawBarLine(QPainter* p, int x, bool active)
{
    // Maps a row to y: row 7 is the staff's top line and higher rows lie above.
    auto y = [this](int row) { return m_staffTop + (7 - row) * m_unit; };
    // Each end's top is the higher of its main and alternative rows.
    const int lowerTop = qMax(m_barFrom[0], m_barFrom[1]);
    const int upperTop = qMax(m_barTo[0], m_barTo[1]);
    const QPen dotted(Qt::gray, 0, Qt::DotLine);
    auto line = [&](int y1, int y2, const QPen& pen) {
        // Zero-length pieces are skipped.
        if (y1 == y2)
            return;
        p->setPen(pen);
        p->drawLine(x, y1, x, y2);
    };
    // When the upper end lies above the lower end's top, a solid line joins them and dotted lines
    // cover the alternative rows; otherwise only one dotted line is drawn.
    if (y(m_barTo[0]) < y(lowerTop)) {
        line(y(upperTop), y(m_barTo[0]), dotted);
        line(y(lowerTop), y(m_barFrom[0]), dotted);
        line(y(m_barTo[0]), y(lowerTop), QPen(active ? Qt::black : Qt::gray, 0));
    } else {
        line(y(upperTop), y(m_barFrom[0]), dotted);
    }
}

} // namespace MrvHelper
