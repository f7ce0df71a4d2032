/*
 * Keeps one or more DropMdiArea panes in a tree of QSplitters and presents them as one MDI area.
 * Every pane sits under exactly m_maxDepth splitters. split adds a pane at the highest splitter of
 * the current pane's one-child chain, and unsplit or an emptied pane removes a branch again.
 * m_areas lists the panes, and m_currentIndex picks the current one, which the sub-window calls,
 * activation reports and tab-bar marks follow. An application-wide event filter cycles windows
 * with Ctrl+Tab, and tab-bar events drive close-button hovering and tab drags.
 */
#include "mrvHelper/SplitMdiArea.h"

#include "mrvHelper/DropMdiArea.h"
#include "mrvHelper/SplitMdiExtDropHandler.h"
#include "mrvHelper/keyFocusTools.h"
#include "mrvHelper/widgetTools.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSplitter>
#include <QTabBar>

namespace MrvHelper {

// Null for a null area, or when QMdiArea shows no tab bar as in sub-window view; every caller
// checks.
QTabBar* mdiAreaTabBar(const QMdiArea* area)
{
    // The area's own tab bar is its direct child; tab bars inside the documents are not.
    return area ? area->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

SplitMdiArea::SplitMdiArea(int maxDepth, QWidget* parent)
    : QWidget(parent), m_maxDepth(maxDepth)
{
    DropMdiArea* first = createArea();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The first pane gets the full chain of m_maxDepth one-child splitters that later splits fork.
    // With m_maxDepth 0 it sits in the layout directly and canSplit stays false.
    layout->addWidget(wrapInSplitters(first, m_maxDepth));
    m_areas = {first};
    m_currentIndex = 0;
    // A focus change anywhere may make another pane current, and the application-wide filter sees
    // every key press for Ctrl+Tab.
    connect(qApp, &QApplication::focusChanged, this, &SplitMdiArea::on_focusChanged);
    qApp->installEventFilter(this);
    adaptTabBars();
}

SplitMdiArea::~SplitMdiArea()
{
    // The areas die after this body, and with them the focus moves and windows deactivate: no
    // signal may reach this half-destroyed object and its list of dying areas.
    disconnect(qApp, nullptr, this, nullptr);
    qApp->removeEventFilter(this);
    for (DropMdiArea* area : m_areas) {
        disconnect(area, nullptr, this, nullptr);
        if (QTabBar* tabBar = mdiAreaTabBar(area))
            disconnect(tabBar, nullptr, this, nullptr);
        for (QMdiSubWindow* w : area->subWindowList())
            disconnect(w, nullptr, this, nullptr);
    }
    m_areas.clear();
}

DropMdiArea* SplitMdiArea::createArea()
{
    auto* area = new DropMdiArea(this);
    configMdiArea(area);
    connectMdiArea(area);
    return area;
}

QWidget* SplitMdiArea::wrapInSplitters(QWidget* widget, int count)
{
    // With count 2, widget goes inside splitter A inside splitter B, and B, the outermost, is
    // returned; with count 0, widget itself is returned.
    for (int i = 0; i < count; ++i) {
        auto* splitter = new QSplitter;
        configSplitter(splitter);
        splitter->addWidget(widget);
        widget = splitter;
    }
    return widget;
}

QSplitter* SplitMdiArea::parentSplitter(const QWidget* widget)
{
    return widget ? qobject_cast<QSplitter*>(widget->parentWidget()) : nullptr;
}

// The nearest splitter above widget whose count is not 1, skipping one-child links; null when
// every splitter in the chain has a single child.
QSplitter* SplitMdiArea::firstForkAbove(QWidget* widget) const
{
    for (QSplitter* s = parentSplitter(widget); s; s = parentSplitter(s)) {
        if (s->count() != 1)
            return s;
    }
    return nullptr;
}

int SplitMdiArea::indexOfArea(const QWidget* area) const
{
    for (int i = 0; i < m_areas.size(); ++i) {
        if (m_areas[i] == area)
            return i;
    }
    return -1;
}

void SplitMdiArea::configSplitter(QSplitter* splitter)
{
    splitter->setObjectName("SplitMdiAreaSplitter");
    // A pane cannot be dragged down to zero size by the handle.
    splitter->setChildrenCollapsible(false);
}

void SplitMdiArea::connectMdiArea(QMdiArea* area)
{
    connect(area, &QMdiArea::subWindowActivated, this, &SplitMdiArea::on_subWindowActivated);
}

void SplitMdiArea::configMdiArea(QMdiArea* area)
{
    area->setViewMode(m_viewMode);
    area->setTabsMovable(m_tabsMovable);
    area->setTabsClosable(m_tabsClosable);
    area->setBackground(m_background);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (QTabBar* tabBar = mdiAreaTabBar(area)) {
        tabBar->setExpanding(false);
        // Removing and disconnecting first lets configMdiArea run any number of times on the same
        // tab bar with one filter and one click connection.
        tabBar->removeEventFilter(this);
        tabBar->installEventFilter(this);
        disconnect(tabBar, nullptr, this, nullptr);
        connect(tabBar, &QTabBar::tabBarClicked, this, &SplitMdiArea::on_tabClicked);
    }
    // -1: no tab is hovered.
    adaptTabCloseButtonsVisibility(area, -1);
}

void SplitMdiArea::configAllAreas()
{
    for (DropMdiArea* area : m_areas)
        configMdiArea(area);
    adaptTabBars();
}

// With closable tabs and hover-only buttons, hoveredTab 2 shows only tab 2's close button and -1
// hides them all. Without hover-only all of them show, and without closable none do. Both sides
// are checked, since the style places the button.
void SplitMdiArea::adaptTabCloseButtonsVisibility(QMdiArea* area, int hoveredTab)
{
    QTabBar* tabBar = mdiAreaTabBar(area);
    if (!tabBar)
        return;
    for (int i = 0; i < tabBar->count(); ++i) {
        const bool visible = m_tabsClosable && (!m_closeButtonsOnHoverOnly || i == hoveredTab);
        for (QTabBar::ButtonPosition side : {QTabBar::RightSide, QTabBar::LeftSide}) {
            if (QWidget* button = tabBar->tabButton(i, side))
                button->setVisible(visible);
        }
    }
}

void SplitMdiArea::adaptTabBars()
{
    for (int a = 0; a < m_areas.size(); ++a) {
        QTabBar* tabBar = mdiAreaTabBar(m_areas[a]);
        if (!tabBar)
            continue;
        // Only the pane at m_currentIndex gets activeArea true.
        setPropertyAndRepolish(tabBar, "activeArea", a == m_currentIndex);
        const QList<QMdiSubWindow*> windows = m_areas[a]->subWindowList(QMdiArea::CreationOrder);
        // Tab j is paired with the j-th window in creation order, up to the shorter of the two
        // lists.
        for (int j = 0; j < tabBar->count() && j < windows.size(); ++j)
            tabBar->setTabToolTip(j, QDir::toNativeSeparators(windows[j]->windowFilePath()));
    }
}

// ---- Sub-windows ---------------------------------------------------------------------------------

QMdiSubWindow* SplitMdiArea::addSubWindow(QWidget* widget, Qt::WindowFlags flags, QMdiArea* area, int tabPos)
{
    // A null area means the current pane.
    if (!area)
        area = currArea();
    QMdiSubWindow* window = area->addSubWindow(widget, flags);
    QTabBar* tabBar = mdiAreaTabBar(area);
    // The new tab is the last one, and it moves only when tabPos names an earlier place. With 4
    // tabs after adding, tabPos 1 moves tab 3 to place 1, while tabPos 3 or -1 leave it last.
    if (tabBar && tabPos >= 0 && tabPos < tabBar->count() - 1)
        tabBar->moveTab(tabBar->count() - 1, tabPos);
    adaptTabCloseButtonsVisibility(area, -1);
    // A title change refreshes every pane's tooltips and active mark.
    connect(window, &QWidget::windowTitleChanged, this, &SplitMdiArea::adaptTabBars);
    return window;
}

QList<QMdiSubWindow*> SplitMdiArea::subWindowList() const
{
    QList<QMdiSubWindow*> all;
    // Pane order first, then creation order within a pane; the cycling below follows this order.
    for (DropMdiArea* area : m_areas)
        all += area->subWindowList(QMdiArea::CreationOrder);
    return all;
}

QMdiSubWindow* SplitMdiArea::activeSubWindow() const
{
    return currArea()->activeSubWindow();
}

QMdiSubWindow* SplitMdiArea::currentSubWindow() const
{
    return currArea()->currentSubWindow();
}

void SplitMdiArea::setActiveSubWindow(QMdiSubWindow* pWindow)
{
    // Null clears the active window in every pane and leaves m_currentIndex as it is.
    if (!pWindow) {
        for (DropMdiArea* area : m_areas)
            area->setActiveSubWindow(nullptr);
        return;
    }
    for (int i = 0; i < m_areas.size(); ++i) {
        if (!m_areas[i]->subWindowList().contains(pWindow))
            continue;
        // The pane holding the window becomes current before activation; a window in no pane is
        // ignored.
        m_currentIndex = i;
        m_areas[i]->setActiveSubWindow(pWindow);
        pWindow->setFocus(Qt::OtherFocusReason);
        adaptTabBars();
        return;
    }
}

void SplitMdiArea::activateNextSubWindow()
{
    const QList<QMdiSubWindow*> windows = subWindowList();
    if (windows.isEmpty())
        return;
    // With 3 windows, an active window at 2 wraps to 0. No active window, or one not found (-1),
    // starts at the first.
    const int i = windows.indexOf(currArea()->activeSubWindow());
    setActiveSubWindow(i < 0 ? windows.first() : windows[(i + 1) % windows.size()]);
}

void SplitMdiArea::activatePreviousSubWindow()
{
    const QList<QMdiSubWindow*> windows = subWindowList();
    if (windows.isEmpty())
        return;
    const int i = windows.indexOf(currArea()->activeSubWindow());
    // Adding size before the modulo keeps it non-negative: i 0 of 3 gives (0+2)%3 = 2.
    setActiveSubWindow(i < 0 ? windows.first() : windows[(i + windows.size() - 1) % windows.size()]);
}

void SplitMdiArea::cascadeSubWindows()
{
    currArea()->cascadeSubWindows();
}

void SplitMdiArea::tileSubWindows()
{
    currArea()->tileSubWindows();
}

bool SplitMdiArea::closeAllSubWindows()
{
    // Guarded pointers: a window deleted while earlier ones close is skipped. The first window
    // that refuses to close ends the loop with false.
    QList<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow* w : subWindowList())
        windows << w;
    for (const QPointer<QMdiSubWindow>& w : windows) {
        if (w && !w->close())
            return false;
    }
    return true;
}

void SplitMdiArea::sendSubWindowActivated(QMdiSubWindow* window)
{
    // Reports each change once: a repeated activation of the same window, or a second null, emits
    // nothing.
    if (window == m_lastReported)
        return;
    m_lastReported = window;
    emit subWindowActivated(window);
}

// ---- Settings ------------------------------------------------------------------------------------

void SplitMdiArea::setViewMode(QMdiArea::ViewMode mode)
{
    // Unchanged values return early; a change reconfigures every pane and refreshes the tab-bar
    // marks.
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    configAllAreas();
}

void SplitMdiArea::setTabsMovable(bool on)
{
    if (on == m_tabsMovable)
        return;
    m_tabsMovable = on;
    configAllAreas();
}

void SplitMdiArea::setTabsClosable(bool on)
{
    if (on == m_tabsClosable)
        return;
    m_tabsClosable = on;
    configAllAreas();
}

void SplitMdiArea::setTabCloseButtonsOnHoverOnly(bool on)
{
    if (on == m_closeButtonsOnHoverOnly)
        return;
    m_closeButtonsOnHoverOnly = on;
    // Only the close buttons depend on this flag, so marks and tooltips are not refreshed.
    for (DropMdiArea* area : m_areas)
        configMdiArea(area);
}

void SplitMdiArea::setBackground(const QBrush& brush)
{
    if (brush == m_background)
        return;
    m_background = brush;
    configAllAreas();
}

void SplitMdiArea::addExtDropHandler(SplitMdiExtDropHandler* handler)
{
    // A handler is listed once, however often it is added.
    if (!m_extDropHandlers.contains(handler))
        m_extDropHandlers.append(handler);
}

void SplitMdiArea::removeExtDropHandler(SplitMdiExtDropHandler* handler)
{
    m_extDropHandlers.removeAll(handler);
}

// ---- Splitting and merging -------------------------------------------------------------------------

bool SplitMdiArea::canSplit() const
{
    // Splitting needs a one-child splitter directly above the current pane. After a split at the
    // innermost level, or with m_maxDepth 0, there is none.
    const QSplitter* innermost = parentSplitter(currArea());
    return innermost && innermost->count() == 1;
}

DropMdiArea* SplitMdiArea::split(Qt::Orientation orientation)
{
    if (!canSplit())
        return nullptr;
    // The target is the topmost splitter of the current area's chain of one-child splitters.
    QSplitter* target = parentSplitter(currArea());
    // With m_maxDepth 2 and one pane, target starts at the inner splitter with level 1. Its parent
    // has one child, so target climbs to the outer splitter with level 0, and the new pane is
    // wrapped in 2-0-1 = 1 splitter, keeping both panes under two splitters. A second split of the
    // first pane stops at the inner splitter, whose parent now has two children, and adds the new
    // pane unwrapped.
    int level = m_maxDepth - 1;
    // level > 0 stops at the outermost splitter, whose parent is no splitter.
    while (level > 0 && parentSplitter(target)->count() < 2) {
        target = parentSplitter(target);
        --level;
    }
    DropMdiArea* area = createArea();
    QWidget* wrapped = wrapInSplitters(area, m_maxDepth - level - 1);
    m_areas.append(area);
    target->setOrientation(orientation);
    target->addWidget(wrapped);
    // Equal halves for the old branch and the new one.
    target->setSizes({1, 1});
    adaptTabBars();
    emit si_structureChanged();
    return area;
}

bool SplitMdiArea::canUnsplit() const
{
    if (m_maxDepth < 1)
        return false;
    // Looks at most m_maxDepth splitters up for one with two or more children, that is, a split
    // the current pane takes part in.
    const QSplitter* s = parentSplitter(currArea());
    for (int level = 0; s && level < m_maxDepth; ++level, s = parentSplitter(s)) {
        if (s->count() > 1)
            return true;
    }
    return false;
}

void SplitMdiArea::unsplit()
{
    if (!canUnsplit())
        return;
    DropMdiArea* current = currArea();
    QMdiSubWindow* active = current->activeSubWindow();
    // Each split adds one child to a one-child splitter, so the fork holds two branches: the one
    // with the current pane and its sibling.
    QSplitter* fork = firstForkAbove(current);
    QWidget* sibling = isParentWidgetOf(fork->widget(0), current) ? fork->widget(1) : fork->widget(0);

    // Iterates over a copy because removeAll changes m_areas. Each pane that isParentWidgetOf
    // places in the sibling hands its windows to the current pane and leaves the list.
    const QList<DropMdiArea*> areas = m_areas;
    for (DropMdiArea* area : areas) {
        if (!isParentWidgetOf(sibling, area))
            continue;
        for (QMdiSubWindow* w : area->subWindowList(QMdiArea::CreationOrder))
            moveSubWindow(w, current);
        m_areas.removeAll(area);
    }
    // Deleting the branch deletes its splitters and the emptied panes with it; the fork keeps one
    // child.
    delete sibling;
    // Removals shift indexes, so the current pane's index is looked up again.
    m_currentIndex = indexOfArea(current);
    if (active)
        setActiveSubWindow(active);
    adaptTabBars();
    emit si_structureChanged();
}

void SplitMdiArea::testAutoUnsplit(QMdiArea* pArea)
{
    const int index = indexOfArea(pArea);
    // Only a listed, empty pane is merged, and never the last one.
    if (index < 0 || m_areas.size() < 2 || !pArea->subWindowList().isEmpty())
        return;
    QSplitter* fork = firstForkAbove(pArea);
    if (!fork)
        return;
    // Climbs from the pane to the fork's direct child, the top of its one-child chain, so the
    // whole branch goes.
    QWidget* chain = pArea;
    while (chain->parentWidget() != fork)
        chain = chain->parentWidget();

    // The current pane is taken before removeAt shifts the indexes.
    DropMdiArea* current = currArea();
    m_areas.removeAt(index);
    delete chain;
    // If the deleted pane was current, or the index is now out of range, the first pane becomes
    // current and its active window is activated again. Otherwise the former current pane's index
    // is looked up again.
    if (index == m_currentIndex || m_currentIndex >= m_areas.size()) {
        m_currentIndex = 0;
        setActiveSubWindow(m_areas.first()->activeSubWindow());
    } else {
        m_currentIndex = indexOfArea(current);
    }
    emit si_structureChanged();
}

void SplitMdiArea::moveSubWindow(QMdiSubWindow* window, QMdiArea* area)
{
    // A window in no area, or already in the target, is left alone.
    QMdiArea* from = window ? window->mdiArea() : nullptr;
    if (!from || from == area)
        return;
    const bool tabbed = m_viewMode == QMdiArea::TabbedView;
    // Switching the mode rebuilds the areas' tab bars, which then are hooked again.
    if (tabbed) {
        from->setViewMode(QMdiArea::SubWindowView);
        area->setViewMode(QMdiArea::SubWindowView);
    }
    from->removeSubWindow(window);
    area->addSubWindow(window);
    window->show();
    if (tabbed) {
        // configMdiArea sets the tabbed mode again, which builds new tab bars, and hooks them.
        // adaptTabBars then restores their marks and tooltips.
        configMdiArea(from);
        configMdiArea(area);
        adaptTabBars();
    }
    emit si_structureChanged();
}

// ---- Current area and activation -------------------------------------------------------------------

void SplitMdiArea::on_subWindowActivated(QMdiSubWindow* pWindow)
{
    if (pWindow) {
        // Activations in a pane that is not current are not reported here. on_focusChanged reports
        // a window once focus enters it and makes its pane current.
        if (pWindow->mdiArea() == currArea())
            sendSubWindowActivated(pWindow);
        return;
    }
    // A null activation is reported only after a window had been reported.
    if (m_lastReported)
        sendSubWindowActivated(nullptr);
    // Merge an emptied area only once its own signal has returned.
    if (auto* area = qobject_cast<QMdiArea*>(sender())) {
        // The guard turns null if the pane is deleted before the queued call runs, for instance by
        // unsplit.
        QPointer<QMdiArea> guard(area);
        QMetaObject::invokeMethod(
            this, [this, guard] { if (guard) testAutoUnsplit(guard); }, Qt::QueuedConnection);
    }
}

void SplitMdiArea::on_focusChanged(QWidget*, QWidget* pNew)
{
    if (!pNew)
        return;
    // The first window that isParentWidgetOf matches with the new focus widget makes its pane
    // current and is reported. A focus widget matched by no window changes nothing.
    for (int i = 0; i < m_areas.size(); ++i) {
        for (QMdiSubWindow* w : m_areas[i]->subWindowList(QMdiArea::CreationOrder)) {
            if (!isParentWidgetOf(w, pNew))
                continue;
            m_currentIndex = i;
            adaptTabBars();
            sendSubWindowActivated(w);
            return;
        }
    }
}

void SplitMdiArea::on_tabClicked(int nInd)
{
    // The tab bar emits this click while handling the press, after the filter has reset
    // m_pressedTab to -1.
    m_pressedTab = nInd;
}

// ---- Keyboard cycling and tab drags ------------------------------------------------------------------

bool SplitMdiArea::eventFilter(QObject* pObj, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(pEvent);
        // Because the filter sits on the application, Ctrl+Tab works wherever focus is, except
        // under a modal dialog or popup. Qt delivers Shift+Tab as Backtab, and both go backwards.
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && (key->modifiers() & Qt::ControlModifier) && !QApplication::activeModalWidget()
            && !QApplication::activePopupWidget()) {
            if (key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier))
                activatePreviousSubWindow();
            else
                activateNextSubWindow();
            // Consumed, so the focused widget does not also receive the key.
            return true;
        }
    }
    auto* tabBar = qobject_cast<QTabBar*>(pObj);
    // Tab-bar events are only observed: handleTabBarEvent always returns false, and the event goes
    // on to the base class.
    if (tabBar && m_viewMode == QMdiArea::TabbedView) {
        for (DropMdiArea* area : m_areas) {
            if (isParentWidgetOf(area, tabBar)) {
                handleTabBarEvent(tabBar, area, pEvent);
                break;
            }
        }
    }
    return QWidget::eventFilter(pObj, pEvent);
}

