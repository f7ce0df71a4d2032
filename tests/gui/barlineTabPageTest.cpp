/*
 * Checks the bar-line page bound to a synthetic document: its controls show the beat table,
 * time-signature edits, marker deletion and tapped beats become named undoable steps, refreshing
 * and edits that change nothing make none, and the invalid-beat hint follows the table's
 * consistency. The fixture builds the page only after the base fixture's document and view exist
 * and adapts it to them. Its helpers change markers or time through one RecogOpBeatTabDrag step
 * from outside the page, so the page only sees the result. The last tests use pages that are never
 * bound.
 */
#include "tests/guiTestApp.h"
#include "tests/gui/synthDocTest.h"

#include "gui/workSurface/BarlineTabPage.h"
#include "gui/workSurface/MusicTimeWidget.h"
#include "kernel/recogDoc/RecogOpBeatTabDrag.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// The page bound to a document and its view.
class BarlineTabDocTest : public SynthDocTest
{
protected:
    void SetUp() override
    {
        SynthDocTest::SetUp();
        // After a fatal failure in the base setup the page stays null; TearDown's reset of a null
        // pointer does nothing.
        if (HasFatalFailure())
            return;
        page = std::make_unique<BarlineTabPage>();
        page->adapt(doc.get(), view.get());
    }
    void TearDown() override
    {
        // Pending work finishes while page and document both exist, and the page is reset before
        // the base fixture's own teardown runs.
        waitForFinishing();
        page.reset();
        SynthDocTest::TearDown();
    }

    // Bar-line markers at the given times, set as one step from outside the page.
    void setMarkers(std::initializer_list<double> seconds)
    {
        QVector<BeatMarker> markers;
        for (double t : seconds)
            markers.append(BeatMarker(doc->timeToSampleIndI(t), BeatMarker::BarLine));
        RecogSel sel;
        auto* op = new RecogOpBeatTabDrag(doc.get(), sel);
        // Only the second argument is given here; setTime gives only the first.
        op->change(nullptr, &markers, nullptr);
        doc->editor->execOp(op, QStringLiteral("markers"), sel);
        waitForFinishing();
    }
    // A time signature set as one step from outside the page.
    void setTime(const CMusicTime& time)
    {
        RecogSel sel;
        auto* op = new RecogOpBeatTabDrag(doc.get(), sel);
        op->change(&time, nullptr, nullptr);
        doc->editor->execOp(op, QStringLiteral("time"), sel);
        waitForFinishing();
    }
    CMusicTime docTime() const { return doc->beatTable.musicTime; }
    CMusicTime pageTime() const
    {
        // The denominator comes from the item data, which the first test shows equals each item's
        // text.
        return CMusicTime(page->spMusicTimeNum->value(), page->cbMusicTimeDenom->currentData().toInt());
    }
    // isVisibleTo asks whether the hint would show when the page does, so the result holds
    // although the page is never shown.
    bool hintShown() const { return page->invalidBeatHint()->isVisibleTo(page.get()); }

    std::unique_ptr<BarlineTabPage> page;
};

TEST_F(BarlineTabDocTest, ControlsShowTheBeatTableWithoutCreatingSteps)
{
    QStringList denominators;
    for (int i = 0; i < page->cbMusicTimeDenom->count(); ++i) {
        // Text and data agree for each item, which findData(8) and currentData().toInt() in later
        // tests rely on.
        EXPECT_EQ(page->cbMusicTimeDenom->itemText(i), page->cbMusicTimeDenom->itemData(i).toString());
        denominators << page->cbMusicTimeDenom->itemText(i);
    }
    EXPECT_EQ(denominators, (QStringList{"1", "2", "4", "8", "16", "32"}));
    EXPECT_EQ(page->spMusicTimeNum->minimum(), 1);
    EXPECT_EQ(page->spMusicTimeNum->maximum(), 32);

    ASSERT_TRUE(doc->beatTable.markers.isEmpty());
    EXPECT_EQ(pageTime(), docTime());
    EXPECT_FALSE(page->buDeleteMarkers->isEnabled());

    // A denominator the list lacks leaves the box where it was; the numerator still shows.
    doc->beatTable.musicTime = CMusicTime(7, 64);
    page->refresh();
    EXPECT_EQ(page->spMusicTimeNum->value(), 7);
    // The box still holds 4 from the starting 4/4, so pageTime() here reads 7/4, not the stored
    // 7/64.
    EXPECT_EQ(page->cbMusicTimeDenom->currentData().toInt(), 4);
    EXPECT_TRUE(doc->editor->undoRedoNames().isEmpty()) << "refreshing never makes a step";
}

