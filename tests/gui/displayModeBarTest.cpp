/*
 * Tests the display-mode toolbar of a recognition view. Each test builds a RecogDoc, a RecogView
 * on it and a DisplayModeBar on that view, then triggers bar actions and reads the view's mode and
 * settings. It also reads the checked state of every action, through adapt() where the view was
 * changed directly. The "always" sub-options write view settings and mark their parent button. A
 * bar without a view keeps every action disabled.
 */
#include "tests/guiTestApp.h"

#include "gui/recogView/DisplayModeBar.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/RecogViewGuiData.h"
#include "gui/recogView/ViewServices.h"

#include "kernel/recogDoc/RecogDoc.h"

#include <QAction>
#include <QMenu>

#include <memory>

namespace {

class DisplayModeBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registers the view's GUI data type before any view is created.
        RecogViewGuiData::registerType();
        doc = std::make_unique<RecogDoc>();
        view = std::make_unique<RecogView>(doc.get());
        bar = std::make_unique<DisplayModeBar>(view.get(), nullptr);
    }
    void TearDown() override
    {
        bar.reset();
        view.reset();
        doc.reset();
        // Objects are destroyed in reverse order of creation. Resetting the shared ViewServices
        // instance keeps one test's state out of the next.
        ViewServices::instance().reset();
    }

    // One entry per action, indexed like the actions 0 to NumActions-1, so it can be compared with
    // the case vectors.
    QVector<bool> checkedStates() const
    {
        QVector<bool> states;
        for (int i = 0; i < DisplayModeBar::NumActions; ++i)
            states.append(bar->action(i)->isChecked());
        return states;
    }

    std::unique_ptr<RecogDoc> doc;
    std::unique_ptr<RecogView> view;
    std::unique_ptr<DisplayModeBar> bar;
};

} // namespace

TEST_F(DisplayModeBarTest, ButtonsSwitchTheModeAndShowIt)
{
    struct Case {
        int action;
        int mode;
        QVector<bool> checked; // indices 0..8
    };
    // Index 6 is the audio-edit button and indices 7 and 8 are its two kinds. Only one of 7 and 8
    // is checked at a time, and it stays set while another mode is active.
    const Case cases[] = {
        {DisplayModeBar::ActVoices, 0, {1, 0, 0, 0, 0, 0, 0, 1, 0}},
        {DisplayModeBar::ActBarlines, 1, {0, 0, 1, 0, 0, 0, 0, 1, 0}},
        {DisplayModeBar::ActPostprocessing, 3, {0, 0, 0, 0, 0, 1, 0, 1, 0}},
        {DisplayModeBar::ActAudioEditSpec, 5, {0, 0, 0, 0, 0, 0, 1, 0, 1}},
        // The audio-edit button brings back the last kind of audio edit.
        {DisplayModeBar::ActRecog, 2, {0, 0, 0, 0, 1, 0, 0, 0, 1}},
        {DisplayModeBar::ActAudioEdit, 5, {0, 0, 0, 0, 0, 0, 1, 0, 1}},
        {DisplayModeBar::ActAudioEditTones, 4, {0, 0, 0, 0, 0, 0, 1, 1, 0}},
        // Clicking the current mode's button leaves it checked.
        {DisplayModeBar::ActAudioEdit, 4, {0, 0, 0, 0, 0, 0, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        bar->action(c.action)->trigger();
        EXPECT_EQ(int(view->displayMode()), c.mode) << "action " << c.action;
        EXPECT_EQ(checkedStates(), c.checked) << "action " << c.action;
    }
}

TEST_F(DisplayModeBarTest, FollowsModeSetOnTheView)
{
    view->setDisplayMode(RecogView::DisplayMode(1));
    // adapt() pulls the mode set on the view into the buttons' checked states.
    bar->adapt();
    EXPECT_TRUE(bar->action(DisplayModeBar::ActBarlines)->isChecked());
    EXPECT_FALSE(bar->action(DisplayModeBar::ActRecog)->isChecked());
}

TEST_F(DisplayModeBarTest, AlwaysOptionsEditSettingsAndMarkTheButton)
{
    QAction* always = bar->action(DisplayModeBar::ActVoicesAlways);
    // The voices button's menu holds exactly one entry, the always-visible option.
    EXPECT_EQ(bar->action(DisplayModeBar::ActVoices)->menu()->actions(), QList<QAction*>{always});
    always->trigger();
    EXPECT_TRUE(view->viewSettings().voicesAlwaysVisible);
    EXPECT_FALSE(view->viewSettings().barLinesAlwaysEditable);
    bar->adapt();
    EXPECT_TRUE(always->isChecked());
    QWidget* button = bar->widgetForAction(bar->action(DisplayModeBar::ActVoices));
    ASSERT_NE(button, nullptr);
    // An active always-option marks its mode button with the halfChecked property.
    EXPECT_TRUE(button->property("halfChecked").toBool());

    bar->action(DisplayModeBar::ActBarlinesAlways)->trigger();
    EXPECT_TRUE(view->viewSettings().barLinesAlwaysEditable);
    // Triggering the option again clears the setting, so it works as a toggle.
    always->trigger();
    EXPECT_FALSE(view->viewSettings().voicesAlwaysVisible);
}

TEST_F(DisplayModeBarTest, ShortcutsAndTooltips)
{
    // Entries 1 and 3 expect an empty key sequence, meaning those actions carry no shortcut.
    const char* keys[] = {"Ctrl+1", "", "Ctrl+2", "", "Ctrl+3", "Ctrl+4", "Ctrl+5", "Ctrl+6", "Ctrl+7"};
    for (int i = 0; i < DisplayModeBar::NumActions; ++i)
        EXPECT_EQ(bar->action(i)->shortcut(), QKeySequence(QString::fromLatin1(keys[i]))) << i;
    EXPECT_TRUE(bar->action(DisplayModeBar::ActRecog)->toolTip().startsWith("Erkennen ["));
    EXPECT_EQ(bar->action(DisplayModeBar::ActVoicesAlways)->toolTip(), "Immer sichtbar");
}

TEST_F(DisplayModeBarTest, WithoutAViewEverythingIsDisabled)
{
    DisplayModeBar free(nullptr, nullptr);
    for (int i = 0; i < DisplayModeBar::NumActions; ++i) {
        EXPECT_FALSE(free.action(i)->isEnabled()) << i;
        EXPECT_FALSE(free.action(i)->isChecked()) << i;
    }
    // A disabled QAction ignores trigger(), so this call reaches no view.
    free.action(DisplayModeBar::ActVoices)->trigger(); // acts on nothing, must not crash
}
