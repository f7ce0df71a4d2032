/*
 * Shows a staff layout as a graphics scene of rows (staves) and columns (attribute ids), and lets
 * the user edit it with the mouse, the keyboard, in-place fields and menus. Each edit goes to the
 * StaffLayoutDom `layout` first. Structural edits then build an old-to-new staff index map, carry
 * the selection and current staff across it with remapSelection, rebuild the scene, and report to
 * the host through signals. The selection, the current cell, the anchor staff, the drag state and
 * the open field are shared by all of these paths. The order they keep is: the edit is reported
 * first, and the selection signal follows it.
 */
#include "platform/mrvtunedialogs/StaffTemplateView.h"

#include "platform/mrvtune/gmSounds.h"
#include "platform/mrvtunedialogs/soundMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSpinBox>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>

namespace MrvTune {

namespace {

// Bounds for setZoom's clamp; each Ctrl+key or Ctrl+wheel step multiplies or divides the zoom by
// ZOOM_STEP.
constexpr double MIN_ZOOM = 0.5;
constexpr double MAX_ZOOM = 3.0;
constexpr double ZOOM_STEP = 1.1;
// Scale for the distance drag: dragging 10 px down from a start value of 4 gives lround(10 / 3.0)
// = 3, so the value becomes 7, clamped to 0..40.
constexpr double DIST_UNIT_PX = 3.0; // one staff space of distance as drawn

// A clef code paired with its untranslated title; QT_TRANSLATE_NOOP only marks the text, and
// clefTitle translates it with tr in the same context.
struct ClefTitle
{
  int code;
  const char* title;
};

// clefTitle searches this table first; codes not listed get a title built from the code's bit
// fields.
const ClefTitle CLEF_TITLES[] = {
  {0x58, QT_TRANSLATE_NOOP("MrvTune::StaffTemplateView", "Violinschlüssel")},
  {0x98, QT_TRANSLATE_NOOP("MrvTune::StaffTemplateView", "Violinschlüssel, Oktave tiefer")},
  {0x18, QT_TRANSLATE_NOOP("MrvTune::StaffTemplateView", "Violinschlüssel, Oktave höher")},
  {0x4A, QT_TRANSLATE_NOOP("MrvTune::StaffTemplateView", "Bassschlüssel")},
  {0x8A, QT_TRANSLATE_NOOP("MrvTune::StaffTemplateView", "Bassschlüssel, Oktave tiefer")},
  {0x51, QT_TRANSLATE_NOOP("MrvTune::StaffTemplateView", "Altschlüssel")},
  {0x49, QT_TRANSLATE_NOOP("MrvTune::StaffTemplateView", "Tenorschlüssel")},
  {0x61, QT_TRANSLATE_NOOP("MrvTune::StaffTemplateView", "Sopranschlüssel")},
  {0x59, QT_TRANSLATE_NOOP("MrvTune::StaffTemplateView", "Mezzosopranschlüssel")},
  {0x52, QT_TRANSLATE_NOOP("MrvTune::StaffTemplateView", "Baritonschlüssel")},
  {0x42, QT_TRANSLATE_NOOP("MrvTune::StaffTemplateView", "Subbassschlüssel")},
  {0x60, QT_TRANSLATE_NOOP("MrvTune::StaffTemplateView", "Französischer Violinschlüssel")},
  {0x53, QT_TRANSLATE_NOOP("MrvTune::StaffTemplateView", "Schlagzeugschlüssel")},
  {0x5C, QT_TRANSLATE_NOOP("MrvTune::StaffTemplateView", "Ohne Schlüssel")},
};

// Relies on the selection being sorted and free of duplicates, which changeSelection and
// remapSelection ensure. {2,3,4} gives 4 - 2 + 1 = 3 = size, so true; {2,4} gives 3 against 2, so
// false; an empty selection gives false.
bool isContiguous(const ScoreLayoutSel& sel)
{
  return !sel.isEmpty() && sel.last() - sel.first() + 1 == sel.size();
}

// An inclusive range; first > last gives an empty selection, as selectAllStaves does on a layout
// with no staves (range(0, -1)).
ScoreLayoutSel range(int first, int last)
{
  ScoreLayoutSel sel;
  for (int i = first; i <= last; ++i)
    sel.append(i);
  return sel;
}

} // namespace

StaffTemplateView::StaffTemplateView(QWidget* parent)
  : systemTemplateEditor(parent)
{
  // Registered so that ScoreLayoutSel can be carried in queued signal connections and in QVariant.
  qRegisterMetaType<MrvTune::ScoreLayoutSel>("MrvTune::ScoreLayoutSel");
  setScene(new QGraphicsScene(this));
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFocusPolicy(Qt::StrongFocus);
  setRenderHint(QPainter::Antialiasing);
  setDragMode(QGraphicsView::NoDrag);
  // Without mouse tracking, mouseMoveEvent would only arrive while a button is held, and the hover
  // row and gap cursor would not follow the pointer.
  viewport()->setMouseTracking(true);
  rebuildScene();
}

StaffTemplateView::~StaffTemplateView()
{
  // A field still open must not report into a half-destroyed editor.
  if (field)
    field->removeEventFilter(this);
}

// ---- Layout and attributes -------------------------------------------------------------------

void StaffTemplateView::setLayoutXml(const QByteArray& xml)
{
  // An open field's staff, voice and id belong to the old layout, so the field is discarded
  // without committing.
  endEditing(true);
  // A drag of the host's old layout means nothing for the new one; the host has dealt with it.
  drag = Drag::None;
  dragChangeStarted = false;
  // The result is not checked. A text that is no layout leaves an empty layout, and the clamp
  // below then sets curStaff to -1.
  layout.setXml(xml);
  const int n = layout.staffCount();
  if (curStaff >= n)
    curStaff = n - 1;
  // The anchor is dropped rather than clamped, so a later Shift extension starts fresh.
  if (anchorStaff >= n)
    anchorStaff = -1;
  hoverStaff = -1;
  rebuildScene();
  updateKeyboardTip();
}

QByteArray StaffTemplateView::layoutXml() const
{
  return layout.xml();
}

int StaffTemplateView::staffCount() const
{
  return layout.staffCount();
}

int StaffTemplateView::voiceCount(int staff) const
{
  return layout.voiceCount(staff);
}

bool StaffTemplateView::staffAttribute(int staff, int voice, int id, QVariant& value) const
{
  // `value` is written only when the attribute exists, so the caller's previous value survives a
  // false return.
  const QVariant v = layout.attribute(staff, voice, id);
  if (!v.isValid())
    return false;
  value = v;
  return true;
}

bool StaffTemplateView::setStaffAttribute(int staff, int voice, int id, const QVariant& value)
{
  // The voice count is refused here; it changes through addVoices and removeVoices. Unlike
  // commitAttribute, this path rebuilds the scene but emits no signal.
  if (id == AttrVoices || !layout.setAttribute(staff, voice, id, value))
    return false;
  rebuildScene();
  return true;
}

void StaffTemplateView::setStaffOptions(int options)
{
  staffOptions = options;
  rebuildScene();
}

void StaffTemplateView::setVoiceOptions(int voicesPerStaff, int staves, int flags)
{
  // Negative limits become 0, and 0 means no limit in canAddVoices, insertStaff, insertStaves and
  // splitStaff. No rebuild is done, because the limits only gate later edits.
  maxVoices = std::max(0, voicesPerStaff);
  maxStaves = std::max(0, staves);
  voiceFlags = flags;
}

void StaffTemplateView::setViewOptions(int options)
{
  viewOptions = options;
  rebuildScene();
}

void StaffTemplateView::setHoverFill(const QColor& color)
{
  hoverColor = color;
  // Only the hover and current-cell items use this colour, so they are repositioned rather than
  // the whole scene being rebuilt.
  placeHoverAndCurrent();
}

QString StaffTemplateView::clefTitle(int code)
{
  for (const ClefTitle& c : CLEF_TITLES)
    if (c.code == code)
      return tr(c.title);
  const int form = code & 7, line = 5 - ((code >> 3) & 7), octave = (code >> 6) & 3;
  const QString letter = form == 0 ? "G" : form == 1 ? "C" : form == 2 ? "F" : "?";
  QString title = tr("%1-Schlüssel, %2. Linie").arg(letter).arg(line);
  if (octave == 0)
    title += tr(", Oktave höher");
  else if (octave == 2)
    title += tr(", Oktave tiefer");
  return title;
}

// ---- Columns and cells -----------------------------------------------------------------------

bool StaffTemplateView::isPerVoice(int id)
{
  // These attributes belong to one voice of a staff. All others are per staff and are read and
  // written at voice 0.
  return id == AttrSound || id == AttrVolume || id == AttrPanorama || id == AttrChannel || id == AttrPercussion;
}

StaffTemplateView::CellKind StaffTemplateView::cellKind(int id)
{
  // Chooses how editCell edits a column. The voice count and any unknown id fall to ReadOnly and
  // cannot be edited in place.
  switch (id) {
  case AttrDescription:
  case AttrName:
  case AttrAbbrev: return CellKind::Text;
  case AttrSound: return CellKind::Sound;
  case AttrClef: return CellKind::Clef;
  case AttrGroup: return CellKind::Group;
  case AttrBarlines:
  case AttrPercussion: return CellKind::Toggle;
  case AttrVolume:
  case AttrPanorama:
  case AttrTransposition:
  case AttrDistTop:
  case AttrDistBottom:
  case AttrDistGroup:
  case AttrChannel: return CellKind::Number;
  default: return CellKind::ReadOnly;
  }
}

QString StaffTemplateView::columnTitle(int id) const
{
  switch (id) {
  case AttrDescription: return tr("Beschreibung");
  case AttrName: return tr("Name");
  case AttrAbbrev: return tr("Abkürzung");
  case AttrSound: return tr("Klang");
  case AttrVolume: return tr("Lautst.");
  case AttrPanorama: return tr("Pan.");
  case AttrClef: return tr("Schlüssel");
  case AttrTransposition: return tr("Transp.");
  case AttrVoices: return tr("Stimmen");
  case AttrGroup: return tr("Klammer");
  case AttrDistTop: return tr("Abst. oben");
  case AttrDistBottom: return tr("Abst. unten");
  case AttrDistGroup: return tr("Abst. Gruppe");
  case AttrBarlines: return tr("Taktstr. durch");
  case AttrChannel: return tr("Kanal");
  case AttrPercussion: return tr("Schlagzeug");
  // Unknown ids are titled with their number so that the column still shows a header.
  default: return QString::number(id);
  }
}

void StaffTemplateView::setColumns(const QVector<int>& ids)
{
  // An unchanged list neither rebuilds the scene nor emits columnsChanged.
  if (ids == columnIds)
    return;
  columnIds = ids;
  // A current column past the new end falls back to -1, the staff as a whole.
  if (curColumn >= columnIds.size())
    curColumn = -1;
  rebuildScene();
  emit columnsChanged(columnIds);
}

// ---- Selection and current cell ---------------------------------------------------------------

void StaffTemplateView::changeSelection(const ScoreLayoutSel& staves, bool notify)
{
  // Drops invalid indexes and duplicates, then sorts, so the stored selection stays valid,
  // distinct and ascending. An equal result returns before the rebuild and before any signal.
  ScoreLayoutSel sel;
  for (int s : staves)
    if (layout.isStaff(s) && !sel.contains(s))
      sel.append(s);
  std::sort(sel.begin(), sel.end());
  if (sel == selection)
    return;
  selection = sel;
  rebuildScene();
  if (notify)
    emit selectionChanged(selection);
}

void StaffTemplateView::setSelectedStaves(const ScoreLayoutSel& staves)
{
  changeSelection(staves, true);
}

void StaffTemplateView::selectAllStaves()
{
  changeSelection(range(0, layout.staffCount() - 1), true);
}

void StaffTemplateView::setCurrentCell(int staff, int column)
{
  // Keeps the current voice; setCurrent clamps it to the new staff's voices.
  setCurrent(staff, column, curVoice);
}

void StaffTemplateView::setCurrent(int staff, int column, int voice)
{
  const int n = layout.staffCount();
  // Column -1 stands for the staff itself rather than one attribute. The voice clamp uses max(0,
  // …) so that a staff reporting no voices still gets voice 0.
  curStaff = n == 0 ? -1 : std::clamp(staff, 0, n - 1);
  curColumn = std::clamp(column, -1, int(columnIds.size()) - 1);
  curVoice = curStaff < 0 ? 0 : std::clamp(voice, 0, std::max(0, layout.voiceCount(curStaff) - 1));
  placeHoverAndCurrent();
  if (curStaff >= 0) {
    const QRectF cell = cellRect(curStaff, curColumn);
    // The 8 px margins keep the cell off the very edge of the viewport when scrolling.
    ensureVisible(cell, 8, 8);
  }
  updateKeyboardTip();
}

void StaffTemplateView::ensureStaffVisible(int staff)
{
  const QRectF cell = cellRect(staff, -1);
  // cellRect gives a null rect for a staff it cannot place, and then nothing scrolls.
  if (!cell.isNull())
    ensureVisible(cell, 8, 8);
}

void StaffTemplateView::clickSelect(int staff, Qt::KeyboardModifiers modifiers)
{
  ScoreLayoutSel sel = selection;
  // Ctrl toggles the staff and moves the anchor to it. Shift replaces the selection with the range
  // from the anchor and leaves the anchor where it is. Shift with no anchor falls through to a
  // plain click.
  if (modifiers & Qt::ControlModifier) {
    if (sel.contains(staff))
      sel.removeAll(staff);
    else
      sel.append(staff);
    anchorStaff = staff;
  } else if ((modifiers & Qt::ShiftModifier) && anchorStaff >= 0) {
    sel = range(std::min(anchorStaff, staff), std::max(anchorStaff, staff));
  } else {
    // A plain click on a selected staff keeps the selection for a drag; the release narrows it.
    if (!sel.contains(staff))
      sel = {staff};
    anchorStaff = staff;
  }
  changeSelection(sel, true);
}

void StaffTemplateView::remapSelection(const QVector<int>& map, const ScoreLayoutSel& fallback)
{
  // `map` gives each old staff index its new index, or -1 for a staff that is gone. Staves outside
  // the map are dropped too, and an empty result takes `fallback`.
  ScoreLayoutSel sel;
  for (int s : selection)
    if (s < map.size() && map[s] >= 0)
      sel.append(map[s]);
  if (sel.isEmpty())
    sel = fallback;
  // The current staff follows its own mapping when it survives; otherwise it moves to the first
  // staff of the new selection.
  if (curStaff >= 0 && curStaff < map.size() && map[curStaff] >= 0)
    curStaff = map[curStaff];
  else
    curStaff = sel.isEmpty() ? -1 : sel.first();
  anchorStaff = curStaff;
  // The caller reports the edit first; the selection follows it.
  ScoreLayoutSel clean;
  for (int s : sel)
    if (layout.isStaff(s) && !clean.contains(s))
      clean.append(s);
  std::sort(clean.begin(), clean.end());
  selection = clean;
  // A last clamp in case the fallback named a staff past the end.
  if (curStaff >= layout.staffCount())
    curStaff = layout.staffCount() - 1;
}

bool StaffTemplateView::contiguousSelection(int& first, int& last) const
{
  if (!isContiguous(selection))
    return false;
  first = selection.first();
  last = selection.last();
  return true;
}

void StaffTemplateView::updateKeyboardTip()
{
  QString tip;
  if (layout.staffCount() == 0)
    tip = tr("Kontextmenü: neue Notenzeile einfügen");
  else if (curColumn < 0 || curColumn >= columnIds.size())
    tip = tr("↑↓ Notenzeile wählen · Strg+↑↓ verschieben · Einfg kopieren · Entf löschen · "
             "Strg+J verbinden · Strg+T teilen · Alt+Plus/Minus Stimme");
  else if (cellKind(columnIds[curColumn]) == CellKind::ReadOnly)
    tip = tr("%1 · ←→ Spalte · ↑↓ Notenzeile").arg(columnTitle(columnIds[curColumn]));
  else
    tip = tr("%1: Eingabetaste ändert · ←→ Spalte · ↑↓ Notenzeile").arg(columnTitle(columnIds[curColumn]));
  // Emits only when the text changes. focusInEvent clears lastTip to force a fresh emit.
  if (tip == lastTip)
    return;
  lastTip = tip;
  emit keyboardTooltip(tip);
}

// ---- Staves ------------------------------------------------------------------------------------

void StaffTemplateView::insertStaff(int staff, int below)
{
  const int n = layout.staffCount();
  // A full layout refuses the copy without any signal.
  if (maxStaves > 0 && n >= maxStaves)
    return;
  // A copy below staff 3 goes in at 4, and the source stays at 3. A copy above goes in at 3 and
  // pushes the source to 4, which is why `from` is staff + 1 in that case.
  const int at = below ? staff + 1 : staff;
  if (!layout.insertCopy(at, staff))
    return;
  // The source counted after the insertion.
  const int from = below ? staff : staff + 1;
  // The new copy becomes the only selected staff, the current staff and the anchor. stavesInserted
  // is emitted before selectionChanged so that the host knows of the new staff first.
  selection = {at};
  curStaff = anchorStaff = at;
  rebuildScene();
  emit stavesInserted(at, 1, from);
  emit selectionChanged(selection);
  updateKeyboardTip();
}

void StaffTemplateView::insertStaves(int staff, int count)
{
  // The whole batch must fit under maxStaves, or nothing is inserted.
  if (maxStaves > 0 && layout.staffCount() + count > maxStaves)
    return;
  if (!layout.insertNew(staff, count))
    return;
  // All the new staves are selected, with the first one current.
  selection = range(staff, staff + count - 1);
  curStaff = anchorStaff = staff;
  rebuildScene();
  emit stavesInserted(staff, count, -1);
  emit selectionChanged(selection);
  updateKeyboardTip();
}

void StaffTemplateView::moveStaves(int first, int last, int step)
{
  const int n = layout.staffCount();
  if (!layout.moveStaves(first, last, step))
    return;
  // Builds the index map of the move. With n = 5, first = 2, last = 3 and step = -1, staves 2 and
  // 3 go to 1 and 2, and staff 1, which the block jumps over, goes to 1 + 2 = 3. For step > 0, the
  // staves in (last, last + step] shift up by the block size instead.
  QVector<int> map(n);
  for (int i = 0; i < n; ++i) {
    if (i >= first && i <= last)
      map[i] = i + step;
    else if (step < 0 && i >= first + step && i < first)
      map[i] = i + (last - first + 1);
    else if (step > 0 && i > last && i <= last + step)
      map[i] = i - (last - first + 1);
    else
      map[i] = i;
  }
  const ScoreLayoutSel before = selection;
  // An empty fallback is enough: the moved staves keep their mapped indexes, so a selected block
  // stays selected.
  remapSelection(map, {});
  rebuildScene();
  emit stavesMoved(first, last, step);
  if (selection != before)
    emit selectionChanged(selection);
  ensureStaffVisible(curStaff);
  updateKeyboardTip();
}

void StaffTemplateView::deleteStaves(const ScoreLayoutSel& staves)
{
  ScoreLayoutSel sel;
  for (int s : staves)
    if (layout.isStaff(s) && !sel.contains(s))
      sel.append(s);
  if (sel.isEmpty())
    return;
  std::sort(sel.begin(), sel.end());
  bool ok = true;
  // `ok` starts true, so the delete proceeds when no receiver objects. A receiver on a direct
  // connection can set it to false to stop the delete.
  emit askForStavesDelete(sel, ok);
  if (!ok)
    return;
  const int n = layout.staffCount();
  if (!layout.deleteStaves(sel))
    return;
  // Kept staves get consecutive new indexes and deleted ones -1. With n = 5 and {1,3} deleted, the
  // map is {0,-1,1,-1,2}.
  QVector<int> map(n, -1);
  for (int i = 0, next = 0; i < n; ++i)
    if (!sel.contains(i))
      map[i] = next++;
  const int left = layout.staffCount();
  // The fallback is the first deleted index, clamped to the last remaining staff. Deleting {3,4}
  // of 5 leaves 3 staves and gives staff 2; deleting every staff gives none.
  const ScoreLayoutSel fallback = left > 0 ? ScoreLayoutSel{std::min(sel.first(), left - 1)} : ScoreLayoutSel{};
  // The deleted staves were the selection; what follows them is selected now.
  selection.clear();
  remapSelection(map, fallback);
  rebuildScene();
  emit stavesDeleted(sel);
  emit selectionChanged(selection);
  updateKeyboardTip();
}

void StaffTemplateView::joinStaves(int staff)
{
  // Refused for the last staff, or when the next staff's voices would push this one past
  // maxVoices.
  if (!layout.isStaff(staff + 1) || !canAddVoices(staff, layout.voiceCount(staff + 1)))
    return;
  const int n = layout.staffCount();
  if (!layout.joinStaves(staff))
    return;
  // The next staff is merged into `staff`, so every later staff moves up by one. With n = 4 and
  // staff 1, the map is {0,1,1,2}.
  QVector<int> map(n);
  for (int i = 0; i < n; ++i)
    map[i] = i <= staff ? i : i - 1;
  const ScoreLayoutSel before = selection;
  remapSelection(map, {staff});
  rebuildScene();
  emit stavesJoined(staff);
  // Join and split also emit contentChanged, besides their own signal, before the selection
  // signal.
  emit contentChanged();
  if (selection != before)
    emit selectionChanged(selection);
  updateKeyboardTip();
}

void StaffTemplateView::splitStaff(int staff, int voice)
{
  const int n = layout.staffCount();
  // Splitting adds a staff, so it is refused at the staff limit.
  if (maxStaves > 0 && n >= maxStaves)
    return;
  if (!layout.splitStaff(staff, voice))
    return;
  // The split adds a staff right after `staff`, so every later staff moves down by one. With n = 3
  // and staff 0, the map is {0,2,3}.
  QVector<int> map(n);
  for (int i = 0; i < n; ++i)
    map[i] = i <= staff ? i : i + 1;
  const ScoreLayoutSel before = selection;
  remapSelection(map, {staff});
  rebuildScene();
  emit stavesSplit(staff, voice);
  emit contentChanged();
  if (selection != before)
    emit selectionChanged(selection);
  updateKeyboardTip();
}

// ---- Voices ------------------------------------------------------------------------------------

bool StaffTemplateView::canAddVoices(int staff, int count) const
{
  // maxVoices 0 means no limit. An unknown staff can take no voices.
  return layout.isStaff(staff) && (maxVoices == 0 || layout.voiceCount(staff) + count <= maxVoices);
}

QVector<int> StaffTemplateView::voicesOfStaff(int staff) const
{
  // Numbers voices across the whole layout, staff by staff. With staves of 2, 3 and 1 voices,
  // staff 1 gives {2,3,4} and staff 2 gives {5}.
  int first = 0;
  for (int s = 0; s < staff; ++s)
    first += layout.voiceCount(s);
  QVector<int> voices;
  for (int v = 0; v < layout.voiceCount(staff); ++v)
    voices.append(first + v);
  return voices;
}

void StaffTemplateView::addVoices(int staff, int voice, int count, int below, int options)
{
  Q_UNUSED(options);
  // `below` chooses between inserting after the source voice and inserting before it; `options`
  // has no effect here.
  const int at = below ? voice + 1 : voice;
  if (!canAddVoices(staff, count) || !layout.addVoices(staff, at, count, voice))
    return;
  curVoice = at;
  rebuildScene();
  // The source voice counted after the insertion.
  emit voicesInserted(staff, at, count, voice < at ? voice : voice + count);
  updateKeyboardTip();
}

void StaffTemplateView::removeVoices(int staff, int firstVoice, int count, int options)
{
  Q_UNUSED(options);
  const int voices = layout.voiceCount(staff);
  // Rejects out-of-range ranges and any removal that would leave the staff without a voice (count
  // >= voices).
  if (firstVoice < 0 || count < 1 || firstVoice + count > voices || count >= voices)
    return;
  bool ok = true;
  // The host may veto through `ok`, as in deleteStaves.
  emit askForVoicesDelete(staff, firstVoice, count, ok);
  if (!ok || !layout.removeVoices(staff, firstVoice, count))
    return;
  // The current voice is pulled back when it pointed past the voices that remain.
  curVoice = std::min(curVoice, layout.voiceCount(staff) - 1);
  rebuildScene();
  emit voicesDeleted(staff, firstVoice, count);
}

void StaffTemplateView::moveVoices(int staff, int voice, int count, int step)
{
  if (!layout.moveVoices(staff, voice, count, step))
    return;
  // The current voice moves with the block it was in; other voices keep their index.
  if (curStaff == staff && curVoice >= voice && curVoice < voice + count)
    curVoice += step;
  rebuildScene();
  emit voicesMoved(staff, voice, count, step);
}

// ---- Zoom --------------------------------------------------------------------------------------

void StaffTemplateView::setZoom(double zoom)
{
  // With the zoom at 3.0, a further step clamps back to 3.0, and qFuzzyCompare then suppresses the
  // transform and the signal.
  const double z = std::clamp(zoom, MIN_ZOOM, MAX_ZOOM);
  if (qFuzzyCompare(z, zoomF))
    return;
  zoomF = z;
  setTransform(QTransform::fromScale(zoomF, zoomF));
  emit zoomChanged(zoomF);
}

// ---- Editing cells -------------------------------------------------------------------------------

bool StaffTemplateView::commitAttribute(int staff, int voice, int id, const QVariant& value)
{
  const QVariant old = layout.attribute(staff, voice, id);
  // An unknown cell (invalid old value), an unchanged value or a rejected value returns false
  // without a rebuild or a signal.
  if (!old.isValid() || old == value || !layout.setAttribute(staff, voice, id, value))
    return false;
  // A renamed instrument renames the voices too while they carried its name.
  if (id == AttrName && layout.attribute(staff, 0, AttrDescription) == old)
    layout.setAttribute(staff, 0, AttrDescription, value);
  // A newly chosen sound clears the percussion flag; the percussion entry of the sound menu
  // commits AttrPercussion instead (see openMenu).
  if (id == AttrSound)
    layout.setAttribute(staff, voice, AttrPercussion, false);
  rebuildScene();
  // Sends one delta per voice of the staff, numbered across the layout. Moving from 0 to -12 on a
  // staff whose voices are {2,3} sends {2,3} with {-12,-12}.
  if (id == AttrTransposition) {
    const QVector<int> voices = voicesOfStaff(staff);
    emit transposeNotes(voices, QVector<int>(voices.size(), value.toInt() - old.toInt()));
  }
  emit contentChanged();
  return true;
}

void StaffTemplateView::editCell(int staff, int column)
{
  // Any open field is committed before another cell is edited.
  endEditing(false);
  if (!layout.isStaff(staff) || column < 0 || column >= columnIds.size())
    return;
  const int id = columnIds[column];
  // A per-voice column edits the current voice only on the current staff; on another staff it
  // edits voice 0.
  const int voice = isPerVoice(id) && staff == curStaff ? curVoice : 0;
  setCurrent(staff, column, voice);
  switch (cellKind(id)) {
  case CellKind::Text:
  case CellKind::Number:
    openField(staff, voice, id);
    break;
  case CellKind::Sound:
  case CellKind::Clef:
  case CellKind::Group:
    openMenu(staff, voice, id);
    break;
  case CellKind::Toggle:
    // A toggle cell flips at once and opens no editor.
    commitAttribute(staff, voice, id, !layout.attribute(staff, voice, id).toBool());
    break;
  case CellKind::ReadOnly:
    break;
  }
}

void StaffTemplateView::openField(int staff, int voice, int id)
{
  // Per-voice cells place the field on the voice's line rather than on the whole cell.
  const QRectF cell = isPerVoice(id) ? voiceLineRect(staff, curColumn, voice) : cellRect(staff, curColumn);
  const QRect rect = mapFromScene(cell).boundingRect().adjusted(1, 1, -1, -1);
  QWidget* editor = nullptr;
  if (cellKind(id) == CellKind::Text) {
    auto* line = new QLineEdit(layout.attribute(staff, voice, id).toString(), viewport());
    line->selectAll();
    // editingFinished also fires when the field loses focus, so clicking elsewhere commits the
    // text.
    connect(line, &QLineEdit::editingFinished, this, [this] { endEditing(false); });
    editor = line;
  } else {
    auto* spin = new QSpinBox(viewport());
    // Ranges by id: panorama -64..63, transposition -48..48, channel 0..16, volume 0..127, and
    // 0..40 for the distance columns, the same bound the distance drag clamps to.
    const int lo = id == AttrPanorama ? -64 : id == AttrTransposition ? -48 : 0;
    const int hi = id == AttrPanorama ? 63 : id == AttrTransposition ? 48 : id == AttrChannel ? 16
                 : (id == AttrVolume ? 127 : 40);
    spin->setRange(lo, hi);
    spin->setValue(layout.attribute(staff, voice, id).toInt());
    connect(spin, &QSpinBox::editingFinished, this, [this] { endEditing(false); });
    editor = spin;
  }
  // The target cell is saved with the field, because the current cell may change before the field
  // ends.
  field = editor;
  fieldStaff = staff;
  fieldVoice = voice;
  fieldId = id;
  editor->installEventFilter(this);
  // Fields are kept at least 22 px high so that the editor stays usable in small rows or at low
  // zoom.
  editor->setGeometry(rect.height() < 22 ? rect.adjusted(0, 0, 0, 22 - rect.height()) : rect);
  editor->show();
  editor->setFocus();
}

void StaffTemplateView::endEditing(bool cancel)
{
  if (!field)
    return;
  // The value is read before hide, because the widget is only deleted later. deleteLater rather
  // than delete lets this run from within the editor's own signal.
  QWidget* editor = field;
  field = nullptr; // closing the field reports its end once more
  editor->removeEventFilter(this);
  QVariant value;
  if (auto* line = qobject_cast<QLineEdit*>(editor))
    value = line->text().trimmed();
  else if (auto* spin = qobject_cast<QSpinBox*>(editor))
    value = spin->value();
  editor->hide();
  editor->deleteLater();
  setFocus();
  // The commit goes to the cell saved when the field opened, not to the current cell.
  if (!cancel)
    commitAttribute(fieldStaff, fieldVoice, fieldId, value);
}

void StaffTemplateView::openMenu(int staff, int voice, int id)
{
  // The editor's owner may go while the menu runs (a voice panel whose document is closed by a
  // file opened from outside) and takes the menu, a child of the editor, with it: the menu is
  // held by a guarded pointer, and nothing of the editor is touched once it is gone.
  QPointer<QMenu> menu;
  if (id == AttrSound)
    menu = createSoundMenu(this, layout.attribute(staff, voice, AttrSound).toInt(),
                           layout.attribute(staff, voice, AttrPercussion).toBool());
  else if (id == AttrClef)
    menu = createClefMenu(layout.attribute(staff, 0, AttrClef).toInt());
  else
    menu = createGroupMenu(staff);
  const QPointer<StaffTemplateView> alive(this);
  const QRectF cell = cellRect(staff, curColumn);
  QAction* chosen = menu->exec(viewport()->mapToGlobal(mapFromScene(cell.bottomLeft())));
  // The chosen action's data is the value to commit; group menu entries pack the symbol and the
  // span together.
  const int value = chosen ? chosen->data().toInt() : 0;
  // If the owner already deleted the menu, the guarded pointer is null and this delete does
  // nothing.
  delete menu.data();
  if (!chosen || !alive)
    return;
  if (id == AttrSound && value == GM_PERCUSSION_ENTRY)
    commitAttribute(staff, voice, AttrPercussion, true);
  else
    commitAttribute(staff, voice, id, value);
}

QMenu* StaffTemplateView::createClefMenu(int current)
{
  auto* menu = new QMenu(this);
  for (int code : StaffLayoutDom::offeredClefs()) {
    QAction* a = menu->addAction(clefTitle(code));
    a->setData(code);
    a->setCheckable(true);
    // The current clef is shown checked.
    a->setChecked(code == current);
  }
  return menu;
}

QMenu* StaffTemplateView::createGroupMenu(int staff)
{
  auto* menu = new QMenu(this);
  QAction* none = menu->addAction(tr("Keine Klammer"));
  none->setData(GroupNone);
  // The number of staves from this one to the end. A group can span 2..room, so on the last staff
  // both submenus are disabled.
  const int room = layout.staffCount() - staff;
  const struct
  {
    int symbol;
    QString title;
  } kinds[] = {{GroupBrace, tr("Geschweifte Klammer")}, {GroupBracket, tr("Eckige Klammer")}};
  for (const auto& kind : kinds) {
    QMenu* sub = menu->addMenu(kind.title);
    sub->setEnabled(room >= 2);
    for (int span = 2; span <= room; ++span)
      sub->addAction(tr("über %1 Notenzeilen").arg(span))->setData(kind.symbol | (span << 8));
  }
  return menu;
}

// ---- Drags -------------------------------------------------------------------------------------

void StaffTemplateView::cancelDrag()
{
  // A distance drag that changed the layout restores the snapshot taken at its first change, then
  // reports the restore and a cancelled end.
  if (drag == Drag::Distance && dragChangeStarted) {
    layout.setXml(dragStartXml);
    rebuildScene();
    dragChangeStarted = false;
    drag = Drag::None;
    // The host sees the drag go back to where it began before it ends.
    emit contentChangedModified();
    emit contentChangedFinished(true);
    return;
  }
  // A staff drag only loses its drop line and does not move; a pending drag just ends.
  if (drag == Drag::Staves)
    finishStaffDrag(false);
  drag = Drag::None;
}

void StaffTemplateView::finishStaffDrag(bool drop)
{
  // The drop line is removed first, whether the drag ends in a drop or not.
  if (dropItem) {
    scene()->removeItem(dropItem);
    delete dropItem;
    dropItem = nullptr;
  }
  drag = Drag::None;
  int first = 0, last = 0;
  // Only a contiguous block can be moved; other selections end without a change.
  if (!drop || !contiguousSelection(first, last))
    return;
  // The boundary is the gap index 0..n at the last drag position. For the block [2,3], boundary 0
  // gives step -2, and boundary 6 gives 6 - 3 - 1 = 2, so the block lands at 4..5. Boundaries 2 to
  // 4 touch the block itself and do not move it.
  const int boundary = boundaryAt(pressScenePos.y());
  int step = 0;
  if (boundary < first)
    step = boundary - first;
  else if (boundary > last + 1)
    step = boundary - last - 1;
  if (step != 0)
    moveStaves(first, last, step);
}

void StaffTemplateView::updateDrag(const QPointF& p)
{
  if (drag == Drag::Pending) {
    // The threshold is in view pixels, so the scene distance is scaled by the zoom.
    if (std::abs(p.y() - pressScenePos.y()) * zoomF < QApplication::startDragDistance())
      return;
    // Dragging a staff that is outside the selection, or part of a broken selection, drags that
    // staff alone.
    if (!selection.contains(dragStaff) || !isContiguous(selection))
      changeSelection({dragStaff}, true);
    drag = Drag::Staves;
  }
  if (drag == Drag::Staves) {
    pressScenePos.setY(p.y()); // where the block would be dropped
    const int boundary = boundaryAt(p.y());
    // Places the drop line at the top of the row after the boundary. Past the last row it goes to
    // the bottom of that row, and with no rows to the header's bottom.
    const double y = boundary < rows.size() ? rows[boundary].top
                   : rows.isEmpty()          ? headerHeight
                                             : rows.last().top + rows.last().height;
    if (!dropItem) {
      dropItem = scene()->addLine(QLineF(), QPen(palette().color(QPalette::Highlight), 3));
      // Keeps the drop line above items with a lower z-value.
      dropItem->setZValue(4);
    }
    dropItem->setLine(QLineF(0, y, totalWidth, y));
    return;
  }
  if (drag == Drag::Distance) {
    // The offset is measured from the press position, which is not moved during a distance drag,
    // so rounding does not build up between moves.
    const int value = std::clamp(dragStartValue + int(std::lround((p.y() - pressScenePos.y()) / DIST_UNIT_PX)), 0, 40);
    if (value == layout.attribute(dragStaff, 0, AttrDistBottom).toInt())
      return;
    // The snapshot and contentChangedStart come only with the first real change, so clicking the
    // gap without moving emits nothing.
    if (!dragChangeStarted) {
      dragChangeStarted = true;
      dragStartXml = layout.xml();
      emit contentChangedStart();
    }
    layout.setAttribute(dragStaff, 0, AttrDistBottom, value);
    rebuildScene();
    emit contentChangedModified();
  }
}

// ---- Mouse ---------------------------------------------------------------------------------------

void StaffTemplateView::mousePressEvent(QMouseEvent* event)
{
  // A press commits an open field before anything else.
  endEditing(false);
  const QPointF p = mapToScene(event->pos());
  const Hit hit = hitAt(p);
  // Any other button only makes sure the staff under the pointer is selected, so that a following
  // context menu acts on it.
  if (event->button() != Qt::LeftButton) {
    if (hit.staff >= 0 && !selection.contains(hit.staff))
      clickSelect(hit.staff, Qt::NoModifier);
    return;
  }
  pressScenePos = p;
  // A press on the gap below a staff starts a distance drag on that staff's bottom distance.
  if (hit.gap) {
    drag = Drag::Distance;
    dragStaff = hit.staff;
    dragStartValue = layout.attribute(hit.staff, 0, AttrDistBottom).toInt();
    dragChangeStarted = false;
    return;
  }
  // A press on empty space clears the selection.
  if (hit.staff < 0) {
    changeSelection({}, true);
    return;
  }
  clickSelect(hit.staff, event->modifiers());
  setCurrent(hit.staff, hit.column, voiceAt(hit.staff, p));
  // Only a plain press on the staff column (-1) can start a staff drag; Ctrl or Shift clicks only
  // select.
  if (hit.column == -1 && !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
    drag = Drag::Pending;
    dragStaff = hit.staff;
  }
}

void StaffTemplateView::mouseMoveEvent(QMouseEvent* event)
{
  const QPointF p = mapToScene(event->pos());
  // The drag is followed only while the left button is held.
  if (drag != Drag::None && (event->buttons() & Qt::LeftButton)) {
    updateDrag(p);
    return;
  }
  const Hit hit = hitAt(p);
  viewport()->setCursor(hit.gap ? Qt::SizeVerCursor : Qt::ArrowCursor);
  if (hit.staff != hoverStaff) {
    // Over a gap no row is hovered; the resize cursor stands for it instead.
    hoverStaff = hit.gap ? -1 : hit.staff;
    placeHoverAndCurrent();
  }
}

void StaffTemplateView::mouseReleaseEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
    return;
  switch (drag) {
  // The selection kept at the press for a possible drag is narrowed to the pressed staff.
  case Drag::Pending:
    // A click without a drag on a staff of a larger selection selects just that staff.
    drag = Drag::None;
    changeSelection({dragStaff}, true);
    break;
  case Drag::Staves:
    // Takes the release position as the drop point before dropping.
    updateDrag(mapToScene(event->pos()));
    finishStaffDrag(true);
    break;
  case Drag::Distance:
    drag = Drag::None;
    if (dragChangeStarted) {
      dragChangeStarted = false;
      // Reports an uncancelled end only when the drag changed something.
      emit contentChangedFinished(false);
    }
    break;
  case Drag::None:
    break;
  }
}

