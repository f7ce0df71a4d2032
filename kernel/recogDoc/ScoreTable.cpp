/*
 * Builds the notated score from the tone table. calcScore turns each voice's tones, taken in
 * rhythm order, into chords and records where each chord starts. It then pads every voice with
 * rests up to a common end that covers the recording in whole bars. For each voice, chordStarts
 * holds one entry more than its chords, the last being the voice's end. The lookup methods read
 * these tables and need a voice that checkVoice accepts.
 */
#include "kernel/recogDoc/ScoreTable.h"

#include "ERR.h"
#include "kernel/recogDoc/ToneTable.h"
#include "music/CAlteration.h"
#include "music/CToneScoreSettings.h"
#include "music/rhythmQuantization.h"
#include "score/BeatTable.h"
#include "score/VoiceTable.h"

#include <algorithm>

ScoreTable::ScoreTable()
{
    // One empty voice, so that chordStarts[0].back() is defined.
    init(1);
}

void ScoreTable::init(int voices)
{
    if (voices < 0)
        ERR(QString("ScoreTable::init - Invalid voice count %1").arg(voices));
    voiceChords.assign(size_t(voices), {});
    // A single zero start per voice keeps the rule of one start more than there are chords.
    chordStarts.assign(size_t(voices), {rational(0, 1)});
    maxChordEnd = rational(0, 1);
    totalEnd = rational(0, 1);
}

void ScoreTable::calcScore(const BeatTable& beats, const VoiceTable& voices, const ToneTable& tones)
{
    const rational barDur = beats.musicTime.getRhythmDur();
    // A bar of no duration would make the padding loop below never end.
    if (barDur <= rational(0, 1))
        ERR("ScoreTable::calcScore - Time signature without duration");
    // The voice count comes from the tone table, not the voice table.
    const int voiceCount = tones.tones.size();
    voiceChords.assign(size_t(voiceCount), {});
    chordStarts.assign(size_t(voiceCount), {});

    maxChordEnd = rational(0, 1);
    for (int v = 0; v < voiceCount; ++v) {
        createVoiceChords(v, beats, voices, tones);
        calcChordStarts(v);
        // The last start of each voice is its end, so maxChordEnd becomes the latest end over all
        // voices.
        maxChordEnd = std::max(maxChordEnd, chordStarts[size_t(v)].back());
    }

    // The score runs on in whole bars until it covers the end of the recording.
    const double recordingEnd = beats.time2RhythmT(beats.totalDur());
    totalEnd = maxChordEnd;
    // Compared as doubles. For example, with maxChordEnd 3, barDur 1 and a recording end of 4.5,
    // totalEnd steps through 3, 4 and 5.
    while (recordingEnd > totalEnd.getD())
        totalEnd += barDur;

    for (int v = 0; v < voiceCount; ++v) {
        std::vector<CMusicChord>& chords = voiceChords[size_t(v)];
        const size_t first = chords.size();
        // Rests run from the voice's own end to totalEnd, and each rest's start is appended so the
        // one-extra-start rule still holds.
        createRestSequence(beats.musicTime, beats.upbeat, chordStarts[size_t(v)].back(), totalEnd, chords);
        for (size_t i = first; i < chords.size(); ++i)
            chordStarts[size_t(v)].push_back(chordStarts[size_t(v)].back() + chords[i].getRhythmDur(true));
    }
}

void ScoreTable::createVoiceChords(int voice, const BeatTable& beats, const VoiceTable& voices,
                                   const ToneTable& tones)
{
    const QVector<ToneTableTone>& list = tones.tones[voice];
    // sortByRhythm must match the voice's tones; a size mismatch is treated as out of date.
    if (voice >= tones.sortByRhythm.size() || tones.sortByRhythm[voice].size() != list.size())
        ERR(QString("ScoreTable::calcScore - Rhythm sort of voice %1 is not up to date").arg(voice));

    std::vector<rational> starts, ends;
    std::vector<int> pitches, toneIndexes;
    std::vector<CToneScoreSettings> settings;
    // Tones enter in rhythm order, and toneIndexes keeps each one's position in the unsorted tone
    // list.
    for (int index : tones.sortByRhythm[voice]) {
        const ToneTableTone& tone = list[index];
        starts.push_back(tone.scoreStart);
        ends.push_back(tone.scoreEnd);
        pitches.push_back(tone.pitch);
        toneIndexes.push_back(index);
        CToneScoreSettings s;
        s.alter = short(tone.alter);
        settings.push_back(s);
    }
    std::vector<CMusicChord>& chords = voiceChords[size_t(voice)];
    createChords(starts, ends, pitches, &settings, &toneIndexes, beats.musicTime, beats.upbeat, tones.key,
                 CAlteration(), chords);

    // A transposing instrument is written above or below its sound. A tone table with more
    // voices than the voice table (possible for a moment while a set-up changes) is written
    // as it sounds.
    int staff = 0;
    int voiceInStaff = 0;
    voices.getStaffFromVoice(voice, staff, voiceInStaff);
    const int transposition = staff < voices.staffTranspositions.size() ? voices.staffTranspositions[staff] : 0;
    if (transposition != 0) {
        CMusicKey writtenKey;
        // The chords are transposed by the negated staff transposition; the written key is
        // computed but not kept.
        CMusicChord::transpose(tones.key, -transposition, writtenKey, &chords, 0);
    }
    // Notes are sorted by MIDI pitch only after any transposition.
    for (CMusicChord& chord : chords)
        CMusicChord::sortNotesMidiPitch(chord.notes, false);
}

