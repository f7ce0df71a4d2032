/*
 * Converts a StaffCoreDoc into MusicXML partwise text. The constructor derives the parts (braced
 * staff groups or single staves) and the measures (from bar starts, pickup, fixed bar lines and
 * system and page starts) once, and write() reads only those lists and the document. write() emits
 * the header and credits, then the part list, then each part measure by measure. For every voice,
 * voiceMeasure cuts the events to the measure and splits them with splitDuration. markTuplets and
 * markBeams annotate the result, writeNote prints it, and backup and forward elements realign the
 * voices. Durations are written in ticks, since divisions are set to ticks per quarter.
 */
#include "MusicXmlExport.h"
#include "StaffCoreDoc.h"
#include "StaffCoreDrawObj.h"

#include <QDate>
#include <QIODevice>
#include <QRegularExpression>
#include <QXmlStreamWriter>
#include <QtMath>

#include <algorithm>

namespace {

// Indexed by note value step: 0 is a whole note and each further step halves it, matching the
// SCORE_TICKS_PER_WHOLE >> step shifts used below.
const char* const TYPE_NAMES[SCORE_MAX_DUR_STEP + 1] = {"whole", "half", "quarter", "eighth", "16th", "32nd", "64th", "128th"};

QString num(double v)
{
    return QString::number(v, 'f', 2).remove(QRegularExpression("\\.?0+$"));
}

QString num(int v)
{
    return QString::number(v);
}

// The number attribute is written only for positive numbers; single-staff parts pass 0 so their
// clef carries none.
void writeClef(QXmlStreamWriter& w, const Clef& clef, int number)
{
    w.writeStartElement("clef");
    if (number > 0)
        w.writeAttribute("number", num(number));
    switch (clef.form()) {
    case Clef::PERCUSSION: w.writeTextElement("sign", "percussion"); break;
    case Clef::NONE: w.writeTextElement("sign", "none"); break;
    default:
        // Any form other than F or C is written with the G sign.
        w.writeTextElement("sign", clef.form() == Clef::F ? "F" : clef.form() == Clef::C ? "C" : "G");
        w.writeTextElement("line", num(5 - clef.line()));
        if (clef.octaveShift() != 0)
            w.writeTextElement("clef-octave-change", num(clef.octaveShift()));
    }
    w.writeEndElement();
}

// Diatonic steps of a transposition in semitones, the way transposing instruments name it.
int diatonicOf(int semitones)
{
    // Maps semitones within one octave to the diatonic interval steps they are usually named by.
    static const int steps[12] = {0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};
    const int a = qAbs(semitones);
    // Whole octaves add 7 steps each. For example, -2 gives -1 (a second down), and -14 gives -(1
    // + 7) = -8.
    const int d = steps[a % 12] + 7 * (a / 12);
    return semitones < 0 ? -d : d;
}

void writeTyped(QXmlStreamWriter& w, const char* element, const char* type)
{
    w.writeEmptyElement(element);
    w.writeAttribute("type", type);
}

// The tempo in quarter notes per minute as MusicXML takes it (at least a tiny positive value).
QString tempoText(double qpm)
{
    // Zero or negative tempos are raised to 0.01, so the sound element always gets a positive
    // number.
    return num(qMax(0.01, qpm));
}

} // namespace

MusicXmlExport::MusicXmlExport(const StaffCoreDoc& doc, const QString& software)
    : m_doc(doc), m_software(software)
{
    // Falls back to 1.8 mm per staff space when the layout gives no positive line distance;
    // tenths() and the scaling block both depend on this value.
    m_spaceMm = doc.layout()->info().staffLineDistMm > 0 ? doc.layout()->info().staffLineDistMm : 1.8;
    // Parts and measures are computed here once and kept, so later changes to the document's
    // staves, bars or systems are not seen by write().
    collectParts();
    collectMeasures();
}

