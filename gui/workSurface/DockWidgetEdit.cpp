/*
 * Builds a dock with two pages inside a sliding stack. Index 0 holds the no-selection title above
 * the edit manager's side pages, and index 1 holds the selection title above the selection
 * rubrics. The current-view signal and each recognition view's selection signal both lead to
 * adapt. adapt hides the dock when there is no recognition view and otherwise slides to the page
 * that fits the selection. Borrowed widgets are returned to their recorded parents in the
 * destructor.
 */
#include "gui/workSurface/DockWidgetEdit.h"

#include "gui/recogView/RecogView.h"
#include "kernel/AbstractDoc.h"
#include "gui/workSurface/EditManager.h"
#include "gui/workSurface/SelNoneTitleWidget.h"
#include "gui/workSurface/SelTitleWidget.h"
#include "gui/workSurface/currentDocView.h"
#include "mrvHelper/RubricWidget.h"
#include "mrvHelper/SlidingStackedWidget.h"

#include <QFrame>
#include <QVBoxLayout>

DockWidgetEdit::DockWidgetEdit(QWidget* parent) : MrvHelper::QDockWidgetX(parent)
{
    setObjectName(QStringLiteral("dockWidgetEdit"));
    // An empty widget as the title bar hides the dock's standard title bar.
    setTitleBarWidget(new QWidget(this));

    m_pagesRubrics = new MrvHelper::RubricWidget;
    m_selRubrics = new MrvHelper::RubricWidget;
    for (MrvHelper::RubricWidget* rubrics : {m_pagesRubrics, m_selRubrics})
        rubrics->setFrameShape(QFrame::NoFrame);

    // Without an edit manager, both stacks start without pages or titles.
    m_editManager = EditManager::current();
    QWidget* noneTitle = nullptr;
    QWidget* selTitle = nullptr;
    if (m_editManager) {
        const QStringList ids = EditManager::sidePageIds();
        const QList<QWidget*> pages = m_editManager->sidePages();
        for (int i = 0; i < pages.size(); ++i) {
            // Called before addRubric, so the page's original parent is recorded before the rubric
            // widget takes it over.
            borrow(pages[i]);
            // ids.value gives an empty id for any page beyond the id list.
            m_pagesRubrics->addRubric(QString(), pages[i], true, QString(), ids.value(i));
        }
        noneTitle = m_editManager->selNoneTitleWidget();
        selTitle = m_editManager->selTitleWidget();
        borrow(noneTitle);
        borrow(selTitle);
    }

    m_stack = new MrvHelper::SlidingStackedWidget(this);
    m_stack->setSpeed(450);
    m_stack->setAnimation(QEasingCurve::InOutCubic);
    // The order matters: adapt maps "no selection" to index 0 and any selection to index 1.
    m_stack->addWidget(makePage(noneTitle, m_pagesRubrics));
    m_stack->addWidget(makePage(selTitle, m_selRubrics));
    setWidget(m_stack);

    connectCurrentDocViewChanged(this, &DockWidgetEdit::on_currViewChanged);
    // Called once directly, so the dock matches the current view at construction time.
    on_currViewChanged();
}

DockWidgetEdit::~DockWidgetEdit()
{
    // Back to the manager before the rubric widgets go, which would take the pages with them.
    for (const auto& entry : m_borrowed) {
        // A QPointer that has gone null means the page or its old parent was destroyed meanwhile,
        // and that entry is skipped.
        if (entry.first && entry.second)
            entry.first->setParent(entry.second);
    }
}

void DockWidgetEdit::borrow(QWidget* page)
{
    if (page)
        m_borrowed.append(qMakePair(QPointer<QWidget>(page), QPointer<QWidget>(page->parentWidget())));
}

QWidget* DockWidgetEdit::makePage(QWidget* title, MrvHelper::RubricWidget* rubrics)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (title)
        layout->addWidget(title);
    layout->addWidget(rubrics, 1);
    return page;
}

void DockWidgetEdit::on_viewCreated(AbstractView* pView)
{
    // Only recognition views carry a selection; UniqueConnection keeps repeated announcements from
    // adding duplicate connections.
    if (auto* view = qobject_cast<RecogView*>(pView))
        connect(view, &RecogView::si_selectionChanged, this, &DockWidgetEdit::on_selectionChanged,
                Qt::UniqueConnection);
}

void DockWidgetEdit::on_currViewChanged()
{
    // Views are announced when they become current; connecting twice is harmless.
    on_viewCreated(currentDocView().view);
    adapt();
}

void DockWidgetEdit::on_selectionChanged()
{
    adapt();
}

void DockWidgetEdit::adapt()
{
    auto* view = qobject_cast<RecogView*>(currentDocView().view);
    setVisible(view != nullptr);
    if (!view)
        return;
    const int page = view->selection().isNone() ? 0 : 1;
    // Slides only on a real change, so repeated adapt calls don't restart the animation.
    if (m_stack->currentIndex() != page)
        m_stack->slideInIdx(page);
}
