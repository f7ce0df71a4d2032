#pragma once

#include "music/CMusicChord.h"
#include "rational.h"

#include <vector>

class BeatTable;
class ToneTable;
class VoiceTable;

// The notation of a document's recognised tones: per output voice the chords and rests with
// their start times, every voice filled with rests to one common end on a bar line that
// covers the recording. Derived data: it is never stored and is recomputed from the tone
// table's notation times whenever tones, beats, voices or the recognition change. It has no
// lock of its own; the document's edit operations and finishing are its only writers.
class ScoreTable
{
public:
    // Per voice the chords and rests in time order. Each chord's notes are sorted by sounding
    // pitch, lowest first, and carry the index of their tone in the voice's tone list as userInfo.
    std::vector<std::vector<CMusicChord>> voiceChords;
    // Per voice the start of every chord in rhythm time (whole notes from the rhythm origin),
    // followed by the end of the voice: one entry more than the voice's chords, entry 0 is 0.
    std::vector<std::vector<rational>> chordStarts;
    rational maxChordEnd;  // the latest voice end before the voices were filled up
    rational totalEnd;     // the common end of all voices

    // One voice.
    ScoreTable();

    // `voices` empty voices, each with the single start 0; both ends 0.
    void init(int voices);

    // Recomputes everything from the tones' notation times, the time signature and upbeat,
    // the key and the staff transpositions. Needs the tone table's rhythm sort.
    void calcScore(const BeatTable& beats, const VoiceTable& voices, const ToneTable& tones);

    // The latest chord start (or voice end) not after t, in one voice or, with voice < 0, in
    // all voices, where the lowest voice wins ties. The voice and index of that entry go to the
    // out-parameters when given. Without any voice the result is -1 and they stay untouched.
    rational nearestChordRhythmT(int voice, rational t, int* foundVoice, int* foundIndex) const;

    // First and last chord of the tie chain holding chord `index` of the voice.
    int tieBeginInd(int voice, int index) const;
    int tieEndInd(int voice, int index) const;

private:
    void checkVoice(int voice, const char* method) const;
    // Starts of the voice's chords from 0 on, with the end of the voice as the last entry.
    void calcChordStarts(int voice);
    void createVoiceChords(int voice, const BeatTable& beats, const VoiceTable& voices, const ToneTable& tones);
};