QVector<MusicXmlExport::NoteOut> MusicXmlExport::splitDuration(int ticks)
{
    // Plain and dotted values suffice for every multiple of a 128th; only other durations
    // need triplet values.
    const bool triplets = ticks % (SCORE_TICKS_PER_WHOLE >> SCORE_MAX_DUR_STEP) != 0;
    QVector<NoteOut> pieces;
    int at = 0;
    // Greedy: each round takes the longest dotted, plain or triplet value that still fits, and
    // only a strictly longer option replaces the best. For example, five eighths of a whole skip
    // the dotted half (too long) and become a half plus an eighth.
    while (ticks > 0) {
        NoteOut best;
        best.ticks = 0;
        for (int step = 0; step <= SCORE_MAX_DUR_STEP; ++step) {
            const int base = SCORE_TICKS_PER_WHOLE >> step;
            const struct { int t; bool dot, triplet; } options[] = {
                {base * 3 / 2, true, false}, {base, false, false}, {base * 2 / 3, false, true}};
            for (const auto& o : options) {
                if (o.t <= ticks && o.t > best.ticks && (triplets || !o.triplet)) {
                    best.ticks = o.t;
                    best.step = step;
                    best.dot = o.dot;
                    best.triplet = o.triplet;
                }
            }
        }
        // A remainder shorter than every allowed value becomes a single piece with step -1;
        // writeNote then writes it without a type.
        if (best.ticks == 0) { // shorter than any written value
            best.ticks = ticks;
            best.step = -1;
        }
        // Piece starts are offsets from 0; callers shift them to the measure.
        best.start = at;
        at += best.ticks;
        ticks -= best.ticks;
        pieces.append(best);
    }
    return pieces;
}

void MusicXmlExport::collectParts()
{
    const StaffCoreLayout* layout = m_doc.layout();
    const int staves = m_doc.numStaves();
    // The loop advances by the part's staff count, so staves covered by a brace never start a part
    // of their own.
    for (int s = 0; s < staves;) {
        const ScoreStaffInfo& st = layout->staff(s);
        Part p;
        p.firstStaff = s;
        // Only a brace groups staves, and its count is clamped to the staves that remain. For
        // example, a brace claiming 3 staves on the last of 5 staves yields 1.
        if (st.group.symbol == ScoreStaffGroup::brace)
            p.staves = qBound(1, st.group.staves, staves - s);
        const bool group = p.staves > 1;
        // A grouped part prefers the group's name; otherwise the staff's name, or failing that its
        // description.
        p.name = group && !st.group.name.isEmpty() ? st.group.name : !st.name.isEmpty() ? st.name : st.description;
        p.abbrev = group && !st.group.abbrev.isEmpty() ? st.group.abbrev : st.abbrev;
        m_parts.append(p);
        s += p.staves;
    }
}

void MusicXmlExport::collectMeasures()
{
    const ScoreContent& c = m_doc.data();
    // Each bar start becomes one measure, in the order barStarts() returns them.
    QVector<int> bars = m_doc.barStarts();
    const int end = m_doc.endTicks();
    const int barTicks = meterBarTicks(c.params.meter);
    const int firstNumber = c.params.firstBarNumber > 0 ? c.params.firstBarNumber : 1;
    int number = firstNumber;
    for (int b = 0; b < bars.size(); ++b) {
        Measure m;
        m.start = bars[b];
        // The last measure ends at the document end when that lies after its start; otherwise it
        // is given one full bar.
        m.end = b + 1 < bars.size() ? bars[b + 1] : (end > m.start ? end : m.start + barTicks);
        // A first measure shorter than a bar, in a score with an upbeat, is the pickup: numbered
        // "0", marked implicit, and not consuming a bar number.
        if (b == 0 && c.upbeatTicks > 0 && m.end - m.start < barTicks) {
            m.number = "0";
            m.implicit = true;
        } else {
            m.number = num(number++);
        }
        // Fixed bar lines are keyed by tick, so a bar line at a measure's end tick belongs to that
        // measure.
        auto bl = c.barlines.find(m.end);
        if (bl != c.barlines.end())
            m.barline = bl->type;
        m_measures.append(m);
    }
    // System 0 is skipped; the first measure always gets a print element in writePrint anyway. A
    // page break is kept only on measures that also start a system.
    for (int s = 1; s < c.systems.size(); ++s) {
        for (Measure& m : m_measures) {
            if (m.start == c.systems[s].start) {
                m.newSystem = true;
                m.newPage = m.newPage || c.systems[s].newPage;
            }
        }
    }
}

double MusicXmlExport::tenths(double hundredthsMm) const
{
    // Converts hundredths of a millimetre to tenths of a staff space. For example, 2100 (21 mm)
    // with a 1.75 mm space gives 21 / 1.75 * 10 = 120.
    return hundredthsMm / 100.0 * 10.0 / m_spaceMm; // ten tenths per staff space
}

void MusicXmlExport::write(QIODevice* device)
{
    QXmlStreamWriter w(device);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeDTD("<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
               "\"http://www.musicxml.org/dtds/partwise.dtd\">");
    // The part list must come before the parts, because each part's id refers to a score-part
    // declared there.
    w.writeStartElement("score-partwise");
    w.writeAttribute("version", "4.0");
    writeHeader(w);
    writePartList(w);
    for (int p = 0; p < m_parts.size(); ++p)
        writePart(w, p);
    w.writeEndElement();
    w.writeEndDocument();
}

