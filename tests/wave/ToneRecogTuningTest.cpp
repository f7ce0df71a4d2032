#include "wave/ToneRecog.h"

#include "wave/CWaveSpectrum.h"
#include "wave/RecogKey.h"

#include "audioTestTools.h"
#include "valueCodes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An engine over a hand-filled carpet: the estimates read nothing but the carpet.
class TuningFixture : public ::testing::Test {
protected:
    void setUpEngine(int numFrames, int numChan, double stdPitchFrq = 440.0)
    {
        for (CWaveSpectrum& s : spectrum) {
            s.setSize(numFrames, 1025);
            s.setSampleRate(100.0);
            s.setFFTFrqs(22050, 2048);
            s.setWaveRate(22050);
            s.setFFTMode(true);
        }
        carpet.setNumChan(numChan);
        carpet.setNumSamples(0); // drop the entries of an earlier set-up
        carpet.setNumSamples(numFrames);
        trec.init(&spectrum[0], numChan == 2 ? &spectrum[1] : nullptr, &carpet, 21, 108, stdPitchFrq);
    }
    // A mono entry, or a stereo one with a right amplitude.
    void addEntry(int frame, int row, double ampl, double right = -1.0)
    {
        CToneCarpetElem e;
        e.ampl[0] = realc8::encode(ampl);
        e.ampl[1] = right < 0 ? 0 : realc8::encode(right);
        e.pitchInd = short(row);
        carpet.sample(frame).entries.push_back(e);
    }
    // The carpet row whose centre lies nearest a pitch (rows are centred at 20.55 + r / 10).
    static int rowOfPitch(double pitch) { return int(std::lround((pitch - 20.55) * 10)); }

    CWaveSpectrum spectrum[2];
    CToneCarpet carpet;
    ToneRecog trec;
};

double cents(double frq)
{
    return 1200.0 * std::log2(frq / 440.0);
}

// Distance in cents between an estimate and a tuning, modulo a semitone: a grid tuned
// +60 cents names the same tones as one tuned -40 cents a semitone lower.
double centsOff(double frq, double expectedCents)
{
    return std::remainder(cents(frq) - expectedCents, 100.0);
}

} // namespace

TEST_F(TuningFixture, TonesOnTheRowAbove440GiveTheDocumentedBias)
{
    setUpEngine(4, 1);
    for (int f = 0; f < 4; ++f) {
        addEntry(f, 485, 0.5);
        addEntry(f, 485 + 120, 0.2); // an octave higher
    }
    double frq = 0, spread = -1;
    ASSERT_EQ(trec.calcStdPitchFrq(-1, 0, 3, frq, spread, nullptr), 0);
    // The estimate uses the centres of the tenth-of-a-semitone rows: +0.05 semitone.
    EXPECT_NEAR(frq, 440.0 * std::pow(2.0, 0.05 / 12), 1e-9);
    EXPECT_NEAR(frq, 441.27, 0.01);
    EXPECT_NEAR(spread, 0.0, 1e-9);
}

TEST_F(TuningFixture, TonesOnASemitoneBorderUseTheFirstNarrowestGrid)
{
    setUpEngine(2, 1);
    addEntry(0, 490, 0.5);
    addEntry(1, 490, 0.5);
    double frq = 0, spread = -1;
    ASSERT_EQ(trec.calcStdPitchFrq(-1, 0, 1, frq, spread, nullptr), 0);
    // All offsets give spread 0; the first (offset -5) counts the rows to semitone 69.
    EXPECT_NEAR(frq, 440.0 * std::pow(2.0, 0.55 / 12), 1e-9);
}

TEST_F(TuningFixture, DetunedTonesAreFoundWithinTheGridResolution)
{
    for (double detune : {-40.0, -25.0, 12.0, 30.0, 45.0}) {
        setUpEngine(6, 1);
        // A few tones, each spread over its two nearest rows as a real carpet shows it.
        for (int f = 0; f < 6; ++f)
            for (int pitch : {57, 64, 69, 72}) {
                double exact = pitch + detune / 100.0;
                double pos = (exact - 20.55) * 10;
                int lo = int(std::floor(pos));
                double w = pos - lo;
                addEntry(f, lo, 0.4 * (1 - w) + 0.001);
                addEntry(f, lo + 1, 0.4 * w + 0.001);
            }
        double frq = 0, spread = 0;
        ASSERT_EQ(trec.calcStdPitchFrq(-1, 0, 5, frq, spread, nullptr), 0) << detune;
        EXPECT_NEAR(centsOff(frq, detune), 0.0, 5.0) << detune;
    }
}

