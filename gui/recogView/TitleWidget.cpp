/*
 * Builds a title bar of three horizontal sections: the left tool bar, a centred title with its
 * help field, and the right tool bar. Both tool bars stay hidden until they get their first action
 * or widget. The mouse handling is a small state machine over m_splitEnabled and m_dragging. A
 * left press on the top handle rows starts a drag and records the global y, each move reports the
 * distance from that press, and the release ends the drag. Every other press or release is
 * ignored, so it reaches the parent. Moves without a drag only switch the cursor.
 */
#include "gui/recogView/TitleWidget.h"

#include "gui/managers/HelpField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolBar>

namespace {

QToolBar* createToolBar(QWidget* parent)
{
    QToolBar* bar = new QToolBar(parent);
    bar->setMouseTracking(true);
    // An own cursor, so that the split cursor of the title bar never shows over the buttons.
    bar->setCursor(bar->cursor());
    bar->hide();
    return bar;
}

} // namespace

TitleWidget::TitleWidget(QWidget* parent)
    : QFrame(parent)
{
    m_title = new QLabel(this);
    // The label lets mouse events through to the title bar, so a press on the title text within
    // the handle rows still starts a split.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_help = new HelpField(this);
    // As with the tool bars, an own cursor keeps the split cursor off the help field.
    m_help->setCursor(m_help->cursor());
    // The title is at least as tall as the help field, so the bar keeps its height when the help
    // field is hidden or the title is empty.
    m_title->setMinimumHeight(m_help->sizeHint().height());
    m_leftBar = createToolBar(this);
    m_rightBar = createToolBar(this);
    // Keeps the right bar's size while it has no action yet.
    m_rightBar->addWidget(new QWidget(m_rightBar));

    QHBoxLayout* left = new QHBoxLayout;
    left->setContentsMargins(6, 3, 3, 3);
    left->addWidget(m_leftBar);
    QHBoxLayout* centre = new QHBoxLayout;
    centre->setContentsMargins(5, 5, 5, 5);
    centre->setSpacing(5);
    centre->addStretch();
    centre->addWidget(m_title);
    centre->addWidget(m_help);
    centre->addStretch();
    QHBoxLayout* right = new QHBoxLayout;
    right->setContentsMargins(3, 3, 3, 3);
    right->addWidget(m_rightBar);

    QHBoxLayout* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(left);
    layout->addLayout(centre);
    layout->addLayout(right);

    // An explicit minimum of 1 lets the layout shrink the bar below the width of its contents.
    setMinimumWidth(1);
    // Tracking delivers moves with no button pressed, which mouseMoveEvent needs to switch the
    // cursor while hovering.
    setMouseTracking(true);
}

void TitleWidget::setTitle(const QString& title) { m_title->setText(title); }

QString TitleWidget::title() const { return m_title->text(); }

void TitleWidget::setHelpText(const QString& text) { m_help->setHelpText(text); }

QString TitleWidget::helpText() const { return m_help->helpText(); }

void TitleWidget::addAction(QAction* action, bool right)
{
    toolBar(right)->addAction(action);
    toolBar(right)->show();
}

void TitleWidget::addWidget(QWidget* widget, bool right)
{
    toolBar(right)->addWidget(widget);
    toolBar(right)->show();
}

void TitleWidget::setSplitEnabled(bool on)
{
    m_splitEnabled = on;
    if (!on) {
        m_dragging = false;
        // A drag cut off here emits no si_splitEnd, so receivers of si_splitStart must not rely on
        // getting the end signal.
        unsetCursor();
    }
}

bool TitleWidget::isOnSplitHandle(const QMouseEvent* event) const
{
    // Only the top m_splitHandleHeight rows count: with 6, local y 0 to 5 is the handle and y 6 is
    // not.
    return qRound(event->localPos().y()) < m_splitHandleHeight;
}

void TitleWidget::mousePressEvent(QMouseEvent* event)
{
    if (!m_splitEnabled || event->button() != Qt::LeftButton || !isOnSplitHandle(event)) {
        // Ignored events go on to the parent widget.
        event->ignore();
        return;
    }
    m_dragging = true;
    // Global coordinates, because the bar itself moves while the view resizes the panes, which
    // would shift local y under a still mouse.
    m_pressGlobalY = event->globalPos().y();
    emit si_splitStart();
}

void TitleWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_splitEnabled) {
        event->ignore();
        return;
    }
    if (m_dragging) {
        // The distance is measured from the press, not from the last move, so receivers apply it
        // to the sizes they had at si_splitStart.
        emit si_splitMove(event->globalPos().y() - m_pressGlobalY);
        return;
    }
    if (isOnSplitHandle(event))
        setCursor(Qt::SplitVCursor);
    else
        unsetCursor();
}

void TitleWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A release whose press did not start a drag goes on to the parent.
    if (!m_dragging) {
        event->ignore();
        return;
    }
    m_dragging = false;
    emit si_splitEnd();
}
