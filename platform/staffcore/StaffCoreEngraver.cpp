/*
 * Turns a StaffCoreDoc into engraved pages: flat lists of glyphs, lines, polygons, paths and texts
 * in 1/100 mm scene units, plus hit rectangles for chords and signatures and a tick-to-x table per
 * system. StaffCoreEngraver::engravePage takes a page's systems from pageFirstSystems, stacks them
 * at the fixed systemHeight and runs one SystemLayout per system. It then adds the page texts, and
 * lays the page out again lower if a text overlaps the first system. SystemLayout::run builds each
 * system in a fixed order: staves, bars, names, signatures, notes, spacing, lines, voices, numbers
 * and tempo. paint replays the items on a QPainter, and savePDF does that for every page into a
 * QPdfWriter.
 */
#include "StaffCoreEngraver.h"
#include "MusicXmlExport.h"
#include "StaffCoreDoc.h"
#include "StaffCoreDrawObj.h"
#include "StaffCoreGlyphs.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMap>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QtMath>

#include <algorithm>
#include <climits>

namespace G = StaffCoreGlyphs;
using NoteOut = MusicXmlExport::NoteOut;

namespace {

// Scene units (1/100 mm) of one typographic point.
constexpr double UNITS_PER_POINT = 2540.0 / 72.0;
// Indent of the first system, where the instrument names stand.
constexpr double FIRST_INDENT = 1500.0;
// Staff distances (in staff spaces) used when the layout gives none.
constexpr int DEFAULT_DIST = 4;

// Turns a point size into a pixel size in scene units, so text in the 1/100 mm scene keeps its
// typographic size. A font with no point size (pointSizeF not positive) uses defaultPoints
// instead. Example: 12 pt gives 12 * 2540 / 72 ≈ 423.3, rounded to 423. The result is never below
// 1.
QFont unitFont(const QFont& font, double defaultPoints)
{
    QFont f = font;
    const double pt = font.pointSizeF() > 0 ? font.pointSizeF() : defaultPoints;
    f.setPixelSize(qMax(1, qRound(pt * UNITS_PER_POINT)));
    return f;
}

// Position of a key signature's accidentals, in diatonic steps from the middle line. Sharps
// and flats go in the fixed letter order; each is put at the one octave of its letter that
// falls into a window of seven steps, whose place depends on the clef.
QVector<int> keyPositions(int fifths, const Clef& clef)
{
    // Letter indices 0 to 6 from C; the order in which a key adds sharps, and below it the order
    // for flats.
    static const int sharpLetters[7] = {3, 0, 4, 1, 5, 2, 6}; // F C G D A E B
    static const int flatLetters[7] = {6, 2, 5, 1, 4, 0, 3};  // B E A D G C F
    const bool sharps = fifths > 0;
    // The seven-step window starts one step below the middle line for sharps and three below for
    // flats. F clefs lower it by two steps and C clefs by one.
    int low = sharps ? -1 : -3;                     // treble windows
    if (clef.form() == Clef::F)
        low -= 2;
    else if (clef.form() == Clef::C)
        low -= 1;
    // Normalises the middle line's step to a letter 0..6 even for negative steps, since % can be
    // negative in C++; e.g. -9 gives ((-2) + 7) % 7 = 5.
    const int middleLetter = ((clef.middleLineStep() % 7) + 7) % 7;
    QVector<int> positions;
    // fifths 0 gives an empty list, and more than seven sharps or flats are cut at seven.
    for (int k = 0; k < qAbs(fifths) && k < 7; ++k) {
        const int letter = sharps ? sharpLetters[k] : flatLetters[k];
        // Moves the letter by whole octaves into [low, low + 6]; exactly one octave fits. Example:
        // middle letter 6, low -1, letter 3 gives -3, raised by 7 to 4.
        int step = letter - middleLetter;
        while (step < low)
            step += 7;
        while (step > low + 6)
            step -= 7;
        positions.append(step);
    }
    return positions;
}

// Alteration the key gives a diatonic letter (0 = C).
int keyAlter(int fifths, int letter)
{
    // Same letter orders as keyPositions: the first |fifths| letters of the order are raised
    // (sharps) or lowered (flats) by one. E.g. fifths 2 marks letters 3 and 0 as +1.
    static const int sharpOrder[7] = {3, 0, 4, 1, 5, 2, 6};
    static const int flatOrder[7] = {6, 2, 5, 1, 4, 0, 3};
    for (int k = 0; k < qAbs(fifths) && k < 7; ++k) {
        if ((fifths > 0 ? sharpOrder[k] : flatOrder[k]) == letter)
            return fifths > 0 ? 1 : -1;
    }
    return 0;
}

// Any alteration other than ±1 and ±2, including 0, gives the natural sign. This is how a note
// that cancels an alteration in force shows a natural.
char16_t accidentalGlyph(int alter)
{
    switch (alter) {
    case -2: return G::accidentalDoubleFlat;
    case -1: return G::accidentalFlat;
    case 1: return G::accidentalSharp;
    case 2: return G::accidentalDoubleSharp;
    default: return G::accidentalNatural;
    }
}

// The octave shift picks the 8vb or 8va variant. A C clef has only an 8vb variant, so an upward
// shift falls back to the plain C clef. Clef::NONE returns 0, which drawSignatures takes as "no
// glyph". Every other form draws as a G clef.
char16_t clefGlyph(const Clef& clef)
{
    const int oct = clef.octaveShift();
    switch (clef.form()) {
    case Clef::F: return oct < 0 ? G::fClef8vb : oct > 0 ? G::fClef8va : G::fClef;
    case Clef::C: return oct < 0 ? G::cClef8vb : G::cClef;
    case Clef::PERCUSSION: return G::percussionClef;
    case Clef::NONE: return 0;
    default: return oct < 0 ? G::gClef8vb : oct > 0 ? G::gClef8va : G::gClef;
    }
}

// Ideal horizontal space after a note, in staff spaces, growing with the logarithm of the
// time to the next note.
double idealWidth(int ticks)
{
    // Example: 0 ticks gives 1.4 spaces. 96 ticks, a sixteenth at 1536 per whole note, gives 1.4 +
    // 1.1 * log2(2) = 2.5. 384 ticks (a quarter) gives 1.4 + 1.1 * log2(5) ≈ 3.95. Negative times
    // count as 0.
    return 1.4 + 1.1 * std::log2(qMax(0, ticks) / 96.0 + 1.0);
}

// One written note or rest of a voice with everything the drawing needs.
struct NoteLayout
{
    // One entry from MusicXmlExport::voiceMeasure. Its start is relative to barStart, so barStart
    // + n.start is the absolute onset under which m_onsetX stores the note's x.
    NoteOut n;
    int staff = 0;
    int voice = 0;
    // Absolute start tick of the bar, or part of a bar, in which the note was collected;
    // markAccidentals resets its state when this changes.
    int barStart = 0;
    // Set in drawVoiceRun from m_onsetX; placeHeads moves only heads that sit on the other side of
    // the stem.
    double x = 0.0;             // left edge of the normal head column
    QVector<int> steps;         // per note: diatonic steps from the middle line
    QVector<char16_t> accidentals; // per note: glyph or 0
    QVector<double> headX;      // per note: left edge of the head
    bool stemUp = true;
    // Set only by beamGroup; a beamed note gets its stem end from the beam and draws no flag.
    bool beamed = false;
    double stemX = 0.0;
    double stemEnd = 0.0;       // y of the stem's far end
    double stemStart = 0.0;     // y where the stem meets the heads
    // Union of the item rectangles drawNote drew for this note; recordChord uses it as the hit
    // area and drawTuplet to clear the notes.
    QRectF rect;
};

} // namespace

// ---------------------------------------------------------------------------------------------

double EngravedPage::xOfTime(const EngravedSystem& sys, int ticks) const
{
    // timeX holds (tick, x) points in rising tick order, and x between points is interpolated
    // linearly. Example: points (0, 1000) and (384, 1600) give 1300 for tick 192. Ticks before the
    // first point take its x, ticks after the last take the last x, and an empty table gives
    // musicLeft.
    const QVector<QPointF>& t = sys.timeX;
    if (t.isEmpty())
        return sys.musicLeft;
    if (ticks <= t.first().x())
        return t.first().y();
    for (int i = 1; i < t.size(); ++i) {
        if (ticks <= t[i].x()) {
            const double span = t[i].x() - t[i - 1].x();
            // Two points at the same tick (span 0) give the later point's x.
            const double a = span > 0 ? (ticks - t[i - 1].x()) / span : 1.0;
            return t[i - 1].y() + a * (t[i].y() - t[i - 1].y());
        }
    }
    return t.last().y();
}

// Heads are tested before any chord rectangle, so a click on a head wins over the padded rectangle
// of a neighbouring chord. *head gets the head index, or -1 when only a rectangle was hit. Null
// when nothing contains the point.
const EngravedChord* EngravedPage::chordAt(const QPointF& p, int* head) const
{
    for (const EngravedChord& c : chords) {
        for (int h = 0; h < c.heads.size(); ++h) {
            if (c.heads[h].contains(p)) {
                if (head)
                    *head = h;
                return &c;
            }
        }
    }
    for (const EngravedChord& c : chords) {
        if (c.rect.contains(p)) {
            if (head)
                *head = -1;
            return &c;
        }
    }
    return nullptr;
}

// The first signature object (clef, key or meter) whose hit rectangle contains the point, or null.
const EngravedSignature* EngravedPage::signatureAt(const QPointF& p) const
{
    for (const EngravedSignature& s : signatures) {
        if (s.rect.contains(p))
            return &s;
    }
    return nullptr;
}

