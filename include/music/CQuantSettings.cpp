/*
 * Holds quantization settings, each of which may carry a reserved "use global" value. It
 * serializes them in a binary layout that depends on the stored version, converts them to and from
 * JSON, and finds the coarsest grid a time lies on.
 */
#include "music/CQuantSettings.h"

#include "CArchive.h"

#include <QJsonObject>
#include <cmath>

void CQuantSettings::setGlob()
{
    raster = GLOBAL_BYTE;
    rest0 = GLOBAL_BYTE;
    triplet = GLOBAL_BYTE;
    minChordTimeMs = GLOBAL_SHORT;
}

void CQuantSettings::serialize(CArchive& ar)
{
    // The stored version decides the layout only; a newer one is read as the current one.
    int version = 2;
    // The current layout is 4 + 1 + 1 + 1 + 2 = 9 bytes, the count getSerializeSize returns.
    // Version 1 data has no triplet byte and reads it as 0.
    serInt32(ar, version);
    serBYTE(ar, raster);
    serBYTE(ar, rest0);
    if (version >= 2)
        serBYTE(ar, triplet);
    else
        triplet = 0;
    serShort16(ar, minChordTimeMs);
}

QJsonValue CQuantSettings::toJson() const
{
    QJsonObject obj;
    obj["raster"] = int(raster);
    obj["rest0"] = int(rest0);
    obj["triplet"] = int(triplet);
    obj["minChordTimeMs"] = int(minChordTimeMs);
    return obj;
}

void CQuantSettings::setFromJson(const QJsonValue& value)
{
    *this = CQuantSettings();
    // Keys missing from the object keep the defaults set just before.
    const QJsonObject obj = value.toObject();
    readJsonBYTE(obj, "raster", raster);
    readJsonBYTE(obj, "rest0", rest0);
    readJsonBYTE(obj, "triplet", triplet);
    readJsonShort(obj, "minChordTimeMs", minChordTimeMs);
}

int CQuantSettings::getQuantRaster(double x)
{
    // Example: x = 0.75 leaves a remainder with 1 and 1/2 and none with 1/4, so the result is 4.
    // The test is exact, so 0.1 matches no grid and gives 32.
    for (int v = 1; v <= 16; v *= 2) {
        if (std::fmod(x, 1.0 / v) == 0.0)
            return v;
    }
    return 32;
}

bool CQuantSettings::operator==(const CQuantSettings& o) const
{
    return raster == o.raster && rest0 == o.rest0 && triplet == o.triplet
        && minChordTimeMs == o.minChordTimeMs;
}
