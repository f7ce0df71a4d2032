/*
 * Tests for RubricWidget, a column of collapsible sections, using a shown 300×500 widget. Each
 * rubric is added with a title, a content widget, an expanded flag, a tooltip and an ID. When the
 * content is a RubricContentWidget, the page's own settings replace those arguments, and later
 * changes made on either side reach the other. The tests cover visibility following the content
 * and the order of toggle signals. They also cover recursion into nested rubric widgets, the order
 * of title-bar elements, saving and restoring expansion by ID, and keyboard navigation.
 */
#include "mrvHelper/RubricContentWidget.h"
#include "mrvHelper/RubricTitleWidget.h"
#include "mrvHelper/RubricWidget.h"
#include "widgetTestApp.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using MrvHelper::RubricContentWidget;
using MrvHelper::RubricTitleWidget;
using MrvHelper::RubricWidget;

namespace {

// A page with two line edits, as the side panels have.
class Page : public RubricContentWidget
{
public:
    // Builds a page with two focusable line edits, so focus can move and wrap inside one rubric.
    // The layout reparents both edits to the page.
    Page()
    {
        auto* l = new QVBoxLayout(this);
        l->addWidget(first = new QLineEdit);
        l->addWidget(second = new QLineEdit);
    }
    // These pointers do not own the edits; the page's layout made the page their parent.
    QLineEdit* first;
    QLineEdit* second;
};

class RubricWidgetTest : public WidgetTestBase
{
protected:
    // The widget is shown at once because isVisible() only turns true for widgets whose ancestors
    // are all shown.
    RubricWidgetTest()
    {
        rubrics.resize(300, 500);
        rubrics.show();
    }

    // Labels in the title bar from left to right.
    static QStringList titleBarTexts(RubricTitleWidget* bar)
    {
        // Keeps only QLabel items, skipping the arrow button, tool buttons and spacers, so the
        // result follows the layout order of the text labels alone.
        QStringList texts;
        QLayout* l = bar->layout();
        for (int i = 0; i < l->count(); ++i) {
            if (auto* label = qobject_cast<QLabel*>(l->itemAt(i)->widget()))
                texts << label->text();
        }
        return texts;
    }

    // Sends the key to the widget that has focus, so navigation is tested wherever focus currently
    // sits.
    bool pressKey(int key, Qt::KeyboardModifiers mods)
    {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        // True only when delivery succeeds and no handler ignored the event, which lets tests tell
        // a consumed key from one that passed through.
        return QApplication::sendEvent(QApplication::focusWidget(), &e) && e.isAccepted();
    }

