/*
 * Tests createWidgetMenuX, which places a content widget into a QMenuX through one QWidgetAction.
 * Panel builds content with two buttons, of which ok is the default. sendKey delivers key presses
 * to the menu at once. The tests check ownership, Return handling, Alt, focus and resizing on
 * show, and that show runs no queued calls.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/QMenuX.h"

#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// The buttons join the widget through its layout, and the widget is handed to the menu, which
// deletes it with itself.
struct Panel {
    QWidget* widget = new QWidget;
    QPushButton* other = new QPushButton(QStringLiteral("other"));
    QPushButton* ok = new QPushButton(QStringLiteral("ok"));
    Panel()
    {
        QVBoxLayout* layout = new QVBoxLayout(widget);
        layout->addWidget(other);
        layout->addWidget(ok);
        ok->setDefault(true);
    }
};

// sendEvent delivers synchronously, so counts can be checked right after the call.
void sendKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(w, &event);
}

// Deleting the menu destroys the content too, which nulls the QPointer.
TEST(MrvWidgetMenuTest, MenuOwnsItsContent)
{
    QPointer<QWidget> content = new QWidget;
    QMenu* menu = MrvHelper::createWidgetMenuX(content, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    auto* action = qobject_cast<QWidgetAction*>(menu->actions()[0]);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->defaultWidget(), content.data());
    delete menu;
    EXPECT_TRUE(content.isNull());
}

TEST(MrvWidgetMenuTest, ReturnClicksTheVisibleEnabledDefaultButton)
{
    Panel panel;
    MrvHelper::QMenuX* menu = MrvHelper::createWidgetMenuX(panel.widget, nullptr);
    menu->show();
    QSignalSpy clicked(panel.ok, &QPushButton::clicked);

    // Return and keypad Enter click the default button. Shift+Return does not, nor does Return
    // once the button is disabled.
    sendKey(menu, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1);
    sendKey(menu, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicked.count(), 2);
    sendKey(menu, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(clicked.count(), 2);
    panel.ok->setEnabled(false);
    sendKey(menu, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 2);
    delete menu;
}

TEST(MrvWidgetMenuTest, AltDoesNotCloseAndShowFocusesThePanel)
{
    Panel panel;
    MrvHelper::QMenuX* menu = MrvHelper::createWidgetMenuX(panel.widget, nullptr);
    menu->show();
    ASSERT_TRUE(menu->isVisible());
    // Showing the menu puts focus inside the panel, and an Alt press leaves the menu open.
    EXPECT_TRUE(panel.widget->isAncestorOf(menu->focusWidget()));
    sendKey(menu, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(menu->isVisible());
    delete menu;
}

TEST(MrvWidgetMenuTest, ShowFitsTheMenuToItsGrownContent)
{
    Panel panel;
    MrvHelper::QMenuX* menu = MrvHelper::createWidgetMenuX(panel.widget, nullptr);
    menu->show();
    const int firstHeight = menu->height();
    menu->hide();
    panel.widget->layout()->addWidget(new QPushButton(QStringLiteral("grown")));
    // The content grows 100 px past the first height while the menu is hidden, and the next show
    // must fit to it.
    panel.widget->setMinimumHeight(firstHeight + 100);
    menu->show();
    EXPECT_GE(menu->height(), firstHeight + 100);

    delete menu;
}

// A menu fits itself to its content while it is shown. Nothing else waiting is delivered then:
// a hand-over closing the document whose view owns the menu would delete it inside its own show.
TEST(MrvWidgetMenuTest, ShowDeliversNothingButLayoutRequests)
{
    QWidget owner;
    Panel panel;
    MrvHelper::QMenuX* menu = MrvHelper::createWidgetMenuX(panel.widget, &owner);
    bool showing = true;
    bool deliveredDuringShow = false;
    // The queued lambda records whether it ran while show() was still in progress.
    QMetaObject::invokeMethod(
        &owner, [&] { deliveredDuringShow = showing; }, Qt::QueuedConnection);
    menu->show();
    showing = false;
    EXPECT_FALSE(deliveredDuringShow);
    // Runs the queued call now, while the captured locals still exist.
    QCoreApplication::processEvents();
    delete menu;
}

} // namespace
