#pragma once
// A check box that can be drawn as an animated on/off slide switch: a rounded track with a
// round knob, and the box's text and icon as the label to its right. It keeps all of the check
// box's state, signals and keyboard handling.

#include <QBrush>
#include <QCheckBox>

class QPropertyAnimation;

namespace MrvHelper {

class Switch : public QCheckBox
{
    Q_OBJECT
    Q_PROPERTY(bool checkbox READ checkbox WRITE setCheckbox)
    Q_PROPERTY(bool showingKnobInTristate READ showingKnobInTristate WRITE setShowingKnobInTristate)
    Q_PROPERTY(QBrush brush READ brush WRITE setBrush)
    Q_PROPERTY(QBrush brushOff READ brushOff WRITE setBrushOff)
    Q_PROPERTY(QBrush knobBrush READ knobBrush WRITE setKnobBrush)
    Q_PROPERTY(int gap READ gap WRITE setGap)
    Q_PROPERTY(int offset READ offset WRITE setOffset)

public:
    explicit Switch(QWidget* parent = nullptr);
    Switch(const QString& text, QWidget* parent = nullptr);

    // true: looks and behaves like a plain check box.
    bool checkbox() const { return m_checkbox; }
    void setCheckbox(bool b);
    bool showingKnobInTristate() const { return m_showingKnobInTristate; }
    void setShowingKnobInTristate(bool b);
    QBrush brush() const { return m_brush; }
    void setBrush(const QBrush& b);
    QBrush brushOff() const { return m_brushOff; }
    void setBrushOff(const QBrush& b);
    QBrush knobBrush() const { return m_knobBrush; }
    void setKnobBrush(const QBrush& b);
    int gap() const { return m_gap; }
    void setGap(int g);
    // The knob's left edge from the left end of the track; the animated value.
    int offset() const { return m_offset; }
    void setOffset(int o);

    int knobSize() const { return m_knobSize; }
    int trackWidth() const { return m_trackWidth; }
    Qt::CheckState paintedState() const { return m_paintedState; }
    QPropertyAnimation* knobAnimation() const { return m_animation; }

    int offsetForState(Qt::CheckState state) const;
    // Starts the knob's move to the position of state.
    void performSwitching(Qt::CheckState state);

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void init();
    QRect labelRect() const;

    bool m_checkbox = true;
    bool m_showingKnobInTristate = true;
    Qt::CheckState m_paintedState = Qt::Unchecked;
    int m_offset = 0;
    int m_knobTop = 0;
    int m_trackWidth = 0;
    int m_knobSize = 0;
    int m_vMargin = 2;
    int m_gap = 6;
    QBrush m_brush;
    QBrush m_knobBrush;
    QBrush m_brushOff;
    QPropertyAnimation* m_animation = nullptr;
};

} // namespace MrvHelper
