#pragma once

#include <climits>
#include <functional>
#include <vector>

// Parameters of the beat tracker. Distances are counted in ticks of `tick` seconds.
struct BeatRecog3Param
{
    // Scores a change of beat distance by the ratio x, lo <= x <= hi; 1 for no change.
    using DistFunc = std::function<double(double x, double lo, double hi)>;

    int sampleCount = 1;        // ticks to track
    double tick = 0.01;         // tick length in seconds
    int timeNum = 4;            // beats per bar
    double bar1Weight = 1.15;   // weight of the onset term on a bar line
    double midWeight = 0.5;     // weight of the onset halfway between two beats
    DistFunc distFunc;          // score of a change of beat distance
    double minTempo = 50.0;     // beats per minute
    double maxTempo = 300.0;
    double minDistRel = 1.0 / 1.3;  // smallest ratio of a beat distance to the previous one
    double maxDistRel = 1.3;        // largest ratio
    // Beats slower than this tempo (beats per minute) weigh their onsets by the square root of
    // tempo / slowTempo: a steady pulse that has notes halfway between its beats is then beaten
    // at the faster tempo, as a musician counts it. 0 leaves every tempo alike.
    double slowTempo = 70.0;
    // Beats faster than this tempo weigh their onsets by the square root of fastTempo / tempo.
    // Running eighths over a bass in quarters at ♩ = 80 sound just like quarters over halves at
    // ♩ = 160, and the onsets alone slightly favour the faster count; music in eighths at a
    // moderate tempo is the commoner of the two, so where the faster count lies above about 150
    // per minute such a pulse is beaten at the slower one. 0 leaves every fast tempo alike.
    double fastTempo = 150.0;
    // Beats slower than midFullTempo weigh the onset halfway between them less, falling linearly
    // to none at midNoneTempo. A line of quarters over a bass struck every other beat sounds just
    // like eighths over a bass in quarters at half the tempo; with the full mid weight the
    // bass's accents made the slower count win from about 115 per minute on, and from lower
    // still with a piano whose bass speaks louder. With the fading such a pulse is counted at
    // the faster tempo up to about 150 per minute (quarters at 140 rather than eighths at 70)
    // whatever the instrument. midFullTempo = 0 keeps midWeight at every tempo.
    double midFullTempo = 82.0;
    double midNoneTempo = 58.0;
    // Extra weight of the onset term of the path's first beat when it is a bar line: music that
    // starts on a beat starts on a downbeat unless the accents of later bar lines say otherwise.
    double startBarWeight = 0.3;
    // A first beat struck again halfway (two eighths, say) before a beat that is not is heard as
    // a pickup into bar 1, as in "G A | B C D E |": the extra weight of the path's first beat
    // then goes to the last beat of a bar instead of the bar line. The first half counts as
    // struck when its onset is at least this share of the beat's own, the next beat's half as
    // not struck when its onset is below this share of the first half's; 0 keeps the weight on
    // the bar line.
    double pickupStartShare = 0.25;
    // A pulse at this tempo or faster whose lowest notes alternate between bass and chord is
    // beaten in bass-chord pairs, at half the tempo (see score/bassPairs.h); 0 keeps the pulse.
    // Applied by the beat table when no marker is set.
    double bassPairTempo = 150.0;

    BeatRecog3Param();
};

// Finds the beats of a recording by a dynamic programme over (position in bar, distance to the
// previous beat, tick): the beats follow the onsets, keep the tempo in range, change it smoothly
// and pass through the wanted beats.
//
// Per tick the input holds an onset measure (how strongly a beat is suggested), a distance
// measure (loudness; it weighs the cost of tempo changes), a constraint (see the values below)
// and a bar constraint (-1 free, k >= 0: the path's k-th bar line, counted from 0, is wanted).
// The output is the beat ticks in increasing order, the position in the bar of the first beat,
// and whether every wanted beat and bar line was met.
class BeatRecog3
{
public:
    // Constraint values; 0 .. timeNum - 1 want a beat with exactly that position in the bar
    // (0 = bar line), timeNum wants some beat, timeNum + 1 a beat that is no bar line.
    static constexpr int Free = INT_MIN;
    static constexpr int NoBarLine = -2;
    static constexpr int NoBeat = -1;

    // Tracks on ticks of about newTick seconds and places each beat at full resolution inside
    // its coarse tick. `consistent` may be null.
    void trackBeatEff(double newTick, const BeatRecog3Param& param, const std::vector<double>& onsetMeasure,
                      const std::vector<double>& distMeasure, const std::vector<int>& constraints,
                      const std::vector<int>& barConstraints, int& firstBeatPos, std::vector<int>& beats,
                      bool* consistent) const;
    // Tracks at the parameters' tick. `consistent` may be null.
    void trackBeat(const BeatRecog3Param& param, const std::vector<double>& onsetMeasure,
                   const std::vector<double>& distMeasure, const std::vector<int>& constraints,
                   const std::vector<int>& barConstraints, int& firstBeatPos, std::vector<int>& beats,
                   bool* consistent) const;

    // Distance scores: 1 for x = 1, falling towards the limits (distFunc0 to 0.1 at either
    // limit, distFunc1 as a Gaussian to exp(-4.5)). x outside [lo, hi] is a broken invariant.
    static double distFunc0(double x, double lo, double hi);
    static double distFunc1(double x, double lo, double hi);
};
