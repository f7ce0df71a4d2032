/*
 * Exercises a float sample buffer with a sample rate: its construction defaults, editing of
 * inclusive index ranges, signal synthesis, fitting to the range -1..1, mean and RMS,
 * stereo-to-mono mixing, run-length encoding and the archive formats, including damaged archives.
 * poolOf and valuesOf build pools from literals and read them back as vectors. store and load wrap
 * an archive around a byte array, so written bytes can be checked and fed back. The last two tests
 * force each processor level in turn and require the block routines to match a scalar reference
 * bit for bit.
 */
#include "wave/CWavePool.h"
#include "CArchive.h"
#include "wave/cpuLevel.h"

#include <QBuffer>
#include <QDataStream>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace {

// Sizes the pool to the list before writing by index, so every value has a slot; the rate defaults
// to 44100 so that copyFrom can be seen taking the rate over.
CWavePool poolOf(std::initializer_list<float> values, int rate = 44100)
{
    CWavePool p(int(values.size()));
    p.setRate(rate);
    int i = 0;
    for (float v : values)
        p[i++] = v;
    return p;
}

std::vector<float> valuesOf(const CWavePool& p)
{
    return p.getSamples();
}

} // namespace

// A default pool has rate 10000 and 20000 zero samples; the tick length is 1/rate, so 0.0001, and
// the RMS of silence is 0. A pool built with only a size keeps the default rate.
TEST(CWavePoolBasics, DefaultAndSizedPools)
{
    CWavePool def;
    EXPECT_EQ(def.getRate(), 10000);
    EXPECT_EQ(def.getSize(), 20000);
    EXPECT_DOUBLE_EQ(def.getTickL(), 0.0001);
    EXPECT_EQ(def.getRMS(), 0.0);
    EXPECT_EQ(CWavePool(0).getSize(), 0);
    EXPECT_EQ(CWavePool(7).getRate(), 10000);
}

TEST(CWavePoolBasics, RangeEditing)
{
    CWavePool p = poolOf({1, 2, 3, 4, 5});
    // Inserts two zero samples before index 2, moving 3, 4 and 5 back by two places.
    p.insertSamples(2, 2);
    EXPECT_EQ(valuesOf(p), (std::vector<float>{1, 2, 0, 0, 3, 4, 5}));
    // The range is inclusive: indices 1..3 hold 2, 0, 0, and removing them leaves {1, 3, 4, 5}.
    p.delArea(1, 3);
    EXPECT_EQ(valuesOf(p), (std::vector<float>{1, 3, 4, 5}));
    p.delArea(2, 1); // empty ranges change nothing
    p.cutToArea(2, 1);
    EXPECT_EQ(p.getSize(), 4);
    // Keeps indices 1..2 inclusive of {1, 3, 4, 5}, which are 3 and 4.
    p.cutToArea(1, 2);
    EXPECT_EQ(valuesOf(p), (std::vector<float>{3, 4}));
    p.scaleValues(0.5);
    EXPECT_EQ(valuesOf(p), (std::vector<float>{1.5, 2}));
    // Zeroes the inclusive range 1..1, which is only the second sample.
    p.resetValues(1, 1);
    EXPECT_EQ(valuesOf(p), (std::vector<float>{1.5, 0}));

    CWavePool q = poolOf({9}, 8000);
    // copyFrom takes both the rate and the samples; copying a pool onto itself must leave its
    // content as it was.
    q.copyFrom(p);
    EXPECT_EQ(q.getRate(), 44100);
    EXPECT_EQ(valuesOf(q), valuesOf(p));
    q.copyFrom(q);
    EXPECT_EQ(valuesOf(q), valuesOf(p));
}

TEST(CWavePoolSignals, WaveformFunctions)
{
    // signalRect gives 1 up to and including pi and -1 just beyond it; a small negative argument
    // also gives -1.
    EXPECT_EQ(signalRect(M_PI), 1.0);
    EXPECT_EQ(signalRect(M_PI + 0.001), -1.0);
    EXPECT_EQ(signalRect(-0.001), -1.0);
    // signalTriangInc rises from 0 to nearly 1 as x nears pi and drops to -1 at pi itself;
    // signalTriangDec falls from 1 at 0 to 0 at pi.
    EXPECT_DOUBLE_EQ(signalTriangInc(0), 0.0);
    EXPECT_NEAR(signalTriangInc(M_PI - 1e-9), 1.0, 1e-6);
    EXPECT_DOUBLE_EQ(signalTriangInc(M_PI), -1.0);
    EXPECT_DOUBLE_EQ(signalTriangDec(0), 1.0);
    EXPECT_DOUBLE_EQ(signalTriangDec(M_PI), 0.0);
}

