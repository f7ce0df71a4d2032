#pragma once
// The panel shown as a menu entry by a widget action: it places the keyboard focus when shown
// and turns Return or Enter into a choice.

#include <QWidget>

class QListWidgetItem;

namespace MrvHelper {

class myActPanel : public QWidget
{
    Q_OBJECT

public:
    explicit myActPanel(QWidget* parent = nullptr);

    // Takes the focus when the panel is shown.
    QWidget* m_startFocus = nullptr;
    // Item scrolled to the centre / made current when the start-focus widget is a list.
    QListWidgetItem* m_centerItem = nullptr;
    QListWidgetItem* m_currentItem = nullptr;

signals:
    void onReturnKey();
    void onPopup();
    void onHelp();

protected:
    // A press or release on the panel's own background neither chooses nor closes the menu.
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void placeStartFocus();
};

} // namespace MrvHelper
