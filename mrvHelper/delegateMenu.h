#pragma once
// A menu that paints each entry through an overridable paint operation; widget actions paint
// themselves.

#include <QMenu>

class QStyleOptionMenuItem;

namespace MrvHelper {

class delegateMenu : public QMenu
{
    Q_OBJECT

public:
    // A given parent menu gets the new menu as its submenu.
    explicit delegateMenu(const QString& title, QMenu* parentMenu = nullptr);

    // Paints one entry; option already carries the entry's rectangle, text, icon and state.
    virtual void paint(QPainter* p, QStyleOptionMenuItem& option, const QAction* action) const;

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace MrvHelper
