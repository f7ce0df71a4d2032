#pragma once

#include "rational.h"

class CArchive;
class CMusicTime;

// The editing grid of the recognition view.
class QuantRaster
{
public:
    // Largest grid denominator a stored record may hold.
    static constexpr int MAX_RASTER = 1536;

    int raster = 8;        // grid as the denominator of a whole note
    bool triplet = false;  // a triplet grid is offered besides the straight one

    QuantRaster() = default;

    // Grid step in whole notes, halved until it divides the bar; tripletStep asks for the
    // triplet grid (2/3 of the straight step).
    rational effRaster(const CMusicTime& time, bool tripletStep) const;

    // Versioned (a newer version throws WrongVersionException). Loading refuses (marks the
    // archive corrupt, keeps the value) a raster outside 1..MAX_RASTER.
    void serialize(CArchive& ar);

    bool operator==(const QuantRaster& o) const { return raster == o.raster && triplet == o.triplet; }
    bool operator!=(const QuantRaster& o) const { return !(*this == o); }
};