TEST(CWavePoolSignals, SineAndConstant)
{
    CWavePool p(441);
    p.setRate(44100);
    // Fills indices 0..440 at 1000 Hz with amplitude 0.5; sample i is 0.5 sin(2 pi 1000 i /
    // 44100), so at i = 11 the phase is 2 pi 11000 / 44100.
    p.addSignal(0, 440, signalSin, 1000, 0.5, 0, 0, 0, 0, 0, 0, 0);
    for (int i = 0; i < 441; ++i)
        ASSERT_NEAR(p[i], 0.5 * std::sin(2 * M_PI * 1000 * i / 44100.0), 1e-6) << i;

    CWavePool c(10);
    // With frequency 0 the sine call yields the amplitude itself rather than sin(0), so indices
    // 2..5 (inclusive) become 0.25 and the rest stay 0.
    c.addSignal(2, 5, signalSin, 0, 0.25, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(valuesOf(c), (std::vector<float>{0, 0, 0.25, 0.25, 0.25, 0.25, 0, 0, 0, 0}));

    CWavePool high(100);
    // 5001 Hz is above 5000 Hz, half the default rate, so nothing is added and the pool stays
    // silent.
    high.addSignal(signalSin, 5001, 1, 0, 0, 0, 0, 0, 0, 0); // above half the rate of 10000 Hz
    EXPECT_EQ(high.getRMS(), 0.0);
    EXPECT_EQ(high[1], 0.f);
}

TEST(CWavePoolSignals, AmplitudeAndFrequencyModulation)
{
    // Amplitude modulation on a constant: a(t) = ampl + depth sin(2 pi f t - phase).
    CWavePool am(1000);
    am.setRate(1000);
    // Whole-pool form with base frequency 0, amplitude 0.5 and a 2 Hz modulation of depth 0.25; at
    // i = 125 (t = 0.125 s) the sine is 1, giving 0.75, and at i = 250 it is 0, giving 0.5.
    am.addSignal(signalSin, 0, 0.5, 0, 0.25, 2, 0, 0, 0, 0);
    for (int i : {0, 125, 250, 375})
        EXPECT_NEAR(am[i], 0.5 + 0.25 * std::sin(2 * M_PI * 2 * i / 1000.0), 1e-6);

    // With a vibrato the local frequency swings by fmDepth around frq: count the crossings in
    // the half periods of the vibrato where it is high and low.
    CWavePool fm(20000);
    fm.setRate(20000);
    // A 1000 Hz tone of amplitude 1 whose frequency swings by 200 Hz at 1 Hz; upward zero
    // crossings are counted separately in the first and the second half second.
    fm.addSignal(signalSin, 1000, 1, 0, 0, 0, 0, 200, 1, 0);
    int upHigh = 0, upLow = 0;
    for (int i = 1; i < 20000; ++i)
        if (fm[i - 1] < 0 && fm[i] >= 0)
            (i < 10000 ? upHigh : upLow)++;
    // Mean instantaneous frequency over each half second: 1000 +- 2 x 200 / pi.
    EXPECT_NEAR(upHigh, 0.5 * (1000 + 400 / M_PI), 2);
    EXPECT_NEAR(upLow, 0.5 * (1000 - 400 / M_PI), 2);
}

TEST(CWavePoolSignals, NoiseStaysInRange)
{
    CWavePool p(5000);
    // Noise of amplitude 0 must add nothing.
    p.addNoise(0.0);
    EXPECT_EQ(p.getRMS(), 0.0);
    // Noise stays within plus or minus 0.25, and its RMS matches that of a uniform spread on [-a,
    // a], a / sqrt(3), about 0.144.
    p.addNoise(0.25);
    double m = 0;
    for (int i = 0; i < p.getSize(); ++i)
        m = std::max(m, double(std::fabs(p[i])));
    EXPECT_LE(m, 0.25);
    EXPECT_NEAR(p.getRMS(), 0.25 / std::sqrt(3.0), 0.01);
}

TEST(CWavePoolLevels, CutAndScaleToFit)
{
    CWavePool p = poolOf({0.5, 1.5, -2});
    // With true the call only reports that samples exceed the range, leaving 1.5 in place; with
    // false it clips 1.5 to 1 and -2 to -1. A third call returns false because nothing is left to
    // clip.
    EXPECT_TRUE(p.cutToFit(true));
    EXPECT_EQ(p[1], 1.5f);
    EXPECT_TRUE(p.cutToFit(false));
    EXPECT_EQ(valuesOf(p), (std::vector<float>{0.5, 1, -1}));
    EXPECT_FALSE(p.cutToFit(false));

    CWavePool exact = poolOf({0.5, -1});
    // A peak of exactly 1 needs no scaling: the call returns false and the values stay as they
    // were.
    EXPECT_FALSE(exact.scaleToFit(false));
    EXPECT_EQ(valuesOf(exact), (std::vector<float>{0.5, -1}));

    CWavePool loud = poolOf({0.5, -2, 1});
    // Only indices 0..1 are looked at and scaled: their peak 2 gives a factor 0.5, while index 2
    // keeps its 1. The dry run reports the need but leaves -2 in place.
    EXPECT_TRUE(loud.scaleToFit(0, 1, true));
    EXPECT_EQ(loud[1], -2.f);
    EXPECT_TRUE(loud.scaleToFit(0, 1, false));
    EXPECT_EQ(valuesOf(loud), (std::vector<float>{0.25, -1, 1})); // index 2 is outside the range
}

TEST(CWavePoolLevels, StereoScalingUsesBothChannels)
{
    CWavePool l = poolOf({0.5, 1}), r = poolOf({4, -1});
    CWavePool* pools[2] = {&l, &r};
    // The peak is taken across both channels, here 4 in the right one, so both are scaled by 0.25
    // and keep their balance. Afterwards the peak over indices 0..1 is exactly 1, so the last call
    // returns false.
    EXPECT_TRUE(CWavePool::scaleToFitStereo(pools, true));
    EXPECT_EQ(r[0], 4.f);
    EXPECT_TRUE(CWavePool::scaleToFitStereo(pools));
    EXPECT_EQ(valuesOf(l), (std::vector<float>{0.125, 0.25}));
    EXPECT_EQ(valuesOf(r), (std::vector<float>{1, -0.25}));
    EXPECT_FALSE(CWavePool::scaleToFitStereo(pools, 0, 1));
}

TEST(CWavePoolLevelsDeathTest, StereoScalingNeedsEqualSizes)
{
    CWavePool l(2), r(3);
    CWavePool* pools[2] = {&l, &r};
    // Pools of different lengths make the stereo scaling exit with code 1.
    EXPECT_EXIT(CWavePool::scaleToFitStereo(pools, false), testing::ExitedWithCode(1), "Invalid pool sizes");
}

TEST(CWavePoolLevels, MeanAndRms)
{
    CWavePool p = poolOf({1, 2, 3, 6});
    // With true the mean 12 / 4 = 3 is only returned; the samples stay as they were.
    EXPECT_DOUBLE_EQ(p.makeMean0(true), 3.0);
    EXPECT_EQ(p[0], 1.f);
    // The RMS is taken around the mean: the deviations -2, -1, 0 and 3 give sqrt(14 / 4).
    EXPECT_DOUBLE_EQ(p.getRMS(), std::sqrt((4 + 1 + 0 + 9) / 4.0));
    // The mean of indices 0..1, (1 + 2) / 2 = 1.5, is subtracted only there, so 3 and 6 keep their
    // values.
    EXPECT_DOUBLE_EQ(p.makeMean0(0, 1, false), 1.5);
    EXPECT_EQ(valuesOf(p), (std::vector<float>{-0.5, 0.5, 3, 6}));
    // A constant pool has RMS 0, because the RMS is measured about the mean.
    EXPECT_EQ(poolOf({0.7f, 0.7f, 0.7f}).getRMS(), 0.0);
    // Empty ranges are harmless.
    EXPECT_EQ(p.getRMS(2, 1), 0.0);
    EXPECT_EQ(p.makeMean0(2, 1, false), 0.0);
}

TEST(CWavePoolStereo, StereoToMonoModes)
{
    // Mode 0 averages, 1 takes the left channel, 2 the right, 3 halves left minus right: at index
    // 0, (0.5 + 0.25) / 2 = 0.375 and (0.5 - 0.25) / 2 = 0.125. An index outside a pool reads that
    // channel as 0, and an index outside both gives 0.
    CWavePool l = poolOf({0.5, 0.25}), r = poolOf({0.25});
    struct Case {
        int mode, index;
        float expected;
    } cases[] = {
        {0, 0, 0.375f}, {1, 0, 0.5f}, {2, 0, 0.25f}, {3, 0, 0.125f},
        {3, 1, 0.125f}, // beyond the right pool's end: left x 0.5
        {0, 1, 0.125f}, {1, -1, 0.f}, {2, 5, 0.f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getWavePoolStToMoSample(&l, &r, c.mode, c.index), c.expected) << c.mode << " " << c.index;
    // A null pool acts as a silent channel; the selected channel is still read.
    EXPECT_EQ(getWavePoolStToMoSample(&l, nullptr, 1, 0), 0.5f);
    EXPECT_EQ(getWavePoolStToMoSample(nullptr, &r, 2, 0), 0.25f);
    EXPECT_EQ(CWavePool::getWavePoolStToMoText(1), QString::fromUtf8("linken Kanal übernehmen"));
    EXPECT_EQ(CWavePool::getWavePoolStToMoText(3), QString("linken und rechten Kanal subtrahieren"));
}

TEST(CWavePoolStereoDeathTest, InvalidModes)
{
    CWavePool l(1);
    // Mode 4 and text index -1 are outside the four modes and exit with code 1.
    EXPECT_EXIT(getWavePoolStToMoSample(&l, &l, 4, 0), testing::ExitedWithCode(1), "Invalid stereo mode");
    EXPECT_EXIT(CWavePool::getWavePoolStToMoText(-1), testing::ExitedWithCode(1), "Invalid stereo mode");
}

TEST(CWavePoolRunLength, EncodeAreas)
{
    // Each case lists input values, the minimum run that counts as repeated, and the expected
    // areas; literal areas carry value 0.
    struct Case {
        std::vector<short> values;
        int minRepeat;
        // first, last, repeated, value per area
        std::vector<std::tuple<int, int, bool, short>> areas;
    } cases[] = {
        {{5, 5, 5, 1, 2, 2}, 3, {{0, 2, true, 5}, {3, 5, false, 0}}},
        {{5, 5, 5, 1, 2, 2}, 2, {{0, 2, true, 5}, {3, 3, false, 0}, {4, 5, true, 2}}},
        {{}, 2, {}},
        {{7}, 2, {{0, 0, false, 0}}},
        {{1, 2, 3}, 2, {{0, 2, false, 0}}},
        {{4, 4, 4, 4}, 4, {{0, 3, true, 4}}},
        {{1, 4, 4, 2, 4, 4}, 2, {{0, 0, false, 0}, {1, 2, true, 4}, {3, 3, false, 0}, {4, 5, true, 4}}},
    };
    for (const Case& c : cases) {
        // Pre-filled with three entries, so the cases show that encodeRunLength replaces the
        // vector's content instead of appending to it.
        std::vector<RunLengthArea> areas(3); // stale content must go
        // Runs of at least minRepeat equal values become repeated areas; everything between them
        // joins one literal area. In the first case the pair of 2s is shorter than 3, so {1, 2, 2}
        // stays literal; with 2 it becomes its own run.
        encodeRunLength(c.values, c.minRepeat, areas);
        ASSERT_EQ(areas.size(), c.areas.size());
        for (size_t k = 0; k < areas.size(); ++k) {
            const auto& [first, last, repeated, value] = c.areas[k];
            EXPECT_EQ(areas[k].first, first);
            EXPECT_EQ(areas[k].last, last);
            EXPECT_EQ(areas[k].length, last - first + 1);
            EXPECT_EQ(areas[k].repeated, repeated);
            EXPECT_EQ(areas[k].value, value);
        }
    }
}

TEST(CWavePoolRunLengthDeathTest, MinRepeatMustExceedOne)
{
    std::vector<RunLengthArea> areas;
    // A minimum repeat of 1 would make every sample a run, and it exits with code 1.
    EXPECT_EXIT(encodeRunLength({1, 1}, 1, areas), testing::ExitedWithCode(1), "Invalid min-repeat-value");
}

namespace {

// Stores with the given function into little-endian bytes.
template <class F> QByteArray store(F write)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    CArchive ar(&stream, true, true);
    write(ar);
    return bytes;
}

// Loads from bytes; returns whether the archive stayed healthy.
template <class F> bool load(const QByteArray& bytes, F read)
{
    QDataStream stream(bytes);
    CArchive ar(&stream, false, true);
    read(ar);
    return ar.isOk();
}

// Builds the expected little-endian bytes of one 32-bit integer.
QByteArray le32(qint32 v)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << v;
    return out;
}

} // namespace

