/*
 * Tests GuiDataSync, which ties widgets to plain variables in both directions. A user edit writes
 * the bound variable, emits si_guiChanged with the edited widget and then si_updateGui after
 * refreshing every bound widget; updateGui shows code changes in the widgets without reporting a
 * change. The fixture spies on both signals from the start, so each test can count them. The cases
 * cover type conversion (short clamping, tri-states), lookups in combos, lists and button groups
 * with offsets and masks, check-box inversion, caret handling in text widgets, rebinding, deleted
 * widgets, senders that are not bound, and the validator chain.
 */
#include "tests/guiTestApp.h"
#include "mrvHelper/GuiDataSync.h"
#include "mrvHelper/QSliderX.h"
#include "mrvHelper/QSpinBoxX.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

using namespace MrvHelper;

namespace {

class GuiDataSyncTest : public ::testing::Test
{
protected:
    GuiDataSync sync;
    QSignalSpy changed{&sync, &GuiDataSync::si_guiChanged};
    QSignalSpy refreshed{&sync, &GuiDataSync::si_updateGui};
};

TEST_F(GuiDataSyncTest, UserChangeWritesSignalsAndRefreshesEveryWidget)
{
    int value = 4;
    QSpinBox spin;
    QSlider slider;
    slider.setRange(0, 10);
    // Both widgets share one int, so a change in either must reach the other.
    sync.addItem(&spin, &value);
    sync.addItem(&slider, &value);
    EXPECT_EQ(spin.value(), 4);
    EXPECT_EQ(slider.value(), 4);
    EXPECT_EQ(changed.count(), 0); // binding reports nothing

    slider.setValue(7);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(spin.value(), 7); // the other widget of the same variable follows
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QObject*>(), &slider);
    // One user change gives one refresh.
    EXPECT_EQ(refreshed.count(), 1);

