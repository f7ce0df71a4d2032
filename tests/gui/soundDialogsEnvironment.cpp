// The program installs the tune library's dialogs, sound menu and staff-template editor when its
// GUI starts; every test of the GUI runs with them installed in the same way, so that views and
// pages get the editor and the dialogs the program would give them.

#include "gui/managers/guiSeams.h"

#include <gtest/gtest.h>

namespace {

class SoundDialogsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { installSoundDialogs(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new SoundDialogsEnvironment);

} // namespace
