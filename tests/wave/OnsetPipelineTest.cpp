// The recognition steps on short synthetic recordings: spectrum, tone carpet, tuning, key
// and onset detection, as the document runs them.
#include "wave/CToneCarpet.h"
#include "wave/CWavePool.h"
#include "wave/CWaveSpectrum.h"
#include "wave/OnsetDetector.h"
#include "wave/OnsetValues.h"
#include "wave/RecogKey.h"
#include "wave/ToneRecog.h"
#include "wave/spectrumFromPool.h"

#include "parallelLoop.h"

#include "../music/archiveTestTools.h"
#include "audioTestTools.h"
#include "onsetTestTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using onsettest::segmentNear;
using onsettest::SynthNote;
using onsettest::ThreadLimit;

namespace {

// The sample rate of every synthetic recording here.
const int RATE = 22050;

// Spectrum, carpet and engine of one recording.
struct Analysis {
    // Leaves carpet and trec unset when the spectrum cannot be built, so each test checks spectrum
    // first.
    explicit Analysis(CWavePool& pool, double stdPitchFrq = 440.0)
    {
        // A stop count of the largest int lets the spectrum and carpet stages run through unless
        // they fail.
        audiotest::StopAfterProt prot(std::numeric_limits<int>::max());
        QString err;
        // FFT size near 0.1 s at RATE; the spectrum frames are spaced 1/100 s apart, matching the
        // factor 100 in frameAt.
        int size = calcNearestFFTSize(0.1, RATE);
        spectrum.reset(createFFTSpectrumFromPool(&pool, nullptr, 1, 0, pool.getSize() - 1, size, 100.0, 1, 2.0,
                                                 true, true, 10000.0, err, &prot));
        if (!spectrum)
            return;
        // Half the FFT length in seconds: frame k covers a window starting at k/100 s, whose
        // centre lies this far later.
        windowCentre = 0.5 * size / RATE;
        carpet.setNumChan(1);
        carpet.setNumSamples(spectrum->getNumSamples());
        trec.init(spectrum.get(), nullptr, &carpet, 21, 108, stdPitchFrq);
        // The carpet spans every frame of the spectrum.
        trec.calcCarpet(0, spectrum->getNumSamples() - 1, &prot);
    }
    // The frame whose window is centred on a time.
    int frameAt(double seconds) const { return int(std::lround((seconds - windowCentre) * 100.0)); }

    std::unique_ptr<CWaveSpectrum> spectrum;
    CToneCarpet carpet;
    ToneRecog trec;
    double windowCentre = 0;
};

} // namespace

TEST(OnsetPipeline, NotesAreFoundWithin50msAndRepeatedNotesSeparately)
{
    // Pitch, start and length in seconds; the three A3 notes test repeats 0.3 s apart.
    const std::vector<SynthNote> notes = {{60, 0.3, 0.45}, {64, 0.8, 0.45}, {67, 1.3, 0.4},
                                          {57, 1.8, 0.25}, {57, 2.1, 0.25}, {57, 2.4, 0.3}};
    CWavePool pool = onsettest::makeRecording(RATE, 3.0, notes);
    Analysis a(pool);
    ASSERT_TRUE(a.spectrum);
    OnsetDetector det;
    OnsetValues values;
    // calcOnsetValues runs the whole detection from the tone recognition, with no protocol.
    ASSERT_TRUE(det.calcOnsetValues(&a.trec, values, nullptr));
    const int finest = OnsetValues::NumLevels - 1;
    for (const SynthNote& n : notes) {
        // A tolerance of 5 frames is 50 ms at 100 frames per second.
        int s = segmentNear(values, finest, a.frameAt(n.start), 5);
        ASSERT_GE(s, 0) << "note at " << n.start << " s";
        EXPECT_EQ(values.segmentEvent(finest, int(n.pitch) - 21, s, 440.0).kind, ToneSegmEvent::Onset)
            << "note at " << n.start << " s";
    }
    // The onset values keep exactly one sample per carpet frame.
    EXPECT_EQ(values.numSamples(), a.trec.numSamples());
    EXPECT_GT(values.maxSampleOnsetMeasure(), 0.f);
}

TEST(OnsetPipeline, SilenceAfterTheMusicIsALastSegmentThatEndsTheTones)
{
    // Two notes, the second cut off at 1.0 s, then silence; and the same notes sounding to the end.
    const std::vector<SynthNote> notes = {{60, 0.2, 0.4}, {64, 0.6, 0.4}};
    // At 2.5 s the notes stop at 1.0 s and silence follows; at 1.0 s the recording ends while they
    // still sound.
    for (double seconds : {2.5, 1.0}) {
        CWavePool pool = onsettest::makeRecording(RATE, seconds, notes);
        Analysis a(pool);
        ASSERT_TRUE(a.spectrum);
        OnsetDetector det;
        OnsetValues values;
        ASSERT_TRUE(det.calcOnsetValues(&a.trec, values, nullptr));
        for (int level = 0; level < OnsetValues::NumLevels; ++level) {
            const int last = values.numSegments(level) - 1;
            ASSERT_GE(last, 0) << level;
            const int begin = values.segmentBorder(level)[size_t(last)];
            int offsets = 0;
            int onsets = 0;
            for (int p = 0; p < values.numPitches(); ++p) {
                const ToneSegmEvent& e = values.segmentEvent(level, p, last, 440.0);
                offsets += e.kind == ToneSegmEvent::Offset ? 1 : 0;
                onsets += e.kind == ToneSegmEvent::Onset ? 1 : 0;
                if (e.kind == ToneSegmEvent::Offset) {
                    // An offset must still name the instrument of the tone it ends.
                    EXPECT_NE(e.instrSet, 0) << level;
                }
            }
            if (seconds > 2) {
                // The silence begins where the second note stops, give or take its window.
                EXPECT_NEAR(begin, a.frameAt(1.0), 8) << level;
                EXPECT_EQ(onsets, 0) << level;
                EXPECT_GE(offsets, 1) << level;
                // Pitch 64 is the note cut off at 1.0 s, so its row must close with an offset.
                EXPECT_EQ(values.segmentEvent(level, 64 - 21, last, 440.0).kind, ToneSegmEvent::Offset) << level;
            } else {
                // Without trailing silence the last segment is ordinary music and ends no tone.
                EXPECT_EQ(offsets, 0) << level;
            }
        }
    }
}

