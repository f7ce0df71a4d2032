/*
 * Unit tests for the small widget helpers: signal-blocking setters for buttons and check boxes,
 * tri-state actions, tab-page memory in QSettings, property repolishing, tool bar and combo box
 * helpers, tooltip shortcut text, nested wait cursors and hidden widgets that live as long as an
 * owner. Most tests build their widgets on the stack or under a stack parent, call one helper and
 * then check the Qt state it left behind. The tab test holds an AppStateGuard while it writes
 * QSettings. The last test checks that numbers shown to the user get a decimal comma while
 * QString::number keeps the point.
 */
#include "tests/guiTestApp.h"
#include "tests/gui/appStateGuard.h"

#include "gui/managers/App.h"

#include "gui/managers/WaitCursor.h"
#include "gui/managers/WidgetHost.h"
#include "gui/managers/guiTools.h"
#include "gui/managers/keyTools.h"
#include "sysTools.h"

#include <QAction>
#include <QTranslator>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

TEST(GuiToolsTest, UncheckingARadioButtonCanLeaveItsGroupEmpty)
{
    QWidget parent;
    QRadioButton* a = new QRadioButton(&parent);
    QRadioButton* b = new QRadioButton(&parent);
    // a starts checked and auto-exclusive, and Qt refuses a plain setChecked(false) on the only
    // checked button of such a group; the helper must still leave both buttons unchecked and
    // auto-exclusive afterwards.
    a->setChecked(true);
    int toggles = 0;
    // The counter is connected after the initial check, so it sees only toggles from the helper;
    // zero proves the BL form blocked signals while unchecking.
    QObject::connect(a, &QRadioButton::toggled, [&] { ++toggles; });
    setButtonCheckedBL(a, false);
    EXPECT_FALSE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
    EXPECT_TRUE(a->autoExclusive());
    EXPECT_EQ(toggles, 0);
    // The block must be lifted after the call, or later clicks on a would emit no toggled signal.
    EXPECT_FALSE(a->signalsBlocked());
}

TEST(GuiToolsTest, BlockedFormsKeepAnEarlierBlock)
{
    QCheckBox box;
    // A block the caller set earlier must survive: the helper restores the previous block state
    // instead of simply unblocking.
    box.blockSignals(true);
    setCheckBoxValueBL(&box, 1, true);
    EXPECT_TRUE(box.signalsBlocked());
    EXPECT_EQ(checkBoxValue(&box), 1);
}

TEST(GuiToolsTest, TriStateActions)
{
    QAction action(QStringLiteral("a"));
    action.setCheckable(true);
    // The order -1, 1, 0 sets each state from a different previous one, ending with a return to 0
    // after 1.
    for (int value : {-1, 1, 0}) {
        setActionTristate(&action, value);
        EXPECT_EQ(actionTristate(&action), value);
    }
}

TEST(GuiToolsTest, TabPageMemoryUnderPrefixAndName)
{
    const AppStateGuard appState;
    QTabWidget tabs;
    tabs.setObjectName(QStringLiteral("tabMain"));
    for (const char* name : {"a", "b", "c"}) {
        QWidget* page = new QWidget;
        page->setObjectName(QLatin1String(name));
        tabs.addTab(page, QLatin1String(name));
    }
    // Index 2 is the page named "c"; the save stores that name under the prefix plus the tab
    // widget's object name, here "memo/tabMain".
    tabs.setCurrentIndex(2);
    saveTabWidgetPage(&tabs, QString(), QStringLiteral("memo/"));
    EXPECT_EQ(QSettings().value(QStringLiteral("memo/tabMain")).toString(), QStringLiteral("c"));
    tabs.setCurrentIndex(0);
    // A saved value exists, so the restore selects "c" (index 2) and the last argument 1 is not
    // used.
    restoreTabWidgetPage(&tabs, QString(), QStringLiteral("memo/"), 1);
    EXPECT_EQ(tabs.currentIndex(), 2);
    // Nothing was saved under "memo/other", so the restore falls back to the given index 1.
    restoreTabWidgetPage(&tabs, QStringLiteral("other"), QStringLiteral("memo/"), 1);
    EXPECT_EQ(tabs.currentIndex(), 1);
}

// Proxy style that counts polish(QWidget*) calls so the test can see how many widgets a repolish
// reached; the using declaration keeps the other polish overloads visible, which the override
// would otherwise hide.
class PolishCounter : public QProxyStyle {
public:
    int polished = 0;
    void polish(QWidget* w) override
    {
        ++polished;
        QProxyStyle::polish(w);
    }
    using QProxyStyle::polish;
};

