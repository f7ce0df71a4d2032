// The view's show pop-ups and the display manager's zoom and intensity pop-ups: they show the
// view's values without changing them and change the view through its setters.
#include "tests/guiTestApp.h"

#include "gui/recogView/IntensityMenu.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ShowBackgrMenu.h"
#include "gui/recogView/ShowBeatMenu.h"
#include "gui/recogView/ViewServices.h"
#include "gui/recogView/ZoomMenu.h"
#include "gui/recogView/ui_IntensityMenu.h"
#include "gui/recogView/ui_ShowBackgrMenu.h"
#include "gui/recogView/ui_ShowBeatMenu.h"
#include "gui/recogView/ui_ZoomMenu.h"

#include "kernel/recogDoc/RecogDoc.h"

#include <QSignalSpy>
#include <QToolButton>

#include <memory>

namespace {

using View = RecogView;

// Gives each test a fresh empty document and a view made on it.
class ViewPopupsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc = std::make_unique<RecogDoc>();
        view = std::make_unique<RecogView>(doc.get());
    }
    void TearDown() override
    {
        // The view is released before its document, and the shared ViewServices instance is reset
        // so that nothing carries over to the next test.
        view.reset();
        doc.reset();
        ViewServices::instance().reset();
    }

    std::unique_ptr<RecogDoc> doc;
    std::unique_ptr<RecogView> view;
};

} // namespace

TEST_F(ViewPopupsTest, ShowBeatMenuSwitchesTheBeatFlagsAndIntensity)
{
    ShowBeatMenu menu;
    menu.adaptToView(view.get());
    Ui_ShowBeatMenu* ui = menu.form();
    ASSERT_TRUE(menu.isEnabled());
    EXPECT_TRUE(ui->chkBarLines->isChecked());
    // The slider starts at the position for a beat-element intensity of 0.7.
    EXPECT_EQ(ui->slIntens->value(), View::intensityToSliderPos(View::IntensBeatElems, 0.7));

    // Each case pairs a check box with the settings flag it controls, given as a pointer to
    // member.
    struct Case {
        QAbstractButton* button;
        bool RecogViewSettings::*flag;
    };
    const Case cases[] = {{ui->chkBarNumbers, &RecogViewSettings::showBarNumbers},
                          {ui->chkBarLines, &RecogViewSettings::showBarLines},
                          {ui->chkBeatLines, &RecogViewSettings::showBeatLines}};
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.button->objectName()));
        // One toggle from checked turns the flag off.
        c.button->toggle();
        EXPECT_FALSE(view->viewSettings().*c.flag);
        // The view's answer comes back through the adaptation, without editing again.
        EXPECT_FALSE(c.button->isChecked());
    }
    // Unchecking the group box switches off the beat elements as a whole.
    ui->grpMain->setChecked(false);
    EXPECT_FALSE(view->viewSettings().showBeatElems);
    ui->slIntens->setValue(0);
    // Slider position 0 gives a beat-element intensity of 0.2.
    EXPECT_DOUBLE_EQ(view->intensity(View::IntensBeatElems), 0.2);

    // In the voices display the menu is disabled.
    view->setDisplayMode(View::DisplayVoices);
    menu.adaptToView(view.get());
    EXPECT_FALSE(menu.isEnabled());
}

TEST_F(ViewPopupsTest, ShowBackgrMenuFollowsTheModeAndSwitchesItsFlags)
{
    ShowBackgrMenu menu;
    Ui_ShowBackgrMenu* ui = menu.form();
    menu.adaptToView(view.get());
    // In the default mode the group is titled for the tone carpet and the carpet row is shown.
    EXPECT_EQ(ui->grpMain->title(), "Tonteppich");
    EXPECT_FALSE(ui->wiCarpet->isHidden());

    // The two radio buttons choose between instrument colours and grey.
    ui->rbColors->click();
    EXPECT_TRUE(view->viewSettings().backgrInstrColors);
    ui->rbGray->click();
    EXPECT_FALSE(view->viewSettings().backgrInstrColors);
    ui->chkOnsets->toggle();
    EXPECT_TRUE(view->viewSettings().showOnsets);
    ui->grpMain->setChecked(false);
    EXPECT_FALSE(view->viewSettings().showBackgr);
    ui->slIntens->setValue(View::intensitySliderRange());
    // The top of the slider range gives a background intensity of 10000.
    EXPECT_DOUBLE_EQ(view->intensity(View::IntensBackgr), 10000);

    // The spectrum has no colours and no onset marks.
    view->setDisplayMode(View::DisplayAudioEditSpec);
    menu.adaptToView(view.get());
    EXPECT_EQ(ui->grpMain->title(), "Spektrum");
    EXPECT_TRUE(ui->wiCarpet->isHidden());
}

