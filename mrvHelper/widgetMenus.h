#pragma once
// Drop-down menus whose content is a panel of ordinary widgets: one panel with a vertical box
// layout (vBoxMenu), with a grid of menu-style buttons (gridMenu) or with rows of tool bars
// (barsMenu). A click on a button inside chooses the menu's widget action and closes the menu.

#include <QList>
#include <QPointer>
#include <QPushButton>

#include "TabbedMenu.h"

class QAbstractButton;
class QGridLayout;
class QPainter;
class QStyleOptionViewItem;
class QToolBar;
class QVBoxLayout;

namespace MrvHelper {

class myWidgetAction;

class vBoxMenu
{
public:
    explicit vBoxMenu(QWidget* parent);

    void setStartFocus(QWidget* w);
    // A click on b no longer closes the menu.
    void ignoreButtonClick(QAbstractButton* b);
    // Runs the menu once at the global point p and schedules it for deletion; null without choice.
    QAction* exec(QPoint p);

    QPointer<TabbedMenu> m_menu;
    myWidgetAction* m_action = nullptr;
    QVBoxLayout* m_box = nullptr;
};

class gridMenu : public vBoxMenu
{
public:
    explicit gridMenu(QWidget* parent);

    QPushButton* addBut(int row, int column, const QString& text, const QIcon& icon);
    // A negative column takes the first free column of the row.
    void addWidget(QWidget* w, int row, int column, int rowSpan = 1, int columnSpan = 1);
    // The push button whose click closed the menu, or null.
    QPushButton* exec(QPoint p);

    QGridLayout* m_grid = nullptr;
};

class barsMenu : public vBoxMenu
{
public:
    barsMenu(QWidget* parent, int rows);

    void addRows(int n);
    void setIconSize(const QSize& s);
    void addSeparator(int row);
    // The first button added fixes the icon size of all rows.
    void addWidget(QWidget* w, int row);
    void setFocusProxy(QWidget* w, int row);

    QList<QToolBar*> m_rows;
    bool m_iconSizeSet = false;
};

// A tabbed menu that owns its widget action; the caller fills the panel.
class myWidgetMenu : public TabbedMenu
{
    Q_OBJECT

public:
    explicit myWidgetMenu(QWidget* parent = nullptr);
    void setStartFocus(QWidget* w);
    void ignoreButtonClick(QAbstractButton* b);
    QAction* exec(QPoint p);

    myWidgetAction* m_action = nullptr;
};

// A flat push button painted as a menu entry; the arrow keys move the focus through its grid.
class menuButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;

    // Null: the layout of the parent widget.
    QGridLayout* m_grid = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

// A demonstration: a menu of 12 rows of 2 checkable menu buttons opened at (100, 100).
void demonstrateMultiColumnMenu();

// Shows the combo-box arrow pressed in drawDropdown; nothing in the program sets it.
extern bool isDropdown;
// Draws a drop-down arrow at the right end of r in an item-view cell that is both under the
// mouse and selected.
void drawDropdown(QPainter* p, const QStyleOptionViewItem& option, QRect r, const QWidget* w);

} // namespace MrvHelper