void MusicXmlExport::writeHeader(QXmlStreamWriter& w)
{
    // The title is the largest text on the first page.
    QString title;
    double titleSize = 0;
    // Strict > keeps the first text among those of equal largest size. Page-number texts
    // (containing '#') and texts skipped on page 1 are never taken as the title.
    for (StaffCoreDrawObj* o : m_doc.drawObjs(-1)) {
        DrawObjProps p;
        o->getProps(p);
        if (o->objType() == StaffCoreDrawObj::typeText && !p.skipFirstPage && !p.text.contains('#')
            && p.font.font.pointSizeF() > titleSize) {
            title = p.text;
            titleSize = p.font.font.pointSizeF();
        }
    }
    if (!title.isEmpty())
        w.writeTextElement("movement-title", title);
    w.writeStartElement("identification");
    w.writeStartElement("encoding");
    if (!m_software.isEmpty())
        w.writeTextElement("software", m_software);
    // The encoding date is the day of export, so two exports of the same document can differ here.
    w.writeTextElement("encoding-date", QDate::currentDate().toString(Qt::ISODate));
    w.writeEndElement();
    w.writeEndElement();

    const StaffCoreLayout* layout = m_doc.layout();
    const QMargins margins = layout->margins();
    w.writeStartElement("defaults");
    w.writeStartElement("scaling");
    // 40 tenths equal four staff spaces in millimetres, so one tenth is m_spaceMm / 10 mm, as
    // tenths() assumes.
    w.writeTextElement("millimeters", num(4 * m_spaceMm));
    w.writeTextElement("tenths", "40");
    w.writeEndElement();
    w.writeStartElement("page-layout");
    w.writeTextElement("page-height", num(tenths(layout->pageHeight())));
    w.writeTextElement("page-width", num(tenths(layout->pageWidth())));
    w.writeStartElement("page-margins");
    w.writeAttribute("type", "both");
    w.writeTextElement("left-margin", num(tenths(margins.left())));
    w.writeTextElement("right-margin", num(tenths(margins.right())));
    w.writeTextElement("top-margin", num(tenths(margins.top())));
    w.writeTextElement("bottom-margin", num(tenths(margins.bottom())));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    writeCredits(w);
}

void MusicXmlExport::writeCredits(QXmlStreamWriter& w)
{
    const StaffCoreLayout* layout = m_doc.layout();
    const QMargins margins = layout->margins();
    // Page count from the first-system list, at least 1, so page-number credits exist even for an
    // empty page list.
    const int pages = qMax(1, m_doc.pageFirstSystems().size());
    for (StaffCoreDrawObj* o : m_doc.drawObjs(-1)) {
        DrawObjProps p;
        o->getProps(p);
        if (o->objType() != StaffCoreDrawObj::typeText || p.text.isEmpty())
            continue;
        const bool pageNumber = p.text.contains('#');
        const int firstPage = p.skipFirstPage ? 2 : 1;
        // Texts marked for every page get a credit on each page; others only on page 1. A text
        // that skips page 1 but is not on every page therefore yields no credit.
        const int lastPage = p.everyPage ? pages : qMin(1, pages);
        for (int page = firstPage; page <= lastPage; ++page) {
            w.writeStartElement("credit");
            w.writeAttribute("page", num(page));
            // '#' texts are page numbers; other texts count as title on page 1 and as rights on
            // later pages.
            w.writeTextElement("credit-type", pageNumber ? "page number" : page == 1 ? "title" : "rights");
            w.writeStartElement("credit-words");
            w.writeAttribute("default-x", num(tenths(margins.left() + p.x)));
            // MusicXML measures y upward from the page bottom, so the top-down offset is flipped.
            // For example, height 29700, top margin 1500 and y 500 give 27700 hundredths.
            w.writeAttribute("default-y", num(tenths(layout->pageHeight() - margins.top() - p.y)));
            w.writeAttribute("font-family", p.font.font.family().isEmpty() ? "serif" : p.font.font.family());
            w.writeAttribute("font-size", num(p.font.font.pointSizeF() > 0 ? p.font.font.pointSizeF() : 12.0));
            if (p.font.font.weight() > QFont::Normal)
                w.writeAttribute("font-weight", "bold");
            if (p.font.font.italic())
                w.writeAttribute("font-style", "italic");
            w.writeAttribute("justify", p.align == 1 ? "center" : p.align == 2 ? "right" : "left");
            w.writeAttribute("valign", "top");
            // Every '#' is replaced by the current page number.
            w.writeCharacters(QString(p.text).replace('#', num(page)));
            w.writeEndElement();
            w.writeEndElement();
        }
    }
}

