#pragma once

#include <QJsonValue>

class CArchive;

// How recognised tone times are snapped onto a rhythmic grid. Each field has a reserved value
// meaning "the global setting applies".
class CQuantSettings
{
public:
    static constexpr unsigned char GLOBAL_BYTE = 255;
    static constexpr short GLOBAL_SHORT = -1;

    unsigned char raster = 8;     // grid as the denominator of a whole note
    unsigned char rest0 = 8;      // smallest rest as a denominator; 0: no rests at all
    unsigned char triplet = 1;    // 1 triplets allowed, 0 not
    short minChordTimeMs = 10000; // tones whose starts lie further apart are never one chord

    CQuantSettings() = default;

    // Every field to its reserved value.
    void setGlob();

    // int32 version 2, raster, rest0, triplet (from version 2 on), int16 minChordTimeMs.
    void serialize(CArchive& ar);
    static int getSerializeSize() { return 9; }

    QJsonValue toJson() const;
    // Starts from the defaults and reads the keys present; a non-object reads as empty.
    void setFromJson(const QJsonValue& value);

    // The coarsest grid denominator (1, 2, 4, 8, 16, else 32) on which the time x lies.
    static int getQuantRaster(double x);

    bool operator==(const CQuantSettings& o) const;
    bool operator!=(const CQuantSettings& o) const { return !(*this == o); }
};
