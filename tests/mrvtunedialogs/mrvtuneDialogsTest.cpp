// The library's dialog part behind its entry table: the editor, the configuration dialog and the
// sound menu, as the front end reaches them once the GUI installed them.

#include "platform/mrvtunedialogs/mrvtuneDialogs.h"
#include "platform/mrvtune/TuneConfig.h"
#include "platform/mrvtune/gmSounds.h"
#include "platform/mrvtune/mrvtuneLibrary.h"
#include "platform/mrvtune/mrvtuneRecords.h"
#include "platform/mrvtune/mrvtuneRender.h"
#include "platform/mrvtunedialogs/SoundConfigDialog.h"
#include "platform/mrvtunedialogs/soundMenu.h"
#include "platform/mrvtunedialogs/systemTemplateEditor.h"
#include "tests/guiTestApp.h"
#include "tests/mrvtune/tuneEntry.h"

#include <QApplication>
#include <QMenu>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace MrvTune;

namespace {

using TuneTest::entry;

// Each test starts and ends with the default configuration, so a latency accepted in one test
// cannot carry into the next; installDialogs() runs before any entry point is called.
class MrvtuneDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TuneConfig::setCurrent(TuneConfig(), false);
        installDialogs();
    }
    void TearDown() override { TuneConfig::setCurrent(TuneConfig(), false); }
};

TEST_F(MrvtuneDialogs, EditorObjects)
{
    QWidget parent;
    // The entry is looked up by id and called as the function type given in the template argument;
    // the editor must come back parented to the widget passed in.
    systemTemplateEditor* editor = entry<systemTemplateEditor*(QWidget*)>(E_CREATE_EDITOR)(&parent);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parent(), &parent);
}

TEST_F(MrvtuneDialogs, ConfigurationDialogStoresWhatTheUserAccepts)
{
    QWidget parent;
    setOutputDeviceNames({"Lautsprecher", "Kopfhörer"});
    // The dialog is answered once it shows. One that is not answered, or stays open after the
    // answer, is closed after a bound and fails the test instead of hanging it.
    bool answered = false;
    // The entry call below runs the dialog's modal loop, so this 5 ms timer fires inside it;
    // answered makes sure the dialog is handled only once.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&answered] {
        auto* dlg = qobject_cast<SoundConfigDialog*>(QApplication::activeModalWidget());
        if (answered || !dlg)
            return;
        answered = true;
        auto* latency = dlg->findChild<QSpinBox*>();
        EXPECT_NE(latency, nullptr);
        if (latency)
            latency->setValue(5000); // limited by the spin box
        dlg->accept();
    });
    answer.start(5);
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [] {
        if (QWidget* open = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "the configuration dialog did not close";
            open->hide(); // ends its event loop
        }
    });
    // The 10 s bound fires only if a modal widget is still open; hiding it lets the entry call
    // return.
    bound.start(10000);
    // Blocks until the modal dialog ends; both timers fire within its event loop.
    entry<void(quintptr, int32_t, int32_t)>(E_CONFIG_DLG)(0, 1, 0);
    ASSERT_TRUE(answered) << "no configuration dialog was shown";
    // The accepted value must reach the current configuration, the renderer and the stored
    // settings alike.
    EXPECT_EQ(TuneConfig::current().latencyMs, TuneConfig::MAX_LATENCY_MS);
    EXPECT_EQ(renderLatencyMs(), TuneConfig::MAX_LATENCY_MS);
    EXPECT_EQ(TuneConfig::read().latencyMs, TuneConfig::MAX_LATENCY_MS);
}

TEST(MrvtuneSoundMenu, GroupsProgramsAndTheCurrentSound)
{
    // Program 41 is current and the drum flag is false.
    std::unique_ptr<QMenu> menu(createSoundMenu(nullptr, 41, false));
    QList<QMenu*> groups;
    QAction* drums = nullptr;
    // Submenus are the groups; the one plain action that is not a separator is taken as the drum
    // entry.
    for (QAction* a : menu->actions()) {
        if (a->menu())
            groups.append(a->menu());
        else if (!a->isSeparator())
            drums = a;
    }
    ASSERT_EQ(groups.size(), GM_GROUPS);
    ASSERT_NE(drums, nullptr);
    EXPECT_EQ(drums->data().toInt(), GM_PERCUSSION_ENTRY);
    EXPECT_FALSE(drums->isChecked());
    QVector<int> checked;
    for (int g = 0; g < GM_GROUPS; ++g) {
        EXPECT_EQ(groups[g]->title(), gmGroupName(g));
        ASSERT_EQ(groups[g]->actions().size(), GM_PROGRAMS_PER_GROUP);
        for (int i = 0; i < GM_PROGRAMS_PER_GROUP; ++i) {
            QAction* a = groups[g]->actions()[i];
            // Program number = g·GM_PROGRAMS_PER_GROUP + i, so across all groups exactly one
            // action, program 41, may be checked.
            EXPECT_EQ(a->data().toInt(), g * GM_PROGRAMS_PER_GROUP + i);
            if (a->isChecked())
                checked.append(a->data().toInt());
        }
    }
    EXPECT_EQ(checked, QVector<int>{41});

    std::unique_ptr<QMenu> drumMenu(createSoundMenu(nullptr, 0, true));
    // With the drum flag set, the last action, the drum entry, is the checked one.
    EXPECT_TRUE(drumMenu->actions().last()->isChecked());
}

} // namespace
