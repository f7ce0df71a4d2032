#include "kernel/recogDoc/ScoreTable.h"
#include "kernel/recogDoc/ToneTable.h"

#include "score/BeatTable.h"
#include "score/VoiceTable.h"

#include <gtest/gtest.h>

namespace {

// 10 s at 100 samples per second, a quarter every 50 samples from the rhythm origin at
// sample 100. The first line is beat `firstBeat` of its bar (2 gives an upbeat of a half).
// The recording ends 4.5 whole notes after the origin.
BeatTable steadyBeats(int firstBeat = 0)
{
    BeatTable beats;
    beats.init(1000, 0.01);
    for (int i = 0; 100 + 50 * i < 1000; ++i)
        beats.beatLines.append(BeatLine(100 + 50 * i, (i + firstBeat) / 4, (i + firstBeat) % 4));
    beats.calcBeats2();
    return beats;
}

ToneTableTone scoreTone(int pitch, rational start, rational end)
{
    ToneTableTone t;
    t.pitch = pitch;
    t.rhythmStart = t.scoreStart = start;
    t.rhythmEnd = t.scoreEnd = end;
    return t;
}

ToneTable toneTable(const QVector<QVector<ToneTableTone>>& voices)
{
    ToneTable table;
    table.init(voices.size());
    table.tones = voices;
    table.updateSortsMaps(-1, true, true);
    return table;
}

// One staff per entry, each with one voice and the given transposition.
VoiceTable voiceTable(const QVector<int>& transpositions)
{
    QString xml = "<layout><staves>";
    for (int t : transpositions)
        xml += QString("<staffLayout description='x'><sound instr='1' transpose='%1'/></staffLayout>").arg(t);
    xml += "</staves></layout>";
    VoiceTable voices;
    EXPECT_TRUE(voices.setXml(xml));
    return voices;
}

struct Calculated
{
    BeatTable beats;
    ScoreTable score;
};

Calculated calc(const QVector<QVector<ToneTableTone>>& tones, int firstBeat = 0, QVector<int> transpositions = {})
{
    Calculated c{steadyBeats(firstBeat), ScoreTable()};
    if (transpositions.isEmpty())
        transpositions.fill(0, tones.size());
    c.score.calcScore(c.beats, voiceTable(transpositions), toneTable(tones));
    return c;
}

void expectConsistent(const Calculated& c)
{
    const ScoreTable& s = c.score;
    ASSERT_EQ(s.voiceChords.size(), s.chordStarts.size());
    EXPECT_EQ(c.beats.barEnd(s.totalEnd), s.totalEnd) << "the end lies on a bar line";
    for (size_t v = 0; v < s.voiceChords.size(); ++v) {
        const auto& chords = s.voiceChords[v];
        const auto& starts = s.chordStarts[v];
        ASSERT_EQ(starts.size(), chords.size() + 1);
        EXPECT_EQ(starts.front(), rational(0, 1));
        for (size_t i = 0; i < chords.size(); ++i)
            EXPECT_EQ(starts[i + 1], starts[i] + chords[i].getRhythmDur(true));
        EXPECT_EQ(starts.back(), s.totalEnd);
    }
}

} // namespace

TEST(ScoreTableInit, EmptyVoicesStartAtZero)
{
    ScoreTable s;
    ASSERT_EQ(s.voiceChords.size(), 1u);
    s.init(3);
    ASSERT_EQ(s.voiceChords.size(), 3u);
    for (size_t v = 0; v < 3; ++v) {
        EXPECT_TRUE(s.voiceChords[v].empty());
        EXPECT_EQ(s.chordStarts[v], std::vector<rational>{rational(0, 1)});
    }
    EXPECT_EQ(s.totalEnd, rational(0, 1));
}

TEST(ScoreTableCalc, VoicesEndTogetherOnTheBarCoveringTheRecording)
{
    // Voice 0 ends in bar 2, voice 1 has no tones; the recording ends in the middle of bar 5.
    const Calculated c = calc({{scoreTone(60, rational(0, 1), rational(1, 2)),
                                scoreTone(62, rational(1, 1), rational(5, 4))},
                               {}});
    expectConsistent(c);
    EXPECT_EQ(c.score.maxChordEnd, rational(2, 1));
    EXPECT_EQ(c.score.totalEnd, rational(5, 1));
    // The empty voice is whole-bar rests only.
    for (const CMusicChord& chord : c.score.voiceChords[1]) {
        EXPECT_TRUE(chord.notes.empty());
        EXPECT_EQ(chord.getRhythmDur(true), rational(1, 1));
    }
}

TEST(ScoreTableCalc, EmptyVoiceWithUpbeatFillsThePickupFirst)
{
    const Calculated c = calc({{}}, 2);
    ASSERT_EQ(c.beats.upbeat, rational(1, 2));
    expectConsistent(c);
    // The recording ends at 4.5, which is the bar line after four full bars.
    EXPECT_EQ(c.score.totalEnd, rational(9, 2));
    const auto& chords = c.score.voiceChords[0];
    ASSERT_EQ(chords.size(), 5u);
    EXPECT_EQ(chords[0].getRhythmDur(true), rational(1, 2));
    for (size_t i = 1; i < chords.size(); ++i)
        EXPECT_EQ(chords[i].getRhythmDur(true), rational(1, 1));
}

