#pragma once
// A dock that hosts the edit manager's side-panel pages in two rubric stacks: the pages of the
// work areas under the title without selection, and the selection's pages under the selection
// title. It slides between the two as the selection changes and shows itself only while the
// current view is a recognition view.
//
// The pages stay the edit manager's: they are borrowed while the dock lives and handed back to
// the manager's host when it goes, so that the manager keeps adapting them.

#include "mrvHelper/QDockWidgetX.h"

#include <QList>
#include <QPointer>

class AbstractView;
class EditManager;

namespace MrvHelper {
class RubricWidget;
class SlidingStackedWidget;
}

class DockWidgetEdit : public MrvHelper::QDockWidgetX
{
    Q_OBJECT

public:
    explicit DockWidgetEdit(QWidget* parent = nullptr);
    ~DockWidgetEdit() override;

    MrvHelper::RubricWidget* pagesRubrics() const { return m_pagesRubrics; }
    MrvHelper::RubricWidget* selectionRubrics() const { return m_selRubrics; }
    MrvHelper::SlidingStackedWidget* stack() const { return m_stack; }

protected slots:
    void on_viewCreated(AbstractView* pView);
    void on_currViewChanged();
    void on_selectionChanged();
    void adapt();

private:
    QWidget* makePage(QWidget* title, MrvHelper::RubricWidget* rubrics);
    void borrow(QWidget* page);

    MrvHelper::RubricWidget* m_pagesRubrics;
    MrvHelper::RubricWidget* m_selRubrics;
    MrvHelper::SlidingStackedWidget* m_stack;
    QPointer<EditManager> m_editManager;
    // Each borrowed page with the widget it came from.
    QList<QPair<QPointer<QWidget>, QPointer<QWidget>>> m_borrowed;
};