TEST(CWavePoolArchive, PlainFormBytesAndRoundTrip)
{
    CWavePool p = poolOf({1.0f, -1.0f, 0.5f, 2.0f, -0.25f}, 44100);
    const QByteArray bytes = store([&](CArchive& ar) { p.serialize(ar); });
    // The plain form is the rate and the count as 32-bit integers, then two bytes per sample: 8 +
    // 5 * 2 = 18 bytes.
    ASSERT_EQ(bytes.size(), 8 + 5 * 2);
    EXPECT_EQ(bytes.left(8), le32(44100) + le32(5));
    EXPECT_EQ(bytes.mid(8, 2), QByteArray("\xff\x7f", 2)); // 1.0 is stored as 32767
    EXPECT_EQ(bytes.mid(10, 2), QByteArray("\x00\x80", 2)); // -1.0 as -32768

    // Starts with three samples, so loading must resize the pool to the five stored ones.
    CWavePool back(3);
    ASSERT_TRUE(load(bytes, [&](CArchive& ar) { back.serialize(ar); }));
    EXPECT_EQ(back.getRate(), 44100);
    // Samples load as int16 / 32768, so 1.0 comes back as 32767/32768. The value 2.0 is clipped to
    // the same code, while -1 and 0.5 survive exactly.
    EXPECT_EQ(back.getSamples(), (std::vector<float>{32767 / 32768.f, -1, 0.5f, 32767 / 32768.f, -0.25f}));
}