void MusicXmlExport::writePartList(QXmlStreamWriter& w)
{
    const StaffCoreLayout* layout = m_doc.layout();
    w.writeStartElement("part-list");
    // Bracket groups that are still open: (group number, last staff).
    QVector<QPair<int, int>> open;
    // Group numbers rise across the whole list, so each open group has a distinct number.
    int groupNumber = 0;
    for (int p = 0; p < m_parts.size(); ++p) {
        const Part& part = m_parts[p];
        for (int s = part.firstStaff; s < part.firstStaff + part.staves; ++s) {
            const ScoreStaffGroup& g = layout->staff(s).group;
            // Only bracket groups of at least two staves become part groups; braces were already
            // folded into parts.
            if (g.symbol != ScoreStaffGroup::bracket || g.staves < 2)
                continue;
            // Remembers the group's last staff so the group can be stopped after the part that
            // contains that staff.
            open.append({++groupNumber, s + g.staves - 1});
            w.writeStartElement("part-group");
            w.writeAttribute("type", "start");
            w.writeAttribute("number", num(groupNumber));
            if (!g.name.isEmpty())
                w.writeTextElement("group-name", g.name);
            w.writeTextElement("group-symbol", "bracket");
            w.writeTextElement("group-barline", layout->staff(s).barlineThrough ? "yes" : "no");
            w.writeEndElement();
        }
        // Ids P1, P2, … follow part order and must match the ids writePart gives each part.
        const QString id = QStringLiteral("P%1").arg(p + 1);
        const ScoreStaffInfo& st = layout->staff(part.firstStaff);
        w.writeStartElement("score-part");
        w.writeAttribute("id", id);
        w.writeTextElement("part-name", part.name);
        if (!part.abbrev.isEmpty())
            w.writeTextElement("part-abbreviation", part.abbrev);
        w.writeStartElement("score-instrument");
        w.writeAttribute("id", id + "-I1");
        w.writeTextElement("instrument-name", part.name.isEmpty() ? st.description : part.name);
        w.writeEndElement();
        if (!st.sounds.isEmpty()) {
            const ScoreVoiceSound& sound = st.sounds.first();
            w.writeStartElement("midi-instrument");
            w.writeAttribute("id", id + "-I1");
            if (sound.percussion)
                w.writeTextElement("midi-channel", "10");
            // MIDI program is written 1-based. Volume is scaled from 0..127 to 0..100 (127 → 100),
            // and pan from -64..63 to degrees (-64 → -90, 32 → 45).
            w.writeTextElement("midi-program", num(qBound(0, sound.instrument, 127) + 1));
            w.writeTextElement("volume", num(qBound(0, sound.volume, 127) * 100.0 / 127.0));
            w.writeTextElement("pan", num(qBound(-64, sound.panorama, 63) * 90.0 / 64.0));
            w.writeEndElement();
        }
        w.writeEndElement();
        const int lastStaff = part.firstStaff + part.staves - 1;
        // Walks backwards so that removing an entry does not shift those still unvisited, and
        // later, inner groups stop before outer ones.
        for (int g = open.size() - 1; g >= 0; --g) {
            // The last part stops every group still open, even one whose last staff lies beyond
            // the score.
            if (open[g].second <= lastStaff || p + 1 == m_parts.size()) {
                w.writeStartElement("part-group");
                w.writeAttribute("type", "stop");
                w.writeAttribute("number", num(open[g].first));
                w.writeEndElement();
                open.remove(g);
            }
        }
    }
    w.writeEndElement();
}

