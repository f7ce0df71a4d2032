// The staff-template editor's picture: where rows, staves and columns lie, and the scene drawn
// from the layout.

#include "platform/mrvtunedialogs/StaffTemplateView.h"

#include "platform/mrvtune/gmSounds.h"
#include "platform/staffcore/StaffCoreGlyphs.h"

#include <QFontMetricsF>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>

#include <algorithm>
#include <cmath>

namespace MrvTune {

namespace G = StaffCoreGlyphs;

namespace {

// All staff geometry is built from this unit; layout distances are counted in half of it, see
// layoutGeometry.
constexpr double SPACE = 6.0;               // staff space
constexpr double STAFF_H = 4 * SPACE;
constexpr double HEADER_H = 22.0;
// A row is never lower than this, even with one voice and no distances.
constexpr double MIN_ROW_H = 40.0;
constexpr double STAFF_W = 132.0;
// The staff drawing starts this far from the left edge, leaving room for names right-aligned
// against it; without names only the brace or bracket needs room.
constexpr double STAFF_LEFT_WITH_NAMES = 132.0;
constexpr double STAFF_LEFT_NO_NAMES = 26.0;
constexpr double CELL_PAD = 5.0;
constexpr double GAP_GRIP = 3.0;            // half height of the grip at a staff's lower edge
constexpr int MAX_DRAWN_DIST = 16;          // larger distances are drawn as this

const QColor GRID_COLOR(0xd8, 0xd8, 0xd8);
const QColor HEADER_COLOR(0xee, 0xee, 0xee);

// Picks the clef glyph from a clef code: bits 0–2 choose the form and bits 6–7 the octave variant,
// where 2 gives the 8vb glyph, 0 the 8va one and other values the plain clef; the C clef has no
// 8va glyph. An unknown form returns 0, and drawStaff then draws no clef.
char16_t clefGlyph(int code)
{
  const int form = code & 7, octave = (code >> 6) & 3;
  switch (form) {
  case 0: return octave == 2 ? G::gClef8vb : octave == 0 ? G::gClef8va : G::gClef;
  case 1: return octave == 2 ? G::cClef8vb : G::cClef;
  case 2: return octave == 2 ? G::fClef8vb : octave == 0 ? G::fClef8va : G::fClef;
  case 3: return G::percussionClef;
  default: return 0;
  }
}

// Adds a filled glyph outline with no pen, scaled about its own origin and then moved, so the
// point at becomes the glyph's origin in the scene.
QGraphicsPathItem* addGlyph(QGraphicsScene* scene, char16_t glyph, const QPointF& at, double scaleX, double scaleY,
                            const QBrush& brush)
{
  QTransform t;
  t.translate(at.x(), at.y());
  t.scale(scaleX, scaleY);
  QGraphicsPathItem* item = scene->addPath(t.map(G::path(glyph)), Qt::NoPen, brush);
  return item;
}

} // namespace

double StaffTemplateView::lineHeight() const
{
  // Never below 16, so per-voice lines stay clickable with small fonts.
  return std::max(16.0, QFontMetricsF(font()).height() + 2);
}

QRectF StaffTemplateView::voiceLineRect(int staff, int column, int voice) const
{
  // A null cell, for a staff or column out of range, is returned unchanged.
  const QRectF cell = cellRect(staff, column);
  if (cell.isNull())
    return cell;
  const double h = lineHeight();
  const double top = cell.top() + (cell.height() - layout.voiceCount(staff) * h) / 2;
  return QRectF(cell.left(), top + voice * h, cell.width(), h);
}

double StaffTemplateView::columnWidth(int id) const
{
  // Kinds not named below start at 56; the width then grows to fit the column title plus padding,
  // so a long title widens its column.
  double base = 56;
  switch (cellKind(id)) {
  case CellKind::Text: base = 110; break;
  case CellKind::Sound: base = 150; break;
  case CellKind::Clef: base = 150; break;
  case CellKind::Group: base = 110; break;
  default: break;
  }
  return std::max(base, QFontMetricsF(font()).horizontalAdvance(columnTitle(id)) + 2 * CELL_PAD);
}

void StaffTemplateView::layoutGeometry()
{
  const int n = layout.staffCount();
  headerHeight = (viewOptions & ViewOptNoHeader) ? 0.0 : HEADER_H;
  const double staffLeft = (staffOptions & StaffOptNoNames) ? STAFF_LEFT_NO_NAMES : STAFF_LEFT_WITH_NAMES;
  // Columns start after the staff drawing plus two spaces; staffLinesRect subtracts the same sum
  // to find the staff lines.
  columnsLeft = staffLeft + STAFF_W + 2 * SPACE;
  columnLeft.clear();
  double x = columnsLeft;
  // columnLeft holds one left edge per entry of columnIds, in the same order, so one column index
  // serves both vectors.
  for (int id : columnIds) {
    columnLeft.append(x);
    x += columnWidth(id);
  }
  totalWidth = x;

  rows.resize(n);
  double y = headerHeight + SPACE;
  for (int i = 0; i < n; ++i) {
    // Distances are read from voice 0 and clamped to 0..16 half spaces: a distance of 4 gives 12,
    // and one of 20 is drawn as 16, giving 48.
    auto units = [&](int id) { return std::clamp(layout.attribute(i, 0, id).toInt(), 0, MAX_DRAWN_DIST) * SPACE / 2; };
    const double above = units(AttrDistTop), below = units(AttrDistBottom);
    const double staffNeed = above + STAFF_H + below;
    Row& r = rows[i];
    r.top = y;
    // The height is the largest of the staff with its distances, the voice lines plus 8, and the
    // minimum: distances 4 and 4 need 12+24+12 = 48, two voices of 18 need 44, so the row is 48.
    r.height = std::max({staffNeed, layout.voiceCount(i) * lineHeight() + 8, MIN_ROW_H});
    // The staff sits its top distance below the row top, pushed down by half of any extra height,
    // so it stays centred when the voice lines make the row taller.
    r.staffTop = y + above + (r.height - staffNeed) / 2;
    // The group distance becomes space below the row, outside its height; the gap grip lies there.
    r.spaceBelow = units(AttrDistGroup);
    y += r.height + r.spaceBelow;
  }
}

QRectF StaffTemplateView::cellRect(int staff, int column) const
{
  // Column -1 is the whole staff drawing, from x 0 to where the columns start; anything else out
  // of range gives a null rect.
  if (staff < 0 || staff >= rows.size() || column < -1 || column >= columnLeft.size())
    return QRectF();
  const Row& r = rows[staff];
  if (column == -1)
    return QRectF(0, r.top, columnsLeft, r.height);
  return QRectF(columnLeft[column], r.top, columnWidth(columnIds[column]), r.height);
}

QRectF StaffTemplateView::gapRect(int staff) const
{
  if (staff < 0 || staff >= rows.size())
    return QRectF();
  const Row& r = rows[staff];
  // Covers the space below the row plus the grip's half height on each side, under the staff
  // drawing only, so a staff with no space below still has a grip 6 high around its edge.
  return QRectF(0, r.top + r.height - GAP_GRIP, columnsLeft, r.spaceBelow + 2 * GAP_GRIP);
}

QRectF StaffTemplateView::staffLinesRect(int staff) const
{
  if (staff < 0 || staff >= rows.size())
    return QRectF();
  return QRectF(columnsLeft - 2 * SPACE - STAFF_W, rows[staff].staffTop, STAFF_W, STAFF_H);
}

StaffTemplateView::Hit StaffTemplateView::hitAt(const QPointF& p) const
{
  Hit hit;
  // A point in the header, left of the scene or right of the last column hits nothing, column -2.
  if (p.y() < headerHeight || p.x() < 0 || p.x() >= totalWidth)
    return hit;
  for (int i = 0; i < rows.size(); ++i) {
    // The gap is tested before the row, so the strip 3 above a row's lower edge belongs to the
    // grip, not the row.
    if (gapRect(i).contains(p)) {
      hit.staff = i;
      hit.gap = true;
      return hit;
    }
    const Row& r = rows[i];
    // A row's hit area includes its space below.
    if (p.y() < r.top || p.y() >= r.top + r.height + r.spaceBelow)
      continue;
    hit.staff = i;
    hit.column = -1;
    // The column is the last one whose left edge is at or left of the point; left of the first
    // column it stays -1, the staff drawing.
    for (int c = 0; c < columnLeft.size(); ++c)
      if (p.x() >= columnLeft[c])
        hit.column = c;
    return hit;
  }
  return hit;
}

int StaffTemplateView::boundaryAt(double y) const
{
  // Counts the rows whose middle lies above y: a y between the middles of rows 1 and 2 gives
  // boundary 2, the slot between them. Above every middle gives 0; below all of them gives the
  // staff count.
  int boundary = 0;
  for (int i = 0; i < rows.size(); ++i)
    if (y > rows[i].top + rows[i].height / 2)
      boundary = i + 1;
  return boundary;
}

int StaffTemplateView::voiceAt(int staff, const QPointF& p) const
{
  const int voices = layout.voiceCount(staff);
  if (staff < 0 || staff >= rows.size() || voices == 0)
    return -1;
  // All columns share the same vertical line layout, so the first column's voice lines decide the
  // voice; points above or below the lines clamp to the first or last voice.
  if (p.x() >= columnsLeft) {
    const QRectF first = voiceLineRect(staff, 0, 0);
    const int line = int(std::floor((p.y() - first.top()) / first.height()));
    return std::clamp(line, 0, voices - 1);
  }
  // The notes stand in pairs, the first of a pair stem up, the second stem down.
  const QRectF lines = staffLinesRect(staff);
  // Note pairs are 3.5 spaces apart, starting 7 spaces into the staff as drawStaff places them;
  // rel counts pairs from there.
  const double rel = (p.x() - (lines.left() + 7 * SPACE)) / (3.5 * SPACE);
  const int pair = std::clamp(int(std::floor(rel)), 0, (voices - 1) / 2);
  // With three voices, a point past the second pair and below the staff middle gives pair 1 and
  // voice 3; the min turns it into voice 2, the only note there.
  const int voice = pair * 2 + (p.y() > lines.center().y() ? 1 : 0);
  return std::min(voice, voices - 1);
}

void StaffTemplateView::rebuildScene()
{
  layoutGeometry();
  QGraphicsScene* s = scene();
  // Clearing deletes every item, so the stored item pointers are reset, and placeHoverAndCurrent
  // makes new hover and current rectangles.
  s->clear();
  hoverItem = currentItem = nullptr;
  dropItem = nullptr;
  drawHeader();
  for (int i = 0; i < rows.size(); ++i) {
    drawStaff(i);
    drawCells(i);
  }
  drawGroups();
  // An empty layout still gets room for one row below the header.
  const double bottom = rows.isEmpty() ? headerHeight + MIN_ROW_H : rows.last().top + rows.last().height + SPACE;
  s->setSceneRect(0, 0, totalWidth, bottom);
  // Selection tints sit at z -1, above the hover fill at -2 and below the current-cell frame at 3;
  // selected indexes beyond the rows are skipped.
  for (int staff : selection) {
    if (staff < rows.size()) {
      QColor fill = palette().color(QPalette::Highlight);
      fill.setAlpha(60);
      s->addRect(QRectF(0, rows[staff].top, totalWidth, rows[staff].height), Qt::NoPen, fill)->setZValue(-1);
    }
  }
  placeHoverAndCurrent();
}

void StaffTemplateView::placeHoverAndCurrent()
{
  QGraphicsScene* s = scene();
  // Both items are created together after a rebuild, so testing one is enough.
  if (!hoverItem) {
    hoverItem = s->addRect(QRectF(), Qt::NoPen, hoverColor);
    hoverItem->setZValue(-2);
    QPen dashed(palette().color(QPalette::Text), 1, Qt::DotLine);
    dashed.setCosmetic(true);
    currentItem = s->addRect(QRectF(), dashed, Qt::NoBrush);
    currentItem->setZValue(3);
  }
  // The brush is set on every call, so a changed hoverFill shows without a rebuild.
  hoverItem->setBrush(hoverColor);
  const bool hover = hoverStaff >= 0 && hoverStaff < rows.size();
  hoverItem->setVisible(hover);
  if (hover)
    hoverItem->setRect(QRectF(0, rows[hoverStaff].top, totalWidth, rows[hoverStaff].height));
  QRectF cell = cellRect(curStaff, curColumn);
  // In a per-voice column the frame shrinks to the current voice's line.
  if (!cell.isNull() && curColumn >= 0 && isPerVoice(columnIds[curColumn]))
    cell = voiceLineRect(curStaff, curColumn, curVoice);
  currentItem->setVisible(!cell.isNull());
  // The frame is inset by one so the dotted line stays inside the grid lines.
  currentItem->setRect(cell.adjusted(1, 1, -1, -1));
}

void StaffTemplateView::drawHeader()
{
  if (headerHeight <= 0)
    return;
  QGraphicsScene* s = scene();
  s->addRect(QRectF(0, 0, totalWidth, headerHeight), Qt::NoPen, HEADER_COLOR);
  s->addLine(QLineF(0, headerHeight, totalWidth, headerHeight), QPen(GRID_COLOR));
  const QFontMetricsF fm(font());
  auto title = [&](const QString& text, double left, double width) {
    // Titles are cut with an ellipsis to fit the column less its padding, and are centred
    // vertically in the header.
    auto* item = s->addSimpleText(fm.elidedText(text, Qt::ElideRight, width - 2 * CELL_PAD), font());
    item->setPos(left + CELL_PAD, (headerHeight - fm.height()) / 2);
    item->setBrush(palette().color(QPalette::Text));
  };
  title(tr("Notenzeile"), 0, columnsLeft);
  for (int c = 0; c < columnIds.size(); ++c)
    title(columnTitle(columnIds[c]), columnLeft[c], columnWidth(columnIds[c]));
}

void StaffTemplateView::drawStaff(int staff)
{
  QGraphicsScene* s = scene();
  const QBrush ink = palette().color(QPalette::Text);
  QPen linePen(ink.color(), 0.8);
  const QRectF lines = staffLinesRect(staff);
  for (int k = 0; k < 5; ++k)
    s->addLine(QLineF(lines.left(), lines.top() + k * SPACE, lines.right(), lines.top() + k * SPACE), linePen);

  // Bar line at the end, running on to the next staff where the layout says so.
  double barBottom = lines.bottom();
  // Only a staff with a next staff can carry its bar line down; the last staff's bar line ends at
  // its own lower line.
  if (staff + 1 < rows.size() && layout.attribute(staff, 0, AttrBarlines).toBool())
    barBottom = rows[staff + 1].staffTop;
  s->addLine(QLineF(lines.right(), lines.top(), lines.right(), barBottom), QPen(ink.color(), 1.0));

  const int clef = layout.attribute(staff, 0, AttrClef).toInt();
  if (const char16_t glyph = clefGlyph(clef)) {
    const int line = (clef & 7) == 3 ? 2 : (clef >> 3) & 7;
    addGlyph(s, glyph, QPointF(lines.left() + 0.8 * SPACE, lines.top() + line * SPACE), SPACE, SPACE, ink);
  }

  // One note per voice, in pairs: the upper voice stem up, the lower one stem down.
  const int voices = layout.voiceCount(staff);
  for (int v = 0; v < voices; ++v) {
    const bool up = v % 2 == 0;
    // Voices 0 and 1 share the first x, 2 and 3 the next, 3.5 spaces further on; a lone voice sits
    // on the middle line, otherwise each pair sits half a space above and below it.
    const double x = lines.left() + 7 * SPACE + (v / 2) * 3.5 * SPACE;
    const double y = lines.top() + (voices == 1 ? 2.0 : up ? 1.5 : 2.5) * SPACE;
    addGlyph(s, G::noteheadBlack, QPointF(x, y), SPACE, SPACE, ink);
    // The stem starts at the notehead's stem anchor, scaled like the glyph, and runs 3.3 spaces up
    // for even voices and down for odd ones.
    const QPointF anchor = (up ? G::stemUpSE(G::noteheadBlack) : G::stemDownNW(G::noteheadBlack)) * SPACE;
    const QPointF stemFoot(x + anchor.x(), y + anchor.y());
    s->addLine(QLineF(stemFoot, stemFoot + QPointF(0, up ? -3.3 * SPACE : 3.3 * SPACE)), QPen(ink.color(), 0.9));
  }

  if (!(staffOptions & StaffOptNoNames)) {
    QString name = layout.attribute(staff, 0, AttrName).toString();
    if (name.isEmpty())
      name = layout.attribute(staff, 0, AttrDescription).toString();
    const QFontMetricsF fm(font());
    const double right = lines.left() - 3 * SPACE;
    const QString shown = fm.elidedText(name, Qt::ElideRight, right - 2 * CELL_PAD);
    auto* item = s->addSimpleText(shown, font());
    item->setBrush(ink);
    // The name is right-aligned to end three spaces left of the staff lines and centred on the
    // middle line.
    item->setPos(right - fm.horizontalAdvance(shown), lines.center().y() - fm.height() / 2);
  }
  const double bottom = rows[staff].top + rows[staff].height;
  s->addLine(QLineF(0, bottom, totalWidth, bottom), QPen(GRID_COLOR));
}

void StaffTemplateView::drawGroups()
{
  QGraphicsScene* s = scene();
  const QBrush ink = palette().color(QPalette::Text);
  const int n = rows.size();
  if (n == 0)
    return;
  const double left = staffLinesRect(0).left();
  // With more than one staff, a line joins all staves at their left edge.
  if (n > 1)
    s->addLine(QLineF(left, rows[0].staffTop, left, rows[n - 1].staffTop + STAFF_H), QPen(ink.color(), 1.0));
  for (int staff = 0; staff < n; ++staff) {
    const int group = layout.attribute(staff, 0, AttrGroup).toInt();
    // The low byte holds the symbol and the bits above it the span; a span reaching past the last
    // staff is cut off there.
    const int symbol = group & 0xFF, span = group >> 8;
    if (symbol == GroupNone)
      continue;
    const int last = std::min(n - 1, staff + span - 1);
    const double y0 = rows[staff].staffTop, y1 = rows[last].staffTop + STAFF_H;
    if (symbol == GroupBrace) {
      const QRectF box = G::bbox(G::brace);
      // The brace is stretched to the group's height and to one space wide; the max calls keep a
      // zero-size box from dividing by zero.
      const double scaleY = (y1 - y0) / (std::max(0.1, box.height()) * SPACE);
      const double scaleX = 1.0 / std::max(0.05, box.width());
      addGlyph(s, G::brace, QPointF(left - 1.3 * SPACE, y1), SPACE * scaleX, SPACE * scaleY, ink);
    } else {
      // A bracket is a bar half a space thick left of the staves, reaching a quarter space beyond
      // the first and last staff, with the end hooks drawn at both ends.
      const double th = 0.5 * SPACE, x = left - 0.6 * SPACE - th;
      s->addRect(QRectF(x, y0 - 0.25 * SPACE, th, y1 - y0 + 0.5 * SPACE), Qt::NoPen, ink);
      addGlyph(s, G::bracketTop, QPointF(x, y0 - 0.25 * SPACE), SPACE, SPACE, ink);
      addGlyph(s, G::bracketBottom, QPointF(x, y1 + 0.25 * SPACE), SPACE, SPACE, ink);
    }
  }
}

void StaffTemplateView::drawCells(int staff)
{
  QGraphicsScene* s = scene();
  const QFontMetricsF fm(font());
  const Row& r = rows[staff];
  const int voices = layout.voiceCount(staff);
  for (int c = 0; c < columnIds.size(); ++c) {
    const int id = columnIds[c];
    const double w = columnWidth(id);
    s->addLine(QLineF(columnLeft[c], r.top, columnLeft[c], r.top + r.height), QPen(GRID_COLOR));
    const bool readOnly = cellKind(id) == CellKind::ReadOnly;
    const QBrush ink = palette().color(readOnly ? QPalette::PlaceholderText : QPalette::Text);
    // Per-voice columns get one text line per voice; other columns get one text centred in the
    // whole row.
    const int lines = isPerVoice(id) ? voices : 1;
    for (int v = 0; v < lines; ++v) {
      const QString text = fm.elidedText(cellText(staff, v, id), Qt::ElideRight, w - 2 * CELL_PAD);
      auto* item = s->addSimpleText(text, font());
      item->setBrush(ink);
      // Only the y of this rect is used; x comes from columnLeft below.
      const QRectF line = isPerVoice(id) ? voiceLineRect(staff, c, v) : QRectF(0, r.top, w, r.height);
      const double y = line.top() + (line.height() - fm.height()) / 2;
      // Numbers and read-only values are right-aligned; everything else is left-aligned.
      const bool number = cellKind(id) == CellKind::Number || readOnly;
      item->setPos(number ? columnLeft[c] + w - CELL_PAD - fm.horizontalAdvance(text) : columnLeft[c] + CELL_PAD, y);
    }
  }
}

QString StaffTemplateView::cellText(int staff, int voice, int id) const
{
  const QVariant value = layout.attribute(staff, voice, id);
  switch (id) {
  case AttrSound:
    // A percussion voice shows the percussion name whatever its program number.
    return layout.attribute(staff, voice, AttrPercussion).toBool() ? gmPercussionName()
                                                                    : gmProgramName(value.toInt());
  case AttrClef:
    return clefTitle(value.toInt());
  case AttrGroup: {
    int first = 0, span = 0, symbol = 0;
    // Staves outside a group show nothing; within a group, only the first staff names the symbol
    // and span, and later ones show a vertical stroke.
    if (!layout.groupOf(staff, first, span, symbol))
      return QString();
    if (first != staff)
      return QStringLiteral("│");
    return (symbol == GroupBrace ? tr("{ über %1") : tr("[ über %1")).arg(span);
  }
  case AttrBarlines:
  case AttrPercussion:
    return value.toBool() ? QStringLiteral("✓") : QStringLiteral("–");
  case AttrChannel:
    // Channel 0 shows as a dash.
    return value.toInt() == 0 ? QStringLiteral("–") : value.toString();
  case AttrTransposition:
    // Positive transpositions get a plus sign; zero and negative values show as they are.
    return value.toInt() > 0 ? QStringLiteral("+%1").arg(value.toInt()) : value.toString();
  default:
    return value.toString();
  }
}

} // namespace MrvTune
