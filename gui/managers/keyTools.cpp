/*
 * Keyboard and widget helpers: shortcut text for tool tips, modifier names, synthetic mouse moves,
 * tool-bar visibility, scroll positions in pixels and menus popped up at a button. Every tool-tip
 * overload ends in one formatter that writes " [a; b; extra]". The menu functions build on each
 * other: a placement offset, then a modal run, then a reopen lock. The lock's only state is the
 * time the last locked menu closed, and every button that uses the lock shares it.
 */
#include "gui/managers/keyTools.h"

#include "sysTools.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QStringList>
#include <QToolBar>

namespace {

QString joinedShortcuts(const QList<QKeySequence>& shortcuts, QKeySequence::SequenceFormat format, const QString& extra)
{
    QStringList parts;
    for (const QKeySequence& s : shortcuts)
        parts << s.toString(format);
    if (!extra.isEmpty())
        parts << extra;
    // Example: Ctrl+S and F2 with extra "drag" give " [Ctrl+S; F2; drag]"; the leading space
    // separates it from the existing tip.
    return QStringLiteral(" [") + parts.join(QStringLiteral("; ")) + QLatin1Char(']');
}

QList<QKeySequence> firstShortcuts(const QAction* action, int maxCount)
{
    QList<QKeySequence> shortcuts = action->shortcuts();
    // A negative maxCount keeps every shortcut; 0 keeps none, so the caller then appends nothing
    // at all.
    if (maxCount >= 0 && shortcuts.size() > maxCount)
        shortcuts = shortcuts.mid(0, maxCount);
    return shortcuts;
}

} // namespace

void appendShortcutsToTooltip(QString& toolTip, const QList<QKeySequence>& shortcuts, const QString& extra)
{
    if (!shortcuts.isEmpty())
        toolTip += joinedShortcuts(shortcuts, QKeySequence::NativeText, extra);
}

void appendShortcutsToTooltip(QAction* action, const QString& extra, int maxCount)
{
    appendShortcutsToTooltip(action, action, extra, maxCount);
}

void appendShortcutsToTooltip(QAction* target, QAction* source, const QString& extra, int maxCount)
{
    const QList<QKeySequence> shortcuts = firstShortcuts(source, maxCount);
    if (!shortcuts.isEmpty())
        // The keys as the menus name them, in the program's language ("Strg+Pos1", not "Ctrl+Home").
        target->setToolTip(target->toolTip() + joinedShortcuts(shortcuts, QKeySequence::NativeText, extra));
}

QString getKeyModifierName(Qt::Modifier modifier)
{
    // Example: Ctrl gives "Ctrl+A" and so "Ctrl"; where the native text has no "+", as with macOS
    // symbol texts, the part before the last "A" is kept.
    const QString text = QKeySequence(int(modifier) + Qt::Key_A).toString(QKeySequence::NativeText);
    const int plus = text.indexOf(QLatin1Char('+'));
    if (plus >= 0)
        return text.left(plus);
    const int a = text.lastIndexOf(QLatin1Char('A'));
    return a >= 0 ? text.left(a) : text;
}

void installKeyboardModifierQuery()
{
    setKeyboardModifierQuery(&MrvHelper::queryKeyboardModifiersX);
}

void sendMouseMoveEvent(QWidget* widget)
{
    const QPoint global = QCursor::pos();
    // The cursor position is mapped into widget coordinates and the buttons currently held are
    // passed, so the widget handles the event as if the mouse had really moved.
    QMouseEvent event(QEvent::MouseMove, widget->mapFromGlobal(global), global, Qt::NoButton,
                      QGuiApplication::mouseButtons(), MrvHelper::queryKeyboardModifiersX());
    QCoreApplication::sendEvent(widget, &event);
}

void setVisibleX(QWidget* widget, bool visible)
{
    QToolBar* toolBar = qobject_cast<QToolBar*>(widget->parentWidget());
    if (!toolBar) {
        widget->setVisible(visible);
        return;
    }
    // A widget inside a tool bar is shown and hidden through its action; when no action matches,
    // nothing changes.
    for (QAction* a : toolBar->actions()) {
        if (toolBar->widgetForAction(a) == widget) {
            a->setVisible(visible);
            return;
        }
    }
}

QPoint restrictRectangleToScreen(QPoint pos, QSize size, QWidget* widget)
{
    return MrvHelper::restrictRectangleToScreen(pos, size, widget);
}

QPoint scrollPosPix(QWidget* widget)
{
    // The scroll-zoom client widget is reached through its meta-object, so that this foundation
    // does not depend on the view framework built on top of it.
    if (widget->inherits("ScrollZoomClientWidget")) {
        QPoint pos;
        // Returns (0, 0) when the widget has no invokable scrollPosPix.
        if (QMetaObject::invokeMethod(widget, "scrollPosPix", Qt::DirectConnection, Q_RETURN_ARG(QPoint, pos)))
            return pos;
        return QPoint();
    }
    if (const QAbstractScrollArea* area = qobject_cast<const QAbstractScrollArea*>(widget))
        return scrollPos(area);
    return QPoint();
}

// ---- Widget menus ------------------------------------------------------------------------------

namespace {
// When a menu run by execWidgetMenuTimeLock last closed, on the tick clock.
double g_widgetMenuClosed = 0;
} // namespace

QPoint widgetMenuOffset(QWidget* button, QMenu* menu, bool below, int offset)
{
    // Example: a 24 px high button and offset 2 put the menu at (0, 26) below; above, the menu's
    // hinted height plus 2 is subtracted instead.
    return QPoint(0, below ? button->height() + offset : -(menu->sizeHint().height() + offset));
}

QAction* execWidgetMenu(QWidget* button, QMenu* menu, bool below, int offset)
{
    return menu->exec(button->mapToGlobal(widgetMenuOffset(button, menu, below, offset)));
}

QAction* execWidgetMenuTimeLock(QWidget* button, QMenu* menu, bool below, int offset)
{
    // Example: a menu closed at tick 10.0; a click at 10.1 returns null without opening, one at
    // 10.3 opens it.
    if (getTickSecs() < g_widgetMenuClosed + 0.2)
        return nullptr;
    QAction* chosen = execWidgetMenu(button, menu, below, offset);
    // Stored after exec returns, that is when the menu closes, not when it opens.
    g_widgetMenuClosed = getTickSecs();
    return chosen;
}
