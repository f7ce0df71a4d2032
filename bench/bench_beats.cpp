// Beat tracking of a 3-minute and a 10-minute synthetic recording (a drifting pulse with noise
// in the onset measure), without markers and with a bar-line marker on every bar: seconds and
// peak memory as name=value lines.
#include "benchCommon.h"

#include "score/BeatTable.h"
#include "wave/OnsetValues.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

// Onset measure of a pulse around 120 beats per minute that drifts slowly, plus noise.
void fillDriftingPulse(OnsetValues& onsets, int n, std::vector<int>& barTicks)
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> noise(0.0, 0.2);
    std::vector<float> measure(static_cast<size_t>(n));
    for (float& v : measure)
        v = float(noise(gen));
    int beat = 0;
    for (double t = 40; t < n; t += 50 + 6 * std::sin(t / 3000.0), ++beat) {
        measure[size_t(t)] = 1.0f;
        if (beat % 4 == 0)
            barTicks.push_back(int(t));
    }
    onsets.init(21, 108, 440.0, n);
    const std::vector<float> loud(size_t(n), 0.05f);
    onsets.setAmplCurves(1.0, loud, loud, loud);
    onsets.setOnsetMeasure(measure);
}

void runOne(const char* name, double seconds)
{
    const int n = int(seconds * 100);
    OnsetValues onsets;
    std::vector<int> barTicks;
    fillDriftingPulse(onsets, n, barTicks);

    BeatTable table;
    table.init(n, 0.01);
    bench::Stopwatch watch;
    table.calcBeats(onsets);
    std::printf("%s_free_s=%.3f\n%s_free_lines=%d\n", name, watch.seconds(), name, int(table.beatLines.size()));

    for (int t : barTicks)
        table.markers.append(BeatMarker(t, BeatMarker::BarLine));
    watch.restart();
    table.calcBeats(onsets);
    std::printf("%s_markers_s=%.3f\n%s_markers_consistent=%d\n", name, watch.seconds(), name,
                int(table.markersConsistent));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    runOne("min3", 180);
    runOne("min10", 600);
    std::printf("peak_mb=%.1f\n", bench::peakMB());
    return 0;
}
