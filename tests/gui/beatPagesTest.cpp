/*
 * Tests the four bar-line pages (manual, record, music time, helper) bound to one document view.
 * The fixture re-adapts every page whenever the document or the view settings change, so each test
 * drives a page control or the document and then reads the other side. The checks cover three
 * rules: pages are visible only in bar-line mode while bound; a time-signature edit becomes one
 * undoable "Takt" step that undo and redo mirror back into the controls; and the helper switches
 * write view settings, never steps.
 */
#include "tests/guiTestApp.h"
#include "tests/gui/synthDocTest.h"

#include "gui/workSurface/BeatHelperWidget.h"
#include "gui/workSurface/BeatManualWidget.h"
#include "gui/workSurface/BeatRecordWidget.h"
#include "gui/workSurface/MusicTimeWidget.h"
#include "kernel/recogDoc/RecogOpBeatTabDrag.h"
#include "mrvHelper/Switch.h"

#include <QComboBox>
#include <QSpinBox>

namespace {

// The bar-line pages bound to a document's view, re-adapted on every change as the edit
// manager does.
class BeatPagesTest : public SynthDocTest
{
protected:
    void SetUp() override
    {
        SynthDocTest::SetUp();
        if (HasFatalFailure())
            return;
        // Both connections use the time page as context, so they are dropped when that member is
        // destroyed; adaptAll re-binds all four pages to the current view after each change.
        QObject::connect(doc.get(), &AbstractDoc::si_changed, &time, [this] { adaptAll(); });
        QObject::connect(view.get(), &RecogView::si_viewSettingsChanged, &time, [this] { adaptAll(); });
        // Starts every test in bar-line mode with all pages bound.
        setMode(RecogView::DisplayBarLines);
    }
    void TearDown() override
    {
        // Pending work is waited for, then every page is unbound, all before the base teardown
        // runs.
        waitForFinishing();
        bindAll(nullptr);
        SynthDocTest::TearDown();
    }
    void bindAll(RecogView* bound)
    {
        manual.adapt(bound, 0);
        record.adapt(bound, 0);
        time.adapt(bound, 0);
        helper.adapt(bound, 0);
    }
    void adaptAll() { bindAll(view.get()); }
    void setMode(RecogView::DisplayMode mode)
    {
        view->setDisplayMode(mode);
        adaptAll();
    }
    // Gives the four pages in a fixed order, so loops can check each of them alike.
    QList<QWidget*> pages() { return {&manual, &record, &time, &helper}; }

