/*
 * forschSpecValues gathers the stored amplitude and frequency offset of one spectrum line over up
 * to 41 frames and can recompute both from neighbouring lines. forsch_showSpecValues turns those
 * point lists into a new chart with a frame axis and two value axes, and shows it in a single
 * chart view kept in a file-static pointer. The view is created on the first call; each later call
 * swaps in the new chart and deletes the old one.
 */
#include "gui/research/forschSpecChart.h"

#include "ERR.h"
#include "valueCodes.h"
#include "wave/CSpecSample.h"
#include "wave/CWaveRealValuesCalc.h"
#include "wave/CWaveSpectrum.h"

#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>

using namespace QtCharts;

namespace {

// The number of frames on each side of the centre frame; 20 gives x from -20 to 20.
constexpr int HALF_WIDTH = 20;
// The number of lines on each side of the target line that the recalculation may use, clamped to 1
// .. lastLine.
constexpr int RECALC_LINE_SPAN = 5;

QChartView* chartView = nullptr;

// The chart takes ownership of the series through addSeries, and the series must already be in the
// chart before its axes are attached.
QLineSeries* addSeries(QChart* chart, const QString& name, const QVector<QPointF>& points, QAbstractAxis* xAxis,
                       QAbstractAxis* yAxis)
{
    auto* series = new QLineSeries;
    series->setName(name);
    series->setPointsVisible(true);
    series->replace(points);
    chart->addSeries(series);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
    return series;
}

QValueAxis* addAxis(QChart* chart, double lo, double hi, Qt::Alignment side)
{
    auto* axis = new QValueAxis;
    axis->setRange(lo, hi);
    chart->addAxis(axis, side);
    return axis;
}

// Both value axes have fixed ranges: amplitude 0 .. 0.1, and offset plus or minus half the sample
// rate (-22050 .. 22050 at 44100 Hz). They are not fitted to the data.
QChart* buildChart(CWaveSpectrum* spec, const ForschSpecValues& v, bool stored, bool recalc)
{
    auto* chart = new QChart;
    QValueAxis* xAxis = addAxis(chart, -HALF_WIDTH, HALF_WIDTH, Qt::AlignBottom);
    QValueAxis* amplAxis = addAxis(chart, 0.0, 0.1, Qt::AlignLeft);
    const double halfRate = spec->getSampleRate() / 2;
    QValueAxis* offsetAxis = addAxis(chart, -halfRate, halfRate, Qt::AlignRight);
    if (stored) {
        addSeries(chart, "Ampl", v.ampl, xAxis, amplAxis);
        addSeries(chart, "Frq-Offset", v.frqOffset, xAxis, offsetAxis);
    }
    if (recalc) {
        addSeries(chart, "Ampl (R)", v.amplR, xAxis, amplAxis);
        addSeries(chart, "Frq-Offset (R)", v.frqOffsetR, xAxis, offsetAxis);
    }
    return chart;
}

} // namespace

ForschSpecValues forschSpecValues(CWaveSpectrum* spec, int sampleInd, int lineInd, bool stored, bool recalc)
{
    if (!spec || lineInd < 0 || lineInd >= spec->getNumFrqs())
        ERR("forschSpecValues - Line outside the spectrum");
    const int lastLine = spec->getNumFrqs() - 1;
    // The calculator works on FFT grids only; other grids show the stored values twice.
    const bool recalculate = recalc && lineInd >= 1 && spec->isFFTMode();
    CWaveRealValuesCalc calc;
    if (recalculate)
        calc.init(spec, {0.0});

    ForschSpecValues v;
    for (int x = -HALF_WIDTH; x <= HALF_WIDTH; ++x) {
        // Frames before the start or past the end of the spectrum are skipped, so a list can hold
        // fewer than 41 points; sampleInd 5 gives x = -5 .. 20.
        const int s = sampleInd + x;
        if (s < 0 || s >= spec->getNumSamples())
            continue;
        const CFrqPhase& line = spec->getSample(s)[lineInd];
        const double ampl = REALC8_VALUE[0][line.ampl];
        const double offset = REAL16_VALUE[1][line.frqOffset];
        // Without recalculation the "(R)" values keep the stored ones, which is why the chart then
        // shows the same curves twice.
        double amplR = ampl;
        double offsetR = offset;
        if (recalculate) {
            // frq goes into the calculator as the stored estimate and is read back after the call,
            // and the new offset is measured from the line's nominal frequency again.
            double frq = spec->getFrq(lineInd) + offset;
            calc.calcRealValues(spec->getSample(s), std::max(1, lineInd - RECALC_LINE_SPAN),
                                std::min(lastLine, lineInd + RECALC_LINE_SPAN), 0, &amplR, nullptr, &frq);
            offsetR = frq - spec->getFrq(lineInd);
        }
        if (stored) {
            v.ampl.append(QPointF(x, ampl));
            v.frqOffset.append(QPointF(x, offset));
        }
        // This tests recalc, not recalculate, so the "(R)" lists fill even when recalculation was
        // not possible.
        if (recalc) {
            v.amplR.append(QPointF(x, amplR));
            v.frqOffsetR.append(QPointF(x, offsetR));
        }
    }
    return v;
}

void forsch_showSpecValues(CWaveSpectrum* spec, int sampleInd, int lineInd, bool stored, bool recalc)
{
    const ForschSpecValues values = forschSpecValues(spec, sampleInd, lineInd, stored, recalc);
    QChart* chart = buildChart(spec, values, stored, recalc);
    if (!chartView) {
        // Top-level and never deleted: the window lives until the process ends.
        chartView = new QChartView(chart);
        chartView->setRenderHint(QPainter::Antialiasing);
        chartView->resize(640, 400);
        chartView->show();
        return;
    }
    // The old chart is deleted only after the new one is in the view, because setChart releases
    // ownership of the previous chart instead of deleting it.
    QChart* previous = chartView->chart();
    chartView->setChart(chart);
    delete previous;
}

// Null until forsch_showSpecValues has run once.
QChartView* forschSpecChartView()
{
    return chartView;
}
