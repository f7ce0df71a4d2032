// Spectrum and tone carpet of a 3-minute stereo recording (synthetic harmonic melody,
// 44100 Hz) on 1, 2 and all threads: 100 frames per second, window 0.1 s, up to 10 kHz,
// the mean of both channels. Reports seconds, frames per second, peak memory and the share
// of the carpet threads' time spent waiting for the profile caches' locks.
// Usage: bench_carpet [seconds of audio, default 180] [one thread count, default 1, 2 and all]
#include "benchCommon.h"
#include "parallelLoop.h"

#include "sysTools.h"
#include "wave/CEnvCache.h"
#include "wave/CToneCarpet.h"
#include "wave/CWavePool.h"
#include "wave/CWaveSpectrum.h"
#include "wave/ToneRecog.h"
#include "wave/spectrumFromPool.h"

#include <QByteArray>
#include <QCoreApplication>
#include <memory>

namespace {

std::unique_ptr<CWavePool> makePool(int rate, double seconds, unsigned seed)
{
    auto pool = std::make_unique<CWavePool>();
    pool->setRate(rate);
    pool->getSamples() = bench::harmonicMelody(rate, seconds, seed);
    return pool;
}

void run(CWavePool* left, CWavePool* right, int threads, bool report)
{
    setMaxWorkerThreads(threads);
    bench::Stopwatch watch;
    QString err;
    const int rate = left->getRate();
    std::unique_ptr<CWaveSpectrum> spec(createFFTSpectrumFromPool(
        left, right, 0, 0, left->getSize() - 1, calcNearestFFTSize(0.1, rate), 100, 1, 2.0, true, true, 10000,
        err, nullptr, threads));
    if (!spec) {
        std::printf("spectrum failed: %s\n", qPrintable(err));
        return;
    }
    const double specSecs = watch.seconds();

    watch.restart();
    CEnvCacheStats::reset();
    CToneCarpet carpet;
    carpet.setNumSamples(spec->getNumSamples());
    ToneRecog tr;
    tr.init(spec.get(), nullptr, &carpet, 21, 108, 440);
    tr.calcCarpet(0, spec->getNumSamples() - 1, nullptr);
    const double carpetSecs = watch.seconds();

    // Entry count and a checksum of every entry byte: equal on every thread count.
    long long entries = 0;
    quint32 checksum = 0;
    for (int i = 0; i < carpet.getNumSamples(); ++i) {
        const auto& e = carpet.sample(i).entries;
        entries += e.size();
        checksum = qChecksum(reinterpret_cast<const char*>(e.data()), uint(e.size() * sizeof(CToneCarpetElem))) ^
                   (checksum * 31);
    }
    const int frames = spec->getNumSamples();
    if (!report)
        return;
    const double waitShare = CEnvCacheStats::waitNanos() * 1e-9 / (carpetSecs * threads);
    const double createShare = CEnvCacheStats::createNanos() * 1e-9 / (carpetSecs * threads);
    std::printf("%2d threads | spectrum %6.2f s | carpet %6.2f s (%7.0f frames/s) | together %6.2f s | "
                "lock wait %5.2f %%, making objects %5.2f %% | %lld entries, checksum %08x | peak %6.0f MB\n",
                threads, specSecs, carpetSecs, frames / carpetSecs, specSecs + carpetSecs, 100 * waitShare, 100 * createShare,
                entries, checksum, bench::peakMB());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 180.0;
    const int rate = 44100;
    auto left = makePool(rate, seconds, 1);
    auto right = makePool(rate, seconds, 4);
    std::printf("bench_carpet: %.0f s stereo at %d Hz, spectrum of the channels' mean, 100 frames/s\n", seconds,
                rate);
    CEnvCacheStats::enabled() = true;
    // A short warm-up first, so that the first figure is not the one that pays for cold memory.
    auto warmLeft = makePool(rate, 3, 1), warmRight = makePool(rate, 3, 4);
    run(warmLeft.get(), warmRight.get(), 1, false);
    const int all = getNumLogCPUs();
    std::vector<int> threadCounts = {1, 2, all};
    if (argc > 2)
        threadCounts = {std::atoi(argv[2])};
    for (int threads : threadCounts)
        if (threads <= all)
            run(left.get(), right.get(), threads, true);
    return 0;
}
