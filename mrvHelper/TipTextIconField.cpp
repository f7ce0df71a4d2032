/*
 * Combines a text label and an icon label into one fixed-size field that handles the mouse itself.
 * The children ignore mouse events. A release or a tool-tip event shows the help text through
 * TipLabelX, and entering or leaving the field toggles a hover fill painted over the whole area.
 */
#include "mrvHelper/TipTextIconField.h"

#include "mrvHelper/IconLabel.h"
#include "mrvHelper/TipLabelX.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace MrvHelper {

TipTextIconField::TipTextIconField(QWidget* parent)
    : QFrame(parent)
    , m_textLabel(new QLabel(this))
    , m_iconLabel(new IconLabel(this))
{
    // The field itself answers clicks and tool tips for the whole area.
    m_textLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_iconLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The layout has no margins and 2 px between text and icon. Both children stay hidden until
    // setText or setIcon gives them content.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_textLabel);
    layout->addWidget(m_iconLabel);
    m_textLabel->hide();
    m_iconLabel->hide();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

TipTextIconField::~TipTextIconField() = default;

void TipTextIconField::setText(const QString& text)
{
    m_textLabel->setText(text);
    m_textLabel->setVisible(!text.isEmpty());
}

QString TipTextIconField::text() const
{
    return m_textLabel->text();
}

void TipTextIconField::setIcon(const QIcon& icon)
{
    m_iconLabel->setIcon(icon);
    m_iconLabel->setVisible(!icon.isNull());
}

QIcon TipTextIconField::icon() const
{
    return m_iconLabel->icon();
}

void TipTextIconField::setHoverColor(const QColor& c)
{
    // An unchanged colour skips the repaint.
    if (c == m_hoverColor)
        return;
    m_hoverColor = c;
    update();
}

void TipTextIconField::enterEvent(QEvent* e)
{
    m_hovered = true;
    update();
    QFrame::enterEvent(e);
}

void TipTextIconField::leaveEvent(QEvent* e)
{
    m_hovered = false;
    update();
    QFrame::leaveEvent(e);
}

void TipTextIconField::paintEvent(QPaintEvent*)
{
    // An invalid colour turns the hover fill off. QFrame::paintEvent is not called, so no frame is
    // drawn whatever frame style is set.
    if (m_hoverColor.isValid() && m_hovered) {
        QPainter p(this);
        p.fillRect(rect(), m_hoverColor);
    }
}

// The empty handler keeps the press from the base class and leaves it accepted; the tip opens on
// release instead.
void TipTextIconField::mousePressEvent(QMouseEvent*)
{
}

void TipTextIconField::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_helpText.isEmpty())
        TipLabelX::showText(e->globalPos(), m_helpText, this);
}

bool TipTextIconField::event(QEvent* e)
{
    // With help text, the tool-tip event is consumed; without it, QFrame handles the event as
    // usual.
    if (e->type() == QEvent::ToolTip && !m_helpText.isEmpty()) {
        TipLabelX::showText(static_cast<QHelpEvent*>(e)->globalPos(), m_helpText, this);
        return true;
    }
    return QFrame::event(e);
}

} // namespace MrvHelper
