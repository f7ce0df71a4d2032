/*
 * Implements the tool button's menu opening, focus moves and painting variants on top of
 * DblToolButton, with the shared proxy style set in the constructor. Mouse presses, hover and the
 * keyboard all call alignMenu before a menu opens, and the hover and keyboard paths first give
 * si_menuPoppingUp a chance to veto. Arrow keys move the focus through an enclosing grid layout if
 * one holds the button, else among the parent's direct children, else out of the tool bar along
 * the focus chain. paintEvent picks one painting mode in a fixed priority: menu-item look, hidden
 * arrow, vertical, centred label, plain.
 */
#include "myToolButton.h"

#include "TabbedMenu.h"
#include "TipLabelX.h"
#include "myToolButtonStyle.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QStyleOptionMenuItem>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolBar>

#include <memory>

namespace MrvHelper {

void addMacFocusMargin(QWidget* w)
{
    const QStyle* s = w->style();
    // The metrics are asked of w's style without an option or a widget, so they are the style's
    // general values.
    const int h = s->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, nullptr);
    const int v = s->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, nullptr);
    w->setStyleSheet(QString::asprintf(
        "QToolBar { margin-top: %ipx; margin-left: %ipx; margin-right: %ipx; margin-bottom: %ipx; }", h, v, h, v));
}

// Depth-first search: each child layout is tested with indexOf before its own children are
// searched, so the shallowest match along a branch wins.
QLayout* findParentLayout(QWidget* w, QLayout* layout)
{
    if (!layout)
        return nullptr;
    for (QObject* child : layout->children()) {
        auto* sub = qobject_cast<QLayout*>(child);
        if (!sub)
            continue;
        if (sub->indexOf(w) >= 0)
            return sub;
        if (!sub->children().isEmpty()) {
            if (QLayout* found = findParentLayout(w, sub))
                return found;
        }
    }
    return nullptr;
}

QLayout* findParentLayout(QWidget* w)
{
    QWidget* parent = w->parentWidget();
    return parent ? findParentLayout(w, parent->layout()) : nullptr;
}

myToolButton::myToolButton(QWidget* parent) : DblToolButton(parent)
{
    // Later parent changes recompute the orientation in event().
    checkOrientation();
    setStyle(theMyToolbuttonStyle());
    setAttribute(Qt::WA_MacShowFocusRect);
}

void myToolButton::checkOrientation()
{
    // The result is vertical only when the parent is a vertical tool bar and the default action
    // carries a menu; every other case resets it to horizontal.
    m_orientation = Qt::Horizontal;
    QAction* def = defaultAction();
    auto* bar = qobject_cast<QToolBar*>(parentWidget());
    if (def && def->menu() && bar)
        m_orientation = bar->orientation();
}

QPointF myToolButton::transposeMousePos(QPointF p) const
{
    return QPointF(p.y() > width() ? width() - 1 : 1, p.y());
}

bool myToolButton::event(QEvent* e)
{
    if (e->type() == QEvent::ParentChange)
        checkOrientation();
    if (m_orientation != Qt::Vertical)
        return QToolButton::event(e);
    // A vertical button maps the mouse's y onto a horizontal layout: a point below the top square
    // (y > width) becomes x = width-1, the right edge, and any other point becomes x = 1, with y
    // fixed at 1. Example: at width 24, y 30 gives x 23 and y 10 gives x 1.
    auto x = [this](const QPointF& p) -> qreal { return p.y() > width() ? width() - 1 : 1; };
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        QMouseEvent sub(e->type(), QPointF(x(me->localPos()), 1), me->button(), me->buttons(), me->modifiers());
        return QToolButton::event(&sub);
    }
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove: {
        auto* he = static_cast<QHoverEvent*>(e);
        // HoverEnter has no earlier position inside the button, so (-1, -1), outside it, is given
        // as the old one.
        const QPointF oldPos = e->type() == QEvent::HoverEnter ? QPointF(-1, -1) : QPointF(x(he->oldPosF()), 1);
        QHoverEvent sub(e->type(), QPointF(x(he->posF()), 1), oldPos, he->modifiers());
        return QToolButton::event(&sub);
    }
    default:
        return QToolButton::event(e);
    }
}

