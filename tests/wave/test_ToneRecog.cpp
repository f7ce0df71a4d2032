#include "wave/ToneRecog.h"

#include "carpetTestSignals.h"
#include "memoryFault.h"
#include "parallelLoop.h"
#include "statTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <random>

using namespace carpettest;

namespace {

// First row of a semitone on the 440 Hz carpet grid of 21..108.
int row(int pitch)
{
    return 10 * (pitch - 21);
}

struct Engine {
    std::unique_ptr<CWaveSpectrum> left, right;
    CToneCarpet carpet;
    ToneRecog tr;

    Engine(std::unique_ptr<CWaveSpectrum> l, std::unique_ptr<CWaveSpectrum> r = nullptr)
        : left(std::move(l)), right(std::move(r))
    {
        carpet.setNumChan(right ? 2 : 1);
        carpet.setNumSamples(left->getNumSamples());
        EXPECT_TRUE(tr.init(left.get(), right.get(), &carpet, 21, 108, 440));
    }
    void calc() { EXPECT_TRUE(tr.calcCarpet(0, left->getNumSamples() - 1, nullptr)); }

    // Largest combined amplitude of the entries of a frame within the semitone's ten rows.
    double semitoneAmpl(int frame, int pitch) const
    {
        double m = 0;
        for (const CToneCarpetElem& e : carpet.sample(frame).entries)
            if (e.pitchInd >= row(pitch) && e.pitchInd < row(pitch) + 10)
                m = std::max(m, REALC8_VALUE[0][e.combinedAmpl()]);
        return m;
    }
    double strongest(int frame) const
    {
        double m = 0;
        for (const CToneCarpetElem& e : carpet.sample(frame).entries)
            m = std::max(m, REALC8_VALUE[0][e.combinedAmpl()]);
        return m;
    }
};

} // namespace

TEST(ToneRecogTest, SetUpOfTheAnalysedRange)
{
    Engine e(makeFFTSpectrum(4));
    ToneRecog& tr = e.tr;
    EXPECT_EQ(tr.numPitches(), 88);
    EXPECT_EQ(tr.maxExtPitch(), 158);
    EXPECT_EQ(tr.numExtPitches(), 138);
    EXPECT_EQ(tr.pitchIndShift(), 0);
    EXPECT_EQ(tr.numBasePitchesT0(), 880);
    EXPECT_EQ(tr.numExtPitchesT0(), 1380);
    EXPECT_EQ(tr.otFormatRed().numBasePitches, 264);
    EXPECT_EQ(tr.otFormatRed().numExtPitches, 414);
    EXPECT_EQ(tr.numSpecs(), 1);
    EXPECT_EQ(tr.durationToSamples(-0.025), -2);
    EXPECT_EQ(tr.durationToSamples(0.025), 3);
    EXPECT_DOUBLE_EQ(tr.samplesToDuration(3), 0.03);

    const struct {
        double frq;
        int shift;
    } shifts[] = {{440, 0}, {442, -1}, {446, -2}, {435, 2}, {415, 10}};
    for (const auto& s : shifts)
        EXPECT_EQ(ToneRecog::pitchIndShift(s.frq), s.shift) << s.frq;

    // Unchanged input keeps the caches; another standard pitch rebuilds them.
    const CToneProfileCacheSample* p = tr.getToneProfileCacheSample(1, 0, false, false);
    tr.unlockToneProfileCacheSample(p, 0, false, false);
    EXPECT_FALSE(tr.init(e.left.get(), nullptr, &e.carpet, 21, 108, 440));
    const CToneProfileCacheSample* same = tr.getToneProfileCacheSample(1, -5, false, false);
    EXPECT_EQ(same, p); // a negative channel of a mono engine is channel 0
    tr.unlockToneProfileCacheSample(same, -5, false, false);
    EXPECT_TRUE(tr.init(e.left.get(), nullptr, &e.carpet, 21, 108, 442));
    EXPECT_EQ(tr.pitchIndShift(), -1);
}