bool SplitMdiArea::handleTabBarEvent(QTabBar* tabBar, QMdiArea* area, QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        if (m_tabsClosable && m_closeButtonsOnHoverOnly)
            adaptTabCloseButtonsVisibility(area, tabBar->tabAt(static_cast<QHoverEvent*>(event)->posF().toPoint()));
        break;
    case QEvent::HoverLeave:
        if (m_tabsClosable && m_closeButtonsOnHoverOnly)
            adaptTabCloseButtonsVisibility(area, -1);
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // A press on a tab bar makes its pane's active window the active one across all panes.
            if (QMdiSubWindow* active = area->activeSubWindow())
                setActiveSubWindow(active);
            m_pressedTab = -1;  // the tab bar's own click signal stores the real index
        }
        break;
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A drag starts only with the left button held, drags enabled, a tab pressed, and the
        // pointer outside the tab bar; moves inside the tab bar are left to it.
        if (!(mouse->buttons() & Qt::LeftButton) || !m_tabDragEnabled || m_pressedTab < 0
            || tabBar->rect().contains(mouse->localPos().toPoint()))
            break;
        if (QMdiSubWindow* active = area->activeSubWindow())
            setActiveSubWindow(active);
        // There must be somewhere to drop: another pane, or a further tab together with room for a
        // split. Dragging the only tab of the only pane starts nothing.
        if (m_areas.size() > 1 || (tabBar->count() > 1 && canSplit()))
            startTabDrag(tabBar, area, mouse);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_pressedTab = -1;
        break;
    default:
        break;
    }
    return false;
}

