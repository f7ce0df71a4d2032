#pragma once
// The research chart: the stored and the recalculated amplitude and frequency offset of one
// spectrum line over the 41 frames around a frame, in one process-wide chart window.

#include <QPointF>
#include <QVector>

class CWaveSpectrum;

namespace QtCharts {
class QChartView;
}

struct ForschSpecValues
{
    QVector<QPointF> ampl;
    QVector<QPointF> frqOffset;
    QVector<QPointF> amplR;
    QVector<QPointF> frqOffsetR;
};

// The points of the frames sampleInd - 20 .. sampleInd + 20 that exist (x = frame - sampleInd)
// of line lineInd (0 .. lines - 1). Without recalculation, for line 0 or on a grid that is no
// FFT grid, the "(R)" values repeat the stored ones. Lists whose flag is off stay empty.
ForschSpecValues forschSpecValues(CWaveSpectrum* spec, int sampleInd, int lineInd, bool stored, bool recalc);

// Fills the chart window (created and shown at the first call; later calls only replace its
// chart, so a window the user closed stays closed).
void forsch_showSpecValues(CWaveSpectrum* spec, int sampleInd, int lineInd, bool stored, bool recalc);

// The chart window; null before the first call.
QtCharts::QChartView* forschSpecChartView();
