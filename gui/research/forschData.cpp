/*
 * Definitions of the shared research arrays; all of them start empty.
 */
#include "gui/research/forschData.h"

QVector<double> forsch_dSampleMeas[FORSCH_SAMPLE_MEAS_COUNT];
QVector<forsch_Marker> forsch_marker;
