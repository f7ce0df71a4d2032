/*
 * Builds pop-up menus whose single widget action hosts a panel of ordinary widgets, laid out in a
 * vertical box, a grid of menu-style buttons or rows of tool bars. Each constructor creates a
 * TabbedMenu, adds one myWidgetAction to it and lays out that action's m_panel. The add methods
 * place widgets in that layout and route their clicked signal to the action through connectButton.
 * vBoxMenu::exec pops the menu up with menuPopup and then schedules it for deletion, so one of
 * these menus is shown once. menuButton paints itself as a menu entry and moves focus through its
 * grid with the arrow keys.
 */
#include "widgetMenus.h"

#include "menuPopup.h"
#include "myActPanel.h"
#include "myToolButton.h"
#include "myWidgetAction.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDebug>
#include <QGridLayout>
#include <QKeyEvent>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>
#include <QStyleOptionViewItem>
#include <QStylePainter>
#include <QToolBar>
#include <QVBoxLayout>

namespace MrvHelper {

namespace {

// Only QAbstractButton widgets get connected; any other widget is added without a link to the
// action.
void connectButton(QWidget* w, myWidgetAction* action)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        QObject::connect(b, &QAbstractButton::clicked, action, &myWidgetAction::onButtonClicked);
}

void setupPanel(myActPanel* panel)
{
    // StrongFocus lets the panel take keyboard focus by both tab and click.
    panel->setFocusPolicy(Qt::StrongFocus);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

} // namespace

vBoxMenu::vBoxMenu(QWidget* parent)
{
    // The vBoxMenu is no QObject and does not own the menu; m_menu is a QPointer, so it turns null
    // once the menu is destroyed.
    m_menu = new TabbedMenu(parent);
    m_action = new myWidgetAction(m_menu);
    // The box is installed on the action's panel, so everything added to m_box appears inside the
    // menu.
    m_box = new QVBoxLayout(m_action->m_panel);
    setupPanel(m_action->m_panel);
    m_menu->addAction(m_action);
    // The menu is the receiver, so this connection ends when the menu is deleted.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, m_menu.data(),
                     &TabbedMenu::onApplicationStateChanged);
}

void vBoxMenu::setStartFocus(QWidget* w)
{
    m_action->m_panel->m_startFocus = w;
}

void vBoxMenu::ignoreButtonClick(QAbstractButton* b)
{
    // Undoes the connection made by connectButton, so it only has an effect after the button was
    // added.
    QObject::disconnect(b, &QAbstractButton::clicked, m_action, &myWidgetAction::onButtonClicked);
}

QAction* vBoxMenu::exec(QPoint p)
{
    if (!m_menu)
        return nullptr;
    // The menu can be destroyed while it is open; the QPointer is checked again because it is then
    // null.
    QAction* chosen = menuPopup(m_menu, p);
    if (m_menu)
        m_menu->deleteLater();
    return chosen;
}

gridMenu::gridMenu(QWidget* parent) : vBoxMenu(parent)
{
    // The grid sits inside the box (addLayout takes ownership), with no gaps between rows or
    // around the box.
    m_grid = new QGridLayout;
    m_box->addLayout(m_grid);
    m_grid->setVerticalSpacing(0);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
}

QPushButton* gridMenu::addBut(int row, int column, const QString& text, const QIcon& icon)
{
    auto* b = new menuButton(m_action->m_panel);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setText(text);
    b->setFlat(true);
    b->setIcon(icon);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The button's parent is the panel, whose layout is the box rather than the grid, so
    // keyPressEvent could not find the grid without this pointer.
    b->m_grid = m_grid;
    m_grid->addWidget(b, row, column, 1, 1);
    // Pinning the minimum to the size hint keeps the grid from squeezing the entry below its text
    // and icon.
    b->setMinimumSize(b->sizeHint());
    connectButton(b, m_action);
    return b;
}

void gridMenu::addWidget(QWidget* w, int row, int column, int rowSpan, int columnSpan)
{
    // A negative column picks the first empty cell of the row: with cells 0 and 1 taken, column
    // becomes 2; a row past the grid's last one gets column 0.
    if (column < 0) {
        column = 0;
        if (row < m_grid->rowCount()) {
            while (m_grid->itemAtPosition(row, column))
                ++column;
        }
    }
    m_grid->addWidget(w, row, column, rowSpan, columnSpan);
    connectButton(w, m_action);
}

