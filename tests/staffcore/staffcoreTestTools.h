#pragma once

#include "platform/staffcore/ScoreRecords.h"
#include "platform/staffcore/StaffCoreDoc.h"

#include <QString>
#include <QStringList>

// One staff of a test layout.
struct TestStaff
{
    TestStaff(const QString& d = QString(), const QString& c = "treble", int n = 1, int t = 0,
              const QString& b = QString(), int bs = 0, const QString& g = QString())
        : description(d), clef(c), sounds(n), transpose(t), bracket(b), bracketStaves(bs), groupName(g) {}

    QString description;
    QString clef = "treble";
    int sounds = 1;
    int transpose = 0;
    QString bracket;      // "brace" or "bracket" starting here, empty for none
    int bracketStaves = 0;
    QString groupName;
};

// A layout text in the vocabulary of the voice table.
inline QByteArray testLayoutXml(const QVector<TestStaff>& staves)
{
    QString xml = "<layout><distances><staffLines small='1.2' normal='1.8' pageObj='1.8'/>"
                  "<systems top='8' between='5'/></distances><staves>";
    for (const TestStaff& s : staves) {
        xml += QString("<staffLayout description='%1'><notation defaultClef='%2'>"
                       "<barlines mode='internal' from='3' to='7'/></notation>"
                       "<distances top='4' bottom='4'/>"
                       "<instrument name='%1' abbrev='%1.'><name>%1</name><abbrev>%1.</abbrev></instrument>")
                   .arg(s.description, s.clef);
        if (!s.bracket.isEmpty())
            xml += QString("<bracket type='%1' staves='%2' name='%3'/>").arg(s.bracket).arg(s.bracketStaves).arg(s.groupName);
        for (int k = 0; k < s.sounds; ++k)
            xml += QString("<sound instr='40' volume='80' transpose='%1'/>").arg(s.transpose);
        xml += "</staffLayout>";
    }
    xml += "</staves></layout>";
    return xml.replace('\'', '"').toUtf8();
}

inline ScoreChord testNote(int step, int pitch, int flags = 0)
{
    ScoreChord c;
    c.durStep = step;
    c.flags = flags;
    c.notes.append(ScoreNote{pitch, 0});
    return c;
}

inline ScoreChord testRest(int step, int flags = 0)
{
    ScoreChord c;
    c.durStep = step;
    c.flags = flags;
    return c;
}

// Appends chords at the end of every given voice (staff, voice) of system 0.
inline void appendChords(StaffCoreDoc& doc, const QVector<QPair<int, int>>& voices,
                         const QVector<QVector<ScoreChord>>& chords, bool upbeat = false,
                         const QVector<QColor>& colors = {})
{
    QVector<TPos> positions;
    for (const auto& v : voices) {
        TPos p(0, v.first, v.second, 0, 0, 0, 0);
        p.obj = doc.numNoteObjs(p);
        positions.append(p);
    }
    ScorePropsChordsTupletsMeta meta;
    meta.bracketTriplets = true;
    meta.autoBeam = true;
    doc.insertChordSequence(positions, chords, meta, colors, QString(), false, upbeat);
}

// Starts of a voice's events.
inline QVector<int> eventStarts(const StaffCoreDoc& doc, int staff, int voice)
{
    QVector<int> starts;
    for (const ScoreEvent& e : doc.voiceEvents(staff, voice))
        starts.append(e.start);
    return starts;
}

// Systems of a fixed number of bars.
inline void divideUniform(StaffCoreDoc& doc, int barsPerSystem)
{
    ScoreDivisionParams div;
    div.uniform = 1;
    div.barsPerSystem = barsPerSystem;
    doc.divideScore(TSelection(), div, false);
}

// A final bar line at the end of the first voice.
inline void closeWithFinalBarline(StaffCoreDoc& doc)
{
    TSelection end;
    end.pos.obj = doc.numNoteObjs(end.pos);
    end.Reset();
    doc.insertFixedBarline(end, ScorePropsFixedBarline(), true);
}

// A chord of the given notes.
inline ScoreChord testChord(int step, const QVector<ScoreNote>& notes, int flags = 0)
{
    ScoreChord c;
    c.durStep = step;
    c.flags = flags;
    c.notes = notes;
    return c;
}

// A score of one staff per clef (treble, then bass) in the key given by fifths, in 4/4, with the
// chords in voice 0 of every staff.
inline void fillScore(StaffCoreDoc& doc, const QVector<ScoreChord>& chords, int fifths = 0, int staves = 1)
{
    ScoreLayoutTemplateParams p;
    p.repeatSignatures = true;
    p.staffKeys = QVector<int>(staves, fifths);
    QVector<TestStaff> layout;
    for (int s = 0; s < staves; ++s)
        layout.append(TestStaff(QString("S%1").arg(s), s == 0 ? "treble" : "bass"));
    doc.layout()->createEmptyTemplate(p, testLayoutXml(layout));
    QVector<QPair<int, int>> voices;
    QVector<QVector<ScoreChord>> lists;
    for (int s = 0; s < staves; ++s) {
        voices.append({s, 0});
        lists.append(chords);
    }
    appendChords(doc, voices, lists);
}
