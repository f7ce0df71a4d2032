#pragma once

#include "music/CMusicNote.h"
#include "rational.h"

#include <QString>
#include <vector>

class CArchive;
class CMusicKey;
struct ScoreChord;

// One event of a voice: a chord of written notes or, without notes, a rest, with its note value.
class CMusicChord
{
public:
    enum Flags {
        chordDot = 0x01,           // duration x 3/2
        chordTriplet = 0x02,       // duration x 2/3
        chordTieToNext = 0x04,
        chordTieFromPrev = 0x08,
        chordTripletBegin = 0x10,  // first chord of a triplet group
        chordTripletEnd = 0x20,    // last chord of a triplet group
        chordExactDur = 0x40       // exactDur holds the duration; value and flags approximate it
    };
    // Flags the score library understands; chordExactDur stays inside the music model.
    static constexpr int SCORE_FLAGS = 0x3F;

    short duration = 4;            // note value as the denominator of a whole note (1..32)
    rational exactDur{0, 1};
    int flags = 0;
    std::vector<CMusicNote> notes; // empty: a rest

    CMusicChord() = default;

    rational getRhythmDur(bool exact) const;
    // Note value, dot, triplet and exactness from a duration in whole notes; keeps the tie and
    // triplet-group flags.
    void setRhythmDur(rational d);

    // Plain note value (1, 2, 4, ... 32) nearest to x whole notes; the longer value on a tie.
    static int nearestRhythmDur(double x);
    // x whole notes snapped to the nearest 1/1536, halves upwards.
    static rational ratRhythmDur(double x);

    // Removes notes whose diatonic pitch a later note repeats (F and F sharp leave the later one).
    void removeDupl();
    int findNoteUserInfo(int info) const;

    // Moves the key by semitones into newKey and, with chords, rewrites every note for the new key.
    static void transpose(const CMusicKey& key, int semitones, CMusicKey& newKey,
                          std::vector<CMusicChord>* chords, int pref);
    // Orders by sounding pitch, lowest first (highest first when descending); equal sounding
    // pitches are swapped at every comparison.
    static void sortNotesMidiPitch(std::vector<CMusicNote>& notes, bool descending);
    static void makeConsistTies(std::vector<CMusicChord>& chords);

    void getScoreChord(ScoreChord& rec) const;

    // Icon names; the GUI layer turns them into icons.
    static QString getNoteIconName(int value);
    static QString getRestIconName(int value);
    static QString getTripletIconName();

    // Loading refuses (marks the archive corrupt, keeps the chord) an invalid note value, a bad
    // exact duration, a note count the data cannot hold and notes out of range.
    void serialize(CArchive& ar);
};
