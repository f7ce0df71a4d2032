#pragma once
// What the recognition view asks of the program around it: the GUI root (50 ms tick, status
// line), the document GUI manager (current view of a document), the sound manager (playback
// state, play cursor) and the display manager (the display-mode bar above a view).
//
// The shell installs its answers once it exists and forwards its tick and its current-view
// signal through the one instance. Every answer left empty has a default that lets a view run
// on its own: sound stopped (and staying so), the play cursor set on the document directly, the
// views of a document are those registered here in creation order with the first (or the last
// one made current here) as the current one, no display-mode bar, no status line, the
// staff-template editor of the kernel's sound manager (none without a kernel).

#include "gui/recogView/AbstractView.h"

#include <QObject>
#include <QVector>

#include <functional>

class AbstractDoc;
class RecogDoc;
class RecogView;
class ScrollZoomWidget;
class QStatusBar;
class QString;
class QWidget;
namespace MrvTune {
class systemTemplateEditor;
}

class ViewServices : public QObject
{
    Q_OBJECT

public:
    static ViewServices& instance();

    // 0 stopped, 1 auto play, 2 playing the frame under the play cursor.
    std::function<int()> soundState;
    // False when the sound manager refuses the state.
    std::function<bool(int state)> setSoundState;
    std::function<void(RecogDoc* doc, double seconds)> setPlayCursor;
    std::function<AbstractView*(AbstractDoc* doc)> currDocView;
    std::function<QVector<AbstractView*>(AbstractDoc* doc)> docViews;
    std::function<void(AbstractView* view)> setCurrView;
    std::function<QWidget*(RecogView* view)> createDisplayModeBar;
    std::function<void(const QString& text)> showInfo;
    // Where the panes show the status tips of their drawables.
    std::function<QStatusBar*()> statusBar;
    // The voice panel's staff-template editor, in place of the one the kernel's sound manager
    // makes; null stands for a tune library that makes none.
    std::function<MrvTune::systemTemplateEditor*()> createTemplateEditor;

    // The answers with their defaults applied.
    int currSoundState() const;
    bool changeSoundState(int state) const;
    void setDocPlayCursor(RecogDoc* doc, double seconds) const;
    AbstractView* currViewOfDoc(AbstractDoc* doc) const;
    bool isCurrDocView(AbstractView* view) const { return currViewOfDoc(view->doc()) == view; }
    QVector<AbstractView*> viewsOfDoc(AbstractDoc* doc) const;
    void makeCurrView(AbstractView* view);
    QWidget* displayModeBar(RecogView* view) const;
    void showStatusInfo(const QString& text) const;
    QStatusBar* mainStatusBar() const;

    // Clears every answer (the shell going away).
    void reset();

    // Views announce themselves for the defaults.
    void registerView(AbstractView* view);
    void unregisterView(AbstractView* view);

signals:
    // The shell's 50 ms tick on the GUI thread.
    void si_timer();
    void si_currViewChanged(AbstractView* view);

private:
    ViewServices() = default;

    QVector<AbstractView*> m_views;
    AbstractView* m_currView = nullptr;
};

// The program-wide behaviour of a zoom axis of a view: maximum zoom 9.99, wheel scroll step
// 0.05 of the visible length, wheel zoom factor 1.05.
void configScrollZoomWidget(ScrollZoomWidget* axis);
