// The dialogs, the sound menu and the staff-template editor of the tune-library front end with
// real widgets: what the widget library tells the front end about them (observed through a
// recording stand-in of the entry table) and the built-in library's dialog part behind them.

#include "mrvHelper/ScoreSound.h"
#include "mrvHelper/ScoreSoundWidgets.h"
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
using MrvHelper::installScoreSoundWidgets;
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

TEST_F(ScoreSoundFake, MenuAndConfigurationOpenOverTheWidgetsWindows)
{
    installScoreSoundWidgets();
    QWidget window;
    window.setGeometry(100, 50, 400, 300);
    QWidget anchor(&window);
    anchor.setGeometry(20, 30, 40, 10);

    ScoreSoundSound s;
    EXPECT_FALSE(sound.trackSoundMenu(s, &anchor, false, true));
    EXPECT_EQ(fake.menuWindow, &window);
    EXPECT_EQ(fake.menuAnchor, QRect(QPoint(120, 80), QPoint(159, 89)));
    EXPECT_EQ(fake.menuFlags, 0x8210000);

    EXPECT_TRUE(sound.showSoundConfig(&anchor, 0));
    EXPECT_NE(fake.configWindow, quintptr(0));
    EXPECT_EQ(fake.configWindow, quintptr(anchor.winId()));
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
