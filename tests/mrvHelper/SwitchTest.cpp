/*
 * Checks the Switch widget: knob and track sizes taken from the style, toggling by mouse, the
 * knob's slide animation, tristate cycling, painting when enabled and disabled, and a plain
 * checkbox mode. The fixture turns checkbox mode off so the widget draws a track with a knob.
 * knobAnimation() exposes the knob's move, which the tests jump to its end, and render() paints
 * into a transparent image for pixel checks. paintedState() tells which state the knob was last
 * drawn for; after a change by code it lags until the next paint.
 */
#include "tests/guiTestApp.h"
#include "mrvHelper/Switch.h"

#include <QImage>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using MrvHelper::Switch;

namespace {

class SwitchTest : public ::testing::Test
{
protected:
    // Every fixture test starts in switch mode; only the last test turns checkbox mode back on.
    SwitchTest() { sw.setCheckbox(false); }

    // Runs the knob's move to its end without waiting.
    void finishMove()
    {
        QPropertyAnimation* a = sw.knobAnimation();
        // Only a running move is jumped, so a stopped animation leaves the knob offset unchanged.
        // Setting the time to the full duration ends the move at its end value.
        if (a->state() == QAbstractAnimation::Running)
            a->setCurrentTime(a->duration());
    }

    QImage render()
    {
        QImage img(sw.size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        // Only the widget and its children are drawn, without a background, so pixels outside the
        // painted shapes stay transparent.
        sw.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    }

    Switch sw;
};

TEST_F(SwitchTest, KnobAndTrackFollowTheStyle)
{
    EXPECT_GT(sw.knobSize(), 0);
    EXPECT_LE(sw.knobSize(), 24);
    // The track is 1.7 knob widths, rounded. With a 20 px knob the track is 34 px, the travel 14
    // and the partial offset 7; an odd travel is rounded down by the halving.
    EXPECT_EQ(sw.trackWidth(), qRound(sw.knobSize() * 1.7));
    const int travel = sw.trackWidth() - sw.knobSize();
    EXPECT_EQ(sw.offsetForState(Qt::Unchecked), 0);
    EXPECT_EQ(sw.offsetForState(Qt::Checked), travel);
    EXPECT_EQ(sw.offsetForState(Qt::PartiallyChecked), travel / 2);
    // Without text and icon: the track alone, no gap.
    EXPECT_EQ(sw.sizeHint(), QSize(sw.trackWidth(), sw.knobSize() + 4));
    sw.setText("An");
    // With text the hint adds the gap and the text width to the track.
    EXPECT_GT(sw.sizeHint().width(), sw.trackWidth() + sw.gap());
}

TEST_F(SwitchTest, LeftReleaseTogglesAndSlides)
{
    sw.resize(sw.sizeHint());
    sw.show();
    QSignalSpy pressed(&sw, &Switch::pressed);
    QSignalSpy clicked(&sw, &Switch::clicked);
    QSignalSpy state(&sw, &Switch::stateChanged);

    // In switch mode a left click emits clicked with the new checked state but not pressed, and
    // the painted state follows at once.
    QTest::mouseClick(&sw, Qt::LeftButton);
    EXPECT_TRUE(sw.isChecked());
    EXPECT_EQ(pressed.count(), 0);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_TRUE(clicked.at(0).at(0).toBool());
    EXPECT_EQ(state.count(), 1);
    EXPECT_EQ(sw.paintedState(), Qt::Checked);
    finishMove();
    EXPECT_EQ(sw.offset(), sw.offsetForState(Qt::Checked));

    // Other buttons do nothing.
    QTest::mouseClick(&sw, Qt::RightButton);
    EXPECT_TRUE(sw.isChecked());
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(SwitchTest, SecondMoveStartsFromTheKnobsCurrentPosition)
{
    sw.resize(sw.sizeHint());
    sw.show();
    QTest::mouseClick(&sw, Qt::LeftButton);
    QPropertyAnimation* a = sw.knobAnimation();
    // Half way through the first move the knob lies strictly between the two ends.
    a->setCurrentTime(a->duration() / 2);
    const int midway = sw.offset();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, sw.offsetForState(Qt::Checked));
    // The second move restarts from the knob's current offset, not from the far end, and heads
    // back to 0.
    QTest::mouseClick(&sw, Qt::LeftButton);
    EXPECT_FALSE(sw.isChecked());
    EXPECT_EQ(a->startValue().toInt(), midway);
    EXPECT_EQ(a->endValue().toInt(), 0);
}

TEST_F(SwitchTest, TristateCyclesAndCodeChangesSlideAtPaint)
{
    sw.setTristate(true);
    sw.resize(sw.sizeHint());
    sw.show();
    // From unchecked, tristate clicks go partial, then checked, then unchecked.
    const Qt::CheckState cycle[] = {Qt::PartiallyChecked, Qt::Checked, Qt::Unchecked};
    for (Qt::CheckState s : cycle) {
        QTest::mouseClick(&sw, Qt::LeftButton);
        EXPECT_EQ(sw.checkState(), s);
        finishMove();
        EXPECT_EQ(sw.offset(), sw.offsetForState(s));
    }
    // Set by code: the knob follows at the next paint.
    sw.setCheckState(Qt::Checked);
    // A state set by code is not drawn until the next paint, which starts the slide.
    EXPECT_EQ(sw.paintedState(), Qt::Unchecked);
    render();
    EXPECT_EQ(sw.paintedState(), Qt::Checked);
    finishMove();
    EXPECT_EQ(sw.offset(), sw.offsetForState(Qt::Checked));
}

TEST_F(SwitchTest, DisabledSwitchPaintsFaintTrackAndGreyKnob)
{
    sw.setBrush(QBrush(Qt::red));
    sw.setBrushOff(QBrush(Qt::green));
    sw.resize(sw.sizeHint());
    sw.setEnabled(false);
    const QImage img = render();
    // The knob is centred vertically and c is half its size, so (c, top + c) is the knob's centre
    // while it rests at offset 0.
    const int top = (sw.height() - sw.knobSize()) / 2;
    const int c = sw.knobSize() / 2;
    EXPECT_EQ(img.pixelColor(c, top + c), QColor("#BDBDBD"));
    // Track beside the knob: black at opacity 0.12.
    const QColor track = img.pixelColor(sw.trackWidth() - c / 2, top + c);
    EXPECT_EQ(track.red(), 0);
    // An opacity of 0.12 of 255 is about 30.6, which is why the alpha is expected to be near 31.
    EXPECT_NEAR(track.alpha(), 31, 2);
}

TEST_F(SwitchTest, EnabledSwitchUsesItsBrushes)
{
    sw.setBrush(QBrush(Qt::red));
    sw.setBrushOff(QBrush(Qt::green));
    sw.setKnobBrush(QBrush(Qt::blue));
    sw.resize(sw.sizeHint());
    const int top = (sw.height() - sw.knobSize()) / 2;
    const int c = sw.knobSize() / 2;
    QImage img = render();
    // The knob brush set above shows only when checked, so the unchecked knob is still white; the
    // right end of the track shows the off brush.
    EXPECT_EQ(img.pixelColor(sw.trackWidth() - 3, top + c), QColor(Qt::green));
    EXPECT_EQ(img.pixelColor(c, top + c), QColor(Qt::white));

    sw.setChecked(true);
    render(); // starts the slide
    finishMove();
    img = render();
    // Once checked, the left end of the track carries the on brush, and the knob centre, now at
    // trackWidth - c, carries the knob brush.
    EXPECT_EQ(img.pixelColor(3, top + c), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(sw.trackWidth() - c, top + c), QColor(Qt::blue));

    // Partially checked without knob: the middle of the track shows the off brush.
    sw.setShowingKnobInTristate(false);
    sw.setCheckState(Qt::PartiallyChecked);
    render();
    finishMove();
    img = render();
    EXPECT_EQ(img.pixelColor(sw.trackWidth() / 2, top + c), QColor(Qt::green));
}

TEST_F(SwitchTest, CheckboxModeIsAPlainCheckBox)
{
    sw.setCheckbox(true);
    sw.setText("Option");
    // In checkbox mode the size hint matches a QCheckBox with the same text.
    EXPECT_EQ(sw.sizeHint(), QCheckBox("Option").sizeHint());
    sw.show();
    QSignalSpy pressed(&sw, &Switch::pressed);
    // The click lands near the left edge, on the box, and in this mode pressed is emitted, unlike
    // in switch mode.
    QTest::mouseClick(&sw, Qt::LeftButton, Qt::NoModifier, QPoint(5, sw.height() / 2));
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_TRUE(sw.isChecked());
}

} // namespace