TEST(CWavePoolArchive, RunLengthFormRoundTrip)
{
    CWavePool p(0);
    p.setRate(8000);
    // Forty zero samples, with distinct values at 10..13 and 30; i/64 is an exact multiple of
    // 1/32768, so these values survive the round trip.
    p.setSize(40, false);
    for (int i = 10; i < 14; ++i)
        p[i] = float(i) / 64;
    p[30] = 0.5f;
    const QByteArray bytes = store([&](CArchive& ar) { p.serializeRLE(ar, 3); });
    // Areas: 10 zeros, 4 literals, 16 zeros, 1 literal, 9 zeros.
    EXPECT_EQ(bytes.size(), 8 + 8 + 3 * (5 + 2) + (5 + 8) + (5 + 2));
    CWavePool back;
    ASSERT_TRUE(load(bytes, [&](CArchive& ar) { back.serializeRLE(ar, 3); }));
    EXPECT_EQ(back.getRate(), 8000);
    EXPECT_EQ(back.getSamples(), p.getSamples());

    // The vector form on its own, with an empty vector.
    std::vector<short> empty;
    const QByteArray none = store([&](CArchive& ar) { serializeVecRLE(ar, empty, 2, serSHORT); });
    // An empty vector stores two zero integers, and loading them empties a vector that held values
    // before.
    EXPECT_EQ(none, le32(0) + le32(0));
    std::vector<short> loaded{1, 2};
    ASSERT_TRUE(load(none, [&](CArchive& ar) { serializeVecRLE(ar, loaded, 2, serSHORT); }));
    EXPECT_TRUE(loaded.empty());
}

