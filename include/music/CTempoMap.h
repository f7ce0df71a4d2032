#pragma once

#include <vector>

class CArchive;

// Maps rhythm time (whole notes) to real time (seconds) and back under a piecewise constant tempo,
// given as seconds per whole note (2.0 = 120 quarter notes per minute). Rhythm time 0 and second 0
// both stand for the rhythm origin. Beyond the last segment start the last tempo continues.
class CTempoMap
{
public:
    // One entry per segment. segRhythmT starts at 0 and increases strictly; segTime follows from
    // the tempos; segSPerRhT is positive and no two neighbours are equal.
    std::vector<double> segRhythmT;
    std::vector<double> segTime;
    std::vector<double> segSPerRhT;

    CTempoMap();
    explicit CTempoMap(double sPerRhT);

    // Replaces the map. rhythmT[0] must be 0 and every tempo positive; an entry whose tempo equals
    // the running one, or whose rhythm time is not after the last accepted one, is dropped.
    void setFromRhythmT(const std::vector<double>& rhythmT, const std::vector<double>& sPerRhT);

    double getTempoAtRhythmT(double r) const;
    double getTempoAtTime(double t) const;
    // Negative inputs count as 0.
    double rhythmT2Time(double r) const;
    double time2RhythmT(double t) const;

    void scaleTempo(double factor);

    // Loading refuses (marks the archive corrupt, keeps the map) vectors that break the invariants.
    void serialize(CArchive& ar);

private:
    bool isConsistent() const;
};

// Tempo and time unit conversions (q quarter notes per minute, s seconds per whole note,
// us microseconds per quarter note, tpq ticks per quarter note). No guard against zero divisors.
double quPerMin2sPerRhT(double q);
double sPerRhT2quPerMin(double s);
double quPerMin2usPerQu(double q);
double usPerQu2quPerMin(double us);
double sPerRhT2usPerQu(double s);
double usPerQu2sPerRhT(double us);
double tick2RhythmT(int tpq, int ticks);
int rhythmT2Tick(int tpq, double r);
