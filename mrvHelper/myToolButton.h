#pragma once
// The widget library's tool button: opens its drop-down menu from the keyboard or on hover (a
// listener may veto), anchors a tabbed menu to its edges, moves the keyboard focus with the arrow
// keys (inside a grid, along a tool bar and out of it into the next one), shows its focus frame
// only after keyboard use, and can paint itself without the drop-down arrow, as a menu entry, as
// a vertical button with a side arrow, or with icon and text centred as one group. It can mirror
// an action.

#include "DblToolButton.h"

#include <QPointer>

class QAction;
class QLayout;
class QMenu;
class QGridLayout;
class QStyleOptionMenuItem;
class QStyleOptionToolButton;
class QStylePainter;

namespace MrvHelper {

// Replaces the style sheet of w by tool-bar margins that leave room for the focus ring.
void addMacFocusMargin(QWidget* w);
// The layout nested (at any depth) in layout that directly holds w; null when there is none.
QLayout* findParentLayout(QWidget* w, QLayout* layout);
// The same search in the layout of w's parent widget.
QLayout* findParentLayout(QWidget* w);

class myToolButton : public DblToolButton
{
    Q_OBJECT
    Q_PROPERTY(bool hideDropdownArrow MEMBER m_hideDropdownArrow)

public:
    explicit myToolButton(QWidget* parent = nullptr);

    // Horizontal, or the orientation of the parent tool bar when the default action has a menu.
    void checkOrientation();
    QPointF transposeMousePos(QPointF p) const;
    // Anchors a tabbed menu to the button's top or right edge, as the options ask.
    void alignMenu();
    // Mirrors a (text, icon, tips, enabled state) and triggers it on click; a button mirrors one
    // action at a time. An action with a menu gets a copy of that menu, owned by the button.
    void setAction(QAction* a);
    void initStyleOptionMenuItem(QStyleOptionMenuItem& opt) const;
    QSize sizeHint() const override;

    Qt::Orientation m_orientation = Qt::Horizontal;
    bool m_hideDropdownArrow = false;
    bool m_popupOnHover = false;
    bool m_focusOnEnter = false;
    bool m_menuItemLook = false;
    bool m_anchorMenuAbove = false;
    bool m_anchorMenuRight = false;
    bool m_centredLabel = false;
    QPointer<QAction> m_action;

signals:
    // Emitted before the menu opens from the keyboard or on hover; set proceed to false to veto.
    void si_menuPoppingUp(bool& proceed);

public slots:
    void openPopupMenu();
    void closePopupMenu();
    void updateButtonStatusFromAction();

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void enterEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool vetoedPopup();
    void onActivateKey();
    void moveFocusByArrow(int key);
    void walkGrid(QGridLayout* grid, int dx, int dy);
    void leaveToolBar(bool down);
    void paintVertical(QStylePainter& p, QStyleOptionToolButton& opt);
    void paintCentredLabel(QStylePainter& p, QStyleOptionToolButton& opt);

    // The menu made by setAction for the mirrored action's menu.
    QPointer<QMenu> m_actionMenu;
};

} // namespace MrvHelper
