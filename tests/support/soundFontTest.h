#pragma once
// A test that plays a SoundFont fails with the package to install when the font's file is missing:
// ASSERT_TRUE(noteRecording::fontInstalled(noteRecording::Font::TimGM6mb)).

#include "soundFonts.h"

#include <gtest/gtest.h>

namespace noteRecording {

inline ::testing::AssertionResult fontInstalled(Font font)
{
    const QString missing = missingFont(font);
    if (missing.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << qPrintable(missing);
}

} // namespace noteRecording
