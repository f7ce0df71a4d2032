#pragma once
// The thin bar between the tone row and the score row of the recognition view. Dragging it is
// reported as signals; the view shares the height between the rows.

#include <QFrame>

class SplitWidget : public QFrame
{
    Q_OBJECT

public:
    explicit SplitWidget(QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }

signals:
    void si_splitStart();
    // Vertical mouse distance from the press in pixels, positive downward.
    void si_splitMove(int dy);
    void si_splitEnd();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_hovered = false;
    bool m_dragging = false;
    int m_pressGlobalY = 0;
};