QPushButton* gridMenu::exec(QPoint p)
{
    QAction* chosen = vBoxMenu::exec(p);
    // A null result or any other action means that no button in the panel chose the menu.
    if (chosen != m_action)
        return nullptr;
    // Reads the QObject kept in the action's data; the result is null when that object is not a
    // QPushButton.
    return qobject_cast<QPushButton*>(m_action->data().value<QObject*>());
}

barsMenu::barsMenu(QWidget* parent, int rows) : vBoxMenu(parent)
{
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    addRows(rows);
}

void barsMenu::addRows(int n)
{
    for (int i = 0; i < n; ++i) {
        // Each row is its own tool bar in the panel, stacked top to bottom by the box.
        auto* bar = new QToolBar(m_action->m_panel);
        m_box->addWidget(bar);
        bar->setFloatable(false);
        bar->setFocusPolicy(Qt::StrongFocus);
        m_rows.append(bar);
        addMacFocusMargin(bar);
    }
    // Set again on each call; it clears the menu's margin around the rows.
    m_menu->setStyleSheet(QStringLiteral("QMenu { margin: 0px; }"));
    // Focus starts on the first row unless setStartFocus later names another widget.
    if (!m_rows.isEmpty())
        m_action->m_panel->m_startFocus = m_rows.first();
}

void barsMenu::setIconSize(const QSize& s)
{
    for (QToolBar* bar : m_rows)
        bar->setIconSize(s);
    // From now on addWidget no longer takes the icon size from added buttons.
    m_iconSizeSet = true;
}

void barsMenu::addSeparator(int row)
{
    // A row past the last tool bar is ignored.
    if (row < m_rows.size())
        m_rows[row]->addSeparator();
}

void barsMenu::addWidget(QWidget* w, int row)
{
    auto* button = qobject_cast<QAbstractButton*>(w);
    // Runs before the row check, so the first button sets the icon size for every row even if its
    // row does not exist.
    if (button && !m_iconSizeSet)
        setIconSize(button->iconSize());
    if (row >= m_rows.size())
        return;
    m_rows[row]->addWidget(w);
    w->setMinimumSize(w->sizeHint());
    connectButton(w, m_action);
    // The first widget added to a row becomes that tool bar's focus proxy; setFocusProxy can
    // replace it.
    if (!m_rows[row]->focusProxy())
        m_rows[row]->setFocusProxy(w);
}

void barsMenu::setFocusProxy(QWidget* w, int row)
{
    if (row < m_rows.size())
        m_rows[row]->setFocusProxy(w);
}

// Same setup as vBoxMenu, but the menu is this object and no layout is put on the panel; the
// caller provides it.
myWidgetMenu::myWidgetMenu(QWidget* parent) : TabbedMenu(parent)
{
    m_action = new myWidgetAction(this);
    setupPanel(m_action->m_panel);
    addAction(m_action);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &TabbedMenu::onApplicationStateChanged);
}

void myWidgetMenu::setStartFocus(QWidget* w)
{
    m_action->m_panel->m_startFocus = w;
}

void myWidgetMenu::ignoreButtonClick(QAbstractButton* b)
{
    disconnect(b, &QAbstractButton::clicked, m_action, &myWidgetAction::onButtonClicked);
}

QAction* myWidgetMenu::exec(QPoint p)
{
    // Unlike vBoxMenu::exec this does not delete the menu, so it can be shown again.
    return menuPopup(this, p);
}

void menuButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionMenuItem opt;
    opt.initFrom(this);
    opt.rect = QRect(0, 0, width(), height());
    opt.icon = icon();
    opt.text = text();
    // The entry is always drawn enabled; keyboard focus is shown as the selected (highlighted)
    // menu item.
    opt.state = QStyle::State_Enabled;
    if (hasFocus())
        opt.state |= QStyle::State_Selected;
    p.drawControl(QStyle::CE_MenuItem, opt);
}

