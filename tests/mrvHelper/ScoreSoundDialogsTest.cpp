// The dialogs, the sound menu and the staff-template editor of the tune-library front end: the
// calls they make into the entry table (observed through a recording stand-in) and the built-in
// library's dialog part behind them.

#include "mrvHelper/ScoreSound.h"
#include "platform/mrvtune/TuneConfig.h"
#include "platform/mrvtunedialogs/StaffTemplateView.h"
#include "platform/mrvtunedialogs/mrvtuneDialogs.h"
#include "tests/guiTestApp.h"
#include "tests/mrvservices/fakeTuneLibrary.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QWidget>

#include <memory>

using namespace MrvTune;
using fakeTune::fake;
using fakeTune::ScoreSoundFake;
using MrvHelper::ScoreSound;

namespace {

TEST(ScoreSoundDialogsNotLoaded, NothingIsShownWithoutTheLibrary)
{
    ScoreSound sound("de");
    EXPECT_EQ(sound.createSystemTemplateEditor(nullptr), nullptr);
    EXPECT_FALSE(sound.showSoundConfig(nullptr, 0));
    EXPECT_FALSE(sound.showSF2Dialog(nullptr, true, "", ""));
    ScoreSoundSound s;
    QWidget anchor;
    EXPECT_FALSE(sound.trackSoundMenu(s, &anchor, false, true));
}

TEST_F(ScoreSoundFake, DialogsPassTheirArgumentsAndMarkReload)
{
    QSignalSpy flagsSpy(&sound, &ScoreSound::si_soundFlagsChanged);
    EXPECT_TRUE(sound.showSoundConfig(nullptr, -1));
    EXPECT_EQ(fake.pages, 0);
    EXPECT_TRUE(sound.showSoundConfig(nullptr, 0x7A0001));
    EXPECT_EQ(fake.pages, 0x7A0001);

    EXPECT_TRUE(sound.showSF2Dialog(nullptr, true, "", ""));
    EXPECT_EQ(fake.sf2Flags, 131);
    EXPECT_FALSE(fake.hintGiven);
    EXPECT_FALSE(fake.captionGiven);
    EXPECT_TRUE(sound.showSF2Dialog(nullptr, false, "Willkommen", "Hinweis"));
    EXPECT_EQ(fake.sf2Flags, 128);
    EXPECT_TRUE(fake.hintGiven);
    EXPECT_EQ(fake.caption, "Willkommen");

    fake.soundFlags = 0x01;
    sound.showSoundConfig(nullptr, 0);
    ASSERT_EQ(flagsSpy.size(), 1);
    EXPECT_EQ(flagsSpy[0][0].toInt(), 1);
}

TEST_F(ScoreSoundFake, MissingEditorEntryMakesNoEditor)
{
    // A missing editor entry answers all bits set, which must not reach the voice panel as a widget.
    EXPECT_EQ(sound.createSystemTemplateEditor(nullptr), nullptr);
}

TEST(ScoreSoundDialogsBuiltin, TheLibrarysDialogPartMakesTheEditor)
{
    TuneConfig::setCurrent(TuneConfig(), false);
    // The library with its dialog part, as the program's GUI installs it.
    installDialogs();
    ScoreSound sound("de");
    ASSERT_TRUE(sound.init({"/nowhere"}, false));
    QWidget parent;
    systemTemplateEditor* editor = sound.createSystemTemplateEditor(&parent);
    EXPECT_NE(qobject_cast<StaffTemplateView*>(editor), nullptr);
    EXPECT_EQ(editor->parent(), &parent);
}

} // namespace