TEST(ScoreTableCalc, ChordNotesSortedByPitchWithTheirToneIndexes)
{
    // Stored with the higher tone first; both start together.
    const Calculated c = calc({{scoreTone(64, rational(0, 1), rational(1, 4)),
                                scoreTone(60, rational(0, 1), rational(1, 4))}});
    const CMusicChord& chord = c.score.voiceChords[0].at(0);
    ASSERT_EQ(chord.notes.size(), 2u);
    EXPECT_EQ(chord.notes[0].getMidiNr(), 60);
    EXPECT_EQ(chord.notes[0].userInfo, 1);
    EXPECT_EQ(chord.notes[1].getMidiNr(), 64);
    EXPECT_EQ(chord.notes[1].userInfo, 0);
}

TEST(ScoreTableCalc, TransposingStaffIsWrittenAboveItsSound)
{
    // Staff 1 is a B-flat instrument (transposition -2): the C it sounds is written as D.
    const ToneTableTone c4 = scoreTone(60, rational(0, 1), rational(1, 4));
    const Calculated c = calc({{c4}, {c4}}, 0, {0, -2});
    EXPECT_EQ(c.score.voiceChords[0].at(0).notes.at(0).getMidiNr(), 60);
    const CMusicNote& written = c.score.voiceChords[1].at(0).notes.at(0);
    EXPECT_EQ(written.getMidiNr(), 62);
    EXPECT_EQ(written.alter, 0);
}

TEST(ScoreTableCalc, ToneSpellingChoiceIsKept)
{
    ToneTableTone flat = scoreTone(61, rational(0, 1), rational(1, 4));
    flat.alter = -1;
    ToneTableTone sharp = scoreTone(61, rational(1, 4), rational(1, 2));
    sharp.alter = 1;
    const Calculated c = calc({{flat, sharp}});
    EXPECT_EQ(c.score.voiceChords[0].at(0).notes.at(0).alter, -1);
    EXPECT_EQ(c.score.voiceChords[0].at(1).notes.at(0).alter, 1);
}

TEST(ScoreTableCalc, StaleRhythmSortIsRefused)
{
    ToneTable tones = toneTable({{}});
    tones.tones[0].append(scoreTone(60, rational(0, 1), rational(1, 4)));
    ScoreTable s;
    EXPECT_DEATH(s.calcScore(steadyBeats(), voiceTable({0}), tones), "Rhythm sort");
}

TEST(ScoreTableNearest, FindsTheLatestStartNotAfterT)
{
    // Voice 0: a quarter at 0 then rests; voice 1: a rest of a quarter, then a quarter at 1/4.
    const Calculated c = calc({{scoreTone(60, rational(0, 1), rational(1, 4))},
                               {scoreTone(62, rational(1, 4), rational(1, 2))}});
    const ScoreTable& s = c.score;
    struct Case
    {
        int voice;
        rational t;
        rational expected;
        int expectedVoice;
        int expectedIndex;
    };
    const int lastIndex = int(s.chordStarts[0].size()) - 1;
    const Case cases[] = {
        {-1, rational(-1, 1), rational(0, 1), 0, 0},     // before everything: entry 0 of voice 0
        {-1, rational(0, 1), rational(0, 1), 0, 0},      // a tie goes to the lowest voice
        {-1, rational(3, 8), rational(1, 4), 0, 1},      // both voices start at 1/4: voice 0 wins
        {1, rational(3, 8), rational(1, 4), 1, 1},
        {-1, rational(100, 1), s.totalEnd, 0, lastIndex}, // after the end: the voice end
    };
    for (const Case& k : cases) {
        int voice = -7;
        int index = -7;
        EXPECT_EQ(s.nearestChordRhythmT(k.voice, k.t, &voice, &index), k.expected) << k.t.getD();
        EXPECT_EQ(voice, k.expectedVoice) << k.t.getD();
        EXPECT_EQ(index, k.expectedIndex) << k.t.getD();
    }
    EXPECT_EQ(s.nearestChordRhythmT(-1, rational(1, 1), nullptr, nullptr), rational(1, 1));
}

TEST(ScoreTableNearest, NoVoicesGiveMinusOneAndLeaveOutputs)
{
    ScoreTable s;
    s.init(0);
    int voice = 5;
    int index = 6;
    EXPECT_EQ(s.nearestChordRhythmT(-1, rational(1, 1), &voice, &index), rational(-1, 1));
    EXPECT_EQ(voice, 5);
    EXPECT_EQ(index, 6);
}

TEST(ScoreTableTies, ChainsFoundFromAnyPiece)
{
    // A note from 3/4 to 9/4 is split at two bar lines into three tied pieces, after rests.
    const Calculated c = calc({{scoreTone(60, rational(3, 4), rational(9, 4))}});
    const ScoreTable& s = c.score;
    const auto& chords = s.voiceChords[0];
    ASSERT_GE(chords.size(), 4u);
    EXPECT_TRUE(chords[0].notes.empty());
    int first = 0;
    while (chords[size_t(first)].notes.empty())
        ++first;
    int last = first;
    while (last + 1 < int(chords.size()) && !chords[size_t(last + 1)].notes.empty())
        ++last;
    ASSERT_EQ(last - first, 2) << "three tied pieces";
    for (int i = first; i <= last; ++i) {
        EXPECT_EQ(s.tieBeginInd(0, i), first);
        EXPECT_EQ(s.tieEndInd(0, i), last);
    }
    // The rest before is no chain; index 0 and the voice end stay as they are.
    EXPECT_EQ(s.tieBeginInd(0, 0), 0);
    EXPECT_EQ(s.tieEndInd(0, 0), 0);
    const int end = int(chords.size());
    EXPECT_EQ(s.tieBeginInd(0, end), end);
    EXPECT_EQ(s.tieEndInd(0, end), end);
}
