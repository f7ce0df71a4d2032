/*
 * Fills the inherited panel with a frameless list widget that takes the panel's focus and hands
 * clicked or activated items to onSelect.
 */
#include "ListAction.h"

#include "myActPanel.h"

#include <QApplication>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

namespace MrvHelper {

ListAction::ListAction(QWidget* parent) : myWidgetAction(parent)
{
    m_list = new QListWidget(m_panel);
    m_list->setFrameStyle(0);
    m_list->setFont(QApplication::font());
    m_list->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_list->setFocusPolicy(Qt::StrongFocus);
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    // Room for 32 lines, capped at three fifths of the screen: 16-pixel lines on a 1080-pixel
    // screen give min(512, 648) = 512.
    m_list->setMinimumHeight(qMin(32 * parent->fontMetrics().lineSpacing(), 3 * screenHeight / 5));
    connect(m_list, &QListWidget::itemClicked, this, qOverload<QListWidgetItem*>(&myWidgetAction::onSelect));
    connect(m_list, &QListWidget::itemActivated, this, qOverload<QListWidgetItem*>(&myWidgetAction::onSelect));
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_panel->setFocusProxy(m_list);
}

} // namespace MrvHelper