// Only a TabbedMenu takes anchors; other menus are left unchanged. Both anchors are global
// coordinates: the button's top edge and its rightmost pixel column.
void myToolButton::alignMenu()
{
    auto* tabbed = qobject_cast<TabbedMenu*>(menu());
    if (!tabbed)
        return;
    if (m_anchorMenuAbove)
        tabbed->m_bottomAnchor = mapToGlobal(QPoint(0, 0)).y();
    if (m_anchorMenuRight)
        tabbed->m_rightAnchor = mapToGlobal(QPoint(width() - 1, height() - 1)).x();
}

bool myToolButton::vetoedPopup()
{
    // proceed starts true and any listener may clear it; with no listener the popup goes ahead.
    // The write-back through the reference needs a direct connection.
    bool proceed = true;
    emit si_menuPoppingUp(proceed);
    return !proceed;
}

void myToolButton::mousePressEvent(QMouseEvent* e)
{
    alignMenu();
    QToolButton::mousePressEvent(e);
}

void myToolButton::enterEvent(QEvent* e)
{
    QToolButton::enterEvent(e);
    if (m_focusOnEnter)
        setFocus(Qt::OtherFocusReason);
    // Hover opens the menu only while the button is visible, the application is active and Alt is
    // not held.
    if (m_popupOnHover && menu() && isVisible() && QGuiApplication::applicationState() == Qt::ApplicationActive
        && !(QGuiApplication::keyboardModifiers() & Qt::AltModifier)) {
        if (!vetoedPopup()) {
            alignMenu();
            showMenu();
        }
    }
}

void myToolButton::openPopupMenu()
{
    if (!menu())
        return;
    TipLabelX::hideText();
    alignMenu();
    // The menu pops up at the button's bottom-left corner, overlapping its last pixel row.
    menu()->popup(mapToGlobal(QPoint(0, height() - 1)));
}

void myToolButton::closePopupMenu()
{
    if (menu())
        menu()->close();
}

void myToolButton::setAction(QAction* a)
{
    // The old action's connections are removed first, so a click never triggers two actions.
    if (m_action) {
        disconnect(this, &QAbstractButton::clicked, m_action.data(), &QAction::trigger);
        disconnect(m_action.data(), &QAction::changed, this, &myToolButton::updateButtonStatusFromAction);
    }
    // The menu copied for the previous action is detached if it is still the button's menu, then
    // deleted; a menu set by other means stays.
    if (m_actionMenu) {
        if (menu() == m_actionMenu)
            setMenu(nullptr);
        delete m_actionMenu;
    }
    m_action = a;
    if (!a)
        return;
    updateButtonStatusFromAction();
    connect(this, &QAbstractButton::clicked, a, &QAction::trigger);
    connect(a, &QAction::changed, this, &myToolButton::updateButtonStatusFromAction);
    if (a->menu()) {
        m_actionMenu = new QMenu(this);
        // Only the action list is copied: both menus hold the same QAction objects, so choosing an
        // entry in either one triggers the same action.
        m_actionMenu->addActions(a->menu()->actions());
        setMenu(m_actionMenu);
    }
}

void myToolButton::updateButtonStatusFromAction()
{
    // A deleted action turns m_action null, and the update then does nothing.
    if (!m_action)
        return;
    setText(m_action->text());
    setIcon(m_action->icon());
    setToolTip(m_action->toolTip());
    setWhatsThis(m_action->whatsThis());
    setEnabled(m_action->isEnabled());
}