TEST_F(TuningFixture, EmptyCarpetAndCancelling)
{
    setUpEngine(3, 1);
    double frq = 123, spread = 4;
    std::vector<RecogKey> keys(2);
    std::vector<double> scores(2);
    EXPECT_EQ(trec.calcStdPitchFrq(-1, 0, 2, frq, spread, nullptr), 1);
    EXPECT_EQ(frq, 123);
    EXPECT_EQ(spread, 4);
    EXPECT_EQ(trec.calcKey(-1, 0, 2, 1, keys, scores, nullptr), 1);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(scores.empty());
    // A range without frames is no error.
    EXPECT_EQ(trec.calcStdPitchFrq(-1, 2, 1, frq, spread, nullptr), 1);

    for (int f = 0; f < 3; ++f)
        addEntry(f, 485, 0.5);
    audiotest::StopAfterProt stop(0);
    EXPECT_EQ(trec.calcStdPitchFrq(-1, 0, 2, frq, spread, &stop), 2);
    EXPECT_EQ(frq, 123);
    // Asked once, after the first frame of offset -5.
    EXPECT_EQ(stop.values, std::vector<double>({0.0}));
    keys.resize(2);
    scores.resize(2);
    audiotest::StopAfterProt stopKey(0);
    EXPECT_EQ(trec.calcKey(-1, 0, 2, 1, keys, scores, &stopKey), 2);
    EXPECT_EQ(stopKey.values.size(), 1u);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(scores.empty());
}

TEST_F(TuningFixture, ChannelSelection)
{
    setUpEngine(2, 2);
    // Left tuned to 69.25, right (much louder) to 68.75: channel 0 sees only the left.
    addEntry(0, rowOfPitch(69.25), 0.3, 0.0);
    addEntry(1, rowOfPitch(68.75), 0.0, 0.9);
    double frq = 0, spread = 0;
    ASSERT_EQ(trec.calcStdPitchFrq(0, 0, 1, frq, spread, nullptr), 0);
    EXPECT_NEAR(centsOff(frq, 25.0), 0.0, 0.5);
    ASSERT_EQ(trec.calcStdPitchFrq(1, 0, 1, frq, spread, nullptr), 0);
    EXPECT_NEAR(centsOff(frq, -25.0), 0.0, 0.5);

    // Both halves silent: the combined amplitude still counts with the smallest code.
    setUpEngine(1, 2);
    addEntry(0, 485, 0.0, 0.0);
    ASSERT_EQ(trec.calcStdPitchFrq(-1, 0, 0, frq, spread, nullptr), 0);
    EXPECT_NEAR(frq, 441.27, 0.01);
}

TEST_F(TuningFixture, ScaleTonesGiveTheirKey)
{
    setUpEngine(7, 1);
    const int cMajor[] = {60, 62, 64, 65, 67, 69, 71};
    for (int f = 0; f < 7; ++f)
        addEntry(f, (cMajor[f] - 21) * 10 + 5, 0.5);
    std::vector<RecogKey> keys;
    std::vector<double> scores;
    ASSERT_EQ(trec.calcKey(-1, 0, 6, 1, keys, scores, nullptr), 0);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].keyType, 0);
    EXPECT_EQ(keys[0].fifths, 0);
    EXPECT_EQ(scores, std::vector<double>({1.0}));

    // G major scale: F sharp instead of F.
    setUpEngine(7, 1);
    const int gMajor[] = {67, 69, 71, 72, 74, 76, 78};
    for (int f = 0; f < 7; ++f)
        addEntry(f, (gMajor[f] - 21) * 10 + 5, 0.5);
    ASSERT_EQ(trec.calcKey(-1, 0, 6, 3, keys, scores, nullptr), 0);
    EXPECT_EQ(keys[0].fifths, 1);
    EXPECT_EQ(keys[0].keyType, 0);
}

TEST_F(TuningFixture, KeyFollowsTheStandardPitchGrid)
{
    // At 446 Hz (index shift -2) a tone in the first two tenths of F sharp on the 440 Hz grid
    // belongs to F: the scale reads C major instead of G major.
    setUpEngine(7, 1, 446.0);
    ASSERT_EQ(trec.pitchIndShift(), -2);
    const int scale[] = {67, 69, 71, 72, 74, 76, 78};
    for (int f = 0; f < 7; ++f)
        addEntry(f, (scale[f] - 21) * 10 + (scale[f] == 78 ? 1 : 5), 0.5);
    std::vector<RecogKey> keys;
    std::vector<double> scores;
    ASSERT_EQ(trec.calcKey(-1, 0, 6, 1, keys, scores, nullptr), 0);
    EXPECT_EQ(keys[0].fifths, 0);
}