TEST_F(BarlineTabDocTest, TimeSignatureChangesAreUndoableSteps)
{
    // Counts each si_previewNow the page emits from here on.
    QSignalSpy previews(page.get(), &BarlineTabPage::si_previewNow);
    page->spMusicTimeNum->setValue(3);
    waitForFinishing();
    EXPECT_EQ(docTime(), CMusicTime(3, 4));
    EXPECT_EQ(steps(), QStringList{"Takt"});
    EXPECT_EQ(previews.count(), 0) << "the numerator reaches the preview through the refresh timer";

    page->cbMusicTimeDenom->setCurrentIndex(page->cbMusicTimeDenom->findData(8));
    waitForFinishing();
    EXPECT_EQ(docTime(), CMusicTime(3, 8));
    EXPECT_EQ(steps(), (QStringList{"Takt", "Takt"}));
    EXPECT_EQ(previews.count(), 1) << "the denominator rebuilds the preview at once";

    // One step back undoes the denominator: 3/8 becomes 3/4; the next undo reaches the starting
    // 4/4, and two steps forward give 3/8 again.
    moveInHistory(-1);
    EXPECT_EQ(docTime(), CMusicTime(3, 4));
    EXPECT_EQ(pageTime(), CMusicTime(3, 4));
    moveInHistory(-1);
    EXPECT_EQ(pageTime(), CMusicTime(4, 4));
    moveInHistory(2);
    EXPECT_EQ(pageTime(), CMusicTime(3, 8));
    EXPECT_EQ(doc->editor->undoRedoNames().count(), 2) << "showing undo and redo made no step";
}

TEST_F(BarlineTabDocTest, ChangingOnePartKeepsTheOtherThatItsControlCannotShow)
{
    struct Case {
        CMusicTime stored;
        bool numerator;  // which control the user changes
        int value;
        CMusicTime expected;
    };
    // 40/4 has a numerator above the box's maximum of 32 and 3/64 a denominator missing from the
    // list; each must survive a change of the other part, giving 40/8 and 5/64. 6/8 to 7/8 is the
    // plain case.
    const Case cases[] = {{CMusicTime(40, 4), false, 8, CMusicTime(40, 8)},
                          {CMusicTime(3, 64), true, 5, CMusicTime(5, 64)},
                          {CMusicTime(6, 8), true, 7, CMusicTime(7, 8)}};
    for (const Case& c : cases) {
        setTime(c.stored);
        if (c.numerator)
            page->spMusicTimeNum->setValue(c.value);
        else
            page->cbMusicTimeDenom->setCurrentIndex(page->cbMusicTimeDenom->findData(c.value));
        waitForFinishing();
        EXPECT_EQ(docTime(), c.expected) << qPrintable(c.stored.toString());
        // value() gives an empty string when there are no steps, so an empty history fails this
        // check instead of reading out of range.
        EXPECT_EQ(steps().value(steps().count() - 1), QStringLiteral("Takt"));
    }
}

