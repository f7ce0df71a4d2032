#pragma once
// Running a pop-up menu modally: at a point or next to a rectangle, optionally with an entry deep
// in a submenu tree preselected by replaying arrow keys (a selection path), with mouse hovering
// kept from moving that preselection while the menu is open.
//
// A selection path holds one byte per menu level, ended by 255: the position of the entry as the
// Down key reaches it; a byte followed by a further byte opens that entry's submenu. The array
// must stay valid while the menu runs.

#include <QObject>
#include <QPoint>
#include <QRect>

class QAction;
class QMenu;
class QWidget;

namespace MrvHelper {

// Runs menu at the global point p; returns the chosen action or null.
QAction* menuPopup(QMenu* menu, QPoint p, unsigned char* path = nullptr);
// The same, with the menu placed next to the global rectangle r.
QAction* menuPopup(QMenu* menu, QRect r, unsigned char* path = nullptr);
// Where a menu of the given size goes next to r: below it, or above when there is too little
// room below on the screen; right-aligned with r when narrower than r.
QPoint menuPosNextToRect(QSize menuSize, const QRect& r, const QRect& screen);
// Plays the selection path on an open (or opening) menu.
void SelectMenuItem(QMenu* menu, unsigned char* path);
// Sends the widget under the mouse cursor a plain mouse move, so that it updates its hover state.
void sendMouseMove();
// A demonstration: a menu with a submenu opened next to r with its second subentry preselected.
void testpopupmenutree(QWidget* parent, QRect r);

// Plays a selection path once, a millisecond after it was created (inside the menu's loop).
class MenuSelector : public QObject
{
    Q_OBJECT

public:
    MenuSelector(QMenu* menu, unsigned char* path);

protected slots:
    void select();

private:
    QMenu* m_menu;
    unsigned char* m_path;
};

// Swallows hover moves, enters and leaves while no left button is held, so a preselected entry
// keeps its highlight; a left press first moves the highlight to the entry under the mouse.
class MouseMoveEater : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool m_leftDown = false;
};

} // namespace MrvHelper
