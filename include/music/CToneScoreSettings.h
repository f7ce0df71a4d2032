#pragma once

class CArchive;

// Per-tone quantisation overrides (each field judged by itself; reserved value = the caller's
// setting applies) and the tone's spelling choice.
class CToneScoreSettings
{
public:
    unsigned char raster = 255;
    unsigned char rest0 = 255;
    unsigned char triplet = 255;
    short minChordTimeMs = -1;
    short alter = 0;  // -1 flat, +1 sharp, 0 the spelling passed in by the caller

    CToneScoreSettings() = default;

    // int32 version 1, the quantisation settings' own form, int16 alter.
    void serialize(CArchive& ar);
};
