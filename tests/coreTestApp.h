#pragma once
// One application without widgets or a display for a whole test program, with settings kept in a
// temporary folder so that no test touches the user's real settings. Include this header from one
// source file of each test program of a layer below the widgets that needs an application.

#include "tests/testApp.h"

inline ::testing::Environment* const g_coreTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new TestAppEnvironment<QCoreApplication>);