// Looks up by the document's system index, not by position in the page's list; null when that
// system is not on this page.
const EngravedSystem* EngravedPage::systemOf(int system) const
{
    for (const EngravedSystem& s : systems) {
        if (s.system == system)
            return &s;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Where an item is inked on the page (a text by its font's line box).
QRectF inkRect(const EngravedItem& item)
{
    // A glyph's path is in staff-space units with its origin at item.at, so it is scaled by
    // item.size (the staff space set by addGlyph). A text's box starts at its baseline minus the
    // ascent, placed by the same alignment rule paint uses.
    switch (item.kind) {
    case EngravedItem::glyphItem: {
        QTransform t;
        t.translate(item.at.x(), item.at.y());
        t.scale(item.size, item.size);
        return t.mapRect(G::path(item.glyph).boundingRect());
    }
    case EngravedItem::lineItem: {
        const double half = item.size / 2;
        // A line is widened on every side by half its pen width, which item.size holds for line
        // items.
        return QRectF(item.lineData.p1(), item.lineData.p2()).normalized().adjusted(-half, -half, half, half);
    }
    case EngravedItem::polygonItem:
        return item.polygonData.boundingRect();
    case EngravedItem::pathItem:
        return item.pathData.boundingRect();
    case EngravedItem::textItem: {
        const QFontMetricsF metrics(item.font);
        const double w = metrics.horizontalAdvance(item.textData);
        // align 1 centres the text on item.at, align 2 ends it there, and any other value starts
        // it there.
        const double x = item.align == 1 ? item.at.x() - w / 2 : item.align == 2 ? item.at.x() - w : item.at.x();
        return QRectF(x, item.at.y() - metrics.ascent(), w, metrics.height());
    }
    }
    return QRectF();
}

// Lays out one system into a page.
class SystemLayout
{
public:
    // The staff space comes from the document at a default position and falls back to 180 units
    // (1.8 mm) when not positive. Every thickness in m_def is in staff spaces and is multiplied by
    // m_space when used.
    SystemLayout(const StaffCoreDoc& doc, EngravedPage& page, int system, double top)
        : m_doc(doc), m_page(page), m_system(system), m_top(top)
    {
        m_space = doc.staffLineDist(TPos());
        if (m_space <= 0)
            m_space = 180.0;
        m_def = G::defaults();
    }

    // The steps depend on each other in this order. Signatures come before spacing because the
    // music starts where they end. collectNotes must precede spaceMusic because accidentals widen
    // the spacing. spaceMusic sets musicRight and the bar line positions that the staff lines, bar
    // lines and notes then use.
    void run()
    {
        // Remembers where this system's items begin in the page's shared list, so liftAboveSystem
        // compares the tempo mark only with this system's items.
        m_firstItem = m_page.items.size();
        m_sys.system = m_system;
        m_sys.space = m_space;
        placeStaves();
        collectBars();
        m_left = leftEdge();
        drawNamesAndGroups();
        // A one-space gap before the first signature only when the system has signature objects;
        // drawSignatures returns the x where the music begins.
        double x = drawSignatures(m_left + (m_doc.numSignatureObjs(m_system) > 0 ? m_space : 0.0));
        m_sys.musicLeft = x;
        collectNotes();
        spaceMusic(x);
        drawStaffLines();
        drawBarlines();
        // m_notes is ordered staff by staff and voice by voice, so each call draws one contiguous
        // run and returns the index of the next.
        for (int i = 0; i < m_notes.size();)
            i = drawVoiceRun(i);
        // After the notes, so that the tempo mark can rise above the high ones under it.
        drawBarNumbersAndTempo();
        // The system rectangle runs from the left edge to musicRight and from the first staff's
        // top line to the last staff's bottom line, four spaces below its top. value() gives 0
        // when there are no staves.
        m_sys.rect = QRectF(QPointF(m_left, m_sys.staffTops.value(0)),
                            QPointF(m_sys.musicRight, m_sys.staffTops.value(m_sys.staffTops.size() - 1) + 4 * m_space));
        m_page.systems.append(m_sys);
    }

private:
    // --- geometry -----------------------------------------------------------------------------

    double staffTop(int staff) const { return m_sys.staffTops.value(staff); }
    // Step 0 is the middle line, two spaces below the top line, and each step is half a space,
    // positive upwards. Step 4 is the top line, step -4 the bottom line, and step 6 the first
    // ledger line above.
    double stepY(int staff, int step) const { return staffTop(staff) + 2 * m_space - step * m_space / 2.0; }
    const ScoreStaffInfo& staffInfo(int staff) const { return m_doc.layout()->staff(staff); }

    // Each staff takes a slot of distTop + distBottom + distGroup spaces, and a distance that is
    // not positive becomes DEFAULT_DIST. distTop runs from the slot's top to the middle line, so
    // the top line lies distTop - 2 spaces down. Example: space 180, distances 4, 4 and 0: the top
    // line is at m_top + 360 and the next slot starts at m_top + 1440.
    void placeStaves()
    {
        double y = m_top;
        for (int s = 0; s < m_doc.numStaves(); ++s) {
            const ScoreStaffInfo& st = staffInfo(s);
            const int top = st.distTop > 0 ? st.distTop : DEFAULT_DIST;
            const int bottom = st.distBottom > 0 ? st.distBottom : DEFAULT_DIST;
            m_sys.staffTops.append(y + (top - 2) * m_space);
            y += (top + bottom + st.distGroup) * m_space;
        }
    }

    // Only the first system is indented by FIRST_INDENT for the instrument names, and the
    // noFirstIndent parameter removes that too.
    double leftEdge() const
    {
        const QMargins m = m_doc.layout()->margins();
        const bool indent = m_system == 0 && !m_doc.data().params.noFirstIndent;
        return m.left() + (indent ? FIRST_INDENT : 0.0);
    }

    // Uses the width of this page, which may be one of the document's special page widths.
    double rightEdge() const
    {
        return m_page.size.width() - m_doc.layout()->margins().right();
    }

    bool timeBand() const { return m_doc.data().params.fixedPageWidths; }

    // In time bands, and with one system per page on explicitly sized pages, x follows time
    // linearly instead of ideal note widths.
    bool linearSpacing() const
    {
        const ScoreLayoutTemplateParams& p = m_doc.data().params;
        return timeBand() || (p.systemPerPage && !m_doc.data().pageWidths.isEmpty());
    }

    void collectBars()
    {
        // The system covers [t0, t1); only the last system has no following start and is marked
        // with INT_MAX.
        const int t0 = m_doc.systemAbsTime0(m_system);
        int t1 = m_system + 1 < m_doc.numSystems() ? m_doc.systemAbsTime0(m_system + 1) : INT_MAX;
        const QVector<int> starts = m_doc.barStarts();
        const int barTicks = meterBarTicks(m_doc.data().params.meter);
        if (t1 == INT_MAX) {
            // The last system runs to the end of the music, or one empty bar.
            const int end = m_doc.endTicks();
            // Example: a last system at t0 = 0 in an empty 4/4 score (bar 1536 ticks) gets t1 =
            // 1536, one empty bar.
            t1 = end > t0 ? end : t0 + barTicks;
            // With no music from the system's start on, and no bar start at or after t1, the span
            // is widened so the last bar before t1 gets a full meter bar.
            auto next = std::upper_bound(starts.begin(), starts.end(), t1 - 1);
            if (next == starts.end() && !starts.isEmpty() && starts.last() < t1 && end <= t0)
                t1 = qMax(t1, starts.last() + barTicks);
        }
        QVector<int> bounds{t0};
        // A time band is one bar, whatever the meter's grid says.
        for (int b : timeBand() ? QVector<int>() : starts) {
            if (b > t0 && b < t1)
                bounds.append(b);
        }
        // A span of zero or negative length leaves only t0 and so no bars; spaceMusic then fills
        // the width without notes.
        if (t1 > t0)
            bounds.append(t1);
        // Consecutive bounds become [start, end) pairs. A bar cut by a system boundary appears
        // here as the part that lies in this system.
        for (int i = 0; i + 1 < bounds.size(); ++i)
            m_bars.append({bounds[i], bounds[i + 1]});
        m_t0 = t0;
        m_t1 = t1;
    }

    // --- names, groups, signatures --------------------------------------------------------------

    void drawNamesAndGroups()
    {
        const int staves = m_doc.numStaves();
        if (staves == 0)
            return;
        const ScoreLayoutTemplateParams& p = m_doc.data().params;
        // Instrument names appear only on the first system and only when firstSystemNames is
        // non-zero.
        const bool names = m_system == 0 ? p.firstSystemNames != 0 : false;
        const QFont font = unitFont(m_doc.data().props.instrumentFont.font, 10.0);
        for (int s = 0; s < staves; ++s) {
            const ScoreStaffInfo& st = staffInfo(s);
            // Names are drawn only if the indent leaves more than two spaces left of the staves. A
            // staff without a name shows its description.
            if (names && m_left - m_doc.layout()->margins().left() > 2 * m_space) {
                const QString name = !st.name.isEmpty() ? st.name : st.description;
                // Right-aligned 1.5 spaces before the staves, with the baseline 0.35 of the pixel
                // size below the middle line so that the text sits roughly centred on it.
                addText(name, font, QPointF(m_left - 1.5 * m_space, staffTop(s) + 2 * m_space + font.pixelSize() * 0.35), 2);
            }
            // A group needs a symbol and at least two staves; it is drawn once, at its first
            // staff.
            if (st.group.symbol == ScoreStaffGroup::none || st.group.staves < 2)
                continue;
            // A group reaching past the last staff is cut at the last staff.
            const int last = qMin(staves - 1, s + st.group.staves - 1);
            const double y0 = staffTop(s), y1 = staffTop(last) + 4 * m_space;
            if (st.group.symbol == ScoreStaffGroup::brace)
                drawBrace(y0, y1);
            else
                drawBracket(y0, y1);
        }
        // The line at the system's left edge joins all staves; a single staff and time bands get
        // none.
        if (staves > 1 && !timeBand())
            addLine(QLineF(m_left, staffTop(0), m_left, staffTop(staves - 1) + 4 * m_space), m_def.thinBarlineThickness * m_space);
    }

    // Stretches the brace path so its bounding box spans the group's height and about one space in
    // width. The qMax guards keep a degenerate box from dividing by zero. The path's origin is
    // placed at the group's bottom y1, 1.3 spaces left of the system's left edge.
    void drawBrace(double y0, double y1)
    {
        // The brace glyph is one em (four spaces) high; it is stretched to the group and made
        // about a space wide.
        const QRectF box = G::bbox(G::brace);
        const double scaleY = (y1 - y0) / (qMax(0.1, box.height()) * m_space);
        const double scaleX = 1.0 / qMax(0.05, box.width());
        QTransform t;
        t.translate(m_left - 0.3 * m_space - m_space, y1);
        t.scale(m_space * scaleX, m_space * scaleY);
        addPath(t.map(G::path(G::brace)));
    }

    // A filled rectangle of bracketThickness that reaches a quarter space beyond the group at both
    // ends, closed by the top and bottom bracket glyphs.
    void drawBracket(double y0, double y1)
    {
        const double th = m_def.bracketThickness * m_space;
        const double x = m_left - 0.6 * m_space - th;
        EngravedItem r;
        r.kind = EngravedItem::polygonItem;
        r.polygonData = QPolygonF(QRectF(x, y0 - 0.25 * m_space, th, y1 - y0 + 0.5 * m_space));
        m_page.items.append(r);
        addGlyph(G::bracketTop, QPointF(x, y0 - 0.25 * m_space));
        addGlyph(G::bracketBottom, QPointF(x, y1 + 0.25 * m_space));
    }

    // Draws clefs, keys and meter in columns aligned over all staves and returns the x where the
    // music starts. Each object also gets a hit rectangle whose TPos object index is 0 for the
    // clef, 1 for the key and 2 for the meter.
    double drawSignatures(double x)
    {
        const int objs = m_doc.numSignatureObjs(m_system);
        const int staves = m_doc.numStaves();
        if (objs == 0 || staves == 0)
            return m_left + (linearSpacing() ? 0.0 : 0.5 * m_space);
        // Clefs.
        double clefW = 0.0;
        for (int s = 0; s < staves; ++s) {
            const Clef clef = staffInfo(s).clef;
            const char16_t g = clefGlyph(clef);
            // The clef glyph sits on the clef's line, counted in spaces from the top line; a
            // percussion clef always sits on the middle line.
            double y = staffTop(s) + clef.line() * m_space;
            if (clef.form() == Clef::PERCUSSION)
                y = staffTop(s) + 2 * m_space;
            const double w = g ? G::bbox(g).width() * m_space : 0.0;
            if (g)
                addGlyph(g, QPointF(x, y));
            // The hit area runs from one space above to one space below the staff, and is at least
            // one space wide even when no clef glyph exists.
            addSignature(s, 0, QRectF(x, staffTop(s) - m_space, qMax(w, m_space), 6 * m_space));
            clefW = qMax(clefW, w);
        }
        // All staves continue after the widest clef, so their keys start at the same x.
        x += clefW + m_space;
        // Key signatures, aligned over all staves.
        double keyW = 0.0;
        for (int s = 0; s < staves; ++s) {
            const int fifths = m_doc.layout()->staffKey(s);
            // With fifths 0 keyPositions is empty, so no glyph is drawn and the key's width is 0.
            const char16_t g = fifths > 0 ? G::accidentalSharp : G::accidentalFlat;
            const double step = (G::bbox(g).width() + 0.1) * m_space;
            double kx = x;
            for (int pos : keyPositions(fifths, staffInfo(s).clef)) {
                addGlyph(g, QPointF(kx, stepY(s, pos)));
                kx += step;
            }
            addSignature(s, 1, QRectF(x, staffTop(s) - m_space, kx - x, 6 * m_space));
            keyW = qMax(keyW, kx - x);
        }
        // The gap after the keys is added only when some staff shows accidentals.
        if (keyW > 0)
            x += keyW + 0.8 * m_space;
        // Fewer than three signature objects means the system shows no time signature.
        if (objs < 3)
            return x + m_space;
        // Time signatures.
        const Meter meter = m_doc.data().params.meter;
        const QString num = QString::number(int(meter.numerator));
        // The lower number is 2 to the meter's exponent, with the exponent capped at 10; exponent
        // 2 shows 4.
        const QString den = QString::number(1 << qMin<int>(meter.exponent, 10));
        // Both numbers are centred over the wider one, so 12/8 centres the 8 under the 12.
        const double w = qMax(digitsWidth(num), digitsWidth(den));
        for (int s = 0; s < staves; ++s) {
            // Numerator digits sit on the second line from the top, denominator digits on the
            // fourth.
            drawDigits(num, x + w / 2, staffTop(s) + m_space);
            drawDigits(den, x + w / 2, staffTop(s) + 3 * m_space);
            addSignature(s, 2, QRectF(x, staffTop(s) - m_space, w, 6 * m_space));
        }
        return x + w + 1.5 * m_space;
    }

    // Digit glyphs follow timeSig0 in order, so the code is timeSig0 plus the digit's value; the
    // strings come from QString::number and hold only digits.
    double digitsWidth(const QString& digits) const
    {
        double w = 0.0;
        for (QChar c : digits)
            w += G::bbox(char16_t(G::timeSig0 + c.digitValue())).width() * m_space;
        return w;
    }

    // Starts half the total width left of centreX and advances by each glyph's own width.
    void drawDigits(const QString& digits, double centreX, double y)
    {
        double x = centreX - digitsWidth(digits) / 2;
        for (QChar c : digits) {
            const char16_t g = char16_t(G::timeSig0 + c.digitValue());
            addGlyph(g, QPointF(x, y));
            x += G::bbox(g).width() * m_space;
        }
    }

    // Signatures belong to voice 0 of their staff and use the object index as the position within
    // the system's row.
    void addSignature(int staff, int obj, const QRectF& rect)
    {
        m_page.signatures.append(EngravedSignature{TPos(m_system, staff, 0, obj, 0, 0, 0), rect});
    }

    // --- notes and spacing ------------------------------------------------------------------------

    void collectNotes()
    {
        // Collects the notes staff by staff, voice by voice and bar by bar; this order is what
        // drawVoiceRun relies on.
        const bool brackets = m_doc.data().notation.bracketTriplets;
        const bool beams = m_doc.data().notation.autoBeam;
        const Meter meter = m_doc.data().params.meter;
        const int end = m_doc.endTicks();
        for (int s = 0; s < m_doc.numStaves(); ++s) {
            const Clef clef = staffInfo(s).clef;
            const int middle = clef.middleLineStep();
            for (int v = 0; v < m_doc.numVoices(s); ++v) {
                const QVector<ScoreEvent>& events = m_doc.voiceEvents(s, v);
                for (const auto& bar : m_bars) {
                    // Only voice 0 may be filled. It is filled in bars that start before the end
                    // of the music, in a score without music, and on the last system.
                    const bool fill = v == 0 && (bar.first < end || end == 0 || m_system + 1 == m_doc.numSystems());
                    // Each bar is exported on its own, so tuplets and beams below are marked per
                    // bar and never cross a bar line here.
                    QVector<NoteOut> notes = MusicXmlExport::voiceMeasure(events, bar.first, bar.second, fill);
                    if (brackets)
                        MusicXmlExport::markTuplets(notes);
                    if (beams)
                        MusicXmlExport::markBeams(notes, meter);
                    for (const NoteOut& n : notes) {
                        NoteLayout l;
                        l.n = n;
                        l.staff = s;
                        l.voice = v;
                        l.barStart = bar.first;
                        for (const ScoreNote& note : n.notes)
                            l.steps.append(note.pitch - middle);
                        m_notes.append(l);
                    }
                }
            }
        }
        // Runs after all voices are collected, because the voices of a staff share one accidental
        // state per bar.
        markAccidentals();
    }

    // Accidentals by the key and by what an earlier note of the same bar and staff line set.
    void markAccidentals()
    {
        QVector<int> order(m_notes.size());
        for (int i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            const NoteLayout& x = m_notes[a];
            const NoteLayout& y = m_notes[b];
            return std::make_tuple(x.staff, x.barStart, x.n.start) < std::make_tuple(y.staff, y.barStart, y.n.start);
        });
        QMap<int, int> state; // diatonic pitch -> alteration in force
        int staff = -1, bar = INT_MIN;
        for (int i : order) {
            NoteLayout& l = m_notes[i];
            if (l.staff != staff || l.barStart != bar) {
                state.clear();
                staff = l.staff;
                bar = l.barStart;
            }
            const int fifths = m_doc.layout()->staffKey(l.staff);
            l.accidentals.fill(0, l.n.notes.size());
            for (int k = 0; k < l.n.notes.size(); ++k) {
                const ScoreNote& note = l.n.notes[k];
                // A tied note repeats no accidental; one tied over the bar line leaves the
                // bar's state as the key says, so the next note shows its accidental again.
                if (l.n.tieStop)
                    continue;
                // Letter 0..6 of the pitch, normalised for negative pitches as in keyPositions.
                const int letter = ((note.pitch % 7) + 7) % 7;
                // An alteration set earlier in the bar overrides the key. Example: with one sharp
                // (letter 3), a natural F shows a natural sign and sets 0; a later F sharp in that
                // bar then shows a sharp again.
                const int expected = state.value(note.pitch, keyAlter(fifths, letter));
                if (note.alter != expected)
                    l.accidentals[k] = accidentalGlyph(note.alter);
                state[note.pitch] = note.alter;
            }
        }
    }

    // Width in staff spaces that a note's accidentals need: 1.1 for each up to three, plus 0.3.
    // Two accidentals give 2.5 spaces.
    double accidentalRoom(const NoteLayout& l) const
    {
        int count = 0;
        for (char16_t a : l.accidentals)
            count += a ? 1 : 0;
        return count == 0 ? 0.0 : qMin(count, 3) * 1.1 + 0.3;
    }

    // Without bars the system simply fills the width. Under linear spacing x follows time;
    // otherwise each onset gets an ideal width stretched by one common factor.
    void spaceMusic(double left)
    {
        const double right = rightEdge();
        if (m_bars.isEmpty()) {
            m_sys.musicRight = qMax(left, right);
            return;
        }
        if (linearSpacing()) {
            spaceLinear(left, right);
            return;
        }
        // Onsets per bar with their ideal widths and the room their accidentals need.
        struct Onset { int tick; double flex; double fixed; };
        // One onset per distinct start in the bar across all staves and voices. Each has a
        // flexible width (idealWidth of the time to the next onset or the bar's end) and a fixed
        // room for accidentals. The bar's first onset gets one more space after the bar line.
        QVector<QVector<Onset>> bars;
        double flexSum = 0.0, fixedSum = 0.0;
        for (const auto& bar : m_bars) {
            QMap<int, double> room;
            for (const NoteLayout& l : m_notes) {
                if (l.barStart == bar.first)
                    room[bar.first + l.n.start] = qMax(room.value(bar.first + l.n.start), accidentalRoom(l));
            }
            if (room.isEmpty())
                room[bar.first] = 0.0;
            QVector<Onset> onsets;
            const QList<int> ticks = room.keys();
            for (int i = 0; i < ticks.size(); ++i) {
                const int next = i + 1 < ticks.size() ? ticks[i + 1] : bar.second;
                // A bar whose only onset is its start, such as a whole-bar rest, gets at least
                // four spaces.
                const bool measureRestOnly = ticks.size() == 1 && ticks[0] == bar.first;
                const double flex = measureRestOnly ? qMax(idealWidth(next - ticks[i]), 4.0) : idealWidth(next - ticks[i]);
                onsets.append({ticks[i], flex * m_space, room[ticks[i]] * m_space + (i == 0 ? m_space : 0.0)});
                flexSum += onsets.last().flex;
                fixedSum += onsets.last().fixed;
            }
            bars.append(onsets);
        }
        const double available = right - left;
        const bool lastSystem = m_system + 1 == m_doc.numSystems();
        // The factor stretches or shrinks the flexible parts to fill what the fixed parts leave.
        // Example: available 15000, fixed 2000 and flexible 10000 give 1.3.
        double factor = flexSum > 0 ? (available - fixedSum) / flexSum : 1.0;
        // A last system whose natural width is under three quarters of the line ends short instead
        // of stretching.
        if (lastSystem && factor > 1.0 && fixedSum + flexSum < 0.75 * available)
            factor = 1.0; // a short last system keeps its natural width
        // The flexible widths never shrink below 0.3 of their ideal, however full the system.
        factor = qMax(0.3, factor);
        double x = left;
        for (int b = 0; b < bars.size(); ++b) {
            for (const Onset& o : bars[b]) {
                // Accidental room comes before the onset's x and the stretched width after it; the
                // bar line follows the last onset's width.
                x += o.fixed;
                m_onsetX.insert(o.tick, x);
                m_sys.timeX.append(QPointF(o.tick, x));
                x += o.flex * factor;
            }
            m_barlineX.append(x);
        }
        // Closes the table at the end of the last bar, so xOfTime can reach the system's end time.
        m_sys.timeX.append(QPointF(m_bars.last().second, x));
        m_sys.musicRight = x;
    }

    // Maps [t0, t1] linearly onto the width after a pad of one space, or a quarter of the width if
    // that is less. Bar starts are added to the onsets so every bar has an x. Each bar line stands
    // one pad before its following bar's start, except the last, which stands at the right edge.
    void spaceLinear(double left, double right)
    {
        if (timeBand()) {
            spaceTimeBand(left, right);
            return;
        }
        // Pages as wide as their time span on a time axis: the music follows the time.
        const double pad = qMin(m_space, (right - left) / 4);
        const double width = qMax(1.0, right - left - pad);
        const double span = qMax(1, m_t1 - m_t0);
        auto xOf = [&](int tick) { return left + pad + (tick - m_t0) / span * width; };
        QMap<int, bool> ticks;
        for (const NoteLayout& l : m_notes)
            ticks.insert(l.barStart + l.n.start, true);
        for (const auto& bar : m_bars)
            ticks.insert(bar.first, true);
        for (int t : ticks.keys()) {
            m_onsetX.insert(t, xOf(t));
            m_sys.timeX.append(QPointF(t, xOf(t)));
        }
        for (const auto& bar : m_bars)
            m_barlineX.append(bar.second == m_t1 ? right : xOf(bar.second) - pad);
        m_sys.timeX.append(QPointF(m_t1, right));
        m_sys.musicRight = right;
    }

    // x is the linear place of the onset in [left, right]. It is raised to left + (0.25 +
    // accidental room) spaces, and never placed left of the previous onset. Example: space 180 and
    // one accidental (room 1.4) at t0 give left + 1.65 * 180 = left + 297.
    void spaceTimeBand(double left, double right)
    {
        // A band of a time axis: every note head begins where its time lies. Only a note close
        // behind the bar line moves right, far enough to keep clear of the line with its
        // accidentals; later onsets never move left of an earlier one.
        const double span = qMax(1, m_t1 - m_t0);
        QMap<int, double> room; // onset -> room its accidentals need
        for (const NoteLayout& l : m_notes) {
            const int t = l.barStart + l.n.start;
            room[t] = qMax(room.value(t), accidentalRoom(l));
        }
        // insert with the current value adds a bar start with room 0 without lowering a room
        // already collected.
        for (const auto& bar : m_bars)
            room.insert(bar.first, room.value(bar.first));
        double previous = left;
        for (auto it = room.cbegin(); it != room.cend(); ++it) {
            const double atTime = left + (it.key() - m_t0) / span * (right - left);
            const double x = qMax(qMax(atTime, left + (0.25 + it.value()) * m_space), previous);
            m_onsetX.insert(it.key(), x);
            m_sys.timeX.append(QPointF(it.key(), x));
            previous = x;
        }
        for (const auto& bar : m_bars)
            m_barlineX.append(bar.second == m_t1 ? right : left + (bar.second - m_t0) / span * (right - left));
        m_sys.timeX.append(QPointF(m_t1, right));
        m_sys.musicRight = right;
    }

    // --- staff lines, bar lines, numbers --------------------------------------------------------

    void drawStaffLines()
    {
        // Five lines per staff, from the system's left edge through the signatures to musicRight.
        const double th = m_def.staffLineThickness * m_space;
        for (int s = 0; s < m_sys.staffTops.size(); ++s) {
            for (int k = 0; k < 5; ++k)
                addLine(QLineF(m_left, staffTop(s) + k * m_space, m_sys.musicRight, staffTop(s) + k * m_space), th);
        }
    }

    // Draws each bar's closing line at its spaced x, using the fixed bar line type stored at that
    // tick or a normal line.
    void drawBarlines()
    {
        const QMap<int, ScorePropsFixedBarline>& fixed = m_doc.data().barlines;
        for (int b = 0; b < m_bars.size(); ++b) {
            const int tick = m_bars[b].second;
            const bool lastBar = b + 1 == m_bars.size();
            // Pages side by side: the next page starts with the bar, its line is the page border;
            // a time band ends with its bar line instead.
            if (lastBar && linearSpacing() && !timeBand() && !fixed.contains(tick))
                continue;
            const int type = fixed.contains(tick) ? fixed[tick].type : ScorePropsFixedBarline::normalBar;
            drawBarline(m_barlineX[b], type);
        }
    }

    // Every variant ends at x: the right-most line's right edge lies on x and the others are
    // placed to its left. A staff with barlineThrough joins the line down to the next staff's top;
    // the last staff never does.
    void drawBarline(double x, int type)
    {
        const double thin = m_def.thinBarlineThickness * m_space;
        const double thick = m_def.thickBarlineThickness * m_space;
        const double sep = m_def.barlineSeparation * m_space;
        for (int s = 0; s < m_sys.staffTops.size(); ++s) {
            const bool through = staffInfo(s).barlineThrough && s + 1 < m_sys.staffTops.size();
            const double y0 = staffTop(s);
            const double y1 = through ? staffTop(s + 1) : y0 + 4 * m_space;
            // A final bar is a thick line at x with a thin line left of it, separated by
            // barlineSeparation.
            if (type == ScorePropsFixedBarline::finalBar) {
                addLine(QLineF(x - thick / 2, y0, x - thick / 2, y1 + (through ? 0 : 0)), thick);
                addLine(QLineF(x - thick - sep - thin / 2, y0, x - thick - sep - thin / 2, y1), thin);
            } else if (type == ScorePropsFixedBarline::doubleBar) {
                addLine(QLineF(x - thin / 2, y0, x - thin / 2, y1), thin);
                addLine(QLineF(x - thin * 1.5 - sep, y0, x - thin * 1.5 - sep, y1), thin);
            } else {
                addLine(QLineF(x - thin / 2, y0, x - thin / 2, y1), thin);
            }
        }
    }

    // Bar number mode 1 numbers only the system's first bar and mode 2 every bar; other modes draw
    // none.
    void drawBarNumbersAndTempo()
    {
        const ScoreContent& c = m_doc.data();
        if (m_sys.staffTops.isEmpty())
            return;
        const int mode = c.props.barNumberMode;
        if (mode == 1 || mode == 2) {
            const QFont font = unitFont(c.props.barNumberFont.font, 9.0);
            const QVector<int> starts = m_doc.barStarts();
            const int barTicks = meterBarTicks(c.params.meter);
            // The score has a pickup when it has an upbeat and its first bar is shorter than a
            // full meter bar.
            const bool pickup = c.upbeatTicks > 0 && starts.size() > 1 && starts[1] - starts[0] < barTicks;
            // A firstBarNumber that is not positive counts as 1, and barNumberOffset shifts every
            // number.
            const int first = (c.params.firstBarNumber > 0 ? c.params.firstBarNumber : 1) + c.params.barNumberOffset;
            for (int b = 0; b < m_bars.size(); ++b) {
                if (mode == 1 && b > 0)
                    break;
                // Finds the bar's start among the score's bar starts. The first bar of the score
                // and parts of bars begun on an earlier system stay unnumbered.
                const int index = int(std::lower_bound(starts.begin(), starts.end(), m_bars[b].first) - starts.begin());
                if (index == 0 || starts.value(index) != m_bars[b].first)
                    continue; // the first bar and bars starting mid-bar carry no number
                const double x = b == 0 ? m_left : m_barlineX[b - 1];
                // With a pickup the first full bar gets the first number. Example: first 1 and
                // starts 0, 384, 1920: the bar at 384 has index 1 and shows 1. The system's first
                // number is left-aligned at its left edge, and later ones are centred on the bar
                // line before them.
                addText(QString::number(first + index - (pickup ? 1 : 0)), font,
                        QPointF(x, staffTop(0) - 1.2 * m_space), b == 0 ? 0 : 1);
            }
        }
        // Only the first tempo record is drawn, on the system that contains its tick; the last
        // system also takes ticks beyond its end.
        if (!c.tempos.isEmpty()) {
            const ScoreTempoRecord& t = c.tempos.first();
            if (t.ticks >= m_t0 && (t.ticks < m_t1 || (m_system + 1 == m_doc.numSystems()))) {
                const double x = m_onsetX.isEmpty() ? m_sys.musicLeft : m_page.xOfTime(m_sys, t.ticks);
                const int markItem = m_page.items.size();
                // A quarter-note glyph and a bold " = N" with the rounded tempo, 2.5 spaces above
                // the top staff, then lifted clear of what lies below.
                addGlyph(G::metNoteQuarterUp, QPointF(x, staffTop(0) - 2.5 * m_space));
                QFont font = unitFont(QFont(), 10.0);
                font.setBold(true);
                addText(QString(" = %1").arg(qRound(t.quarterPerMin)), font,
                        QPointF(x + G::bbox(G::metNoteQuarterUp).width() * m_space, staffTop(0) - 2.5 * m_space), 0);
                liftAboveSystem(markItem);
            }
        }
    }

    // Moves the items from `first` on up until they stay clear of what the system drew before
    // them (the notes high above the staff under a tempo mark).
    void liftAboveSystem(int first)
    {
        // Measures the union of the mark's ink. Every earlier item of this system that overlaps it
        // horizontally and reaches above the mark's bottom plus half a space pushes the mark up.
        // The mark's bottom then ends half a space above that item's top. Only at moves, which
        // places glyphs and texts; the mark is made of just these.
        QRectF mark;
        for (int i = first; i < m_page.items.size(); ++i)
            mark |= inkRect(m_page.items[i]);
        double lift = 0.0;
        for (int i = m_firstItem; i < first; ++i) {
            const QRectF ink = inkRect(m_page.items[i]);
            const bool sideBySide = mark.right() <= ink.left() || ink.right() <= mark.left();
            if (!sideBySide && ink.top() < mark.bottom() + m_space / 2)
                lift = qMax(lift, mark.bottom() + m_space / 2 - ink.top());
        }
        for (int i = first; i < m_page.items.size(); ++i)
            m_page.items[i].at.ry() -= lift;
    }

    // --- voices --------------------------------------------------------------------------------

    // Draws the notes of one voice of one staff (a run of m_notes) and returns the index after it.
    int drawVoiceRun(int first)
    {
        // A run is the contiguous notes of one staff and voice.
        int last = first;
        while (last < m_notes.size() && m_notes[last].staff == m_notes[first].staff
               && m_notes[last].voice == m_notes[first].voice)
            ++last;
        for (int i = first; i < last; ++i)
            m_notes[i].x = m_onsetX.value(m_notes[i].barStart + m_notes[i].n.start, m_sys.musicLeft);
        // Every chord gets a stem and heads first, because beamGroup then overrides the direction
        // of the notes it joins.
        for (int i = first; i < last; ++i)
            prepareChord(m_notes[i]);
        for (int i = first; i < last;) {
            int end = i + 1;
            // markBeams marks a group's first note with 1 and its last with 3. A group runs to the
            // note marked 3 or the run's end, and any other note advances alone.
            if (m_notes[i].n.beam == 1) {
                while (end < last && m_notes[end - 1].n.beam != 3)
                    ++end;
                beamGroup(i, end);
            }
            i = end;
        }
        // Drawn after beaming so stems end on the beams; ties and tuplets come last because they
        // use head positions and note rectangles.
        for (int i = first; i < last; ++i)
            drawNote(m_notes[i]);
        drawTies(first, last);
        drawTuplets(first, last);
        return last;
    }

    // True when another voice of the same staff has a note, not only rests, in the same bar; stems
    // and rests then go by voice parity instead of pitch.
    bool multiVoice(const NoteLayout& l) const
    {
        if (m_doc.numVoices(l.staff) < 2)
            return false;
        for (const NoteLayout& o : m_notes) {
            if (o.staff == l.staff && o.voice != l.voice && o.barStart == l.barStart && !o.n.notes.isEmpty())
                return true;
        }
        return false;
    }

    double headWidth(const NoteLayout& l) const { return G::bbox(headGlyph(l)).width() * m_space; }

    // Duration step 0 draws a whole head, step 1 a half head, and every other step a black head.
    static char16_t headGlyph(const NoteLayout& l)
    {
        return l.n.step == 0 ? G::noteheadWhole : l.n.step == 1 ? G::noteheadHalf : G::noteheadBlack;
    }

    // Rests get no heads or stem. Alone, a chord's stem goes up when its outer notes average below
    // the middle line. Example: steps -3 and 1 sum to -2, so the stem is up; a sum of 0 gives a
    // down stem.
    void prepareChord(NoteLayout& l)
    {
        if (l.n.notes.isEmpty())
            return;
        int lo = INT_MAX, hi = INT_MIN;
        for (int s : l.steps) {
            lo = qMin(lo, s);
            hi = qMax(hi, s);
        }
        // With several voices even voices stem up and odd voices down.
        if (multiVoice(l))
            l.stemUp = l.voice % 2 == 0;
        else
            l.stemUp = lo + hi < 0;
        placeHeads(l);
    }

    // Heads left of an up stem and right of a down stem; of two heads a second apart, one goes
    // to the other side.
    void placeHeads(NoteLayout& l)
    {
        const double w = headWidth(l);
        const double shift = w - m_def.stemThickness * m_space;
        QVector<int> order(l.steps.size());
        for (int i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&l](int a, int b) {
            return l.stemUp ? l.steps[a] < l.steps[b] : l.steps[a] > l.steps[b];
        });
        l.headX.fill(l.x, l.steps.size());
        bool prevFlipped = false;
        for (int k = 1; k < order.size(); ++k) {
            const bool second = qAbs(l.steps[order[k]] - l.steps[order[k - 1]]) == 1;
            const bool flip = second && !prevFlipped;
            if (flip)
                l.headX[order[k]] = l.x + (l.stemUp ? shift : -shift);
            prevFlipped = flip;
        }
        const char16_t head = headGlyph(l);
        // The stem stands at the head glyph's stem anchor, moved inwards by half its thickness so
        // it lies on the head.
        l.stemX = l.stemUp ? l.x + G::stemUpSE(head).x() * m_space - m_def.stemThickness * m_space / 2
                           : l.x + G::stemDownNW(head).x() * m_space + m_def.stemThickness * m_space / 2;
        int lo = INT_MAX, hi = INT_MIN;
        for (int s : l.steps) {
            lo = qMin(lo, s);
            hi = qMax(hi, s);
        }
        const double middle = stepY(l.staff, 0);
        // Each duration step beyond 4 lengthens the stem by half a space to make room for its
        // flags.
        const int flags = qMax(0, l.n.step - 4);
        if (l.stemUp) {
            l.stemStart = stepY(l.staff, lo) + G::stemUpSE(head).y() * m_space;
            // An up stem reaches 3.5 spaces above the highest head but at least up to the middle
            // line; y grows downwards, hence qMin. A down stem mirrors this.
            l.stemEnd = qMin(stepY(l.staff, hi) - (3.5 + 0.5 * flags) * m_space, middle);
        } else {
            l.stemStart = stepY(l.staff, hi) + G::stemDownNW(head).y() * m_space;
            l.stemEnd = qMax(stepY(l.staff, lo) + (3.5 + 0.5 * flags) * m_space, middle);
        }
    }

    // A group of one note stays unbeamed and keeps its flag. All notes of a group take one stem
    // direction: by voice parity with several voices, else up when the sum of all steps is
    // negative or the group holds only rests.
    void beamGroup(int begin, int end)
    {
        if (end - begin < 2)
            return;
        bool up = true;
        if (multiVoice(m_notes[begin])) {
            up = m_notes[begin].voice % 2 == 0;
        } else {
            int sum = 0, count = 0;
            for (int i = begin; i < end; ++i) {
                for (int s : m_notes[i].steps) {
                    sum += s;
                    ++count;
                }
            }
            up = count == 0 || sum < 0;
        }
        int levels = 1;
        for (int i = begin; i < end; ++i) {
            m_notes[i].stemUp = up;
            m_notes[i].beamed = true;
            // Heads and stems are placed again because the common direction may differ from each
            // chord's own.
            placeHeads(m_notes[i]);
            // Beam levels are the duration step less 2: an eighth (step 3) has one and a sixteenth
            // two.
            levels = qMax(levels, m_notes[i].n.step - 2);
        }
        // The beam follows the outer notes, rising at most one space, and keeps every stem at
        // least its minimum length.
        NoteLayout& a = m_notes[begin];
        NoteLayout& b = m_notes[end - 1];
        const double dx = qMax(1.0, b.stemX - a.stemX);
        const double ideal = 3.5 * m_space;
        auto outer = [&](const NoteLayout& l) {
            double y = up ? 1e18 : -1e18;
            for (int s : l.steps)
                y = up ? qMin(y, stepY(l.staff, s)) : qMax(y, stepY(l.staff, s));
            return y;
        };
        // The beam aims 3.5 spaces beyond the outermost head of the first and last notes.
        double y0 = outer(a) + (up ? -ideal : ideal);
        const double y1 = outer(b) + (up ? -ideal : ideal);
        // The slope is capped so the beam rises or falls at most one space over the group.
        // Example: dx 2000, drop -500, space 180: -0.25 becomes -0.09, a 180-unit rise.
        const double slope = qBound(-m_space / dx, (y1 - y0) / dx, m_space / dx);
        // Minimum stem length is three spaces plus half a space for each beam beyond the first.
        const double minLen = (3.0 + 0.5 * (levels - 1)) * m_space;
        // Moves the whole beam outwards, keeping the slope, until every stem reaches its minimum
        // length.
        for (int i = begin; i < end; ++i) {
            const double beamY = y0 + slope * (m_notes[i].stemX - a.stemX);
            const double limit = outer(m_notes[i]) + (up ? -minLen : minLen);
            if (up && beamY > limit)
                y0 -= beamY - limit;
            if (!up && beamY < limit)
                y0 += limit - beamY;
        }
        for (int i = begin; i < end; ++i)
            m_notes[i].stemEnd = y0 + slope * (m_notes[i].stemX - a.stemX);
        drawBeams(begin, end, y0, slope, up);
    }

    // The first level joins all stems of the group edge to edge. A deeper level joins neighbours
    // that both need it, and a note needing it alone gets a hook of 1.1 spaces, forward if first
    // in the group and backward otherwise. Further levels stack towards the heads, and all beams
    // take the first note's colour.
    void drawBeams(int begin, int end, double y0, double slope, bool up)
    {
        const double th = m_def.beamThickness * m_space;
        const double gap = (m_def.beamThickness + m_def.beamSpacing) * m_space;
        const double half = m_def.stemThickness * m_space / 2;
        const double x0 = m_notes[begin].stemX;
        const QRgb color = colorOf(m_notes[begin]);
        auto beam = [&](double xa, double xb, int level) {
            const double off = (up ? 1 : -1) * level * gap;
            const double ya = y0 + slope * (xa - x0) + off, yb = y0 + slope * (xb - x0) + off;
            const double d = up ? th : -th;
            EngravedItem item;
            item.kind = EngravedItem::polygonItem;
            item.color = color;
            item.polygonData << QPointF(xa, ya) << QPointF(xb, yb) << QPointF(xb, yb + d) << QPointF(xa, ya + d);
            m_page.items.append(item);
        };
        beam(x0 - half, m_notes[end - 1].stemX + half, 0);
        for (int level = 2; level <= SCORE_MAX_DUR_STEP - 2; ++level) {
            for (int i = begin; i < end; ++i) {
                if (m_notes[i].n.step - 2 < level)
                    continue;
                const bool next = i + 1 < end && m_notes[i + 1].n.step - 2 >= level;
                const bool prev = i > begin && m_notes[i - 1].n.step - 2 >= level;
                if (next)
                    beam(m_notes[i].stemX - half, m_notes[i + 1].stemX + half, level - 1);
                else if (!prev) {
                    const double hook = 1.1 * m_space;
                    const bool forward = i == begin;
                    beam(forward ? m_notes[i].stemX - half : m_notes[i].stemX - hook,
                         forward ? m_notes[i].stemX + hook : m_notes[i].stemX + half, level - 1);
                }
            }
        }
    }

    // A note's colour is that of its event in the voice; a note without an event or with an index
    // out of range gets 0, which paint draws black.
    QRgb colorOf(const NoteLayout& l) const
    {
        if (l.n.event < 0)
            return 0;
        const QVector<ScoreEvent>& events = m_doc.voiceEvents(l.staff, l.voice);
        return l.n.event < events.size() ? events[l.n.event].color : 0;
    }

    // Colours every item the note drew and unions their rectangles into the note's rect. Only
    // notes backed by an event become hit targets.
    void drawNote(NoteLayout& l)
    {
        const QRgb color = colorOf(l);
        const int before = m_page.items.size();
        if (l.n.notes.isEmpty())
            drawRest(l);
        else
            drawChord(l);
        QRectF rect;
        for (int i = before; i < m_page.items.size(); ++i) {
            m_page.items[i].color = color;
            rect |= itemRect(m_page.items[i]);
        }
        l.rect = rect;
        if (l.n.event >= 0)
            recordChord(l);
    }

    // Unlike inkRect, a glyph is measured by its glyph bounding box, and texts count as empty;
    // notes draw no texts.
    QRectF itemRect(const EngravedItem& item) const
    {
        switch (item.kind) {
        case EngravedItem::glyphItem: {
            const QRectF b = G::bbox(item.glyph);
            return QRectF(item.at + b.topLeft() * item.size, b.size() * item.size);
        }
        case EngravedItem::lineItem:
            return QRectF(item.lineData.p1(), item.lineData.p2()).normalized().adjusted(-item.size / 2, -item.size / 2,
                                                                                        item.size / 2, item.size / 2);
        case EngravedItem::polygonItem: return item.polygonData.boundingRect();
        case EngravedItem::pathItem: return item.pathData.boundingRect();
        case EngravedItem::textItem: return QRectF();
        }
        return QRectF();
    }

    // Turns the note into a clickable chord whose position is its object index in the system's
    // row.
    void recordChord(const NoteLayout& l)
    {
        // Object index of the event within the system's row of the voice.
        const QVector<ScoreEvent>& events = m_doc.voiceEvents(l.staff, l.voice);
        const int sysStart = m_doc.systemAbsTime0(m_system);
        // Finds the voice's first event starting at or after the system's start by binary search,
        // so the voice's events must be sorted by start.
        const int firstInSystem = int(std::lower_bound(events.begin(), events.end(), sysStart,
                                                       [](const ScoreEvent& e, int t) { return e.start < t; })
                                      - events.begin());
        if (l.n.event < firstInSystem)
            return; // a note tied over from the system before belongs to that system's row
        EngravedChord c;
        // The object index counts the signature objects first. Example: three signature objects,
        // firstInSystem 10 and event 12 give object 5.
        c.pos = TPos(m_system, l.staff, l.voice, m_doc.numSignatureObjs(m_system) + l.n.event - firstInSystem, 0, 0, 0);
        c.rect = l.rect.adjusted(-0.3 * m_space, -0.3 * m_space, 0.3 * m_space, 0.3 * m_space);
        const double w = headWidth(l);
        // Each head's hit box is a head wide and one space high, centred on its step.
        for (int k = 0; k < l.steps.size(); ++k)
            c.heads.append(QRectF(l.headX[k], stepY(l.staff, l.steps[k]) - m_space / 2, w, m_space));
        m_page.chords.append(c);
    }

    // A whole-bar rest uses the step-0 rest glyph, centred between the bar's lines. A negative
    // step counts as 2, and steps are capped at SCORE_MAX_DUR_STEP.
    void drawRest(const NoteLayout& l)
    {
        const int step = l.n.measureRest ? 0 : qBound(0, l.n.step < 0 ? 2 : l.n.step, SCORE_MAX_DUR_STEP);
        const char16_t g = char16_t(G::restWhole + step);
        double voiceShift = 0.0;
        if (multiVoice(l))
            voiceShift = (l.voice % 2 == 0 ? -2.0 : 2.0) * m_space;
        // The step-0 rest hangs from the second line, other rests sit on the middle line. With
        // several voices even voices move two spaces up and odd voices two down.
        double y = staffTop(l.staff) + (step == 0 ? m_space : 2 * m_space) + voiceShift;
        double x = l.x;
        if (l.n.measureRest) {
            const int b = barIndex(l.barStart);
            const double barLeft = b > 0 ? m_barlineX[b - 1] : m_sys.musicLeft;
            x = (barLeft + m_barlineX.value(b, m_sys.musicRight)) / 2 - G::bbox(g).width() * m_space / 2;
        }
        addGlyph(g, QPointF(x, y));
        if (l.n.dot)
            addGlyph(G::augmentationDot, QPointF(x + (G::bbox(g).width() + 0.4) * m_space, staffTop(l.staff) + 1.5 * m_space + voiceShift));
    }

    // Falls back to bar 0 when no bar starts at barStart.
    int barIndex(int barStart) const
    {
        for (int b = 0; b < m_bars.size(); ++b) {
            if (m_bars[b].first == barStart)
                return b;
        }
        return 0;
    }

    // Draws the heads, then ledger lines and accidentals spanning all heads including moved ones,
    // then dots, stem and flag.
    void drawChord(const NoteLayout& l)
    {
        const char16_t head = headGlyph(l);
        const double w = headWidth(l);
        double minX = l.x, maxX = l.x + w;
        for (int k = 0; k < l.steps.size(); ++k) {
            addGlyph(head, QPointF(l.headX[k], stepY(l.staff, l.steps[k])));
            minX = qMin(minX, l.headX[k]);
            maxX = qMax(maxX, l.headX[k] + w);
        }
        drawLedgers(l, minX, maxX);
        drawAccidentals(l, minX);
        if (l.n.dot) {
            for (int s : l.steps) {
                // A head on a line (even step) puts its dot in the space above, or below for a
                // down-stem note when voices share the staff. A head in a space keeps its dot
                // there, right of the rightmost head.
                const int dotStep = s % 2 == 0 ? s + (l.stemUp || !multiVoice(l) ? 1 : -1) : s;
                addGlyph(G::augmentationDot, QPointF(maxX + 0.35 * m_space, stepY(l.staff, dotStep)));
            }
        }
        // Whole notes have no stem.
        if (l.n.step == 0)
            return;
        addLine(QLineF(l.stemX, l.stemStart, l.stemX, l.stemEnd), m_def.stemThickness * m_space);
        // Only unbeamed notes of an eighth or shorter get a flag. The glyph code moves two places
        // per shorter duration from the eighth flag, capped at SCORE_MAX_DUR_STEP.
        if (!l.beamed && l.n.step >= 3) {
            const int k = qMin(l.n.step, SCORE_MAX_DUR_STEP) - 3;
            const char16_t flag = char16_t((l.stemUp ? G::flag8thUp : G::flag8thDown) + 2 * k);
            addGlyph(flag, QPointF(l.stemX - m_def.stemThickness * m_space / 2, l.stemEnd));
        }
    }

    // lo and hi start at 0, so only notes beyond the staff add lines. Ledger lines lie at every
    // even step from 6 up or -6 down; hi 7 draws one at 6 and hi 8 draws 6 and 8. Each spans all
    // heads plus the extension on both sides.
    void drawLedgers(const NoteLayout& l, double minX, double maxX)
    {
        const double ext = m_def.legerLineExtension * m_space;
        const double th = m_def.legerLineThickness * m_space;
        int lo = 0, hi = 0;
        for (int s : l.steps) {
            lo = qMin(lo, s);
            hi = qMax(hi, s);
        }
        for (int s = 6; s <= hi; s += 2)
            addLine(QLineF(minX - ext, stepY(l.staff, s), maxX + ext, stepY(l.staff, s)), th);
        for (int s = -6; s >= lo; s -= 2)
            addLine(QLineF(minX - ext, stepY(l.staff, s), maxX + ext, stepY(l.staff, s)), th);
    }

    // Accidentals from the top down, each in the first column (right to left) where it clears the
    // ones already placed by more than five steps.
    void drawAccidentals(const NoteLayout& l, double headsLeft)
    {
        QVector<int> order;
        for (int k = 0; k < l.accidentals.size(); ++k) {
            if (l.accidentals[k])
                order.append(k);
        }
        std::sort(order.begin(), order.end(), [&l](int a, int b) { return l.steps[a] > l.steps[b]; });
        QVector<QVector<int>> columns;
        const double colW = 1.1 * m_space;
        for (int k : order) {
            int col = 0;
            for (; col < columns.size(); ++col) {
                bool clear = true;
                for (int s : columns[col])
                    clear = clear && qAbs(s - l.steps[k]) > 5;
                if (clear)
                    break;
            }
            if (col == columns.size())
                columns.append(QVector<int>());
            columns[col].append(l.steps[k]);
            const char16_t g = l.accidentals[k];
            const double x = headsLeft - 0.2 * m_space - col * colW - G::bbox(g).width() * m_space;
            addGlyph(g, QPointF(x, stepY(l.staff, l.steps[k])));
        }
    }

    // Ties join equal pitches of successive notes of the voice; a tie running out of the system
    // ends at its right edge and one coming in starts after the signatures.
    void drawTies(int first, int last)
    {
        for (int i = first; i < last; ++i) {
            const NoteLayout& l = m_notes[i];
            if (l.n.notes.isEmpty())
                continue;
            const NoteLayout* next = i + 1 < last ? &m_notes[i + 1] : nullptr;
            const double w = headWidth(l);
            for (int k = 0; k < l.steps.size(); ++k) {
                const double y = stepY(l.staff, l.steps[k]);
                if (l.n.tieStart) {
                    const int j = next ? next->n.notes.indexOf(l.n.notes[k]) : -1;
                    const double x1 = j >= 0 ? next->headX[j] - 0.15 * m_space : m_sys.musicRight - 0.2 * m_space;
                    drawTie(l.headX[k] + w + 0.15 * m_space, x1, y, !l.stemUp, colorOf(l));
                }
                const bool fromBefore = i == first || m_notes[i - 1].n.notes.indexOf(l.n.notes[k]) < 0
                                        || !m_notes[i - 1].n.tieStart;
                if (l.n.tieStop && fromBefore && i == first && l.barStart == m_t0 && l.n.start == 0)
                    drawTie(m_sys.musicLeft - 1.2 * m_space, l.headX[k] - 0.15 * m_space, y, !l.stemUp, colorOf(l));
            }
        }
    }

    // Ties shorter than 0.3 spaces are not drawn. The arch is 12 percent of the length, kept
    // between 0.35 and 1 space; e.g. length 1000 with space 180 gives 120. Two cubic curves out
    // and back make a crescent about tieMidpointThickness thick in the middle, starting 0.6 spaces
    // off the head's centre.
    void drawTie(double x0, double x1, double y, bool below, QRgb color)
    {
        if (x1 - x0 < 0.3 * m_space)
            return;
        const double dir = below ? 1.0 : -1.0;
        const double yy = y + dir * 0.6 * m_space;
        const double len = x1 - x0;
        const double h = qBound(0.35 * m_space, len * 0.12, 1.0 * m_space);
        const double th = m_def.tieMidpointThickness * m_space;
        QPainterPath p(QPointF(x0, yy));
        p.cubicTo(QPointF(x0 + len * 0.25, yy + dir * h * 1.33), QPointF(x0 + len * 0.75, yy + dir * h * 1.33),
                  QPointF(x1, yy));
        p.cubicTo(QPointF(x0 + len * 0.75, yy + dir * (h * 1.33 - th)), QPointF(x0 + len * 0.25, yy + dir * (h * 1.33 - th)),
                  QPointF(x0, yy));
        EngravedItem item;
        item.kind = EngravedItem::pathItem;
        item.pathData = p;
        item.color = color;
        m_page.items.append(item);
    }

    // Tuplet bit 1 starts and bit 2 ends a tuplet; a start with no end in the run stops the scan.
    void drawTuplets(int first, int last)
    {
        for (int i = first; i < last; ++i) {
            if (!(m_notes[i].n.tuplet & 1))
                continue;
            int j = i;
            while (j < last && !(m_notes[j].n.tuplet & 2))
                ++j;
            if (j == last)
                break;
            drawTuplet(i, j);
            i = j;
        }
    }

    // Sits beyond the staff and all the tuplet's note rectangles by 0.9 spaces, reaching 0.2
    // spaces past the first and last heads. The digit is always the tuplet3 glyph, and the bracket
    // opens a gap around it.
    void drawTuplet(int a, int b)
    {
        // On the side of the first note's stem; a bracket unless one beam joins exactly these notes.
        const NoteLayout& fa = m_notes[a];
        const bool up = fa.n.notes.isEmpty() ? true : fa.stemUp;
        double y = up ? staffTop(fa.staff) : staffTop(fa.staff) + 4 * m_space;
        for (int i = a; i <= b; ++i)
            y = up ? qMin(y, m_notes[i].rect.top()) : qMax(y, m_notes[i].rect.bottom());
        y += (up ? -0.9 : 0.9) * m_space;
        const double x0 = fa.x - 0.2 * m_space;
        const double x1 = m_notes[b].x + headWidth(m_notes[b]) + 0.2 * m_space;
        const bool oneBeam = m_notes[a].n.beam == 1 && m_notes[b].n.beam == 3;
        const QRectF digit = G::bbox(G::tuplet3);
        const double h = digit.height() * m_space;
        const double cx = (x0 + x1) / 2;
        const double baseline = up ? y : y + h;
        addGlyph(G::tuplet3, QPointF(cx - digit.width() * m_space / 2, baseline));
        if (oneBeam)
            return;
        const double th = m_def.tupletBracketThickness * m_space;
        const double yl = baseline - h / 2;
        const double hook = (up ? 1 : -1) * 0.6 * m_space;
        const double gap = digit.width() * m_space / 2 + 0.3 * m_space;
        addLine(QLineF(x0, yl + hook, x0, yl), th);
        addLine(QLineF(x0, yl, cx - gap, yl), th);
        addLine(QLineF(cx + gap, yl, x1, yl), th);
        addLine(QLineF(x1, yl, x1, yl + hook), th);
    }

    // --- items -----------------------------------------------------------------------------------

    void addGlyph(char16_t g, const QPointF& at)
    {
        // Glyph paths are in staff spaces, so the size is the system's staff space.
        EngravedItem item;
        item.kind = EngravedItem::glyphItem;
        item.glyph = g;
        item.at = at;
        item.size = m_space;
        m_page.items.append(item);
    }

    // For lines size holds the pen width.
    void addLine(const QLineF& line, double width)
    {
        EngravedItem item;
        item.kind = EngravedItem::lineItem;
        item.lineData = line;
        item.size = width;
        m_page.items.append(item);
    }

    void addPath(const QPainterPath& path)
    {
        EngravedItem item;
        item.kind = EngravedItem::pathItem;
        item.pathData = path;
        m_page.items.append(item);
    }

    // align 0 starts at, 1 centres on, and 2 ends at the x of at.
    void addText(const QString& text, const QFont& font, const QPointF& at, int align)
    {
        EngravedItem item;
        item.kind = EngravedItem::textItem;
        item.textData = text;
        item.font = font;
        item.at = at;
        item.align = align;
        m_page.items.append(item);
    }

    const StaffCoreDoc& m_doc;
    EngravedPage& m_page;
    int m_system;
    // y of the first staff's slot top; placeStaves measures the staves down from here.
    double m_top;
    // Replaced in the constructor by the document's staff space.
    double m_space = 180.0;
    double m_left = 0.0;
    G::EngravingDefaults m_def;
    EngravedSystem m_sys;
    // The system's time span [t0, t1), set by collectBars.
    int m_t0 = 0, m_t1 = 0;
    int m_firstItem = 0;               // the first of the page's items that this system drew
    QVector<QPair<int, int>> m_bars;   // [start, end) of every bar (or part of one) in the system
    QVector<double> m_barlineX;        // x of the line closing every bar
    QMap<int, double> m_onsetX;        // ticks -> x of the notes starting then
    QVector<NoteLayout> m_notes;       // staff by staff, voice by voice, in time order
};

// Every system is given the same height. It is the sum of the staff slots, with the same defaults
// as placeStaves, plus distBetweenSystems, all in staff spaces. Systems stacked at this step
// therefore never overlap.
double systemHeight(const StaffCoreDoc& doc)
{
    const double space = doc.staffLineDist(TPos()) > 0 ? doc.staffLineDist(TPos()) : 180.0;
    double units = doc.layout()->distBetweenSystems();
    for (int s = 0; s < doc.numStaves(); ++s) {
        const ScoreStaffInfo& st = doc.layout()->staff(s);
        units += (st.distTop > 0 ? st.distTop : DEFAULT_DIST) + (st.distBottom > 0 ? st.distBottom : DEFAULT_DIST)
               + st.distGroup;
    }
    return units * space;
}

void addPageTexts(const StaffCoreDoc& doc, EngravedPage& page, int numPages)
{
    const QMargins m = doc.layout()->margins();
    // Texts anchored to the whole score, then those anchored to a system on this page.
    QVector<StaffCoreDrawObj*> objs = doc.drawObjs(-1);
    for (const EngravedSystem& s : page.systems)
        objs += doc.drawObjs(s.system);
    for (StaffCoreDrawObj* o : objs) {
        DrawObjProps p;
        o->getProps(p);
        if (o->objType() != StaffCoreDrawObj::typeText || p.text.isEmpty())
            continue;
        // Score-wide texts appear on the first page only, or on every page with everyPage.
        // skipFirstPage keeps them off the first page.
        if (o->anchorSystem() < 0 && ((page.page > 0 && !p.everyPage) || (page.page == 0 && p.skipFirstPage)))
            continue;
        EngravedItem item;
        item.kind = EngravedItem::textItem;
        item.font = unitFont(p.font.font, 12.0);
        // Each '#' in the text becomes the page number counted from 1.
        item.textData = QString(p.text).replace('#', QString::number(page.page + 1));
        const double ascent = QFontMetricsF(item.font).ascent();
        // p.x and p.y place the text's top-left corner from the page margins, so the ascent is
        // added to get the baseline.
        item.at = QPointF(m.left() + p.x, m.top() + p.y + ascent);
        item.align = qBound(0, p.align, 2);
        page.items.append(item);
    }
    Q_UNUSED(numPages);
}

// How far the first system has to move down so that nothing of it is inked under a page text
// above its staves: a long centred title otherwise runs into the tempo mark. The page texts are
// the items from pageTextItems on.
double pushBelowPageTexts(const EngravedPage& page, int firstSystemItems, int pageTextItems, double gap)
{
    // Only texts whose centre lies above the first staff's top count. Every item of the first
    // system that overlaps such a text horizontally must start gap below the text's bottom. The
    // largest needed move is returned, never negative. The first system's items come first in the
    // page's list, because each page starts empty.
    if (page.systems.isEmpty() || page.systems.first().staffTops.isEmpty())
        return 0.0;
    const double staffTop = page.systems.first().staffTops.first();
    QVector<QRectF> texts;
    for (int i = pageTextItems; i < page.items.size(); ++i) {
        const QRectF text = inkRect(page.items[i]);
        if (page.items[i].kind == EngravedItem::textItem && text.center().y() < staffTop)
            texts.append(text);
    }
    double push = 0.0;
    for (int i = 0; i < firstSystemItems; ++i) {
        const QRectF ink = inkRect(page.items[i]);
        for (const QRectF& text : texts) {
            const bool sideBySide = text.right() <= ink.left() || ink.right() <= text.left();
            if (!sideBySide)
                push = qMax(push, text.bottom() + gap - ink.top());
        }
    }
    return push;
}

} // namespace