TEST_F(BarlineTabDocTest, EveryKeystrokeInTheNumeratorIsAStep)
{
    // With all text selected, "1" replaces 4 and makes 1/4, a first step; "2" then makes 12/4, a
    // second one, so undoing one step leaves 1/4.
    page->spMusicTimeNum->selectAll();
    QTest::keyClicks(page->spMusicTimeNum, QStringLiteral("12"));
    waitForFinishing();
    EXPECT_EQ(docTime(), CMusicTime(12, 4));
    EXPECT_EQ(steps(), (QStringList{"Takt", "Takt"}));
    moveInHistory(-1);
    EXPECT_EQ(docTime(), CMusicTime(1, 4));
}

TEST_F(BarlineTabDocTest, ADigitConfirmedWithReturnIsOneStep)
{
    // The bar-line page and the side panel's time page: Return after the digit, which the box
    // reports a second time, changes nothing more.
    view->setDisplayMode(RecogView::DisplayBarLines);
    MusicTimeWidget side;
    side.adapt(view.get(), 0);
    for (QSpinBox* box : {page->spMusicTimeNum, side.spTimeNum}) {
        const int before = steps().size();
        // The digit always differs from the stored numerator (4 becomes 3 in the page, then 3
        // becomes 5 in the side box), since an unchanged value would make no step.
        const int digit = docTime().numerator == 3 ? 5 : 3;
        box->selectAll();
        QTest::keyClicks(box, QString::number(digit));
        QTest::keyClick(box, Qt::Key_Return);
        waitForFinishing();
        EXPECT_EQ(docTime().numerator, digit) << qPrintable(box->objectName());
        EXPECT_EQ(steps().size(), before + 1) << qPrintable(box->objectName());
    }
}

TEST_F(BarlineTabDocTest, DeletingTappedMarkersIsOneUndoableStep)
{
    setMarkers({0.2, 1.2});
    ASSERT_EQ(doc->beatTable.markers.size(), 2);
    EXPECT_TRUE(page->buDeleteMarkers->isEnabled());

    QSignalSpy previews(page.get(), &BarlineTabPage::si_previewNow);
    page->buDeleteMarkers->click();
    waitForFinishing();
    EXPECT_TRUE(doc->beatTable.markers.isEmpty());
    EXPECT_FALSE(page->buDeleteMarkers->isEnabled());
    EXPECT_EQ(previews.count(), 1);
    QString undoName;
    EXPECT_TRUE(doc->editor->canUndo(&undoName));
    EXPECT_EQ(undoName, QStringLiteral("Klopfer löschen"));
    // Deleting the markers leaves no selection behind.
    EXPECT_EQ(view->selection().kind, RecogSel::KindNone);

    moveInHistory(-1);
    EXPECT_EQ(doc->beatTable.markers.size(), 2);
    EXPECT_TRUE(page->buDeleteMarkers->isEnabled());
}

TEST_F(BarlineTabDocTest, EditsThatChangeNothingMakeNoStep)
{
    // The document already holds what the page is about to ask for.
    doc->beatTable.musicTime = CMusicTime(5, 4);
    // The page still shows 4, so setting 5 is a real change of the box, yet it asks for the 5/4
    // the document already holds.
    page->spMusicTimeNum->setValue(5);
    waitForFinishing();
    EXPECT_TRUE(doc->editor->undoRedoNames().isEmpty()) << "the same time signature makes no step";

    // The button is disabled without markers; enabling it by hand lets the click reach the page
    // with nothing to delete.
    page->buDeleteMarkers->setEnabled(true);
    page->buDeleteMarkers->click();
    waitForFinishing();
    EXPECT_TRUE(doc->editor->undoRedoNames().isEmpty()) << "no markers to delete, no step";
}

