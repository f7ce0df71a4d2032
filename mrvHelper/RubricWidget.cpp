/*
 * Lays out rubrics in a scroll area, each a RubricTitleWidget above a container that holds the
 * content. Per-rubric data sits in parallel lists of titles, containers, contents and last focus
 * widgets that share one index. Title clicks, key commands and restoreExpanded all change the
 * state through setRubricExpanded, which also mirrors it into RubricContentWidget contents. An
 * application-wide focus handler tracks which rubric holds the focus and marks its title. An
 * application-wide event filter follows contents being shown or hidden and takes Alt+arrow and Tab
 * keys while a rubric has the focus.
 */
#include "mrvHelper/RubricWidget.h"

#include "mrvHelper/ActionToolButton.h"
#include "mrvHelper/RubricContentWidget.h"
#include "mrvHelper/RubricTitleWidget.h"
#include "mrvHelper/keyFocusTools.h"
#include "mrvHelper/widgetTools.h"

#include <QApplication>
#include <QDataStream>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace MrvHelper {

namespace {

// Hidden on purpose, as opposed to not shown yet because no ancestor has been shown.
bool isHiddenByApp(const QWidget* w)
{
    return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

bool contains(const QWidget* outer, const QWidget* w)
{
    // True for the widget itself as well as for any descendant.
    return outer == w || outer->isAncestorOf(w);
}

} // namespace

RubricWidget::RubricWidget(QWidget* parent)
    : QScrollArea(parent)
{
    // The inner widget is resized with the viewport, so the rubrics take its width.
    setWidgetResizable(true);
    auto* inner = new QWidget;
    m_layout = new QVBoxLayout(inner);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The trailing stretch keeps the rubrics at the top; every later widget is inserted before it.
    m_layout->addStretch(1);
    setWidget(inner);
    connect(qApp, &QApplication::focusChanged, this, &RubricWidget::on_focusChanged);
    // Filtering the whole application lets key presses to any focused child reach handleKey.
    qApp->installEventFilter(this);
}

RubricWidget::~RubricWidget()
{
    // The rubrics die after this body; focus changes on the way must not walk their lists.
    disconnect(qApp, nullptr, this, nullptr);
    qApp->removeEventFilter(this);
    // Each content got this filter in addRubric.
    for (QWidget* content : m_contents)
        content->removeEventFilter(this);
    m_titles.clear();
    m_containers.clear();
    m_contents.clear();
    m_lastFocusWidgets.clear();
}

// ---- Rubrics -----------------------------------------------------------------------------------

void RubricWidget::addRubric(const QString& title, QWidget* content, bool expanded, const QString& toolTip,
                             const QString& id)
{
    // The settings of a RubricContentWidget take precedence: its title and tool tip when not
    // empty, and its style and expansion state always, so the expanded argument is then ignored.
    // The merged values are written back. Example: addRubric("A", w, false) with w titled "B" and
    // expanded gives the title "B", expanded.
    QString rubricTitle = title;
    QString style;
    QString tip = toolTip;
    auto* own = qobject_cast<RubricContentWidget*>(content);
    if (own) {
        if (!own->m_title.isEmpty())
            rubricTitle = own->m_title;
        style = own->m_titleStyle;
        expanded = own->m_expanded;
        if (!own->m_toolTip.isEmpty())
            tip = own->m_toolTip;
        own->m_title = rubricTitle;
        own->m_titleStyle = style;
        own->m_expanded = expanded;
        own->m_toolTip = tip;
    }

    auto* titleBar = new RubricTitleWidget;
    titleBar->setTitle(rubricTitle);
    if (!style.isEmpty())
        titleBar->setStyleSheet(style);
    titleBar->setExpanded(expanded);
    titleBar->setToolTip(tip);
    titleBar->setID(id);
    connect(titleBar, &RubricTitleWidget::si_clicked, this, &RubricWidget::on_titleClicked);
    if (own) {
        // Title elements added to the content before it joined are moved into the bar.
        for (const RubricContentWidget::PendingElement& e : own->m_pendingElements)
            titleBar->addWidget(e.widget, e.onlyWhileExpanded, e.rightAligned);
        own->m_pendingElements.clear();
    }

    auto* container = new QWidget;
    auto* containerLayout = new QVBoxLayout(container);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    containerLayout->addWidget(content);
    // The container follows the content's size policy, so the layout stretches it the same way.
    container->setSizePolicy(content->sizePolicy());

    m_titles.append(titleBar);
    m_containers.append(container);
    m_contents.append(content);
    m_lastFocusWidgets.append(nullptr);
    // Title and container go in just before the stretch, after any earlier rubrics and user
    // widgets.
    const int stretchPos = m_layout->count() - 1;
    m_layout->insertWidget(stretchPos, titleBar);
    m_layout->insertWidget(stretchPos + 1, container);
    // Lets eventFilter see the content being shown or hidden.
    content->installEventFilter(this);

    updateVis(m_titles.size() - 1);
    updateFocusProp();
    updateGeometry();
}

void RubricWidget::updateVis(int index)
{
    if (index < 0 || index >= m_titles.size())
        return;
    // A content hidden by the application hides its whole rubric; otherwise the container shows
    // only while expanded.
    const bool shown = !isHiddenByApp(m_contents[index]);
    m_titles[index]->setVisible(shown);
    m_containers[index]->setVisible(shown && m_titles[index]->isExpanded());
}

QString RubricWidget::rubricTitle(int index) const
{
    // An index out of range gives an empty string, here and in the three getters below.
    return index >= 0 && index < m_titles.size() ? m_titles[index]->title() : QString();
}

QString RubricWidget::rubricTitleStyle(int index) const
{
    return index >= 0 && index < m_titles.size() ? m_titles[index]->styleSheet() : QString();
}

QString RubricWidget::rubricToolTip(int index) const
{
    return index >= 0 && index < m_titles.size() ? m_titles[index]->toolTip() : QString();
}

QString RubricWidget::rubricID(int index) const
{
    return index >= 0 && index < m_titles.size() ? m_titles[index]->ID() : QString();
}

bool RubricWidget::isRubricExpanded(int index) const
{
    return index >= 0 && index < m_titles.size() && m_titles[index]->isExpanded();
}

// Returns the first match, so of duplicate IDs only the first rubric is found.
int RubricWidget::rubricIndFromID(const QString& id) const
{
    for (int i = 0; i < m_titles.size(); ++i) {
        if (m_titles[i]->ID() == id)
            return i;
    }
    return -1;
}

// Applies the value to the title bar and mirrors it into the content's field, which the
// RubricContentWidget getters read; returns false for a bad index.
bool RubricWidget::setTitleBarText(int index, const QString& value, void (RubricTitleWidget::*apply)(const QString&),
                                   QString RubricContentWidget::*stored)
{
    if (index < 0 || index >= m_titles.size())
        return false;
    (m_titles[index]->*apply)(value);
    if (auto* own = qobject_cast<RubricContentWidget*>(m_contents[index]))
        own->*stored = value;
    return true;
}

void RubricWidget::setRubricTitle(int index, const QString& title)
{
    // Title and style can change the bar's size; a tool tip cannot, so setRubricToolTip skips the
    // geometry update.
    if (setTitleBarText(index, title, &RubricTitleWidget::setTitle, &RubricContentWidget::m_title))
        updateGeometry();
}

void RubricWidget::setRubricTitleStyle(int index, const QString& style)
{
    if (setTitleBarText(index, style, &RubricTitleWidget::setStyleSheet, &RubricContentWidget::m_titleStyle))
        updateGeometry();
}

void RubricWidget::setRubricToolTip(int index, const QString& toolTip)
{
    setTitleBarText(index, toolTip, &RubricTitleWidget::setToolTip, &RubricContentWidget::m_toolTip);
}

void RubricWidget::setRubricID(int index, const QString& id)
{
    if (index >= 0 && index < m_titles.size())
        m_titles[index]->setID(id);
}

void RubricWidget::setRubricExpanded(int index, bool expanded, bool recursive)
{
    if (index < 0 || index >= m_titles.size())
        return;
    // Nested rubrics are set before the early return below, so they follow even when this rubric
    // already has the state.
    if (recursive) {
        if (auto* nested = qobject_cast<RubricWidget*>(m_contents[index]))
            nested->setAllRubricsExpanded(expanded, true);
    }
    if (m_titles[index]->isExpanded() == expanded)
        return;
    m_titles[index]->setExpanded(expanded);
    updateVis(index);
    updateGeometry();
    // RubricContentWidget::setRubricExpanded relies on this emission of the content's own signal
    // when it forwards a change.
    if (auto* own = qobject_cast<RubricContentWidget*>(m_contents[index])) {
        own->m_expanded = expanded;
        emit own->si_rubricExpandedChanged(expanded);
    }
    emit si_rubricExpandedChanged(index, expanded);
}

void RubricWidget::setAllRubricsExpanded(bool expanded, bool recursive)
{
    for (int i = 0; i < m_titles.size(); ++i)
        setRubricExpanded(i, expanded, recursive);
}

void RubricWidget::on_titleClicked()
{
    // Finds which title bar sent the click; gives -1 if the sender is none of them.
    const int index = m_titles.indexOf(qobject_cast<RubricTitleWidget*>(sender()));
    if (index >= 0)
        setRubricExpanded(index, !m_titles[index]->isExpanded(), false);
}

void RubricWidget::addRubricTitleElement(int index, QWidget* widget, bool onlyWhileExpanded, bool rightAligned)
{
    if (index >= 0 && index < m_titles.size())
        m_titles[index]->addWidget(widget, onlyWhileExpanded, rightAligned);
}

void RubricWidget::addRubricTitleElement(int index, QAction* action, bool onlyWhileExpanded, bool rightAligned)
{
    // Checked before the button is created, so a bad index creates none.
    if (index < 0 || index >= m_titles.size())
        return;
    addRubricTitleElement(index, new ActionToolButton(nullptr, action), onlyWhileExpanded, rightAligned);
}

void RubricWidget::addUserWidget(QWidget* widget)
{
    // User widgets have no rubric index; they take part only in the layout and the size hints.
    m_userWidgets.append(widget);
    m_layout->insertWidget(m_layout->count() - 1, widget);
    updateGeometry();
}

// ---- Size hints ----------------------------------------------------------------------------------

QSize RubricWidget::sizeHint() const
{
    // The width is the widest of all contents, user widgets and titles, hidden ones included, plus
    // margins and a vertical scroll bar. The height adds each visible title's frame height, the
    // hint of each expanded content and each visible user widget. Example: two shown titles of 20,
    // one expanded content of 100 and margins of 0 give 140.
    const QMargins m = contentsMargins();
    int width = 0;
    int height = 0;
    for (const QList<QWidget*>* list : {&m_contents, &m_userWidgets}) {
        for (const QWidget* w : *list)
            width = std::max(width, w->sizeHint().width());
    }
    for (int i = 0; i < m_titles.size(); ++i) {
        width = std::max(width, m_titles[i]->sizeHint().width());
        if (isHiddenByApp(m_titles[i]))
            continue;
        height += m_titles[i]->frameGeometry().height();
        if (m_titles[i]->isExpanded())
            height += m_contents[i]->sizeHint().height();
    }
    for (const QWidget* w : m_userWidgets) {
        if (!isHiddenByApp(w))
            height += w->sizeHint().height();
    }
    width += m.left() + m.right() + verticalScrollBar()->sizeHint().width();
    return QSize(width, height + m.top() + m.bottom());
}

QSize RubricWidget::minimumSizeHint() const
{
    // Only visible titles count toward the minimum height; the contents are left to the scroll
    // area.
    int height = 0;
    for (const RubricTitleWidget* t : m_titles) {
        if (!isHiddenByApp(t))
            height += t->sizeHint().height();
    }
    const QMargins m = contentsMargins();
    return QSize(QScrollArea::minimumSizeHint().width(), height + m.top() + m.bottom());
}

// ---- Saving the expansion states ---------------------------------------------------------------------

bool RubricWidget::takesPartInSaving(int index) const
{
    // Plain widgets always take part; a RubricContentWidget can opt out.
    const auto* own = qobject_cast<const RubricContentWidget*>(m_contents[index]);
    return !own || own->isSaveRestoreExpEnabled();
}

QByteArray RubricWidget::saveExpanded() const
{
    QByteArray state;
    QDataStream out(&state, QIODevice::WriteOnly);
    // restoreExpanded uses the same version and byte order. The data is a qint32 count followed by
    // one ID and one expanded flag per rubric that takes part.
    out.setVersion(16);
    out.setByteOrder(QDataStream::BigEndian);
    QList<int> taking;
    for (int i = 0; i < m_titles.size(); ++i) {
        if (takesPartInSaving(i))
            taking.append(i);
    }
    out << qint32(taking.size());
    for (int i : taking)
        out << m_titles[i]->ID() << m_titles[i]->isExpanded();
    return state;
}

void RubricWidget::restoreExpanded(const QByteArray& state)
{
    // Empty data leaves every rubric as it is.
    if (state.isEmpty())
        return;
    QDataStream in(state);
    in.setVersion(16);
    in.setByteOrder(QDataStream::BigEndian);
    qint32 count = 0;
    in >> count;
    // A damaged count cannot run the loop past the data: the stream stops at its end.
    for (qint32 k = 0; k < count && in.status() == QDataStream::Ok; ++k) {
        QString id;
        bool expanded = false;
        in >> id >> expanded;
        // Stops at the first incomplete pair.
        if (in.status() != QDataStream::Ok)
            break;
        const int index = rubricIndFromID(id);
        // Unknown IDs are skipped, a duplicated ID reaches only its first rubric, and unlisted
        // rubrics keep their state; the changes still emit the expansion signals.
        if (index >= 0 && takesPartInSaving(index))
            setRubricExpanded(index, expanded, false);
    }
}

// ---- Focus and keyboard ------------------------------------------------------------------------------

void RubricWidget::on_focusChanged(QWidget*, QWidget* pNew)
{
    const int previous = m_focusRubric;
    m_focusRubric = -1;
    if (pNew) {
        // A content match also records the widget for activateRubric; a title match, checked
        // second, sets only the focus rubric.
        for (int i = 0; i < m_contents.size(); ++i) {
            if (contains(m_contents[i], pNew)) {
                m_focusRubric = i;
                m_lastFocusWidgets[i] = pNew;
                break;
            }
        }
        for (int i = 0; i < m_titles.size(); ++i) {
            if (contains(m_titles[i], pNew)) {
                m_focusRubric = i;
                break;
            }
        }
        // Kept after the focus leaves all rubrics, so activate() can return to it.
        if (m_focusRubric >= 0)
            m_lastActiveRubric = m_focusRubric;
        // Titles are restyled only when the focus rubric changes.
        if (m_focusRubric == previous)
            return;
    } else if (previous == -1) {
        // Focus going to nothing while already outside every rubric changes nothing either.
        return;
    }
    updateFocusProp();
}

void RubricWidget::updateFocusProp()
{
    // Only the focused rubric's title gets rubricFocus true; -1 marks none.
    for (int i = 0; i < m_titles.size(); ++i)
        setPropertyAndRepolish(m_titles[i], "rubricFocus", i == m_focusRubric);
}

bool RubricWidget::isTitleReachable(int index) const
{
    return !isHiddenByApp(m_titles[index]) && m_titles[index]->isEnabled();
}

void RubricWidget::activateRubric(int index)
{
    if (index < 0 || index >= m_titles.size())
        return;
    // Tries the last focused widget if it can still take the focus, then the first focusable
    // widget of the content, then the title bar, whose focus proxy is its arrow button.
    QWidget* target = m_lastFocusWidgets[index];
    if (!target || !canWidgetHaveFocus(target))
        target = findNextFocusWidget(m_contents[index], m_contents[index]);
    if (!target)
        target = m_titles[index];
    target->setFocus(Qt::OtherFocusReason);
}

void RubricWidget::activate()
{
    window()->activateWindow();
    // The rubric that last held the focus is preferred while its title is reachable; otherwise the
    // first reachable rubric is taken.
    if (m_lastActiveRubric >= 0 && m_lastActiveRubric < m_titles.size() && isTitleReachable(m_lastActiveRubric)) {
        activateRubric(m_lastActiveRubric);
        return;
    }
    for (int i = 0; i < m_titles.size(); ++i) {
        if (isTitleReachable(i)) {
            activateRubric(i);
            return;
        }
    }
}

void RubricWidget::scrollToActiveRubric()
{
    if (m_focusRubric < 0 || m_focusRubric >= m_titles.size())
        return;
    // Only a visible content is scrolled to; the title goes last, so it wins when both cannot fit.
    if (m_contents[m_focusRubric]->isVisible())
        ensureWidgetVisible(m_contents[m_focusRubric], 0, 0);
    ensureWidgetVisible(m_titles[m_focusRubric], 0, 0);
}

void RubricWidget::activateAndScroll(int index)
{
    activateRubric(index);
    // Once the layout has settled.
    QTimer::singleShot(1, this, &RubricWidget::scrollToActiveRubric);
}

bool RubricWidget::eventFilter(QObject* pObj, QEvent* pEvent)
{
    const QEvent::Type type = pEvent->type();
    if (type == QEvent::ShowToParent || type == QEvent::HideToParent) {
        // The filter also sees every other widget of the application; the index check keeps only
        // rubric contents.
        const int index = m_contents.indexOf(qobject_cast<QWidget*>(pObj));
        if (index >= 0) {
            updateVis(index);
            updateGeometry();
        }
    } else if (type == QEvent::KeyPress && m_keyboardEnabled && m_focusRubric >= 0
               && !QApplication::activePopupWidget()) {
        // Keys are taken only with keyboard handling on, a rubric holding the focus and no pop-up
        // open; a true result swallows the event.
        return handleKey(static_cast<QKeyEvent*>(pEvent));
    }
    return QScrollArea::eventFilter(pObj, pEvent);
}

bool RubricWidget::handleKey(QKeyEvent* event)
{
    // Arrow keys may carry the keypad flag; only the four real modifiers count.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    // Collapsing hides the focused widget, which moves the focus and resets m_focusRubric.
    const int current = m_focusRubric;
    if (mods == Qt::AltModifier) {
        switch (key) {
        case Qt::Key_Right:
        case Qt::Key_Left:
            // Alt+Right expands and Alt+Left collapses, then the focus goes back into the same
            // rubric.
            setRubricExpanded(current, key == Qt::Key_Right, false);
            activateAndScroll(current);
            return true;
        case Qt::Key_Down:
            // Alt+Down and Alt+Up move to the nearest reachable title in that direction; at the
            // end nothing moves, but the key is still consumed.
            for (int i = current + 1; i < m_titles.size(); ++i) {
                if (isTitleReachable(i)) {
                    activateAndScroll(i);
                    break;
                }
            }
            return true;
        case Qt::Key_Up:
            for (int i = current - 1; i >= 0; --i) {
                if (isTitleReachable(i)) {
                    activateAndScroll(i);
                    break;
                }
            }
            return true;
        default:
            break;
        }
    }
    // Any other Ctrl, Alt or Meta combination passes through.
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Tab, and Shift+Tab or Backtab, stay inside the rubric instead of leaving it.
        moveFocusWithinRubric(key == Qt::Key_Backtab || (mods & Qt::ShiftModifier));
        return true;
    }
    return false;
}

void RubricWidget::moveFocusWithinRubric(bool backwards)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    QWidget* content = m_contents[m_focusRubric];
    QWidget* target = nullptr;
    // From inside the content the focus steps to the neighbouring widget; from the title it goes
    // to the content's first focusable widget. Without a target the focus stays where it is.
    if (contains(content, focus))
        target = backwards ? findPreviousFocusWidget(focus, content) : findNextFocusWidget(focus, content);
    else
        target = findNextFocusWidget(content, content);
    if (target)
        target->setFocus(Qt::TabFocusReason);
}

} // namespace MrvHelper