    RubricWidget rubrics;
};

TEST_F(RubricWidgetTest, ContentWidgetValuesWinAndAreWrittenBack)
{
    auto* page = new Page;
    page->setRubricTitle("Schläge");
    page->setRubricToolTip("Taktschläge setzen");
    // The page set its title and tooltip before being added, so the "ignored" title and tooltip
    // arguments are discarded, while the ID argument is kept.
    rubrics.addRubric("ignored", page, false, "ignored too", "BEAT_MANUAL_WIDGET");
    auto* plain = new QLabel("x");
    rubrics.addRubric("Plain", plain, false, "tip", "PLAIN");

    EXPECT_TRUE(rubrics.isRubricExpanded(0));  // the page's default wins over the argument
    EXPECT_EQ(rubrics.rubricTitle(0), "Schläge");
    EXPECT_EQ(rubrics.rubricToolTip(0), "Taktschläge setzen");
    EXPECT_EQ(rubrics.rubricID(0), "BEAT_MANUAL_WIDGET");
    EXPECT_FALSE(rubrics.isRubricExpanded(1));
    EXPECT_EQ(rubrics.rubricTitle(1), "Plain");
    // The lookups by widget, by ID and by index return the same position. An unknown ID gives -1,
    // an index past the end gives an empty title, and a negative index gives nullptr.
    EXPECT_EQ(rubrics.indFromRubricWidget(plain), 1);
    EXPECT_EQ(rubrics.rubricIndFromID("PLAIN"), 1);
    EXPECT_EQ(rubrics.rubricIndFromID("NONE"), -1);
    EXPECT_EQ(rubrics.rubricTitle(5), QString());
    EXPECT_EQ(rubrics.rubricWidget(-1), nullptr);

    // Later changes through the page go through the rubric widget and are stored back.
    page->setRubricTitle("Taktschläge");
    // Both calls are made on the page after it was added, and the title bar and stored style
    // reflect them immediately.
    page->setRubricTitleStyle("color: red;");
    EXPECT_EQ(rubrics.rubricTitleWidget(0)->title(), "Taktschläge");
    EXPECT_EQ(rubrics.rubricTitleStyle(0), "color: red;");
    // A change made through the rubric widget is copied back into the page.
    rubrics.setRubricToolTip(0, "neu");
    EXPECT_EQ(page->rubricToolTip(), "neu");
    EXPECT_EQ(page->rubricWidget(), &rubrics);
}

TEST_F(RubricWidgetTest, HidingTheContentHidesTheWholeRubric)
{
    auto* a = new QLabel("a");
    auto* b = new QLabel("b");
    rubrics.addRubric("A", a, true);
    rubrics.addRubric("B", b, false);
    // addRubric wraps the content in a container, which is collapsed by hiding it.
    QWidget* containerA = a->parentWidget();
    QWidget* containerB = b->parentWidget();
    EXPECT_TRUE(rubrics.rubricTitleWidget(0)->isVisible());
    EXPECT_TRUE(containerA->isVisible());
    // B was added collapsed, so its container is hidden while its title bar is not.
    EXPECT_FALSE(containerB->isVisible());

    // Hiding the content widget itself hides the title bar too, so an unused section disappears
    // entirely.
    a->hide();
    b->hide();
    EXPECT_FALSE(rubrics.rubricTitleWidget(0)->isVisible());
    EXPECT_FALSE(containerA->isVisible());
    EXPECT_FALSE(rubrics.rubricTitleWidget(1)->isVisible());
    a->show();
    b->show();
    EXPECT_TRUE(rubrics.rubricTitleWidget(0)->isVisible());
    EXPECT_TRUE(containerA->isVisible());
    EXPECT_TRUE(rubrics.rubricTitleWidget(1)->isVisible());
    EXPECT_FALSE(containerB->isVisible());  // collapsed
}

TEST_F(RubricWidgetTest, TitleClicksToggleAndSignalContentFirst)
{
    auto* page = new Page;
    rubrics.addRubric("P", page, true);
    QStringList order;
    QObject::connect(page, &RubricContentWidget::si_rubricExpandedChanged,
                     [&](bool e) { order << QString("page %1").arg(e); });
    QObject::connect(&rubrics, &RubricWidget::si_rubricExpandedChanged,
                     [&](int i, bool e) { order << QString("rubric %1 %2").arg(i).arg(e); });

    RubricTitleWidget* bar = rubrics.rubricTitleWidget(0);
    // A left click near the title bar's corner toggles the rubric just as the arrow button does.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_FALSE(rubrics.isRubricExpanded(0));
    EXPECT_FALSE(page->isRubricExpanded());
    // LeftArrow marks a collapsed rubric.
    EXPECT_EQ(bar->arrowButton()->arrowType(), Qt::LeftArrow);
    bar->arrowButton()->click();
    EXPECT_TRUE(rubrics.isRubricExpanded(0));
    // For each toggle, the page's signal fires before the rubric widget's signal, which carries
    // the index.
    EXPECT_EQ(order, QStringList({"page 0", "rubric 0 0", "page 1", "rubric 0 1"}));

    order.clear();
    // Setting the state a rubric already has, from either side, emits nothing. A real change made
    // through the page is reported to both listeners.
    rubrics.setRubricExpanded(0, true, false);
    page->setRubricExpanded(true);
    EXPECT_TRUE(order.isEmpty());
    page->setRubricExpanded(false);
    EXPECT_EQ(order, QStringList({"page 0", "rubric 0 0"}));
}

TEST_F(RubricWidgetTest, RecursionReachesNestedRubricsEvenWhenTheOuterKeepsItsState)
{
    auto* nested = new RubricWidget;
    nested->addRubric("inner", new QLabel("i"), true);
    rubrics.addRubric("outer", nested, false);
    QSignalSpy outer(&rubrics, &RubricWidget::si_rubricExpandedChanged);
    // The outer rubric was added collapsed, so it does not change and sends no signal. The
    // recursive flag still reaches the nested widget and collapses its inner rubric.
    rubrics.setAllRubricsExpanded(false, true);
    EXPECT_FALSE(nested->isRubricExpanded(0));
    EXPECT_EQ(outer.count(), 0);
    // Expanding the outer rubric without the flag leaves the nested state untouched.
    rubrics.setRubricExpanded(0, true, false);
    EXPECT_FALSE(nested->isRubricExpanded(0));
}

TEST_F(RubricWidgetTest, PendingTitleElementsKeepTheirOrder)
{
    auto* page = new Page;
    // Left elements are each inserted at the front, so L2, added second, ends up leftmost. Right
    // elements are appended in order.
    for (const char* name : {"L1", "L2"})
        page->addRubricTitleElement(new QLabel(name), false, false);
    for (const char* name : {"R1", "R2"})
        page->addRubricTitleElement(new QLabel(name), false, true);
    auto* onlyOpen = new QLabel("E");
    // The first flag makes E visible only while the rubric is expanded, as the next checks show.
    page->addRubricTitleElement(onlyOpen, true, true);
    page->setRubricTitle("T");
    // Elements queued on the page before it belongs to a rubric are placed when it is added. The
    // empty title argument loses to the page's title "T".
    rubrics.addRubric("", page, true);
    EXPECT_EQ(titleBarTexts(rubrics.rubricTitleWidget(0)), QStringList({"L2", "L1", "T", "R1", "R2", "E"}));

    rubrics.setRubricExpanded(0, false, false);
    EXPECT_FALSE(onlyOpen->isVisible());
    rubrics.setRubricExpanded(0, true, false);
    EXPECT_TRUE(onlyOpen->isVisible());

    QAction action("Voreinstellung");
    // An action becomes a tool button in the title bar, so the count is two: the arrow button plus
    // the new one.
    rubrics.addRubricTitleElement(0, &action, false, true);
    EXPECT_EQ(rubrics.rubricTitleWidget(0)->findChildren<QToolButton*>().size(), 2);
}

TEST_F(RubricWidgetTest, ExpansionStatesRoundTripByID)
{
    // With no rubrics the saved array is just a zero count.
    EXPECT_EQ(rubrics.saveExpanded(), QByteArray(4, '\0'));

    auto* excluded = new Page;
    // This page opts out, so the saved count below is 2 of the 3 rubrics.
    excluded->setSaveRestoreExpEnabled(false);
    rubrics.addRubric("A", new QLabel("a"), true, QString(), "A");
    rubrics.addRubric("B", new QLabel("b"), false, QString(), "B");
    rubrics.addRubric("V", excluded, true, QString(), "V");
    const QByteArray saved = rubrics.saveExpanded();
    // Count 2, then "A" (length 2 bytes, UTF-16), expanded, "B", collapsed.
    EXPECT_EQ(saved.toHex(), QByteArray("00000002" "00000002" "0041" "01" "00000002" "0042" "00"));

    // The current states are scrambled so that the restore has something to undo.
    rubrics.setAllRubricsExpanded(false, false);
    rubrics.setRubricExpanded(1, true, false);
    rubrics.restoreExpanded(saved);
    EXPECT_TRUE(rubrics.isRubricExpanded(0));
    EXPECT_FALSE(rubrics.isRubricExpanded(1));
    // V was collapsed by setAllRubricsExpanded and is left as it is.
    EXPECT_FALSE(rubrics.isRubricExpanded(2));  // not taking part

    // An empty array changes nothing.
    rubrics.restoreExpanded(QByteArray());
    EXPECT_TRUE(rubrics.isRubricExpanded(0));
    // A damaged array with a huge count ends at the data's end.
    QByteArray damaged = saved;
    // The count's top byte makes the count huge. Chopping three bytes removes B's string data and
    // flag but leaves its length field.
    damaged[0] = char(0x7f);
    damaged.chop(3);
    rubrics.setRubricExpanded(0, false, false);
    rubrics.restoreExpanded(damaged);
    // A's complete entry is still applied before reading stops at the truncation.
    EXPECT_TRUE(rubrics.isRubricExpanded(0));
}

TEST_F(RubricWidgetTest, KeyboardNavigationMovesBetweenAndWithinRubrics)
{
    auto* p1 = new Page;
    auto* p2 = new Page;
    rubrics.addRubric("1", p1, true);
    rubrics.addRubric("2", p2, true);
    // setFocus only takes effect inside the active window.
    QApplication::setActiveWindow(&rubrics);
    p1->second->setFocus();
    ASSERT_EQ(rubrics.focusRubric(), 0);
    // The rubric holding focus is tracked, and its title bar gets the "rubricFocus" property.
    EXPECT_TRUE(rubrics.rubricTitleWidget(0)->property("rubricFocus").toBool());

    pressKey(Qt::Key_Down, Qt::AltModifier);  // navigation is off by default
    EXPECT_EQ(QApplication::focusWidget(), p1->second);
    rubrics.setKeyboardEnabled(true);

    // Tab from the page's last edit returns to its first edit instead of leaving the rubric.
    EXPECT_TRUE(pressKey(Qt::Key_Tab, Qt::NoModifier));  // wraps inside the rubric
    EXPECT_EQ(QApplication::focusWidget(), p1->first);
    EXPECT_TRUE(pressKey(Qt::Key_Backtab, Qt::ShiftModifier));
    EXPECT_EQ(QApplication::focusWidget(), p1->second);

    // Alt+Down moves to the next rubric's first focusable widget.
    EXPECT_TRUE(pressKey(Qt::Key_Down, Qt::AltModifier));
    EXPECT_EQ(QApplication::focusWidget(), p2->first);
    EXPECT_EQ(rubrics.focusRubric(), 1);
    EXPECT_TRUE(pressKey(Qt::Key_Down, Qt::AltModifier));  // the last rubric: consumed, nothing moves
    EXPECT_EQ(QApplication::focusWidget(), p2->first);

    // Alt+Left collapses the focused rubric and parks focus on its arrow button, since its content
    // is now hidden.
    EXPECT_TRUE(pressKey(Qt::Key_Left, Qt::AltModifier));
    EXPECT_FALSE(rubrics.isRubricExpanded(1));
    EXPECT_EQ(QApplication::focusWidget(), rubrics.rubricTitleWidget(1)->arrowButton());
    // Alt+Up returns to the widget that last had focus in the previous rubric, not to its first
    // one.
    EXPECT_TRUE(pressKey(Qt::Key_Up, Qt::AltModifier));
    EXPECT_EQ(QApplication::focusWidget(), p1->second);  // the rubric's last focused widget
    pressKey(Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);  // modifiers must match exactly
    EXPECT_EQ(QApplication::focusWidget(), p1->second);
}

} // namespace
