/*
 * Checks the FFT engine CFourierTransform against a plain recursive reference, bit for bit. It
 * covers the size rule, complex and real input, refused lengths, a few known spectra, the
 * forward-inverse round trip and several threads sharing one engine. It then checks
 * CThreadObjCache, which hands each thread an object and keeps released objects for reuse. The
 * reference builds its factor table for the engine size and reads it with stride engineSize / n,
 * the way shorter inputs read the engine's tables. The forward transform is divided by n and the
 * inverse is not, so the pair restores the input.
 */
#include <gtest/gtest.h>

#include <QThread>
#include <cmath>
#include <cstring>
#include <random>

#include "wave/CFourierTransform.h"
#include "wave/CThreadObjCache.h"

namespace {

using cvec = std::vector<std::complex<double>>;

// The transform written as the plain recursion, copying each level into a scratch
// vector. The engine must give the very same bits.
void recursionLevel(int m, cvec& x, int o, int s, const std::complex<double>* f, int step, cvec& w)
{
    if (m == 1)
        return;
    // Copies this level's m values (stride s from o) into w first, because the butterflies below
    // overwrite the positions they read. One w serves every level, since each level is done with
    // it before it recurses.
    for (int k = 0; k < m; ++k)
        w[size_t(k)] = x[size_t(o + k * s)];
    const int h = m / 2;
    for (int k = 0; k < h; ++k)
        x[size_t(o + 2 * k * s)] = w[size_t(k)] + w[size_t(k + h)];
    for (int k = 0; k < h; ++k)
        x[size_t(o + (2 * k + 1) * s)] = (w[size_t(k)] - w[size_t(k + h)]) * f[k * step];
    recursionLevel(h, x, o, 2 * s, f, 2 * step, w);
    recursionLevel(h, x, o + s, 2 * s, f, 2 * step, w);
}

cvec referenceTransform(cvec x, int engineSize, bool forward)
{
    // Only half the circle is needed: a level of length m reads f[k*step] with k < m/2 and step =
    // engineSize/m, so the index stays below engineSize/2.
    cvec f(size_t(engineSize / 2));
    for (int k = 0; k < engineSize / 2; ++k) {
        const double a = 2.0 * M_PI * k / engineSize;
        f[size_t(k)] = {std::cos(a), forward ? -std::sin(a) : std::sin(a)};
    }
    cvec w(static_cast<size_t>(engineSize));
    const int n = int(x.size());
    // The first step is engineSize / n, so the top level reads e^(-2πik/n). Engine 4096 with n =
    // 512 reads every 8th factor; both are powers of two, so the step is exact.
    recursionLevel(n, x, 0, 1, f.data(), engineSize / n, w);
    // Only the forward direction is scaled by 1/n, and the engine has to follow the same
    // convention for the bitwise comparison to hold.
    if (forward)
        for (auto& v : x)
            v /= double(n);
    return x;
}

cvec randomVector(int n, unsigned seed)
{
    // A fixed seed gives every run the same inputs, so a mismatch repeats.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    cvec x(static_cast<size_t>(n));
    for (auto& v : x)
        v = {d(gen), d(gen)};
    return x;
}

bool sameBits(const cvec& a, const cvec& b)
{
    // memcmp compares the stored bits, which is stricter than ==: 0.0 and -0.0 count as different.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
}

} // namespace

TEST(FourierTransformEngine, SizeIsNextPowerOfTwoAtLeastTwo)
{
    // Requests of at most 2 give 2, and others round up to the next power of two: 1000 becomes
    // 1024, 1025 becomes 2048.
    const std::pair<int, int> cases[] = {{-4, 2}, {1, 2}, {2, 2}, {3, 4}, {1000, 1024}, {1024, 1024}, {1025, 2048}};
    for (auto [request, size] : cases)
        EXPECT_EQ(CFourierTransform(request).getSize(), size) << request;
}

TEST(FourierTransformEngine, MatchesRecursionBitForBit)
{
    // Several engine sizes, and lengths below the engine size (which read the factor
    // tables with a larger stride).
    const std::pair<int, int> cases[] = {{2, 2}, {4, 4}, {8, 8}, {16, 16}, {32, 32}, {64, 64}, {128, 128},
                                         {1024, 1024}, {4096, 4096}, {4096, 512}, {4096, 2}, {2048, 8}, {8192, 32}};
    // The seed rises after every transform, so each size and direction gets its own input.
    unsigned seed = 1;
    for (auto [engineSize, n] : cases) {
        CFourierTransform fft(engineSize);
        for (bool forward : {true, false}) {
            cvec x = randomVector(n, seed++);
            cvec expected = referenceTransform(x, engineSize, forward);
            // The engine transforms x in place. Every length here is a power of two no larger than
            // its engine, so each call has to succeed.
            ASSERT_TRUE(forward ? fft.calcFFT(x) : fft.calcInvFFT(x));
            EXPECT_TRUE(sameBits(x, expected)) << "engine " << engineSize << " length " << n << " forward " << forward;
        }
    }
}

