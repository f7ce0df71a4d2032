/*
 * Shows a colour as a tool-button icon and edits it through a colour page placed in a drop-down
 * menu. setColor and updateGui push the button's colour to the page through m_pageColor and
 * m_sync. on_syncChanged copies a changed m_pageColor back into m_color and emits colorChanged. An
 * invalid colour means differing values and is drawn as a rainbow. Both the main part and the
 * arrow open the menu.
 */
#include "mrvHelper/ColorButton.h"

#include "mrvHelper/ColorPage.h"
#include "mrvHelper/QMenuX.h"
#include "mrvHelper/painterGuards.h"
#include "mrvHelper/widgetTools.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <cmath>

namespace MrvHelper {

ColorButton::ColorButton(QWidget* parent)
    : QToolButton(parent)
    , m_areaSize(iconSize())
{
    // The page is tied to m_pageColor and m_sync, which on_syncChanged reads.
    m_page = new ColorPage(nullptr);
    m_page->initSync(&m_sync, &m_pageColor);
    m_page->setLayoutModes(ColorPage::NoCurrColor | ColorPage::ShowBlack | ColorPage::ShowOther);
    m_menu = createWidgetMenuX(m_page, this);
    setMenu(m_menu);
    setPopupMode(QToolButton::MenuButtonPopup);
    connect(this, &QToolButton::clicked, this, &ColorButton::on_clicked);
    connect(&m_sync, &GuiDataSync::si_guiChanged, this, &ColorButton::on_syncChanged);
    updateGui();
}

void ColorButton::setColor(const QColor& c)
{
    if (c == m_color)
        return;
    m_color = c;
    updateGui();
    emit colorChanged(m_color);
}

void ColorButton::setAreaSize(const QSize& s)
{
    if (s == m_areaSize)
        return;
    m_areaSize = s;
    updateGui();
}

void ColorButton::setExtraArrowVis(bool b)
{
    if (b == m_extraArrow)
        return;
    m_extraArrow = b;
    updateGui();
}

QPixmap ColorButton::colorPixmap() const
{
    const double dpr = devicePixelRatioF();
    const int w = m_areaSize.width();
    const int h = m_areaSize.height();
    // The pixmap is sized in device pixels, while drawing uses the logical w×h through the pixel
    // ratio.
    QPixmap pm(qRound(w * dpr), qRound(h * dpr));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);

    QPainter p(&pm);
    AntiAlias antiAlias(&p, true);
    if (m_color.isValid()) {
        // A black-and-white board under translucent colours.
        const double third = w / 3.0;
        for (int col = 0; col < 3; ++col) {
            const QColor upper = col == 1 ? Qt::black : Qt::white;
            const QColor lower = col == 1 ? Qt::white : Qt::black;
            p.fillRect(QRectF(col * third, 0, third, h / 2.0), upper);
            p.fillRect(QRectF(col * third, h / 2.0, third, h / 2.0), lower);
        }
        p.fillRect(QRect(QPoint(0, 0), QPoint(w - 1, h - 1)), m_color);
    } else {
        // Differing colours: a rainbow, evenly spaced in wave number from 400 nm on.
        for (int x = 0; x < w; ++x) {
            // At x = 0 this gives 1/0.0025 = 400 nm. At x = w/2 the wave number is about 0.00189
            // per nm, which is about 529 nm.
            p.setPen(wavelengthToColor(1.0 / (0.0025 - 0.001217948717948718 * x / w)));
            p.drawLine(QPointF(x, 0), QPointF(x, h));
        }
    }
    // The first painter ends before the arrow's painter starts, since a pixmap takes only one
    // active painter at a time.
    antiAlias.done();
    p.end();

    if (m_extraArrow) {
        QPainter pa(&pm);
        AntiAlias arrowAntiAlias(&pa, true);
        Pen noPen(&pa, QPen(Qt::NoPen));
        // The weights add up to 32, so this tests for a weighted brightness of about 128 or less.
        // Pure red gives 2805 and therefore gets a white arrow.
        const bool dark = m_color.isValid()
                          && 11 * m_color.red() + 16 * m_color.green() + 5 * m_color.blue() <= 4095;
        Brush brush(&pa, QBrush(dark ? Qt::white : Qt::black, Qt::SolidPattern));
        const QPointF arrow[3] = {QPointF(0.3 * w, 0.7 * h), QPointF(0.7 * w, 0.7 * h),
                                  QPointF(0.5 * w, 0.9 * h)};
        pa.drawPolygon(arrow, 3);
    }
    return pm;
}

void ColorButton::updateGui()
{
    setIconSize(m_areaSize);
    setIcon(QIcon(colorPixmap()));
    MrvHelper::setPropertyAndRepolish(this, "inTristate", !m_color.isValid());
    // The page is brought to the button's colour before m_sync refreshes it.
    m_pageColor = m_color;
    m_sync.updateGui();
}

void ColorButton::on_clicked()
{
    // The main part of the button opens the page as well as the arrow does.
    QMenu* previous = menu();
    setMenu(m_menu);
    showMenu();
    setMenu(previous);
}

void ColorButton::on_syncChanged()
{
    // Without an alpha control the menu closes on any pick; with one it stays open.
    if (!(m_page->layoutModes() & ColorPage::ShowAlpha))
        m_menu->close();
    // A report without a change emits nothing.
    if (m_pageColor == m_color)
        return;
    m_color = m_pageColor;
    updateGui();
    emit colorChanged(m_color);
}

bool ColorButton::event(QEvent* e)
{
    if (e->type() != QEvent::ToolTip)
        return QToolButton::event(e);
    QString text = toolTip();
    if (m_color.isValid()) {
        const QString colorText = tooltipForColor(m_color);
        // The newline goes in only between two non-empty parts, and an invalid colour adds no
        // colour text.
        if (!text.isEmpty() && !colorText.isEmpty())
            text += "\n";
        text += colorText;
    }
    QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text, this);
    return true;
}

QColor ColorButton::wavelengthToColor(double nm)
{
    double r = 0, g = 0, b = 0;
    if (nm >= 380 && nm < 440) {
        r = (440 - nm) / 60;
        b = 1;
    } else if (nm >= 440 && nm < 490) {
        g = (nm - 440) / 50;
        b = 1;
    } else if (nm >= 490 && nm < 510) {
        g = 1;
        b = (510 - nm) / 20;
    } else if (nm >= 510 && nm < 580) {
        r = (nm - 510) / 70;
        g = 1;
    } else if (nm >= 580 && nm < 645) {
        r = 1;
        g = (645 - nm) / 65;
    } else if (nm >= 645 && nm < 780) {
        r = 1;
    }
    double factor = 1;
    if (nm >= 380 && nm < 420)
        factor = 0.3 + 0.7 * (nm - 380) / 40;
    else if (nm >= 700 && nm < 780)
        factor = 0.3 + 0.7 * (780 - nm) / 80;
    // Zero channels stay 0, and the others get the exponent 0.8. For example, 600 nm gives r = 1
    // and g = 45/65 ≈ 0.69, so the colour is (255, 190, 0).
    auto channel = [factor](double v) {
        return v == 0 ? 0 : qRound(255 * std::pow(v * factor, 0.8));
    };
    return QColor(channel(r), channel(g), channel(b));
}

} // namespace MrvHelper
