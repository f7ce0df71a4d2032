/*
 * Tests QSpinBoxX and QDoubleSpinBoxX, where a reserved position below the real range stands for
 * "values differ" and shows an empty field. setRange3 takes the real minimum and maximum, the
 * value reported for the differing state and the exit value. Stepping out of the differing state
 * jumps to the exit value, clamped into the real range. Ordinary steps skip the reserved position,
 * and stepping leaves a caller's signal blocking in place. The double box also scales its shown
 * numbers by a display factor, and typed text is checked against the shown range.
 */
#include "tests/guiTestApp.h"
#include "mrvHelper/QSpinBoxX.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using MrvHelper::QDoubleSpinBoxX;
using MrvHelper::QSpinBoxX;

namespace {

class SpinBoxXTest : public ::testing::Test
{
protected:
    // Real range 0..10, differing value -1, exit value 5.
    void SetUp() override { box.setRange3(0, 10, -1, 5); }

    // stepEnabled is protected in the spin boxes.
    static QAbstractSpinBox::StepEnabled stepEnabledOf(const QSpinBoxX& b)
    {
        // Peek re-exposes the protected stepEnabled, and casting to it gives the tests access
        // without changing the classes.
        struct Peek : QSpinBoxX
        {
            using QSpinBoxX::stepEnabled;
        };
        return static_cast<const Peek&>(b).stepEnabled();
    }

    QSpinBoxX box;
};

TEST_F(SpinBoxXTest, DifferingValueShowsAnEmptyField)
{
    // The plain minimum includes the reserved position below minimum3.
    EXPECT_EQ(box.minimum(), -1);
    EXPECT_EQ(box.minimum3(), 0);
    EXPECT_EQ(box.maximum(), 10);
    QSignalSpy spy(&box, &QSpinBoxX::si_value3Changed);
    box.setValue3(3);
    // Both the real value and the differing value emit si_value3Changed with the value passed in.
    box.setValue3(-1);
    EXPECT_EQ(box.value(), -1);
    EXPECT_EQ(box.value3(), -1);
    EXPECT_TRUE(box.text().isEmpty());
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 3);
    EXPECT_EQ(spy.at(1).at(0).toInt(), -1);
}

TEST_F(SpinBoxXTest, StepsLeaveTheDifferingStateToTheClampedExitValue)
{
    struct Case
    {
        int exitValue;
        int steps;
        int expected;
    };
    // The step count and direction do not matter: leaving the differing state always goes to the
    // exit value, so 20 clamps to 10 and -5 clamps to 0.
    const Case cases[] = {{5, 1, 5}, {5, -1, 5}, {5, 3, 5}, {20, 1, 10}, {-5, -1, 0}};
    for (const Case& c : cases) {
        box.setTriStateExitValue(c.exitValue);
        box.setValue3(-1);
        // Both directions are enabled in the differing state, even though it sits at the plain
        // minimum.
        EXPECT_EQ(stepEnabledOf(box),
                  QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled);
        QSignalSpy spy(&box, &QSpinBoxX::si_value3Changed);
        box.stepBy(c.steps);
        EXPECT_EQ(box.value3(), c.expected) << c.exitValue << " " << c.steps;
        EXPECT_EQ(spy.count(), 1);
    }
}

TEST_F(SpinBoxXTest, StepsNeverReachTheReservedPosition)
{
    box.setValue3(0);
    // At 0, the lowest real value, stepping down is disabled, since the next position is the
    // reserved one.
    EXPECT_FALSE(stepEnabledOf(box) & QAbstractSpinBox::StepDownEnabled);
    box.setValue3(2);
    QSignalSpy spy(&box, &QSpinBoxX::si_value3Changed);
    // 2 - 5 = -3 is clamped to 0, not to -1, and one signal carries 0.
    box.stepBy(-5);
    EXPECT_EQ(box.value3(), 0);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);

    // With wrapping on, stepping down from 0 wraps to 10 and skips the reserved position.
    box.setWrapping(true);
    EXPECT_TRUE(stepEnabledOf(box) & QAbstractSpinBox::StepDownEnabled);
    box.stepBy(-1);
    EXPECT_EQ(box.value3(), 10);
    EXPECT_FALSE(box.signalsBlocked());
}

// A caller that blocked the box's signals (a refresh from the document) keeps them blocked.
TEST_F(SpinBoxXTest, SteppingKeepsTheCallersBlocking)
{
    box.setValue3(4);
    // The second constructor argument is the display factor; 1.0 shows stored values unscaled.
    QDoubleSpinBoxX dbox(nullptr, 1.0);
    dbox.setRange3(0.0, 10.0, -1.0, 5.0);
    dbox.setValue3(4.0);
    QSignalSpy spy(&box, &QSpinBoxX::si_value3Changed);
    QSignalSpy dspy(&dbox, &QDoubleSpinBoxX::si_value3Changed);
    {
        const QSignalBlocker blockBox(&box);
        const QSignalBlocker blockDbox(&dbox);
        box.stepBy(1);
        dbox.stepBy(1);
        EXPECT_TRUE(box.signalsBlocked());
        EXPECT_TRUE(dbox.signalsBlocked());
    }
    // Both boxes stepped 4 → 5 inside the blocked scope, and the spies saw nothing, even after the
    // blockers were released.
    EXPECT_EQ(box.value3(), 5);
    EXPECT_DOUBLE_EQ(dbox.value3(), 5.0);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(dspy.count(), 0);
}

