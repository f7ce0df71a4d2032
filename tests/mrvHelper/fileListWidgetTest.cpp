/*
 * Tests FileListWidget through three cases. Rows show file names or given display names, while
 * tooltips and clicks report full paths. Refilling with the same paths and true as third argument
 * keeps the existing items and the current row. The item cursor shows only over rows.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/FileListWidget.h"

#include <QSignalSpy>
#include <QMouseEvent>
#include <QScrollBar>

using namespace MrvHelper;

namespace {
// Two paths in different folders with different suffixes, so the shown text must be the bare file
// name with its extension kept.
const QStringList PATHS = {QStringLiteral("/music/a/first.mrvnp"), QStringLiteral("/music/b/second.wav")};
}

TEST(FileListWidgetTest, RowsShowNamesAndReportPaths)
{
    FileListWidget list;
    list.setFiles(PATHS, {}, false);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("first.mrvnp"));
    EXPECT_EQ(list.item(1)->toolTip(), PATHS[1]);

    list.setFiles(PATHS, {QStringLiteral("Erstes"), QStringLiteral("Zweites")}, false);
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("Zweites"));
    // A names list shorter than the files never leaves a row blank.
    list.setFiles(PATHS, {QStringLiteral("Erstes")}, false);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Erstes"));
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("second.wav"));
    QSignalSpy clicked(&list, &FileListWidget::si_fileClicked);
    // Emitting the view's own itemClicked checks the path-reporting connection without a real
    // mouse event.
    emit list.itemClicked(list.item(1));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toString(), PATHS[1]);
}

TEST(FileListWidgetTest, UnchangedListsKeepTheRows)
{
    FileListWidget list;
    list.setFiles(PATHS, {}, false);
    QListWidgetItem* first = list.item(0);
    list.setCurrentRow(1);
    // With true, the same path list is expected to keep the very same item pointers and the
    // selection. A list of only the second path then leaves no current row (-1), even though that
    // path was current.
    list.setFiles(PATHS, {}, true);
    EXPECT_EQ(list.item(0), first);
    EXPECT_EQ(list.currentRow(), 1);
    list.setFiles(QStringList{PATHS[1]}, {}, true);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.currentRow(), -1);
}

TEST(FileListWidgetTest, ItemCursorOverRowsOnly)
{
    QWidget window;
    FileListWidget list(&window);
    list.resize(200, 300);
    list.setFiles(PATHS, {}, false);
    window.show();
    list.setItemCursor(Qt::PointingHandCursor);
    auto move = [&](QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, list.viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list.viewport(), &e);
    };
    move(list.visualItemRect(list.item(0)).center());
    EXPECT_EQ(list.cursor().shape(), Qt::PointingHandCursor);
    // The cursor is set on the list, yet its scroll bar keeps the arrow.
    EXPECT_EQ(list.verticalScrollBar()->cursor().shape(), Qt::ArrowCursor);
    // y 280 lies below both rows of the 300-pixel-high list, so no cursor may be set there.
    move(QPoint(10, 280));
    EXPECT_FALSE(list.testAttribute(Qt::WA_SetCursor));
    list.unsetItemCursor();
    move(list.visualItemRect(list.item(0)).center());
    EXPECT_FALSE(list.testAttribute(Qt::WA_SetCursor));
}
