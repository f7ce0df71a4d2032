/*
 * Answers the recognition view's questions through the hooks of the one ViewServices instance and
 * falls back on local defaults for each hook left empty. The defaults rest on the views that
 * register and unregister here and on m_currView, which only makeCurrView sets. A hook's answer
 * replaces the default entirely, so registered views and m_currView are not consulted while it is
 * installed.
 */
#include "gui/recogView/ViewServices.h"

#include "gui/recogView/AbstractView.h"
#include "gui/recogView/ScrollZoomWidget.h"

#include "kernel/recogDoc/RecogDoc.h"

ViewServices& ViewServices::instance()
{
    // A function-local static is built on the first call; the private constructor leaves this as
    // the only instance.
    static ViewServices services;
    return services;
}

int ViewServices::currSoundState() const { return soundState ? soundState() : 0; }

// With no hook the state change is refused, so the default sound state stays stopped.
bool ViewServices::changeSoundState(int state) const { return setSoundState && setSoundState(state); }

void ViewServices::setDocPlayCursor(RecogDoc* doc, double seconds) const
{
    if (setPlayCursor)
        setPlayCursor(doc, seconds);
    else
        doc->setPlayCursor(seconds);
}

AbstractView* ViewServices::currViewOfDoc(AbstractDoc* doc) const
{
    if (currDocView)
        return currDocView(doc);
    // A current view that shows another document is skipped, and the first registered view of this
    // document is used instead.
    if (m_currView && m_currView->doc() == doc)
        return m_currView;
    const QVector<AbstractView*> views = viewsOfDoc(doc);
    return views.isEmpty() ? nullptr : views.first();
}

QVector<AbstractView*> ViewServices::viewsOfDoc(AbstractDoc* doc) const
{
    if (docViews)
        return docViews(doc);
    QVector<AbstractView*> views;
    for (AbstractView* view : m_views)
        if (view->doc() == doc)
            views.append(view);
    return views;
}

void ViewServices::makeCurrView(AbstractView* view)
{
    // With the shell's hook installed, m_currView is left as it is and si_currViewChanged is not
    // emitted here.
    if (setCurrView) {
        setCurrView(view);
        return;
    }
    m_currView = view;
    emit si_currViewChanged(view);
}

void ViewServices::registerView(AbstractView* view) { m_views.append(view); }

void ViewServices::unregisterView(AbstractView* view)
{
    m_views.removeAll(view);
    // Keeps the default current view from pointing at a view that is gone.
    if (m_currView == view)
        m_currView = nullptr;
}

QWidget* ViewServices::displayModeBar(RecogView* view) const
{
    return createDisplayModeBar ? createDisplayModeBar(view) : nullptr;
}

void ViewServices::showStatusInfo(const QString& text) const
{
    if (showInfo)
        showInfo(text);
}

QStatusBar* ViewServices::mainStatusBar() const { return statusBar ? statusBar() : nullptr; }

void ViewServices::reset()
{
    // Only the hooks are cleared; registered views and m_currView stay, so views go on running on
    // the defaults.
    soundState = nullptr;
    setSoundState = nullptr;
    setPlayCursor = nullptr;
    currDocView = nullptr;
    docViews = nullptr;
    setCurrView = nullptr;
    createDisplayModeBar = nullptr;
    showInfo = nullptr;
    statusBar = nullptr;
    createTemplateEditor = nullptr;
}

void configScrollZoomWidget(ScrollZoomWidget* axis)
{
    axis->setMaxZoomF(9.99, ScrollZoomWidget::ConserveX1);
    axis->setWheelScrollF(0.05);
    axis->setWheelZoomF(1.05);
}