void StaffTemplateView::mouseDoubleClickEvent(QMouseEvent* event)
{
  const Hit hit = hitAt(mapToScene(event->pos()));
  // Cancels the staff drag that the double-click's first press may have armed.
  drag = Drag::None;
  if (hit.staff >= 0 && hit.column >= 0 && !hit.gap)
    editCell(hit.staff, hit.column);
}

void StaffTemplateView::contextMenuEvent(QContextMenuEvent* event)
{
  showContextMenu(event->globalPos());
}

void StaffTemplateView::showContextMenu(const QPoint& globalPos)
{
  // On the heap and guarded, as in openMenu: an owner deleted while the menu runs deletes it too.
  const QPointer<QMenu> guarded = new QMenu(this);
  QMenu& menu = *guarded;
  const int n = layout.staffCount();
  // Copy, split and voice actions need exactly one selected staff; moves need a contiguous block.
  const int staff = selection.size() == 1 ? selection.first() : -1;
  const int voices = staff >= 0 ? layout.voiceCount(staff) : 0;
  int first = 0, last = 0;
  const bool block = contiguousSelection(first, last);
  // Each action runs its edit when triggered, which happens inside exec below. The lambdas copy
  // the counts taken when the menu opened; `selection` is read through `this` when Delete runs.
  auto add = [&](const QString& text, bool enabled, std::function<void()> act) {
    QAction* a = menu.addAction(text);
    a->setEnabled(enabled);
    connect(a, &QAction::triggered, this, act);
  };
  const bool room = maxStaves == 0 || n < maxStaves;
  add(tr("Kopie oberhalb einfügen"), staff >= 0 && room, [=] { insertStaff(staff, 0); });
  add(tr("Kopie unterhalb einfügen"), staff >= 0 && room, [=] { insertStaff(staff, 1); });
  // A new staff goes below the selected block, or at the end when there is no block.
  add(tr("Neue Notenzeile einfügen"), room, [=] { insertStaves(block ? last + 1 : n, 1); });
  menu.addSeparator();
  add(tr("Nach oben verschieben"), block && first > 0, [=] { moveStaves(first, last, -1); });
  add(tr("Nach unten verschieben"), block && last < n - 1, [=] { moveStaves(first, last, 1); });
  add(tr("Mit nächster Notenzeile verbinden"), staff >= 0 && staff < n - 1 && canAddVoices(staff, layout.voiceCount(staff + 1)),
      [=] { joinStaves(staff); });
  add(tr("Letzte Stimme abtrennen"), voices > 1 && room, [=] { splitStaff(staff, voices - 1); });
  menu.addSeparator();
  add(tr("Stimme hinzufügen"), staff >= 0 && canAddVoices(staff, 1), [=] { addVoices(staff, voices - 1, 1, 1, 0); });
  add(tr("Letzte Stimme entfernen"), voices > 1, [=] { removeVoices(staff, voices - 1, 1, 0); });
  menu.addSeparator();
  add(tr("Löschen"), !selection.isEmpty(), [=] { deleteStaves(selection); });
  menu.exec(globalPos);
  // The menu is deleted here unless its owner already deleted it, which leaves the guarded pointer
  // null.
  delete guarded.data();
}

