/*
 * Small overrides that each keep one value and feed it into Qt's sizing, pop-up or painting calls.
 */
#include "gui/managers/widgets/SmallWidgets.h"

#include <QPainter>

SpacerWidget::SpacerWidget(int width, int height, QWidget* parent) : SpacerWidget(QSize(width, height), parent) {}

SpacerWidget::SpacerWidget(const QSize& size, QWidget* parent) : QWidget(parent)
{
    setFixedSize(size);
}

SizeHintWidget::SizeHintWidget(int width, int height, QWidget* parent) : SizeHintWidget(QSize(width, height), parent) {}

SizeHintWidget::SizeHintWidget(const QSize& size, QWidget* parent) : QWidget(parent), m_sizeHint(size) {}

void QComboBoxX::showPopup()
{
    m_open = true;
    QComboBox::showPopup();
}

void QComboBoxX::hidePopup()
{
    QComboBox::hidePopup();
    // Cleared only after the base call, so isOpen still holds while the pop-up closes.
    m_open = false;
}

QSize QTreeWidgetX::sizeHint() const
{
    if (m_desiredSize == QSize(-1, -1))
        return QAbstractScrollArea::sizeHint();
    return m_desiredSize;
}

void QWidgetX::paintEvent(QPaintEvent* event)
{
    // With no brush set, the widget paints as a plain widget does.
    if (m_background.style() == Qt::NoBrush) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), m_background);
}
