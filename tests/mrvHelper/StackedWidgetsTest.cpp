/*
 * Checks the animated page changes of SlidingStackedWidget and the size hints of QStackedWidgetX.
 * The fixture puts a three-page stack inside a shown 200 by 100 host. It finds the widget's
 * parallel animation group among its children and drives that group by setting its current time
 * instead of waiting, so each test can read start offsets, the current index and page positions at
 * chosen moments. Slides are started with slideInNext, slideInPrev, slideInIdx and slideInWgt, and
 * the finished signal is caught with a spy or a lambda.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/QStackedWidgetX.h"
#include "mrvHelper/SlidingStackedWidget.h"

#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSignalSpy>

#include <gtest/gtest.h>

using MrvHelper::QStackedWidgetX;
using MrvHelper::SlidingStackedWidget;

namespace {

class SlidingStackedWidgetTest : public ::testing::Test
{
protected:
    SlidingStackedWidgetTest()
    {
        // Three pages are enough for the wrap cases and for asking for a third page while a slide
        // runs.
        for (int i = 0; i < 3; ++i)
            stack->addWidget(new QLabel(QString::number(i)));
        // The stack fills the 200 by 100 host, so a full slide offset is 200 across or 100 down,
        // as in the expected points below.
        host.resize(200, 100);
        stack->setGeometry(0, 0, 200, 100);
        // The host is shown so that isVisible on a page reports whether the page itself was
        // hidden.
        host.show();
    }

    // findChild returns the first matching child, or null when no slide has created a group.
    QParallelAnimationGroup* group() { return stack->findChild<QParallelAnimationGroup*>(); }
    QPropertyAnimation* animationOf(QWidget* page)
    {
        // Searches the group's animations for the one that moves the given page and returns null
        // when none does; each animation is cast to QPropertyAnimation.
        for (int i = 0; i < group()->animationCount(); ++i) {
            auto* a = static_cast<QPropertyAnimation*>(group()->animationAt(i));
            if (a->targetObject() == page)
                return a;
        }
        return nullptr;
    }
    // Runs the slide to its end without waiting.
    void finishSlide()
    {
        QParallelAnimationGroup* g = group();
        // A turned group runs Backward, so its end is time 0 rather than totalDuration; jumping to
        // the right end finishes the group synchronously, and the widget's finish handling runs
        // before this call returns.
        g->setCurrentTime(g->direction() == QAbstractAnimation::Forward ? g->totalDuration() : 0);
    }
    // The offset the incoming page starts from: +x when it comes in from the right, and so on.
    QPoint entryOffset(int page) { return animationOf(stack->widget(page))->startValue().toPoint(); }

    QWidget host;
    // The stack has the host as parent, so the host deletes it. The host is declared first so that
    // it already exists when this initializer runs.
    SlidingStackedWidget* stack = new SlidingStackedWidget(&host);
};

TEST_F(SlidingStackedWidgetTest, NextAndPrevAtTheEnds)
{
    // Without wrap, going back from page 0 or forward from page 2 starts nothing and emits no
    // finished signal.
    QSignalSpy finished(stack, &SlidingStackedWidget::animationFinished);
    stack->slideInPrev();
    EXPECT_FALSE(stack->isSliding());
    stack->setCurrentIndex(2);
    stack->slideInNext();
    EXPECT_FALSE(stack->isSliding());
    EXPECT_EQ(finished.count(), 0);

    struct Case
    {
        bool vertical;
        bool next;
        int from;
        int to;
        QPoint entry;
    };
    // Each case holds the orientation, the direction, the start and target pages, and the target's
    // start offset. For example, horizontal next from 2 wraps to 0 with the new page entering at x
    // = +200, and vertical next enters at y = -100.
    const Case cases[] = {{false, true, 2, 0, QPoint(200, 0)},
                          {true, true, 2, 0, QPoint(0, -100)},
                          {false, false, 0, 2, QPoint(-200, 0)},
                          {true, false, 0, 2, QPoint(0, 100)}};
    // With wrap on, next from the last page goes to 0 and prev from page 0 goes to 2.
    stack->setWrap(true);
    for (const Case& c : cases) {
        stack->setCurrentIndex(c.from);
        stack->setVerticalMode(c.vertical);
        if (c.next)
            stack->slideInNext();
        else
            stack->slideInPrev();
        ASSERT_TRUE(stack->isSliding());
        EXPECT_EQ(entryOffset(c.to), c.entry) << c.vertical << c.next;
        EXPECT_EQ(stack->currentIndex(), c.from); // changes only at the end
        finishSlide();
        EXPECT_EQ(stack->currentIndex(), c.to);
        EXPECT_FALSE(stack->isSliding());
    }
}

TEST_F(SlidingStackedWidgetTest, IndexBeyondTheEndWrapsLeftward)
{
    // Index 5 lies past the three pages, yet the slide still ends on page 2 and behaves like a
    // forward move.
    stack->slideInIdx(5);
    ASSERT_TRUE(stack->isSliding());
    EXPECT_EQ(entryOffset(2), QPoint(200, 0)); // direction 1: in from the right
    finishSlide();
    EXPECT_EQ(stack->currentIndex(), 2);
}

TEST_F(SlidingStackedWidgetTest, SlideLeavesTheOldPageHiddenInPlace)
{
    QSignalSpy finished(stack, &SlidingStackedWidget::animationFinished);
    QWidget* page0 = stack->widget(0);
    const QPoint home = page0->pos();
    stack->slideInIdx(0); // already current
    EXPECT_FALSE(stack->isSliding());
    EXPECT_EQ(finished.count(), 0);

    stack->slideInIdx(1);
    // The test expects the slide to be only part done at 250 ms, with the old page moved away from
    // its home.
    group()->setCurrentTime(250);
    EXPECT_NE(page0->pos(), home);
    finishSlide();
    EXPECT_EQ(finished.count(), 1);
    // After the slide the old page is hidden but moved back to its home position, and the new page
    // sits at the origin.
    EXPECT_FALSE(page0->isVisible());
    EXPECT_EQ(page0->pos(), home);
    EXPECT_EQ(stack->widget(1)->pos(), QPoint(0, 0));
}

TEST_F(SlidingStackedWidgetTest, RequestForTheOriginTurnsTheSlideRound)
{
    QSignalSpy finished(stack, &SlidingStackedWidget::animationFinished);
    stack->slideInIdx(1);
    // The slide is stopped part way, at 200 ms, before any further requests.
    group()->setCurrentTime(200);
    stack->slideInIdx(1); // the target: ignored
    EXPECT_EQ(group()->direction(), QAbstractAnimation::Forward);
    // Asking for the page the slide started from does not start a new slide. The group reverses,
    // and its time stays at 200, so the pages retrace their path from where they are.
    stack->slideInIdx(0);
    EXPECT_EQ(group()->direction(), QAbstractAnimation::Backward);
    EXPECT_EQ(group()->currentTime(), 200);
    // A Backward group ends at time 0; the stack must then be back on page 0 with page 1 hidden.
    finishSlide();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(stack->currentIndex(), 0);
    EXPECT_TRUE(stack->widget(0)->isVisible());
    EXPECT_FALSE(stack->widget(1)->isVisible());
    EXPECT_EQ(stack->widget(0)->pos(), QPoint(0, 0));
}

TEST_F(SlidingStackedWidgetTest, RequestForAThirdPageCompletesFirst)
{
    QList<int> currentAtFinish;
    QList<QPoint> page1AtFinish;
    // Each finish records the current index and the current page's position, so the tests can see
    // the state at the moment of the signal.
    QObject::connect(stack, &SlidingStackedWidget::animationFinished, [&] {
        currentAtFinish.append(stack->currentIndex());
        page1AtFinish.append(stack->currentWidget()->pos());
    });
    stack->slideInIdx(1);
    group()->setCurrentTime(100);
    // A request for a page other than the start or the target first completes the running slide,
    // emitting finished with page 1 in place, and then starts a new slide from 1 to 2.
    stack->slideInIdx(2);
    ASSERT_EQ(currentAtFinish, QList<int>{1});
    EXPECT_EQ(page1AtFinish.first(), QPoint(0, 0));
    ASSERT_TRUE(stack->isSliding());
    finishSlide();
    EXPECT_EQ(currentAtFinish, (QList<int>{1, 2}));
    EXPECT_EQ(stack->widget(2)->pos(), QPoint(0, 0));
}

// A slide that was turned round and is then completed at once must end where it was heading:
// the page it returns to stays in view.
TEST_F(SlidingStackedWidgetTest, CompletingATurnedSlideKeepsTheReturningPageInView)
{
    QPoint currentPosAtFinish(-1, -1);
    int currentAtFinish = -1;
    QObject::connect(stack, &SlidingStackedWidget::animationFinished, [&] {
        // Only the first finish is recorded; later signals from the onward slide are ignored.
        if (currentAtFinish < 0) {
            currentAtFinish = stack->currentIndex();
            currentPosAtFinish = stack->currentWidget()->pos();
        }
    });
    stack->slideInIdx(1);
    // The slide is reversed at 300 ms and then completed at once by the request for page 2. Index
    // 0 at the origin shows that the completion followed the reversed direction.
    group()->setCurrentTime(300);
    stack->slideInIdx(0); // turn round
    stack->slideInIdx(2); // complete at once, then slide on
    EXPECT_EQ(currentAtFinish, 0);
    EXPECT_EQ(currentPosAtFinish, QPoint(0, 0));
}

TEST(SlidingStackedWidgetEmpty, SlidesDoNothing)
{
    QWidget host;
    // The stack has no pages, so neither next nor an index request can start a slide.
    SlidingStackedWidget stack(&host);
    stack.slideInNext();
    stack.slideInIdx(3);
    EXPECT_FALSE(stack.isSliding());
    QLabel stranger;
    stack.addWidget(new QLabel);
    // The stranger label never joins the stack, so asking to slide to it is ignored even though
    // the stack now has a page.
    stack.slideInWgt(&stranger);
    EXPECT_FALSE(stack.isSliding());
}

TEST(QStackedWidgetXTest, AutoResizeFollowsTheCurrentPage)
{
    QStackedWidgetX stack;
    auto* big = new QLabel;
    big->setMinimumSize(300, 200);
    big->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* small = new QLabel("x");
    small->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    stack.addWidget(big);
    stack.addWidget(small);
    // Without auto-resize the hint covers the largest page, so it is at least the big page's
    // minimum width of 300.
    const QSize plain = stack.sizeHint();
    EXPECT_GE(plain.width(), 300);

    stack.setAutoResize(true);
    // Enabling auto-resize alone keeps the default Preferred policy; a page's policy is adopted
    // only when the page changes.
    EXPECT_EQ(stack.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred); // not yet adopted
    // After switching to the small page, both hints and the horizontal policy come from that page.
    stack.setCurrentIndex(1);
    EXPECT_EQ(stack.sizeHint(), small->sizeHint());
    EXPECT_EQ(stack.minimumSizeHint(), small->minimumSizeHint());
    EXPECT_EQ(stack.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    stack.setCurrentIndex(0);
    EXPECT_EQ(stack.sizeHint(), big->sizeHint());
    EXPECT_EQ(stack.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);

    // Turning auto-resize off gives back the hint that covers every page.
    stack.setAutoResize(false);
    EXPECT_EQ(stack.sizeHint(), plain);
}

} // namespace