TEST_F(SpinBoxXTest, ClearingTheTextSelectsTheDifferingState)
{
    box.setValue3(4);
    box.show();
    QSignalSpy spy(&box, &QSpinBoxX::si_value3Changed);
    box.findChild<QLineEdit*>()->selectAll();
    // Deleting all the text and confirming with Return enters the differing state. At least one
    // signal is required, with -1 as the last.
    QTest::keyClick(box.findChild<QLineEdit*>(), Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.value3(), -1);
    ASSERT_GE(spy.count(), 1);
    EXPECT_EQ(spy.last().at(0).toInt(), -1);
}

TEST_F(SpinBoxXTest, WithoutTriStateModeTheValueIsPlain)
{
    QSpinBoxX plain;
    // While tri-state mode is off this sets the plain minimum, and turning the mode on does not
    // move it.
    plain.setMinimum3(-3); // the mode is off: the plain minimum
    plain.setTriStateMode(true);
    EXPECT_EQ(plain.minimum(), -3);
    plain.setTriStateMode(false);
    // With the mode off, -2 is an ordinary value, shown as "-2" and not as an empty field.
    plain.setTriStateValue(-2);
    plain.setValue3(-2);
    EXPECT_EQ(plain.value(), -2);
    EXPECT_EQ(plain.value3(), -2);
    EXPECT_EQ(plain.text(), "-2");
}

class DoubleSpinBoxXTest : public ::testing::Test
{
};

TEST_F(DoubleSpinBoxXTest, DisplayFactorScalesTheShownNumber)
{
    QDoubleSpinBoxX box(nullptr, 1.0);
    QLocale loc = box.locale();
    // Without group separators, 1250 formats the same way the box shows it.
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    box.setDecimals(2);
    box.setRange(1, 99999);
    box.setValue(1250);
    EXPECT_EQ(box.text(), loc.toString(1250.0, 'f', 2));
    box.setDisplayFactor(0.01);
    // With factor 0.01, the stored 1250 shows as 12.50, and the single step becomes 1 / 0.01 = 100
    // stored units, one shown unit.
    EXPECT_EQ(box.text(), loc.toString(12.5, 'f', 2)); // re-formatted at once
    EXPECT_DOUBLE_EQ(box.singleStep(), 100.0);

    box.show();
    box.findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(box.findChild<QLineEdit*>(), loc.toString(3.5, 'f', 1));
    QTest::keyClick(&box, Qt::Key_Return);
    // Typing 3.5 stores 3.5 / 0.01 = 350, and one step adds 100 to give 450.
    EXPECT_DOUBLE_EQ(box.value(), 350.0);

    box.stepBy(1);
    EXPECT_DOUBLE_EQ(box.value(), 450.0);
}

// The export dialog's lengths: stored in 1/100 mm from 1 to 99999, shown and typed in mm.
TEST_F(DoubleSpinBoxXTest, TypedNumbersAreJudgedAgainstTheShownRange)
{
    QDoubleSpinBoxX box(nullptr, 0.01);
    box.setRange(1, 99999);
    box.setSuffix(QStringLiteral(" mm"));
    QLocale loc = box.locale();
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    struct Case {
        double shown;
        QValidator::State state;
    };
    // Stored 1..99999 at factor 0.01 is shown as 0.01..999.99, so 1000 and 1500 are invalid. 0.5
    // is acceptable and is stored as 50.
    const Case cases[] = {{0.5, QValidator::Acceptable},  {0.01, QValidator::Acceptable},
                          {999.99, QValidator::Acceptable}, {1000, QValidator::Invalid},
                          {1500, QValidator::Invalid},      {12.5, QValidator::Acceptable}};
    for (const Case& c : cases) {
        QString text = loc.toString(c.shown) + QStringLiteral(" mm");
        int pos = text.size();
        EXPECT_EQ(box.validate(text, pos), c.state) << c.shown;
    }

    box.show();
    box.findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(box.findChild<QLineEdit*>(), loc.toString(0.5));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(box.value(), 50.0);
    EXPECT_EQ(box.text(), loc.toString(0.5, 'f', 2) + QStringLiteral(" mm"));
}

TEST(DoubleSpinBoxXDeathTest, ZeroDisplayFactorIsABrokenInvariant)
{
    // The threadsafe style re-runs the test binary for the death statement, which keeps the check
    // reliable when threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QDoubleSpinBoxX box(nullptr, 1.0);
            box.setDisplayFactor(0.0);
        },
        ::testing::ExitedWithCode(1), "QDoubleSpinBoxX::setDisplayFactor - Invalid display factor");
}

TEST_F(DoubleSpinBoxXTest, ValuesBelowTheLowestRealValueCountAsDiffering)
{
    QDoubleSpinBoxX box(nullptr, 1.0);
    box.setDecimals(2);
    // Real range 0..10, differing value -100, exit value 2.5.
    box.setRange3(0.0, 10.0, -100.0, 2.5);
    EXPECT_DOUBLE_EQ(box.minimum3(), 0.0);
    // Any plain value below minimum3 counts as differing and reports -100.
    box.setValue(-0.5); // between the reserved position and the lowest real value
    EXPECT_DOUBLE_EQ(box.value3(), -100.0);
    EXPECT_TRUE(box.text().isEmpty());

    QSignalSpy spy(&box, &QDoubleSpinBoxX::si_value3Changed);
    // Stepping down from the differing state goes to the exit value 2.5, not below.
    box.stepBy(-1);
    EXPECT_DOUBLE_EQ(box.value3(), 2.5);
    box.setValue3(-100.0);
    // Choosing the differing state puts the plain value at -1.0, below minimum3, while value3
    // still reports -100.
    EXPECT_DOUBLE_EQ(box.value(), -1.0);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_DOUBLE_EQ(spy.at(1).at(0).toDouble(), -100.0);
    // The default tri-state value is the smallest positive normalised double.
    EXPECT_EQ(QDoubleSpinBoxX().triStateValue(), 2.2250738585072014e-308);
}

} // namespace