void MusicXmlExport::writePrint(QXmlStreamWriter& w, const Part& part, int measureIndex)
{
    const Measure& m = m_measures[measureIndex];
    // A print element is written only for the first measure and for measures that start a system.
    if (measureIndex > 0 && !m.newSystem)
        return;
    const StaffCoreLayout* layout = m_doc.layout();
    w.writeStartElement("print");
    if (m.newPage)
        w.writeAttribute("new-page", "yes");
    else if (m.newSystem)
        w.writeAttribute("new-system", "yes");
    // Layout units are staff spaces; a staff's lines lie in the middle of its area.
    const ScoreStaffInfo& first = layout->staff(part.firstStaff);
    // Only the part holding staff 0 writes system layout, since it describes distances from the
    // top of the whole system.
    if (part.firstStaff == 0) {
        w.writeStartElement("system-layout");
        if (measureIndex == 0 || m.newPage) {
            const int top = measureIndex == 0 ? layout->distFirstSystem() : 0;
            // Subtracting 2 takes the space from the area's edge to the top staff line, and ×10
            // gives tenths. For example, distFirstSystem 3 and distTop 6 give 10 × (3 + 6 − 2) =
            // 70.
            w.writeTextElement("top-system-distance", num(10.0 * qMax(0, top + first.distTop - 2)));
        } else {
            const ScoreStaffInfo& last = layout->staff(m_doc.numStaves() - 1);
            w.writeTextElement("system-distance",
                               num(10.0 * qMax(0, last.distBottom - 2 + layout->distBetweenSystems() + first.distTop - 2)));
        }
        w.writeEndElement();
    }
    for (int k = 1; k < part.staves; ++k) {
        const ScoreStaffInfo& above = layout->staff(part.firstStaff + k - 1);
        const ScoreStaffInfo& st = layout->staff(part.firstStaff + k);
        w.writeStartElement("staff-layout");
        w.writeAttribute("number", num(k + 1));
        // The distance from the upper staff's bottom line to this staff's top line, combining both
        // half-areas and the group gap; negative sums are written as 0.
        w.writeTextElement("staff-distance", num(10.0 * qMax(0, above.distBottom - 2 + above.distGroup + st.distTop - 2)));
        w.writeEndElement();
    }
    if (measureIndex == 0) {
        // Mode 1 numbers systems and mode 2 numbers every measure; any other value turns numbering
        // off.
        const int mode = m_doc.data().props.barNumberMode;
        w.writeTextElement("measure-numbering", mode == 1 ? "system" : mode == 2 ? "measure" : "none");
    }
    w.writeEndElement();
}

void MusicXmlExport::writeAttributes(QXmlStreamWriter& w, const Part& part)
{
    const StaffCoreLayout* layout = m_doc.layout();
    const Meter meter = m_doc.data().params.meter;
    bool sameKeys = true, sameTransp = true;
    for (int k = 1; k < part.staves; ++k) {
        sameKeys = sameKeys && layout->staffKey(part.firstStaff + k) == layout->staffKey(part.firstStaff);
        sameTransp = sameTransp && layout->staff(part.firstStaff + k).transposition == layout->staff(part.firstStaff).transposition;
    }
    w.writeStartElement("attributes");
    // Divisions per quarter equal ticks per quarter, so each duration written in ticks is also its
    // duration in divisions.
    w.writeTextElement("divisions", num(SCORE_TICKS_PER_WHOLE / 4));
    // One unnumbered key when all staves of the part share it; otherwise one numbered key per
    // staff.
    for (int k = 0; k < (sameKeys ? 1 : part.staves); ++k) {
        w.writeStartElement("key");
        if (!sameKeys)
            w.writeAttribute("number", num(k + 1));
        w.writeTextElement("fifths", num(layout->staffKey(part.firstStaff + k)));
        w.writeEndElement();
    }
    w.writeStartElement("time");
    w.writeTextElement("beats", num(int(meter.numerator)));
    // The meter's exponent is a power of two, capped at 10: exponent 3 gives beat type 8.
    w.writeTextElement("beat-type", num(1 << qMin<int>(meter.exponent, 10)));
    w.writeEndElement();
    if (part.staves > 1) {
        w.writeTextElement("staves", num(part.staves));
        w.writeTextElement("part-symbol", "brace");
    }
    for (int k = 0; k < part.staves; ++k)
        writeClef(w, layout->staff(part.firstStaff + k).clef, part.staves > 1 ? k + 1 : 0);
    // Equal transpositions give a single unnumbered transpose, or none when they are 0. Differing
    // ones give a numbered transpose per staff, zero ones included.
    for (int k = 0; k < (sameTransp ? 1 : part.staves); ++k) {
        const int t = layout->staff(part.firstStaff + k).transposition;
        if (t == 0 && sameTransp)
            break;
        w.writeStartElement("transpose");
        if (!sameTransp)
            w.writeAttribute("number", num(k + 1));
        w.writeTextElement("diatonic", num(diatonicOf(t)));
        w.writeTextElement("chromatic", num(t));
        w.writeEndElement();
    }
    w.writeEndElement();
}

