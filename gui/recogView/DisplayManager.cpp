/*
 * Owns the display actions and their drop-down panels, and keeps them in step with the current
 * view. The constructor builds the panels and then the actions that carry their menus. It connects
 * to the document manager and registers createDisplayModeBar with the view services, so
 * recognition views can ask for bars; the destructor withdraws it. The signals end in
 * updateCurrViews, updateActions and updateWidgets, called in that order where more than one runs,
 * because the last two read the cached current views.
 */
#include "gui/recogView/DisplayManager.h"

#include "gui/managers/App.h"
#include "gui/managers/Gui.h"
#include "gui/managers/GuiDocManager.h"
#include "gui/managers/IconManager.h"
#include "gui/managers/WidgetHost.h"
#include "gui/managers/keyTools.h"
#include "gui/recogView/DisplayModeBar.h"
#include "gui/recogView/IntensityMenu.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ViewServices.h"
#include "gui/recogView/ZoomBox.h"
#include "gui/recogView/ZoomMenu.h"
#include "gui/research/ForschungMenu.h"
#include "mrvHelper/QMenuX.h"
#include "mrvHelper/widgetTools.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>

namespace {

// The translation context for every action text, shortcut and tip below.
QString trDisp(const char* text)
{
    return QCoreApplication::translate("DisplayManager", text);
}

// Null-safe access, so the manager also works without the GUI root; a missing icon manager gives
// an empty QIcon.
GuiDocManager* docManager()
{
    return g_pGui ? g_pGui->guiDocManag() : nullptr;
}

QIcon iconNamed(const char* name)
{
    return g_pGui && g_pGui->iconManag() ? g_pGui->iconManag()->icon(QString::fromLatin1(name)) : QIcon();
}

} // namespace

DisplayManager::DisplayManager(QPointer<DisplayManager>& owner)
{
    // Set first; as a QPointer, the owner's pointer goes null again when this object is destroyed.
    owner = this;
    m_host = hostedWidget(this);
    // The panels must exist before createActions, which attaches their menus to actions.
    createWidgets();
    createActions();

    if (GuiDocManager* docs = docManager()) {
        connect(docs, &GuiDocManager::si_viewCreated, this, &DisplayManager::on_viewCreated);
        connect(docs, &GuiDocManager::si_currViewChanged, this, &DisplayManager::on_currViewChanged);
        connect(docs, &GuiDocManager::si_numSplitAreasChanged, this, &DisplayManager::on_numSplitAreasChanged);
    }
    // The lambda captures this, which is why the destructor clears the hook.
    ViewServices::instance().createDisplayModeBar = [this](RecogView* view) { return createDisplayModeBar(view); };

    updateCurrViews();
    updateActions();
    updateWidgets();
}

DisplayManager::~DisplayManager()
{
    ViewServices::instance().createDisplayModeBar = nullptr;
}

QAction* DisplayManager::action(int index) const
{
    // QVector::value gives null for an index outside the list instead of failing.
    return m_actions.value(index);
}

DisplayModeBar* DisplayManager::createDisplayModeBar(RecogView* view)
{
    // Bars are parented on the hosted widget and tracked through QPointer, so updateWidgets skips
    // a bar that has been deleted elsewhere.
    auto* bar = new DisplayModeBar(view, m_host);
    m_bars.append(bar);
    return bar;
}

void DisplayManager::createWidgets()
{
    m_zoomPanel = new ZoomMenu;
    m_zoomMenu = MrvHelper::createWidgetMenuX(m_zoomPanel, m_host);
    m_intensityPanel = new IntensityMenu;
    m_intensityMenu = MrvHelper::createWidgetMenuX(m_intensityPanel, m_host);
    m_forschPanel = new ForschungMenu;
    m_forschMenu = MrvHelper::createWidgetMenuX(m_forschPanel, m_host);
}

void DisplayManager::createActions()
{
    // Every action is appended in creation order, and that order fixes the ActionIndex values:
    // zoom out 0, zoom in 1, zoom box 2, intensity 3, research 4.
    auto makeAction = [this](const char* text, const char* icon, const char* shortcut, const char* statusTip) {
        auto* act = new QAction(trDisp(text), this);
        if (icon)
            act->setIcon(iconNamed(icon));
        if (shortcut)
            act->setShortcut(QKeySequence(trDisp(shortcut)));
        act->setStatusTip(trDisp(statusTip));
        m_actions.append(act);
        return act;
    };

    QAction* zoomOut = makeAction("&Verkleinern", "zoomOut", "Ctrl+-", "Verkleinern (alle Achsen)");
    connect(zoomOut, &QAction::triggered, this, &DisplayManager::on_zoomOut);
    QAction* zoomIn = makeAction("Verg&rößern", "zoomIn", "Ctrl++", "Vergrößern (alle Achsen)");
    connect(zoomIn, &QAction::triggered, this, &DisplayManager::on_zoomIn);

    // Appended by hand between zoom in and intensity, so it lands at ActZoomBox.
    m_zoomBoxAction = new ZoomBoxAction(m_zoomMenu, this);
    m_actions.append(m_zoomBoxAction);

    QAction* intensity = makeAction("&Intensität", "intensity", nullptr, "Intensität (Helligkeit) regeln");
    intensity->setMenu(m_intensityMenu);
    connect(intensity, &QAction::triggered, this, &DisplayManager::on_intensity);

    QAction* forschung = makeAction("F", nullptr, nullptr, "Forschungs-Einstellungen");
    forschung->setToolTip(trDisp("Forschung"));
    forschung->setMenu(m_forschMenu);
    connect(forschung, &QAction::triggered, this, &DisplayManager::on_forschung);

    // The zoom box action is left out of the tooltip update.
    for (QAction* act : {zoomOut, zoomIn, intensity, forschung})
        appendShortcutsToTooltip(act, QString(), -1);
}

