/*
 * Builds pop-up choosers out of widget actions: each puts a myActPanel into a myWidgetAction and
 * adds that action to a menu. createTransposMenu builds on createListMenu, filling a
 * TransposeListWidget with one row per transposition and marking the centre and current rows on
 * the panel.
 */
#include "valueMenus.h"

#include "TabbedMenu.h"
#include "TabulatorDelegate.h"
#include "TransposeListWidget.h"
#include "myActPanel.h"
#include "myWidgetAction.h"

#include "music/NoteLib.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QListView>
#include <QSpinBox>

namespace MrvHelper {

QSpinBox* createVolumeMenu(QMenu* menu, VolPanSlider::enumType kind, int min, int max, int value,
                           QSlider** sliderOut, QLayout** layoutOut)
{
    auto* slider = new VolPanSlider(kind, menu);
    slider->setRange(min, max);
    auto* spin = new QSpinBox(menu);
    // The slider and spin box follow each other; setValue emits only on a change, so the pair
    // settles after one round.
    QObject::connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
    QObject::connect(spin, qOverload<int>(&QSpinBox::valueChanged), slider, &QSlider::setValue);
    // The ranges are set before the value, so a value outside the spin box's default range of 0 to
    // 99 is not clamped.
    spin->setRange(min, max);
    spin->setValue(value);
    slider->setValue(value);

    auto* panel = new myActPanel(menu);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(spin);
    layout->addWidget(slider);
    QWidget::setTabOrder(spin, slider);

    auto* action = new myWidgetAction(menu);
    action->setDefaultWidget(panel);
    action->m_panel = panel;
    QObject::connect(panel, &myActPanel::onReturnKey, menu, &QWidget::close);
    QObject::connect(slider, &VolPanSlider::doubleClicked, action, &myWidgetAction::trigger);
    menu->addAction(action);
    if (sliderOut)
        *sliderOut = slider;
    if (layoutOut)
        *layoutOut = layout;
    return spin;
}

TabbedMenu* createListMenu(QWidget* parent, myWidgetAction*& action, QListView* view)
{
    auto* menu = new TabbedMenu(parent);
    action = new myWidgetAction(menu);
    menu->addAction(action);
    // The panel comes from the new action itself; the view and its layout are placed into it.
    myActPanel* panel = action->m_panel;
    auto* layout = new QVBoxLayout(panel);
    panel->setFocusPolicy(Qt::StrongFocus);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    view->setParent(panel);
    view->setFont(menu->font());
    view->setMinimumHeight(20 * QFontMetrics(menu->font()).lineSpacing());
    layout->addWidget(view);
    view->setItemDelegate(new TabulatorDelegate(panel));
    panel->m_startFocus = view;
    return menu;
}

namespace {

QListWidgetItem* transposItem(int t, QIcon* icons)
{
    // t = -3 gives "3", a tab, its name, a tab and its interval's short name; 0 has no interval
    // column.
    QString text = QString::number(qAbs(t)) + QLatin1Char('\t') + NoteLib::transposName(t);
    if (t != 0)
        text += QLatin1Char('\t') + NoteLib::transposIntervalShortName(unsigned(qAbs(t)), false);
    auto* item = new QListWidgetItem(text);
    // Index 0 is for downward, 1 for none and 2 for upward, matching the three icons the caller
    // passes.
    item->setIcon(icons[t < 0 ? 0 : t == 0 ? 1 : 2]);
    item->setData(Qt::UserRole, t);
    item->setToolTip(NoteLib::transposToolTip(t));
    return item;
}

} // namespace

TabbedMenu* createTransposMenu(QWidget* parent, int current, QIcon* icons, bool doubleClickOnly,
                               myWidgetAction** actionOut)
{
    auto* list = new TransposeListWidget;
    myWidgetAction* action = nullptr;
    TabbedMenu* menu = createListMenu(parent, action, list);
    list->m_action = action;
    const int maxT = TransposeListWidget::MAX_TRANSPOS;
    // Rows run from the largest upward transposition down, so upward values are on top; rowOf maps
    // a value to its row.
    for (int t = maxT; t >= -maxT; --t)
        list->addItem(transposItem(t, icons));
    myActPanel* panel = action->m_panel;
    panel->m_centerItem = list->item(TransposeListWidget::rowOf(0));
    // A current value out of range marks no row, but it is still stored as the action's data.
    if (current >= -maxT && current <= maxT)
        panel->m_currentItem = list->item(TransposeListWidget::rowOf(current));
    panel->m_startFocus = list;
    action->setData(current);
    QObject::connect(list, &QAbstractItemView::doubleClicked, action, &myWidgetAction::trigger);
    // Unless the menu is double-click-only, a single click or an activation already chooses, and
    // the list takes the window colour without a frame.
    if (!doubleClickOnly) {
        QObject::connect(list, &QListWidget::itemClicked, action, qOverload<QListWidgetItem*>(&myWidgetAction::onSelect));
        QObject::connect(list, &QListWidget::itemActivated, action, qOverload<QListWidgetItem*>(&myWidgetAction::onSelect));
        QPalette pal = menu->palette();
        pal.setBrush(QPalette::Base, QBrush(pal.color(QPalette::Window)));
        list->setPalette(pal);
        list->setFrameStyle(QFrame::NoFrame);
    }
    if (actionOut)
        *actionOut = action;
    return menu;
}

} // namespace MrvHelper