TEST(GuiToolsTest, RepolishCoversTheSubtreeOnlyOnChange)
{
    PolishCounter style;
    QWidget top;
    QWidget* child = new QWidget(&top);
    QWidget* grandChild = new QWidget(child);
    for (QWidget* w : {&top, child, grandChild})
        w->setStyle(&style);
    // setStyle polishes each widget itself, so the count is reset before the calls under test.
    style.polished = 0;
    // With the last argument true the repolish covers the whole subtree: top, child and grandChild
    // give 3 calls.
    setPropertyAndRepolish(&top, "inactive", true, true);
    EXPECT_EQ(style.polished, 3);
    // Setting the value it already has repolishes nothing, so the count stays 3.
    setPropertyAndRepolish(&top, "inactive", true, true);
    EXPECT_EQ(style.polished, 3);
    // A real change with the last argument false repolishes only top: 3 + 1 = 4.
    setPropertyAndRepolish(&top, "inactive", false, false);
    EXPECT_EQ(style.polished, 4);
    for (QWidget* w : {&top, child, grandChild})
        w->setStyle(nullptr);
}

TEST(GuiToolsTest, ToolBarActionsAndGroups)
{
    QToolBar toolBar;
    QAction* action = new QAction(QStringLiteral("x"), &toolBar);
    // The last argument 1 switches on auto-repeat for the tool button made for the action, as
    // checked below.
    addToolBarAction(&toolBar, action, Qt::ToolButtonTextOnly, 1);
    auto* button = qobject_cast<QToolButton*>(toolBar.widgetForAction(action));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_TRUE(button->autoRepeat());

    QActionGroup group(nullptr);
    QAction* two = group.addAction(QStringLiteral("2"));
    two->setData(2);
    // The action is found by its data value; no action carries 3, so that lookup yields nullptr.
    EXPECT_EQ(findGroupAction(&group, 2), two);
    EXPECT_EQ(findGroupAction(&group, 3), nullptr);

    // setVisibleX hides the tool bar's action of a widget placed in it.
    QPushButton* inBar = new QPushButton;
    QAction* holder = toolBar.addWidget(inBar);
    setVisibleX(inBar, false);
    EXPECT_FALSE(holder->isVisible());
}