void SplitMdiArea::startTabDrag(QTabBar* tabBar, QMdiArea* area, QMouseEvent* event)
{
    // End the tab bar's own press handling first; its release clears the pressed index here too.
    const int pressed = m_pressedTab;
    QMouseEvent release(QEvent::MouseButtonRelease, event->localPos(), event->windowPos(), event->screenPos(),
                        Qt::LeftButton, event->buttons(), event->modifiers());
    // Sent synchronously, so the tab bar has ended its press before the drag begins.
    QApplication::sendEvent(tabBar, &release);
    m_pressedTab = pressed;

    auto* drag = new QDrag(area);
    auto* mime = new QMimeData;
    // Only the format carries meaning; the payload is empty.
    mime->setData(tabDragMimeFormat(), QByteArray());
    drag->setMimeData(mime);
    // The configured drag icon comes first, otherwise the pressed tab's icon, drawn at 32x32 when
    // there is one.
    const QIcon icon = m_tabDragIcon.isNull() ? tabBar->tabIcon(m_pressedTab) : m_tabDragIcon;
    if (!icon.isNull())
        drag->setPixmap(icon.pixmap(32, 32, QIcon::Normal, QIcon::Off));

    // exec blocks in its own event loop until the drag ends. Every pane is therefore prepared
    // before it and finalized after it, whichever pane took the drop.
    for (DropMdiArea* a : m_areas)
        a->prepareDragDrop();
    drag->exec(Qt::MoveAction);
    for (DropMdiArea* a : m_areas)
        a->finalizeDragDrop();
    // Cleared whether the drag was dropped or cancelled.
    m_pressedTab = -1;
}

} // namespace MrvHelper