TEST(FourierTransformEngine, RealInputGivesTheLowCoefficientsBitForBit)
{
    // Real values of several kinds (signed zeros come out of silent frames), every count around
    // a quarter and a half of the length, and lengths below the engine size.
    const std::pair<int, int> sizes[] = {{4096, 4096}, {4096, 1024}, {1024, 1024}, {64, 16},
                                         {8, 8},       {8, 4},       {4, 2},       {2, 1}};
    for (auto [engineSize, n] : sizes) {
        CFourierTransform fft(engineSize);
        std::vector<std::vector<double>> inputs{std::vector<double>(size_t(n), 0.0),
                                                std::vector<double>(size_t(n), -0.0),
                                                std::vector<double>(size_t(n), 1.0)};
        std::vector<double> random(static_cast<size_t>(n)), sparse(static_cast<size_t>(n), 0.0);
        std::mt19937 gen{unsigned(n)};
        std::uniform_real_distribution<double> d(-1.0, 1.0);
        for (double& v : random)
            v = d(gen);
        sparse[size_t(n / 2)] = 0.5;
        // -2e-310 lies below the smallest normal double, so the sparse input also carries a
        // subnormal value.
        sparse[size_t(n - 1)] = -2e-310;
        inputs.push_back(random);
        inputs.push_back(sparse);
        for (const std::vector<double>& in : inputs) {
            cvec x(in.begin(), in.end());
            const cvec expected = referenceTransform(x, engineSize, true);
            // Counts around n/4 and n/2 plus the ends 0 and n. Small n produce negative counts,
            // such as n/4 - 1 = -1 for n = 2, which the check below skips.
            for (int count : {0, 1, n / 4 - 1, n / 4, n / 4 + 1, n / 2, n / 2 + 1, n}) {
                if (count < 0 || count > n)
                    continue;
                // Each output has one entry more than count, prefilled with 7.0. The check after
                // the loop therefore proves the engine writes no more than count values.
                std::vector<double> re(size_t(count) + 1, 7.0), im(size_t(count) + 1, 7.0);
                ASSERT_TRUE(fft.calcFFTOfReal(in.data(), n, count, re.data(), im.data()));
                for (int k = 0; k < count; ++k) {
                    const double wantRe = expected[size_t(k)].real(), wantIm = expected[size_t(k)].imag();
                    ASSERT_EQ(std::memcmp(&re[size_t(k)], &wantRe, sizeof(double)), 0)
                        << engineSize << " " << n << " " << count << " " << k;
                    ASSERT_EQ(std::memcmp(&im[size_t(k)], &wantIm, sizeof(double)), 0)
                        << engineSize << " " << n << " " << count << " " << k;
                }
                EXPECT_EQ(re[size_t(count)], 7.0);
            }
        }
    }
    CFourierTransform fft(16);
    std::vector<double> in(32, 1.0), re(32, 7.0), im(32, 7.0);
    // Refused cases: more values than the engine size (32 > 16), a length that is no power of two
    // (12), and more outputs than inputs (17 > 16). re[0] staying 7.0 shows the refused calls left
    // the first output unwritten.
    EXPECT_FALSE(fft.calcFFTOfReal(in.data(), 32, 1, re.data(), im.data()));
    EXPECT_FALSE(fft.calcFFTOfReal(in.data(), 12, 1, re.data(), im.data()));
    EXPECT_FALSE(fft.calcFFTOfReal(in.data(), 16, 17, re.data(), im.data()));
    EXPECT_EQ(re[0], 7.0);
}

TEST(FourierTransformEngine, WrongLengthsAreZeroedAndRefused)
{
    CFourierTransform fft(1024);
    // 1536, 3 and 1000 are not powers of two, and 2048 exceeds the engine size 1024. Each call
    // returns false and leaves all zeros in the vector.
    for (int n : {1536, 2048, 3, 1000}) {
        cvec x = randomVector(n, 7);
        EXPECT_FALSE(fft.calcFFT(x)) << n;
        for (auto v : x)
            ASSERT_EQ(v, std::complex<double>(0, 0));
        x = randomVector(n, 8);
        EXPECT_FALSE(fft.calcInvFFT(x)) << n;
        for (auto v : x)
            ASSERT_EQ(v, std::complex<double>(0, 0));
    }
    // A power of two below the engine size is accepted.
    cvec x = randomVector(512, 9);
    EXPECT_TRUE(fft.calcFFT(x));
}

