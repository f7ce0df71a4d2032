#pragma once
// Small text functions shared by the document layer, the music model and the GUI: joining
// and shortening texts, unique names, decoding bytes that may be UTF-8 or Latin-1,
// character classes, canonical XML text, and play-time texts. None of them keeps state.
//
// The keyboard texts (modifier names, shortcuts in tool tips) and the diagnostic message
// boxes need Qt Gui and Widgets and therefore live in the GUI layer.

#include <QString>
#include <QStringList>

#include <vector>

class QDomDocument;

// ---- Strings and lists ----------------------------------------------------------------------

// vec becomes a copy of list.
void setStringVecFromList(std::vector<QString>& vec, const QStringList& list);
// prefix + item + suffix for every item, sep between two items; empty for no items.
QString sepString(const std::vector<QString>& items, const QString& sep, const QString& prefix,
                  const QString& suffix);
// Removes characters that occur in chars from the front of s ("00 12", " 0" -> "12").
void trimLeft(QString& s, const QString& chars);
// s shortened in its middle to maxLen characters, ellipsis marking the cut; the ellipsis
// alone when maxLen leaves no room for any character of s.
QString limitString(const QString& s, int maxLen, const QString& ellipsis);
// The first of base (unless numberAlways) and base + before + number + after, numbers from
// firstNo on, that equals none of taken[from..to]; from = -1 searches the whole vector.
// A range reaching past the vector is searched only where it overlaps it.
QString calcUniqueStr(const QString& base, const std::vector<QString>& taken, const QString& before,
                      const QString& after, int firstNo, int from, int to, bool numberAlways);
// Whether s contains at least one character of chars.
bool containsOneOf(const QString& s, const QString& chars, Qt::CaseSensitivity cs);

// ---- Character classes ----------------------------------------------------------------------
// A letter or number is '0'-'9', 'A'-'Z', 'a'-'z', or a non-ASCII letter or number; extra
// lists further characters that count as letters. Both are true for an empty s.

bool isAllLetterOrNumber(const QString& s, const QString& extra);
bool isAllNoLetterOrNumber(const QString& s, const QString& extra);

// ---- Encodings ------------------------------------------------------------------------------

// Whether the len bytes decode without invalid characters with the named codec (an
// incomplete sequence at the end is no error); false for an unknown codec. out, when given,
// is emptied first and receives the text on success.
bool testCodec(const char* codecName, const unsigned char* data, int len, QString* out);
// The bytes as UTF-8 when they are valid UTF-8, otherwise as Latin-1. len = -1: data is
// zero-terminated. Null data gives the empty string.
QString fromUtf8OrLatin1(const unsigned char* data, int len);

// ---- XML ------------------------------------------------------------------------------------

// The document element as canonical text: attributes in ascending order of their names,
// elements, text (also CDATA, written escaped) and comments only, no XML declaration.
// indent < 0: no formatting; otherwise automatic formatting with that indent. Two documents
// that differ only in attribute order or formatting give the same text.
QString toCanonString(const QDomDocument& doc, int indent);

// ---- Play times -----------------------------------------------------------------------------

// "h:mm:ss" when the time has a non-zero hour, else "m:ss" (seconds truncated). With zeros,
// every character but ':' becomes '0': the widest text of that layout, for sizing a label.
// Negative times show as 0:00.
QString formatPlayTime(double secs, bool zeros);
// Whole seconds of a text "m:ss" or "h:mm:ss"; -1 when it is neither.
int parsePlayTime(const QString& s);