// ---- Keyboard ------------------------------------------------------------------------------------

void StaffTemplateView::moveSelectionBy(int step)
{
  const int n = layout.staffCount();
  if (n == 0)
    return;
  // With no current staff the walk starts at staff 0, whatever the step. Home and End pass -n and
  // n, which clamp to the first and last staff.
  const int staff = std::clamp((curStaff < 0 ? 0 : curStaff + step), 0, n - 1);
  setCurrent(staff, curColumn, curVoice);
}

void StaffTemplateView::keyPressEvent(QKeyEvent* event)
{
  // The keypad flag is dropped so that keypad keys match the same shortcuts as the main keys.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier, alt = mods & Qt::AltModifier;
  const int key = event->key();
  const int n = layout.staffCount();
  const int staff = curStaff;
  int first = 0, last = 0;
  const bool block = contiguousSelection(first, last);

  // Escape only cancels a drag and is not passed on to the base class.
  if (key == Qt::Key_Escape) {
    if (drag != Drag::None)
      cancelDrag();
    return;
  }
  // Key_Equal also counts, for keyboards where + needs Shift.
  if (ctrl && (key == Qt::Key_Plus || key == Qt::Key_Equal))
    return setZoom(zoomF * ZOOM_STEP);
  if (ctrl && key == Qt::Key_Minus)
    return setZoom(zoomF / ZOOM_STEP);
  if (ctrl && key == Qt::Key_0)
    return setZoom(1.0);
  // Alt with arrows moves the current voice, and Alt with +/- adds or removes a staff's last
  // voice. These are checked before the plain arrows.
  if (alt && (key == Qt::Key_Up || key == Qt::Key_Down)) {
    if (staff >= 0)
      moveVoices(staff, curVoice, 1, key == Qt::Key_Up ? -1 : 1);
    return;
  }
  if (alt && key == Qt::Key_Plus) {
    if (staff >= 0)
      addVoices(staff, layout.voiceCount(staff) - 1, 1, 1, 0);
    return;
  }
  if (alt && key == Qt::Key_Minus) {
    if (staff >= 0 && layout.voiceCount(staff) > 1)
      removeVoices(staff, layout.voiceCount(staff) - 1, 1, 0);
    return;
  }
  switch (key) {
  case Qt::Key_Up:
  case Qt::Key_Down: {
    const int step = key == Qt::Key_Up ? -1 : 1;
    if (ctrl) {
      if (block)
        moveStaves(first, last, step);
      return;
    }
    // In a column of the voices the keys walk through the voices of the staff first.
    const bool perVoice = curColumn >= 0 && isPerVoice(columnIds[curColumn]);
    // In a per-voice column, Down from voice 2 of 3 moves to voice 0 of the next staff, and Up
    // from voice 0 moves to the last voice of the previous staff. Shift skips the voice walk and
    // extends the staff selection.
    if (perVoice && !shift && staff >= 0 && curVoice + step >= 0 && curVoice + step < layout.voiceCount(staff)) {
      setCurrent(staff, curColumn, curVoice + step);
      return;
    }
    moveSelectionBy(step);
    if (perVoice && step < 0)
      setCurrent(curStaff, curColumn, layout.voiceCount(curStaff) - 1);
    else if (perVoice)
      setCurrent(curStaff, curColumn, 0);
    // Shift selects from the anchor to the new current staff; without Shift the anchor follows the
    // current staff.
    if (shift && anchorStaff >= 0) {
      changeSelection(range(std::min(anchorStaff, curStaff), std::max(anchorStaff, curStaff)), true);
    } else {
      anchorStaff = curStaff;
      changeSelection({curStaff}, true);
    }
    return;
  }
  case Qt::Key_Home:
  case Qt::Key_End:
    moveSelectionBy(key == Qt::Key_Home ? -n : n);
    anchorStaff = curStaff;
    changeSelection({curStaff}, true);
    return;
  case Qt::Key_Left:
    setCurrent(staff, curColumn - 1, curVoice);
    return;
  case Qt::Key_Right:
    setCurrent(staff, curColumn + 1, curVoice);
    return;
  case Qt::Key_Insert:
    // Insert copies the staff below, Shift+Insert copies it above, and with no current staff a new
    // staff goes in at 0.
    if (staff >= 0)
      insertStaff(staff, shift ? 0 : 1);
    else
      insertStaves(0, 1);
    return;
  case Qt::Key_Delete:
  case Qt::Key_Backspace:
    deleteStaves(selection);
    return;
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_F2:
    editCell(staff, curColumn);
    return;
  case Qt::Key_J:
    if (ctrl && staff >= 0)
      joinStaves(staff);
    return;
  case Qt::Key_T:
    if (ctrl && staff >= 0 && layout.voiceCount(staff) > 1)
      splitStaff(staff, layout.voiceCount(staff) - 1);
    return;
  case Qt::Key_A:
    if (ctrl)
      selectAllStaves();
    return;
  case Qt::Key_Menu:
    // Opens the menu at the centre of the current staff, or of staff 0 when there is none.
    showContextMenu(viewport()->mapToGlobal(mapFromScene(cellRect(std::max(0, staff), -1).center())));
    return;
  default:
    // Keys not handled here, such as page keys, go to the base view for scrolling.
    systemTemplateEditor::keyPressEvent(event);
  }
}

