#pragma once
// The application style: the platform style with the program's icon sizes, icon space for every
// entry of a menu in which some entries have icons, faded instead of greyed disabled icons, and
// slightly taller menu entries on macOS Big Sur and later.

#include <QPointer>
#include <QProxyStyle>

class IconManager;

class MrvStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The icon manager is not owned. The application keeps its style after the manager has gone
    // (a GUI root may be built again in the same process); the style then answers as its base.
    explicit MrvStyle(IconManager* iconManager);
    ~MrvStyle() override = default;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const override;

private:
    QPointer<IconManager> m_iconManager;
};
