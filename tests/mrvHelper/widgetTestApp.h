#pragma once
// Widget tests need one QApplication for the whole test program; it is made on first use and
// runs on the offscreen platform, so no display is needed.

#include <QApplication>

inline void ensureWidgetApp()
{
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char arg0[] = "test_mrvhelper";
    static char* argv[] = {arg0, nullptr};
    new QApplication(argc, argv);
}

#include <gtest/gtest.h>

// Base of widget fixtures: the application exists before the fixture's members are built.
class WidgetTestBase : public ::testing::Test
{
protected:
    WidgetTestBase() { ensureWidgetApp(); }
};
