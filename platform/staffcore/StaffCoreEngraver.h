#pragma once

#include "TPos.h"

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QVector>

class QPainter;
class QPdfWriter;
class StaffCoreDoc;

// One drawing primitive of an engraved page, in 1/100 mm from the page's top left.
struct EngravedItem
{
    enum Kind { glyphItem, lineItem, polygonItem, pathItem, textItem };
    Kind kind = lineItem;
    QRgb color = 0;            // the voice colour of a note (0: black)
    char16_t glyph = 0;        // glyph: SMuFL code point drawn at `at`, scaled to `size` (staff space)
    QPointF at;
    double size = 0.0;         // glyph: staff space; line: pen width
    QLineF lineData;
    QPolygonF polygonData;
    QPainterPath pathData;
    QString textData;          // text: drawn with its baseline at `at`
    QFont font;
    int align = 0;             // text: 0 left, 1 centred, 2 right of `at`
};

// Where a chord or rest was drawn: its whole extent and one rectangle per note head (in the
// order of the chord's notes). A chord cut by bar lines has one record per written piece.
struct EngravedChord
{
    TPos pos;
    QRectF rect;
    QVector<QRectF> heads;
};

// One signature object (clef, key or time signature) of a staff.
struct EngravedSignature
{
    TPos pos;
    QRectF rect;
};

struct EngravedSystem
{
    int system = 0;
    QRectF rect;               // from the top line of the first staff to the bottom line of the last
    double space = 180.0;      // staff-line distance
    QVector<double> staffTops; // y of every staff's top line
    double musicLeft = 0.0;    // where the music starts after the signatures
    double musicRight = 0.0;   // the last bar line
    QVector<QPointF> timeX;    // (ticks from the score start, x), rising in both
};

struct EngravedPage
{
    int page = 0;
    QSizeF size;
    QVector<EngravedItem> items;
    QVector<EngravedChord> chords;
    QVector<EngravedSignature> signatures;
    QVector<EngravedSystem> systems;

    // The x of a score time within a system (linear between the known times).
    double xOfTime(const EngravedSystem& sys, int ticks) const;
    // The chord hit by a point, with the head index (-1 for the chord as a whole); null when none.
    const EngravedChord* chordAt(const QPointF& p, int* head) const;
    const EngravedSignature* signatureAt(const QPointF& p) const;
    const EngravedSystem* systemOf(int system) const;
};

// Lays out and draws the pages of a score document: staves, clefs, key and time signatures,
// notes with stems, flags, beams, accidentals, dots and ties, rests, tuplet brackets, bar lines,
// bar numbers, tempo and page texts. The system and page division is the document's.
class StaffCoreEngraver
{
public:
    explicit StaffCoreEngraver(const StaffCoreDoc& doc) : m_doc(doc) {}

    int numPages() const;
    // Page size in 1/100 mm (special page widths where the document has them).
    QSizeF pageSize(int page) const;
    int pageOfSystem(int system) const;
    EngravedPage engravePage(int page) const;

    // Draws a page with the painter's current transform (1/100 mm). Voice colours are used
    // when withColors is set, black otherwise.
    static void paint(QPainter& painter, const EngravedPage& page, bool withColors);

    // Prints every page into the writer, one PDF page per score page with the page's size, with
    // the same drawing the score view shows. Fonts need a GUI application object (offscreen will
    // do), so without one nothing is printed. False with the reason in error when the document
    // has no pages, there is no GUI application or the writer fails.
    bool savePDF(QPdfWriter& writer, QString& error) const;

private:
    const StaffCoreDoc& m_doc;
};
