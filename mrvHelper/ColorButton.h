#pragma once
// A tool button whose icon shows a colour and whose drop-down is a colour page. An invalid
// colour stands for differing values and shows a rainbow.

#include "mrvHelper/GuiDataSync.h"
#include "mrvHelper/TooltipForColor.h"

#include <QToolButton>

namespace MrvHelper {

class ColorPage;
class QMenuX;

class ColorButton : public QToolButton, public TooltipForColor
{
    Q_OBJECT

public:
    explicit ColorButton(QWidget* parent = nullptr);

    void setColor(const QColor& c);
    QColor color() const { return m_color; }
    // Size of the colour icon.
    void setAreaSize(const QSize& s);
    QSize areaSize() const { return m_areaSize; }
    // A small arrow drawn into the colour icon.
    void setExtraArrowVis(bool b);
    bool isExtraArrowVis() const { return m_extraArrow; }

    // Rebuilds the icon and shows the colour on the page.
    void updateGui();

    ColorPage* colorPage() const { return m_page; }
    QMenuX* colorMenu() const { return m_menu; }

    // Opaque colour of light of the wavelength nm (380 to 780); black outside.
    static QColor wavelengthToColor(double nm);

signals:
    void colorChanged(const QColor& col);

protected:
    bool event(QEvent* e) override;

protected slots:
    void on_clicked();
    void on_syncChanged();

private:
    QPixmap colorPixmap() const;

    QColor m_color;
    QSize m_areaSize;
    bool m_extraArrow = false;
    QMenuX* m_menu = nullptr;
    ColorPage* m_page = nullptr;
    GuiDataSync m_sync;
    QColor m_pageColor;
};

} // namespace MrvHelper
