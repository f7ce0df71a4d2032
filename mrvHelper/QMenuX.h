#pragma once
// A menu that hosts an ordinary widget (a pop-up panel): it fits itself to the panel and keeps
// itself on the screen when shown, focuses the panel's first control, lets Tab move between the
// panel's controls, and lets Return click the panel's default button.

#include <QMenu>

namespace MrvHelper {

class QMenuX : public QMenu {
    Q_OBJECT
public:
    explicit QMenuX(QWidget* parent = nullptr);

public slots:
    // Fits the menu to its content and moves it back onto the screen.
    void adaptGeometry();
    // From now on only the first show fits and places the menu.
    void suppressAdaptGeomOnEachVis();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool m_adaptOnEachShow = true;
    bool m_adaptPending = true;
};

// A menu holding content in one widget action, which owns the content from then on.
QMenuX* createWidgetMenuX(QWidget* content, QWidget* parent);

} // namespace MrvHelper
