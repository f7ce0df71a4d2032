#pragma once

#include "ScoreContent.h"

#include <QString>
#include <QVector>

class QIODevice;
class QXmlStreamWriter;
class StaffCoreDoc;
struct ScoreStaffInfo;

// Writes a document as MusicXML 4.0 (score-partwise): one part per braced staff group or
// single staff, bracket groups as part groups, transposing staves with their transposition,
// a pickup measure, ties (also where notes cross bar lines), triplets, tempo, page texts as
// credits, page layout and system and page breaks. One division is one tick.
class MusicXmlExport
{
public:
    MusicXmlExport(const StaffCoreDoc& doc, const QString& software);
    void write(QIODevice* device);

    // One written note or rest of a measure.
    struct NoteOut
    {
        int start = 0;           // ticks from the measure start
        int ticks = 0;
        int step = 2;            // note value step; -1 when the duration has no written value
        bool dot = false;
        bool triplet = false;
        bool tieStart = false;
        bool tieStop = false;
        bool measureRest = false;
        int tuplet = 0;          // 1 bracket starts, 2 stops, 3 both
        int beam = 0;            // 1 begin, 2 continue, 3 end
        int event = -1;          // index of the voice event the note or rest comes from; -1 a filler rest
        QVector<ScoreNote> notes;
    };

    // Splits a duration into written values (longest first): plain, dotted or triplet.
    static QVector<NoteOut> splitDuration(int ticks);
    // The written notes and rests of a voice in the measure [start, end): events are cut at the
    // measure's borders and tied across them; fillRests fills silent stretches with rests (a
    // silent measure becomes a measure rest).
    static QVector<NoteOut> voiceMeasure(const QVector<ScoreEvent>& events, int start, int end, bool fillRests);
    // Marks the brackets of triplet groups and the beams of short notes grouped by beats.
    static void markTuplets(QVector<NoteOut>& notes);
    static void markBeams(QVector<NoteOut>& notes, const Meter& meter);

private:
    struct Part
    {
        int firstStaff = 0;
        int staves = 1;
        QString name;
        QString abbrev;
    };
    struct Measure
    {
        int start = 0;
        int end = 0;
        QString number;
        bool implicit = false;
        bool newSystem = false;
        bool newPage = false;
        int barline = -1;        // fixed bar line type at the end, -1 none
    };

    void collectParts();
    void collectMeasures();
    double tenths(double hundredthsMm) const;
    void writeHeader(QXmlStreamWriter& w);
    void writeCredits(QXmlStreamWriter& w);
    void writePartList(QXmlStreamWriter& w);
    void writePart(QXmlStreamWriter& w, int partIndex);
    void writePrint(QXmlStreamWriter& w, const Part& part, int measureIndex);
    void writeAttributes(QXmlStreamWriter& w, const Part& part);
    void writeTempo(QXmlStreamWriter& w, const Measure& m, bool last);
    void writeNote(QXmlStreamWriter& w, const NoteOut& n, int voice, int staff, bool multiStaff);

    const StaffCoreDoc& m_doc;
    QString m_software;
    QVector<Part> m_parts;
    QVector<Measure> m_measures;
    double m_spaceMm = 1.8;
};
