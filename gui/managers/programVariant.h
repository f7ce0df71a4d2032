#pragma once
// What the look needs to know of the running program: the build variant (fixed at build time)
// and whether the system is macOS Big Sur or later.

#include <QString>

// "light" in this build.
QString programVariant();
bool isVariantFull();
bool isVariantLight();
// macOS 10.16 or later; decided once.
bool isMacBigSurOrLater();
