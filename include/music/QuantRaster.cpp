#include "music/QuantRaster.h"

#include "CArchive.h"
#include "music/CMusicTime.h"

rational QuantRaster::effRaster(const CMusicTime& time, bool tripletStep) const
{
    rational step(1, raster > 0 ? raster : 1);
    if (tripletStep)
        step *= rational(2, 3);
    const rational bar = time.getRhythmDur();
    // A valid bar is divided within a few halvings; the bound keeps a broken time signature
    // from looping forever.
    for (int n = 0; n < 32 && (bar / step).getQ() != 1; ++n)
        step *= rational(1, 2);
    return step;
}

void QuantRaster::serialize(CArchive& ar)
{
    int version = 1;
    PROVIDE_VERS(ar, version);
    int r = raster;
    serInt32(ar, r);
    serBool8(ar, triplet);
    if (ar.isStoring())
        return;
    if (r < 1 || r > MAX_RASTER) {
        ar.setCorrupt();
        return;
    }
    raster = r;
}
