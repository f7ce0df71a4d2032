#pragma once

#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QString>

// The engraver's music font: Bravura, a SMuFL font compiled into the library's resources with
// its metadata. Glyph sizes follow SMuFL: one em is four staff spaces, and metadata lengths are
// in staff spaces with y upwards.
namespace StaffCoreGlyphs {

// SMuFL code points the engraver draws.
enum Glyph : char16_t {
    brace = 0xE000,
    bracketTop = 0xE003,
    bracketBottom = 0xE004,
    gClef = 0xE050,
    gClef8vb = 0xE052,
    gClef8va = 0xE053,
    cClef = 0xE05C,
    cClef8vb = 0xE05D,
    fClef = 0xE062,
    fClef8vb = 0xE064,
    fClef8va = 0xE065,
    percussionClef = 0xE069,
    timeSig0 = 0xE080,          // digits 0..9 follow
    noteheadWhole = 0xE0A2,
    noteheadHalf = 0xE0A3,
    noteheadBlack = 0xE0A4,
    metNoteQuarterUp = 0xE1D5,
    augmentationDot = 0xE1E7,
    flag8thUp = 0xE240,         // up and down alternate, 8th to 128th
    flag8thDown = 0xE241,
    accidentalFlat = 0xE260,
    accidentalNatural = 0xE261,
    accidentalSharp = 0xE262,
    accidentalDoubleSharp = 0xE263,
    accidentalDoubleFlat = 0xE264,
    restWhole = 0xE4E3,         // whole to 128th follow
    tuplet3 = 0xE883,
};

// Widths and thicknesses the font recommends, in staff spaces.
struct EngravingDefaults
{
    double staffLineThickness = 0.13;
    double stemThickness = 0.12;
    double beamThickness = 0.5;
    double beamSpacing = 0.25;
    double legerLineThickness = 0.16;
    double legerLineExtension = 0.4;
    double thinBarlineThickness = 0.16;
    double thickBarlineThickness = 0.5;
    double barlineSeparation = 0.4;
    double bracketThickness = 0.5;
    double tieMidpointThickness = 0.22;
    double tupletBracketThickness = 0.16;
};

// True when the font could be loaded from the resources.
bool available();
const EngravingDefaults& defaults();
// Outline of a glyph for a staff space of one unit, origin on the baseline, y downwards.
QPainterPath path(char16_t codePoint);
// Bounding box from the metadata, in staff spaces, y downwards (empty when unknown).
QRectF bbox(char16_t codePoint);
// Stem anchors of note heads (SMuFL stemUpSE and stemDownNW), in staff spaces, y downwards.
QPointF stemUpSE(char16_t codePoint);
QPointF stemDownNW(char16_t codePoint);
// A QFont of the music font (registered with the application's fonts) with a pixel size.
QFont font(int pixelSize);
QString familyName();

// The maker's music-font character codes (the older font's codes 32..255, drawn there in its
// private-use block from U+F000, also accepted with that offset) as SMuFL code points of this
// font. Codes from U+E000 are taken as SMuFL already. 0 for codes without a glyph (spaces,
// unknown codes).
char16_t smuflForMusicFontCode(unsigned code);

} // namespace StaffCoreGlyphs