void menuButton::keyPressEvent(QKeyEvent* e)
{
    // Each arrow key becomes a one-cell step in row (dr) or column (dc); every other key goes to
    // QPushButton.
    int dr = 0, dc = 0;
    switch (e->key()) {
    case Qt::Key_Left: dc = -1; break;
    case Qt::Key_Up: dr = -1; break;
    case Qt::Key_Right: dc = 1; break;
    case Qt::Key_Down: dr = 1; break;
    default:
        QPushButton::keyPressEvent(e);
        return;
    }
    // Accepted so the arrow key does not reach the menu.
    e->accept();
    QGridLayout* grid = m_grid ? m_grid : (parentWidget() ? qobject_cast<QGridLayout*>(parentWidget()->layout()) : nullptr);
    if (!grid)
        return;
    // Finds this button's cell, then the neighbour one step away; at an edge, e.g. Right from (0,
    // 1) in a two-column grid, there is no item and focus stays.
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            QLayoutItem* own = grid->itemAtPosition(r, c);
            if (!own || own->widget() != this)
                continue;
            QLayoutItem* target = grid->itemAtPosition(r + dr, c + dc);
            QWidget* w = target ? target->widget() : nullptr;
            if (w && w->focusPolicy() != Qt::NoFocus) {
                // Marks the change as keyboard-driven so the style shows the focus.
                w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
                w->setFocus(Qt::OtherFocusReason);
                // Both buttons are repainted now because paintEvent draws the highlight from
                // hasFocus.
                repaint();
                w->repaint();
            }
            return;
        }
    }
}

void demonstrateMultiColumnMenu()
{
    auto* menu = new TabbedMenu(nullptr);
    auto* action = new myWidgetAction(menu);
    auto* box = new QVBoxLayout(action->m_panel);
    auto* grid = new QGridLayout;
    box->addLayout(grid);
    grid->setVerticalSpacing(0);
    // A QButtonGroup is exclusive by default, so after the loop only the last button stays
    // checked.
    auto* group = new QButtonGroup(action->m_panel);
    menuButton* last = nullptr;
    for (int row = 0; row < 12; ++row) {
        for (int column = 0; column < 2; ++column) {
            last = new menuButton(QStringLiteral("text"), action->m_panel);
            last->setFlat(true);
            last->setCheckable(true);
            last->setChecked(true);
            group->addButton(last);
            last->setMinimumSize(last->sizeHint());
            last->m_grid = grid;
            grid->addWidget(last, row, column);
        }
    }
    menu->addAction(action);
    action->m_panel->m_startFocus = last;
    // Prints only when the popup reports the widget action as the choice.
    if (menuPopup(menu, QPoint(100, 100)) == action)
        qDebug() << "ok";
    menu->deleteLater();
}

bool isDropdown = false;

void drawDropdown(QPainter* p, const QStyleOptionViewItem& option, QRect r, const QWidget* w)
{
    // The arrow is drawn only for a cell that is both under the mouse and selected.
    if (!(option.state & QStyle::State_MouseOver) || !(option.state & QStyle::State_Selected))
        return;
    QStyle* appStyle = QApplication::style();
    QStyleOptionComboBox combo;
    if (auto* view = qobject_cast<const QWidget*>(option.styleObject))
        combo.initFrom(view);
    combo.fontMetrics = option.fontMetrics;
    combo.palette = option.palette;
    combo.state = option.state;
    if (isDropdown)
        combo.state |= QStyle::State_Sunken;
    combo.subControls = QStyle::SC_ComboBoxArrow;
    const int hm = appStyle->pixelMetric(QStyle::PM_FocusFrameHMargin);
    const int vm = appStyle->pixelMetric(QStyle::PM_FocusFrameVMargin);
    // The combo rectangle is widened by the focus-frame margins on every side.
    combo.rect = r.adjusted(-hm, -vm, hm, vm);
    // The clip keeps just the right strip one scroll-bar extent wide: with r.right() 199 and an
    // extent of 16, columns 185 to 199.
    const int arrowLeft = r.right() + 2 - appStyle->pixelMetric(QStyle::PM_ScrollBarExtent);
    p->setClipRect(QRect(QPoint(arrowLeft, r.top()), QPoint(r.right(), r.bottom())), Qt::ReplaceClip);
    if (w && w->style()) {
        p->save();
        w->style()->drawComplexControl(QStyle::CC_ComboBox, &combo, p, nullptr);
        p->restore();
    }
    // Clipping ends up switched off, so whatever clip the caller had set is not restored.
    p->setClipping(false);
}

} // namespace MrvHelper
