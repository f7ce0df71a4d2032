#pragma once
// The staff layout that the staff-template editor edits: the score library's layout XML
// (`layout` / `staves` / one `staffLayout` per staff with one `sound` per voice) held as a
// DOM, with the edits the editor offers. Whatever the editor does not know of a layout stays
// as it was.
//
// Braces and brackets are a `bracket` element on the first staff of a group with the number
// of staves it spans. Structural edits keep them fitting: a staff inserted into a group, or a
// copy put next to its source, joins the group; a group loses the staves deleted from it;
// staves moved out of a group leave it; a group left with one staff ends.

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

namespace MrvTune {

class StaffLayoutDom
{
public:
  StaffLayoutDom();

  // False, and an empty layout, for a text that is no layout.
  bool setXml(const QByteArray& xml);
  QByteArray xml() const;

  int staffCount() const;
  int voiceCount(int staff) const;
  bool isStaff(int staff) const { return staff >= 0 && staff < staffCount(); }

  // An invalid variant for an unknown staff, voice or id.
  QVariant attribute(int staff, int voice, int id) const;
  // False for an unknown staff, voice or id, a read-only id or a value out of range.
  bool setAttribute(int staff, int voice, int id, const QVariant& value);
  // First staff and span of the group a staff belongs to; false when in none.
  bool groupOf(int staff, int& first, int& span, int& symbol) const;

  // Structural edits; each answers whether it changed the layout.
  // A copy of staff `source` (index before the insertion) put in at index `at`.
  bool insertCopy(int at, int source);
  // Count one-voice treble staves with a piano sound.
  bool insertNew(int at, int count);
  bool moveStaves(int first, int last, int step);
  // Ascending, valid, distinct indexes.
  bool deleteStaves(const QVector<int>& staves);
  bool joinStaves(int staff);
  bool splitStaff(int staff, int voice);
  // Count copies of voice `from` of the staff (index before the insertion), put in at index `at`.
  bool addVoices(int staff, int at, int count, int from);
  bool removeVoices(int staff, int first, int count);
  bool moveVoices(int staff, int voice, int count, int step);

  // Clef codes (form in bits 0-2, line from the top in bits 3-5, octave shift in bits 6-7)
  // and the names the layout keeps them by.
  static int clefCodeFromName(const QString& name);
  static QString clefNameFromCode(int code);
  // The clefs the editor offers, in menu order.
  static QVector<int> offeredClefs();

private:
  struct Group
  {
    QDomElement bracket; // a detached copy of the group's bracket element
  };

  QDomElement stavesElement() const;
  QList<QDomElement> staffElements() const;
  QDomElement staffElement(int staff) const;
  QList<QDomElement> soundElements(int staff) const;
  QDomElement childElement(QDomElement parent, const QString& name, bool create);

  // The group index of every staff (-1 none) and the groups themselves.
  QVector<int> readGroups(QVector<Group>& groups) const;
  // Puts the staves in the order given and rewrites the brackets from the group index of
  // every staff: each run of one group gets one bracket on its first staff.
  void rewriteStaves(const QList<QDomElement>& order, const QVector<int>& groupIds,
                     const QVector<Group>& groups);

  QDomDocument doc;
};

} // namespace MrvTune