TEST(ToneRecogTest, MisuseIsFatal)
{
    ToneRecog fresh;
    EXPECT_EXIT(fresh.minPitch(), testing::ExitedWithCode(1), "ToneRecog::minPitch - Not init");
    EXPECT_EXIT(fresh.calcCarpet(0, 0, nullptr), testing::ExitedWithCode(1), "ToneRecog::calcCarpet - Not init");

    Engine e(makeFFTSpectrum(6));
    EXPECT_EXIT(e.tr.calcCarpet(0, -1, nullptr), testing::ExitedWithCode(1), "Invalid sample area");
    EXPECT_EXIT(e.tr.calcCarpet(5, 4, nullptr), testing::ExitedWithCode(1), "Invalid sample area");
    EXPECT_EXIT(e.tr.calcCarpet(0, 6, nullptr), testing::ExitedWithCode(1), "Invalid sample area");
    std::vector<double> profile;
    EXPECT_EXIT(e.tr.getOnsetProfile(0, 1, profile), testing::ExitedWithCode(1),
                "ToneRecog::getOnsetProfile - Invalid channel");

    CToneCarpet wrongSize;
    wrongSize.setNumSamples(5);
    ToneRecog tr;
    EXPECT_EXIT(tr.init(e.left.get(), nullptr, &wrongSize, 21, 108, 440), testing::ExitedWithCode(1),
                "Tone carpet format inconsistency");
    CToneCarpet stereo;
    stereo.setNumChan(2);
    stereo.setNumSamples(6);
    EXPECT_EXIT(tr.init(e.left.get(), nullptr, &stereo, 21, 108, 440), testing::ExitedWithCode(1),
                "Tone carpet stereo format inconsistency");
    EXPECT_EXIT(tr.init(e.left.get(), nullptr, &e.carpet, 21, 108, 0), testing::ExitedWithCode(1),
                "Invalid std-pitch-frequency");
}

