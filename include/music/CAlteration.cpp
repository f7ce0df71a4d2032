/*
 * Keeps one sharp-or-flat choice per black key, offers presets, turns the choices into
 * per-semitone step and alteration tables for notation, and reads or writes them through an
 * archive.
 */
#include "music/CAlteration.h"

#include "CArchive.h"

void CAlteration::setAll(bool c, bool d, bool f, bool g, bool a)
{
    sharpC = c;
    sharpD = d;
    sharpF = f;
    sharpG = g;
    sharpA = a;
}

void CAlteration::setMajor()
{
    // Sharps on C, F and G, flats on D and A.
    setAll(true, false, true, true, false);
}

void CAlteration::setMinor()
{
    setAllSharp();
}

void CAlteration::setAllSharp()
{
    setAll(true, true, true, true, true);
}

void CAlteration::setAllFlat()
{
    setAll(false, false, false, false, false);
}

void CAlteration::getNotationTab(std::vector<int>& stepTab, std::vector<int>& alterTab) const
{
    // Every black key spelled flat; sharps move one step down and raise instead.
    stepTab = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
    // Every black key starts out spelled flat. With sharpC set, position 1 becomes step 0 raised
    // (the raised first) instead of step 1 lowered (the lowered second).
    alterTab = {0, -1, 0, -1, 0, 0, -1, 0, -1, 0, -1, 0};
    const int positions[5] = {1, 3, 6, 8, 10};
    const bool sharp[5] = {sharpC, sharpD, sharpF, sharpG, sharpA};
    for (int k = 0; k < 5; ++k) {
        if (sharp[k]) {
            stepTab[positions[k]] -= 1;
            alterTab[positions[k]] = 1;
        }
    }
}

QString CAlteration::getAlterIconPath(bool sharp, bool white)
{
    return QString(":/include/icons/") + (sharp ? "musicAlterSharp" : "musicAlterFlat")
        + (white ? "White" : "") + ".png";
}

bool CAlteration::operator==(const CAlteration& o) const
{
    return sharpC == o.sharpC && sharpD == o.sharpD && sharpF == o.sharpF && sharpG == o.sharpG
        && sharpA == o.sharpA;
}

void CAlteration::serialize(CArchive& ar)
{
    // Stored layout: the version, then the five flags in the order C, D, F, G, A. Reordering these
    // calls changes what stored archives mean.
    int version = 1;
    serInt32(ar, version);
    serBool8(ar, sharpC);
    serBool8(ar, sharpD);
    serBool8(ar, sharpF);
    serBool8(ar, sharpG);
    serBool8(ar, sharpA);
}
