#pragma once
// A stacked widget that changes pages by sliding: the page shown moves out while the new page
// moves in from the opposite side. The current index changes only when a slide ends.

#include <QEasingCurve>
#include <QStackedWidget>

class QParallelAnimationGroup;
class QPropertyAnimation;

namespace MrvHelper {

class SlidingStackedWidget : public QStackedWidget
{
    Q_OBJECT
    Q_PROPERTY(int speed READ speed WRITE setSpeed)
    Q_PROPERTY(QEasingCurve::Type animation READ animation WRITE setAnimation)
    Q_PROPERTY(bool verticalMode READ verticalMode WRITE setVerticalMode)
    Q_PROPERTY(bool wrap READ wrap WRITE setWrap)

public:
    enum t_direction {
        LEFT2RIGHT = 0, // the pages move right, the new page comes in from the left
        RIGHT2LEFT = 1, // the pages move left, the new page comes in from the right
        TOP2BOTTOM = 2, // the pages move down, the new page comes in from the top
        BOTTOM2TOP = 3, // the pages move up, the new page comes in from the bottom
        AUTOMATIC = 4   // forwards right-to-left (bottom-to-top), backwards the other way
    };
    Q_ENUM(t_direction)

    explicit SlidingStackedWidget(QWidget* parent = nullptr);

    // The common step of all slides: slides widget in, in the given direction.
    void slideInWgt(QWidget* widget, t_direction direction = AUTOMATIC);
    bool isSliding() const { return m_active; }

public slots:
    // Duration of a slide in milliseconds.
    void setSpeed(int speed) { m_speed = speed; }
    int speed() const { return m_speed; }
    void setAnimation(QEasingCurve::Type animationtype) { m_animationType = animationtype; }
    QEasingCurve::Type animation() const { return m_animationType; }
    void setVerticalMode(bool vertical = true) { m_vertical = vertical; }
    bool verticalMode() const { return m_vertical; }
    // Next and previous go round at the ends.
    void setWrap(bool wrap) { m_wrap = wrap; }
    bool wrap() const { return m_wrap; }
    void slideInNext();
    void slideInPrev();
    void slideInIdx(int idx);
    void slideInIdx(int idx, t_direction direction);

signals:
    void animationFinished();

protected slots:
    void animationDoneSlot();

private:
    QPoint offsetFor(t_direction direction) const;

    int m_speed = 500;
    QEasingCurve::Type m_animationType = QEasingCurve::InOutCubic;
    bool m_vertical = false;
    int m_now = 0;
    int m_next = 0;
    bool m_wrap = false;
    QPoint m_pnow;
    bool m_active = false;
    QPropertyAnimation* m_animNow;
    QPropertyAnimation* m_animNext;
    QParallelAnimationGroup* m_group;
};

} // namespace MrvHelper
