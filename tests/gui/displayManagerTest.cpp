// The display manager of the GUI root: its actions follow the current recognition view, and
// every view's display-mode bar marks itself inactive while another view is current.
#include "tests/guiTestApp.h"
#include "tests/gui/appStateGuard.h"
#include "tests/mrvHelper/ipcTestTools.h"

#include "ERR.h"
#include "gui/managers/Gui.h"
#include "gui/managers/GuiDocManager.h"
#include "gui/recogView/DisplayManager.h"
#include "gui/recogView/DisplayModeBar.h"
#include "gui/recogView/IntensityMenu.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ZoomBox.h"
#include "gui/recogView/ZoomMenu.h"
#include "gui/recogView/ui_IntensityMenu.h"
#include "kernel/AbstractDoc.h"
#include "kernel/DocManager.h"
#include "kernel/Kernel.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QSettings>

#include <memory>

TEST(DisplayManagerTest, ActionsAndModeBarsFollowTheCurrentView)
{
    const AppStateGuard appState;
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
    // The zoom box opens the zoom pop-up and the intensity action carries the intensity pop-up;
    // both act on the current view, and the box follows.
    QToolBar bar;
    bar.addAction(manager->action(DisplayManager::ActZoomBox));
    auto* box = qobject_cast<ZoomBox*>(bar.widgetForAction(manager->action(DisplayManager::ActZoomBox)));
    ASSERT_NE(box, nullptr);
    auto panelOf = [](QMenu* menu) {
        auto* action = menu ? qobject_cast<QWidgetAction*>(menu->actions().value(0)) : nullptr;
        return action ? action->defaultWidget() : nullptr;
    };
    auto* zoomPanel = qobject_cast<ZoomMenu*>(panelOf(box->menu()));
    auto* intensityPanel = qobject_cast<IntensityMenu*>(panelOf(manager->action(DisplayManager::ActIntensity)->menu()));
    ASSERT_NE(zoomPanel, nullptr);
    ASSERT_NE(intensityPanel, nullptr);
    EXPECT_TRUE(zoomPanel->isEnabled());
    zoomPanel->presetButtons()[7]->click(); // 200 %
    EXPECT_DOUBLE_EQ(first->zoom(RecogView::ZoomTime), 2.0);
    EXPECT_EQ(box->text(), "200%");
    intensityPanel->form()->slBeat->setValue(0);
    EXPECT_DOUBLE_EQ(first->intensity(RecogView::IntensBeatElems), 0.2);
    first->setDisplayMode(RecogView::DisplayMode(0));
    EXPECT_FALSE(zoomPanel->isEnabled());
    EXPECT_FALSE(intensityPanel->isEnabled());
    first->setDisplayMode(RecogView::DisplayMode(2));

    // Outside research mode the research action stays hidden.
    EXPECT_FALSE(manager->action(DisplayManager::ActForschung)->isVisible());

    // A closed view's bar is gone and is skipped from then on.
    EXPECT_TRUE(docs->closeView(second));
    docs->setCurrView(first);
    EXPECT_FALSE(barOf(first)->property("inactive").toBool());

    gui.reset();
    kernel.reset();
}
