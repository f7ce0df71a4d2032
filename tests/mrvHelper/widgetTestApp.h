#pragma once
// The widget application of the test program comes from the environment in tests/guiTestApp.h,
// which is set up before any test runs. Older tests name it through these two.

#include "tests/guiTestApp.h"

inline void ensureWidgetApp() {}
using WidgetTestBase = ::testing::Test;
