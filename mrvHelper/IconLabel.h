#pragma once
// A widget that shows one icon at a set size, with an optional background colour and a hover
// highlight behind the icon.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

namespace MrvHelper {

class IconLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QIcon icon READ icon WRITE setIcon)
    Q_PROPERTY(QSize iconSize READ iconSize WRITE setIconSize)
    Q_PROPERTY(QColor backgrColor READ backgrColor WRITE setBackgrColor)
    Q_PROPERTY(QColor hoverColor READ hoverColor WRITE setHoverColor)

public:
    // 0 highlights a rectangle of the icon size; any other value an ellipse in it.
    enum HoverShape { HoverRect = 0, HoverEllipse = 1 };

    explicit IconLabel(QWidget* parent = nullptr);

    void setIcon(const QIcon& icon);
    QIcon icon() const { return m_icon; }

    // Each side below 1 becomes 1.
    void setIconSize(const QSize& size);
    QSize iconSize() const { return m_iconSize; }

    void setBackgrColor(const QColor& c);
    QColor backgrColor() const { return m_backgrColor; }
    void setHoverColor(const QColor& c);
    QColor hoverColor() const { return m_hoverColor; }
    void setHoverShape(HoverShape s);
    HoverShape hoverShape() const { return m_hoverShape; }

    // The pixmap as painted: the icon at the icon size, disabled look when the widget is.
    QPixmap pixmap() const { return m_pixmap; }
    void updatePixmap();

    QSize sizeHint() const override;

protected:
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QIcon m_icon;
    QSize m_iconSize;
    QColor m_backgrColor;
    QColor m_hoverColor;
    QPixmap m_pixmap;
    HoverShape m_hoverShape = HoverRect;
    bool m_hovered = false;
};

} // namespace MrvHelper
