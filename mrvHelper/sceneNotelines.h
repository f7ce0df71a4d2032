#pragma once
// The scene of the staff-line editor: one five-line staff (or two) with its clef, painted in the
// background. A staff-line pattern has 11 characters, one per row: index 10 the highest row,
// index 7 the staff's top line, index 3 its bottom line (index i at staff position 14 - 2i).
// '_' no line, '|' solid, '?' dotted grey (undetermined), anything else dashed.

#include "ambituspainter.h"

#include <QGraphicsScene>

namespace MrvHelper {

class NoteHoverItem;

// What the scene shows and edits.
enum NotelinesFlag {
    NOTELINES_EDIT = 1,
    NOTELINES_BARLINE = 2,
    NOTELINES_C1_MARKER = 4,
    NOTELINES_AMBITUS = 8,
    NOTELINES_TWO_STAVES = 16,
};

constexpr int NOTELINES_ROWS = 11;

// Draws the pattern's rows from index 10 at top - 3 * unit down to index 0; null: five lines.
void drawNotelines(QPainter* p, int x1, int x2, int top, int unit, const char* lines, bool active);
// Where the c' marker of a clef goes and its octave name: c' itself when it lies within three
// ledger lines of the staff, else the c of an octave nearer, named for that octave ("c", "c''",
// "C", "C,", ...).
QString c1Marker(Clef clef, int& position);

class sceneNotelines : public QGraphicsScene
{
    Q_OBJECT

public:
    sceneNotelines(int flags, QObject* parent = nullptr);

    // Lets the first view update its standard buttons, then reports the change.
    void notelineschanged();
    void drawBackground(QPainter* painter, const QRectF& rect, bool withFrame);
    // Recomputes the ambitus points and moves the note items that are not being dragged.
    void calcAmbitusNotePt();
    bool isActive() const;

    char m_lines[NOTELINES_ROWS + 1];
    Clef m_clef;
    Clef m_clef2;
    ambituspainter m_ambitus;
    NoteHoverItem* m_lowItem = nullptr;
    NoteHoverItem* m_highItem = nullptr;
    // Bar-line ends: main row and alternative row (-1 none).
    signed char m_barFrom[2] = {3, -1};
    signed char m_barTo[2] = {7, -1};
    bool m_barLines;
    bool m_c1Marker;
    bool m_ambitusOn;
    double m_pixPer100thMm;
    int m_width;
    int m_height;
    int m_unit;
    int m_staffTop;

signals:
    void sceneLinesChanged();
    void ambitusChanged(char min, char max);

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    void drawC1Marker(QPainter* p, bool active);
    void drawBarLine(QPainter* p, int x, bool active);
};

} // namespace MrvHelper