TEST_F(BarlineTabDocTest, InvalidBeatHintFollowsTheBeatTable)
{
    EXPECT_EQ(page->invalidBeatHint()->objectName(), QStringLiteral("hintInvalidBeatWidget"));
    setMarkers({1.0, 1.2});
    ASSERT_FALSE(doc->beatTable.markersConsistent) << "two bar lines 0.2 s apart contradict each other";
    EXPECT_TRUE(hintShown());

    page->buDeleteMarkers->click();
    waitForFinishing();
    // Whatever deletion leaves, the hint shows exactly when the table is inconsistent.
    EXPECT_EQ(hintShown(), !doc->beatTable.markersConsistent);
    moveInHistory(-1);
    EXPECT_TRUE(hintShown());

    // Null document and view unbind the page.
    page->adapt(nullptr, nullptr);
    EXPECT_FALSE(hintShown()) << "no document, no hint";
    EXPECT_FALSE(page->isEnabled());
}

TEST_F(BarlineTabDocTest, AnotherOwnersHintTakesThePlaceOfTheOwnAndKeepsItsVisibility)
{
    QLabel external(QStringLiteral("managed elsewhere"));
    external.setVisible(false);
    // The guarded pointer becomes null when the page deletes its own hint on replacement.
    QPointer<QWidget> own = page->invalidBeatHint();
    page->setInvalidBeatHint(&external);
    EXPECT_TRUE(own.isNull());
    EXPECT_EQ(page->invalidBeatHint(), &external);
    EXPECT_EQ(external.parentWidget(), page.get());

    setMarkers({1.0, 1.2});
    ASSERT_FALSE(doc->beatTable.markersConsistent);
    EXPECT_FALSE(hintShown()) << "the page leaves another owner's hint alone";
    // Detaches the stack label, so the page no longer holds it when TearDown deletes the page.
    external.setParent(nullptr);
}

TEST_F(BarlineTabDocTest, TappedBeatsBecomeBarLineMarkersInOneStep)
{
    // An empty tap list returns false and adds no step.
    EXPECT_FALSE(page->applyTappedBeats({})) << "no taps, nothing to do";
    EXPECT_TRUE(doc->editor->undoRedoNames().isEmpty());

    page->applyTappedBeats({0.2, 1.2});
    waitForFinishing();
    EXPECT_EQ(steps().count(), 1);
    EXPECT_FALSE(doc->beatTable.markers.isEmpty());
    EXPECT_TRUE(page->buDeleteMarkers->isEnabled());
}

TEST(BarlineTabUnbound, WithoutDocumentThePageIsDisabledAndMakesNoStep)
{
    BarlineTabPage page;
    EXPECT_FALSE(page.isEnabled());
    EXPECT_FALSE(page.invalidBeatHint()->isVisibleTo(&page));
    // On an unbound page these edits must go through without a document to change.
    page.spMusicTimeNum->setValue(3);
    page.buDeleteMarkers->click();
    EXPECT_FALSE(page.applyTappedBeats({1.0}));
    EXPECT_EQ(page.buHelpBarlines->objectName(), QStringLiteral("buHelpBarlines"));
}

} // namespace

namespace {

// Each tapping step shows its whole text: the wrapped labels get the width of their column and
// the height their lines need, at widths the work surface gives the page (its tab bar keeps it wide).
TEST(BarlineTabUnbound, TappingStepsShowTheirWholeText)
{
    // Each width builds its own window; the page, its child, goes with the window at the end of
    // the pass.
    for (int width : {420, 560}) {
        QWidget window;
        auto* page = new BarlineTabPage(&window);
        window.resize(width, 700);
        page->resize(width, 700);
        window.show();
        QApplication::processEvents();
        int steps = 0;
        for (QLabel* label : page->findChildren<QLabel*>()) {
            // Skips labels that do not wrap, those whose names start with "label_" and the hint,
            // leaving the four tapping-step texts that the count below checks.
            if (!label->wordWrap() || label->objectName().startsWith(QStringLiteral("label_")) ||
                label->objectName().startsWith(QStringLiteral("hint")))
                continue;
            ++steps;
            // heightForWidth at the label's own width is the height its wrapped lines need; a
            // shorter label would cut off text.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << label->text().toStdString() << " at " << width;
        }
        EXPECT_EQ(steps, 4);
    }
}

} // namespace
