#pragma once
// Onset detection: from the tone analysis engine's profiles and carpet, the onsets and
// segments of five segmentation levels, their per-pitch events and amplitudes, and the
// onset measure. The per-frame and per-pitch work runs on the parallel loop and gives the same
// results whatever the number of threads; one detector serves one calcOnsetValues call.
#include "wave/FuzzyArea.h"

#include <QVector>
#include <map>
#include <set>
#include <vector>

class CBackgrWorkProt;
class CFilterWindow;
class OnsetValues;
class ToneRecog;

// The pitch and strength of one onset candidate, parallel to its fuzzy area.
struct OnsetInfo {
    int pitch = 0;
    float strength = 0;
};

class OnsetDetector {
public:
    OnsetDetector();

    // Fills values completely; false when the user cancelled (values are then partly filled
    // and must be discarded). prot may be null: no progress, no cancel.
    bool calcOnsetValues(ToneRecog* trec, OnsetValues& values, CBackgrWorkProt* prot);

    // The stages of calcOnsetValues, in this order; false means cancelled.
    bool initHelpValues(ToneRecog* trec, OnsetValues* values, CBackgrWorkProt* prot);
    void calcGeneralValues();
    bool calcSegments(int level, CBackgrWorkProt* prot);
    void calcOnsetMeasure();

    // Amplitude filters on a pitch x segment table for the pitch indices from..to.
    static void filterNoiseLowPitch(std::vector<std::vector<float>>& ampl, int from, int to);
    static void filterNoiseHighPitch(std::vector<std::vector<float>>& ampl, int from, int to);

    // Onset candidates of one level; each appends an area and an info in step.
    void findSmoothOnsets(QVector<FuzzyArea>& areas, QVector<OnsetInfo>& infos);
    void findSharpOnsets(QVector<FuzzyArea>& areas, QVector<OnsetInfo>& infos, int pass);
    void findBasicOnsets(QVector<FuzzyArea>& areas, QVector<OnsetInfo>& infos, int level);
    // Whether the pitch's background amplitude rises at one of sample-range..sample+range.
    bool confirmOnset(int pitch, int sample, int range, int window, double factor) const;
    // The sharp passes without a background test drop their peaks of one pitch that come in a
    // run of at least RippleRunLength at a steady spacing between RippleMinPeriod and
    // RippleMaxPeriod seconds: the loudness of a held tone ripples with a SoundFont's loop or
    // vibrato, and a bowed ensemble's detuned layers beat, by more than the passes' past weight,
    // but at a steady rate. The held tone's own onset comes from the pass with the background
    // test and the smooth onsets. RippleRunLength 0 keeps every peak, as the passes were first
    // laid out.
    static constexpr int RippleRunLength = 4;
    static constexpr double RippleMinPeriod = 0.1;
    static constexpr double RippleMaxPeriod = 0.3;
    // A note struck again at such a steady rate (repeated eighths, sixteenths, repeated chords)
    // is no swell: the new attack breaks into the sounding tone, and its click and the restart
    // of the pitch's line smear its energy into the semitones on either side for a frame or
    // two, where a swell only raises the pitch's own line and partials. So a peak of a run is
    // kept where the semitones beside the pitch rise at the peak, above their quietest in the
    // 0.1 s before, by RestrikeFlash or more of the pitch's own loudness (a hammer, a plucked
    // string or a mallet: 0.06 and up with every test font; a flute's swells stay below 0.02).
    // RestrikeFlash 0 drops every peak of a run.
    static constexpr double RestrikeFlash = 0.04;
    // The strokes of a run kept so weigh in the onset measure as one note from the run's first
    // onset, as the merged note did: a run of even strokes of one pitch says little about which
    // of them is the beat, and counted stroke by stroke a solo marimba's repeated eighths got
    // their bar lines a beat off and its sixteenths twice the tempo. False counts every stroke.
    static constexpr bool RunWeighsAsOneNote = true;
    // A note bowed or blown again after a short gap rises too slowly against the release in the
    // gap for the passes of level RestrikeLevel; their onset falls on its upper partials, which
    // start afresh, and the tone assignment hears those as partials of the note that sounds on.
    // So at that level the next sharp pass's peak of a pitch joins the segment border within
    // RestrikeJoinWindow seconds where its octave or twelfth starts, when the pitch's own
    // fundamental fell in the gap before to 1 / RestrikeFall of its level: the note starts
    // again. A held note whose loudness swells (a loop, vibrato, a beating ensemble) does not
    // restart its partials at the borders of other notes. RestrikeJoinWindow 0 keeps the
    // level's onsets as found.
    static constexpr int RestrikeLevel = 2;
    static constexpr double RestrikeJoinWindow = 0.06;
    static constexpr double RestrikeFall = 1.5;
    // The onset measure leaves out the swell of a held tone: at level RestrikeLevel, an onset
    // that no sharp pass found (only the smooth or basic onsets, which follow slow rises), of a
    // pitch whose fundamental sounded just before at more than 1 / SwellRise of the level it
    // reaches after, counts as the tone sounding on. A bowed ensemble's detuned layers make its
    // held chord tones swell by half and more over a second, and those swells, between the
    // beats, outweighed a legato line's notes on them. A note starting from a quiet pitch, or
    // struck again sharply, keeps its onset. SwellRise 0 counts every onset of the level.
    static constexpr double SwellRise = 2.0;
    // Nor do such swells cut the tones: at level RestrikeLevel, at a border where every onset
    // that no sharp pass found is a swell as SwellRise describes and none a restrike, those
    // onsets are dropped, each unless a pitch a partial below it (an octave, a twelfth, up to the
    // sixth partial) sounded louder in the 0.3 s before or started since the pitch's own last
    // onset: the pitch's earlier sound may then have been that note's partial, and the onset a
    // new note over it. A horn's sample loop, which lets the fundamental ebb, and an ensemble's
    // swelling layers cut held notes into repeated ones; a note that starts softly from a quiet
    // pitch keeps the swells of its border. False keeps every onset of the level.
    static constexpr bool SwellKeepsTheTone = true;
    // Sixteenths and repeated chords struck again 0.1 to 0.2 s apart hardly let the struck pitch
    // decay before the next stroke, so its own line rises too little for any pass: the attack
    // shows only beside it, a semitone beside the pitch takes the onset, and the neighbour filter
    // then drops that semitone while the pitch sounds on. So at level RestrikeLevel, where a
    // semitone beside a pitch has an onset and the pitch, louder than it, has none, the pitch
    // starts again there when it is the loudest pitch sounding (AttackLoudest of the loudest or
    // more) and the border's attack spreads around it as a hammer's, a plucked string's or a
    // mallet's click does: both semitones beside the pitch rise at the border, above their
    // quietest in the 0.1 s before, by AttackBeside of the pitch's loudness or more, and six of
    // the ten semitones two to six away by AttackAround or more, not counting those that start
    // notes of their own there. Vibrato, a bowed ensemble's beating and a horn's loop move a held
    // tone's line to one side at a time and stir little around it. And the pitch must sound on:
    // its level from 0.05 s after the border at least AttackSoundsOn of its level just before, for
    // notes that stop short click as well. The onsets added count in the onset measure as the
    // pitch sounding on, as the restrikes joined do. AttackBeside 0 adds no onset.
    static constexpr double AttackBeside = 0.03;
    static constexpr double AttackAround = 0.013;
    static constexpr double AttackLoudest = 0.9;
    static constexpr double AttackSoundsOn = 0.5;

