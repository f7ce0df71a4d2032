/*
 * Keeps a staff layout as a QDomDocument and edits it by index: each staffLayout child of staves
 * is a staff, and each sound child of a staff is a voice. Attribute reads and writes map numeric
 * ids onto XML attributes and child elements. Per-voice values sit on sound elements, and the
 * staff's transposition sits on its first sound. Groups are stored as a bracket on a group's first
 * staff together with a staves count. Every staff operation reads them into one group id per staff
 * with readGroups, edits the staff order and the ids together, and writes both back with
 * rewriteStaves.
 */
#include "platform/mrvtunedialogs/StaffLayoutDom.h"

#include "platform/mrvtunedialogs/systemTemplateEditor.h"
#include "xmlDepth.h"

#include <algorithm>
#include <map>

namespace MrvTune {

namespace {

// One clef table entry: a name the score library reads and its code. The low three bits of the
// code are the form, the next three the line counted from the top and the next two the octave, as
// isValidClef and clefNameFromCode split them.
struct NamedClef
{
  const char* name;
  int code;
};

// The clef names the score library reads, with their codes, in the order the editor offers
// them.
const NamedClef NAMED_CLEFS[] = {
  {"treble", 0x58}, {"treble8vb", 0x98}, {"treble8va", 0x18}, {"bass", 0x4A}, {"bass8vb", 0x8A},
  {"alto", 0x51}, {"tenor", 0x49}, {"soprano", 0x61}, {"mezzosoprano", 0x59}, {"baritone", 0x52},
  {"subbass", 0x42}, {"french", 0x60}, {"percussion", 0x53}, {"none", 0x5C},
};

// Both the starting and the fallback document; it already holds the staves element that the staff
// lookups walk.
const char* const EMPTY_LAYOUT = "<layout><staves/></layout>";
// Template for insertNew: one staff with a treble clef, distances of 4 and 4, and a single voice,
// so every new staff has a sound.
const char* const NEW_STAFF =
  "<staffLayout description=\"Stimme\"><notation defaultClef=\"treble\"/>"
  "<distances top=\"4\" bottom=\"4\"/><instrument name=\"Stimme\" abbrev=\"St.\"/>"
  "<sound instr=\"0\" volume=\"80\"/></staffLayout>";

int intAttr(const QDomElement& e, const char* name, int def)
{
  // QString::toInt yields 0 for text that is not a number, so a malformed attribute reads as 0
  // rather than as the default.
  return e.hasAttribute(name) ? e.attribute(name).trimmed().toInt() : def;
}

bool isPerVoice(int id)
{
  // These ids live on a staff's sound elements and need a voice index; every other id lives on the
  // staff itself.
  return id == AttrSound || id == AttrVolume || id == AttrPanorama || id == AttrChannel || id == AttrPercussion;
}

bool isValidClef(int code)
{
  const int form = code & 7, line = (code >> 3) & 7, octave = (code >> 6) & 3;
  return code >= 0 && code <= 255 && form <= 4 && line <= 4 && octave <= 2;
}

// The instrument's name or abbreviation: a child element's text wins over the attribute.
QString instrumentText(const QDomElement& instrument, const QString& name)
{
  const QDomElement child = instrument.firstChildElement(name);
  return child.isNull() ? instrument.attribute(name) : child.text();
}

void setInstrumentText(QDomDocument& doc, QDomElement instrument, const QString& name, const QString& text)
{
  // The attribute is always written. A child element, when present, gets the same text, because
  // instrumentText reads the child first.
  instrument.setAttribute(name, text);
  QDomElement child = instrument.firstChildElement(name);
  if (child.isNull())
    return;
  while (child.hasChildNodes())
    child.removeChild(child.firstChild());
  child.appendChild(doc.createTextNode(text));
}

// Keeps for every group only its longest run of staves (the first of equal ones).
void keepLongestRuns(QVector<int>& ids)
{
  // Example: ids {0,0,-1,0,0,0} has runs of group 0 at index 0 (length 2) and at index 3 (length
  // 3). The second run wins, giving {-1,-1,-1,0,0,0}. The strict < keeps the first of two equal
  // runs.
  std::map<int, std::pair<int, int>> best; // group -> (start, length)
  for (int i = 0; i < ids.size();) {
    int j = i;
    while (j < ids.size() && ids[j] == ids[i])
      ++j;
    // An id of -1 means ungrouped and is never recorded.
    if (ids[i] >= 0) {
      auto it = best.find(ids[i]);
      if (it == best.end() || it->second.second < j - i)
        best[ids[i]] = {i, j - i};
    }
    i = j;
  }
  for (int i = 0; i < ids.size(); ++i) {
    if (ids[i] < 0)
      continue;
    const auto& run = best[ids[i]];
    if (i < run.first || i >= run.first + run.second)
      ids[i] = -1;
  }
}

} // namespace

StaffLayoutDom::StaffLayoutDom()
{
  // Starting from the empty layout means stavesElement is never null.
  doc.setContent(QByteArray(EMPTY_LAYOUT));
}

bool StaffLayoutDom::setXml(const QByteArray& xml)
{
  QDomDocument parsed;
  // Empty input, input failing xmlDepthWithin, unparsable input and a root other than layout all
  // fall back to the empty layout, and the call returns false.
  const bool ok = !xml.trimmed().isEmpty() && xmlDepthWithin(xml) && parsed.setContent(xml)
                  && parsed.documentElement().tagName() == "layout";
  if (ok)
    doc = parsed;
  else
    doc.setContent(QByteArray(EMPTY_LAYOUT));
  // A parsed layout without a staves element gets an empty one, so later staff edits have a
  // parent.
  if (stavesElement().isNull())
    doc.documentElement().appendChild(doc.createElement("staves"));
  return ok;
}

QByteArray StaffLayoutDom::xml() const
{
  // Nested elements are indented by one space each.
  return doc.toByteArray(1);
}

QDomElement StaffLayoutDom::stavesElement() const
{
  return doc.documentElement().firstChildElement("staves");
}

QList<QDomElement> StaffLayoutDom::staffElements() const
{
  QList<QDomElement> list;
  for (QDomElement e = stavesElement().firstChildElement("staffLayout"); !e.isNull();
       e = e.nextSiblingElement("staffLayout"))
    list.append(e);
  return list;
}

QDomElement StaffLayoutDom::staffElement(int staff) const
{
  if (staff < 0)
    return QDomElement();
  QDomElement e = stavesElement().firstChildElement("staffLayout");
  // Walking past the last staff yields a null element, which callers take as "no such staff".
  for (int i = 0; i < staff && !e.isNull(); ++i)
    e = e.nextSiblingElement("staffLayout");
  return e;
}

QList<QDomElement> StaffLayoutDom::soundElements(int staff) const
{
  QList<QDomElement> list;
  for (QDomElement s = staffElement(staff).firstChildElement("sound"); !s.isNull(); s = s.nextSiblingElement("sound"))
    list.append(s);
  return list;
}

QDomElement StaffLayoutDom::childElement(QDomElement parent, const QString& name, bool create)
{
  QDomElement e = parent.firstChildElement(name);
  // A created element is appended as the parent's last child.
  if (e.isNull() && create)
    e = parent.appendChild(doc.createElement(name)).toElement();
  return e;
}

int StaffLayoutDom::staffCount() const
{
  return staffElements().size();
}

int StaffLayoutDom::voiceCount(int staff) const
{
  return soundElements(staff).size();
}

// ---- Attributes ------------------------------------------------------------------------------

QVariant StaffLayoutDom::attribute(int staff, int voice, int id) const
{
  const QDomElement e = staffElement(staff);
  if (e.isNull())
    return QVariant();
  // A per-voice id with a voice index outside the staff's sounds yields an invalid QVariant.
  if (isPerVoice(id)) {
    const QList<QDomElement> sounds = soundElements(staff);
    if (voice < 0 || voice >= sounds.size())
      return QVariant();
    const QDomElement s = sounds[voice];
    switch (id) {
    case AttrSound: return intAttr(s, "instr", 0);
    // Missing attributes read as the same defaults used when writing: 80 for volume and 0 for
    // everything else.
    case AttrVolume: return intAttr(s, "volume", 80);
    case AttrPanorama: return intAttr(s, "panorama", 0);
    case AttrChannel: return intAttr(s, "preferredChannel", 0);
    case AttrPercussion: return s.attribute("percussion").toLower() == QLatin1String("true");
    }
  }
  const QDomElement notation = e.firstChildElement("notation");
  const QDomElement dist = e.firstChildElement("distances");
  switch (id) {
  case AttrDescription: return e.attribute("description");
  case AttrName: return instrumentText(e.firstChildElement("instrument"), "name");
  case AttrAbbrev: return instrumentText(e.firstChildElement("instrument"), "abbrev");
  case AttrClef: return clefCodeFromName(notation.attribute("defaultClef", "treble"));
  // The staff's transposition is read from its first sound only.
  case AttrTransposition: return intAttr(e.firstChildElement("sound"), "transpose", 0);
  case AttrVoices: return voiceCount(staff);
  case AttrGroup: {
    int first = 0, span = 0, symbol = 0;
    // Only the group's first staff reports the group, as the symbol plus the span times 256. A
    // brace over three staves reads as GroupBrace | 768, and the other staves in it read 0.
    return groupOf(staff, first, span, symbol) && first == staff ? symbol | (span << 8) : 0;
  }
  case AttrDistTop: return intAttr(dist, "top", 0);
  case AttrDistBottom: return intAttr(dist, "bottom", 0);
  case AttrDistGroup: return intAttr(dist, "group", 0);
  // Barlines count as on unless their mode is "internal".
  case AttrBarlines: return notation.firstChildElement("barlines").attribute("mode") != QLatin1String("internal");
  }
  return QVariant();
}

bool StaffLayoutDom::setAttribute(int staff, int voice, int id, const QVariant& value)
{
  QDomElement e = staffElement(staff);
  // An invalid QVariant or an unknown staff changes nothing and returns false.
  if (e.isNull() || !value.isValid())
    return false;
  const int n = value.toInt();
  auto inRange = [n](int lo, int hi) { return n >= lo && n <= hi; };
  if (isPerVoice(id)) {
    QList<QDomElement> sounds = soundElements(staff);
    if (voice < 0 || voice >= sounds.size())
      return false;
    QDomElement s = sounds[voice];
    switch (id) {
    case AttrSound:
      if (!inRange(0, 127))
        return false;
      s.setAttribute("instr", n);
      // A General MIDI choice replaces a sound of another device or sample set.
      for (const char* other : {"percussion", "genericSound", "sample", "device", "DataID"})
        s.removeAttribute(other);
      return true;
    case AttrVolume:
      if (!inRange(0, 127))
        return false;
      s.setAttribute("volume", n);
      return true;
    case AttrPanorama:
      if (!inRange(-64, 63))
        return false;
      // Zero is the value read when the attribute is absent, so zero is stored by removing the
      // attribute.
      n == 0 ? s.removeAttribute("panorama") : s.setAttribute("panorama", n);
      return true;
    case AttrChannel:
      if (!inRange(0, 16))
        return false;
      n == 0 ? s.removeAttribute("preferredChannel") : s.setAttribute("preferredChannel", n);
      return true;
    case AttrPercussion:
      value.toBool() ? s.setAttribute("percussion", "true") : s.removeAttribute("percussion");
      return true;
    }
    return false;
  }
  switch (id) {
  case AttrDescription:
    e.setAttribute("description", value.toString());
    return true;
  case AttrName:
  case AttrAbbrev:
    setInstrumentText(doc, childElement(e, "instrument", true), id == AttrName ? "name" : "abbrev", value.toString());
    return true;
  case AttrClef: {
    if (!isValidClef(n))
      return false;
    QDomElement notation = e.firstChildElement("notation");
    if (notation.isNull())
      notation = e.insertBefore(doc.createElement("notation"), e.firstChild()).toElement();
    notation.setAttribute("defaultClef", clefNameFromCode(n));
    return true;
  }
  case AttrTransposition: {
    QDomElement first = e.firstChildElement("sound");
    // Fails on a staff with no voice, because there is no sound to carry the value.
    if (first.isNull() || !inRange(-48, 48))
      return false;
    n == 0 ? first.removeAttribute("transpose") : first.setAttribute("transpose", n);
    return true;
  }
  case AttrDistTop:
  case AttrDistBottom:
  case AttrDistGroup: {
    if (!inRange(0, 40))
      return false;
    const char* name = id == AttrDistTop ? "top" : id == AttrDistBottom ? "bottom" : "group";
    childElement(e, "distances", true).setAttribute(name, n);
    return true;
  }
  case AttrBarlines: {
    QDomElement barlines = childElement(childElement(e, "notation", true), "barlines", true);
    value.toBool() ? barlines.removeAttribute("mode") : barlines.setAttribute("mode", "internal");
    return true;
  }
  case AttrGroup: {
    // The value packs the symbol into the low byte and the span above it: 0x301 is symbol 1 over
    // three staves.
    const int symbol = n & 0xFF, span = n >> 8;
    QVector<Group> groups;
    QVector<int> ids = readGroups(groups);
    if (symbol == GroupNone) {
      // GroupNone removes the whole group that contains this staff, not just the staff. On an
      // ungrouped staff, old is -1 and nothing changes.
      const int old = ids[staff];
      std::replace(ids.begin(), ids.end(), old, -1);
    } else {
      // Rejected cases: an unknown symbol, a span below 1, or a span that runs past the last
      // staff.
      if (symbol > GroupBracket || span < 1 || staff + span > ids.size())
        return false;
      Group g;
      g.bracket = doc.createElement("bracket");
      g.bracket.setAttribute("type", symbol == GroupBrace ? "brace" : "bracket");
      groups.append(g);
      // The new group overwrites the ids of the staves it spans. keepLongestRuns then trims any
      // group this split into pieces down to its longest piece.
      std::fill(ids.begin() + staff, ids.begin() + staff + span, groups.size() - 1);
      keepLongestRuns(ids);
    }
    // The staff order is unchanged; only the brackets are rewritten.
    rewriteStaves(staffElements(), ids, groups);
    return true;
  }
  }
  return false;
}

bool StaffLayoutDom::groupOf(int staff, int& first, int& span, int& symbol) const
{
  QVector<Group> groups;
  const QVector<int> ids = readGroups(groups);
  // Returns false for unknown or ungrouped staves and leaves the outputs untouched.
  if (staff < 0 || staff >= ids.size() || ids[staff] < 0)
    return false;
  first = staff;
  // Walks outward from the staff while neighbours share its group id, to find the run's first
  // staff and its length.
  while (first > 0 && ids[first - 1] == ids[staff])
    --first;
  span = 1;
  while (first + span < ids.size() && ids[first + span] == ids[staff])
    ++span;
  const QString type = groups[ids[staff]].bracket.attribute("type").toLower();
  // Any other bracket type reads as GroupNone.
  symbol = type == QLatin1String("brace") ? GroupBrace : type == QLatin1String("bracket") ? GroupBracket : GroupNone;
  return true;
}

// ---- Groups --------------------------------------------------------------------------------------

QVector<int> StaffLayoutDom::readGroups(QVector<Group>& groups) const
{
  const QList<QDomElement> staves = staffElements();
  // The result has one entry per staff: an index into groups, or -1 for ungrouped.
  QVector<int> ids(staves.size(), -1);
  for (int i = 0; i < staves.size(); ++i) {
    const QDomElement bracket = staves[i].firstChildElement("bracket");
    if (bracket.isNull() || ids[i] >= 0)
      continue; // a bracket inside another group's span counts as part of that group
    Group g;
    // Kept as a clone, so rewriteStaves can reinsert it after the original brackets are removed.
    g.bracket = bracket.cloneNode(true).toElement();
    groups.append(g);
    // A missing or non-positive staves count spans one staff, and the span is cut at the last
    // staff: staves="3" on the last-but-one staff covers two.
    const int span = std::max(1, intAttr(bracket, "staves", 1));
    for (int k = i; k < std::min(int(ids.size()), i + span); ++k)
      ids[k] = groups.size() - 1;
  }
  return ids;
}

void StaffLayoutDom::rewriteStaves(const QList<QDomElement>& order, const QVector<int>& groupIds,
                                   const QVector<Group>& groups)
{
  QDomElement parent = stavesElement();
  // Detaches every current staff, because order may hold some of them in new positions plus new
  // elements.
  for (const QDomElement& e : staffElements())
    parent.removeChild(e);
  for (int i = 0; i < order.size(); ++i) {
    QDomElement staff = order[i];
    parent.appendChild(staff);
    // All brackets are stripped first, then re-added only at the start of each group's run.
    for (QDomElement b = staff.firstChildElement("bracket"); !b.isNull(); b = staff.firstChildElement("bracket"))
      staff.removeChild(b);
    const int id = groupIds.value(i, -1);
    // groupIds.value(i, -1) treats staves beyond the id list as ungrouped. Staves inside a run are
    // skipped, since only a run's first staff carries the bracket.
    if (id < 0 || (i > 0 && groupIds[i - 1] == id))
      continue;
    int span = 1;
    while (i + span < groupIds.size() && groupIds[i + span] == id)
      ++span;
    if (span < 2)
      continue; // a brace or bracket joins staves; one staff alone keeps none
    QDomElement bracket = groups[id].bracket.cloneNode(true).toElement();
    // Example: ids {-1,0,0,0,1} gives staff 1 a clone of group 0's bracket with staves="3", while
    // staff 4 stands alone and gets none.
    bracket.setAttribute("staves", span);
    // The bracket goes before the staff's sounds, where the score library writes it.
    const QDomElement firstSound = staff.firstChildElement("sound");
    firstSound.isNull() ? staff.appendChild(bracket) : staff.insertBefore(bracket, firstSound);
  }
}

// ---- Staves ------------------------------------------------------------------------------------

bool StaffLayoutDom::insertCopy(int at, int source)
{
  const int n = staffCount();
  if (!isStaff(source) || at < 0 || at > n)
    return false;
  QVector<Group> groups;
  QVector<int> ids = readGroups(groups);
  QList<QDomElement> order = staffElements();
  QDomElement copy = order[source].cloneNode(true).toElement();
  // These are the groups of the staves on either side of the insertion point, with -1 at either
  // end of the list.
  const int above = at > 0 ? ids[at - 1] : -1, below = at < n ? ids[at] : -1;
  const bool nextToSource = at == source || at == source + 1;
  order.insert(at, copy);
  // The copy joins a group that surrounds the insertion point. Otherwise it takes its source's
  // group when placed directly above or below the source, and is ungrouped in every other case.
  ids.insert(at, above == below ? above : nextToSource ? ids[source] : -1);
  rewriteStaves(order, ids, groups);
  return true;
}

bool StaffLayoutDom::insertNew(int at, int count)
{
  const int n = staffCount();
  if (at < 0 || at > n || count < 1)
    return false;
  QVector<Group> groups;
  QVector<int> ids = readGroups(groups);
  QList<QDomElement> order = staffElements();
  const int above = at > 0 ? ids[at - 1] : -1, below = at < n ? ids[at] : -1;
  QDomDocument fresh;
  fresh.setContent(QByteArray(NEW_STAFF));
  for (int i = 0; i < count; ++i) {
    // importNode makes a new element on each pass, and each one is inserted at `at`.
    order.insert(at, doc.importNode(fresh.documentElement(), true).toElement());
    ids.insert(at, above == below ? above : -1);
  }
  rewriteStaves(order, ids, groups);
  return true;
}

bool StaffLayoutDom::moveStaves(int first, int last, int step)
{
  const int n = staffCount();
  // step moves the block so that its first staff ends up at first + step, and the whole block must
  // stay within 0..n-1.
  if (first < 0 || last < first || last >= n || step == 0 || first + step < 0 || last + step >= n)
    return false;
  QVector<Group> groups;
  QVector<int> ids = readGroups(groups);
  QList<QDomElement> order = staffElements();
  const int len = last - first + 1;
  QList<QDomElement> block = order.mid(first, len);
  QVector<int> blockIds = ids.mid(first, len);
  for (int i = 0; i < len; ++i) {
    order.removeAt(first);
    ids.remove(first);
  }
  // Example: with n = 4, first = 1, last = 2 and step = 1, the remaining staves are [0,3], the
  // block goes in at 2, and the order becomes [0,3,1,2].
  const int to = first + step;
  for (int i = 0; i < len; ++i) {
    order.insert(to + i, block[i]);
    ids.insert(to + i, blockIds[i]);
  }
  // A block put down inside a group joins it; staves that lost touch with their group leave it.
  const int above = to > 0 ? ids[to - 1] : -1, below = to + len < n ? ids[to + len] : -1;
  if (above >= 0 && above == below)
    std::fill(ids.begin() + to, ids.begin() + to + len, above);
  keepLongestRuns(ids);
  rewriteStaves(order, ids, groups);
  return true;
}

bool StaffLayoutDom::deleteStaves(const QVector<int>& staves)
{
  QVector<int> sel = staves;
  // The list is sorted and deduplicated, so checking the first and last index covers every index
  // in it.
  std::sort(sel.begin(), sel.end());
  sel.erase(std::unique(sel.begin(), sel.end()), sel.end());
  if (sel.isEmpty() || !isStaff(sel.first()) || !isStaff(sel.last()))
    return false;
  QVector<Group> groups;
  QVector<int> ids = readGroups(groups);
  QList<QDomElement> order = staffElements();
  // Removing from the highest index down keeps the lower indices valid.
  for (int i = sel.size() - 1; i >= 0; --i) {
    stavesElement().removeChild(order[sel[i]]);
    order.removeAt(sel[i]);
    ids.remove(sel[i]);
  }
  rewriteStaves(order, ids, groups);
  return true;
}

bool StaffLayoutDom::joinStaves(int staff)
{
  if (!isStaff(staff) || !isStaff(staff + 1))
    return false;
  QVector<Group> groups;
  QVector<int> ids = readGroups(groups);
  QList<QDomElement> order = staffElements();
  QDomElement target = order[staff];
  // The next staff's voices go after this staff's last sound, or at the end when this staff has
  // none.
  QDomElement lastSound = soundElements(staff).isEmpty() ? QDomElement() : soundElements(staff).last();
  for (QDomElement s : soundElements(staff + 1)) {
    s.removeAttribute("transpose"); // the staff's transposition is its first sound's
    lastSound = lastSound.isNull() ? target.appendChild(s).toElement() : target.insertAfter(s, lastSound).toElement();
  }
  // The lower staff is removed together with its group id, so a group containing it shrinks by
  // one.
  stavesElement().removeChild(order[staff + 1]);
  order.removeAt(staff + 1);
  ids.remove(staff + 1);
  rewriteStaves(order, ids, groups);
  return true;
}

bool StaffLayoutDom::splitStaff(int staff, int voice)
{
  const QList<QDomElement> sounds = soundElements(staff);
  // Voice 0 would move every voice and leave the upper staff empty, so it is refused.
  if (!isStaff(staff) || voice < 1 || voice >= sounds.size())
    return false;
  QVector<Group> groups;
  QVector<int> ids = readGroups(groups);
  QList<QDomElement> order = staffElements();
  // A shallow clone copies only the element and its attributes.
  QDomElement copy = order[staff].cloneNode(false).toElement();
  // The new staff takes everything of the old one but its voices.
  for (QDomNode c = order[staff].firstChild(); !c.isNull(); c = c.nextSibling())
    if (c.nodeName() != QLatin1String("sound"))
      copy.appendChild(c.cloneNode(true));
  const QString transpose = sounds.first().attribute("transpose");
  // Voices from `voice` onward are moved, not copied, to the end of the new staff.
  for (int v = voice; v < sounds.size(); ++v)
    copy.appendChild(sounds[v]);
  // The new staff's first sound takes the old staff's transposition, so both staves transpose
  // alike.
  if (!transpose.isEmpty())
    copy.firstChildElement("sound").setAttribute("transpose", transpose);
  order.insert(staff + 1, copy);
  // The new staff sits directly below its source and shares the source's group.
  ids.insert(staff + 1, ids[staff]);
  rewriteStaves(order, ids, groups);
  return true;
}

// ---- Voices --------------------------------------------------------------------------------------

bool StaffLayoutDom::addVoices(int staff, int at, int count, int from)
{
  const QList<QDomElement> sounds = soundElements(staff);
  // A voice to copy from must exist, so a staff with no sound, or an unknown staff, fails here.
  if (at < 0 || at > sounds.size() || from < 0 || from >= sounds.size() || count < 1)
    return false;
  QDomElement staffEl = staffElement(staff);
  const QString transpose = sounds.first().attribute("transpose");
  for (int i = 0; i < count; ++i) {
    QDomElement copy = sounds[from].cloneNode(true).toElement();
    // Copies never carry a transposition; only the staff's first sound does.
    copy.removeAttribute("transpose");
    // Positions refer to the sounds as listed before the change, so all count copies end up
    // between sounds[at-1] and sounds[at].
    if (at == 0)
      staffEl.insertBefore(copy, sounds.first());
    else
      staffEl.insertAfter(copy, sounds[at - 1]);
  }
  // The staff's transposition stays with its first sound.
  if (at == 0) {
    // When the copies go first, the transposition moves from the old first sound to the new one.
    QDomElement oldFirst = sounds.first();
    oldFirst.removeAttribute("transpose");
    if (!transpose.isEmpty())
      staffEl.firstChildElement("sound").setAttribute("transpose", transpose);
  }
  return true;
}

bool StaffLayoutDom::removeVoices(int staff, int first, int count)
{
  const QList<QDomElement> sounds = soundElements(staff);
  // count >= sounds.size() is refused, so every staff keeps at least one voice.
  if (first < 0 || count < 1 || first + count > sounds.size() || count >= sounds.size())
    return false;
  const QString transpose = sounds.first().attribute("transpose");
  QDomElement staffEl = staffElement(staff);
  for (int i = first; i < first + count; ++i)
    staffEl.removeChild(sounds[i]);
  // When the first voice is removed, the next remaining sound takes over the transposition.
  if (first == 0 && !transpose.isEmpty())
    staffEl.firstChildElement("sound").setAttribute("transpose", transpose);
  return true;
}

bool StaffLayoutDom::moveVoices(int staff, int voice, int count, int step)
{
  QList<QDomElement> sounds = soundElements(staff);
  // step moves the block so that its first voice ends up at voice + step. Example: with 3 voices,
  // voice 0, count 1 and step 2, the order becomes 1, 2, 0.
  if (voice < 0 || count < 1 || step == 0 || voice + step < 0 || voice + count + step > sounds.size())
    return false;
  const QString transpose = sounds.first().attribute("transpose");
  QDomElement staffEl = staffElement(staff);
  QList<QDomElement> block = sounds.mid(voice, count);
  for (int i = 0; i < count; ++i)
    sounds.removeAt(voice);
  for (int i = 0; i < count; ++i)
    sounds.insert(voice + step + i, block[i]);
  // Put the sounds back in the new order where the first one stood.
  QDomNode anchor = soundElements(staff).first().previousSibling();
  for (QDomElement s : sounds) {
    staffEl.removeChild(s);
    // The transposition is dropped from every sound and set again on whichever sound comes first
    // afterwards.
    s.removeAttribute("transpose");
  }
  for (const QDomElement& s : sounds)
    anchor = anchor.isNull() ? staffEl.insertBefore(s, staffEl.firstChild()) : staffEl.insertAfter(s, anchor);
  if (!transpose.isEmpty())
    staffEl.firstChildElement("sound").setAttribute("transpose", transpose);
  return true;
}

// ---- Clefs -------------------------------------------------------------------------------------

int StaffLayoutDom::clefCodeFromName(const QString& name)
{
  const QString n = name.trimmed().toLower();
  // "violin" is accepted as an extra spelling with code 0x58.
  if (n == QLatin1String("violin"))
    return 0x58;
  for (const NamedClef& c : NAMED_CLEFS)
    if (n == QLatin1String(c.name))
      return c.code;
  // Form letter, line from the bottom, optional octave sign ("g2", "f4-", "c3+").
  const int form = n.isEmpty() ? -1 : QString("gcf").indexOf(n[0]);
  const int lineFromBottom = n.size() >= 2 ? n[1].digitValue() : -1;
  // Anything else unrecognised, including names longer than three characters, falls back to 0x58.
  if (form < 0 || lineFromBottom < 1 || lineFromBottom > 5 || n.size() > 3)
    return 0x58;
  // A third character other than + or - counts as no octave sign, octave 1.
  const int octave = n.size() == 3 ? (n[2] == '+' ? 0 : n[2] == '-' ? 2 : 1) : 1;
  return form | ((5 - lineFromBottom) << 3) | (octave << 6);
}

QString StaffLayoutDom::clefNameFromCode(int code)
{
  // Table names take precedence, so a code found in the table gets its name rather than the letter
  // form.
  for (const NamedClef& c : NAMED_CLEFS)
    if (c.code == code)
      return c.name;
  // Other clefs as form letter, line from the bottom and octave sign.
  const int form = code & 7, lineFromTop = (code >> 3) & 7, octave = (code >> 6) & 3;
  // Forms above 2 and lines below the fifth from the top have no letter form and read as "treble".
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

QVector<int> StaffLayoutDom::offeredClefs()
{
  QVector<int> codes;
  // The codes come out in table order, the order in which the editor offers them.
  for (const NamedClef& c : NAMED_CLEFS)
    codes.append(c.code);
  return codes;
}

} // namespace MrvTune