void myToolButton::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        onActivateKey();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Without a parent there is no layout or sibling to move to, so the arrow key is ignored
        // and left to other handlers.
        if (!parentWidget()) {
            e->ignore();
            return;
        }
        moveFocusByArrow(e->key());
        // Marks the window as keyboard-driven, so focus frames are drawn after the move.
        window()->setAttribute(Qt::WA_KeyboardFocusChange);
        return;
    default:
        QAbstractButton::keyPressEvent(e);
    }
}

void myToolButton::onActivateKey()
{
    QWidget* win = window();
    if (!win->testAttribute(Qt::WA_KeyboardFocusChange)) {
        // The first key only makes the focus frame visible.
        win->setAttribute(Qt::WA_KeyboardFocusChange);
        update();
        return;
    }
    // In InstantPopup mode the key opens the menu, unless vetoed, instead of clicking; in other
    // modes it clicks the button.
    if (menu() && popupMode() == QToolButton::InstantPopup) {
        alignMenu();
        if (!vetoedPopup())
            showMenu();
        return;
    }
    click();
}

void myToolButton::moveFocusByArrow(int key)
{
    // dx and dy are each -1, 0 or 1.
    const int dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
    const int dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
    if (auto* grid = qobject_cast<QGridLayout*>(findParentLayout(this, parentWidget()->layout()))) {
        walkGrid(grid, dx, dy);
        return;
    }
    // Left and Right step to the neighbouring direct child in the parent's child order, without
    // wrapping; Up and Down leave the tool bar.
    if (dx != 0) {
        const QList<QWidget*> siblings = parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        const int i = siblings.indexOf(this) + dx;
        if (i >= 0 && i < siblings.size())
            siblings[i]->setFocus(Qt::OtherFocusReason);
        return;
    }
    leaveToolBar(dy > 0);
}

// Steps from the button's cell in direction (dx, dy), skipping empty cells and widgets without
// focus. After running off the left or right edge it turns down the column of the last cell inside
// the grid; if the very first step already leaves the grid, nothing happens. Example: with 3
// columns, the button at column 1, row 0 and Right pressed, an empty cell (2,0) is passed, (3,0)
// is outside, so the search goes on at (2,1), then (2,2), until the rows run out.
void myToolButton::walkGrid(QGridLayout* grid, int dx, int dy)
{
    int row = 0, col = 0, rowSpan = 0, colSpan = 0;
    grid->getItemPosition(grid->indexOf(this), &row, &col, &rowSpan, &colSpan);
    QPoint last(col, row);
    const QPoint own = last;
    QPoint cand(col + dx, row + dy);
    while (cand.y() >= 0 && cand.y() < grid->rowCount()) {
        if (cand.x() >= 0 && cand.x() < grid->columnCount()) {
            QLayoutItem* item = grid->itemAtPosition(cand.y(), cand.x());
            if (item && item->widget() && item->widget()->focusPolicy() != Qt::NoFocus) {
                item->widget()->setFocus(Qt::OtherFocusReason);
                return;
            }
            last = cand;
            cand += QPoint(dx, dy);
            continue;
        }
        if (last == own)
            return;
        // Past the edge: turn down the column of the last cell passed.
        dx = 0;
        dy = 1;
        cand = QPoint(last.x(), last.y() + 1);
    }
}

