#pragma once
// The display flags, the work raster and the two always-visible flags of a recognition view.
// Saved with the view state.

#include "music/QuantRaster.h"
#include <QMetaType>

class CArchive;

class RecogViewSettings
{
public:
    RecogViewSettings() = default;

    // Version 1: the flags as bytes, the raster record, the two always-visible flags. A newer
    // version throws WrongVersionException; damaged data marks the archive corrupt and leaves
    // the record unchanged.
    void serialize(CArchive& ar);

    bool operator==(const RecogViewSettings& o) const;
    bool operator!=(const RecogViewSettings& o) const { return !(*this == o); }

    bool showBackgr = true;          // tone carpet or spectrum
    bool backgrInstrColors = false;  // coloured by instruments instead of grey scale
    bool showOnsets = false;
    bool showBeatElems = true;
    bool showBarNumbers = true;
    bool showBarLines = true;
    bool showBeatLines = true;
    bool showTones = true;
    bool showBlobs = true;           // pulsing notes while playing
    bool showMusicAccents = true;
    bool showTempoCurve = false;
    QuantRaster workRaster;          // snap grid of the tone cursor and of tone drags
    bool voicesAlwaysVisible = false;
    bool barLinesAlwaysEditable = false;
};

Q_DECLARE_METATYPE(RecogViewSettings)