// Damaged archives leave the pool empty and the archive failed, without huge allocations.
TEST(CWavePoolArchive, DamagedArchivesAreReported)
{
    // Four zero samples at 44100 Hz, written in the plain form; truncated copies of it make the
    // first damaged cases.
    const QByteArray good = store([](CArchive& ar) {
        CWavePool p(4);
        p.setRate(44100);
        p.serialize(ar);
    });
    const QByteArray area = le32(3) + QByteArray(1, '\1') + QByteArray("\x05\x00", 2); // 3 x the value 5
    struct Case {
        const char* name;
        QByteArray bytes;
        bool rle;
    } cases[] = {
        {"truncated samples", good.left(good.size() - 1), false},
        {"negative count", le32(44100) + le32(-1), false},
        {"forged count", le32(44100) + le32(0x7FFFFFFF) + QByteArray(100, '\0'), false},
        {"rate 0", le32(0) + le32(1) + QByteArray(2, '\0'), false},
        {"header only", good.left(6), false},
        {"areas beyond count", le32(44100) + le32(2) + le32(2) + le32(1) + area, true},
        {"areas short of count", le32(44100) + le32(4) + le32(4) + le32(1) + area, true},
        {"counts disagree", le32(44100) + le32(5) + le32(3) + le32(1) + area, true},
        {"forged area count", le32(44100) + le32(3) + le32(3) + le32(0x7FFFFFFF) + area, true},
        {"negative area length", le32(44100) + le32(3) + le32(3) + le32(1) + le32(-3) + QByteArray(3, '\0'), true},
        {"forged literal", le32(44100) + le32(0x7FFFFFFF) + le32(0x7FFFFFFF) + le32(1) + le32(0x7FFFFFFF)
                               + QByteArray(1, '\0') + QByteArray(10, '\1'), true},
    };
    // Each pool starts with five samples, so an empty pool afterwards shows that a failed load
    // clears it instead of leaving old or partial data.
    for (const Case& c : cases) {
        CWavePool p(5);
        const bool ok = load(c.bytes, [&](CArchive& ar) { c.rle ? p.serializeRLE(ar, 2) : p.serialize(ar); });
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(p.getSize(), 0) << c.name;
    }
    // A correct run-length record for comparison.
    CWavePool p;
    EXPECT_TRUE(load(le32(44100) + le32(3) + le32(3) + le32(1) + area, [&](CArchive& ar) { p.serializeRLE(ar, 2); }));
    // The correct record decodes to three samples of 5 / 32768.
    EXPECT_EQ(p.getSamples(), (std::vector<float>(3, 5 / 32768.f)));
}