// ---------------------------------------------------------------------------------------------

int StaffCoreEngraver::numPages() const
{
    // A document without systems has no pages, even if pageFirstSystems is not empty.
    return m_doc.numSystems() == 0 ? 0 : m_doc.pageFirstSystems().size();
}

QSizeF StaffCoreEngraver::pageSize(int page) const
{
    const QVector<int>& widths = m_doc.data().pageWidths;
    // A special page width applies to its page; other pages use the layout's width. Both sizes are
    // at least one unit.
    const double w = page >= 0 && page < widths.size() ? widths[page] : m_doc.layout()->pageWidth();
    return QSizeF(qMax(1.0, w), qMax(1, m_doc.layout()->pageHeight()));
}

int StaffCoreEngraver::pageOfSystem(int system) const
{
    const QVector<int> firsts = m_doc.pageFirstSystems();
    // The last page whose first system is not after the given one. Example: firsts 0, 4, 9 and
    // system 5 give page 1. A system before every page, or an empty list, gives page 0.
    const int p = int(std::upper_bound(firsts.begin(), firsts.end(), system) - firsts.begin()) - 1;
    return qMax(0, p);
}

EngravedPage StaffCoreEngraver::engravePage(int page) const
{
    EngravedPage out;
    out.page = page;
    out.size = pageSize(page);
    const QVector<int> firsts = m_doc.pageFirstSystems();
    // A page index out of range still returns its size, with no items.
    if (page < 0 || page >= firsts.size())
        return out;
    const int first = firsts[page];
    const int last = page + 1 < firsts.size() ? firsts[page + 1] : m_doc.numSystems();
    const double space = m_doc.staffLineDist(TPos()) > 0 ? m_doc.staffLineDist(TPos()) : 180.0;
    // The first page's systems start lower by distFirstSystem staff spaces.
    const double top = m_doc.layout()->margins().top() + (page == 0 ? m_doc.layout()->distFirstSystem() * space : 0.0);
    const double height = systemHeight(m_doc);
    int firstSystemItems = 0;
    int pageTextItems = 0;
    // Each pass lays out a fresh copy of the empty page, so a second pass starts clean. It also
    // records where the first system's items and the page texts begin.
    auto layOut = [&](double y) {
        EngravedPage laid = out;
        for (int s = first; s < last; ++s) {
            SystemLayout(m_doc, laid, s, y).run();
            if (s == first)
                firstSystemItems = laid.items.size();
            y += height;
        }
        pageTextItems = laid.items.size();
        addPageTexts(m_doc, laid, firsts.size());
        return laid;
    };
    const EngravedPage laid = layOut(top);
    // The page break does not know the texts' extent; the push is small and stays within the
    // room the bottom margin and the last system's lower distance leave.
    const double push = pushBelowPageTexts(laid, firstSystemItems, pageTextItems, space / 2);
    // A second pass moves every system down by the push.
    return push > 0 ? layOut(top + push) : laid;
}

