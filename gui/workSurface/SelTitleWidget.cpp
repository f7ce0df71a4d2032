/*
 * Shows a back icon and a label in a clickable row. adapt remembers the view and renames the label
 * for a beat-marker selection. A left-button release takes the view's current selection, sets it
 * to none and hands it back to the view.
 */
#include "gui/workSurface/SelTitleWidget.h"

#include "gui/managers/IconManager.h"
#include "gui/recogView/RecogView.h"
#include "mrvHelper/IconLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

SelTitleWidget::SelTitleWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("selTitleWidget"));
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 0, 0, 0);
    auto* back = new MrvHelper::IconLabel(this);
    if (IconManager* icons = IconManager::current())
        back->setIcon(icons->icon(QStringLiteral("back")));
    layout->addWidget(back);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("selTitleWidgetLabel"));
    layout->addWidget(m_label, 1);
    // With no view the label starts empty.
    adapt(nullptr);
}

QString SelTitleWidget::text() const
{
    return m_label->text();
}

void SelTitleWidget::adapt(AbstractView* view)
{
    // The view is stored before the type check, so the click handler sees whichever view was
    // passed last, though it acts only on a recognition view.
    m_view = view;
    auto* recogView = qobject_cast<RecogView*>(view);
    if (!recogView)
        return;
    const RecogSel sel = recogView->selection();
    if (!sel.isBeatMarkers())
        return;
    const int count = sel.markers.size();
    // One marker gives the singular title; more give the plural with the count, for example
    // Schlagmarken (3).
    m_label->setText(count == 1 ? tr("Schlagmarke") : tr("Schlagmarken (%1)").arg(count));
}

void SelTitleWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    auto* recogView = qobject_cast<RecogView*>(m_view.data());
    // Only a left-button release clears the selection; the base handler has already run for every
    // button.
    if (event->button() != Qt::LeftButton || !recogView)
        return;
    RecogSel sel = recogView->selection();
    sel.setNone();
    recogView->setSelection(sel, false, RecogView::ScrollAllButAlways);
}

void SelTitleWidget::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
