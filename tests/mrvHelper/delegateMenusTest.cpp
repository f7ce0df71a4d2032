/*
 * Checks delegateMenu's per-entry paint hook, the symbol menu with its proxy style, mySpinBox's
 * behaviour and drawDropdown. RecordingMenu overrides paint to log each entry's text and enabled
 * and selected flags before handing the entry to the base class, so a test can see which actions
 * reach paint. The other tests compare grabbed images or widget state.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/mySpinBox.h"
#include "mrvHelper/symbolMenu.h"
#include "mrvHelper/widgetMenus.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QWidgetAction>

using namespace MrvHelper;

namespace {

// Records what the menu hands to paint.
class RecordingMenu : public delegateMenu
{
public:
    using delegateMenu::delegateMenu;
    struct Entry {
        QString text;
        bool enabled;
        bool selected;
    };
    // Mutable because paint is const.
    mutable QList<Entry> painted;
    void paint(QPainter* p, QStyleOptionMenuItem& option, const QAction* action) const override
    {
        painted.append({action->text(), bool(option.state & QStyle::State_Enabled),
                        bool(option.state & QStyle::State_Selected)});
        // Passing on to the base keeps the menu drawn as usual.
        delegateMenu::paint(p, option, action);
    }
};

bool differs(const QImage& a, const QImage& b) { return a != b; }

} // namespace

TEST(DelegateMenuTest, PaintsOrdinaryEntriesWithTheirState)
{
    RecordingMenu parentMenu(QStringLiteral("Haupt"));
    // A menu built with a parent menu adds its own menu action as the parent's first entry.
    RecordingMenu menu(QStringLiteral("Unter"), &parentMenu);
    EXPECT_EQ(parentMenu.actions().value(0), menu.menuAction());

    QAction* first = menu.addAction(QStringLiteral("eins"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("zwei"))->setEnabled(false);
    auto* widgetAction = new QWidgetAction(&menu);
    widgetAction->setDefaultWidget(new QLineEdit);
    menu.addAction(widgetAction);
    menu.addMenu(QStringLiteral("drei"));
    menu.setActiveAction(first);
    // grab paints the menu, filling the painted list.
    menu.grab();

    // The separator and the widget action never reach paint, while the submenu entry does.
    ASSERT_EQ(menu.painted.size(), 3);
    EXPECT_EQ(menu.painted[0].text, QStringLiteral("eins"));
    EXPECT_TRUE(menu.painted[0].enabled);
    EXPECT_TRUE(menu.painted[0].selected);
    EXPECT_EQ(menu.painted[1].text, QStringLiteral("zwei"));
    EXPECT_FALSE(menu.painted[1].enabled);
    EXPECT_EQ(menu.painted[2].text, QStringLiteral("drei"));
    EXPECT_FALSE(menu.painted[2].selected);
}

TEST(SymbolMenuTest, ProxyStyleDoublesTheIconColumnOnly)
{
    symbolMenuProxyStyle* style = symMenuProxyStyle();
    // Each call returns the same style object.
    EXPECT_EQ(style, symMenuProxyStyle());
    QStyle* app = QApplication::style();
    const int base = app->pixelMetric(QStyle::PM_SmallIconSize);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_SmallIconSize), 2 * base);
    QWidget bigText;
    QFont font = bigText.font();
    font.setPixelSize(40);
    bigText.setFont(font);
    // With a widget given, the icon column is at least twice that widget's font height.
    EXPECT_GE(style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &bigText),
              2 * QFontMetrics(font).height());
    // Metrics other than the icon size pass through unchanged.
    EXPECT_EQ(style->pixelMetric(QStyle::PM_MenuHMargin), app->pixelMetric(QStyle::PM_MenuHMargin));
}

TEST(SymbolMenuTest, FirstEntryGetsAnIconOnlyWhenItHasNone)
{
    symbolMenu plain(QStringLiteral("Symbole"));
    // sizeHint runs once on the empty menu and again after the actions are added; it is the second
    // call that gives the first entry an icon.
    plain.sizeHint();
    QAction* bare = plain.addAction(QStringLiteral("Violinschlüssel"));
    bare->setData(0x41u);
    plain.addAction(QStringLiteral("Bassschlüssel"))->setData(0x45u);
    plain.sizeHint();
    EXPECT_FALSE(bare->icon().isNull());
    EXPECT_TRUE(plain.actions()[1]->icon().isNull());

    symbolMenu withIcon(QStringLiteral("Symbole"));
    QPixmap own(8, 8);
    own.fill(Qt::red);
    QAction* first = withIcon.addAction(QIcon(own), QStringLiteral("rot"));
    // An unchanged cache key shows the first entry's own icon was kept.
    const qint64 key = first->icon().cacheKey();
    withIcon.sizeHint();
    EXPECT_EQ(first->icon().cacheKey(), key);
}

TEST(SymbolMenuTest, DrawsTheGlyphOfEachEntry)
{
    // Each call builds a menu with a single entry whose data is the glyph code, then grabs its
    // image.
    auto render = [](unsigned code) {
        symbolMenu menu(QStringLiteral("Symbole"));
        menu.addAction(QStringLiteral("Eintrag"))->setData(code);
        menu.resize(menu.sizeHint());
        return menu.grab().toImage();
    };
    // 282 draws nothing at all: the entry then shows its text alone.
    const QImage empty = render(282);
    // Two different glyph codes must produce different images.
    EXPECT_TRUE(differs(render(0x41), empty));
    EXPECT_TRUE(differs(render(0x41), render(0x45)));
}

TEST(MySpinBoxTest, DropsTheSelectionAfterAStep)
{
    mySpinBox spin;
    spin.setRange(0, 100);
    auto* edit = spin.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    spin.stepBy(1);
    // The step selects the text, and the selection is dropped only once queued events run.
    EXPECT_TRUE(edit->hasSelectedText());
    QCoreApplication::processEvents();
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
}

TEST(MySpinBoxTest, ReturnHandsTheFocusOn)
{
    QWidget window;
    auto* spin = new mySpinBox(&window);
    auto* next = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Return);
    // With no return target set, Return leaves the focus where it is.
    EXPECT_TRUE(spin->hasFocus());
    spin->m_returnFocus = next;
    QTest::keyClick(spin, Qt::Key_Enter);
    // With m_returnFocus set, Enter moves the focus to that widget.
    EXPECT_TRUE(next->hasFocus());
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Up);
    // Arrow keys still step the value after the focus changes.
    EXPECT_EQ(spin->value(), 1);
}

TEST(MySpinBoxTest, WidthFollowsTheRange)
{
    auto widthFor = [](int min, int max) {
        mySpinBox spin;
        spin.setRange(min, max);
        spin.adjustWidthToMinMax();
        // adjustWidthToMinMax fixes the width, so the minimum and the maximum agree.
        EXPECT_EQ(spin.minimumWidth(), spin.maximumWidth());
        return spin.width();
    };
    const int narrow = widthFor(0, 9);
    const int wide = widthFor(-99999, 9);
    const QFontMetrics fm(mySpinBox().font());
    // The widths differ by twice the difference between the text widths of the longest values,
    // "-99999" and "9".
    EXPECT_EQ(wide - narrow, 2 * (fm.boundingRect(QStringLiteral("-99999")).width() - fm.boundingRect("9").width()));
}

TEST(DrawDropdownTest, OnlyAHoveredSelectedCellGetsTheArrow)
{
    QTableView view;
    view.resize(200, 100);
    auto paint = [&](QStyle::State state) {
        QImage image(200, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.styleObject = &view;
        option.state = state | QStyle::State_Enabled;
        drawDropdown(&p, option, QRect(10, 10, 150, 20), &view);
        // drawDropdown must leave the painter without a clip region.
        EXPECT_FALSE(p.hasClipping());
        return image;
    };
    QImage blank(200, 40, QImage::Format_ARGB32);
    blank.fill(Qt::white);
    // Hover alone or selection alone draws nothing.
    EXPECT_EQ(paint(QStyle::State_MouseOver), blank);
    EXPECT_EQ(paint(QStyle::State_Selected), blank);
    const QImage arrow = paint(QStyle::State_MouseOver | QStyle::State_Selected);
    ASSERT_NE(arrow, blank);
    // Only the right end of the cell is painted.
    const int arrowLeft = 160 - QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < arrowLeft; ++x)
            ASSERT_EQ(arrow.pixel(x, y), blank.pixel(x, y)) << x << "," << y;
    }
}
