/*
 * Drop-down widgets that keep Qt's own item list closed: a push button painted through the style
 * as a combo box, a combo box that turns a press into a clicked() signal, a button labelled with a
 * symbol drawn by one shared proxy style, and a combo box that runs the owner's menu. The style
 * finds the symbol through the widget pointer it is handed, so it draws symbols only for
 * QDropdownSymbolButton.
 */
#include "dropdownButtons.h"

#include "menuPopup.h"
#include "musicGlyphs.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace MrvHelper {

void QDropdownMenuButton2::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    // The option is built by hand rather than taken from a real combo box, so every field the
    // style reads is set here; the state starts empty and gains only the flags below.
    QStyleOptionComboBox opt;
    opt.initFrom(this);
    opt.rect = QRect(0, 0, width(), height());
    opt.currentText = text().trimmed();
    opt.subControls = QStyle::SC_All;
    opt.editable = false;
    opt.state = QStyle::State_None;
    if (isEnabled())
        opt.state |= QStyle::State_Enabled;
    if (hasFocus())
        opt.state |= QStyle::State_HasFocus;
    if (hasMouseTracking())
        opt.state |= QStyle::State_Active;
    if (isDown())
        opt.state |= QStyle::State_Sunken;
    // Frame and arrow first, then the text label on top of them.
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

void QDropdownComboBox::mousePressEvent(QMouseEvent* e)
{
    // The base class is never called, so the combo box's own list does not open.
    if (!m_clicked && e->button() == Qt::LeftButton) {
        m_clicked = true;
        emit clicked();
    }
    e->accept();
}

void QDropdownComboBox::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Space) {
        m_clicked = true;
        emit clicked();
    }
    e->accept();
}

QDropdownSymbolButton::QDropdownSymbolButton(QWidget* parent) : QPushButton(parent)
{
    setStyle(theSymbolButtonStyle());
}

void QDropdownSymbolButton::setSymbol(wchar_t s)
{
    m_symbol = s;
    update();
}

void QDropdownSymbolButton::menuclicked()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    // Each menu action carries its symbol as an unsigned number in its data; a sender that is not
    // a QAction changes nothing.
    m_symbol = wchar_t(action->data().toUInt());
    update();
    emit symbolChanged(m_symbol);
}

QSize SymbolButtonStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                          const QWidget* widget) const
{
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    // Push buttons grow by their own height, a square of room for the symbol; e.g. 80x24 becomes
    // 104x24.
    if (type == CT_PushButton)
        s.rwidth() += s.height();
    return s;
}

void SymbolButtonStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    const auto* button = qobject_cast<const QDropdownSymbolButton*>(widget);
    const auto* opt = qstyleoption_cast<const QStyleOptionButton*>(option);
    // Only the label of a symbol button is drawn here; every other element, and every other
    // widget, goes to the proxied style.
    if (element != CE_PushButtonLabel || !button || !opt) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const int d = opt->rect.height() + 2;
    drawmorvanechar(painter, opt->rect.adjusted(0, 0, -d, 0), d, d, unsigned(button->symbol()), opt->text, nullptr,
                    d);
}

SymbolButtonStyle* theSymbolButtonStyle()
{
    static QPointer<SymbolButtonStyle> style;
    // The QPointer turns null if the style is ever deleted, and the next call then makes a new
    // one; with qApp as its parent, the application deletes it.
    if (!style) {
        style = new SymbolButtonStyle;
        style->setParent(qApp);
    }
    return style;
}

void QMenuComboBox::showPopup()
{
    // Emitted first so the owner can fill m_menu; without a menu nothing opens, and hidePopup runs
    // either way so the combo box is not left in its open state.
    emit aboutToShow();
    if (m_menu)
        menuPopup(m_menu, QRect(mapToGlobal(QPoint(0, 0)), size()));
    hidePopup();
}

} // namespace MrvHelper
