#pragma once
// The work-mode tool bar of a recognition view: text buttons that switch the view's display
// mode, drop-down menus for the two "always" options and the two kinds of audio edit, and the
// shortcuts Ctrl+1..Ctrl+7. A bar made without a view acts on whichever recognition view is
// current.

#include <QPointer>
#include <QToolBar>
#include <QVector>

class QAction;
class RecogView;

class DisplayModeBar : public QToolBar
{
    Q_OBJECT

public:
    enum ActionIndex {
        ActVoices = 0,
        ActVoicesAlways = 1,
        ActBarlines = 2,
        ActBarlinesAlways = 3,
        ActRecog = 4,
        ActPostprocessing = 5,
        ActAudioEdit = 6,
        ActAudioEditTones = 7,
        ActAudioEditSpec = 8,
        NumActions = 9
    };

    DisplayModeBar(RecogView* view, QWidget* parent);

    // Follows the current view, the split state of the work area and the view's settings.
    void adapt();
    QAction* action(int index) const;

protected slots:
    void on_modeVoices();
    void on_modeBarlines();
    void on_modeRecog();
    void on_modePostprocessing();
    void on_modeAudioEdit();
    void on_modeAudioEditTones();
    void on_modeAudioEditSpec();
    void on_modeVoicesAlways(bool bOn);
    void on_modeBarlinesAlways(bool bOn);
    void createActions();
    void updateActions();

private:
    void setMode(int mode);
    void setSettingsFlag(bool bOn, bool voices);
    QWidget* buttonOf(int index) const;
    void addExpander();

    QPointer<RecogView> m_ownView;
    QPointer<RecogView> m_currView;
    QPointer<RecogView> m_view;
    QVector<QAction*> m_actions;
};
