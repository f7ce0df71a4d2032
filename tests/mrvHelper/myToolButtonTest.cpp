/*
 * Tests for myToolButton and its toolbar helpers. They cover click and double-click signals,
 * keyboard activation and menu popup, arrow-key focus movement across grids, layouts and toolbars,
 * focus margins, size hints, vertical orientation, and mirroring a QAction. key and mouse deliver
 * events straight to a widget through sendEvent. Grid builds a 2 x 3 layout of focusable buttons
 * with chosen cells left empty, and focusAfter reports where focus goes after one key. MetricStyle
 * fixes the focus-frame margins and records the contents size a button passes to the style.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/TabbedMenu.h"
#include "mrvHelper/myToolButton.h"

#include <QMenu>
#include <QSignalSpy>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace MrvHelper;

namespace {

void key(QWidget* w, int k)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void mouse(QWidget* w, QEvent::Type type, QPoint pos)
{
    // Release events report no button still held; press and double-click events report the left
    // button.
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// A window with a 2 x 3 grid of buttons; cells listed in empty stay free.
struct Grid {
    QWidget window;
    QGridLayout* grid = new QGridLayout;
    // The array is indexed [row][column], while empty lists points as QPoint(column, row).
    myToolButton* at[2][3] = {};
    explicit Grid(std::initializer_list<QPoint> empty = {})
    {
        auto* outer = new QVBoxLayout(&window);
        outer->addLayout(grid);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) {
                if (std::find(empty.begin(), empty.end(), QPoint(c, r)) != empty.end())
                    continue;
                at[r][c] = new myToolButton(&window);
                at[r][c]->setFocusPolicy(Qt::StrongFocus);
                grid->addWidget(at[r][c], r, c);
            }
        window.show();
        // focusAfter reads QApplication::focusWidget, which reports focus only in the active
        // window.
        QApplication::setActiveWindow(&window);
    }
    QWidget* focusAfter(int r, int c, int k)
    {
        at[r][c]->setFocus();
        key(at[r][c], k);
        return QApplication::focusWidget();
    }
};

// Fixed margins of 2 horizontally and 3 vertically make the stylesheet check independent of the
// platform style.
struct MetricStyle : QProxyStyle {
    mutable QSize lastContents;
    int pixelMetric(PixelMetric m, const QStyleOption* o = nullptr, const QWidget* w = nullptr) const override
    {
        if (m == PM_FocusFrameHMargin)
            return 2;
        if (m == PM_FocusFrameVMargin)
            return 3;
        return QProxyStyle::pixelMetric(m, o, w);
    }
    QSize sizeFromContents(ContentsType t, const QStyleOption* o, const QSize& s, const QWidget* w) const override
    {
        // Records the size the button passes in, before the style adds its frame.
        if (t == CT_ToolButton)
            lastContents = s;
        return QProxyStyle::sizeFromContents(t, o, s, w);
    }
};

} // namespace

TEST(MyToolButtonTest, DoubleClickGivesOneClickThenDoubleClicked)
{
    QWidget window;
    auto* b = new myToolButton(&window);
    window.show();
    QStringList order;
    QObject::connect(b, &QToolButton::clicked, [&] { order << "clicked"; });
    QObject::connect(b, &DblToolButton::doubleClicked, [&] { order << "double"; });
    // This is the sequence delivered for a double-click: press, release, double-click, release.
    mouse(b, QEvent::MouseButtonPress, QPoint(3, 3));
    mouse(b, QEvent::MouseButtonRelease, QPoint(3, 3));
    mouse(b, QEvent::MouseButtonDblClick, QPoint(3, 3));
    mouse(b, QEvent::MouseButtonRelease, QPoint(3, 3));
    // The double-click event produces no second clicked.
    EXPECT_EQ(order, QStringList({"clicked", "double"}));
}

TEST(MyToolButtonTest, FirstSpaceOnlyShowsTheFocusFrame)
{
    QWidget window;
    auto* b = new myToolButton(&window);
    window.show();
    QSignalSpy clicked(b, &QToolButton::clicked);
    // The first Space only marks keyboard focus as shown on the window.
    key(b, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_TRUE(window.testAttribute(Qt::WA_KeyboardFocusChange));
    key(b, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(MyToolButtonTest, ReturnOpensAnInstantMenuUnlessVetoed)
{
    QWidget window;
    auto* b = new myToolButton(&window);
    auto* menu = new TabbedMenu(b);
    menu->addAction(QStringLiteral("a"));
    b->setMenu(menu);
    b->setPopupMode(QToolButton::InstantPopup);
    // With this set, the menu takes the button's top edge as its bottom anchor.
    b->m_anchorMenuAbove = true;
    window.show();
    // The window is put in the state the previous test reaches after its first Space.
    window.setAttribute(Qt::WA_KeyboardFocusChange);
    bool veto = true;
    int asked = 0;
    // The slot can veto by setting proceed to false; it is asked once per Return.
    QObject::connect(b, &myToolButton::si_menuPoppingUp, [&](bool& proceed) { ++asked; proceed = !veto; });
    key(b, Qt::Key_Return);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(menu->isVisible());
    veto = false;
    bool shown = false;
    // The menu runs modally inside key, so this timer checks and closes it from within that loop.
    QTimer::singleShot(0, menu, [&] { shown = menu->isVisible(); menu->close(); });
    key(b, Qt::Key_Return);
    EXPECT_TRUE(shown);
    // Anchored above, the menu's bottom anchor is the button's global top y.
    EXPECT_EQ(menu->m_bottomAnchor, b->mapToGlobal(QPoint(0, 0)).y());
}

TEST(MyToolButtonTest, ArrowKeysWalkTheGridWithoutWrapping)
{
    Grid full;
    // There is no wrapping: Right in the last column, Up in the top row and Left in the first
    // column all keep focus where it is.
    EXPECT_EQ(full.focusAfter(0, 1, Qt::Key_Right), full.at[0][2]);
    EXPECT_EQ(full.focusAfter(0, 2, Qt::Key_Right), full.at[0][2]);
    EXPECT_EQ(full.focusAfter(0, 1, Qt::Key_Up), full.at[0][1]);
    EXPECT_EQ(full.focusAfter(0, 1, Qt::Key_Down), full.at[1][1]);
    EXPECT_EQ(full.focusAfter(1, 0, Qt::Key_Left), full.at[1][0]);
    // Arrow navigation marks keyboard focus as shown on the window.
    EXPECT_TRUE(full.window.testAttribute(Qt::WA_KeyboardFocusChange));

    // Past an empty last cell the walk turns down that column.
    Grid gap({QPoint(2, 0)});
    // From (0, 1), Right finds no button at (0, 2) and moves to the one below it, at (1, 2).
    EXPECT_EQ(gap.focusAfter(0, 1, Qt::Key_Right), gap.at[1][2]);
}

TEST(MyToolButtonTest, LeftAndRightStepThroughSiblingsInChildOrder)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    myToolButton* b[3];
    for (auto*& x : b) {
        x = new myToolButton(&window);
        layout->addWidget(x);
    }
    b[1]->setFocusPolicy(Qt::NoFocus);
    window.show();
    QApplication::setActiveWindow(&window);
    b[0]->setFocus();
    // Left from the first button and Right from the last leave focus in place.
    key(b[0], Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), b[0]);
    // b[1] receives focus although its policy is NoFocus, so this step follows child order without
    // looking at the policy.
    key(b[0], Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), b[1]);
    b[2]->setFocus();
    key(b[2], Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), b[2]);
}

TEST(MyToolButtonTest, DownLeavesTheToolBarForTheNearestButtonOfTheNext)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QToolBar* bars[2];
    QList<myToolButton*> buttons[2];
    for (int i = 0; i < 2; ++i) {
        bars[i] = new QToolBar(&window);
        layout->addWidget(bars[i]);
    }
    // The buttons follow both bars in the focus chain.
    for (int i = 0; i < 2; ++i) {
        for (int k = 0; k < 3; ++k) {
            auto* b = new myToolButton(bars[i]);
            b->setText(QString::number(k));
            b->setFocusPolicy(Qt::StrongFocus);
            bars[i]->addWidget(b);
            buttons[i] << b;
        }
    }
    window.show();
    QApplication::setActiveWindow(&window);
    buttons[0][2]->setFocus();
    // Down moves to the button of the next bar that is nearest in x, which here is its last one.
    key(buttons[0][2], Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), buttons[1][2]);
    // The key goes straight to buttons[1][1], which moves focus to its counterpart above.
    key(buttons[1][1], Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), buttons[0][1]);
}

TEST(MyToolButtonTest, FocusMarginAndParentLayout)
{
    MetricStyle style;
    QToolBar bar;
    bar.setStyle(&style);
    // Top and right get 2, and left and bottom get 3, the two margins the style returns.
    addMacFocusMargin(&bar);
    EXPECT_EQ(bar.styleSheet(),
              QStringLiteral("QToolBar { margin-top: 2px; margin-left: 3px; margin-right: 2px; margin-bottom: 3px; }"));

    QWidget window;
    auto* top = new QVBoxLayout(&window);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    auto* direct = new QWidget;
    auto* nested = new QWidget;
    top->addWidget(direct);
    grid->addWidget(nested, 0, 0);
    // A widget placed directly in the window's top layout gives nullptr, one in the nested grid
    // gives that grid, and the window itself gives nullptr.
    EXPECT_EQ(findParentLayout(direct), nullptr);
    EXPECT_EQ(findParentLayout(nested), grid);
    EXPECT_EQ(findParentLayout(&window), nullptr);
}

TEST(MyToolButtonTest, SizeHintWithoutDropdownArrowCountsIconAndText)
{
    MetricStyle style;
    myToolButton b;
    b.setStyle(&style);
    QPixmap pixmap(20, 16);
    pixmap.fill(Qt::red);
    b.setIcon(QIcon(pixmap));
    b.setIconSize(QSize(20, 16));
    b.setText(QStringLiteral("Text"));
    b.m_hideDropdownArrow = true;
    b.setToolButtonStyle(Qt::ToolButtonIconOnly);
    b.sizeHint();
    // Icon only: the 20 x 16 icon reaches the style as 19 x 15, one pixel less in each direction.
    EXPECT_EQ(style.lastContents, QSize(19, 15));
    b.setToolButtonStyle(Qt::ToolButtonTextOnly);
    b.sizeHint();
    const QRect text = b.fontMetrics().boundingRect(QStringLiteral("Text"));
    // Text only: the text width plus its height minus one, by the text height.
    EXPECT_EQ(style.lastContents, QSize(text.width() + text.height() - 1, text.height()));
}

TEST(MyToolButtonTest, VerticalButtonSwapsItsSizeAndMapsClicksToAnEdge)
{
    myToolButton b;
    b.setText(QStringLiteral("Menu"));
    const QSize horizontal = b.sizeHint();
    b.m_orientation = Qt::Vertical;
    // Vertical orientation transposes the horizontal hint.
    EXPECT_EQ(b.sizeHint(), horizontal.transposed());
    b.resize(20, 60);
    // On a 20 x 60 button, y 40 lies below the middle at 30 and maps to x 19, while y 10 lies
    // above it and maps to x 1; y itself is unchanged.
    EXPECT_EQ(b.transposeMousePos(QPointF(5, 40)), QPointF(19, 40));
    EXPECT_EQ(b.transposeMousePos(QPointF(5, 10)), QPointF(1, 10));
}

TEST(MyToolButtonTest, MirrorsAnAction)
{
    QAction action(QStringLiteral("Öffnen"), nullptr);
    action.setToolTip(QStringLiteral("tip"));
    myToolButton b;
    b.setAction(&action);
    EXPECT_EQ(b.text(), QStringLiteral("Öffnen"));
    // The button's enabled state follows changes to the action.
    action.setEnabled(false);
    EXPECT_FALSE(b.isEnabled());
    action.setEnabled(true);
    QSignalSpy triggered(&action, &QAction::triggered);
    b.click();
    EXPECT_EQ(triggered.count(), 1);
}

// Mirroring another action lets go of the first one and of the menu made for it.
TEST(MyToolButtonTest, SetActionAgainReplacesTheMirroredAction)
{
    QMenu choices;
    choices.addAction(QStringLiteral("a"));
    QAction first(QStringLiteral("Erste"), nullptr);
    first.setMenu(&choices);
    QAction second(QStringLiteral("Zweite"), nullptr);
    second.setMenu(&choices);
    QSignalSpy firstTriggered(&first, &QAction::triggered);
    QSignalSpy secondTriggered(&second, &QAction::triggered);

    myToolButton b;
    // Six switches would leave several menus behind if a replaced one stayed; only one QMenu child
    // must remain, holding the single entry of choices.
    for (int i = 0; i < 3; ++i) {
        b.setAction(&first);
        b.setAction(&second);
    }
    EXPECT_EQ(b.findChildren<QMenu*>().size(), 1);
    ASSERT_NE(b.menu(), nullptr);
    EXPECT_EQ(b.menu()->actions().size(), 1);
    b.click();
    EXPECT_EQ(firstTriggered.count(), 0);
    EXPECT_EQ(secondTriggered.count(), 1);
    // Changes to the released action no longer reach the button.
    first.setText(QStringLiteral("geändert"));
    EXPECT_EQ(b.text(), QStringLiteral("Zweite"));

    // nullptr detaches the button: clicking then triggers nothing, and the menu is gone.
    b.setAction(nullptr);
    b.click();
    EXPECT_EQ(secondTriggered.count(), 1);
    EXPECT_EQ(b.menu(), nullptr);
}
