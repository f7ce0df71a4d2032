#pragma once
// Icons of note values, rests, the triplet and key signatures, drawn from the engraver's music
// font so that they match the score and scale cleanly to every icon size.

#include <QIcon>
#include <QString>

// The icon of a music symbol name as the music value types ask for it: "musicNote<v>",
// "musicRest<v>" (v = 1, 2, 4 ... 128; "musicRest0" is the crossed-out rest of "no rests"),
// "musicTriplet", "musicKey0", "musicKeySh<n>" and "musicKeyFl<n>" (n = 1 ... 7).
// Null for any other name.
QIcon musicSymbolIcon(const QString& name);
