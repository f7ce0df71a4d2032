#pragma once
// A menu that paints a music-font glyph in each entry's icon column; an entry's glyph code is its
// action's data read as unsigned int. Its proxy style doubles the icon column.

#include "delegateMenu.h"

#include <QProxyStyle>

namespace MrvHelper {

class symbolMenuProxyStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;
    // The small icon size twice, at least twice the height of the option's or widget's font.
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

// The one instance, shared by all symbol menus; it proxies the application style and lives as
// long as the application.
symbolMenuProxyStyle* symMenuProxyStyle();

class symbolMenu : public delegateMenu
{
    Q_OBJECT

public:
    explicit symbolMenu(const QString& title, QMenu* parentMenu = nullptr);

    // Gives an icon-less first entry a 1x1 icon, so that the style reserves the icon column.
    QSize sizeHint() const override;
    void paint(QPainter* p, QStyleOptionMenuItem& option, const QAction* action) const override;
};

} // namespace MrvHelper
