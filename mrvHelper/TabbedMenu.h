#pragma once
// A menu for panels of widgets: it closes as soon as the application is left, lets Tab move the
// focus between the widgets it shows, can open above or to the left of an anchor, and in its
// auto-close modes closes when the mouse moves away from it.

#include <QList>
#include <QMenu>

class QTimer;

namespace MrvHelper {

class TabbedMenu : public QMenu
{
    Q_OBJECT

public:
    explicit TabbedMenu(QWidget* parent = nullptr);

    // 0 off; 1 close when the mouse moves away; 2 as 1, but only once the mouse has been inside.
    int m_autoCloseMode = 0;
    // The mouse has been inside since the last show.
    bool m_entered = false;
    // Global y / x the shown menu ends at (0: not anchored).
    int m_bottomAnchor = 0;
    int m_rightAnchor = 0;
    // The widget that opened the menu and further widgets over which the mouse counts as inside.
    QWidget* m_anchorWidget = nullptr;
    QList<QWidget*> m_extraWidgets;
    // Closes the menu a second after the mouse left it (created on first use).
    QTimer* m_closeTimer = nullptr;

public slots:
    void onApplicationStateChanged(Qt::ApplicationState st);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    void autoCloseOnMove(const QPoint& pos);
    bool isOverAnchorOrExtra(const QPoint& pos) const;
    QSize toleranceMargins() const;
    void markEntered();
};

} // namespace MrvHelper
