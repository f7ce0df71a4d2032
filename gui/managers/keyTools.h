#pragma once
// The program's keyboard, shortcut-text, screen and scroll helpers.

#include "mrvHelper/keyFocusTools.h"

#include <QKeySequence>

class QAction;
class QMenu;

using MrvHelper::isScrollable;
using MrvHelper::isXScrollable;
using MrvHelper::isYScrollable;
using MrvHelper::limitScrollPos;
using MrvHelper::scrollPos;
using MrvHelper::setScrollPos;

// ---- Shortcut texts ----------------------------------------------------------------------------
// Unlike the widget library's forms these never start a new line and add nothing when the
// shortcut list is empty.

// " [" shortcuts (native text) "; " extra "]" appended; nothing for an empty list.
void appendShortcutsToTooltip(QString& toolTip, const QList<QKeySequence>& shortcuts, const QString& extra);
// The action's shortcuts (at most maxCount, all when negative) in portable text.
void appendShortcutsToTooltip(QAction* action, const QString& extra, int maxCount);
// The source's shortcuts appended to the target's tool tip.
void appendShortcutsToTooltip(QAction* target, QAction* source, const QString& extra, int maxCount);
// Display name of a modifier: the native text of modifier + A up to the "+" (or the last "A").
QString getKeyModifierName(Qt::Modifier modifier);

// Installs the live modifier query that the core's queryKeyboardModifiersX() answers with.
void installKeyboardModifierQuery();

// ---- Mouse, visibility, screen ----------------------------------------------------------------

// Sends the widget a synthetic move for the current cursor position, buttons and modifiers (after
// its content scrolled under a still mouse).
void sendMouseMoveEvent(QWidget* widget);
// Inside a tool bar, shows or hides the tool bar's action of the widget; elsewhere the widget.
void setVisibleX(QWidget* widget, bool visible);
QPoint restrictRectangleToScreen(QPoint pos, QSize size, QWidget* widget);
// The content's scroll position in pixels: for a scroll-zoom client widget its scrollPosPix(),
// for a scroll area as scrollPos, else (0, 0).
QPoint scrollPosPix(QWidget* widget);

// ---- Widget menus ------------------------------------------------------------------------------

// Runs the menu modally under (below) or over the button, offset pixels away; the chosen action.
QAction* execWidgetMenu(QWidget* button, QMenu* menu, bool below, int offset);
// As execWidgetMenu, but null at once while less than 0.2 s have passed since a menu run by this
// function closed (a click on the button that closed the menu must not reopen it).
QAction* execWidgetMenuTimeLock(QWidget* button, QMenu* menu, bool below, int offset);
// Where execWidgetMenu places the menu's top-left corner, relative to the button.
QPoint widgetMenuOffset(QWidget* button, QMenu* menu, bool below, int offset);
