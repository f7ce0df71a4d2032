#pragma once
// One or more MDI areas in nested splitters: the document area can be split side by side or one
// above the other, tabs can be dragged between the areas (or onto a half of their own area, which
// splits it), and an area that loses its last sub-window merges away by itself. Exactly one area
// is current; the usual MDI operations act on it or on all areas.
//
// Every area sits below exactly maxDepth splitters; an area can be split while the splitter
// directly above it has one child, so one area can be split at most maxDepth times in a row.

#include <QBrush>
#include <QIcon>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

class QSplitter;
class QTabBar;
class QMouseEvent;

namespace MrvHelper {

class DropMdiArea;
class SplitMdiExtDropHandler;

class SplitMdiArea : public QWidget
{
    Q_OBJECT

public:
    explicit SplitMdiArea(int maxDepth, QWidget* parent = nullptr);
    ~SplitMdiArea() override;

    // Adds to the given area (the current one for null); a tab position >= 0 moves the new tab there.
    QMdiSubWindow* addSubWindow(QWidget* widget, Qt::WindowFlags flags = Qt::WindowFlags(), QMdiArea* area = nullptr,
                                int tabPos = -1);
    // Area by area in list order, each area's windows in creation order.
    QList<QMdiSubWindow*> subWindowList() const;
    QMdiSubWindow* activeSubWindow() const;
    QMdiSubWindow* currentSubWindow() const;

    QMdiArea::ViewMode viewMode() const { return m_viewMode; }
    void setViewMode(QMdiArea::ViewMode mode);
    bool tabsMovable() const { return m_tabsMovable; }
    void setTabsMovable(bool on);
    bool tabsClosable() const { return m_tabsClosable; }
    void setTabsClosable(bool on);
    bool tabCloseButtonsOnHoverOnly() const { return m_closeButtonsOnHoverOnly; }
    void setTabCloseButtonsOnHoverOnly(bool on);
    QBrush background() const { return m_background; }
    void setBackground(const QBrush& brush);

    // The new area, or null when the current area cannot be split.
    DropMdiArea* split(Qt::Orientation orientation);
    bool canSplit() const;
    // Merges the neighbouring subtree into the current area.
    void unsplit();
    bool canUnsplit() const;
    int numSplitAreas() const { return m_areas.size(); }
    QList<DropMdiArea*> splitAreas() const { return m_areas; }
    DropMdiArea* currArea() const { return m_areas.value(m_currentIndex); }
    int maxDepth() const { return m_maxDepth; }

    void moveSubWindow(QMdiSubWindow* window, QMdiArea* area);

    void addExtDropHandler(SplitMdiExtDropHandler* handler);
    void removeExtDropHandler(SplitMdiExtDropHandler* handler);
    QList<SplitMdiExtDropHandler*> extDropHandlers() const { return m_extDropHandlers; }

    void enableTabDrag(bool on) { m_tabDragEnabled = on; }
    bool isTabDragEnabled() const { return m_tabDragEnabled; }
    void setTabDragIcon(const QIcon& icon) { m_tabDragIcon = icon; }
    QIcon tabDragIcon() const { return m_tabDragIcon; }

    // Reports a window once: nothing when it is the last one reported.
    void sendSubWindowActivated(QMdiSubWindow* window);

    // The splitter directly above an area, and the first ancestor splitter with other than one child.
    static QSplitter* parentSplitter(const QWidget* widget);
    QSplitter* firstForkAbove(QWidget* widget) const;

public slots:
    void setActiveSubWindow(QMdiSubWindow* pWindow);
    void activateNextSubWindow();
    void activatePreviousSubWindow();
    void cascadeSubWindows();
    void tileSubWindows();
    bool closeAllSubWindows();

signals:
    void subWindowActivated(QMdiSubWindow* pWindow);
    void si_structureChanged();

protected slots:
    void on_subWindowActivated(QMdiSubWindow* pWindow);
    void on_focusChanged(QWidget* pOld, QWidget* pNew);
    void on_tabClicked(int nInd);
    void testAutoUnsplit(QMdiArea* pArea);
    void adaptTabBars();
    bool eventFilter(QObject* pObj, QEvent* pEvent) override;

protected:
    void configMdiArea(QMdiArea* area);
    void connectMdiArea(QMdiArea* area);
    void configSplitter(QSplitter* splitter);
    void adaptTabCloseButtonsVisibility(QMdiArea* area, int hoveredTab);

private:
    DropMdiArea* createArea();
    // Wraps a widget into count new splitters; gives the outermost one (the widget for count 0).
    QWidget* wrapInSplitters(QWidget* widget, int count);
    int indexOfArea(const QWidget* area) const;
    void configAllAreas();
    bool handleTabBarEvent(QTabBar* tabBar, QMdiArea* area, QEvent* event);
    void startTabDrag(QTabBar* tabBar, QMdiArea* area, QMouseEvent* event);

    int m_maxDepth;
    QList<DropMdiArea*> m_areas;
    int m_currentIndex = 0;
    QMdiArea::ViewMode m_viewMode = QMdiArea::SubWindowView;
    bool m_tabsMovable = false;
    bool m_tabsClosable = false;
    bool m_closeButtonsOnHoverOnly = false;
    QBrush m_background = QBrush(QColor(160, 160, 160));
    bool m_tabDragEnabled = false;
    QIcon m_tabDragIcon;
    int m_pressedTab = -1;
    QPointer<QMdiSubWindow> m_lastReported;
    QList<SplitMdiExtDropHandler*> m_extDropHandlers;
};

// The tab bar of an MDI area (it has one only in tabbed view mode), or null.
QTabBar* mdiAreaTabBar(const QMdiArea* area);

} // namespace MrvHelper