TEST(FourierTransformEngine, KnownTransforms)
{
    CFourierTransform fft(8);
    // A single value is its own transform.
    cvec one{{0.25, -3.0}};
    EXPECT_TRUE(fft.calcFFT(one));
    EXPECT_EQ(one[0], std::complex<double>(0.25, -3.0));

    cvec constant(8, 1.0);
    fft.calcFFT(constant);
    // After the division by 8, a constant 1 leaves 1 in bin 0 and nothing elsewhere.
    EXPECT_NEAR(constant[0].real(), 1.0, 1e-15);
    for (size_t j = 1; j < 8; ++j)
        EXPECT_NEAR(std::abs(constant[j]), 0.0, 1e-15) << j;

    cvec cosine(8);
    for (int j = 0; j < 8; ++j)
        cosine[size_t(j)] = std::cos(2 * M_PI * j / 8);
    fft.calcFFT(cosine);
    // cos θ = (e^{iθ} + e^{-iθ})/2, so after dividing by 8, bins 1 and 7 each hold 0.5.
    for (int j = 0; j < 8; ++j)
        EXPECT_NEAR(std::abs(cosine[size_t(j)]), (j == 1 || j == 7) ? 0.5 : 0.0, 1e-15) << j;
}

TEST(FourierTransformEngine, InverseRestoresInput)
{
    CFourierTransform fft(4096);
    for (int n : {2, 64, 4096}) {
        const cvec x = randomVector(n, unsigned(n));
        cvec y = x;
        // calcFFT divides by n and calcInvFFT does not, so the pair returns x up to rounding.
        fft.calcFFT(y);
        fft.calcInvFFT(y);
        for (size_t j = 0; j < x.size(); ++j)
            ASSERT_NEAR(std::abs(y[j] - x[j]), 0.0, 1e-13) << n << " " << j;
    }
}

TEST(FourierTransformEngine, ThreadsShareOneEngine)
{
    CFourierTransform fft(2048);
    const cvec input = randomVector(2048, 3);
    cvec expected = input;
    fft.calcFFT(expected);
    std::vector<cvec> results(4);
    std::vector<std::unique_ptr<QThread>> threads;
    // Each thread writes only its own results entry, so the engine is the only object the threads
    // share. Any difference from the single-thread result comes from the engine.
    for (size_t t = 0; t < results.size(); ++t) {
        // t is captured by value because the loop variable changes while the thread runs.
        threads.emplace_back(QThread::create([&, t] {
            for (int r = 0; r < 20; ++r) {
                results[t] = input;
                fft.calcFFT(results[t]);
            }
        }));
        threads.back()->start();
    }
    for (auto& th : threads)
        th->wait();
    for (const auto& r : results)
        EXPECT_TRUE(sameBits(r, expected));
}

// The idle rule without waiting: with idle time 0 every released object of another
// thread counts as idle, with a negative idle time none ever does.
namespace {
// Runs take() on a fresh thread, waits for it, and returns isNew as 1 or 0. Without keep, the
// handle is released when the lambda ends, so the object goes back to the cache as that finished
// thread's object. With keep, the handle moves to the heap through kept, which must then be
// non-null, and the object stays in use.
int takeInOtherThread(CThreadObjCache<int>& cache, bool keep, CThreadObjCache<int>::Handle** kept = nullptr)
{
    int isNew = -1;
    std::unique_ptr<QThread> th(QThread::create([&] {
        auto h = cache.take();
        isNew = h.isNew();
        if (keep)
            *kept = new CThreadObjCache<int>::Handle(std::move(h));
    }));
    th->start();
    th->wait();
    return isNew;
}
} // namespace

TEST(ThreadObjCache, SameThreadGetsItsObjectBack)
{
    // When the handle's scope ends, the object goes back to the cache, and the same thread later
    // gets it again with its value.
    CThreadObjCache<int> cache(60);
    {
        auto h = cache.take();
        EXPECT_TRUE(h.isNew());
        *h = 42;
    }
    auto h = cache.take();
    EXPECT_FALSE(h.isNew());
    EXPECT_EQ(*h, 42);
}

TEST(ThreadObjCache, IdleObjectsGoWhenANewThreadArrives)
{
    CThreadObjCache<int> idleAtOnce(0);
    { auto h = idleAtOnce.take(); *h = 5; }
    // The other thread gets a new object. With idle time 0, its take deletes the object this
    // thread released.
    EXPECT_EQ(takeInOtherThread(idleAtOnce, false), 1);
    auto h = idleAtOnce.take();
    EXPECT_TRUE(h.isNew()) << "the released object of this thread was deleted by the newcomer";
    // The fresh object starts at 0, not at the 5 written before.
    EXPECT_EQ(*h, 0);

    CThreadObjCache<int> never(-1);
    { auto h2 = never.take(); *h2 = 5; }
    takeInOtherThread(never, false);
    auto h3 = never.take();
    // With a negative idle time, the released object survives the other thread's take and keeps
    // its value.
    EXPECT_FALSE(h3.isNew());
    EXPECT_EQ(*h3, 5);
}

TEST(ThreadObjCache, ObjectInUseIsNeverDeleted)
{
    CThreadObjCache<int> cache(0);
    auto h = cache.take();
    *h = 9;
    takeInOtherThread(cache, false);
    // The held object is untouched. count() is 2 because it also includes the object the other
    // thread released when its lambda ended.
    EXPECT_EQ(*h, 9);
    EXPECT_EQ(cache.count(), 2);
}
