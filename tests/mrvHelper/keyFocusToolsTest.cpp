/*
 * Tests for the keyboard, focus, screen and scroll helpers in MrvHelper. They cover mapping a Mac
 * modifier word to Qt modifiers, naming modifiers, writing shortcuts into tool tips, walking the
 * focus chain, checking widget ancestry, keeping a rectangle inside an area, and reading and
 * setting scroll positions. Each helper is called directly on plain widgets or values, and most
 * checks are tables of inputs with their expected results.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/keyFocusTools.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

TEST(MrvKeyboardTest, MacModifierWordMapping)
{
    struct Case {
        quint32 word;
        bool dontSwap;
        Qt::KeyboardModifiers expected;
    };
    const Case cases[] = {
        {0x0100, false, Qt::ControlModifier}, // Command
        {0x0100, true, Qt::MetaModifier},
        {0x1000, false, Qt::MetaModifier}, // Control
        {0x8000, true, Qt::ControlModifier},
        {0x2000, false, Qt::ShiftModifier}, // right Shift
        {0x4800, false, Qt::AltModifier},
        {0x10000, false, Qt::KeypadModifier},
        {0x0400, false, Qt::NoModifier}, // alpha lock
        {0x0300, false, Qt::ControlModifier | Qt::ShiftModifier},
    };
    // With dontSwap false, the Command bit becomes Control and the Control bit becomes Meta; with
    // dontSwap true, Command becomes Meta. Alpha lock maps to nothing, and the last row's two bits
    // give both of their modifiers.
    for (const Case& c : cases)
        EXPECT_EQ(MrvHelper::modifiersFromMacModifierWord(c.word, c.dontSwap), c.expected) << std::hex << c.word;
}

TEST(MrvKeyboardTest, ModifierNames)
{
    // Meta is named ctrl, and Control together with Alt is named AltGr rather than as a joined
    // pair.
    EXPECT_EQ(MrvHelper::getKeyModifierName(Qt::MetaModifier), QStringLiteral("ctrl"));
    EXPECT_EQ(MrvHelper::getKeyModifierName(Qt::ControlModifier | Qt::AltModifier), QStringLiteral("AltGr"));
    const QString shift = MrvHelper::getKeyModifierName(Qt::ShiftModifier);
    EXPECT_FALSE(shift.isEmpty());
    // The name of a single modifier carries no + separator.
    EXPECT_FALSE(shift.contains(QLatin1Char('+')));
}

TEST(MrvKeyboardTest, ShortcutTextsForToolTips)
{
    const QList<QKeySequence> two = {QKeySequence(QStringLiteral("Ctrl+O")), QKeySequence(QStringLiteral("F3"))};
    const QString native0 = two[0].toString(QKeySequence::NativeText);
    const QString native1 = two[1].toString(QKeySequence::NativeText);
    // The native texts of all shortcuts and the extra text are joined by a semicolon and a space
    // inside brackets.
    EXPECT_EQ(MrvHelper::formatShortcuts(two, QStringLiteral("Maus"), false),
              QStringLiteral("[%1; %2; Maus]").arg(native0, native1));
    // With the flag true and no shortcuts, the extra text stands alone without brackets; with no
    // shortcuts and no text, the result is empty.
    EXPECT_EQ(MrvHelper::formatShortcuts({}, QStringLiteral("Maus"), true), QStringLiteral("Maus"));
    EXPECT_EQ(MrvHelper::formatShortcuts({}, QString(), false), QString());

    struct Case {
        QString toolTip;
        QList<QKeySequence> shortcuts;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("Open"), {two[1]}, QStringLiteral("Open [%1]").arg(native1)},
        {QStringLiteral("Open\nfile"), {two[1]}, QStringLiteral("Open\nfile\n[%1]").arg(native1)},
        {QString(), {two[1]}, QStringLiteral("[%1]").arg(native1)},
        {QStringLiteral("Open"), {}, QStringLiteral("Open")},
    };
    // A one-line tip gets the bracket after a space, a multi-line tip gets it on a new line, an
    // empty tip gets only the bracket, and a tip with no shortcuts stays unchanged.
    for (const Case& c : cases) {
        QString tip = c.toolTip;
        MrvHelper::appendShortcutsToTooltip(tip, c.shortcuts, QString());
        EXPECT_EQ(tip, c.expected);
    }

    QAction action(QStringLiteral("Open"));
    action.setShortcut(two[1]);
    // The action overload starts from the action's tool tip, which here falls back to its text,
    // Open.
    MrvHelper::appendShortcutsToTooltip(&action, QString());
    EXPECT_EQ(action.toolTip(), QStringLiteral("Open [%1]").arg(native1));
}

TEST(MrvFocusTest, NextFocusWidgetSkipsWhatCannotTakeFocus)
{
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    QWidget* panel = new QWidget;
    QVBoxLayout* inner = new QVBoxLayout(panel);
    QLineEdit* start = new QLineEdit;
    QLineEdit* hidden = new QLineEdit;
    QLineEdit* disabled = new QLineEdit;
    QLineEdit* noFocus = new QLineEdit;
    QLineEdit* proxied = new QLineEdit;
    QLineEdit* target = new QLineEdit;
    for (QWidget* w : {start, hidden, disabled, noFocus, proxied, target})
        inner->addWidget(w);
    QPushButton* outside = new QPushButton;
    layout->addWidget(panel);
    layout->addWidget(outside);
    hidden->hide();
    disabled->setEnabled(false);
    noFocus->setFocusPolicy(Qt::NoFocus);
    proxied->setFocusProxy(target);
    window.show();

    // From start, the walk passes the hidden, disabled and NoFocus fields and lands on target;
    // proxied leads to target either way, since target is its focus proxy.
    EXPECT_EQ(MrvHelper::findNextFocusWidget(start, panel), target);
    EXPECT_EQ(MrvHelper::findPreviousFocusWidget(target, panel), start);
    // A null scope searches the whole window, so past the panel's end the next widget is outside.
    EXPECT_EQ(MrvHelper::findNextFocusWidget(target, nullptr), outside);

    // Only start itself could take the focus inside its panel.
    target->setEnabled(false);
    // The search does not come back round to start itself.
    EXPECT_EQ(MrvHelper::findNextFocusWidget(start, panel), nullptr);
}

TEST(MrvFocusTest, Ancestry)
{
    QWidget top;
    QWidget* middle = new QWidget(&top);
    QWidget* leaf = new QWidget(middle);
    // A widget counts as its own parent, and a null parent never matches.
    EXPECT_TRUE(MrvHelper::isParentWidgetOf(leaf, leaf));
    EXPECT_TRUE(MrvHelper::isParentWidgetOf(&top, leaf));
    EXPECT_FALSE(MrvHelper::isParentWidgetOf(leaf, &top));
    EXPECT_FALSE(MrvHelper::isParentWidgetOf(nullptr, leaf));
    // parentRange counts ancestors: two for leaf, none for top, and -1 for null.
    EXPECT_EQ(MrvHelper::parentRange(leaf), 2);
    EXPECT_EQ(MrvHelper::parentRange(&top), 0);
    EXPECT_EQ(MrvHelper::parentRange(nullptr), -1);
}

TEST(MrvScreenTest, RectangleIsMovedIntoTheArea)
{
    const QRect area(0, 23, 1000, 700);
    struct Case {
        QPoint pos;
        QSize size;
        QPoint expected;
    };
    // The first case lies left of and above the area and is moved to its corner (0, 23). In the
    // second, 900 + 300 passes the width 1000, so x = 700, and 700 + 200 passes the bottom 723, so
    // y = 723 − 200 = 523. The third is wider than the area and gets x = 1000 − 1200 = -200.
    const Case cases[] = {
        {{-50, 10}, {300, 200}, {0, 23}},
        {{900, 700}, {300, 200}, {700, 523}},
        {{10, 30}, {1200, 100}, {-200, 30}}, // wider than the area: aligned right
        {{100, 100}, {10, 10}, {100, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MrvHelper::restrictRectangleToArea(c.pos, c.size, area), c.expected);
}

TEST(MrvScrollTest, PositionsRelativeToTheScrollBarMinimum)
{
    QScrollArea area;
    area.resize(100, 100);
    QWidget* content = new QWidget;
    content->setFixedSize(400, 150);
    area.setWidget(content);
    area.show();
    // The ranges are set by hand after show, so the checks see limits of 0..100 and 0..50.
    area.horizontalScrollBar()->setRange(0, 100);
    area.verticalScrollBar()->setRange(0, 50);

    // Both coordinates are out of range and are clamped to the nearest end.
    QPoint p(-5, 500);
    MrvHelper::limitScrollPos(&area, p);
    EXPECT_EQ(p, QPoint(0, 50));
    MrvHelper::setScrollPos(&area, QPoint(30, 20));
    EXPECT_EQ(MrvHelper::scrollPos(&area), QPoint(30, 20));
    EXPECT_TRUE(MrvHelper::isXScrollable(&area));
    // A 0..0 range leaves nothing to scroll vertically, yet the area still counts as scrollable
    // through its horizontal bar.
    area.verticalScrollBar()->setRange(0, 0);
    EXPECT_FALSE(MrvHelper::isYScrollable(&area));
    EXPECT_TRUE(MrvHelper::isScrollable(&area));
}

} // namespace
