// The tune library's dialogs, sound menu and staff-template editor as the GUI installs them for
// the sound manager. The program installs them when its GUI starts; every test of the GUI runs
// with them installed in the same way, so that views and pages get the editor and the dialogs the
// program would give them.

#include "tests/gui/modalScript.h"
#include "tests/guiTestApp.h"

#include "gui/managers/guiSeams.h"
#include "kernel/Kernel.h"
#include "kernel/sound/SoundDialogs.h"
#include "kernel/sound/SoundManager.h"
#include "platform/mrvtunedialogs/SoundConfigDialog.h"
#include "platform/mrvtunedialogs/StaffTemplateView.h"

#include <memory>

namespace {

class SoundDialogsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { installSoundDialogs(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new SoundDialogsEnvironment);

TEST(SoundDialogsSeam, TheSoundManagerShowsTheLibrarysDialogsAndMakesItsEditor)
{
    ASSERT_NE(soundDialogs(), nullptr);
    Kernel kernel;
    SoundManager* sound = kernel.soundManag();
    ASSERT_NE(sound, nullptr);

    std::unique_ptr<MrvTune::systemTemplateEditor> editor(sound->createSystemTemplateEditor());
    EXPECT_NE(qobject_cast<MrvTune::StaffTemplateView*>(editor.get()), nullptr);

    ModalScript script;
    script.then<MrvTune::SoundConfigDialog>([](MrvTune::SoundConfigDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(sound->showSoundConfig(nullptr));
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(script.unexpected.isEmpty());
}

} // namespace
