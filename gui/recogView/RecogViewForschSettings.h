#pragma once

#include <QMetaType>

// Research display options of a recognition view. Run-time only.
class RecogViewForschSettings
{
public:
    RecogViewForschSettings() = default;

    int pitchCorridors = 0; // 0..2
    bool pitchPaths = false;
    bool sampleMeasure = false;
    int sampleMeasureIndex = 0;
    double sampleMeasureScale = 1.0;
    bool markers = false;
};

Q_DECLARE_METATYPE(RecogViewForschSettings)