// sumOfSamples must give exactly the double that a left-to-right sum gives. memcmp also tells +0
// from -0. NaN results are only checked to be NaN. The lengths reach past 8192 so that any blocked
// loop and its tail are both covered.
TEST(CWavePoolStereo, SampleSumsEqualTheOrderedSum)
{
    auto ordered = [](const std::vector<float>& x) {
        double sum = 0;
        for (float v : x)
            sum += v;
        return sum;
    };
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> pcm(-32768, 32767);
    std::uniform_real_distribution<float> any(-1.0f, 1.0f);
    std::vector<std::vector<float>> rows;
    for (int n : {8, 1024, 4096, 8192, 8200, 12}) {
        std::vector<float> quantised(static_cast<size_t>(n)), free(static_cast<size_t>(n));
        for (int j = 0; j < n; ++j) {
            // Quantised rows hold values that int16 samples can take; free rows hold arbitrary
            // floats in [-1, 1).
            quantised[size_t(j)] = CWavePool::fromInt16(short(pcm(gen)));
            free[size_t(j)] = any(gen);
        }
        rows.push_back(quantised);
        rows.push_back(free);
        // Exact cancellation, negative zeros, the full scale, and single samples that leave
        // the exact range: too large, too fine, not finite.
        std::vector<float> cancel(quantised);
        // Pairs each value with its negation so that the exact sum is zero.
        for (int j = 0; j + 1 < n; j += 2)
            cancel[size_t(j + 1)] = -cancel[size_t(j)];
        rows.push_back(cancel);
        rows.push_back(std::vector<float>(static_cast<size_t>(n), -0.0f));
        rows.push_back(std::vector<float>(static_cast<size_t>(n), 1.0f));
        // Each odd value replaces the middle sample: 1.5 is beyond full scale, 0x1p-41 is finer
        // than the int16 grid, 1e-40 is subnormal, and infinity and NaN are not finite.
        for (float odd : {1.5f, 0x1p-41f, 1e-40f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
            std::vector<float> row(quantised);
            row[size_t(n / 2)] = odd;
            rows.push_back(row);
        }
    }
    for (cpuLevel::Level level : cpuLevel::processorLevels()) {
        // Holds the processor level fixed while every row is summed at it.
        cpuLevel::Forced forced(level);
        for (const std::vector<float>& row : rows) {
            const double want = ordered(row), got = sumOfSamples(row.data(), int(row.size()));
            if (std::isnan(want))
                EXPECT_TRUE(std::isnan(got)) << cpuLevel::name(level);
            else
                EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0)
                    << cpuLevel::name(level) << " " << row.size() << " " << want << " " << got;
        }
    }
}