    // Sets the working tables from sums computed elsewhere (tests and research tools): values
    // must be initialised for the recording; the running sums have one column more than
    // samples. Replaces initHelpValues; calcGeneralValues and the later stages follow.
    void setHelpValues(OnsetValues* values, double tickL, std::vector<float> amplSum,
                       std::vector<std::vector<float>> profileSum, std::vector<std::vector<float>> backgrSum);

    // The full-scale amplitude of a recording: the 0.9 quantile of its amplitude sums, at
    // least half their maximum.
    static float calcFullAmpl(const std::vector<float>& amplSum);
    // Keeps per segment only the pitches that stand above both neighbours (the lower pitch
    // wins a tie).
    static void suppressNeighbours(std::vector<std::vector<float>>& ampl);
    // Normalised weighted smoothing; the window size must be odd.
    static void filterVector(const CFilterWindow& window, std::vector<float>& v, bool skipCentre);
    static float getQuantil(const std::vector<float>& v, double q);

private:
    struct Candidates {
        QVector<FuzzyArea> areas;
        QVector<OnsetInfo> infos;
        // Per candidate whether it is a stroke of a steady run (regularRuns) kept as struck
        // again; empty where none is.
        std::vector<bool> inRun;
        void append(const Candidates& more);
    };
    enum CandidateKind { SmoothKind, SharpKind, BasicKind };
    const Candidates& cachedCandidates(int kind, int param);
    // Removes the candidates marked in `ripple` (one flag per candidate).
    static void dropRipple(Candidates& c, const std::vector<bool>& ripple);
    // How far the semitones beside the pitch rise at the sample above their quietest in the 0.1 s
    // before, against the pitch's own loudness; and whether that makes the peak a new attack.
    double neighbourFlash(int pitch, int sample) const;
    bool struckAgain(int pitch, int sample) const;
    // The pitch's own loudness around the sample (0.1 s before to 0.05 s after), and how far a
    // profile row rises at the sample above its quietest in the 0.1 s before (0 outside the rows).
    double ownLoudness(int pitch, int sample) const;
    double rowRise(int row, int sample) const;
    // Whether the attack at the sample spreads around the pitch and the pitch is the loudest
    // sounding, as AttackBeside describes; `starting` holds the pitches with onsets there.
    bool attackSpreads(int pitch, int sample, const std::vector<int>& starting) const;
    bool loudestAt(int pitch, int sample) const;
    // The pitches louder than a semitone beside them that has an onset at a border (found, the
    // level's onsets) and that start again there, as AttackBeside describes; one list per border.
    std::vector<std::vector<int>> neighbourAttacks(const std::vector<int>& border,
                                                   const std::vector<std::vector<int>>& found) const;
    // Adds to the onsets of the segment borders (ascending samples) the pitches that start
    // again there, as RestrikeJoinWindow describes; the pitches added are kept in m_restruck.
    void joinRestrikes(const std::vector<int>& border, std::vector<std::vector<int>>& onsetPitches);
    // Drops from the onsets of the segment borders the swells of held tones, as
    // SwellKeepsTheTone describes.
    void dropHeldSwells(const std::vector<int>& border, std::vector<std::vector<int>>& onsetPitches) const;
    // Whether a pitch a partial below sounded louder than the pitch in the 0.3 to 0.05 s before
    // the sample.
    bool louderPitchBelow(int pitch, int sample) const;
    // Whether a pitch a partial below has an onset at one of the borders first .. last.
    static bool pitchBelowStarted(int pitch, int first, int last, const std::vector<std::vector<int>>& onsetPitches);
    // The level of the pitch's fundamental in the 0.05 s from a sample on, and the highest
    // such level of the samples first .. last.
    double fundamentalLevel(int pitch, int from) const;
    double highestLevel(int pitch, int first, int last) const;
    // Whether the fundamental of the pitch fell by RestrikeFall in the gap before the sample.
    bool fellBefore(int pitch, int sample) const;
    // Whether the pitch's fundamental reaches in the 0.3 s from the sample on less than
    // SwellRise times its level in the 0.3 to 0.05 s before: the pitch sounded on.
    bool soundedBefore(int pitch, int sample) const;
    // The sharp onsets come in passes 1..NumSharpPasses of growing sensitivity.
    static constexpr int NumSharpPasses = 4;
    // The basic onsets' ratio differs for the levels 0, 1 and 2; the higher levels share level 2's.
    static constexpr int NumBasicRatios = 3;
    // The sharp passes firstPass..lastPass at once, out[pass - firstPass]: their rise sums are
    // the same.
    void findSharpOnsetPasses(int firstPass, int lastPass, Candidates* out);
    // The basic onsets of the levels firstLevel..lastLevel at once, out[level - firstLevel]:
    // only their ratio differs.
    void findBasicOnsetLevels(int firstLevel, int lastLevel, Candidates* out);

