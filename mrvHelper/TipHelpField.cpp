/*
 * Implements a clickable question-mark icon. setHelpText stores the text and shows the field when
 * the text is non-empty, hiding it otherwise. Both a mouse release and a tool-tip event pass the
 * text to TipLabelX::showText at the pointer's global position.
 */
#include "mrvHelper/TipHelpField.h"

#include "mrvHelper/TipLabelX.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyle>

namespace MrvHelper {

TipHelpField::TipHelpField(QWidget* parent, bool visible)
    : IconLabel(parent)
{
    IconLabel::setIcon(QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    setHoverColor(QColor(0, 0, 0, 30));
    setHoverShape(HoverEllipse);
    if (!visible)
        hide();
}

TipHelpField::~TipHelpField() = default;

void TipHelpField::setIcon(const QIcon& icon)
{
    IconLabel::setIcon(icon);
}

void TipHelpField::setHelpText(const QString& text)
{
    m_helpText = text;
    setVisible(!text.isEmpty());
}

void TipHelpField::setHelpText(QObject* o)
{
    setHelpText(o ? o->property("helpText").toString() : QString());
}

// The empty handler skips the base press handling and leaves the event accepted; the tip opens on
// release instead.
void TipHelpField::mousePressEvent(QMouseEvent*)
{
}

void TipHelpField::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_helpText.isEmpty())
        TipLabelX::showText(e->globalPos(), m_helpText, this);
}

bool TipHelpField::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip)
        TipLabelX::showText(static_cast<QHelpEvent*>(e)->globalPos(), m_helpText, this);
    return QWidget::event(e);
}

} // namespace MrvHelper
