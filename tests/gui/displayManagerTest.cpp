// The display manager of the GUI root: its actions follow the current recognition view, and
// every view's display-mode bar marks itself inactive while another view is current.
#include "tests/guiTestApp.h"
#include "tests/mrvHelper/ipcTestTools.h"

#include "ERR.h"
#include "gui/managers/Gui.h"
#include "gui/managers/GuiDocManager.h"
#include "gui/recogView/DisplayManager.h"
#include "gui/recogView/DisplayModeBar.h"
#include "gui/recogView/RecogView.h"
#include "kernel/AbstractDoc.h"
#include "kernel/DocManager.h"
#include "kernel/Kernel.h"

#include <QAction>
#include <QSettings>

#include <memory>

TEST(DisplayManagerTest, ActionsAndModeBarsFollowTheCurrentView)
{
    QSettings().clear();
    setErrReportHandler(nullptr);
    auto kernel = std::make_unique<Kernel>();
    auto gui = std::make_unique<Gui>(ipcTest::uniquePrgName());
    DisplayManager* manager = gui->displayManag();
    ASSERT_NE(manager, nullptr);
    GuiDocManager* docs = gui->guiDocManag();

    // No document: nothing to act on.
    for (int i : {DisplayManager::ActZoomOut, DisplayManager::ActZoomIn, DisplayManager::ActIntensity,
                  DisplayManager::ActForschung})
        EXPECT_FALSE(manager->action(i)->isEnabled()) << i;

    AbstractDoc* doc = kernel->docManag()->createEmptyDoc(AbstractDoc::DocTypeRecog);
    ASSERT_NE(doc, nullptr);
    auto* first = qobject_cast<RecogView*>(docs->currView());
    ASSERT_NE(first, nullptr);
    docs->action(GuiDocManager::ActWindowNew)->trigger();
    auto* second = qobject_cast<RecogView*>(docs->currView());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);

    auto barOf = [](RecogView* view) { return view->findChild<DisplayModeBar*>(); };
    ASSERT_NE(barOf(first), nullptr);
    ASSERT_NE(barOf(second), nullptr);
    EXPECT_TRUE(barOf(first)->property("inactive").toBool());
    EXPECT_FALSE(barOf(second)->property("inactive").toBool());

    docs->setCurrView(first);
    EXPECT_FALSE(barOf(first)->property("inactive").toBool());
    EXPECT_TRUE(barOf(second)->property("inactive").toBool());

    // Mode 0 has no axes to zoom; mode 2 has.
    first->setDisplayMode(RecogView::DisplayMode(0));
    EXPECT_FALSE(manager->action(DisplayManager::ActZoomIn)->isEnabled());
    EXPECT_FALSE(manager->action(DisplayManager::ActIntensity)->isEnabled());
    first->setDisplayMode(RecogView::DisplayMode(2));
    EXPECT_TRUE(manager->action(DisplayManager::ActZoomIn)->isEnabled());
    EXPECT_TRUE(manager->action(DisplayManager::ActZoomOut)->isEnabled());
    // Outside research mode the research action stays hidden.
    EXPECT_FALSE(manager->action(DisplayManager::ActForschung)->isVisible());

    // A closed view's bar is gone and is skipped from then on.
    EXPECT_TRUE(docs->closeView(second));
    docs->setCurrView(first);
    EXPECT_FALSE(barOf(first)->property("inactive").toBool());

    gui.reset();
    kernel.reset();
}
