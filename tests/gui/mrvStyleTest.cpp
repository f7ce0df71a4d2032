/*
 * Checks MrvStyle layered over a base style that records, for each menu entry it is asked to draw,
 * whether the entry arrived with an icon. The fixture draws every action of a menu through
 * MrvStyle, so the recorded list shows how MrvStyle changed each option before forwarding it.
 * Other tests check which pixel metrics come from the IconManager and which from the base, how
 * MrvStyle behaves once that manager has been deleted, and how disabled icons are faded.
 */
#include "tests/guiTestApp.h"

#include "gui/managers/IconManager.h"
#include "gui/managers/MrvStyle.h"

#include <QCommonStyle>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace {

// A base style that records which icons it was asked to draw menu entries with.
class RecordingStyle : public QCommonStyle {
public:
    QList<bool> iconNull;
    int buttonIconSize = 13;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // drawControl is const, so the recording goes through a const_cast; only menu items are
        // recorded, and every call still reaches QCommonStyle.
        if (element == CE_MenuItem)
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
                const_cast<RecordingStyle*>(this)->iconNull << item->icon.isNull();
        QCommonStyle::drawControl(element, option, painter, widget);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // 13 differs from the IconManager sizes (16 and 20), so each metric test can tell which
        // side answered.
        return metric == PM_ButtonIconSize || metric == PM_IconViewIconSize ? buttonIconSize
                                                                             : QCommonStyle::pixelMetric(metric, option, widget);
    }
};

struct MrvStyleTest : ::testing::Test {
    QPointer<IconManager> ptr;
    IconManager icons{ptr};
    MrvStyle style{&icons};
    RecordingStyle* base = new RecordingStyle;
    QImage image{200, 40, QImage::Format_ARGB32_Premultiplied};

    void SetUp() override
    {
        style.setBaseStyle(base);
        // With these sizes the metric test expects 16 for button icons and 20 for toolbar icons
        // from MrvStyle.
        icons.initIconSizes(16, 1);
    }

    // Draws every entry of the menu through the style.
    void drawEntries(QMenu& menu)
    {
        QPainter painter(&image);
        for (QAction* a : menu.actions()) {
            QStyleOptionMenuItem option;
            option.initFrom(&menu);
            option.icon = a->icon();
            option.text = a->text();
            // Separators are marked as such, so the style can tell them from normal entries when
            // it decides on icon space.
            option.menuItemType = a->isSeparator() ? QStyleOptionMenuItem::Separator : QStyleOptionMenuItem::Normal;
            style.drawControl(QStyle::CE_MenuItem, &option, &painter, &menu);
        }
    }
};

TEST_F(MrvStyleTest, MenusWithAnIconGiveEveryEntryIconSpace)
{
    QMenu plain;
    plain.addAction(QStringLiteral("a"));
    plain.addAction(QStringLiteral("b"));
    drawEntries(plain);
    // A menu with no icon at all reaches the base with a null icon on every entry.
    EXPECT_EQ(base->iconNull, (QList<bool>{true, true}));

    base->iconNull.clear();
    QMenu mixed;
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    mixed.addAction(QStringLiteral("a"));
    mixed.addSeparator();
    mixed.addAction(QIcon(pm), QStringLiteral("b"));
    drawEntries(mixed);
    // One iconed entry is enough: the text-only entry and the separator also reach the base with a
    // non-null icon, so all texts line up.
    EXPECT_EQ(base->iconNull, (QList<bool>{false, false, false}));
}

TEST_F(MrvStyleTest, IconMetricsComeFromTheIconManager)
{
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ButtonIconSize), 16);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ToolBarIconSize), 20);
    // The icon-view size is not taken over: 13 is the base's own answer.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_IconViewIconSize), 13);
}

TEST(MrvStyleLifetimeTest, AnswersAsItsBaseOnceTheIconManagerIsGone)
{
    QPointer<IconManager> ptr;
    auto* icons = new IconManager(ptr);
    icons->initIconSizes(16, 1);
    MrvStyle style(icons);
    auto* base = new RecordingStyle;
    style.setBaseStyle(base);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ButtonIconSize), 16);
    delete icons;
    // Once the manager is deleted, the style passes the metric to the base and gets its 13.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ButtonIconSize), base->buttonIconSize);

    QMenu menu;
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    menu.addAction(QIcon(pm), QStringLiteral("a"));
    menu.addAction(QStringLiteral("b"));
    QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QStyleOptionMenuItem option;
    option.initFrom(&menu);
    option.text = QStringLiteral("b");
    // Only the text entry is drawn, although the menu also holds an iconed action; with the
    // manager gone it reaches the base unchanged, with a null icon.
    style.drawControl(QStyle::CE_MenuItem, &option, &painter, &menu);
    EXPECT_EQ(base->iconNull, QList<bool>{true});
}

TEST_F(MrvStyleTest, DisabledIconsAreFaded)
{
    QPixmap pm(32, 32);
    pm.fill(QColor(0, 0, 255));
    const QPixmap faded = style.generatedIconPixmap(QIcon::Disabled, pm, nullptr);
    ASSERT_EQ(faded.size(), QSize(32, 32));
    const QColor c = faded.toImage().pixelColor(10, 10);
    // The disabled pixmap keeps its size and colour; only its opacity drops to about 0.3.
    // pixelColor undoes premultiplication, so blue still reads 255.
    EXPECT_NEAR(c.alphaF(), 0.3, 0.01);
    EXPECT_EQ(c.blue(), 255);
    EXPECT_EQ(c.red(), 0);
}

} // namespace