    // Code changes the variable: a refresh shows it without reporting a change.
    value = 2;
    sync.updateGui();
    EXPECT_EQ(spin.value(), 2);
    EXPECT_EQ(slider.value(), 2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(refreshed.count(), 2);
}

TEST_F(GuiDataSyncTest, ShortAndTriStateWidgets)
{
    short s = 3;
    QSpinBox spin;
    // The spin box range goes beyond short, so values outside the short range reach the binder.
    spin.setRange(-100000, 100000);
    sync.addItem(&spin, &s);
    spin.setValue(70000);
    EXPECT_EQ(s, SHRT_MAX); // clamped, not wrapped to 4464
    spin.setValue(-70000);
    EXPECT_EQ(s, SHRT_MIN);
    EXPECT_EQ(spin.value(), SHRT_MIN) << "the refresh shows what was stored";

    int n = -1;
    QSliderX sliderX;
    // n starts at -1, the third setRange3 argument, and the slider reports its tri-state.
    sliderX.setRange3(0, 100, -1, 50);
    sync.addItem(&sliderX, &n);
    EXPECT_TRUE(sliderX.isInTriState());
    sliderX.setValue(20);
    EXPECT_EQ(n, 20);

    double d = -7.0;
    QDoubleSpinBoxX dspin(nullptr, 1.0);
    dspin.setRange3(0.0, 10.0, -7.0, 1.0);
    sync.addItem(&dspin, &d);
    // In its tri-state the double spin box shows empty text.
    EXPECT_TRUE(dspin.text().isEmpty());
    // One step out of the tri-state stores 1.0.
    dspin.stepBy(1);
    EXPECT_EQ(d, 1.0);

    int m = 3;
    QSpinBoxX spinX;
    spinX.setRange3(0, 10, -1, 0);
    sync.addItem(&spinX, &m);
    // Writing -1 from code and refreshing brings the spin box back to its tri-state value.
    m = -1;
    sync.updateGui();
    EXPECT_EQ(spinX.value3(), -1);
}

TEST_F(GuiDataSyncTest, IntegerComboBindsDataOrIndex)
{
    QComboBox withData;
    for (int d : {10, 20, 30})
        withData.addItem(QString::number(d), d);
    int v = 20;
    // These items carry data, so the int is matched against item data: 20 selects index 1.
    sync.addItem(&withData, &v);
    EXPECT_EQ(withData.currentIndex(), 1);
    withData.setCurrentIndex(2);
    EXPECT_EQ(v, 30);

    QComboBox plain;
    plain.addItems({"a", "b", "c"});
    int idx = 1;
    // Without item data the int is taken as the index.
    sync.addItem(&plain, &idx);
    plain.setCurrentIndex(2);
    EXPECT_EQ(idx, 2);

    struct Case
    {
        int value;
        int expectedIndex;
    };
    // Traced: 7 selects nothing in either combo; 0 selects the first item in both, although no
    // item of withData carries 0; 30 selects withData's third item by its data but nothing in
    // plain, which has only indices 0 to 2.
    const Case cases[] = {{7, -1}, {0, 0}, {30, 2}};
    for (const Case& c : cases) {
        idx = c.value;
        v = c.value;
        sync.updateGui();
        EXPECT_EQ(plain.currentIndex(), c.value == 30 ? -1 : c.expectedIndex) << c.value;
        EXPECT_EQ(withData.currentIndex(), c.value == 7 ? -1 : c.expectedIndex) << c.value;
    }
}

TEST_F(GuiDataSyncTest, BoolAndTextCombos)
{
    QComboBox yesNo;
    yesNo.addItems({"nein", "ja", "vielleicht"});
    bool flag = true;
    // true shows index 1; index 2 also stores true and only index 0 stores false.
    sync.addItem(&yesNo, &flag);
    EXPECT_EQ(yesNo.currentIndex(), 1);
    yesNo.setCurrentIndex(2);
    EXPECT_TRUE(flag);
    yesNo.setCurrentIndex(0);
    EXPECT_FALSE(flag);

    QComboBox fixed;
    fixed.addItems({"x", "y"});
    QString text;
    sync.addItem(&fixed, &text);
    EXPECT_EQ(fixed.currentIndex(), -1); // "" shows no item

    QComboBox editable;
    editable.setEditable(true);
    QString typed = "ab";
    sync.addItem(&editable, &typed);
    EXPECT_EQ(editable.currentText(), "ab");
    editable.show();
    // End puts the caret after "ab", so the typed keys append.
    QTest::keyClick(editable.lineEdit(), Qt::Key_End);
    QTest::keyClicks(editable.lineEdit(), "cd");
    // Each keystroke is written through, giving "abcd" at the end.
    EXPECT_EQ(typed, "abcd");
}

TEST_F(GuiDataSyncTest, ListWidgetKeepsCurrentItemForUnknownText)
{
    QListWidget list;
    list.addItems({"eins", "zwei", "drei"});
    QString v = "zwei";
    sync.addItem(&list, &v);
    EXPECT_EQ(list.currentRow(), 1);
    list.setCurrentRow(2);
    EXPECT_EQ(v, "drei");
    v = "vier";
    // Text that no row holds keeps the current row at 2 but clears the selection.
    sync.updateGui();
    EXPECT_EQ(list.currentRow(), 2);
    EXPECT_TRUE(list.selectedItems().isEmpty());
}

class GuiDataSyncGroupTest : public GuiDataSyncTest
{
protected:
    // The host is shown so that the simulated mouse clicks reach the radio buttons.
    GuiDataSyncGroupTest()
    {
        for (int i = 0; i < 4; ++i) {
            buttons[i] = new QRadioButton(&host);
            group.addButton(buttons[i], ids[i]);
        }
        host.show();
    }
    void setIds(const int (&newIds)[4])
    {
        for (int i = 0; i < 4; ++i)
            group.setId(buttons[i], newIds[i]);
    }