void StaffTemplateView::wheelEvent(QWheelEvent* event)
{
  if (!(event->modifiers() & Qt::ControlModifier)) {
    systemTemplateEditor::wheelEvent(event);
    return;
  }
  // One zoom step per wheel event, whatever the size of the delta; a zero vertical delta counts as
  // zooming out.
  setZoom(event->angleDelta().y() > 0 ? zoomF * ZOOM_STEP : zoomF / ZOOM_STEP);
}

void StaffTemplateView::leaveEvent(QEvent* event)
{
  // The hover highlight is cleared when the pointer leaves, since no move event will do it.
  if (hoverStaff >= 0) {
    hoverStaff = -1;
    placeHoverAndCurrent();
  }
  emit leave();
  systemTemplateEditor::leaveEvent(event);
}

void StaffTemplateView::focusInEvent(QFocusEvent* event)
{
  systemTemplateEditor::focusInEvent(event);
  // The host shows the keys again when the editor gets the keyboard back.
  lastTip.clear();
  updateKeyboardTip();
}

bool StaffTemplateView::eventFilter(QObject* watched, QEvent* event)
{
  // The field's keys that end it stay with the field: passed on, Return would open it again.
  if (watched == field && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Escape cancels and Return or Enter commits; the event is consumed either way.
      endEditing(key == Qt::Key_Escape);
      return true;
    }
  }
  return systemTemplateEditor::eventFilter(watched, event);
}

} // namespace MrvTune