void MusicXmlExport::writeTempo(QXmlStreamWriter& w, const Measure& m, bool last)
{
    // Tempo records are written only through the first part, since writePart calls this for part 0
    // alone.
    const QVector<ScoreTempoRecord>& tempos = m_doc.data().tempos;
    for (int i = 0; i < tempos.size(); ++i) {
        const ScoreTempoRecord& t = tempos[i];
        // Records inside [start, end) belong to the measure. The last measure also takes records
        // at or after its end, placed at its end by the clamp below.
        if (t.ticks < m.start || (t.ticks >= m.end && !last))
            continue;
        const int offset = qMin(t.ticks, m.end) - m.start;
        // Index 0 is the document's first tempo record, wherever it falls.
        if (i == 0) {
            // The first tempo is printed as a metronome mark; later changes only sound.
            w.writeStartElement("direction");
            w.writeAttribute("placement", "above");
            w.writeStartElement("direction-type");
            w.writeStartElement("metronome");
            w.writeTextElement("beat-unit", "quarter");
            w.writeTextElement("per-minute", num(qRound(t.quarterPerMin)));
            w.writeEndElement();
            w.writeEndElement();
            if (offset > 0)
                w.writeTextElement("offset", num(offset));
            // The sound element is empty, so the following writeEndElement closes the direction.
            w.writeEmptyElement("sound");
            w.writeAttribute("tempo", tempoText(t.quarterPerMin));
            w.writeEndElement();
        } else {
            w.writeStartElement("sound");
            w.writeAttribute("tempo", tempoText(t.quarterPerMin));
            if (offset > 0)
                w.writeTextElement("offset", num(offset));
            w.writeEndElement();
        }
    }
}

QVector<MusicXmlExport::NoteOut> MusicXmlExport::voiceMeasure(const QVector<ScoreEvent>& events, int start, int end,
                                                               bool fillRests)
{
    struct { int start, end; } m{start, end};
    QVector<NoteOut> out;
    int cursor = m.start;
    auto addRests = [&](int from, int to) {
        for (NoteOut r : splitDuration(to - from)) {
            r.start += from - m.start;
            out.append(r);
        }
    };
    // lower_bound finds the first event ending after the measure start. This requires events in
    // time order with non-decreasing ends.
    auto first = std::lower_bound(events.begin(), events.end(), m.start,
                                  [](const ScoreEvent& e, int t) { return e.end() <= t; });
    for (auto it = first; it != events.end() && it->start < m.end; ++it) {
        // Clipping to the cursor drops any part of an event overlapping the previous one; clipping
        // to the start drops the part lying in the previous measure.
        const int from = qMax(it->start, qMax(cursor, m.start));
        const int to = qMin(it->end(), m.end);
        if (to <= from)
            continue;
        if (from > cursor && fillRests)
            addRests(cursor, from);
        // An event lying wholly inside the measure keeps its own written value; a cut event is
        // re-split by length.
        const bool whole = from == it->start && to == it->end();
        QVector<NoteOut> pieces;
        if (whole) {
            NoteOut n;
            n.ticks = to - from;
            n.step = qBound(0, it->chord.durStep, SCORE_MAX_DUR_STEP);
            n.dot = it->chord.flags & ScoreChord::dot;
            n.triplet = it->chord.flags & ScoreChord::triplet;
            pieces.append(n);
        } else {
            pieces = splitDuration(to - from);
        }
        const bool chord = !it->chord.notes.isEmpty();
        for (int k = 0; k < pieces.size(); ++k) {
            NoteOut n = pieces[k];
            n.start += from - m.start;
            n.notes = it->chord.notes;
            n.event = int(it - events.begin());
            if (chord) {
                const bool firstPiece = from == it->start && k == 0;
                const bool lastPiece = to == it->end() && k + 1 == pieces.size();
                // Only chords get ties. An event crossing the bar line has its last piece in
                // measure 1 starting a tie, and its first piece in measure 2 stopping one. Every
                // inner split piece both stops and starts a tie.
                n.tieStop = !firstPiece || (it->chord.flags & ScoreChord::tieFromPrev);
                n.tieStart = !lastPiece || (it->chord.flags & ScoreChord::tieToNext);
            }
            out.append(n);
        }
        cursor = to;
    }
    if (fillRests) {
        // A voice with no sounding event in the measure becomes one measure rest of the full
        // length.
        if (out.isEmpty()) {
            NoteOut r;
            r.ticks = m.end - m.start;
            r.measureRest = true;
            out.append(r);
        } else if (cursor < m.end) {
            // Without fillRests, gaps are left for writePart to cover with forward elements.
            addRests(cursor, m.end);
        }
    }
    return out;
}