// Item colours are used only with withColors, and a colour of 0 draws black. Lines have flat caps
// so their ends land exactly where the layout put them. Texts use the same alignment rule as
// inkRect. The painter's state is restored afterwards.
void StaffCoreEngraver::paint(QPainter& painter, const EngravedPage& page, bool withColors)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const EngravedItem& item : page.items) {
        const QColor color = withColors && item.color ? QColor::fromRgba(item.color) : QColor(Qt::black);
        switch (item.kind) {
        case EngravedItem::glyphItem: {
            QTransform t;
            t.translate(item.at.x(), item.at.y());
            t.scale(item.size, item.size);
            painter.fillPath(t.map(G::path(item.glyph)), color);
            break;
        }
        case EngravedItem::lineItem:
            painter.setPen(QPen(color, item.size, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(item.lineData);
            break;
        case EngravedItem::polygonItem:
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawPolygon(item.polygonData);
            break;
        case EngravedItem::pathItem:
            painter.fillPath(item.pathData, color);
            break;
        case EngravedItem::textItem: {
            painter.setFont(item.font);
            painter.setPen(color);
            const double w = QFontMetricsF(item.font).horizontalAdvance(item.textData);
            const double x = item.align == 1 ? item.at.x() - w / 2 : item.align == 2 ? item.at.x() - w : item.at.x();
            painter.drawText(QPointF(x, item.at.y()), item.textData);
            break;
        }
        }
    }
    painter.restore();
}

// Prints every page into the writer, without colours. Fails with a translated message when there
// is no GUI application, no page, or a page cannot be started or finished.
bool StaffCoreEngraver::savePDF(QPdfWriter& writer, QString& error) const
{
    error.clear();
    // Painting glyphs and fonts into a PDF needs a QGuiApplication.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        error = QCoreApplication::translate("StaffCore",
                                            "Interner Fehler: Ohne grafische Anwendung kann kein PDF gedruckt werden.");
        return false;
    }
    const int pages = numPages();
    if (pages == 0) {
        error = QCoreApplication::translate("StaffCore", "Fehler: Das Notendokument hat keine Seiten.");
        return false;
    }
    const QString writeFailed =
        QCoreApplication::translate("StaffCore", "Fehler: Die PDF-Datei kann nicht geschrieben werden.");
    QPainter painter;
    for (int p = 0; p < pages; ++p) {
        const QSizeF size = pageSize(p);
        // Scene units are 1/100 mm, so the size divided by 100 is in millimetres. It is set before
        // begin or newPage so that it applies to the page that starts there.
        writer.setPageSize(QPageSize(size / 100.0, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        // Zero margins put the scene's origin at the paper's corner.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        const bool ok = p == 0 ? painter.begin(&writer) : writer.newPage();
        if (!ok) {
            error = writeFailed;
            // The painter is ended before returning so the writer is released.
            if (painter.isActive())
                painter.end();
            return false;
        }
        painter.resetTransform();
        // Maps 1/100 mm to device dots: resolution dots per inch over 2540 units per inch; 1200
        // dpi gives about 0.472.
        const double s = writer.resolution() / 2540.0;
        painter.scale(s, s);
        paint(painter, engravePage(p), false);
    }
    if (!painter.end()) {
        error = writeFailed;
        return false;
    }
    return true;
}
