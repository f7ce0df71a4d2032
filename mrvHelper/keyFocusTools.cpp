/*
 * Stateless helpers for keyboard, focus, screen placement and scrolling in the widget library. The
 * modifier functions read the live state straight from the platform on macOS and through Qt
 * elsewhere; the tool-tip functions build on formatShortcuts, and the QAction overloads read,
 * extend and write back an action's tool tip. The focus search walks Qt's focus chain in either
 * direction through one shared loop. Scroll positions are kept relative to each scroll bar's
 * minimum, so scrollPos, setScrollPos and limitScrollPos agree that 0 is the start of the range.
 */
#include "mrvHelper/keyFocusTools.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QScroller>
#include <QStringList>
#include <QWidget>

#include <algorithm>

#ifdef Q_OS_MACOS
extern "C" quint32 GetCurrentKeyModifiers();
extern "C" quint64 CGEventSourceFlagsState(int stateId);
#endif

namespace MrvHelper {

// ---- Keyboard -------------------------------------------------------------------------------

Qt::KeyboardModifiers modifiersFromMacModifierWord(quint32 word, bool dontSwapCtrlAndMeta)
{
    // With swapping on, Command is reported as Control and Control as Meta.
    const Qt::KeyboardModifier command = dontSwapCtrlAndMeta ? Qt::MetaModifier : Qt::ControlModifier;
    const Qt::KeyboardModifier control = dontSwapCtrlAndMeta ? Qt::ControlModifier : Qt::MetaModifier;
    struct Bit {
        quint32 mask;
        Qt::KeyboardModifier modifier;
    };
    // Several masks give the same modifier; bits of the word that are not in the table add
    // nothing.
    const Bit bits[] = {
        {0x0100, command},
        {0x0200, Qt::ShiftModifier},
        {0x2000, Qt::ShiftModifier},
        {0x0800, Qt::AltModifier},
        {0x4000, Qt::AltModifier},
        {0x1000, control},
        {0x8000, control},
        {0x10000, Qt::KeypadModifier},
    };
    Qt::KeyboardModifiers result;
    for (const Bit& b : bits)
        if (word & b.mask)
            result |= b.modifier;
    return result;
}

Qt::KeyboardModifiers queryKeyboardModifiersX()
{
#ifdef Q_OS_MACOS
    // Qt's swap attribute decides how Command and Control are reported, so the result matches the
    // modifiers of Qt's own events.
    return modifiersFromMacModifierWord(GetCurrentKeyModifiers(),
                                        QCoreApplication::testAttribute(Qt::AA_MacDontSwapCtrlAndMeta));
#else
    // Elsewhere the window system is asked through Qt, which reads the live state too.
    return QGuiApplication::queryKeyboardModifiers();
#endif
}

bool isMacLeftShiftDown()
{
#ifdef Q_OS_MACOS
    const quint64 flags = CGEventSourceFlagsState(1);
    return (flags & 0x20000) && (flags & 0x2);
#else
    // Left and right Shift are not told apart here.
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
#endif
}

QString getKeyModifierName(int modifier)
{
    // Meta alone is shown as "ctrl", in line with modifiersFromMacModifierWord, where the Control
    // key yields Meta unless swapping is off.
    if (modifier == Qt::MetaModifier)
        return QStringLiteral("ctrl");
    // Any value holding both Control and Alt, with or without other bits, is AltGr.
    if ((modifier & Qt::ControlModifier) && (modifier & Qt::AltModifier))
        return QStringLiteral("AltGr");
    // Other modifiers are named by letting Qt print them with the key A: "Shift+A" gives "Shift";
    // a text without '+' is cut before its last 'A', and one without 'A' is returned whole.
    const QString text = QKeySequence(modifier + Qt::Key_A).toString(QKeySequence::NativeText);
    const int plus = text.indexOf(QLatin1Char('+'));
    if (plus >= 0)
        return text.left(plus);
    const int a = text.lastIndexOf(QLatin1Char('A'));
    return a >= 0 ? text.left(a) : text;
}

QString formatShortcuts(const QList<QKeySequence>& shortcuts, const QString& extra, bool noBrackets)
{
    QStringList parts;
    for (const QKeySequence& s : shortcuts)
        parts << s.toString(QKeySequence::NativeText);
    if (!extra.isEmpty())
        parts << extra;
    // With neither shortcuts nor extra text, the result is empty, without brackets.
    if (parts.isEmpty())
        return QString();
    const QString joined = parts.join(QStringLiteral("; "));
    // E.g. Ctrl+C and Ctrl+Insert with the extra text "drag" give "[Ctrl+C; Ctrl+Insert; drag]".
    return noBrackets ? joined : QLatin1Char('[') + joined + QLatin1Char(']');
}

void appendShortcutsToTooltip(QString& toolTip, const QList<QKeySequence>& shortcuts, const QString& extra)
{
    const QString text = formatShortcuts(shortcuts, extra, false);
    if (text.isEmpty())
        return;
    // An empty tool tip gets the text alone, with no leading separator.
    if (!toolTip.isEmpty())
        toolTip += toolTip.contains(QLatin1Char('\n')) ? QLatin1Char('\n') : QLatin1Char(' ');
    toolTip += text;
}

void appendShortcutsToTooltip(QAction* action, const QString& extra)
{
    // The action supplies both the tool tip that is extended and the shortcuts.
    appendShortcutsToTooltip(action, action, extra);
}

void appendShortcutsToTooltip(QAction* target, QAction* source, const QString& extra)
{
    QString toolTip = target->toolTip();
    appendShortcutsToTooltip(toolTip, source->shortcuts(), extra);
    target->setToolTip(toolTip);
}

// ---- Focus and ancestry ---------------------------------------------------------------------

bool canWidgetHaveFocus(const QWidget* widget)
{
    return widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

namespace {

bool isFocusCandidate(const QWidget* w, const QWidget* within)
{
    // A widget with a focus proxy passes its focus on, so it is skipped in favour of widgets that
    // take the focus themselves; within counts as lying inside itself.
    return !w->focusProxy() && canWidgetHaveFocus(w) && (!within || within->isAncestorOf(w) || within == w);
}

template <class Step>
QWidget* findFocusWidget(QWidget* start, QWidget* within, Step step)
{
    // The walk starts after start and stops at null or on reaching start again, so a chain with no
    // candidate cannot loop forever.
    for (QWidget* w = step(start); w && w != start; w = step(w))
        if (isFocusCandidate(w, within))
            return w;
    return nullptr;
}

} // namespace

QWidget* findNextFocusWidget(QWidget* start, QWidget* within)
{
    return findFocusWidget(start, within, [](QWidget* w) { return w->nextInFocusChain(); });
}

QWidget* findPreviousFocusWidget(QWidget* start, QWidget* within)
{
    return findFocusWidget(start, within, [](QWidget* w) { return w->previousInFocusChain(); });
}

bool isParentWidgetOf(const QWidget* parent, const QWidget* child)
{
    // The loop begins with child itself, so a widget counts as its own parent here.
    if (!parent)
        return false;
    for (const QWidget* w = child; w; w = w->parentWidget())
        if (w == parent)
            return true;
    return false;
}

int parentRange(const QWidget* widget)
{
    if (!widget)
        return -1;
    int n = 0;
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        ++n;
    return n;
}

// ---- Screen ---------------------------------------------------------------------------------

QPoint restrictRectangleToArea(const QPoint& pos, const QSize& size, const QRect& area)
{
    // max is taken before min, so the area's right edge wins. With an area of 0..1919 and a width
    // of 300, x 1800 gives 1620; a width of 2000 gives -80, so the left end sticks out.
    const int x = std::min(std::max(pos.x(), area.left()), area.right() - size.width() + 1);
    const int y = std::min(std::max(pos.y(), area.top()), area.bottom() - size.height() + 1);
    return QPoint(x, y);
}

QPoint restrictRectangleToScreen(const QPoint& pos, const QSize& size, QWidget* widget)
{
    // Without a widget the primary screen is used; with no screen at all pos comes back unchanged.
    QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return pos;
    return restrictRectangleToArea(pos, size, screen->availableGeometry());
}

// ---- Scroll areas and graphics views --------------------------------------------------------

QPoint scrollPos(const QAbstractScrollArea* area)
{
    const QScrollBar* h = area->horizontalScrollBar();
    const QScrollBar* v = area->verticalScrollBar();
    // Measured from the minimum, so 0 is the start of the range even when a bar's minimum is not
    // 0.
    return QPoint(h->value() - h->minimum(), v->value() - v->minimum());
}

void setScrollPos(QAbstractScrollArea* area, const QPoint& pos)
{
    QScrollBar* h = area->horizontalScrollBar();
    QScrollBar* v = area->verticalScrollBar();
    h->setValue(h->minimum() + pos.x());
    v->setValue(v->minimum() + pos.y());
}

void limitScrollPos(const QAbstractScrollArea* area, QPoint& pos)
{
    const QScrollBar* h = area->horizontalScrollBar();
    const QScrollBar* v = area->verticalScrollBar();
    // Clamped into 0 .. maximum - minimum, the range that setScrollPos maps onto the bars.
    pos.setX(std::max(0, std::min(pos.x(), h->maximum() - h->minimum())));
    pos.setY(std::max(0, std::min(pos.y(), v->maximum() - v->minimum())));
}

bool isXScrollable(const QAbstractScrollArea* area)
{
    // A bar whose minimum equals its maximum has nothing to scroll.
    return area->horizontalScrollBar()->minimum() != area->horizontalScrollBar()->maximum();
}

bool isYScrollable(const QAbstractScrollArea* area)
{
    return area->verticalScrollBar()->minimum() != area->verticalScrollBar()->maximum();
}

bool isScrollable(const QAbstractScrollArea* area)
{
    return isXScrollable(area) || isYScrollable(area);
}

QRectF mapToScene(QGraphicsView* view, const QRect& rect)
{
    // Built from width and height rather than right and bottom: QRect's right() is left + width -
    // 1, so converting the corners would lose a pixel.
    return view->viewportTransform().inverted().mapRect(QRectF(rect.left(), rect.top(), rect.width(), rect.height()));
}

QRectF mapFromScene(QGraphicsView* view, const QRectF& rect)
{
    return view->viewportTransform().mapRect(rect);
}

void scrollTo_fixQtbug70255(QGraphicsView* view, const QPoint& pos, int scrollTime)
{
    // Only the item at the viewport's top-left corner is held; its movable flag is cleared during
    // the scroll and set again only if it was set before.
    QGraphicsItem* item = view->itemAt(0, 0);
    const bool pinned = item && (item->flags() & QGraphicsItem::ItemIsMovable);
    if (pinned)
        item->setFlag(QGraphicsItem::ItemIsMovable, false);
    QScroller::scroller(view->viewport())->scrollTo(QPointF(pos), scrollTime);
    if (pinned)
        item->setFlag(QGraphicsItem::ItemIsMovable, true);
}

} // namespace MrvHelper
