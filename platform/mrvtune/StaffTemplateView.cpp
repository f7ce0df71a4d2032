/*
 * Shows each staff of a layout XML document as one row of a graphics scene (name, clef, voice
 * count, five lines) and edits that document in place. The QDomDocument is the only data; the
 * scene is thrown away and rebuilt from it after every change, and staves and voices are found by
 * walking the XML each time. Structural edits check their arguments first, emit
 * contentChangedStart, change the DOM, emit their specific signal and then go through changed(),
 * which redraws and ends the change. Clefs are stored as names in the XML but exchanged as integer
 * codes through the attribute interface.
 */
#include "platform/mrvtune/StaffTemplateView.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

namespace MrvTune {

namespace {

// Scene geometry: row i occupies y from i * ROW_HEIGHT to (i + 1) * ROW_HEIGHT, which
// mousePressEvent inverts to find the clicked staff.
constexpr double ROW_HEIGHT = 48.0;
constexpr double ROW_WIDTH = 420.0;
constexpr double LINE_GAP = 5.0;

// Named clefs are looked up before the letter form, so every name in the table converts to its
// code and back unchanged.
struct NamedClef
{
  const char* name;
  int code;
};

// The clef names the score library reads, with their codes (form in bits 0-2, line from the
// top in bits 3-5, octave shift in bits 6-7).
const NamedClef NAMED_CLEFS[] = {
  {"treble", 0x58}, {"bass", 0x4A}, {"alto", 0x51}, {"tenor", 0x49}, {"soprano", 0x61},
  {"mezzosoprano", 0x59}, {"baritone", 0x52}, {"subbass", 0x42}, {"french", 0x60},
  {"percussion", 0x53}, {"none", 0x5C}, {"treble8vb", 0x98}, {"treble8va", 0x18}, {"bass8vb", 0x8A},
};

// The smallest document the accessors need: stavesElement() expects a staves child of a layout
// root.
const char* const EMPTY_LAYOUT = "<layout><staves/></layout>";

} // namespace

// The meta type is registered so the selection type can travel through queued signal connections.
// The empty layout is loaded before the first rebuild, so the scene starts with a valid scene
// rect.
StaffTemplateView::StaffTemplateView(QWidget* parent)
  : systemTemplateEditor(parent)
{
  qRegisterMetaType<MrvTune::ScoreLayoutSel>("MrvTune::ScoreLayoutSel");
  setScene(new QGraphicsScene(this));
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  doc.setContent(QByteArray(EMPTY_LAYOUT));
  rebuildScene();
}

int StaffTemplateView::clefCodeFromName(const QString& name)
{
  const QString n = name.trimmed().toLower();
  for (const NamedClef& c : NAMED_CLEFS)
    if (n == QLatin1String(c.name))
      return c.code;
  // Form letter, line from the bottom, optional octave sign ("g2", "f4-", "c3+").
  const int form = n.isEmpty() ? -1 : QString("gcf").indexOf(n[0]);
  // digitValue() returns -1 for a non-digit, so "gx" fails the range check just as a lone "g"
  // does.
  const int lineFromBottom = n.size() >= 2 ? n[1].digitValue() : -1;
  // Anything unreadable, including an empty string or more than three characters, falls back to
  // the code the table gives "treble".
  if (form < 0 || lineFromBottom < 1 || lineFromBottom > 5 || n.size() > 3)
    return 0x58;
  // Any third character other than '+' or '-' counts as no octave sign.
  const int octave = n.size() == 3 ? (n[2] == '+' ? 0 : n[2] == '-' ? 2 : 1) : 1;
  return form | ((5 - lineFromBottom) << 3) | (octave << 6);
}

QString StaffTemplateView::clefNameFromCode(int code)
{
  // Codes without a table name are written in the letter form that clefCodeFromName reads back.
  // Example 0x11: form 1 gives 'c', line from top 2 gives "c3", octave 0 appends '+', so "c3+".
  for (const NamedClef& c : NAMED_CLEFS)
    if (c.code == code)
      return c.name;
  // Other clefs as form letter, line from the bottom and octave sign.
  const int form = code & 7, lineFromTop = (code >> 3) & 7, octave = (code >> 6) & 3;
  if (form > 2 || lineFromTop > 4)
    return "treble";
  const char letters[] = {'g', 'c', 'f'};
  QString name = QString(QChar(letters[form])) + QString::number(5 - lineFromTop);
  if (octave == 0)
    name += '+';
  else if (octave == 2)
    name += '-';
  return name;
}

// An empty, unparsable or wrongly rooted document is replaced by the empty layout, and a missing
// staves element is added. The selection is cleared because its indices belong to the old
// document. No change signals are emitted here.
void StaffTemplateView::setLayoutXml(const QByteArray& xml)
{
  if (xml.trimmed().isEmpty() || !doc.setContent(xml) || doc.documentElement().tagName() != "layout")
    doc.setContent(QByteArray(EMPTY_LAYOUT));
  if (stavesElement().isNull())
    doc.documentElement().appendChild(doc.createElement("staves"));
  selection.clear();
  rebuildScene();
}

QByteArray StaffTemplateView::layoutXml() const
{
  // An indent of -1 writes the XML without added whitespace.
  return doc.toByteArray(-1);
}

QDomElement StaffTemplateView::stavesElement() const
{
  return doc.documentElement().firstChildElement("staves");
}

// Walks the staffLayout siblings, so the cost grows with the index. A negative index or one past
// the last staff yields a null element, which the callers test.
QDomElement StaffTemplateView::staffElement(int staff) const
{
  if (staff < 0)
    return QDomElement();
  QDomElement e = stavesElement().firstChildElement("staffLayout");
  for (int i = 0; i < staff && !e.isNull(); ++i)
    e = e.nextSiblingElement("staffLayout");
  return e;
}

QList<QDomElement> StaffTemplateView::soundElements(int staff) const
{
  QList<QDomElement> list;
  for (QDomElement s = staffElement(staff).firstChildElement("sound"); !s.isNull();
       s = s.nextSiblingElement("sound"))
    list.append(s);
  return list;
}

int StaffTemplateView::staffCount() const
{
  int n = 0;
  for (QDomElement e = stavesElement().firstChildElement("staffLayout"); !e.isNull();
       e = e.nextSiblingElement("staffLayout"))
    ++n;
  return n;
}

int StaffTemplateView::voiceCount(int staff) const
{
  return soundElements(staff).size();
}

// Only the clef is supported; a staff without a notation element or defaultClef attribute reports
// the treble code.
bool StaffTemplateView::staffAttribute(int staff, int voice, int id, QVariant& value) const
{
  const QDomElement e = staffElement(staff);
  if (e.isNull() || id != ATTR_CLEF)
    return false;
  value = clefCodeFromName(e.firstChildElement("notation").attribute("defaultClef", "treble"));
  return true;
}

bool StaffTemplateView::setStaffAttribute(int staff, int voice, int id, const QVariant& value)
{
  QDomElement e = staffElement(staff);
  if (e.isNull() || id != ATTR_CLEF)
    return false;
  QDomElement notation = e.firstChildElement("notation");
  // A missing notation element is created as the staff's first child before the clef attribute is
  // set.
  if (notation.isNull())
    notation = e.insertBefore(doc.createElement("notation"), e.firstChild()).toElement();
  notation.setAttribute("defaultClef", clefNameFromCode(value.toInt()));
  rebuildScene();
  return true;
}

void StaffTemplateView::setVoiceOptions(int options, int first, int second)
{
  voiceOptions[0] = options;
  voiceOptions[1] = first;
  voiceOptions[2] = second;
}

// Closes every structural edit after its specific signal, so listeners see start, detail,
// contentChanged and finished in that order.
void StaffTemplateView::changed()
{
  rebuildScene();
  emit contentChanged();
  emit contentChangedFinished(false);
}

// The deep copy carries the source's instrument, notation and sounds. Indices reported: with
// below, staff 2 gives the copy at 3 and its source still at 2; above, the copy takes index 2 and
// the source moves to 3.
void StaffTemplateView::insertStaff(int staff, int below)
{
  QDomElement source = staffElement(staff);
  if (source.isNull())
    return;
  emit contentChangedStart();
  const QDomNode copy = source.cloneNode(true);
  QDomElement staves = stavesElement();
  if (below)
    staves.insertAfter(copy, source);
  else
    staves.insertBefore(copy, source);
  const int at = below ? staff + 1 : staff;
  const int from = below ? staff : staff + 1;
  emit stavesInserted(at, 1, from);
  changed();
}

void StaffTemplateView::moveStaves(int first, int last, int step)
{
  const int n = staffCount();
  // Both the block and its target must lie within the existing staves; a zero step is a no-op.
  if (first < 0 || last < first || last >= n || step == 0 || first + step < 0 || last + step >= n)
    return;
  emit contentChangedStart();
  QDomElement staves = stavesElement();
  // The elements are collected before any removal, since removing shifts the indices
  // staffElement() walks.
  QList<QDomElement> block;
  for (int i = first; i <= last; ++i)
    block.append(staffElement(i));
  for (const QDomElement& e : block)
    staves.removeChild(e);
  // Insert before the staff that now stands where the block begins.
  const QDomElement anchor = staffElement(first + step);
  for (const QDomElement& e : block)
    anchor.isNull() ? staves.appendChild(e) : staves.insertBefore(e, anchor);
  emit stavesMoved(first, last, step);
  changed();
}

void StaffTemplateView::deleteStaves(const ScoreLayoutSel& staves)
{
  // Out-of-range and duplicate indices are dropped, and the rest sorted, before anyone is asked.
  ScoreLayoutSel sel;
  for (int s : staves)
    if (s >= 0 && s < staffCount() && !sel.contains(s))
      sel.append(s);
  if (sel.isEmpty())
    return;
  std::sort(sel.begin(), sel.end());
  bool ok = true;
  // A slot connected directly can set ok to false and so cancel the deletion before anything is
  // changed.
  emit askForStavesDelete(sel, ok);
  if (!ok)
    return;
  emit contentChangedStart();
  QDomElement parent = stavesElement();
  // Removing from the highest index down keeps the lower indices valid for staffElement().
  for (int i = sel.size() - 1; i >= 0; --i)
    parent.removeChild(staffElement(sel[i]));
  selection.clear();
  emit stavesDeleted(sel);
  changed();
}

void StaffTemplateView::addVoices(int staff, int voice, int count, int from, int options)
{
  const QList<QDomElement> sounds = soundElements(staff);
  if (voice < 0 || voice >= sounds.size() || count <= 0)
    return;
  emit contentChangedStart();
  QDomElement staffEl = staffElement(staff);
  QDomElement after = sounds[voice];
  // Each copy is inserted after the previous one, so the count copies follow the source voice in
  // order. An invalid staff gives an empty list and the range check above returns.
  for (int i = 0; i < count; ++i) {
    QDomElement copy = after.cloneNode(true).toElement();
    copy.removeAttribute("transpose"); // the staff's transposition belongs to its first sound
    after = staffEl.insertAfter(copy, after).toElement();
  }
  emit voicesInserted(staff, voice + 1, count, voice);
  changed();
}

void StaffTemplateView::removeVoices(int staff, int firstVoice, int count, int options)
{
  // The list is taken before removal, so its element handles stay valid while siblings are
  // removed. Example: with three voices, removing one or two is allowed, removing three is not.
  const QList<QDomElement> sounds = soundElements(staff);
  // A staff keeps at least one voice.
  if (firstVoice < 0 || count <= 0 || firstVoice + count > sounds.size() || count >= sounds.size())
    return;
  bool ok = true;
  emit askForVoicesDelete(staff, firstVoice, count, ok);
  if (!ok)
    return;
  emit contentChangedStart();
  QDomElement staffEl = staffElement(staff);
  for (int i = firstVoice; i < firstVoice + count; ++i)
    staffEl.removeChild(sounds[i]);
  emit voicesDeleted(staff, firstVoice, count);
  changed();
}

void StaffTemplateView::setSelectedStaves(const ScoreLayoutSel& staves)
{
  // Filtered and sorted like deleteStaves; this only redraws and does not emit selectionChanged.
  ScoreLayoutSel sel;
  for (int s : staves)
    if (s >= 0 && s < staffCount() && !sel.contains(s))
      sel.append(s);
  std::sort(sel.begin(), sel.end());
  selection = sel;
  rebuildScene();
}

void StaffTemplateView::setColumns(const QVector<int>& ids)
{
  // Equal ids do nothing, so columnsChanged is only emitted on a real change.
  if (ids == columnIds)
    return;
  columnIds = ids;
  emit columnsChanged(columnIds);
}

void StaffTemplateView::rebuildScene()
{
  QGraphicsScene* s = scene();
  // clear() deletes all items, so no pointer to a scene item survives a rebuild.
  s->clear();
  const int n = staffCount();
  for (int i = 0; i < n; ++i) {
    const QDomElement staffEl = staffElement(i);
    const double top = i * ROW_HEIGHT;
    if (selection.contains(i))
      s->addRect(0, top, ROW_WIDTH, ROW_HEIGHT, Qt::NoPen, QColor(0, 112, 192, 40));
    for (int line = 0; line < 5; ++line)
      s->addLine(160, top + 12 + line * LINE_GAP, ROW_WIDTH - 10, top + 12 + line * LINE_GAP);
    // The instrument name is preferred; the staff's description is the fallback.
    QString name = staffEl.firstChildElement("instrument").attribute("name");
    if (name.isEmpty())
      name = staffEl.attribute("description");
    const QString clef = staffEl.firstChildElement("notation").attribute("defaultClef", "treble");
    auto* text = s->addSimpleText(QString("%1\n%2, %3 %4").arg(name, clef).arg(voiceCount(i))
                                    .arg(voiceCount(i) == 1 ? tr("Stimme") : tr("Stimmen")));
    text->setPos(6, top + 4);
  }
  // The rect is at least one row tall, so an empty layout still has a valid scene rect.
  s->setSceneRect(0, 0, ROW_WIDTH, std::max(1, n) * ROW_HEIGHT);
}

void StaffTemplateView::mousePressEvent(QMouseEvent* event)
{
  // Mapping to scene coordinates accounts for scrolling and the zoom transform.
  const QPointF p = mapToScene(event->pos());
  // int() truncates toward zero, so y between -48 and 0 would give staff 0; the y >= 0 test
  // excludes it. A click below the last row empties the selection.
  const int staff = int(p.y() / ROW_HEIGHT);
  ScoreLayoutSel sel;
  if (p.y() >= 0 && staff < staffCount())
    sel.append(staff);
  if (sel != selection) {
    selection = sel;
    rebuildScene();
    emit selectionChanged(selection);
  }
  // The base class still receives the press after the selection is handled.
  systemTemplateEditor::mousePressEvent(event);
}

void StaffTemplateView::leaveEvent(QEvent* event)
{
  emit leave();
  systemTemplateEditor::leaveEvent(event);
}

void StaffTemplateView::wheelEvent(QWheelEvent* event)
{
  // Without Ctrl the wheel scrolls as usual; with it each step zooms by 10 percent, kept between
  // 0.25 and 4.
  if (!(event->modifiers() & Qt::ControlModifier)) {
    systemTemplateEditor::wheelEvent(event);
    return;
  }
  const double factor = event->angleDelta().y() > 0 ? 1.1 : 1.0 / 1.1;
  zoom = std::clamp(zoom * factor, 0.25, 4.0);
  setTransform(QTransform::fromScale(zoom, zoom));
  emit zoomChanged(zoom);
}

} // namespace MrvTune
