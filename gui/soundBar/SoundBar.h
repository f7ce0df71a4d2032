#pragma once
// The playback tool bar "Vorspiel": start and stop, tapping beats, rewinding, original versus
// recognition with a mixer between them, the play-position slider with its beat and play-start
// marks, the play time, and the tempo and volume pop-ups. It always works on the current view
// (a recognition view; any other counts as none), reads and writes that view's sound settings
// and drives the sound manager. It keeps no copy of the settings: every update reads them anew.
//
// Without a sound manager the bar still runs: it asks the view services for the playback
// state and the play cursor and switches playback through the document layer's playback switch.

#include "kernel/sound/SoundManager.h"

#include <QPointer>
#include <QToolBar>
#include <QVector>

#include <functional>

class AbstractView;
class RecogView;
class SoundSlider;
class SoundTimeLabel;
class TempoMenu;
class VolumeMenu;
class QMenu;
namespace MrvHelper {
class VolumeSlider;
}

class SoundBar : public QToolBar
{
    Q_OBJECT

public:
    enum ActionIndex { ActPlay = 0, ActMouse = 1 };

    explicit SoundBar(SoundManager* sound = nullptr);
    ~SoundBar() override;

    // Takes over a (new) sound manager and follows its signals.
    void setSoundManager(SoundManager* sound);
    // 0 play/stop, 1 mouse mode, else null.
    QAction* action(int index) const;

    // The tap-beats dialog: runs modally for the view and, when accepted, returns true with the
    // tapped beat times. Unset, nothing is tapped.
    using TapBeatsDialog = std::function<bool(RecogView* view, QWidget* parent, QVector<double>& beatTimes)>;
    static void setTapBeatsDialog(const TapBeatsDialog& dialog);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // For the tests: the bar's items.
    QAction* rewindAction() const { return m_actRewind; }
    QAction* rewindLastPlayAction() const { return m_actRewindLastPlay; }
    QAction* recordBeatsAction() const { return m_actRecordBeats; }
    QAction* waveAction() const { return m_actWave; }
    QAction* midiAction() const { return m_actMidi; }
    QAction* midiNotQuantAction() const { return m_actMidiNotQuant; }
    QAction* midiQuantAction() const { return m_actMidiQuant; }
    QAction* tempoAction() const { return m_actTempo; }
    QAction* volumeAction() const { return m_actVolume; }
    QAction* mixerAction() const { return m_actMixer; }
    SoundSlider* timeSlider() const { return m_slTime; }
    SoundTimeLabel* timeLabel() const { return m_lbTime; }
    MrvHelper::VolumeSlider* mixerSlider() const { return m_slWaveMidi; }
    TempoMenu* tempoMenu() const { return m_tempoMenu; }
    VolumeMenu* volumeMenu() const { return m_volumeMenu; }

protected slots:
    void on_viewCreated(AbstractView* pView);
    void on_currViewChanged();
    void on_viewDisplayModeChanged();
    void on_viewSoundSettingsChanged();
    void on_docChanged(int nFlags);
    void on_soundStateChanged();
    void on_playCursorChanged();
    void on_totalDurChanged();
    void on_actPlay();
    void on_actRecordBeats();
    void on_actMouse();
    void on_actRewind();
    void on_actRewindLastPlay();
    void on_actWave();
    void on_actMidi();
    void on_actMidiNotQuant();
    void on_actMidiQuant();
    void on_actTempo();
    void on_actVolume();
    void on_slTimeChanged(double dTime);
    void on_slTimePressed(bool bDown);
    void on_slWaveMidiChanged(int nValue);

private:
    void createWidgets();
    void createActions();
    void placeItems();
    void updateActions();
    void updateWidgets();
    void forwardSoundSettings();
    void setPlayCursorInVisTimeArea();

    RecogView* currView() const;
    void setCurrView(AbstractView* view);
    QString soundError() const;
    // The sound manager's answers, or the seams' without one.
    int soundState() const;
    bool switchSoundState(int state);
    double playCursor() const;
    double totalDur() const;
    void setPlayCursor(double seconds);
    // Moves the cursor with the tone cursor's visibility overridden, so the document reports
    // the move even when the cursor already stands at the target.
    void rewindTo(double seconds);
    void showSoundError();
    QAction* newAction(const char* text, const char* icon, const QStringList& shortcuts, bool checkable,
                       const char* statusTip, void (SoundBar::*slot)());

    QPointer<SoundManager> m_sound;
    QPointer<AbstractView> m_currView;
    QAction* m_actPlay = nullptr;
    QAction* m_actRecordBeats = nullptr;
    QAction* m_actMouse = nullptr;
    QAction* m_actRewind = nullptr;
    QAction* m_actRewindLastPlay = nullptr;
    QAction* m_actWave = nullptr;
    QAction* m_actMidi = nullptr;
    QAction* m_actMidiNotQuant = nullptr;
    QAction* m_actMidiQuant = nullptr;
    QAction* m_actTempo = nullptr;
    QAction* m_actVolume = nullptr;
    QAction* m_actMixer = nullptr;
    QAction* m_separator1 = nullptr;
    QAction* m_separator2 = nullptr;
    SoundSlider* m_slTime = nullptr;
    SoundTimeLabel* m_lbTime = nullptr;
    MrvHelper::VolumeSlider* m_slWaveMidi = nullptr;
    TempoMenu* m_tempoMenu = nullptr;
    VolumeMenu* m_volumeMenu = nullptr;
    QMenu* m_tempoWidgetMenu = nullptr;
    QMenu* m_volumeWidgetMenu = nullptr;
};
