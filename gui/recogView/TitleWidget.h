#pragma once
// The title bar above a pane of the recognition view: a centred title with a help field, and a
// tool bar on each side for the pane's actions. With splitting enabled its top edge is a handle
// for resizing the pane above; the drag is only reported, the view resizes the panes.

#include <QFrame>

class HelpField;
class QAction;
class QLabel;
class QToolBar;

class TitleWidget : public QFrame
{
    Q_OBJECT

public:
    explicit TitleWidget(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    void setHelpText(const QString& text);
    QString helpText() const;

    // Into the right (true) or left tool bar, which then shows.
    void addAction(QAction* action, bool right);
    void addWidget(QWidget* widget, bool right);

    void setSplitEnabled(bool on);
    bool isSplitEnabled() const { return m_splitEnabled; }

signals:
    void si_splitStart();
    // Vertical mouse distance from the press in pixels, positive downward.
    void si_splitMove(int dy);
    void si_splitEnd();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QToolBar* toolBar(bool right) const { return right ? m_rightBar : m_leftBar; }
    bool isOnSplitHandle(const QMouseEvent* event) const;

    QLabel* m_title;
    HelpField* m_help;
    QToolBar* m_leftBar;
    QToolBar* m_rightBar;
    int m_splitHandleHeight = 6;
    bool m_splitEnabled = false;
    bool m_dragging = false;
    int m_pressGlobalY = 0;
};
