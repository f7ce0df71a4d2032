#pragma once
// Turning recognised tones into notation: rhythm times from real times, quantised starts and ends
// on a grid of straight and triplet positions, and the sequence of chords and rests of one voice.
//
// All musical times are exact whole notes counted from the rhythm origin (the first beat). Bars
// start where time + upbeat is a whole multiple of the bar duration; the upbeat must lie in
// [0, bar duration). The tone vectors are parallel, one entry per tone of one voice, sorted by start.

#include "rational.h"

#include <vector>

class CAlteration;
class CMusicChord;
class CMusicKey;
class CMusicTime;
class CQuantSettings;
class CTempoMap;
class CToneScoreSettings;

// r0/r1 receive the rhythm times of the real times t0/t1 (seconds after the origin; negative
// times count as 0). Different input sizes are a broken invariant.
void convertToneTimesToRhythmT(const std::vector<double>& t0, const std::vector<double>& t1, const CTempoMap& map,
                               std::vector<double>& r0, std::vector<double>& r1);

// Snaps the rhythm starts r0 and ends r1 onto the grid of quant (per tone overridable through
// toneSettings, which may be null) and writes them to q0/q1.
//
// t0/t1 are the tones' real times; they only decide whether two tones that the grid would merge
// started further apart than the minimum chord time (then the grid is refined for them, down to
// placing the second 1/32 after the first). Triplet positions are kept only for tones inside a
// complete triplet group, whose members then last one triplet unit each. A gap after a chord
// shorter than the smallest rest is closed up to the next start or bar line.
void quantizeToneRhythmTimes(const std::vector<double>& t0, const std::vector<double>& t1,
                             const std::vector<double>& r0, const std::vector<double>& r1,
                             const std::vector<CToneScoreSettings>* toneSettings, const CMusicTime& time,
                             rational upbeat, const CQuantSettings& quant, std::vector<rational>& q0,
                             std::vector<rational>& q1);

// Replaces chords by the voice's sequence: tones with equal starts form one chord (spelled in key,
// with the alteration or, per tone, all flat or all sharp through toneSettings' alter), gaps become
// rests, and the sequence is filled with rests up to the next bar line. Each note's userInfo is
// the tone's entry of toneIndexes, or its position in the input when toneIndexes is null.
void createChords(const std::vector<rational>& starts, const std::vector<rational>& ends,
                  const std::vector<int>& pitches, const std::vector<CToneScoreSettings>* toneSettings,
                  const std::vector<int>* toneIndexes, const CMusicTime& time, rational upbeat, const CMusicKey& key,
                  const CAlteration& alteration, std::vector<CMusicChord>& chords);

// Appends rests covering [from, to); each rest ends on a multiple of its own length counted from
// its bar's start.
void createRestSequence(const CMusicTime& time, rational upbeat, rational from, rational to,
                        std::vector<CMusicChord>& chords);

// Appends the notes of chord for [from, to): one triplet chord when the length is a triplet
// value, else the longest (dotted) values that fit, split at bar lines and tied together.
void createChordSequence(const CMusicTime& time, rational upbeat, rational from, rational to,
                         const CMusicChord& chord, std::vector<CMusicChord>& chords);

// Like createRestSequence, but the parts before the first and after the last 1/32 point of
// [from, to) become rests of exact duration, so that any boundaries are covered exactly.
void createRestSequenceEx(const CMusicTime& time, rational upbeat, rational from, rational to,
                          std::vector<CMusicChord>& chords);
