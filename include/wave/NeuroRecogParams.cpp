/*
 * Versioned archive form, validity check and equality of the document-wide settings. serialize
 * writes the version, then the factor, then the sharpness, and loading reads them back in that
 * order; after loading, makeValid clamps the values before use.
 */
#include "wave/NeuroRecogParams.h"

#include "CArchive.h"

#include <algorithm>
#include <cmath>

void NeuroRecogParams::serialize(CArchive& ar)
{
    int version = 1;
    PROVIDE_VERS(ar, version);
    serDouble(ar, volThreshF);
    serInt32(ar, sharpness);
    if (!ar.isStoring())
        makeValid();
}

bool NeuroRecogParams::isValid() const
{
    return sharpness >= 0 && sharpness < NumSharpnessLevels && std::isfinite(volThreshF);
}

void NeuroRecogParams::makeValid()
{
    sharpness = std::clamp(sharpness, 0, NumSharpnessLevels - 1);
    if (!std::isfinite(volThreshF))
        volThreshF = 1.0;
}

bool operator==(const NeuroRecogParams& a, const NeuroRecogParams& b)
{
    return a.volThreshF == b.volThreshF && a.sharpness == b.sharpness;
}

bool operator!=(const NeuroRecogParams& a, const NeuroRecogParams& b)
{
    return !(a == b);
}
