/*
 * Adds an optional auto-close on mouse movement to a pop-up menu. mouseMoveEvent passes positions
 * in menu coordinates to autoCloseOnMove, which sorts each position three ways. The menu itself
 * and the anchor or extra widgets count as inside. A band around the menu starts a one-second
 * single-shot timer, created on first use and reused after that. Anything farther away closes the
 * menu at once. showEvent clears the entered flag and moves the menu so that it ends at the bottom
 * or right anchor, if one is set.
 */
#include "TabbedMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>

namespace MrvHelper {

namespace {
// Milliseconds the mouse may stay near the menu before it closes.
constexpr int CLOSE_DELAY_MS = 1000;
// Pixels around the anchor and extra widgets that still count as over them.
constexpr int WIDGET_SLACK = 4;
} // namespace

TabbedMenu::TabbedMenu(QWidget* parent) : QMenu(parent) {}

// Any state other than active, such as inactive, hidden or suspended, closes the menu.
void TabbedMenu::onApplicationStateChanged(Qt::ApplicationState st)
{
    if (st != Qt::ApplicationActive)
        close();
}

void TabbedMenu::mousePressEvent(QMouseEvent* e)
{
    // A press on the button that opened the menu tells the button to show itself released.
    if (auto* button = qobject_cast<QAbstractButton*>(m_anchorWidget)) {
        // The button's rectangle mapped into menu coordinates, so a press on the button outside
        // the menu's own area is still recognised.
        const QRect r(mapFromGlobal(button->mapToGlobal(QPoint(0, 0))), button->size());
        if (r.contains(e->pos()))
            emit button->toggled(false);
    }
    QMenu::mousePressEvent(e);
}

void TabbedMenu::mouseMoveEvent(QMouseEvent* e)
{
    if (m_autoCloseMode == 1 || m_autoCloseMode == 2)
        autoCloseOnMove(e->localPos().toPoint());
    QMenu::mouseMoveEvent(e);
}

void TabbedMenu::showEvent(QShowEvent* e)
{
    // Cleared on each show, so mode 2 waits for a fresh entry every time the menu opens.
    m_entered = false;
    QMenu::showEvent(e);
    QPoint p = pos();
    // Uses the size the menu has once the base show has run. For example, a bottom anchor of 800
    // and a height of 300 put the top at 500.
    if (m_bottomAnchor != 0)
        p.setY(m_bottomAnchor - height());
    if (m_rightAnchor != 0)
        p.setX(m_rightAnchor - width());
    if (p != pos())
        move(p);
}

bool TabbedMenu::focusNextPrevChild(bool next)
{
    // Tab walks the embedded widgets instead of the menu's actions.
    return QWidget::focusNextPrevChild(next);
}

void TabbedMenu::markEntered()
{
    m_entered = true;
    if (m_closeTimer)
        m_closeTimer->stop();
}

QSize TabbedMenu::toleranceMargins() const
{
    const QWidget* ref = m_anchorWidget ? m_anchorWidget : parentWidget();
    if (ref)
        return QSize(ref->width() / 3, ref->height() / 3);
    // With neither an anchor nor a parent, the margin is half the style's button icon size on each
    // side; an icon size of 16 gives 8.
    const int m = QApplication::style()->pixelMetric(QStyle::PM_ButtonIconSize) / 2;
    return QSize(m, m);
}

bool TabbedMenu::isOverAnchorOrExtra(const QPoint& pos) const
{
    auto over = [&](const QWidget* w) {
        if (!w)
            return false;
        const QRect r(mapFromGlobal(w->mapToGlobal(QPoint(0, 0))), w->size());
        // Each widget's rectangle is grown by WIDGET_SLACK on every side, so points just off its
        // edge still count.
        return r.adjusted(-WIDGET_SLACK, -WIDGET_SLACK, WIDGET_SLACK, WIDGET_SLACK).contains(pos);
    };
    if (over(m_anchorWidget))
        return true;
    for (const QWidget* w : m_extraWidgets) {
        if (over(w))
            return true;
    }
    return false;
}

void TabbedMenu::autoCloseOnMove(const QPoint& pos)
{
    if (rect().contains(pos) || isOverAnchorOrExtra(pos)) {
        markEntered();
        return;
    }
    // Mode 2 ignores moves outside until the mouse has been inside at least once.
    if (m_autoCloseMode == 2 && !m_entered)
        return;
    const QSize m = toleranceMargins();
    // An anchor of 30×24 gives margins of 10×8, so the band reaches 10 px beyond the left and
    // right edges and 8 px above and below.
    const QRect band = rect().adjusted(-m.width(), -m.height(), m.width(), m.height());
    if (band.contains(pos)) {
        if (!m_closeTimer) {
            m_closeTimer = new QTimer(this);
            m_closeTimer->setSingleShot(true);
            m_closeTimer->setInterval(CLOSE_DELAY_MS);
            connect(m_closeTimer, &QTimer::timeout, this, &QWidget::close);
        }
        // A running timer is not restarted, so further moves inside the band do not delay the
        // close. markEntered stops the timer if the mouse comes back.
        if (!m_closeTimer->isActive())
            m_closeTimer->start();
        return;
    }
    if (m_closeTimer)
        m_closeTimer->stop();
    // Beyond the band, the menu closes immediately.
    close();
}

} // namespace MrvHelper