    int dur(double seconds) const;
    // Smoothing windows need an odd size: even sizes grow by one.
    static int oddSize(int n) { return (n % 2 != 0) ? n : n + 1; }
    // Window sums over samples a..b-1 of the running-sum tables.
    double profileWindow(int row, int a, int b) const;
    double backgrWindow(int pitch, int a, int b) const;
    void calcSegmentAmpl(const std::vector<int>& border, std::vector<std::vector<float>>& ampl) const;
    // The sample after which the recording stays silent or the last notes have died away:
    // the amplitude sum stays below FadedShare of its peak in the LastNotesSeconds before the
    // last sample that is heard (HeardShare of the loudest since the last onset), moved back to
    // the start of the steep fall before it (the release). The sample count when the music
    // sounds to the end.
    int soundEnd(int lastOnset) const;
    static constexpr double HeardShare = 0.001;
    static constexpr double LastNotesSeconds = 2.0;
    static constexpr double FadedShare = 0.05;
    // The fall of the amplitude sum within 0.03 s that counts as a release.
    static constexpr double ReleaseFall = 1.25;

    // The running sums of the help values, on the parallel loop; false means cancelled.
    bool sumProfiles(ToneRecog* trec, CBackgrWorkProt* prot);
    bool sumBackgrounds(ToneRecog* trec, CBackgrWorkProt* prot);
    void smoothAmplSums();

    OnsetValues* m_values = nullptr;
    double m_tickL = 0.01;
    int m_minPitch = 0;
    int m_numSamples = 0;
    int m_numPitches = 0;
    int m_numExtPitches = 0;
    // Running sums over time, one column more than samples: column i sums samples 0..i-1.
    std::vector<std::vector<float>> m_profileSum; // [extended pitch][sample + 1]
    std::vector<std::vector<float>> m_backgrSum;  // [pitch][sample + 1]
    std::vector<float> m_sampleAmplSum;
    std::vector<float> m_sampleAmplSumSm;
    std::vector<float> m_sampleAmplSumSm2;
    std::map<int, Candidates> m_candidateCache;
    // The (pitch, segment) onsets of level RestrikeLevel that joinRestrikes added.
    std::set<std::pair<int, int>> m_restruck;
    // The (pitch, segment) onsets of level RestrikeLevel that a sharp pass found.
    std::set<std::pair<int, int>> m_sharpOnsets;
    // The others of them whose pitch sounded before (soundedBefore): the swells of held tones,
    // as the level found them, before dropHeldSwells.
    std::set<std::pair<int, int>> m_swells;
    // The (pitch, segment) onsets of level RestrikeLevel that only strokes of steady runs chose.
    std::set<std::pair<int, int>> m_runStrokes;
};
