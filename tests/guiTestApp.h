#pragma once
// One widget application for a whole test program, with settings kept in a temporary folder so
// that no test touches the user's real settings. Include this header from one source file of
// each test program that needs widgets.

#include "tests/testApp.h"

#include <QApplication>

using GuiTestEnvironment = TestAppEnvironment<QApplication>;

inline ::testing::Environment* const g_guiTestEnvironment = ::testing::AddGlobalTestEnvironment(new GuiTestEnvironment);