TEST(ToneRecogTest, OvertoneCorrection)
{
    Engine e(makeFFTSpectrum(1));
    COTStruct nat;
    nat.setNat();
    COTStruct flat;
    flat.setAllOt(0.5);
    COTStruct rising;
    for (int h = 0; h < 16; ++h)
        rising[h] = h;
    // No fundamental: the second partial with one, respectively two more strong partials.
    COTStruct weakOne = makeOT({0.05, 1, 0.9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    COTStruct weakTwo = makeOT({0.05, 1, 0.9, 0.8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Partials without any fundamental: the common sub-octave of other tones, removed.
    COTStruct absent = makeOT({0, 1, 0.9, 0.8, 0.6, 0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The sub-octave of a cello's G3: its second partial, the G3 itself, carries 0.43 of the sum
    // and is clipped to the smaller of its neighbours; one at 0.3 of the sum stays.
    COTStruct subOctave =
        makeOT({0.15, 0.91, 0.30, 0.17, 0.02, 0.09, 0.09, 0.04, 0.05, 0.04, 0.04, 0.04, 0.04, 0.01, 0.01, 0.01});
    COTStruct strongSecond = makeOT({1, 0.9, 0.6, 0.4, 0.3, 0.2, 0.1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    std::vector<COTStruct> p = {nat, flat, rising, weakOne, weakTwo, makeOT({}), absent, subOctave, strongSecond};
    e.tr.correctOTProfile(p);

    double mean = getSum(nat) / 16, sigma = 0, rho = 0;
    for (int h = 0; h < 16; ++h)
        sigma += (nat[h] - mean) * (nat[h] - mean);
    for (int h = 0; h < 16; ++h)
        rho += (nat[h] - mean) * (7.5 - h) / std::sqrt(340.0);
    rho /= std::sqrt(sigma);
    for (int h = 0; h < 16; ++h)
        EXPECT_NEAR(p[0][h], nat[h] * rho, 1e-12) << h; // 1/h is kept, scaled by its correlation
    EXPECT_EQ(abs(p[1]), 0.0);
    EXPECT_EQ(abs(p[2]), 0.0);
    EXPECT_EQ(abs(p[3]), 0.0);
    EXPECT_GT(abs(p[4]), 0.0);
    EXPECT_EQ(abs(p[5]), 0.0);
    EXPECT_EQ(abs(p[6]), 0.0);
    EXPECT_DOUBLE_EQ(p[7][1], p[7][0]);
    EXPECT_GT(p[7][0], 0.0);
    EXPECT_NEAR(p[8][1] / p[8][0], 0.9, 1e-12);

    // A long profile, corrected several structures at a time: each comes out as if alone.
    std::vector<COTStruct> many;
    for (int r = 0; r < 4; ++r)
        for (const COTStruct& s : {nat, flat, rising, weakOne, weakTwo, makeOT({})}) {
            COTStruct scaled = s;
            scaled.mult(1.0 + 0.3 * r);
            many.push_back(scaled);
        }
    std::vector<COTStruct> together = many;
    e.tr.correctOTProfile(together);
    for (size_t j = 0; j < many.size(); ++j) {
        std::vector<COTStruct> alone = {many[j]};
        e.tr.correctOTProfile(alone);
        EXPECT_EQ(std::memcmp(alone[0].ot, together[j].ot, sizeof(alone[0].ot)), 0) << j;
    }
}

namespace {

// The overtone correction of one structure as plainly written down, with its divisions and
// square roots: the correction of whole profiles must give the same bits. Counts the shares
// that come out exactly at the thresholds of 1/16 and 1/128.
void correctPlainly(COTStruct& s, int (&atThreshold)[2])
{
    const int N = 16;
    double* x = s.ot;
    double mean = 0;
    for (int h = 0; h < N; ++h)
        mean += x[h];
    mean /= N;
    double sigma2 = 0, rho = 0;
    for (int h = 0; h < N; ++h) {
        const double d = x[h] - mean;
        sigma2 += d * d;
        rho += d * ((7.5 - h) / std::sqrt(340.0));
    }
    const double sigma = std::sqrt(sigma2);
    if (sigma <= 0.0001) {
        s.clear();
        return;
    }
    rho /= sigma;
    if (rho <= 0) {
        s.clear();
        return;
    }
    double sum = 0;
    for (int h = 0; h < N; ++h) {
        x[h] *= rho;
        sum += x[h];
    }
    bool strong[N];
    for (int h = 0; h < N; ++h) {
        strong[h] = sum > 0.0001 ? x[h] / sum > 1.0 / 16 : h == 0;
        atThreshold[0] += sum > 0.0001 && x[h] / sum == 1.0 / 16;
    }
    if (!strong[0]) {
        atThreshold[1] += sum > 0.0001 && x[0] / sum == 1.0 / 128;
        int f = 0;
        for (int h = 1; h <= 3 && !f; ++h)
            if (strong[h])
                f = h;
        int numStrong = 0;
        for (int h = f; f && h < N; ++h)
            numStrong += strong[h];
        const bool absent = sum > 0.0001 && x[0] / sum < 1.0 / 128;
        if (!f || numStrong < f + 2 || absent) {
            s.clear();
            return;
        }
    }
    double a[N];
    std::copy(x, x + N, a);
    for (int h = 1; h < N; ++h)
        if (a[h] > sum * (1.0 / 3))
            x[h] = std::min(x[h], h <= 14 ? std::min(a[h - 1], a[h + 1]) : 0.0);
    for (int h = 2; h < N - 1; ++h)
        if (a[h] + a[h + 1] > sum * 0.5) {
            double c = h <= 13 ? std::min(a[h - 1], a[h + 2]) : 0.0;
            x[h] = std::min(x[h], c);
            x[h + 1] = std::min(x[h + 1], c);
        }
    if (abs(s) <= 0.0001)
        s.clear();
}

double spread(const COTStruct& s)
{
    const double mean = getSum(s) / 16;
    double sigma2 = 0;
    for (double v : s.ot)
        sigma2 += (v - mean) * (v - mean);
    return std::sqrt(sigma2);
}

} // namespace

TEST(ToneRecogTest, OvertoneCorrectionGivesTheBitsOfThePlainOne)
{
    Engine e(makeFFTSpectrum(1));
    std::mt19937_64 random(11);
    std::vector<COTStruct> cases;
    // Small whole numbers, some with one partial at 1/16 or the fundamental at 1/128 of the sum,
    // some with signs, put the shares right at their thresholds after the rescaling, and a
    // dominant partial or pair at the clipping shares. Each pattern also comes scaled to the
    // edges of the thresholds: a spread of 0.0001, a norm of 0.99 of that.
    auto draw = [&](int n) { return std::uniform_int_distribution<int>(0, n)(random); };
    for (int i = 0; i < 3000; ++i) {
        COTStruct p;
        const int top = i % 3 == 0 ? 4 : i % 3 == 1 ? 32 : 200;
        for (int h = 0; h < 16; ++h)
            p[h] = double(draw(top) * (h < 8 || i % 2 ? 1 : 0));
        if (i % 5 == 0)
            p[draw(15)] *= 8;
        if (i % 4 == 1 || i % 4 == 2) { // partial k gets 1/16 of the sum, or the fundamental 1/128
            const int k = i % 4 == 1 ? draw(15) : 0, parts = i % 4 == 1 ? 15 : 127;
            const double others = getSum(p) - p[k];
            p[k] = std::ceil(others / parts) + draw(3);
            p[k == 1 ? 2 : 1] += parts * p[k] - others;
        }
        if (i % 7 == 0)
            for (int h = 0; h < 16; ++h)
                p[h] *= draw(1) ? 1 : -1;
        const double sigma = spread(p), norm = abs(p);
        std::vector<double> scales = {1, 1e-3, 1e-300, 1e300};
        for (int k = -2; k <= 2; ++k) {
            if (sigma > 0)
                scales.push_back(0.0001 / sigma * (1 + k * 0x1p-52));
            if (norm > 0)
                scales.push_back(0.99 * 0.0001 / norm * (1 + k * 0x1p-52));
        }
        for (double f : scales) {
            COTStruct scaled = p;
            scaled.mult(f);
            cases.push_back(scaled);
        }
    }
    const double edges[] = {0.0,      -0.0,  0x1p-1074, -0x1p-1074, 0x1p-1022, 1e-5,
                            2.475e-5, 1e308, -1.0,      INFINITY,   -INFINITY, NAN};
    for (double v : edges)
        for (int h : {0, 1, 5, 15}) {
            COTStruct s;
            s.setNat();
            s.mult(0.5);
            s[h] = v;
            cases.push_back(s);
            s.setAllOt(v);
            cases.push_back(s);
        }

    std::vector<COTStruct> corrected = cases;
    e.tr.correctOTProfile(corrected);
    int differing = 0, atThreshold[2] = {0, 0};
    for (size_t j = 0; j < cases.size(); ++j) {
        COTStruct plain = cases[j];
        correctPlainly(plain, atThreshold);
        for (int h = 0; h < 16; ++h) {
            const double a = plain[h], b = corrected[j][h];
            const bool same = std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
            differing += !same;
            EXPECT_TRUE(same) << j << " " << h << " " << a << " " << b;
            if (differing > 10)
                return;
        }
    }
    EXPECT_GT(atThreshold[0], 100);
    EXPECT_GT(atThreshold[1], 20);
}

TEST(ToneRecogTest, HarmonicToneLightsItsPitchOnly)
{
    Engine e(makeToneSpectrum(30, 0, {{60, naturalPartials(10, 0.3)}}));
    e.calc();
    const int f = 25;
    double tone = e.semitoneAmpl(f, 60);
    EXPECT_GT(tone, 0.1);
    EXPECT_DOUBLE_EQ(tone, e.strongest(f));
    EXPECT_LT(e.semitoneAmpl(f, 72), 0.1 * tone); // octave
    EXPECT_LT(e.semitoneAmpl(f, 79), 0.1 * tone); // twelfth
    EXPECT_LT(e.semitoneAmpl(f, 48), 0.1 * tone); // no phantom fundamental below

    // Frame 0 has no earlier frames: its onset equals its tone.
    ASSERT_GT(e.carpet.sample(0).getNumEntries(), 0);
    for (const CToneCarpetElem& el : e.carpet.sample(0).entries)
        EXPECT_EQ(el.onsetAmpl[0], el.ampl[0]);
    // A steady tone is no onset later on.
    double onsetLater = 0;
    for (const CToneCarpetElem& el : e.carpet.sample(f).entries)
        onsetLater = std::max(onsetLater, REALC8_VALUE[0][el.onsetAmpl[0]]);
    EXPECT_LT(onsetLater, 0.1 * tone);
}

TEST(ToneRecogTest, FifthApartBothAppear)
{
    Engine e(makeToneSpectrum(12, 0, {{60, naturalPartials(8, 0.3)}, {67, naturalPartials(8, 0.3)}}));
    e.calc();
    double top = e.strongest(10);
    EXPECT_GT(e.semitoneAmpl(10, 60), 0.4 * top);
    EXPECT_GT(e.semitoneAmpl(10, 67), 0.4 * top);
    EXPECT_LT(e.semitoneAmpl(10, 72), 0.2 * top);
}

TEST(ToneRecogTest, SilenceGivesNoEntries)
{
    Engine e(makeFFTSpectrum(3));
    e.calc();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(e.carpet.sample(i).getNumEntries(), 0);
}

TEST(ToneRecogTest, StereoWithEqualChannels)
{
    std::vector<Tone> tones = {{57, naturalPartials(8, 0.3)}, {64, naturalPartials(6, 0.2)}};
    Engine e(makeToneSpectrum(8, 3, tones), makeToneSpectrum(8, 3, tones));
    e.calc();
    EXPECT_GT(e.carpet.sample(5).getNumEntries(), 0);
    for (int i = 0; i < 8; ++i)
        for (const CToneCarpetElem& el : e.carpet.sample(i).entries) {
            EXPECT_EQ(el.ampl[0], el.ampl[1]);
            EXPECT_EQ(el.onsetAmpl[0], el.onsetAmpl[1]);
        }
    // The tones start at frame 3: an onset there.
    EXPECT_GT(e.semitoneAmpl(3, 57), 0.0);
    double onset = 0;
    for (const CToneCarpetElem& el : e.carpet.sample(3).entries)
        onset = std::max(onset, REALC8_VALUE[0][el.onsetAmpl[0]]);
    EXPECT_GT(onset, 0.5 * e.strongest(3));
}

TEST(ToneRecogTest, CarpetIsIdenticalWhateverTheThreadCount)
{
    // Tones changing from frame to frame, so that every frame differs.
    auto makeSpec = [] {
        auto spec = makeFFTSpectrum(60);
        for (int i = 0; i < 60; ++i) {
            addTone(*spec, i, {48.0 + (i * 7) % 24, naturalPartials(10, 0.2)});
            addTone(*spec, i, {60.0 + (i * 5) % 12, naturalPartials(6, 0.1 + 0.01 * (i % 5))});
        }
        return spec;
    };
    std::vector<std::vector<CToneCarpetElem>> results[2];
    const int threads[2] = {1, 4};
    const int saved = maxWorkerThreads();
    for (int run = 0; run < 2; ++run) {
        setMaxWorkerThreads(threads[run]);
        Engine e(makeSpec(), makeSpec());
        e.calc();
        for (int i = 0; i < 60; ++i)
            results[run].push_back(e.carpet.sample(i).entries);
    }
    setMaxWorkerThreads(saved);
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(results[0][i].size(), results[1][i].size()) << "frame " << i;
        EXPECT_EQ(std::memcmp(results[0][i].data(), results[1][i].data(),
                              results[0][i].size() * sizeof(CToneCarpetElem)), 0) << "frame " << i;
    }
}

TEST(ToneRecogTest, BackgroundAmplitudeOfTheLastFrame)
{
    Engine e(makeToneSpectrum(10, 0, {{60, naturalPartials(8, 0.3)}}));
    e.calc();
    std::vector<double> out;
    e.tr.getCarpetBackgrAmpl(9, -1, 5, 1, out); // second smallest of {own, 0, 0, 0, 0} is 0
    ASSERT_EQ(out.size(), 88u);
    for (double v : out)
        EXPECT_EQ(v, 0.0);
    e.tr.getCarpetBackgrAmpl(2, -1, 5, 0, out); // a steady tone persists through the window
    EXPECT_GT(out[60 - 21], 0.0);
    EXPECT_EXIT(e.tr.getCarpetBackgrAmpl(2, -1, 5, 5, out), testing::ExitedWithCode(1), "Invalid k value");
}

TEST(ToneRecogTest, BackgroundOfABlockOfFramesEqualsFrameByFrame)
{
    // Tones that come and go at different times in the two channels; the block reaches the end,
    // so that its last windows are cut short.
    auto makeSpec = [](int shift) {
        auto spec = makeFFTSpectrum(24);
        for (int i = 0; i < 24; ++i) {
            if ((i + shift) % 7 < 4)
                addTone(*spec, i, {48.0 + (i / 6) * 5, naturalPartials(8, 0.3)});
            addTone(*spec, i, {67.0 + (i + shift) % 3, naturalPartials(5, 0.05 * (1 + i % 4))});
        }
        return spec;
    };
    Engine e(makeSpec(0), makeSpec(2));
    e.calc();
    for (int channel : {-1, 0, 1}) {
        std::vector<std::vector<double>> block;
        e.tr.getCarpetBackgrAmpls(3, 23, channel, 5, 2, block);
        ASSERT_EQ(block.size(), 21u);
        bool someNonZero = false;
        for (int frame = 3; frame <= 23; ++frame) {
            std::vector<double> single;
            e.tr.getCarpetBackgrAmpl(frame, channel, 5, 2, single);
            EXPECT_EQ(block[size_t(frame - 3)], single) << "channel " << channel << " frame " << frame;
            for (double v : single)
                someNonZero = someNonZero || v > 0;
        }
        EXPECT_TRUE(someNonZero) << "channel " << channel;
    }
}

TEST(ToneRecogTest, BackgroundIsTheOrderStatisticOfTheDecodedWindow)
{
    // Tones of changing strength, so that windows hold different amplitudes per row.
    auto spec = makeFFTSpectrum(30);
    for (int i = 0; i < 30; ++i) {
        if (i % 9 < 6)
            addTone(*spec, i, {57.0 + (i / 10) * 4, naturalPartials(6, 0.05 * (1 + i % 5))});
        addTone(*spec, i, {71.0, naturalPartials(4, 0.02 * (1 + (i * 7) % 3))});
    }
    Engine e(std::move(spec));
    e.calc();
    const double* value = REALC8_VALUE[0].data();
    for (const auto& wk : {std::make_pair(10, 5), std::make_pair(7, 0), std::make_pair(4, 3), std::make_pair(1, 0)}) {
        const int window = wk.first, k = wk.second;
        std::vector<std::vector<double>> block;
        e.tr.getCarpetBackgrAmpls(0, 29, -1, window, k, block);
        for (int frame = 0; frame < 30; ++frame) {
            // min(own amplitude, k-th smallest of the window padded with zeros), row by row.
            std::vector<double> plain(88, 0.0);
            for (int j = 0; j < 880; ++j) {
                std::vector<double> w(static_cast<size_t>(window), 0.0);
                for (int t = 0; t < window && frame + t < 30; ++t) {
                    const CCarpetCacheSample* s = e.tr.getCarpetEcoCacheSample(frame + t);
                    w[size_t(t)] = value[s->ampl[size_t(j)]];
                    e.tr.unlockCarpetEcoCacheSample(s);
                }
                const double own = w[0];
                std::nth_element(w.begin(), w.begin() + k, w.end());
                plain[size_t(j / 10)] += std::min(own, w[size_t(k)]);
            }
            EXPECT_EQ(block[size_t(frame)], plain) << "window " << window << " k " << k << " frame " << frame;
        }
    }
}

TEST(ToneRecogTest, ProfileCachesOfTheEngine)
{
    auto spec = makeFFTSpectrum(3);
    addTone(*spec, 1, {69, {0.5, 0.2}});
    Engine e(std::move(spec));
    ToneRecog& tr = e.tr;

    const CChromProfileCacheSample* silent = tr.getChromProfileCacheSample(0);
    ASSERT_EQ(int(silent->amplitudes.size()), 138);
    for (int i = 0; i < 138; ++i) {
        EXPECT_EQ(silent->amplitudes[i], 0.f);
        EXPECT_EQ(silent->deviations[i], 0.f);
    }
    EXPECT_EQ(silent->maximum, 0.0);
    EXPECT_EQ(silent->norm, 0.0);
    tr.unlockChromProfileCacheSample(silent);

    const CChromProfileCacheSample* tone = tr.getChromProfileCacheSample(1);
    int strongest = -1;
    getMax(std::vector<double>(tone->amplitudes.begin(), tone->amplitudes.end()), &strongest);
    EXPECT_EQ(strongest, 69 - 21);
    EXPECT_GT(tone->amplitudes[81 - 21], 0.f); // the second partial, an octave up
    EXPECT_LT(std::fabs(tone->deviations[69 - 21]), 0.5f);
    tr.unlockChromProfileCacheSample(tone);

    // Smoothed and standard-pitch profiles come from caches of their own.
    const CToneProfileCacheSample* raw = tr.getToneProfileCacheSample(1, 0, false, false);
    const CToneProfileCacheSample* smooth = tr.getToneProfileCacheSample(1, 0, false, true);
    EXPECT_NE(raw, smooth);
    EXPECT_DOUBLE_EQ(raw->maximum, raw->profile[485]);
    EXPECT_GT(smooth->profile[484], raw->profile[484]);
    tr.unlockToneProfileCacheSample(smooth, 0, false, true);
    tr.unlockToneProfileCacheSample(raw, 0, false, false);
    EXPECT_EXIT(tr.getToneProfileCacheSample(1, 1, false, false), testing::ExitedWithCode(1), "Invalid channel");
}

// Memory running out while the carpet takes a frame's profiles: the frame's own profile is
// there and locked, the one before it is still to be made and cannot be. The profiles taken are
// given back, so the engine can go (a profile still locked would end the program in its
// destructor), and the frame can be computed once memory is there again.
TEST(ToneRecogTest, ProfilesOfAFrameThatRunsOutOfMemoryAreGivenBack)
{
    for (const bool stereo : {false, true}) {
        auto e = std::make_unique<Engine>(makeFFTSpectrum(4), stereo ? makeFFTSpectrum(4) : nullptr);
        ToneRecog& tr = e->tr;
        const int lastChannel = stereo ? 1 : 0;
        // In stereo the left channel's profiles are all there: the right one's fail.
        for (int frame = 0; frame < 4 && stereo; ++frame)
            tr.unlockToneProfileCacheSample(tr.getToneProfileCacheSample(frame, 0, false, false), 0, false, false);
        tr.unlockToneProfileCacheSample(tr.getToneProfileCacheSample(3, lastChannel, false, false), lastChannel, false,
                                        false);

        memoryFault::arm("tone profile");
        EXPECT_THROW(tr.calcCarpetSample(3), std::bad_alloc) << stereo;
        memoryFault::arm("tone profile");
        std::vector<double> onset;
        EXPECT_THROW(tr.getOnsetProfile(3, lastChannel, onset), std::bad_alloc) << stereo;
        memoryFault::arm(nullptr);

        tr.calcCarpetSample(3);
        e.reset();
    }
}
