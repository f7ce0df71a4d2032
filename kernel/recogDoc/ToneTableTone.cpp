/*
 * Holds one tone and moves it between forms: built from a recognition result, written to and read
 * from an archive, and mapped from rhythm time back to samples. Loading reads into a separate tone
 * and takes it over only if the stream is intact and isPlausible accepts it; otherwise the archive
 * is marked corrupt.
 */
#include "kernel/recogDoc/ToneTableTone.h"

#include "CArchive.h"
#include "score/BeatTable.h"
#include "wave/NeuroRecogTone.h"

#include <algorithm>
#include <cmath>

namespace {
// floor(x + 0.5) limited to lo..hi (lo for NaN), so that no double reaches an int out of range.
int roundHalfUpClamped(double x, int lo, int hi)
{
    // Example: 2.5 gives 3, -0.4 gives 0; NaN fails the comparison and returns lo, and values
    // above hi return hi before any conversion to int.
    const double r = std::floor(x + 0.5);
    if (!(r >= lo))
        return lo;
    return r > hi ? hi : int(r);
}
}  // namespace

ToneTableTone::ToneTableTone(const NeuroRecogTone& recognised)
    : pitch(recognised.pitch), alter(recognised.alter), startSample(recognised.startFrame),
      endSample(recognised.endFrame)
{
}

void ToneTableTone::serialize(CArchive& ar)
{
    if (ar.isStoring()) {
        serializeFields(ar);
        return;
    }
    // Reading into a separate tone keeps this one unchanged when the data is refused.
    ToneTableTone loaded;
    loaded.serializeFields(ar);
    if (!ar.isOk() || !loaded.isPlausible()) {
        ar.setCorrupt();
        return;
    }
    *this = loaded;
}

void ToneTableTone::serializeFields(CArchive& ar)
{
    unsigned char version = 1;
    PROVIDE_VERS(ar, version);
    serInt_as16(ar, pitch);
    serInt_as8(ar, velocity);
    serInt_as8(ar, alter);
    serInt32(ar, startSample);
    serInt32(ar, endSample);
    rhythmStart.serialize(ar);
    rhythmEnd.serialize(ar);
    scoreStart.serialize(ar);
    scoreEnd.serialize(ar);
}

bool ToneTableTone::isPlausible() const
{
    // Here finite means a nonzero denominator.
    const auto finite = [](rational r) { return r.getQ() != 0; };
    return pitch >= 0 && pitch <= 127 && velocity >= 0 && velocity <= 127 && alter >= -1 && alter <= 1 &&
           startSample >= 0 && endSample > startSample && finite(rhythmStart) && finite(rhythmEnd) &&
           finite(scoreStart) && finite(scoreEnd);
}

void ToneTableTone::syncSamples(const BeatTable& beats)
{
    const double t0 = beats.rhythmT2Time(rhythmStart.getD());
    const double t1 = beats.rhythmT2Time(rhythmEnd.getD());
    // With sampleCount 0 the start is held at 0 instead of -1.
    const int lastSample = std::max(beats.sampleCount - 1, 0);
    startSample = roundHalfUpClamped(t0 / beats.sampleDur, 0, lastSample);
    // The end may reach sampleCount itself, since endSample is exclusive.
    const int end = roundHalfUpClamped(t1 / beats.sampleDur, 0, beats.sampleCount);
    // Keeps at least one sample: a start at the last sample with an earlier rounded end gives
    // endSample equal to sampleCount.
    endSample = std::max(end, startSample + 1);
}

bool operator==(const ToneTableTone& a, const ToneTableTone& b)
{
    return a.pitch == b.pitch && a.velocity == b.velocity && a.alter == b.alter && a.startSample == b.startSample &&
           a.endSample == b.endSample && a.rhythmStart == b.rhythmStart && a.rhythmEnd == b.rhythmEnd;
}

bool operator!=(const ToneTableTone& a, const ToneTableTone& b)
{
    return !(a == b);
}