    QWidget host;
    QButtonGroup group;
    QRadioButton* buttons[4] = {};
    int ids[4] = {1, 2, 3, 4};
};

TEST_F(GuiDataSyncGroupTest, IntegerGroupWithOffset)
{
    int v = 1; // id = 1 + v
    // With the offset 1, v = 1 maps to id 2, which is buttons[1].
    sync.addItem(&group, &v, 1, 0);
    EXPECT_TRUE(buttons[1]->isChecked());
    QTest::mouseClick(buttons[1], Qt::LeftButton); // already checked
    EXPECT_EQ(changed.count(), 0);
    QTest::mouseClick(buttons[3], Qt::LeftButton);
    // buttons[3] has id 4, and 4 - 1 stores 3.
    EXPECT_EQ(v, 3);
    EXPECT_EQ(changed.count(), 1);

    v = -2; // id -1 unchecks all
    sync.updateGui();
    EXPECT_EQ(group.checkedId(), -1);
    v = 40; // no such button: unchanged
    buttons[0]->setChecked(true);
    sync.updateGui();
    EXPECT_TRUE(buttons[0]->isChecked());
}

TEST_F(GuiDataSyncGroupTest, MaskedGroupKeepsOtherBits)
{
    setIds({0, 4, 8, 12});
    int v = 1 | 8 | 64;
    // Mask 12: v = 73 has bits 8 set, so id 8 (buttons[2]) is checked; clicking id 4 gives (73 &
    // ~12) | 4 = 69, and id 0 gives 65, keeping bits 1 and 64.
    sync.addItem(&group, &v, 0, 12);
    EXPECT_TRUE(buttons[2]->isChecked());
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(v, 1 | 4 | 64);
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(v, 1 | 64);
}

TEST_F(GuiDataSyncGroupTest, BoolGroup)
{
    setIds({0, 1, 2, 3});
    bool b = false;
    // false maps to id 0; ids 1 and 2 both mean true.
    sync.addItem(&group, &b);
    EXPECT_TRUE(buttons[0]->isChecked());
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    EXPECT_TRUE(b);
    EXPECT_EQ(changed.count(), 1);
    QTest::mouseClick(buttons[1], Qt::LeftButton); // still true: nothing written or signalled
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(buttons[1]->isChecked()); // no refresh either
}

TEST_F(GuiDataSyncTest, CheckBoxKinds)
{
    QCheckBox inverted;
    bool b = false;
    // The true argument inverts the box, so false shows as checked.
    sync.addItem(&inverted, &b, true);
    EXPECT_TRUE(inverted.isChecked());
    inverted.setTristate(true);
    inverted.setCheckState(Qt::PartiallyChecked);
    EXPECT_TRUE(b); // a partial box counts as true

    QCheckBox masked;
    int bits = 5;
    // Mask 4: bits = 5 has bit 4 set, so the box is checked; unchecking clears only that bit, 5 →
    // 1, and checking sets it again.
    sync.addItem(&masked, &bits, false, false, 4);
    EXPECT_TRUE(masked.isChecked());
    masked.setChecked(false);
    EXPECT_EQ(bits, 1);
    masked.setChecked(true);
    EXPECT_EQ(bits, 5);

    QCheckBox three;
    int n = -1;
    // -1 shows as a partial check and makes the box tri-state; unchecking later stores 0.
    sync.addItem(&three, &n, true, false, 0);
    EXPECT_TRUE(three.isTristate());
    EXPECT_EQ(three.checkState(), Qt::PartiallyChecked);
    n = 1;
    sync.updateGui();
    EXPECT_EQ(three.checkState(), Qt::Checked);
    EXPECT_FALSE(three.isTristate()); // the two-state flag makes it two-state again
    three.setChecked(false);
    EXPECT_EQ(n, 0);

    QCheckBox tsbBox;
    TriStateBool tsb(TriStateBool::TSB_TRISTATE);
    // The box is inverted: checking it stores TSB_FALSE.
    sync.addItem(&tsbBox, &tsb, false, true);
    EXPECT_EQ(tsbBox.checkState(), Qt::PartiallyChecked); // inverting keeps partial
    tsbBox.setCheckState(Qt::Checked);
    EXPECT_EQ(tsb.value(), TriStateBool::TSB_FALSE);
}

TEST_F(GuiDataSyncTest, TextEditsStoreHtmlAndPlainText)
{
    QTextEdit rich;
    QString html;
    // A QTextEdit stores its content as HTML, so the variable holds markup around the text.
    sync.addItem(&rich, &html);
    rich.setPlainText("Hallo");
    EXPECT_TRUE(html.contains("<html")) << html.toStdString();
    EXPECT_TRUE(html.contains("Hallo"));
    EXPECT_EQ(rich.toPlainText(), "Hallo");

    QPlainTextEdit plain;
    QString text;
    // A QPlainTextEdit stores plain text.
    sync.addItem(&plain, &text);
    plain.show();
    QTest::keyClicks(&plain, "abc");
    EXPECT_EQ(text, "abc");
    // Typing goes on at the caret although every key rewrites the text.
    EXPECT_EQ(plain.textCursor().position(), 3);
    plain.moveCursor(QTextCursor::Start);
    QTest::keyClicks(&plain, "x");
    EXPECT_EQ(text, "xabc");
    // After inserting at the start, the caret stays just past the new character, at position 1.
    EXPECT_EQ(plain.textCursor().position(), 1);
}

TEST_F(GuiDataSyncTest, LineEditKeepsTheCursor)
{
    QLineEdit edit;
    QString v = "abcd";
    sync.addItem(&edit, &v);
    edit.show();
    edit.setCursorPosition(2);
    // Inserting at position 2 moves the caret to 3, not to the end of the rewritten text.
    QTest::keyClicks(&edit, "X");
    EXPECT_EQ(v, "abXcd");
    EXPECT_EQ(edit.cursorPosition(), 3);
}

TEST_F(GuiDataSyncTest, BindingTwiceKeepsOneEntryAndOneConnection)
{
    int a = 1;
    int b = 2;
    QSpinBox spin;
    sync.addItem(&spin, &a);
    // Binding the same widget again replaces its variable: the spin box shows b, writes reach only
    // b, and one user change gives one signal of each kind, so there is no second connection.
    sync.addItem(&spin, &b);
    EXPECT_EQ(spin.value(), 2);
    spin.setValue(9);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(refreshed.count(), 1);
}

// A page rebuilt while its binder lives on: the widgets it bound are gone before the next refresh.
TEST_F(GuiDataSyncTest, DestroyedWidgetsLeaveTheBinder)
{
    int v = 3;
    QString text = "a";
    bool flag = true;
    auto* spin = new QSpinBox;
    auto* edit = new QLineEdit;
    auto* box = new QCheckBox;
    QSlider survivor;
    survivor.setRange(0, 10);
    sync.addItem(spin, &v);
    sync.addItem(edit, &text);
    sync.addItem(box, &flag);
    sync.addItem(&survivor, &v);
    // The three widgets are deleted after binding; the refresh and the later user change must skip
    // them and still serve survivor.
    delete spin;
    delete edit;
    delete box;

    v = 5;
    sync.updateGui();
    EXPECT_EQ(survivor.value(), 5);
    survivor.setValue(8);
    EXPECT_EQ(v, 8);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(GuiDataSyncTest, ForeignSendersAreIgnored)
{
    int v = 3;
    QSpinBox bound;
    sync.addItem(&bound, &v);
    QSpinBox unbound;
    QSlider wrongKind;
    // The string-based connects feed the binder's spin-box slot from a spin box that is not bound
    // and from a slider; neither writes v or emits a signal.
    QObject::connect(&unbound, SIGNAL(valueChanged(int)), &sync, SLOT(on_spinBox_valueChanged(int)));
    QObject::connect(&wrongKind, SIGNAL(valueChanged(int)), &sync, SLOT(on_spinBox_valueChanged(int)));
    unbound.setValue(5);
    wrongKind.setValue(6);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(refreshed.count(), 0);
}

// Returns a fixed answer and counts the calls; asked is mutable because isDataValid is const.
struct FixedValidator : GuiDataValidator
{
    explicit FixedValidator(bool ok) : ok(ok) {}
    bool isDataValid() const override
    {
        ++asked;
        return ok;
    }
    bool ok;
    mutable int asked = 0;
};

TEST_F(GuiDataSyncTest, ValidatorsAreAskedInOrderUntilOneRefuses)
{
    // Without validators the data counts as valid.
    EXPECT_TRUE(sync.isValid());
    FixedValidator yes(true), no(false), later(true);
    sync.addValidator(&yes);
    sync.addValidator(&no);
    sync.addValidator(&later);
    EXPECT_FALSE(sync.isValid());
    EXPECT_EQ(yes.asked, 1);
    EXPECT_EQ(no.asked, 1);
    // The check stops at the first refusal, so later is never asked.
    EXPECT_EQ(later.asked, 0);
}

TEST(TriStateBoolTest, ComparisonsAndNames)
{
    using T = TriStateBool;
    // TSB_TRISTATE equals neither true nor false.
    EXPECT_FALSE(true == T::TSB_TRISTATE);
    EXPECT_FALSE(false == T::TSB_TRISTATE);
    EXPECT_TRUE(true == T::TSB_TRUE);
    EXPECT_TRUE(false == T::TSB_FALSE);
    EXPECT_TRUE(true != T::TSB_FALSE);
    EXPECT_TRUE(false == T(T::TSB_FALSE));
    EXPECT_TRUE(T::TSB_TRISTATE == T(T::TSB_TRISTATE));
    EXPECT_TRUE(T::TSB_TRUE != T(T::TSB_FALSE));

    struct Case
    {
        int value;
        const char* name;
    };
    // Each value from -1 to 2 prints as its enum name.
    const Case cases[] = {{-1, "TSB_TRISTATE"}, {0, "TSB_FALSE"}, {1, "TSB_TRUE"}, {2, "TSB_UNDEFINED"}};
    for (const Case& c : cases) {
        std::ostringstream os;
        os << T(T::TsbValue(c.value));
        EXPECT_EQ(os.str(), c.name);
    }
}

} // namespace