TEST_F(ViewPopupsTest, TheViewsShowActionsCarryTheirPopups)
{
    // The view adapts its pop-ups itself after every change of its settings.
    auto* beatPanel = view->findChild<ShowBeatMenu*>();
    ASSERT_NE(beatPanel, nullptr);
    RecogViewSettings settings = view->viewSettings();
    settings.showBarNumbers = false;
    view->setViewSettings(settings);
    EXPECT_FALSE(beatPanel->form()->chkBarNumbers->isChecked());
}

TEST_F(ViewPopupsTest, IntensityMenuSetsTheThreeIntensitiesWithoutEditingOnAdapt)
{
    IntensityMenu menu;
    // Before any adaptation the menu is disabled.
    EXPECT_FALSE(menu.isEnabled());
    Ui_IntensityMenu* ui = menu.form();
    // Adapting fills the sliders without emitting si_intensityChanged.
    QSignalSpy changes(view.get(), &RecogView::si_intensityChanged);
    menu.adaptToView(view.get());
    EXPECT_TRUE(menu.isEnabled());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(ui->lbBackgr->text(), "Tonteppich:");
    EXPECT_FALSE(ui->slTones->isHidden());

    ui->slBackgr->setValue(0);
    ui->slBeat->setValue(View::intensitySliderRange());
    ui->slTones->setValue(100);
    // Each slider sets only its own intensity: background 0 gives 0.1, beat elements at full range
    // give 1.0, tones at 100 give 0.5.
    EXPECT_DOUBLE_EQ(view->intensity(View::IntensBackgr), 0.1);
    EXPECT_DOUBLE_EQ(view->intensity(View::IntensBeatElems), 1.0);
    EXPECT_DOUBLE_EQ(view->intensity(View::IntensTones), 0.5);

    // In the spectrum mode there are no tones; a hidden background keeps its row disabled.
    RecogViewSettings settings = view->viewSettings();
    settings.showBackgr = false;
    view->setViewSettings(settings);
    view->setDisplayMode(View::DisplayAudioEditSpec);
    menu.adaptToView(view.get());
    EXPECT_EQ(ui->lbBackgr->text(), "Spektrum:");
    EXPECT_TRUE(ui->slTones->isHidden());
    // The background row stays visible but disabled while the background is hidden.
    EXPECT_FALSE(ui->slBackgr->isEnabled());
    EXPECT_FALSE(ui->slBackgr->isHidden());

    view->setDisplayMode(View::DisplayVoices);
    menu.adaptToView(view.get());
    EXPECT_FALSE(menu.isEnabled());
}

TEST_F(ViewPopupsTest, ZoomMenuPresetsAndAxisRowsChangeTheZooms)
{
    ZoomMenu menu;
    EXPECT_FALSE(menu.isEnabled());
    menu.adaptToView(view.get());
    ASSERT_TRUE(menu.isEnabled());
    // Nine presets in percent; the indexes used below refer to this list.
    ASSERT_EQ(menu.presetPercents(), QVector<int>({10, 25, 50, 75, 100, 125, 150, 200, 400}));
    Ui_ZoomMenu* ui = menu.form();
    EXPECT_TRUE(menu.presetButtons()[4]->isChecked()); // 100 %
    // Mode 2 shows time, pitch and score, not frequency.
    EXPECT_FALSE(ui->slAxis[View::ZoomTime]->isHidden());
    EXPECT_TRUE(ui->slAxis[View::ZoomFrq]->isHidden());
    // Zoom 1.0 sits at slider position 500.
    EXPECT_EQ(ui->slAxis[View::ZoomTime]->value(), 500);

    // Index 7 is 200 %, which sets every shown axis to 2.0 and leaves that preset checked.
    menu.presetButtons()[7]->click(); // 200 %
    for (View::ZoomKind k : {View::ZoomTime, View::ZoomPitch, View::ZoomScore})
        EXPECT_DOUBLE_EQ(view->zoom(k), 2.0) << k;
    EXPECT_TRUE(menu.presetButtons()[7]->isChecked());

    // The spin box is in percent: 150 gives a zoom of 1.5.
    ui->spAxis[View::ZoomTime]->setValue(150);
    EXPECT_DOUBLE_EQ(view->zoom(View::ZoomTime), 1.5);
    // Slider position 1000 gives a pitch zoom of 9.99.
    ui->slAxis[View::ZoomPitch]->setValue(1000);
    EXPECT_NEAR(view->zoom(View::ZoomPitch), 9.99, 1e-9);
    // Different zooms: no preset is checked.
    menu.adaptToView(view.get());
    for (QToolButton* button : menu.presetButtons())
        EXPECT_FALSE(button->isChecked());

    // In the voices display the zoom menu is disabled as well.
    view->setDisplayMode(View::DisplayVoices);
    menu.adaptToView(view.get());
    EXPECT_FALSE(menu.isEnabled());
}