void MusicXmlExport::markTuplets(QVector<NoteOut>& notes)
{
    // A bracket closes once its notes fill two of the first note's plain values (three triplet
    // notes of that value), or at the first note that is no triplet.
    int begin = -1, filled = 0, target = 0;
    auto close = [&](int last) {
        // Groups of a single note get no bracket. Bit 1 marks the start and bit 2 the stop, so
        // both set means 3.
        if (begin >= 0 && last > begin) {
            notes[begin].tuplet |= 1;
            notes[last].tuplet |= 2;
        }
        begin = -1;
    };
    for (int i = 0; i < notes.size(); ++i) {
        // Rests and notes without a written value (step -1) end any open group at the previous
        // note.
        if (!notes[i].triplet || notes[i].step < 0) {
            close(i - 1);
            continue;
        }
        if (begin < 0) {
            begin = i;
            filled = 0;
            // For triplet eighths, the target is 2 × W/8 = W/4, where W is SCORE_TICKS_PER_WHOLE.
            // Each triplet eighth is W/12, so three of them close the bracket.
            target = 2 * (SCORE_TICKS_PER_WHOLE >> notes[i].step);
        }
        filled += notes[i].ticks;
        if (filled >= target)
            close(i);
    }
    close(notes.size() - 1);
}

void MusicXmlExport::markBeams(QVector<NoteOut>& notes, const Meter& meter)
{
    // The beat is the meter's note value: W/4 in 4/4.
    int beat = SCORE_TICKS_PER_WHOLE >> qMin<int>(meter.exponent, 10);
    // In compound meters such as 6/8, the beat is tripled to 3W/8, so six eighths form two beamed
    // groups of three.
    if (meter.exponent >= 3 && meter.numerator % 3 == 0 && meter.numerator > 3)
        beat *= 3; // compound meters beam by dotted beats
    beat = qMax(1, beat);
    int begin = -1;
    auto close = [&](int last) {
        if (begin >= 0 && last > begin) {
            notes[begin].beam = 1;
            for (int k = begin + 1; k < last; ++k)
                notes[k].beam = 2;
            notes[last].beam = 3;
        }
        begin = -1;
    };
    for (int i = 0; i < notes.size(); ++i) {
        const NoteOut& n = notes[i];
        // Only chords of an eighth or shorter (step 3 or more) are beamed. Rests, longer notes and
        // notes without a written value break the group.
        const bool beamable = !n.notes.isEmpty() && n.step >= 3;
        // A note starting in a different beat from the group's first note closes the group at the
        // previous note and may begin a new one.
        if (!beamable || (begin >= 0 && n.start / beat != notes[begin].start / beat)) {
            close(i - 1);
            if (!beamable)
                continue;
        }
        if (begin < 0)
            begin = i;
        // A note ending exactly on a beat boundary closes the group with itself.
        if ((n.start + n.ticks) % beat == 0)
            close(i);
    }
    close(notes.size() - 1);
}

