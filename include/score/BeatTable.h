#pragma once

#include "CInterSplineExt.h"
#include "music/CMusicTime.h"
#include "music/CTempoMap.h"
#include "rational.h"
#include "score/BeatLine.h"
#include "score/BeatMarker.h"

#include <QVector>

#include <vector>

class CArchive;
class OnsetValues;
class QuantRaster;
struct BeatRecog3Param;

// The beats of one recording: the user's markers, the beat lines tracked from them and from
// the onsets, and the time signature. From the lines it derives the rhythm origin, the tempo
// map, the upbeat and a tempo curve. Positions are spectrum samples; rhythm time counts whole
// notes from the first beat line. The table has no lock of its own: its owner guards it.
class BeatTable
{
public:
    int sampleCount = 1;
    double sampleDur = 0.01;   // seconds per spectrum sample
    CMusicTime musicTime;
    QVector<BeatMarker> markers;    // sorted by sample, at most one per sample
    QVector<BeatLine> beatLines;    // strictly increasing samples

    // Derived from beatLines and musicTime by calcBeats2, never stored.
    int originSample = 0;      // sample of rhythm time 0 (the first beat line)
    CTempoMap tempoMap;        // rhythm time from the origin <-> seconds from the origin
    rational upbeat;           // position of rhythm time 0 in its bar, 0 <= upbeat < bar duration
    CInterSplineExt tempoSpline;  // beats per minute over seconds, one knot per beat interval

    bool markersConsistent = false;  // the last tracking met every marker

    BeatTable();
    // Back to 4/4 without markers and lines. sampleDur must be positive.
    void init(int sampleCount, double sampleDur);

    // Tracks the beats, then derives the tempo data.
    void calcBeats(const OnsetValues& onsets);
    void calcBeats1(const OnsetValues& onsets);
    void calcBeats2();

    // The tracker's input for the whole recording from the given markers (markers outside the
    // recording are ignored) and the onsets.
    void getValuesForBeatRecog(const QVector<BeatMarker>& markers, const OnsetValues& onsets,
                               BeatRecog3Param& param, std::vector<double>& onsetMeasure,
                               std::vector<double>& distMeasure, std::vector<int>& constraints,
                               std::vector<int>& barConstraints) const;

    // Versioned (a newer version throws WrongVersionException). Loading refuses damaged data
    // (marks the archive corrupt and keeps the table) and rebuilds the derived fields.
    void serialize(CArchive& ar);

    double totalDur() const { return sampleCount * sampleDur; }
    // Smallest marker distance (0.2 s), shortest bar (300 beats per minute) and longest bar
    // (50 beats per minute) in samples, at least 1.
    int minBeatSampleDist() const;
    int minBarSampleDist() const;
    int maxBarSampleDist() const;

    // Seconds from the start of the recording of a rhythm time (negative counts as 0).
    double rhythmT2Time(double r) const;
    // Rhythm time of seconds from the start; -1 before the origin.
    double time2RhythmT(double t) const;

    rational barBegin(rational r) const;
    rational barEnd(rational r) const;
    rational barRhythmT(rational r) const;
    bool isBeatRhythmT(rational r) const;
    // r snapped to the work raster (or its triplet raster when that is strictly closer), >= 0.
    rational quantRhythmT(double r, const QuantRaster& raster) const;

    // Index of the marker or line at exactly this sample, or -1.
    int beatMarkerAtSample(int s) const;
    int beatLineAtSample(int s) const;

private:
    bool loadChecked(CArchive& ar, BeatTable& loaded);
};
