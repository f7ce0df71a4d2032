/*
 * Runs a QMenu modally and, when a selection path is given, preselects an entry by replaying keys.
 * menuPopup installs an application-wide MouseMoveEater and creates a MenuSelector whose 1 ms
 * timer fires inside exec's event loop and calls SelectMenuItem. SelectMenuItem posts Down and
 * Right keys level by level, waiting for each submenu to appear. After exec returns both helpers
 * are deleted, and sendMouseMove lets the widget under the cursor refresh the hover state the
 * eater held back.
 */
#include "menuPopup.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace MrvHelper {

namespace {

// Ends a selection path, so a path byte can only name positions 0 to 254.
constexpr unsigned char PATH_END = 255;

// Posted rather than sent, so the keys queue behind earlier events and are handled in order by the
// menu's own loop.
void postKey(QMenu* menu, int key)
{
    QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

// Gives a menu that is about to show up to 300 ms, handling events meanwhile.
void waitUntilVisible(QMenu* menu)
{
    // At most 30 rounds of 10 ms; if the menu still isn't visible, the keys are posted anyway.
    for (int i = 0; i < 30 && !menu->isVisible(); ++i) {
        QThread::msleep(10);
        QCoreApplication::processEvents();
    }
}

// Counts only non-separator actions, as path positions do. Returns null when the entry has no
// submenu or index is past the end, which ends SelectMenuItem's loop.
QMenu* submenuAt(QMenu* menu, int index)
{
    int n = 0;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (n++ == index)
            return a->menu();
    }
    return nullptr;
}

void sendPlainMove(QObject* target, const QPointF& local, const QPointF& window, const QPointF& screen)
{
    QMouseEvent move(QEvent::MouseMove, local, window, screen, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
}

} // namespace

QAction* menuPopup(QMenu* menu, QPoint p, unsigned char* path)
{
    QAction* chosen = nullptr;
    if (!path) {
        chosen = menu->exec(p);
    } else {
        // Installed on the application so it also filters the submenus. The QPointer turns null if
        // the menu, its parent, is destroyed during exec, so it isn't deleted twice.
        QPointer<MouseMoveEater> eater = new MouseMoveEater(menu);
        qApp->installEventFilter(eater);
        auto* selector = new MenuSelector(menu, path);
        // The selector's timer fires inside this blocking call.
        chosen = menu->exec(p);
        if (eater) {
            qApp->removeEventFilter(eater);
            delete eater;
        }
        delete selector;
    }
    // Hover events were swallowed while the menu ran, so the widget under the cursor gets a move
    // to catch up.
    sendMouseMove();
    return chosen;
}

QPoint menuPosNextToRect(QSize s, const QRect& r, const QRect& g)
{
    // Example: screen rows 0..1079 give 1080 - r.bottom(); with r.bottom() 1000 that is 80. A 200
    // px tall menu then goes above when r.top() exceeds 80, at y = r.top() - 200. A menu narrower
    // than r ends on r's right column.
    const int spaceBelow = g.bottom() - g.top() + 1 - r.bottom();
    const int y = (spaceBelow < s.height() && spaceBelow < r.top()) ? r.top() - s.height() : r.bottom();
    const int x = s.width() < r.width() ? r.right() - s.width() + 1 : r.left();
    return QPoint(x, y);
}

QAction* menuPopup(QMenu* menu, QRect r, unsigned char* path)
{
    // Always the primary screen, whatever screen r is on; the size is the menu's size hint before
    // it is shown.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return menuPopup(menu, menuPosNextToRect(menu->sizeHint(), r, screen), path);
}

void SelectMenuItem(QMenu* menu, unsigned char* path)
{
    if (!menu || !path || path[0] == PATH_END)
        return;
    // Example with {2, 1, 255}: level 0 posts three Downs to reach the third entry, then Right
    // opens its submenu; level 1 posts one Down to its second entry and stops at 255.
    for (int level = 0; menu; ++level) {
        waitUntilVisible(menu);
        // No entry is active at the first level; a submenu opened by key starts on its first entry.
        const int downs = path[level] + (level == 0 ? 1 : 0);
        for (int i = 0; i < downs; ++i)
            postKey(menu, Qt::Key_Down);
        if (path[level + 1] == PATH_END)
            return;
        postKey(menu, Qt::Key_Right);
        // Right went to the parent menu; the next round's waitUntilVisible handles events until
        // the submenu shows. A null submenu ends the loop.
        menu = submenuAt(menu, path[level]);
    }
}

void sendMouseMove()
{
    // Returns without sending when the cursor is over no widget of this application.
    const QPoint pos = QCursor::pos();
    QWidget* w = QApplication::widgetAt(pos);
    if (!w)
        return;
    const QPoint local = w->mapFromGlobal(pos);
    sendPlainMove(w, local, w->window()->mapFromGlobal(pos), pos);
}

void testpopupmenutree(QWidget* parent, QRect r)
{
    auto* menu = new QMenu(parent);
    menu->addAction(QStringLiteral("Punkt 1"))->setData(1);
    menu->addAction(QStringLiteral("Punkt 2"))->setData(2);
    QMenu* sub = menu->addMenu(QStringLiteral("Untermenü"));
    sub->addAction(QStringLiteral("Unterpunkt 1"))->setData(31);
    sub->addAction(QStringLiteral("Unterpunkt 2"))->setData(32);
    sub->addAction(QStringLiteral("Unterpunkt 3"))->setData(33);
    // Preselects the submenu's second entry, whose data is 32.
    unsigned char path[] = {2, 1, PATH_END};
    if (QAction* a = menuPopup(menu, r, path))
        qDebug() << QStringLiteral("gewählt: %1i").arg(a->data().toInt());
    delete menu;
}

MenuSelector::MenuSelector(QMenu* menu, unsigned char* path) : m_menu(menu), m_path(path)
{
    // Bound to this, so a selector deleted before the timeout never calls select.
    QTimer::singleShot(1, this, &MenuSelector::select);
}

void MenuSelector::select()
{
    SelectMenuItem(m_menu, m_path);
}

bool MouseMoveEater::eventFilter(QObject* o, QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton) {
            // Set before sending the move, because that move passes through this same filter and
            // would otherwise be swallowed.
            m_leftDown = true;
            sendPlainMove(o, QPointF(me->localPos().toPoint()), me->windowPos(), me->screenPos());
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            m_leftDown = false;
        break;
    case QEvent::MouseMove:
        // Moves reach their target only while a left press is recorded.
        if (!m_leftDown && static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
            return true;
        break;
    case QEvent::Enter:
    case QEvent::Leave:
        if (!m_leftDown)
            return true;
        break;
    default:
        break;
    }
    // Returning true stops the event; everything else goes on as usual.
    return QObject::eventFilter(o, e);
}

} // namespace MrvHelper
