// Onset detection of a 3-minute and a 10-minute synthetic recording: seconds per stage (help
// values, segments per level, onset measure), the greedy merge of the candidate areas, and
// peak memory, as name=value lines. The spectrum and the tone carpet are computed first.
#include "benchCommon.h"

#include "wave/CToneCarpet.h"
#include "wave/CWavePool.h"
#include "wave/CWaveSpectrum.h"
#include "wave/OnsetDetector.h"
#include "wave/OnsetValues.h"
#include "wave/ToneRecog.h"
#include "wave/spectrumFromPool.h"

#include "CBackgrWorkProt.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

// Progress protocol that never cancels; the spectrum computation needs one.
class RunThrough : public CBackgrWorkProt {
public:
    bool exchange(double) override { return true; }
};

void runOne(const char* name, double seconds)
{
    const int rate = 22050;
    CWavePool pool;
    pool.setRate(rate);
    pool.getSamples() = bench::harmonicMelody(rate, seconds);

    RunThrough prot;
    QString err;
    bench::Stopwatch watch;
    std::unique_ptr<CWaveSpectrum> spectrum(createFFTSpectrumFromPool(
        &pool, nullptr, 1, 0, pool.getSize() - 1, calcNearestFFTSize(0.1, rate), 100.0, 1, 2.0, true, true,
        10000.0, err, &prot));
    if (!spectrum) {
        std::printf("%s_error=%s\n", name, qPrintable(err));
        return;
    }
    std::printf("%s_spectrum_s=%.3f\n", name, watch.seconds());

    CToneCarpet carpet;
    carpet.setNumChan(1);
    carpet.setNumSamples(spectrum->getNumSamples());
    ToneRecog trec;
    trec.init(spectrum.get(), nullptr, &carpet, 21, 108, 440.0);
    watch.restart();
    trec.calcCarpet(0, spectrum->getNumSamples() - 1, &prot);
    std::printf("%s_carpet_s=%.3f\n", name, watch.seconds());

    OnsetDetector det;
    OnsetValues values;
    watch.restart();
    det.initHelpValues(&trec, &values, nullptr);
    values.init(trec.minPitch(), trec.maxPitch(), trec.stdPitchFrq(), trec.numSamples());
    det.calcGeneralValues();
    std::printf("%s_help_values_s=%.3f\n", name, watch.seconds());
    for (int level = 0; level < OnsetValues::NumLevels; ++level) {
        watch.restart();
        det.calcSegments(level, nullptr);
        std::printf("%s_segments_level%d_s=%.3f\n", name, level, watch.seconds());
        std::printf("%s_segments_level%d_count=%d\n", name, level, values.numSegments(level));
    }
    watch.restart();
    det.calcOnsetMeasure();
    std::printf("%s_onset_measure_s=%.3f\n", name, watch.seconds());

    // The greedy merge on the densest candidate set of this recording (level 4).
    QVector<FuzzyArea> areas;
    QVector<OnsetInfo> infos;
    det.findSmoothOnsets(areas, infos);
    for (int pass = 1; pass <= 4; ++pass)
        det.findSharpOnsets(areas, infos, pass);
    det.findBasicOnsets(areas, infos, 4);
    QVector<int> sharp;
    watch.restart();
    combineAreasToSharp(trec.numSamples(), areas, sharp);
    std::printf("%s_merge_areas=%d\n", name, areas.size());
    std::printf("%s_merge_s=%.3f\n", name, watch.seconds());
    std::printf("%s_peak_mb=%.1f\n", name, bench::peakMB());
}

// The greedy merge on very dense candidates: 10 minutes at 100 frames per second with a
// candidate area every third frame, as fast dense music gives it.
void runDenseMerge()
{
    const int numSamples = 60000;
    QVector<FuzzyArea> areas;
    for (int centre = 0; centre < numSamples; centre += 3)
        for (int pitch = 0; pitch < 4; ++pitch) {
            FuzzyArea a;
            a.setFuzzyPi(centre - 10, centre, centre, centre + 10, 1.0 + 0.1 * ((centre / 3 + pitch) % 7));
            areas.append(a);
        }
    QVector<int> sharp;
    bench::Stopwatch watch;
    combineAreasToSharp(numSamples, areas, sharp);
    std::printf("dense10min_merge_areas=%d\n", areas.size());
    std::printf("dense10min_merge_s=%.3f\n", watch.seconds());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    runOne("rec3min", 180.0);
    runOne("rec10min", 600.0);
    runDenseMerge();
    return 0;
}