void MusicXmlExport::writeNote(QXmlStreamWriter& w, const NoteOut& n, int voice, int staff, bool multiStaff)
{
    static const char* const STEPS = "CDEFGAB";
    // One note element per chord head, at least one for a rest; heads after the first carry chord.
    const int heads = qMax(1, n.notes.size());
    for (int h = 0; h < heads; ++h) {
        w.writeStartElement("note");
        if (h > 0)
            w.writeEmptyElement("chord");
        if (n.notes.isEmpty()) {
            w.writeEmptyElement("rest");
            if (n.measureRest)
                w.writeAttribute("measure", "yes");
        } else {
            const ScoreNote& note = n.notes[h];
            // Pitch counts diatonic steps, with step letter pitch % 7 and octave pitch / 7 − 1: 35
            // gives C4. It is clamped to 7..76, octaves 0 to 9.
            const int pitch = qBound(7, note.pitch, 11 * 7 - 1); // written octaves 0..9
            w.writeStartElement("pitch");
            w.writeTextElement("step", QString(QChar(STEPS[pitch % 7])));
            if (note.alter != 0)
                w.writeTextElement("alter", num(note.alter));
            w.writeTextElement("octave", num(pitch / 7 - 1));
            w.writeEndElement();
        }
        // Child order follows MusicXML's required sequence: pitch or rest, duration, tie, voice,
        // type, dot, time-modification, staff, beam, notations.
        w.writeTextElement("duration", num(n.ticks));
        if (n.tieStop)
            writeTyped(w, "tie", "stop");
        if (n.tieStart)
            writeTyped(w, "tie", "start");
        w.writeTextElement("voice", num(voice));
        // Measure rests and unwritten durations get no type, dot or time modification.
        if (n.step >= 0 && !n.measureRest) {
            w.writeTextElement("type", TYPE_NAMES[n.step]);
            if (n.dot)
                w.writeEmptyElement("dot");
            if (n.triplet) {
                w.writeStartElement("time-modification");
                w.writeTextElement("actual-notes", "3");
                w.writeTextElement("normal-notes", "2");
                w.writeEndElement();
            }
        }
        if (multiStaff)
            w.writeTextElement("staff", num(staff));
        // Beams and tuplet marks go only on the first head; ties go on every head.
        if (h == 0 && n.beam) {
            w.writeStartElement("beam");
            w.writeAttribute("number", "1");
            w.writeCharacters(n.beam == 1 ? "begin" : n.beam == 2 ? "continue" : "end");
            w.writeEndElement();
        }
        if (n.tieStart || n.tieStop || (h == 0 && n.tuplet)) {
            w.writeStartElement("notations");
            if (n.tieStop)
                writeTyped(w, "tied", "stop");
            if (n.tieStart)
                writeTyped(w, "tied", "start");
            if (h == 0 && (n.tuplet & 1)) {
                w.writeEmptyElement("tuplet");
                w.writeAttribute("type", "start");
                w.writeAttribute("bracket", "yes");
            }
            if (h == 0 && (n.tuplet & 2)) {
                w.writeEmptyElement("tuplet");
                w.writeAttribute("type", "stop");
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
}

void MusicXmlExport::writePart(QXmlStreamWriter& w, int partIndex)
{
    const Part& part = m_parts[partIndex];
    const ScorePropsChordsTupletsMeta notation = m_doc.data().notation;
    w.writeStartElement("part");
    w.writeAttribute("id", QStringLiteral("P%1").arg(partIndex + 1));
    for (int mi = 0; mi < m_measures.size(); ++mi) {
        const Measure& m = m_measures[mi];
        w.writeStartElement("measure");
        w.writeAttribute("number", m.number);
        if (m.implicit)
            w.writeAttribute("implicit", "yes");
        writePrint(w, part, mi);
        // Key, time, clefs and transposition are written only once, in the first measure.
        if (mi == 0)
            writeAttributes(w, part);
        if (partIndex == 0)
            writeTempo(w, m, mi + 1 == m_measures.size());
        int voiceNumber = 0;
        // Holds where the last written voice ended, so the next voice can back up to the measure
        // start.
        int written = 0; // ticks written since the measure start by the last voice
        for (int k = 0; k < part.staves; ++k) {
            const int staff = part.firstStaff + k;
            for (int v = 0; v < m_doc.numVoices(staff); ++v) {
                // Voice numbers run on across the part's staves and count voices that write
                // nothing, so each voice keeps the same number in every measure.
                ++voiceNumber;
                // Only each staff's first voice fills gaps with rests; other voices leave silent
                // stretches, covered by forward elements.
                QVector<NoteOut> notes = voiceMeasure(m_doc.voiceEvents(staff, v), m.start, m.end, v == 0);
                if (notes.isEmpty())
                    continue;
                // Backup returns the position to the measure start before the next voice. It is
                // skipped before the first written voice.
                if (written > 0) {
                    w.writeStartElement("backup");
                    w.writeTextElement("duration", num(written));
                    w.writeEndElement();
                }
                if (notation.bracketTriplets)
                    markTuplets(notes);
                if (notation.autoBeam)
                    markBeams(notes, m_doc.data().params.meter);
                int at = 0;
                for (const NoteOut& n : notes) {
                    // Forward moves through the silence to the next note's start, keeping voice
                    // and staff for it.
                    if (n.start > at) { // a silent stretch of a secondary voice
                        w.writeStartElement("forward");
                        w.writeTextElement("duration", num(n.start - at));
                        w.writeTextElement("voice", num(voiceNumber));
                        if (part.staves > 1)
                            w.writeTextElement("staff", num(k + 1));
                        w.writeEndElement();
                    }
                    writeNote(w, n, voiceNumber, k + 1, part.staves > 1);
                    at = n.start + n.ticks;
                }
                written = at;
            }
        }
        // Only a fixed bar line at the measure end is written. Final gives light-heavy, double
        // gives light-light, and other types give regular.
        if (m.barline >= 0) {
            w.writeStartElement("barline");
            w.writeAttribute("location", "right");
            w.writeTextElement("bar-style", m.barline == ScorePropsFixedBarline::finalBar ? "light-heavy"
                                          : m.barline == ScorePropsFixedBarline::doubleBar ? "light-light" : "regular");
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
}