TEST(OnsetPipeline, DetunedRecordingGivesItsStandardPitch)
{
    for (double detune : {0.0, 30.0, -20.0}) {
        std::vector<SynthNote> notes;
        for (int i = 0; i < 6; ++i)
            notes.push_back({57.0 + 2 * i + detune / 100.0, 0.1 + 0.3 * i, 0.3});
        CWavePool pool = onsettest::makeRecording(RATE, 2.0, notes);
        Analysis a(pool);
        ASSERT_TRUE(a.spectrum);
        double frq = 0, spread = 0;
        // A return of 0 is taken as success, with frq receiving the estimated reference frequency.
        ASSERT_EQ(a.trec.calcStdPitchFrq(-1, 0, a.trec.numSamples() - 1, frq, spread, nullptr), 0);
        double cents = 1200.0 * std::log2(frq / 440.0);
        // Within half a carpet row (a tenth of a semitone).
        EXPECT_NEAR(std::remainder(cents - detune, 100.0), 0.0, 5.0) << detune;
    }
}

TEST(OnsetPipeline, CMajorScaleGivesCMajor)
{
    std::vector<SynthNote> notes;
    const int scale[] = {60, 62, 64, 65, 67, 69, 71, 72};
    for (int i = 0; i < 8; ++i)
        notes.push_back({double(scale[i]), 0.1 + 0.25 * i, 0.25});
    CWavePool pool = onsettest::makeRecording(RATE, 2.3, notes);
    Analysis a(pool);
    ASSERT_TRUE(a.spectrum);
    std::vector<RecogKey> keys;
    std::vector<double> scores;
    // Asks for the single best key over all frames, which must come back as exactly one key.
    ASSERT_EQ(a.trec.calcKey(-1, 0, a.trec.numSamples() - 1, 1, keys, scores, nullptr), 0);
    ASSERT_EQ(keys.size(), 1u);
    // No sharps or flats with keyType 0 is what this test takes as C major.
    EXPECT_EQ(keys[0].fifths, 0);
    EXPECT_EQ(keys[0].keyType, 0);
}

TEST(OnsetPipeline, OnsetValuesAreIdenticalWhateverTheThreadCount)
{
    // Long enough for several blocks of frames in each parallel stage; a new note every 0.25 s.
    std::vector<SynthNote> notes;
    for (int i = 0; i < 26; ++i)
        notes.push_back({48.0 + (i * 7) % 24, 0.1 + 0.25 * i, 0.4});
    CWavePool pool = onsettest::makeRecording(RATE, 6.8, notes);
    QByteArray stored[2];
    for (int run = 0; run < 2; ++run) {
        // The second run also goes through the progress protocol, which the pool threads serve alone.
        ThreadLimit limit(run == 0 ? 1 : 4);
        audiotest::StopAfterProt prot(std::numeric_limits<int>::max());
        Analysis a(pool);
        ASSERT_TRUE(a.spectrum);
        // More than 600 frames, about 6 s at 100 frames per second, make the parallel work span
        // several blocks.
        ASSERT_GT(a.trec.numSamples(), 600);
        OnsetDetector det;
        OnsetValues values;
        // prot is passed only in the second run, so the progress order check below has values to
        // test only there.
        ASSERT_TRUE(det.calcOnsetValues(&a.trec, values, run == 0 ? nullptr : &prot));
        EXPECT_GT(values.numSegments(OnsetValues::NumLevels - 1), 20);
        stored[run] = storeRecord(values);
        EXPECT_TRUE(std::is_sorted(prot.values.begin(), prot.values.end())) << "progress went back";
    }
    // The two runs are compared by their stored bytes, so any difference in any value fails.
    EXPECT_EQ(stored[0], stored[1]);
}

TEST(OnsetPipeline, CancellingStopsTheDetection)
{
    CWavePool pool = onsettest::makeRecording(RATE, 2.0, {{60, 0.3, 0.5}});
    Analysis a(pool);
    ASSERT_TRUE(a.spectrum);
    OnsetDetector det;
    OnsetValues values;
    // A stop count of 0 stops the detection at once, so calcOnsetValues reports false.
    audiotest::StopAfterProt prot(0);
    EXPECT_FALSE(det.calcOnsetValues(&a.trec, values, &prot));
}
