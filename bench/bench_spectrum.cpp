// The whole spectrum of a three-minute stereo recording at 44.1 kHz: 100 frames per
// second, window 0.1 s, maximum frequency 10 kHz, on 1, 2 and all threads.
// Prints name=value lines.
#include <cstdio>
#include <memory>

#include "benchCommon.h"
#include "parallelLoop.h"
#include "sysTools.h"
#include "wave/CWavePool.h"
#include "wave/CWaveSpectrum.h"
#include "wave/spectrumFromPool.h"

namespace {

// FNV-1a over every line's codes and every frame's exact time: the same figure on every
// thread count, and after any change that keeps the spectrum bit for bit.
unsigned long long checksumOf(const CWaveSpectrum& spec)
{
    unsigned long long h = 1469598103934665603ull;
    auto add = [&h](const void* data, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            h = (h ^ bytes[i]) * 1099511628211ull;
    };
    for (int i = 0; i < spec.getNumSamples(); ++i) {
        const CSpecSample& frame = spec[i];
        add(frame.lines().data(), frame.lines().size() * sizeof(CFrqPhase));
        const double t = frame.getExactTime();
        add(&t, sizeof t);
    }
    return h;
}

CWavePool makePool(const std::vector<float>& samples, int rate)
{
    CWavePool pool(int(samples.size()));
    pool.setRate(rate);
    std::copy(samples.begin(), samples.end(), pool.data());
    return pool;
}

} // namespace

int main()
{
    const int rate = 44100;
    const double seconds = 180.0;
    CWavePool left = makePool(bench::harmonicMelody(rate, seconds, 1), rate);
    CWavePool right = makePool(bench::harmonicMelody(rate, seconds, 5), rate);
    const int size = calcNearestFFTSize(0.1, rate);
    std::printf("fft_size=%d\n", size);
    std::printf("peak_mb_before=%.1f\n", bench::peakMB());

    const int all = getNumLogCPUs();
    std::vector<int> threadCounts{1, 2};
    if (all > 2)
        threadCounts.push_back(all);
    for (int threads : threadCounts) {
        setMaxWorkerThreads(threads);
        QString err;
        bench::Stopwatch sw;
        std::unique_ptr<CWaveSpectrum> spec(createFFTSpectrumFromPool(&left, &right, 0, 0, left.getSize() - 1, size,
                                                                      100.0, 1, 2.0, true, true, 10000.0, err,
                                                                      nullptr, threads));
        const double secs = sw.seconds();
        if (!spec) {
            std::printf("error=%s\n", qPrintable(err));
            return 1;
        }
        std::printf("threads_%d_seconds=%.3f\n", threads, secs);
        std::printf("threads_%d_frames_per_second=%.0f\n", threads, spec->getNumSamples() / secs);
        std::printf("threads_%d_frames=%d\n", threads, spec->getNumSamples());
        std::printf("threads_%d_lines=%d\n", threads, spec->getNumFrqs());
        std::printf("threads_%d_checksum=%016llx\n", threads, checksumOf(*spec));
        std::printf("threads_%d_peak_mb=%.1f\n", threads, bench::peakMB());
    }
    return 0;
}
