/*
 * Tests for list and table helpers: colour mixing and icon centring, the shared list style object,
 * a delegate that lays out tab-separated text in columns, and a table view that opens its context
 * menu from a button strip, a double-click, a right press or F3. ContextTable records context-menu
 * requests instead of showing a menu, and it feeds mouse events straight into the view's protected
 * handlers. The delegate tests rely on the delegate keeping column widths between sizeHint calls.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/TabulatorDelegate.h"
#include "mrvHelper/iconHeaderView.h"
#include "mrvHelper/itemViewTools.h"
#include "mrvHelper/myTableView.h"

#include <QSignalSpy>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QStandardItemModel>

using namespace MrvHelper;

TEST(ItemViewToolsTest, MixcolorAndIconRect)
{
    // Each channel is a weighted average with truncation: (255·1 + 0·1) / 2 = 127.
    EXPECT_EQ(mixcolor(1, Qt::red, 1, Qt::black), QColor(127, 0, 0));
    // (3·100 + 0) / 4 = 75, (3·200 + 0) / 4 = 150, and (0 + 1·40) / 4 = 10.
    EXPECT_EQ(mixcolor(3, QColor(100, 200, 0), 1, QColor(0, 0, 40)), QColor(75, 150, 10));
    // Two zero weights count as equal weights, which gives the plain average.
    EXPECT_EQ(mixcolor(0, QColor(100, 200, 0), 0, QColor(0, 0, 40)), QColor(50, 100, 20)); // no division by 0
    const QRect r = centredIconRect(QRect(0, 0, 100, 24), QSize(16, 16));
    // (100 − 16) / 2 = 42 and (24 − 16) / 2 = 4. QRect's bottomRight is inclusive, so it lies at
    // 42 + 15 and 4 + 15.
    EXPECT_EQ(r.topLeft(), QPoint(42, 4));
    EXPECT_EQ(r.bottomRight(), QPoint(57, 19));
}

TEST(ItemViewToolsTest, ListStyleInitialisesOnce)
{
    QWidget w;
    myliststyle.init(&w);
    const int line = myliststyle.lineHeight;
    QFont* bold = myliststyle.boldFont;
    EXPECT_GT(line, 0);
    EXPECT_EQ(myliststyle.halfLineHeight, line / 2);
    EXPECT_EQ(bold->weight(), QFont::Bold);
    // A second init keeps the same font object and line height, so a pointer taken earlier still
    // refers to the current font.
    myliststyle.init(&w);
    EXPECT_EQ(myliststyle.boldFont, bold);
    EXPECT_EQ(myliststyle.lineHeight, line);
}

TEST(TabulatorDelegateTest, ColumnsTakeTheWidestPart)
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("a\tsecond")));
    model.appendRow(new QStandardItem(QStringLiteral("a much longer part\tx\tthird")));
    TabulatorDelegate delegate;
    QStyleOptionViewItem option;
    option.fontMetrics = QFontMetrics(QApplication::font());
    // The first row's widths are kept and combined with the second row's.
    delegate.sizeHint(option, model.index(0, 0));
    const QSize hint = delegate.sizeHint(option, model.index(1, 0));
    // The expected width of one part is its text width plus half a line height of padding.
    auto need = [&](const QString& s) {
        const QRect r = option.fontMetrics.boundingRect(s);
        return r.width() + r.height() / 2;
    };
    const QList<int> widths = delegate.columnWidths();
    ASSERT_EQ(widths.size(), 3);
    EXPECT_EQ(widths[0], need(QStringLiteral("a much longer part")));
    EXPECT_EQ(widths[1], qMax(need(QStringLiteral("second")), need(QStringLiteral("x"))));
    // A row's hint spans every column, including the third one that only the second row has.
    EXPECT_EQ(hint.width(), widths[0] + widths[1] + widths[2]);
    // Measuring a short row again never shrinks a column.
    delegate.sizeHint(option, model.index(0, 0));
    EXPECT_EQ(delegate.columnWidths(), widths);
}

namespace {

// Records the reason of each context-menu request instead of showing a menu. send calls the
// protected press and double-click handlers directly, with a global position derived from the
// viewport.
struct ContextTable : myTableView {
    QList<QContextMenuEvent::Reason> opened;
    void contextMenuEvent(QContextMenuEvent* e) override { opened << e->reason(); }
    void send(QEvent::Type type, Qt::MouseButton button, QPoint pos)
    {
        QMouseEvent e(type, pos, viewport()->mapToGlobal(pos), button, button, Qt::NoModifier);
        if (type == QEvent::MouseButtonDblClick)
            mouseDoubleClickEvent(&e);
        else
            mousePressEvent(&e);
    }
};

} // namespace

TEST(ContextButtonTest, SelectedRowOpensTheMenuFromItsButtonStrip)
{
    QStandardItemModel model(3, 1);
    ContextTable view;
    view.setModel(&model);
    view.resize(300, 200);
    view.show();
    view.selectRow(0);
    const QRect row0 = view.visualRect(model.index(0, 0));
    const QRect row1 = view.visualRect(model.index(1, 0));
    // strip lies two pixels in from the row's right edge, inside the button strip; middle lies
    // near the row's left edge.
    const QPoint strip(row0.right() - 2, row0.center().y());
    const QPoint middle(row0.left() + 5, row0.center().y());
    // A plain left press in the body of the selected row opens nothing.
    view.send(QEvent::MouseButtonPress, Qt::LeftButton, middle);
    EXPECT_TRUE(view.opened.isEmpty());
    view.send(QEvent::MouseButtonPress, Qt::LeftButton, strip);
    view.send(QEvent::MouseButtonDblClick, Qt::LeftButton, middle);
    view.send(QEvent::MouseButtonPress, Qt::RightButton, middle);
    // The strip press, the double-click and the right press each opened one menu.
    EXPECT_EQ(view.opened.size(), 3);
    view.opened.clear();
    // Unselected row: the press selects it, but opens nothing.
    view.send(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(row1.right() - 2, row1.center().y()));
    EXPECT_TRUE(view.opened.isEmpty());
}

TEST(ContextButtonTest, F3OpensTheMenuOnlyWithACurrentIndex)
{
    QStandardItemModel model(3, 1);
    ContextTable view;
    view.setModel(&model);
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &f3);
    // Without a current index, F3 is ignored.
    EXPECT_TRUE(view.opened.isEmpty());
    view.setCurrentIndex(model.index(1, 0));
    QCoreApplication::sendEvent(&view, &f3);
    EXPECT_EQ(view.opened, QList<QContextMenuEvent::Reason>{QContextMenuEvent::Keyboard});
}