void DisplayManager::updateCurrViews()
{
    GuiDocManager* docs = docManager();
    m_currView = docs ? docs->currView() : nullptr;
    // qobject_cast gives null when the current view is not a recognition view, which disables the
    // view-specific actions.
    m_currRecogView = qobject_cast<RecogView*>(m_currView.data());
}

void DisplayManager::updateActions()
{
    // Display mode 0 shows no axes, so there is nothing to zoom or brighten.
    const bool hasAxes = m_currRecogView && m_currRecogView->displayMode() != 0;
    m_actions[ActZoomOut]->setEnabled(hasAxes);
    m_actions[ActZoomIn]->setEnabled(hasAxes);
    m_actions[ActIntensity]->setEnabled(hasAxes);
    // The zoom box adapts to any view, not only to recognition views.
    m_zoomBoxAction->adaptToView(m_currView);
    // Visible only when the app reports research mode; enabled only while a recognition view is
    // current.
    m_actions[ActForschung]->setVisible(g_pApp && g_pApp->isForschung());
    m_actions[ActForschung]->setEnabled(bool(m_currRecogView));
}

void DisplayManager::updateWidgets()
{
    m_zoomPanel->adaptToView(m_currView);
    m_intensityPanel->adaptToView(m_currView);
    m_forschPanel->adaptToView(m_currView);
    for (const QPointer<DisplayModeBar>& bar : qAsConst(m_bars))
        if (bar)
            bar->adapt();
}

void DisplayManager::on_zoomOut()
{
    // One step scales all zooms by 1.05 or 1/1.05 (about 0.952), so one step in and one step out
    // cancel.
    if (m_currRecogView)
        m_currRecogView->scaleAllZooms(1 / 1.05);
}

void DisplayManager::on_zoomIn()
{
    if (m_currRecogView)
        m_currRecogView->scaleAllZooms(1.05);
}

void DisplayManager::on_intensity()
{
    // Triggering opens the menu that createActions attached.
    MrvHelper::showActionMenu(m_actions[ActIntensity]);
}

void DisplayManager::on_forschung()
{
    MrvHelper::showActionMenu(m_actions[ActForschung]);
}

void DisplayManager::on_viewCreated(AbstractView* view)
{
    // Only recognition views have display signals to follow; other views are ignored here.
    auto* recog = qobject_cast<RecogView*>(view);
    if (!recog)
        return;
    connect(recog, &RecogView::si_displayModeChanged, this, &DisplayManager::on_displayModeChanged);
    connect(recog, &RecogView::si_zoomChanged, this, &DisplayManager::on_zoomChanged);
    connect(recog, &RecogView::si_intensityChanged, this, &DisplayManager::on_intensityChanged);
    connect(recog, &RecogView::si_viewSettingsChanged, this, &DisplayManager::on_viewSettingsChanged);
    connect(recog, &RecogView::si_forschSettingsChanged, this, &DisplayManager::on_forschSettingsChanged);
}

// The cache must be refreshed before actions and widgets read it.
void DisplayManager::on_currViewChanged()
{
    updateCurrViews();
    updateActions();
    updateWidgets();
}

void DisplayManager::on_numSplitAreasChanged()
{
    // The split count changes only bar visibility and the panels, so the actions stay as they are.
    updateWidgets();
}

void DisplayManager::on_displayModeChanged()
{
    // The display mode decides whether zoom and intensity are enabled, so the actions are
    // refreshed as well.
    updateActions();
    updateWidgets();
}

void DisplayManager::on_zoomChanged()
{
    // Refreshes the actions too, so the zoom box adapts to the new zoom.
    updateActions();
    updateWidgets();
}

void DisplayManager::on_intensityChanged()
{
    // Intensity, view-setting and research-setting changes touch only the panels and the bars.
    updateWidgets();
}

void DisplayManager::on_viewSettingsChanged()
{
    updateWidgets();
}

void DisplayManager::on_forschSettingsChanged()
{
    updateWidgets();
}