TEST(CWavePoolStereo, SampleRowsEqualSingleSamplesAtEveryLevel)
{
    // Rows long enough for the vector loop (sixteen samples at a time) and its tail. Among the
    // samples, sums that overflow and halves of the smallest subnormals: there another order of
    // the operations, such as halving first, gives other floats.
    auto poolOfRow = [](std::vector<float> row) {
        CWavePool p;
        p.setRate(44100);
        // The row is moved straight into the pool's sample vector through the reference that
        // getSamples returns here.
        p.getSamples() = std::move(row);
        return p;
    };
    // Left and right have different lengths (45 and 40), so ranges can end in one channel while
    // the other still has samples.
    std::vector<float> a(45), b(40);
    for (size_t j = 0; j < a.size(); ++j)
        a[j] = std::ldexp(float(j % 7) - 2.6f, int(j % 5) - 2);
    for (size_t j = 0; j < b.size(); ++j)
        b[j] = std::ldexp(1.3f - float(j % 4), int(j % 3) - 1);
    const float huge = std::numeric_limits<float>::max(), tiny = std::numeric_limits<float>::denorm_min();
    a[20] = b[20] = huge;
    a[21] = huge;
    b[21] = -huge;
    a[22] = b[22] = tiny;
    a[23] = tiny;
    b[23] = -tiny;
    const CWavePool l = poolOfRow(a), r = poolOfRow(b);
    for (cpuLevel::Level level : cpuLevel::processorLevels()) {
        cpuLevel::Forced forced(level);
        for (int mode = 0; mode < 4; ++mode)
            for (int first : {-3, 0, 2, 7, 38, 47})
                for (int n : {0, 1, 4, 9, 37, 50}) {
                    // One extra slot filled with 9.0 after the n outputs checks that the block
                    // call writes exactly n samples and no more.
                    std::vector<float> out(static_cast<size_t>(n) + 1, 9.0f);
                    // Starts of -3 and 47 begin outside both pools, and counts up to 50 run past
                    // their ends; every output must equal the single-sample result bit for bit.
                    getWavePoolStToMoSamples(&l, &r, mode, first, n, out.data());
                    for (int j = 0; j < n; ++j) {
                        const float want = getWavePoolStToMoSample(&l, &r, mode, first + j);
                        ASSERT_EQ(std::memcmp(&out[size_t(j)], &want, sizeof want), 0)
                            << cpuLevel::name(level) << " " << mode << " " << first << " " << j;
                    }
                    EXPECT_EQ(out[size_t(n)], 9.0f);
                }
    }
    CWavePool shortLeft = poolOf({0.5f, -0.25f, 1.0f, 0.125f, -1.0f});
    CWavePool shortRight = poolOf({0.25f, 0.75f, -0.5f, 0.0f});
    std::vector<float> out(3);
    // Mode 1 from index 3: left[3] = 0.125, left[4] = -1, then index 5 lies past the end and gives
    // 0.
    getWavePoolStToMoSamples(&shortLeft, nullptr, 1, 3, 3, out.data());
    EXPECT_EQ(out, (std::vector<float>{0.125f, -1.0f, 0.0f}));
    // Mode 2 with a null left pool from index -1: 0 before the start, then right[0] and right[1].
    getWavePoolStToMoSamples(nullptr, &shortRight, 2, -1, 3, out.data());
    EXPECT_EQ(out, (std::vector<float>{0.0f, 0.25f, 0.75f}));
}
