/*
 * Animates page changes of a QStackedWidget. The slideIn methods resolve a target page and
 * direction, and slideInWgt places the new page one frame away and runs two pos animations in
 * parallel. animationDoneSlot then sets the current index, hides the old page and moves it back. A
 * request during a running slide either reverses that slide or finishes it at once before the new
 * one starts.
 */
#include "mrvHelper/SlidingStackedWidget.h"

#include <QApplication>
#include <QDebug>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace MrvHelper {

SlidingStackedWidget::SlidingStackedWidget(QWidget* parent)
    : QStackedWidget(parent)
    , m_animNow(new QPropertyAnimation)
    , m_animNext(new QPropertyAnimation)
    , m_group(new QParallelAnimationGroup(this))
{
    if (!parent)
        qDebug() << "ATTENTION: untested mainwindow case !";
    m_group->addAnimation(m_animNow);
    m_group->addAnimation(m_animNext);
    connect(m_group, &QParallelAnimationGroup::finished, this,
            &SlidingStackedWidget::animationDoneSlot);
}

void SlidingStackedWidget::slideInNext()
{
    // At the last page with wrap on, count() is passed on and slideInIdx turns it into 0; likewise
    // -1 at page 0 becomes the last page.
    if (m_wrap || currentIndex() < count() - 1)
        slideInIdx(currentIndex() + 1);
}

void SlidingStackedWidget::slideInPrev()
{
    if (m_wrap || currentIndex() > 0)
        slideInIdx(currentIndex() - 1);
}

void SlidingStackedWidget::slideInIdx(int idx)
{
    slideInIdx(idx, AUTOMATIC);
}

void SlidingStackedWidget::slideInIdx(int idx, t_direction direction)
{
    const int n = count();
    if (n == 0)
        return;
    // Out-of-range indexes wrap and force the direction of a step past the end. With 3 pages, 3
    // becomes 0 and slides as forwards (RIGHT2LEFT), and -1 becomes 2 and slides as backwards
    // (LEFT2RIGHT), whatever direction was asked.
    if (idx >= n) {
        idx %= n;
        direction = m_vertical ? TOP2BOTTOM : RIGHT2LEFT;
    } else if (idx < 0) {
        idx = (idx + n) % n;
        direction = m_vertical ? BOTTOM2TOP : LEFT2RIGHT;
    }
    slideInWgt(widget(idx), direction);
}

// The distance both pages travel: the old page ends at its place plus the offset, and the new one
// starts at its place minus it. With a 400-wide frame and LEFT2RIGHT, the new page starts at x
// -400 and the old one ends at x 400.
QPoint SlidingStackedWidget::offsetFor(t_direction direction) const
{
    const int w = frameRect().width();
    const int h = frameRect().height();
    switch (direction) {
    case LEFT2RIGHT:
        return QPoint(w, 0);
    case RIGHT2LEFT:
        return QPoint(-w, 0);
    case TOP2BOTTOM:
        return QPoint(0, h);
    default:
        return QPoint(0, -h);
    }
}

void SlidingStackedWidget::slideInWgt(QWidget* newWidget, t_direction direction)
{
    int next = indexOf(newWidget);
    if (next < 0)
        return;
    if (m_active) {
        // A request for the page already coming in changes nothing.
        if (next == m_next)
            return;
        if (next == m_now) {
            // Turn the running slide round from where it is.
            m_group->setDirection(m_group->direction() == QAbstractAnimation::Forward
                                      ? QAbstractAnimation::Backward
                                      : QAbstractAnimation::Forward);
            // Swapped so that animationDoneSlot shows the page the reversed slide now heads for.
            std::swap(m_now, m_next);
            return;
        }
        // Complete the running slide at once, at the end its current direction leads to.
        const bool forward = m_group->direction() == QAbstractAnimation::Forward;
        m_group->stop();
        for (QPropertyAnimation* a : {m_animNow, m_animNext}) {
            if (auto* page = qobject_cast<QWidget*>(a->targetObject()))
                page->move((forward ? a->endValue() : a->startValue()).toPoint());
        }
        animationDoneSlot();
    }
    const int now = currentIndex();
    if (next == now)
        return;

    m_active = true;
    if (direction == AUTOMATIC) {
        if (next > now)
            direction = m_vertical ? TOP2BOTTOM : RIGHT2LEFT;
        else
            direction = m_vertical ? BOTTOM2TOP : LEFT2RIGHT;
    }
    QWidget* nowWidget = widget(now);
    QWidget* nextWidget = widget(next);
    // The new page gets the frame's size at its origin, so pNext is its resting place.
    nextWidget->setGeometry(0, 0, frameRect().width(), frameRect().height());
    const QPoint offset = offsetFor(direction);
    const QPoint pNext = nextWidget->pos();
    const QPoint pNow = nowWidget->pos();
    // Kept to move the outgoing page back to its place once it is hidden.
    m_pnow = pNow;

    // Starts off-frame on the entering side and is raised over the old page.
    nextWidget->move(pNext - offset);
    nextWidget->show();
    nextWidget->raise();

    const QEasingCurve easing(m_animationType);
    m_animNow->setTargetObject(nowWidget);
    m_animNow->setPropertyName("pos");
    m_animNow->setDuration(m_speed);
    m_animNow->setEasingCurve(easing);
    m_animNow->setStartValue(pNow);
    m_animNow->setEndValue(pNow + offset);
    m_animNext->setTargetObject(nextWidget);
    m_animNext->setPropertyName("pos");
    m_animNext->setDuration(m_speed);
    m_animNext->setEasingCurve(easing);
    m_animNext->setStartValue(pNext - offset);
    m_animNext->setEndValue(pNext);

    m_now = now;
    m_next = next;
    m_group->setDirection(QAbstractAnimation::Forward);
    m_group->start();
}

void SlidingStackedWidget::animationDoneSlot()
{
    QWidget* active = QApplication::activeWindow();
    setCurrentIndex(m_next);
    if (active)
        active->activateWindow();
    // The outgoing page is hidden and put back at m_pnow, so it stands in place when shown again.
    // m_active clears before the signal, so receivers may start the next slide.
    QWidget* origin = widget(m_now);
    origin->hide();
    origin->move(m_pnow);
    m_active = false;
    emit animationFinished();
}

} // namespace MrvHelper
