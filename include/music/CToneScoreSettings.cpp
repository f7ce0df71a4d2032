/*
 * Reads or writes the per-tone settings. The four quantisation fields pass through a
 * CQuantSettings copy, so they share its stored layout and any changes it makes.
 */
#include "music/CToneScoreSettings.h"

#include "CArchive.h"
#include "music/CQuantSettings.h"

void CToneScoreSettings::serialize(CArchive& ar)
{
    int version = 1;
    serInt32(ar, version);
    // The four quantisation fields share the byte form of CQuantSettings.
    CQuantSettings quant;
    quant.raster = raster;
    quant.rest0 = rest0;
    quant.triplet = triplet;
    quant.minChordTimeMs = minChordTimeMs;
    quant.serialize(ar);
    raster = quant.raster;
    rest0 = quant.rest0;
    triplet = quant.triplet;
    minChordTimeMs = quant.minChordTimeMs;
    serShort16(ar, alter);
}
