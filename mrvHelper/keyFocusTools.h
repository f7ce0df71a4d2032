#pragma once
// Keyboard, focus, screen and scroll helpers of the widget library: the live modifier state,
// modifier names and shortcut texts for tool tips, the focus-chain walk of panels that host
// ordinary widgets, ancestry tests, clamping a rectangle to the screen, scroll positions.

#include <QKeySequence>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

class QAbstractScrollArea;
class QAction;
class QGraphicsView;
class QWidget;

namespace MrvHelper {

// ---- Keyboard -------------------------------------------------------------------------------

// The Qt modifiers of a macOS modifier word (Command is Control unless Control and Meta are not
// swapped; num lock is the keypad modifier; alpha lock and unknown bits are ignored).
Qt::KeyboardModifiers modifiersFromMacModifierWord(quint32 word, bool dontSwapCtrlAndMeta);
// The modifiers held at this moment, asked from the window system rather than the event queue.
Qt::KeyboardModifiers queryKeyboardModifiersX();
bool isMacLeftShiftDown();
// Display name of a modifier ("ctrl" for Meta alone, "AltGr" for Control with Alt).
QString getKeyModifierName(int modifier);

// "[" shortcuts "; " extra "]" (brackets left out with noBrackets), "" with neither.
QString formatShortcuts(const QList<QKeySequence>& shortcuts, const QString& extra, bool noBrackets);
// Appends the shortcut text, on a new line for a tool tip of several lines, else after a blank.
void appendShortcutsToTooltip(QString& toolTip, const QList<QKeySequence>& shortcuts, const QString& extra);
void appendShortcutsToTooltip(QAction* action, const QString& extra);
void appendShortcutsToTooltip(QAction* target, QAction* source, const QString& extra);

// ---- Focus and ancestry ---------------------------------------------------------------------

bool canWidgetHaveFocus(const QWidget* widget);
// The next (previous) widget of the focus chain after start that can take the focus itself and,
// with within given, lies inside it; null when the walk comes back to start or the chain ends.
QWidget* findNextFocusWidget(QWidget* start, QWidget* within);
QWidget* findPreviousFocusWidget(QWidget* start, QWidget* within);
// True when parent is child or one of its ancestors; false for a null parent.
bool isParentWidgetOf(const QWidget* parent, const QWidget* child);
// Number of ancestors: 0 for a top-level widget, -1 for null.
int parentRange(const QWidget* widget);

// ---- Screen ---------------------------------------------------------------------------------

// The top-left moved so that a rectangle of the size lies inside the area; a larger rectangle
// is aligned to the right (bottom) edge.
QPoint restrictRectangleToArea(const QPoint& pos, const QSize& size, const QRect& area);
// The same for the available area of the widget's screen.
QPoint restrictRectangleToScreen(const QPoint& pos, const QSize& size, QWidget* widget);

// ---- Scroll areas and graphics views --------------------------------------------------------

QPoint scrollPos(const QAbstractScrollArea* area);
void setScrollPos(QAbstractScrollArea* area, const QPoint& pos);
void limitScrollPos(const QAbstractScrollArea* area, QPoint& pos);
bool isXScrollable(const QAbstractScrollArea* area);
bool isYScrollable(const QAbstractScrollArea* area);
bool isScrollable(const QAbstractScrollArea* area);

QRectF mapToScene(QGraphicsView* view, const QRect& rect);
QRectF mapFromScene(QGraphicsView* view, const QRectF& rect);
// Kinetic scroll to pos while the item at the viewport's top-left corner is kept from moving.
void scrollTo_fixQtbug70255(QGraphicsView* view, const QPoint& pos, int scrollTime);

} // namespace MrvHelper
