/*
 * Checks the MrvHelper buttons that bind to a QAction: on setAction they copy its text, icon, tips
 * and check state, follow its later changes, and trigger it when clicked. An update-flag mask set
 * before binding keeps chosen properties of the button's own, and the same bit means different
 * properties in different classes. The fixture action sets every property, including an ampersand
 * mnemonic and a checked state, so each copy is visible.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/ActionCheckBox.h"
#include "mrvHelper/ActionPushButton.h"
#include "mrvHelper/ActionSwitch.h"
#include "mrvHelper/ActionToolButton.h"

#include <QAction>
#include <QPixmap>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace MrvHelper;

namespace {

QIcon filledIcon(Qt::GlobalColor c)
{
    QPixmap pm(8, 8);
    pm.fill(c);
    return QIcon(pm);
}

class ActionButtonsTest : public ::testing::Test
{
protected:
    ActionButtonsTest()
    {
        action.setText("&Öffnen");
        action.setIcon(filledIcon(Qt::red));
        action.setStatusTip("Status");
        action.setToolTip("Tipp");
        action.setCheckable(true);
        action.setChecked(true);
    }
    QAction action{nullptr};
};

TEST_F(ActionButtonsTest, ToolButtonKeepsOwnTextAndIconWithFlags3)
{
    ActionToolButton button(nullptr);
    button.setText("eigen");
    const QIcon own = filledIcon(Qt::blue);
    button.setIcon(own);
    // With mask 3 the button keeps its own text and icon but still takes the tips and the check
    // state.
    button.setUpdateFlags(3);
    button.setAction(&action);
    EXPECT_EQ(button.text(), "eigen");
    EXPECT_EQ(button.icon().cacheKey(), own.cacheKey());
    EXPECT_EQ(button.statusTip(), "Status");
    EXPECT_EQ(button.toolTip(), "Tipp");
    EXPECT_TRUE(button.isCheckable());
    EXPECT_TRUE(button.isChecked());

    QSignalSpy triggered(&action, &QAction::triggered);
    button.click();
    EXPECT_EQ(triggered.count(), 1);
    // Clicking a checked, checkable action unchecks it, and the button's own state follows.
    EXPECT_FALSE(action.isChecked());
    EXPECT_FALSE(button.isChecked()); // follows the action's change
}

TEST_F(ActionButtonsTest, ToolButtonWithoutTriggerStillFollows)
{
    ActionToolButton button(nullptr);
    // Bit 16 binds without triggering on click, while still following the action's changes.
    button.setUpdateFlags(16);
    button.setAction(&action);
    QSignalSpy triggered(&action, &QAction::triggered);
    button.click();
    EXPECT_EQ(triggered.count(), 0);
    action.setText("Neu");
    EXPECT_EQ(button.text(), "Neu");

    // A later change of bit 16 leaves the binding as it is.
    button.setUpdateFlags(0);
    button.click();
    EXPECT_EQ(triggered.count(), 0);
}

TEST_F(ActionButtonsTest, PushButtonWithoutMnemonics)
{
    ActionPushButton button;
    // With Alt hotkeys off the ampersands are dropped, so "A&&B" shows as "AB"; turning them back
    // on restores the raw text.
    button.setAltHotkeyEnabled(false);
    button.setAction(&action);
    EXPECT_EQ(button.text(), "Öffnen");
    action.setText("A&&B");
    EXPECT_EQ(button.text(), "AB");
    button.setAltHotkeyEnabled(true);
    EXPECT_EQ(button.text(), "A&&B");
}

TEST_F(ActionButtonsTest, EnabledStateGreysEveryBoundWidget)
{
    ActionPushButton push;
    // Binding through the constructor counts the same as setAction.
    ActionToolButton tool(nullptr, &action);
    ActionCheckBox box;
    ActionSwitch sw;
    push.setAction(&action);
    box.setAction(&action);
    sw.setAction(&action);
    const QList<QAbstractButton*> all = {&push, &tool, &box, &sw};
    for (QAbstractButton* b : all) {
        EXPECT_TRUE(b->isEnabled());
        EXPECT_TRUE(b->isChecked());
    }
    action.setEnabled(false);
    for (QAbstractButton* b : all)
        EXPECT_FALSE(b->isEnabled());
}

TEST_F(ActionButtonsTest, MaskBitsMeanDifferentPropertiesPerClass)
{
    ActionCheckBox box;
    box.setText("eigen");
    box.setUpdateFlags(1 | 2 | 4);
    box.setAction(&action);
    // For a check box, mask 1|2|4 keeps its own text and leaves the status tip empty, while the
    // icon is still copied.
    EXPECT_EQ(box.text(), "eigen");
    EXPECT_TRUE(box.statusTip().isEmpty());
    EXPECT_FALSE(box.icon().isNull()); // the icon is always copied

    ActionSwitch sw;
    // For a switch, bit 8 keeps its own empty icon; the text is copied with its ampersand
    // unchanged.
    sw.setUpdateFlags(8);
    sw.setAction(&action);
    EXPECT_TRUE(sw.icon().isNull());
    EXPECT_EQ(sw.statusTip(), "Status");
    EXPECT_EQ(sw.text(), "&Öffnen");
}

TEST_F(ActionButtonsTest, RebindingMovesTheConnections)
{
    QAction other("Anderes", nullptr);
    ActionPushButton button;
    button.setAction(&action);
    // Binding the same action twice still yields one trigger per click.
    button.setAction(&action); // the same again: still one connection
    QSignalSpy first(&action, &QAction::triggered);
    button.click();
    EXPECT_EQ(first.count(), 1);

    button.setAction(&other);
    EXPECT_EQ(button.text(), "Anderes");
    QSignalSpy second(&other, &QAction::triggered);
    button.click();
    EXPECT_EQ(first.count(), 1);
    EXPECT_EQ(second.count(), 1);
    action.setText("vorbei");
    EXPECT_EQ(button.text(), "Anderes");

    button.setAction(nullptr); // unbound: keeps its look, triggers nothing
    button.click();
    EXPECT_EQ(second.count(), 1);
    EXPECT_EQ(button.text(), "Anderes");
}

TEST_F(ActionButtonsTest, DeletedActionUnbinds)
{
    auto* temp = new QAction("weg", nullptr);
    ActionToolButton button(nullptr, temp);
    delete temp;
    // Deleting the action clears the binding; a later update leaves the last copied text in place.
    EXPECT_EQ(button.action(), nullptr);
    button.updateButtonStatusFromAction();
    EXPECT_EQ(button.text(), "weg");
}

} // namespace