void ScoreTable::calcChordStarts(int voice)
{
    std::vector<rational>& starts = chordStarts[size_t(voice)];
    // Starts at zero, then adds each chord's duration; for example, durations 1/4 and 1/2 give
    // starts 0, 1/4 and 3/4.
    starts.assign(1, rational(0, 1));
    for (const CMusicChord& chord : voiceChords[size_t(voice)])
        starts.push_back(starts.back() + chord.getRhythmDur(true));
}

rational ScoreTable::nearestChordRhythmT(int voice, rational t, int* foundVoice, int* foundIndex) const
{
    int first = 0;
    int last = int(chordStarts.size()) - 1;
    // A negative voice searches all voices; otherwise only that one, which must be valid.
    if (voice >= 0) {
        checkVoice(voice, "nearestChordRhythmT");
        first = last = voice;
    }
    rational best(-1, 1);
    int bestVoice = -1;
    int bestIndex = -1;
    for (int v = first; v <= last; ++v) {
        const std::vector<rational>& starts = chordStarts[size_t(v)];
        if (starts.empty())
            continue;
        const auto after = std::upper_bound(starts.begin(), starts.end(), t);
        // upper_bound finds the first start after t, so the entry before it is the last start at
        // or before t; if t precedes every start, index 0 is used. For example, starts 0, 1/4 and
        // 3/4 with t = 1/2 give index 1. For t at or past the end, the index is that of the end
        // entry, one past the last chord.
        const int index = after == starts.begin() ? 0 : int(after - starts.begin()) - 1;
        // Across voices the latest such start wins; on equal starts the lower voice is kept.
        if (bestVoice < 0 || starts[size_t(index)] > best) {
            best = starts[size_t(index)];
            bestVoice = v;
            bestIndex = index;
        }
    }
    // The outputs are written only if some voice had starts; otherwise -1 is returned and they are
    // left untouched.
    if (bestVoice >= 0) {
        if (foundVoice)
            *foundVoice = bestVoice;
        if (foundIndex)
            *foundIndex = bestIndex;
    }
    return best;
}

int ScoreTable::tieBeginInd(int voice, int index) const
{
    checkVoice(voice, "tieBeginInd");
    const std::vector<CMusicChord>& chords = voiceChords[size_t(voice)];
    // An index at or past the chord count, such as the end entry of chordStarts, is returned as it
    // is.
    if (index >= int(chords.size()))
        return index;
    // Walks back while a chord is tied from its predecessor, ending on the first chord of the tie
    // run.
    while (index > 0 && (chords[size_t(index)].flags & CMusicChord::chordTieFromPrev))
        --index;
    return index;
}

int ScoreTable::tieEndInd(int voice, int index) const
{
    checkVoice(voice, "tieEndInd");
    const std::vector<CMusicChord>& chords = voiceChords[size_t(voice)];
    // A negative index is returned as it is.
    if (index < 0)
        return index;
    // Walks forward while a chord is tied to the next, stopping at the last chord at the latest.
    while (index + 1 < int(chords.size()) && (chords[size_t(index)].flags & CMusicChord::chordTieToNext))
        ++index;
    return index;
}

void ScoreTable::checkVoice(int voice, const char* method) const
{
    // Both tables are checked, since the lookups index both by voice.
    if (voice < 0 || voice >= int(voiceChords.size()) || voice >= int(chordStarts.size()))
        ERR(QString("ScoreTable::%1 - Invalid voice %2").arg(method).arg(voice));
}