TEST(GuiToolsTest, SmallWidgetHelpers)
{
    QPixmap pm(40, 20);
    QPixmap tall(10, 40);
    // The icon keeps its aspect ratio inside 20x20: 40x20 scales by 0.5 to 20x10, and 10x40 scales
    // by 0.5 to 5x20.
    EXPECT_EQ(actualIconSize(QIcon(pm), QSize(20, 20)), QSize(20, 10));
    EXPECT_EQ(actualIconSize(QIcon(tall), QSize(20, 20)), QSize(5, 20));

    // With a wanted width of -1 the label's maximum size is left unlimited in both directions.
    std::unique_ptr<QLabel> label(createPixmapLabel(pm, QSize(-1, 5)));
    EXPECT_EQ(label->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    QComboBox box;
    // Each item gets its index as data, so "b" at index 1 carries 1.
    fillComboBox(&box, {QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(box.itemData(1), QVariant(1));
    // The current item "a" has data 0, so the fallback -1 is not used.
    EXPECT_EQ(getCurrentData(&box, -1), QVariant(0));
}

TEST(GuiShortcutTextTest, ProgramFormsAppendOnOneLine)
{
    // The shortcuts go onto the last line of a multi-line tip, in brackets and separated by "; ",
    // with the extra text after the keys.
    QString tip = QStringLiteral("Open\nfile");
    const QKeySequence f3(QStringLiteral("F3"));
    appendShortcutsToTooltip(tip, {f3}, QStringLiteral("Maus"));
    EXPECT_EQ(tip, QStringLiteral("Open\nfile [%1; Maus]").arg(f3.toString(QKeySequence::NativeText)));
    // With no key sequences only the extra text is appended, so the tip ends in "Maus]".
    appendShortcutsToTooltip(tip, {}, QStringLiteral("Maus"));
    EXPECT_TRUE(tip.endsWith(QStringLiteral("Maus]")));

    QAction action(QStringLiteral("Edit"));
    action.setShortcuts({QKeySequence(QStringLiteral("Ctrl+E")), f3});
    // The last argument 1 limits the list to one shortcut, so only Ctrl+E appears although the
    // action has two; the German test below passes -1 and gets both.
    appendShortcutsToTooltip(&action, QString(), 1);
    EXPECT_EQ(action.toolTip(), QStringLiteral("Edit [%1]").arg(QKeySequence(QStringLiteral("Ctrl+E")).toString(QKeySequence::NativeText)));
}

// Tool tips name keys as the menus do, in the program's language.
TEST(GuiShortcutTextTest, ActionTipsUseTheLanguagesKeyNames)
{
    QTranslator german;
    // The German key names come from Qt's own qtbase translation; without that file there is
    // nothing to check, so the test skips.
    if (!german.load(QStringLiteral("qtbase_de"), App::qtTranslationsDir()))
        GTEST_SKIP() << "Qt's German translation is not installed";
    QCoreApplication::installTranslator(&german);
    QAction action(QStringLiteral("Anfang"));
    action.setShortcuts({QKeySequence(Qt::CTRL + Qt::Key_Home), QKeySequence(Qt::Key_Space)});
    appendShortcutsToTooltip(&action, QString(), -1);
    // The tooltip is already built, so the translator can go before the check; later tests then
    // see untranslated key names.
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(action.toolTip(), QStringLiteral("Anfang [Strg+Pos1; Leertaste]"));
}

TEST(GuiKeyboardTest, CoreQueryAnswersThroughTheInstalledQuery)
{
    installKeyboardModifierQuery();
    // Once the query is installed, queryKeyboardModifiersX answers the same as Qt's own query.
    EXPECT_EQ(queryKeyboardModifiersX(), QGuiApplication::queryKeyboardModifiers());
    EXPECT_FALSE(getKeyModifierName(Qt::SHIFT).isEmpty());
}

TEST(GuiScrollTest, PlainWidgetHasNoScrollPosition)
{
    QWidget w;
    // A widget that is not a scroll area reports the origin.
    EXPECT_EQ(scrollPosPix(&w), QPoint(0, 0));
}

TEST(GuiWidgetMenuTest, OpensBelowOrAboveTheButton)
{
    QPushButton button;
    button.resize(80, 24);
    QMenu menu;
    menu.addAction(QStringLiteral("a"));
    // Opening below puts the menu under the 24-pixel button plus the 1-pixel gap: y = 24 + 1 = 25;
    // opening above moves it up by its size hint height plus the gap.
    EXPECT_EQ(widgetMenuOffset(&button, &menu, true, 1), QPoint(0, 25));
    EXPECT_EQ(widgetMenuOffset(&button, &menu, false, 1), QPoint(0, -(menu.sizeHint().height() + 1)));
}

TEST(GuiWaitCursorTest, NestedCursorsPushAndPopOnce)
{
    // The test starts with no override cursor, since it checks for nullptr again after the scopes
    // close.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        WaitCursor outer(false);
        {
            WaitCursor inner(false);
            inner.show(false); // active: no second push
            // Two restores on inner pop nothing the outer cursor pushed, so the wait cursor stays.
            inner.restore();
            inner.restore();
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // Destroying inner does not pop the outer's cursor either.
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        outer.restore();
        // The outer restore pops the single override that was pushed, leaving none.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // show after restore pushes again, and destroying outer pops it, as the last check shows.
        outer.show(false);
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(GuiWidgetHostTest, HiddenWidgetsLiveAsLongAsTheirOwner)
{
    QObject* owner = new QObject;
    // Each call makes a new hidden widget without a parent widget; deleting owner deletes both,
    // and the menu parented to second goes with them, which the QPointers observe as null.
    QPointer<QWidget> first = hostedWidget(owner);
    QPointer<QWidget> second = hostedWidget(owner);
    QPointer<QMenu> menu = new QMenu(second);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(first->parentWidget(), nullptr);
    delete owner;
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(menu.isNull());
}

} // namespace

// Numbers for the user follow the German interface; files keep the C locale's point.
TEST(UiNumbersTest, DecimalCommaForTheUserOnly)
{
    // One decimal place rounds 440.66 to 440,7.
    EXPECT_EQ(uiNumber(440.66, 1), QStringLiteral("440,7"));
    EXPECT_EQ(uiNumber(-0.25, 2), QStringLiteral("-0,25"));
    const struct
    {
        const char* core;
        const char* shown;
    } cases[] = {
        {"440 Hz + 0.08 Halbtöne", "440 Hz + 0,08 Halbtöne"},
        {"-1.00 HT", "-1,00 HT"},
        {"Ende. 3 Takte", "Ende. 3 Takte"},
        {"1.5.", "1,5."},
    };
    // The point becomes a comma only between digits: "Ende. 3" keeps its point because a space
    // follows it, and in "1.5." only the first point changes.
    for (const auto& c : cases)
        EXPECT_EQ(uiDecimals(QString::fromUtf8(c.core)), QString::fromUtf8(c.shown)) << c.core;
    EXPECT_EQ(QString::number(440.7), QStringLiteral("440.7")) << "the process keeps the C locale";
}
