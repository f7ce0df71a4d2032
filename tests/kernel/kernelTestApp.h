#pragma once
// A test fixture with an application object for the whole suite: the audio output and the
// players run threads with event loops and timers, which want one.

#include <QCoreApplication>

#include <gtest/gtest.h>

class KernelAppTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    static int argc = 1;
    static char name[] = "test_kernel";
    static char* argv[] = {name, nullptr};
    app = new QCoreApplication(argc, argv);
  }
  static void TearDownTestSuite()
  {
    delete app;
    app = nullptr;
  }

private:
  static inline QCoreApplication* app = nullptr;
};