    BeatManualWidget manual;
    BeatRecordWidget record;
    MusicTimeWidget time;
    BeatHelperWidget helper;
};

TEST_F(BeatPagesTest, PagesShowOnlyInTheBarLineMode)
{
    for (QWidget* page : pages())
        EXPECT_FALSE(page->isHidden()) << qPrintable(page->objectName());
    // Each non-bar-line mode must hide all four pages. The mode switches themselves add no step,
    // as the final check in this test confirms.
    for (RecogView::DisplayMode mode : {RecogView::DisplayRecog, RecogView::DisplayPostProcess}) {
        setMode(mode);
        for (QWidget* page : pages())
            EXPECT_TRUE(page->isHidden()) << qPrintable(page->objectName()) << mode;
    }
    setMode(RecogView::DisplayBarLines);
    // Unbinding hides the pages even in bar-line mode.
    bindAll(nullptr);
    for (QWidget* page : pages())
        EXPECT_TRUE(page->isHidden()) << qPrintable(page->objectName());
    EXPECT_TRUE(steps().isEmpty());
}

TEST_F(BeatPagesTest, TimeSignatureChangeIsOneStepThatThePageFollows)
{
    const CMusicTime before = doc->beatTable.musicTime;
    EXPECT_EQ(time.spTimeNum->value(), before.numerator);
    EXPECT_EQ(time.cbTimeDenom->currentData(), QVariant(before.denominator));

    // The value the document has already makes no step.
    time.spTimeNum->setValue(before.numerator);
    EXPECT_TRUE(steps().isEmpty());

    // Picks a numerator different from the current one, so setValue really changes the value. For
    // example, 4/4 gives 3 and 3/4 gives 5.
    const int numerator = before.numerator == 3 ? 5 : 3;
    time.spTimeNum->setValue(numerator);
    waitForFinishing();
    EXPECT_EQ(steps(), QStringList{QStringLiteral("Takt")});
    EXPECT_EQ(doc->beatTable.musicTime.numerator, numerator);
    EXPECT_EQ(doc->beatTable.musicTime.denominator, before.denominator);

    // Selects the combo item whose data is 8, which makes a second, separate "Takt" step that
    // keeps the new numerator.
    time.cbTimeDenom->setCurrentIndex(time.cbTimeDenom->findData(8));
    waitForFinishing();
    EXPECT_EQ(steps(), (QStringList{QStringLiteral("Takt"), QStringLiteral("Takt")}));
    EXPECT_EQ(doc->beatTable.musicTime.numerator, numerator);
    EXPECT_EQ(doc->beatTable.musicTime.denominator, 8);

    // Undo and redo move the controls without making steps of their own.
    moveInHistory(-2);
    EXPECT_EQ(time.spTimeNum->value(), before.numerator);
    EXPECT_EQ(time.cbTimeDenom->currentData(), QVariant(before.denominator));
    EXPECT_EQ(doc->editor->undoRedoNames().size(), 2);
    moveInHistory(+2);
    EXPECT_EQ(time.spTimeNum->value(), numerator);
    EXPECT_EQ(time.cbTimeDenom->currentData(), QVariant(8));
    EXPECT_EQ(doc->editor->undoRedoNames().size(), 2);
}

TEST_F(BeatPagesTest, TimeSignatureOutsideTheControlsIsNotReplacedByTheirStandIns)
{
    // A numerator above the spin box's range: changing only the denominator keeps it.
    auto* op = new RecogOpBeatTabDrag(doc.get(), RecogSel());
    CMusicTime wide(40, 4);
    op->change(&wide, nullptr, nullptr);
    RecogSel sel;
    doc->editor->execOp(op, QStringLiteral("Takt"), sel);
    waitForFinishing();
    // The spin box clamps 40 to 32. If a later denominator edit wrote back the shown value, the
    // document would end up with 32 instead of 40.
    ASSERT_EQ(time.spTimeNum->value(), 32);

    time.cbTimeDenom->setCurrentIndex(time.cbTimeDenom->findData(2));
    waitForFinishing();
    EXPECT_EQ(doc->beatTable.musicTime.numerator, 40);
    EXPECT_EQ(doc->beatTable.musicTime.denominator, 2);
}

TEST_F(BeatPagesTest, DisplayAidsAreViewSettingsNotSteps)
{
    // Going through the view first shows that the helper checkboxes follow the settings. Going
    // through the checkboxes next shows that each one writes only its own field.
    RecogViewSettings settings = view->viewSettings();
    settings.showMusicAccents = true;
    settings.showTempoCurve = false;
    view->setViewSettings(settings);
    EXPECT_TRUE(helper.chkMusicAccents->isChecked());
    EXPECT_FALSE(helper.chkTempoCurve->isChecked());

    helper.chkTempoCurve->setChecked(true);
    EXPECT_TRUE(view->viewSettings().showTempoCurve);
    EXPECT_TRUE(view->viewSettings().showMusicAccents);
    helper.chkMusicAccents->setChecked(false);
    EXPECT_FALSE(view->viewSettings().showMusicAccents);
    EXPECT_TRUE(view->viewSettings().showTempoCurve);
    EXPECT_TRUE(steps().isEmpty());

    // Unbound, the switches write nowhere.
    bindAll(nullptr);
    // After unbinding, checking the box leaves the view's settings as they were.
    helper.chkMusicAccents->setChecked(true);
    EXPECT_FALSE(view->viewSettings().showMusicAccents);
}

} // namespace
