#pragma once
// Process-wide research data that the beat lane draws: per-frame measure curves and markers.
// Nothing in the program fills them; analysis code may, on the GUI thread.

#include <QColor>
#include <QVector>

struct forsch_Marker
{
    int sampleInd = 0;
    double pitch = 0;
    QColor color{255, 0, 0, 200};
    double radius = 8.0;
};

// Ten measure lists; list k holds one value per spectrum frame of the current document.
constexpr int FORSCH_SAMPLE_MEAS_COUNT = 10;
extern QVector<double> forsch_dSampleMeas[FORSCH_SAMPLE_MEAS_COUNT];
extern QVector<forsch_Marker> forsch_marker;
