/*
 * Tests the FFT spectrum builder, which turns one or two wave pools into a CWaveSpectrum. It
 * covers the choice of window size, the line counts and rate reduction, frame start times, the
 * line a sine lands on, identical output for different task counts, the stereo analysis channel,
 * line zero, the short pass, the error messages, and cancelling through a progress protocol. The
 * helpers build sine pools, bundle the builder's long argument list with defaults, and compare two
 * spectra byte for byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CBackgrWorkProt.h"
#include "numTools.h"
#include "poolJob.h"
#include "valueCodes.h"
#include "wave/CWavePool.h"
#include "wave/CWaveSpectrum.h"
#include "wave/recogSteps.h"
#include "wave/spectrumFromPool.h"

namespace {

// Progress protocol that counts its exchange calls and always returns the answer given at
// construction. The cancel tests show that false makes the builder stop, return null and set err
// to "CANCEL".
class CountingProt : public CBackgrWorkProt {
public:
    explicit CountingProt(bool goOn) : m_goOn(goOn) {}
    bool exchange(double) override
    {
        ++calls;
        return m_goOn;
    }
    int calls = 0;

private:
    bool m_goOn;
};

// Holds rate * seconds samples, truncated, so 44100 * 0.2 gives 8820. Sample i is offset + ampl *
// sin(2 pi frq i / rate).
CWavePool sinePool(int rate, double seconds, double frq, double ampl, double offset = 0)
{
    CWavePool p(int(rate * seconds));
    p.setRate(rate);
    for (int i = 0; i < p.getSize(); ++i)
        p[i] = float(offset + ampl * std::sin(2 * M_PI * frq * i / rate));
    return p;
}

// Defaults shared by the tests: mode 1, a 4096 window, 100 frames per second, window type 1 with
// parameter 2, frequency offsets and short pass on, and maxFrq 10000. last starts at 0, so each
// test sets it to the end of its range.
struct Args {
    int mode = 1;
    int first = 0;
    int last = 0;
    int size = 4096;
    double specRate = 100;
    int windowType = 1;
    double windowParam = 2.0;
    bool frqOffsets = true;
    bool shortPass = true;
    double maxFrq = 10000;
};

// Takes ownership of the builder's raw result, so a null pointer means failure, with the message
// left in err.
std::unique_ptr<CWaveSpectrum> compute(CWavePool* p0, CWavePool* p1, const Args& a, QString& err,
                                       CBackgrWorkProt* prot = nullptr, int tasks = 0)
{
    return std::unique_ptr<CWaveSpectrum>(createFFTSpectrumFromPool(p0, p1, a.mode, a.first, a.last, a.size, a.specRate,
                                                                    a.windowType, a.windowParam, a.frqOffsets,
                                                                    a.shortPass, a.maxFrq, err, prot, tasks));
}

// Equal only if the sample and line counts match, every frame time matches exactly, and every
// frame's line data matches byte for byte. Any difference in amplitude, phase or offset code
// therefore counts.
bool sameSpectrum(const CWaveSpectrum& x, const CWaveSpectrum& y)
{
    if (x.getNumSamples() != y.getNumSamples() || x.getNumFrqs() != y.getNumFrqs())
        return false;
    for (int i = 0; i < x.getNumSamples(); ++i) {
        if (x[i].getExactTime() != y[i].getExactTime())
            return false;
        if (std::memcmp(x[i].lines().data(), y[i].lines().data(), sizeof(CFrqPhase) * size_t(x.getNumFrqs())) != 0)
            return false;
    }
    return true;
}

} // namespace

TEST(SpectrumFromPool, NearestFFTSize)
{
    // Each case gives a duration, a rate and the expected size. 0.1 s at 44100 is 4410 samples,
    // giving 4096; at 10000 it is 1000, giving 1024. A tie goes to the smaller size: 6 samples
    // give 4 and 12 give 8. Zero time gives 2.
    const std::tuple<double, int, int> cases[] = {
        {0.1, 44100, 4096}, {0.1, 10000, 1024}, {0.0, 44100, 2}, {6.0, 1, 4}, {12.0, 1, 8}, {5.0, 1, 4}, {7.0, 1, 8}};
    for (auto [time, rate, size] : cases)
        EXPECT_EQ(calcNearestFFTSize(time, rate), size) << time << " " << rate;
}

TEST(SpectrumFromPool, SizesAndReduction)
{
    struct Case {
        int rate, size;
        double maxFrq;
        int lines, waveRate;
    };
    // Each case fits lines = size / 2 / reduction + 1 and waveRate = rate / reduction. For
    // example, 4096 at 44100 with maxFrq 10000 reduces by 2: 1024 + 1 = 1025 lines at 22050.
    // maxFrq 0 keeps the full 2049 lines at 44100. The 8 Hz case reduces by 4 to 2 lines at 2 Hz.
    const Case cases[] = {{44100, 4096, 10000, 1025, 22050}, {44100, 4096, 5000, 513, 11025},
                          {44100, 4096, 0, 2049, 44100},     {22050, 2048, 1000, 513, 11025},
                          {8, 8, 0.1, 2, 2}};
    for (const Case& c : cases) {
        CWavePool pool(c.rate);
        pool.setRate(c.rate);
        QString err;
        int frames = 0, lines = 0, waveRate = 0;
        double frameRate = 0;
        // At most one frame per sample.
        const double specRate = std::min(100, c.rate);
        // The Props variant reports frames, lines, frame rate and wave rate through its reference
        // arguments. The frame rate must come back exactly as requested.
        ASSERT_TRUE(createFFTSpectrumFromPool_Props(&pool, nullptr, 1, 0, c.rate - 1, c.size, specRate, 1, 2.0, true,
                                                    true, c.maxFrq, err, frames, lines, frameRate, waveRate))
            << err.toStdString();
        EXPECT_EQ(lines, c.lines) << c.rate << " " << c.maxFrq;
        EXPECT_EQ(waveRate, c.waveRate) << c.rate << " " << c.maxFrq;
        EXPECT_EQ(frameRate, specRate);
    }
}

TEST(SpectrumFromPool, FrameStartsAndGrid)
{
    CWavePool pool = sinePool(44100, 0.2, 1000, 0.5);
    Args a;
    a.last = pool.getSize() - 1;
    QString err;
    auto s = compute(&pool, nullptr, a, err);
    ASSERT_TRUE(s) << err.toStdString();
    // At 100 frames per second the expected starts lie 440 or 442 samples apart, averaging 441 =
    // 44100 / 100.
    const int starts[] = {0, 440, 882, 1322, 1764};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(RND(s->getSampleTime(i) * 44100), starts[i]) << i;
    EXPECT_EQ(s->getNumFrqs(), 1025);
    EXPECT_EQ(s->getFrq(1), 44100.0 / 4096);
    EXPECT_EQ(s->getWaveRate(), 22050);
    EXPECT_TRUE(s->isFFTMode());
    // The phase point is half the 4096 window, in seconds. For the frame count, the last start may
    // be at most 8819 - 4095 = 4724, which 10 steps of about 441 samples reach, giving 11 frames.
    EXPECT_DOUBLE_EQ(s->getPhasePoint(), 2048.0 / 44100);
    // frames whose last sample lies inside the range: start + 4095 <= 8819
    EXPECT_EQ(s->getNumSamples(), 11);
}

TEST(SpectrumFromPool, SineGivesItsLineAndRealFrequency)
{
    CWavePool pool = sinePool(44100, 0.5, 440, 0.5);
    Args a;
    a.last = pool.getSize() - 1;
    QString err;
    auto s = compute(&pool, nullptr, a, err);
    ASSERT_TRUE(s);
    const int line = s->getNearestFrqInd(440.0);
    // 440 / (44100 / 4096) is about 40.87, so the nearest line is 41.
    EXPECT_EQ(line, 41);
    // Only the inner frames are checked, with two left out at each end.
    for (int i = 2; i < s->getNumSamples() - 2; ++i) {
        int best = 1;
        for (int k = 1; k < s->getNumFrqs(); ++k)
            if ((*s)[i][k].ampl > (*s)[i][best].ampl)
                best = k;
        EXPECT_EQ(best, line) << "frame " << i;
        // one phase code step over 10 ms is 0.39 Hz
        EXPECT_NEAR(s->getRealFrq(i, line), 440.0, 0.5) << "frame " << i;
        // The line's amplitude should come back close to the sine's own 0.5.
        EXPECT_NEAR((*s)[i][line].getAmpl(), 0.5, 0.1) << "frame " << i;
    }
}

TEST(SpectrumFromPool, SameResultForAnyNumberOfTasks)
{
    CWavePool left = sinePool(44100, 1.0, 440, 0.4);
    CWavePool right = sinePool(44100, 1.0, 659.3, 0.3, 0.01);
    for (int i = 0; i < left.getSize(); ++i)
        left[i] += float(0.2 * std::sin(double(i) * i * 1e-7));
    Args a;
    a.mode = 0;
    a.last = left.getSize() + 500; // beyond the end: missing samples count as 0
    QString err;
    auto one = compute(&left, &right, a, err, nullptr, 1);
    ASSERT_TRUE(one);
    // Each task count, including 0, must give byte for byte the spectrum computed with one task.
    for (int tasks : {2, 3, 7, 0}) {
        auto many = compute(&left, &right, a, err, nullptr, tasks);
        ASSERT_TRUE(many);
        EXPECT_TRUE(sameSpectrum(*one, *many)) << tasks << " tasks";
    }
}

// A stereo recording's analysis channel, formed in place of the left pool so that the right one
// can go before the spectrum is made, gives the very spectrum of the pair, in both stereo modes
// and for a section of the recording; pools that do not pair up are left alone.
TEST(SpectrumFromPool, TheAnalysisChannelAloneGivesTheSpectrumOfThePair)
{
    CWavePool left = sinePool(44100, 1.5, 440, 0.4);
    CWavePool right = sinePool(44100, 1.5, 659.3, 0.3, 0.01);
    for (int i = 0; i < left.getSize(); ++i)
        left[i] += float(0.2 * std::sin(double(i) * i * 1e-7));
    for (int stereoMode : {0, 1}) {
        RecogSpectrumParams params;
        params.stereoMode = stereoMode;
        params.firstSample = 3000;
        params.lastSample = left.getSize() - 2000;
        QString err;
        std::unique_ptr<CWaveSpectrum> pair(calcRecogSpectrum(&left, &right, params, err, nullptr));
        ASSERT_TRUE(pair) << qPrintable(err);
        // Works on a copy, so that left keeps its samples for the mismatch checks below.
        CWavePool channel = left;
        ASSERT_TRUE(mixToAnalysisChannel(channel, right, stereoMode));
        std::unique_ptr<CWaveSpectrum> alone(calcRecogSpectrum(&channel, nullptr, params, err, nullptr));
        ASSERT_TRUE(alone) << qPrintable(err);
        EXPECT_TRUE(sameSpectrum(*pair, *alone)) << "stereo mode " << stereoMode;
    }
    // The shorter pool has 44100 samples against left's 66150, and otherRate has the right length
    // but a different rate. Both are refused, and left must stay unchanged.
    CWavePool shorter = sinePool(44100, 1.0, 440, 0.4);
    const std::vector<float> before = left.getSamples();
    EXPECT_FALSE(mixToAnalysisChannel(left, shorter, 0));
    CWavePool otherRate = right;
    otherRate.setRate(22050);
    EXPECT_FALSE(mixToAnalysisChannel(left, otherRate, 0));
    EXPECT_EQ(left.getSamples(), before);
}

TEST(SpectrumFromPool, LineZeroHoldsTheFrameMean)
{
    // A constant 0.25 over 2048 samples at 8000 Hz. With size 512 and maxFrq 0 nothing is reduced.
    CWavePool pool(2048);
    pool.setRate(8000);
    for (int i = 0; i < pool.getSize(); ++i)
        pool[i] = 0.25f;
    Args a;
    a.last = 2047;
    a.size = 512;
    a.maxFrq = 0;
    QString err;
    auto s = compute(&pool, nullptr, a, err);
    ASSERT_TRUE(s);
    for (int i = 0; i < s->getNumSamples(); ++i) {
        EXPECT_EQ((*s)[i][0].ampl, encodeRealc8(0.25));
        for (int k = 1; k < s->getNumFrqs(); ++k)
            ASSERT_EQ((*s)[i][k].ampl, 127) << i << " " << k;
    }
}

TEST(SpectrumFromPool, ShortPass)
{
    CWavePool pool = sinePool(44100, 0.3, 220, 0.5);
    Args a;
    a.last = pool.getSize() - 1;
    QString err;
    auto with = compute(&pool, nullptr, a, err);
    a.shortPass = false;
    auto without = compute(&pool, nullptr, a, err);
    ASSERT_TRUE(with && without);
    const int n = with->getNumSamples();
    ASSERT_GT(n, 2);
    // The two runs differ, yet in the short-pass run the last frame repeats the amplitudes of the
    // one before it, while its phases equal those of the run without the pass. The pass therefore
    // changes amplitudes only.
    EXPECT_FALSE(sameSpectrum(*with, *without));
    for (int k = 0; k < with->getNumFrqs(); ++k) {
        EXPECT_EQ((*with)[n - 1][k].ampl, (*with)[n - 2][k].ampl) << k;
        EXPECT_EQ((*with)[n - 1][k].phase, (*without)[n - 1][k].phase) << k;
    }

    // One frame: nothing to merge, the main amplitudes stay.
    a.last = 4095;
    // Samples 0..4095 fit exactly one 4096 window, so there is a single frame.
    a.shortPass = true;
    auto single = compute(&pool, nullptr, a, err);
    a.shortPass = false;
    auto singleWithout = compute(&pool, nullptr, a, err);
    ASSERT_EQ(single->getNumSamples(), 1);
    EXPECT_TRUE(sameSpectrum(*single, *singleWithout));

    // size 256 reduced by 4 leaves 32 lines below the ramp's end: the pass is off.
    a.last = pool.getSize() - 1;
    a.size = 256;
    a.maxFrq = 5000;
    a.shortPass = true;
    auto small = compute(&pool, nullptr, a, err);
    a.shortPass = false;
    auto smallWithout = compute(&pool, nullptr, a, err);
    ASSERT_EQ(small->getNumFrqs(), 33);
    EXPECT_TRUE(sameSpectrum(*small, *smallWithout));
}

TEST(SpectrumFromPool, Failures)
{
    CWavePool pool = sinePool(44100, 0.1, 440, 0.5);
    CWavePool other = sinePool(22050, 0.1, 440, 0.5);
    CWavePool rateless = sinePool(44100, 0.1, 440, 0.5);
    rateless.setRate(0);
    struct Case {
        CWavePool* p0;
        CWavePool* p1;
        int mode, first, last, size;
        double specRate;
        const char* message;
    };
    // Each case must return null with exactly this message. The cases are mode 4, a missing pool 0
    // in mode 0, a missing pool 1 in mode 3, first > last, differing pool rates, window sizes 1000
    // and 1, frame rates 0, 44101 and 1e300, a pool rate of 0, and a 1023-sample range for a 1024
    // window.
    const Case cases[] = {
        {&pool, &pool, 4, 0, 4409, 1024, 100, "Fehler: Ungültiger Stereomodus."},
        {nullptr, &pool, 0, 0, 4409, 1024, 100, "Fehler: Kein Wave-Pool 0 angegeben."},
        {&pool, nullptr, 3, 0, 4409, 1024, 100, "Fehler: Kein Wave-Pool 1 angegeben."},
        {&pool, nullptr, 1, 10, 9, 1024, 100, "Fehler: Ungültiger Bereich im Wave-Pool."},
        {&pool, &other, 0, 0, 4409, 1024, 100, "Fehler: Wave-Sample-Rate der beiden Pools stimmt nicht überein."},
        {&pool, nullptr, 1, 0, 4409, 1000, 100, "Fehler: Unzulässige Größe für FFT-Fenster."},
        {&pool, nullptr, 1, 0, 4409, 1, 100, "Fehler: Unzulässige Größe für FFT-Fenster."},
        {&pool, nullptr, 1, 0, 4409, 1024, 0, "Fehler: Unzulässige Sample-Rate für Spektrum-Samples."},
        // More frames than samples, up to a count without end.
        {&pool, nullptr, 1, 0, 4409, 1024, 44101, "Fehler: Unzulässige Sample-Rate für Spektrum-Samples."},
        {&pool, nullptr, 1, 0, 4409, 1024, 1e300, "Fehler: Unzulässige Sample-Rate für Spektrum-Samples."},
        {&rateless, nullptr, 1, 0, 4409, 1024, 100, "Fehler: Unzulässige Sample-Rate des Wave-Pools."},
        {&pool, nullptr, 1, 0, 1022, 1024, 100,
         "Fehler: Bereich des Wave-Pools ist zu klein, so dass sich kein einziges Spektrum-Sample bilden lässt."},
    };
    for (const Case& c : cases) {
        QString err;
        Args a;
        a.mode = c.mode;
        a.first = c.first;
        a.last = c.last;
        a.size = c.size;
        a.specRate = c.specRate;
        EXPECT_FALSE(compute(c.p0, c.p1, a, err));
        EXPECT_EQ(err, QString::fromUtf8(c.message));
    }

    // Boundary inputs that must still succeed: a range of exactly one window, a frame rate too
    // small for a second frame, and mode 2 with only pool 1.
    QString err;
    Args a;
    a.size = 1024;
    a.last = 1023;
    EXPECT_TRUE(compute(&pool, nullptr, a, err)) << "a range of exactly one window gives one frame";
    a.specRate = 1e-300;
    EXPECT_TRUE(compute(&pool, nullptr, a, err)) << "frames too far apart for a second one";
    a.specRate = 100;
    a.mode = 2;
    EXPECT_TRUE(compute(nullptr, &pool, a, err)) << "the right channel alone";
}

TEST(SpectrumFromPool, CancelAndNullProtocol)
{
    CWavePool pool = sinePool(44100, 3.0, 440, 0.5);
    Args a;
    a.last = pool.getSize() - 1;
    QString err;
    CountingProt stop(false);
    // A protocol that answers false makes the builder return null with err set to "CANCEL", after
    // at least one exchange.
    EXPECT_FALSE(compute(&pool, nullptr, a, err, &stop));
    EXPECT_EQ(err, "CANCEL");
    EXPECT_GE(stop.calls, 1);

    CountingProt goOn(true);
    err.clear();
    auto watched = compute(&pool, nullptr, a, err, &goOn);
    ASSERT_TRUE(watched);
    EXPECT_TRUE(err.isEmpty());

    auto unwatched = compute(&pool, nullptr, a, err, nullptr);
    ASSERT_TRUE(unwatched) << "no protocol: no progress and no cancel";
    // Watching progress must not change the result: with and without a protocol, the spectra are
    // equal byte for byte.
    EXPECT_TRUE(sameSpectrum(*watched, *unwatched));
}

// No pool thread can be created for the areas: the calling thread computes them all, with its
// reports and a working cancel, and waits for no area that never began.
TEST(SpectrumFromPool, AreasThatNoPoolThreadTakesUpAreComputedHere)
{
    CWavePool pool = sinePool(44100, 3.0, 440, 0.5);
    Args a;
    a.last = pool.getSize() - 1;
    QString err;
    auto reference = compute(&pool, nullptr, a, err, nullptr);
    ASSERT_TRUE(reference);

    // Set to lose pool-thread starts, so the calling thread has to compute every area. The result
    // must equal the reference, progress must be reported, and cancel must still work.
    PoolJob::loseStarts(1000);
    CountingProt goOn(true);
    auto here = compute(&pool, nullptr, a, err, &goOn);
    ASSERT_TRUE(here) << qPrintable(err);
    EXPECT_TRUE(sameSpectrum(*here, *reference));
    EXPECT_GE(goOn.calls, 1);

    CountingProt stop(false);
    EXPECT_FALSE(compute(&pool, nullptr, a, err, &stop));
    EXPECT_EQ(err, "CANCEL");
    // Set back to 0 so that later tests run with normal pool threads.
    PoolJob::loseStarts(0);
}