// Follows the focus chain forwards (down) or backwards past widgets in the same tool bar (or past
// parentless widgets when there is no tool bar parent) and stops at the first widget outside it. A
// widget met twice ends the walk and becomes the target.
void myToolButton::leaveToolBar(bool down)
{
    auto* home = qobject_cast<QToolBar*>(parentWidget());
    auto inHome = [home](QWidget* w) { return home ? w->parentWidget() == home : !w->parentWidget(); };
    QList<QWidget*> visited{this};
    QWidget* current = this;
    QWidget* target = nullptr;
    while (!target) {
        QWidget* next = down ? current->nextInFocusChain() : current->previousInFocusChain();
        if (!next)
            return;
        if (visited.contains(next)) {
            target = next;
            break;
        }
        visited.append(next);
        // Going down, a menu stands for the widget at the end of its focus-proxy chain.
        if (down && qobject_cast<QMenu*>(next)) {
            while (next->focusProxy())
                next = next->focusProxy();
        }
        if (inHome(next))
            current = next;
        else
            target = next;
    }
    auto centre = [](QWidget* w) { return w->mapToGlobal(QPoint((w->width() - 1) / 2, (w->height() - 1) / 2)); };
    // When the target sits in a tool bar, the focus goes to that bar's tab-focusable direct child
    // whose centre is nearest this button's centre, by squared global distance. Example: offsets
    // (3,4) give 25 and beat (0,6) at 36.
    if (auto* bar = qobject_cast<QToolBar*>(target->parentWidget())) {
        const QPoint own = centre(this);
        QWidget* best = nullptr;
        qint64 bestDist = 0;
        for (QWidget* w : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!(w->focusPolicy() & Qt::TabFocus))
                continue;
            const QPoint d = centre(w) - own;
            // The squares are summed in 64 bits, so large screen offsets cannot overflow.
            const qint64 dist = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
            if (!best || dist < bestDist) {
                best = w;
                bestDist = dist;
            }
        }
        if (best)
            target = best;
    }
    target->setFocus(Qt::OtherFocusReason);
}

void myToolButton::initStyleOptionMenuItem(QStyleOptionMenuItem& opt) const
{
    opt.init(this);
    opt.palette = palette();
    // Resetting the state drops whatever init set, so only the active, enabled and selected flags
    // set below are kept.
    opt.state = QStyle::State_None;
    if (window()->isActiveWindow())
        opt.state |= QStyle::State_Active;
    if (isEnabled())
        opt.state |= QStyle::State_Enabled;
    else
        opt.palette.setCurrentColorGroup(QPalette::Disabled);
    // A focused button is drawn as the highlighted menu entry.
    if (hasFocus())
        opt.state |= QStyle::State_Selected;
    opt.checkType = isCheckable() ? QStyleOptionMenuItem::Exclusive : QStyleOptionMenuItem::NotCheckable;
    opt.checked = isChecked();
    opt.text = text();
    opt.icon = icon();
    opt.menuItemType = QStyleOptionMenuItem::Normal;
    opt.tabWidth = 32;
}

QSize myToolButton::sizeHint() const
{
    if (m_menuItemLook) {
        QStyleOptionMenuItem opt;
        initStyleOptionMenuItem(opt);
        const QSize contents = opt.fontMetrics.boundingRect(opt.text).size();
        return style()->sizeFromContents(QStyle::CT_MenuItem, &opt, contents, this).expandedTo(QApplication::globalStrut());
    }
    // The contents start at (-1,-1), then add the icon size and the text's width plus its height
    // as a gap. Example: a 16x16 icon and 40x14 text give 69x15 before the style adds its margins.
    if (m_hideDropdownArrow) {
        ensurePolished();
        QStyleOptionToolButton opt;
        initStyleOption(&opt);
        QSize contents(-1, -1);
        if (opt.toolButtonStyle != Qt::ToolButtonTextOnly)
            contents += opt.iconSize;
        if (opt.toolButtonStyle != Qt::ToolButtonIconOnly) {
            const QSize text = opt.fontMetrics.boundingRect(opt.text).size();
            contents.rwidth() += text.width() + text.height();
            contents.setHeight(qMax(contents.height(), text.height()));
        }
        return style()->sizeFromContents(QStyle::CT_ToolButton, &opt, contents, this).expandedTo(QApplication::globalStrut());
    }
    const QSize s = QToolButton::sizeHint();
    // A vertical button swaps the base hint's width and height.
    return m_orientation == Qt::Vertical ? s.transposed() : s;
}

void myToolButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    ensurePolished();
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // The focus frame shows only after keyboard use in this window, which onActivateKey and the
    // arrow keys mark.
    if (!window()->testAttribute(Qt::WA_KeyboardFocusChange))
        opt.state &= ~QStyle::State_HasFocus;
    if (m_menuItemLook) {
        QStyleOptionMenuItem item;
        initStyleOptionMenuItem(item);
        p.drawControl(QStyle::CE_MenuItem, item);
    } else if (m_hideDropdownArrow) {
        opt.features &= ~(QStyleOptionToolButton::Arrow | QStyleOptionToolButton::HasMenu);
        p.drawComplexControl(QStyle::CC_ToolButton, opt);
    } else if (m_orientation == Qt::Vertical) {
        paintVertical(p, opt);
    } else if (m_centredLabel) {
        paintCentredLabel(p, opt);
    } else {
        p.drawComplexControl(QStyle::CC_ToolButton, opt);
    }
}

// Paints in three passes: the empty frame over the whole rectangle, the icon in the top square (as
// tall as the button is wide), then a second frame for the part below with a triangle pointing
// right. Example: at 24x40 the square takes rows 0 to 23 and the lower part rows 23 to 39 (17
// rows), so a = 5 & ~1 = 4, the centre is (11,31) and the triangle is (9,26), (15,30), (9,34).
void myToolButton::paintVertical(QStylePainter& p, QStyleOptionToolButton& opt)
{
    const QIcon icon = opt.icon;
    opt.icon = QIcon();
    opt.text.clear();
    opt.features = QStyleOptionToolButton::None;
    p.drawComplexControl(QStyle::CC_ToolButton, opt);
    // The icon in the top square.
    const QRect whole = opt.rect;
    opt.rect.setBottom(opt.rect.top() + (opt.rect.right() - opt.rect.left()));
    opt.icon = icon;
    p.drawControl(QStyle::CE_ToolButtonLabel, opt);
    opt.icon = QIcon();
    // The part below it, sharing the square's last row, with an arrow pointing right.
    if (opt.state & QStyle::State_MouseOver)
        opt.state |= QStyle::State_On;
    opt.rect = QRect(QPoint(0, whole.right()), QPoint(whole.right(), whole.bottom()));
    p.drawComplexControl(QStyle::CC_ToolButton, opt);
    const QRect r = opt.rect;
    // Clearing the lowest bit keeps a even, so 3 * a / 2 is exact.
    const int a = (3 * (r.bottom() - r.top() + 1) / 10) & ~1;
    const int cx = (r.left() + r.right()) / 2;
    const int cy = (r.top() + r.bottom()) / 2;
    const QPoint tri[3] = {QPoint(cx + a - 3 * a / 2, cy - 1 - a), QPoint(cx + a, cy - 1),
                           QPoint(cx + a - 3 * a / 2, cy - 1 + a)};
    const bool aa = p.testRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(QBrush(p.pen().color()));
    p.drawPolygon(tri, 3, Qt::OddEvenFill);
    // Restores the caller's antialiasing setting after the triangle.
    p.setRenderHint(QPainter::Antialiasing, aa);
}

void myToolButton::paintCentredLabel(QStylePainter& p, QStyleOptionToolButton& opt)
{
    opt.icon = QIcon();
    opt.text.clear();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);
    opt.icon = icon();
    opt.text = text();
    // The mnemonic '&' is removed before measuring, because it is not drawn.
    const QRect textRect = opt.fontMetrics.boundingRect(QString(text()).remove(QLatin1Char('&')));
    // Narrows the label equally on both sides so that icon and text sit as one centred group, with
    // the text height as the gap between them. Example: width 100, text 40x14 and icon 16 give d =
    // 15 and a label rectangle 70 wide.
    const int d = (width() - textRect.width() - textRect.height() - opt.iconSize.width()) / 2;
    opt.rect.adjust(d, 0, -d, 0);
    p.drawControl(QStyle::CE_ToolButtonLabel, opt);
}

} // namespace MrvHelper
