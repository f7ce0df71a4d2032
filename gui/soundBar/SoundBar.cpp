/*
 * Implements the sound tool bar: play, rewind, beat tapping and original/recognition mix actions,
 * a time slider with a time label, and pop-up tempo and volume menus. The bar follows the current
 * view through ViewServices and the document GUI manager, and follows a SoundManager when one is
 * set. Without a manager it falls back to PlaybackSwitch, ViewServices and the document's stored
 * cursor. Each state change ends in updateActions, updateWidgets and forwardSoundSettings, which
 * read the current recognition view's SoundSettings and mirror them in the controls and the
 * manager. Edits made in the bar go back into the view through editSoundSettings.
 */
#include "gui/soundBar/SoundBar.h"

#include "gui/managers/Gui.h"
#include "gui/managers/GuiDocManager.h"
#include "gui/managers/IconManager.h"
#include "gui/managers/MainWindow.h"
#include "gui/managers/keyTools.h"
#include "gui/managers/messageBoxes.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ViewServices.h"
#include "gui/soundBar/SoundSettingsPopup.h"
#include "gui/soundBar/SoundSlider.h"
#include "gui/soundBar/TempoMenu.h"
#include "gui/soundBar/VolumeMenu.h"
#include "kernel/PlaybackSwitch.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEdits.h"
#include "mrvHelper/QMenuX.h"
#include "mrvHelper/VolumeSlider.h"
#include "mrvHelper/widgetTools.h"

#include <QHelpEvent>
#include <QToolButton>

#include <cmath>

namespace {

// How many pixels the tool tips of the main buttons and the mixer are moved upward.
const int ToolTipLift = 60;
// The offset, in seconds, of the first of the two cursor moves in rewindTo.
const double RewindNudge = 0.00001;

// The playback state from before a press on the time slider.
int g_stateBeforeSliderPress = 0;

// A function-local static that stays empty until setTapBeatsDialog sets it; on_actRecordBeats
// checks it before calling it.
SoundBar::TapBeatsDialog& tapBeatsDialog()
{
    static SoundBar::TapBeatsDialog dialog;
    return dialog;
}

// Returns an empty icon while no IconManager is current.
QIcon namedIcon(const char* name)
{
    IconManager* icons = IconManager::current();
    return icons ? icons->icon(QLatin1String(name)) : QIcon();
}

QWidget* mainWindowWidget()
{
    return g_pGui ? static_cast<QWidget*>(g_pGui->mainWindow()) : nullptr;
}

} // namespace

// The current view is recorded before the widgets exist. The controls are filled only by
// setSoundManager at the end, whose update calls need every action and widget to be in place.
SoundBar::SoundBar(SoundManager* sound)
{
    // The document GUI manager's current-view signal reaches us through the view services.
    connect(&ViewServices::instance(), &ViewServices::si_currViewChanged, this, &SoundBar::setCurrView);
    if (GuiDocManager* docs = g_pGui ? g_pGui->guiDocManag() : nullptr) {
        connect(docs, &GuiDocManager::si_viewCreated, this, &SoundBar::on_viewCreated);
        m_currView = docs->currView();
        on_viewCreated(m_currView);
    }
    createWidgets();
    createActions();
    placeItems();
    setSoundManager(sound);
}

SoundBar::~SoundBar() = default;

// Disconnects all of the old manager's signals from this bar, so a replaced manager no longer
// drives it. Passing null leaves the bar on its fallbacks.
void SoundBar::setSoundManager(SoundManager* sound)
{
    if (m_sound)
        disconnect(m_sound, nullptr, this, nullptr);
    m_sound = sound;
    if (m_sound) {
        connect(m_sound, &SoundManager::si_soundStateChanged, this, &SoundBar::on_soundStateChanged);
        connect(m_sound, &SoundManager::si_playCursorChanged, this, &SoundBar::on_playCursorChanged);
        connect(m_sound, &SoundManager::si_totalDurChanged, this, &SoundBar::on_totalDurChanged);
    }
    updateActions();
    updateWidgets();
    forwardSoundSettings();
}

void SoundBar::setTapBeatsDialog(const TapBeatsDialog& dialog) { tapBeatsDialog() = dialog; }

// Only ActPlay and ActMouse are exposed; any other index gives null.
QAction* SoundBar::action(int index) const
{
    switch (index) {
    case ActPlay:
        return m_actPlay;
    case ActMouse:
        return m_actMouse;
    default:
        return nullptr;
    }
}

// ---- Construction ------------------------------------------------------------------------------

void SoundBar::createWidgets()
{
    m_slTime = new SoundSlider;
    m_slTime->setToolTip(tr("Vorspielposition"));
    m_slTime->setStatusTip(tr("Vorspielposition"));
    connect(m_slTime, &SoundSlider::si_timeChanged, this, &SoundBar::on_slTimeChanged);
    connect(m_slTime, &SoundSlider::si_pressed, this, &SoundBar::on_slTimePressed);

    m_lbTime = new SoundTimeLabel;
    m_lbTime->setToolTip(tr("Vorspielposition"));
    m_lbTime->setStatusTip(tr("Vorspielposition"));

    m_slWaveMidi = new MrvHelper::VolumeSlider;
    m_slWaveMidi->setObjectName(QStringLiteral("sliderWaveMidi"));
    m_slWaveMidi->setRange(0, 100);
    const int large = IconManager::current() ? IconManager::current()->largeIconSize().width() : 32;
    m_slWaveMidi->setFixedWidth(int(std::lround(1.5 * large)));
    m_slWaveMidi->setToolTip(tr("Mixer Original / Erkennung"));
    m_slWaveMidi->setStatusTip(tr("Original und Erkennung abmischen"));
    connect(m_slWaveMidi, &QSlider::valueChanged, this, &SoundBar::on_slWaveMidiChanged);

    m_tempoMenu = new TempoMenu;
    m_tempoWidgetMenu = MrvHelper::createWidgetMenuX(m_tempoMenu, this);
    m_volumeMenu = new VolumeMenu;
    m_volumeWidgetMenu = MrvHelper::createWidgetMenuX(m_volumeMenu, this);
}

// text and statusTip are translated here, and callers mark them with QT_TR_NOOP so the strings are
// still collected for translation. Because slot is connected to triggered, it also runs when a
// shortcut fires.
QAction* SoundBar::newAction(const char* text, const char* icon, const QStringList& shortcuts, bool checkable,
                             const char* statusTip, void (SoundBar::*slot)())
{
    QAction* act = new QAction(tr(text), this);
    if (icon)
        act->setIcon(namedIcon(icon));
    QList<QKeySequence> keys;
    for (const QString& s : shortcuts)
        keys.append(QKeySequence(s));
    act->setShortcuts(keys);
    act->setCheckable(checkable);
    act->setStatusTip(tr(statusTip));
    connect(act, &QAction::triggered, this, slot);
    return act;
}

void SoundBar::createActions()
{
    m_actRewind = newAction(QT_TR_NOOP("&Zum Stückanfang"), "soundRewind", {tr("Ctrl+Home")}, false,
                            QT_TR_NOOP("Zurück zum Stückanfang"), &SoundBar::on_actRewind);
    appendShortcutsToTooltip(m_actRewind, QString(), -1);
    m_actRewindLastPlay = newAction(QT_TR_NOOP("Zum letzten &Vorspielanfang"), "soundRewindLastPlay", {tr("Home")},
                                    false, QT_TR_NOOP("Zurück zum letzten Vorspielanfang"),
                                    &SoundBar::on_actRewindLastPlay);
    appendShortcutsToTooltip(m_actRewindLastPlay, QString(), -1);
    m_actPlay = newAction(QT_TR_NOOP("&Start / Stopp"), nullptr, {tr("Space"), tr("Alt+Space")}, true,
                          QT_TR_NOOP("Vorspiel starten / stoppen"), &SoundBar::on_actPlay);
    m_actPlay->setToolTip(tr("Vorspiel Start / Stopp"));
    appendShortcutsToTooltip(m_actPlay, QString(), 1);
    m_actRecordBeats = newAction(QT_TR_NOOP("&Taktschläge klopfen"), "soundRecordBeats", {tr("Ctrl+Shift+Space")},
                                 true, QT_TR_NOOP("Taktstriche aufzeichnen durch Klopfen von Schlägen"),
                                 &SoundBar::on_actRecordBeats);
    appendShortcutsToTooltip(m_actRecordBeats, QString(), -1);
    m_actWave = newAction(QT_TR_NOOP("&Original"), "soundWave", {tr("Ctrl+D")}, true,
                          QT_TR_NOOP("Original vorspielen"), &SoundBar::on_actWave);
    m_actWave->setToolTip(tr("Spiele Original"));
    appendShortcutsToTooltip(m_actWave, QString(), -1);
    m_actMidi = newAction(QT_TR_NOOP("&Erkennung"), nullptr, {tr("Ctrl+E")}, true,
                          QT_TR_NOOP("Erkennung vorspielen"), &SoundBar::on_actMidi);
    m_actMidi->setToolTip(tr("Spiele Erkennung"));
    appendShortcutsToTooltip(m_actMidi, QString(), -1);
    m_actTempo = newAction(QT_TR_NOOP("&Tempo"), nullptr, {}, false, QT_TR_NOOP("Tempo einstellen"),
                           &SoundBar::on_actTempo);
    m_actTempo->setMenu(m_tempoWidgetMenu);
    m_actVolume = newAction(QT_TR_NOOP("&Lautstärke"), "soundVolume", {}, false, QT_TR_NOOP("Lautstärke regeln"),
                            &SoundBar::on_actVolume);
    m_actVolume->setMenu(m_volumeWidgetMenu);

    // Placed on no widget: the panes reach the mouse mode through action(1).
    m_actMouse = newAction(QT_TR_NOOP("&Mausmodus"), nullptr, {tr("Tab")}, true,
                           QT_TR_NOOP("Mausmodus: Streichen Sie in beliebiger Weise über das Hauptfenster, um den "
                                      "zugehörigen Inhalt zu hören."),
                           &SoundBar::on_actMouse);
    appendShortcutsToTooltip(m_actMouse, tr("mittlere Maustaste"), -1);
    // placeItems adds neither quantisation action to the bar.
    m_actMidiNotQuant = newAction(QT_TR_NOOP("&Unquantisierte Töne"), "soundMidiNotQuant-black", {}, true,
                                  QT_TR_NOOP("Erkennung: Unquantisierte Töne, d.h. mit Rhythmus wie im Original"),
                                  &SoundBar::on_actMidiNotQuant);
    m_actMidiQuant = newAction(QT_TR_NOOP("&Notenbild"), "soundMidiQuant-black", {}, true,
                               QT_TR_NOOP("Erkennung: Notenbild, d.h. ins rhythmische Raster quantisiert"),
                               &SoundBar::on_actMidiQuant);
}

// The order of these calls is the order on the bar. addWidget returns the action standing for the
// mixer slider, and it is kept in m_actMixer so updateWidgets can hide the slider through it.
void SoundBar::placeItems()
{
    addAction(m_actRewind);
    addAction(m_actRewindLastPlay);
    addAction(m_actPlay);
    addAction(m_actRecordBeats);
    m_separator1 = addSeparator();
    addAction(m_actWave);
    m_actMixer = addWidget(m_slWaveMidi);
    addAction(m_actMidi);
    m_separator2 = addSeparator();
    addWidget(m_slTime);
    addWidget(m_lbTime);
    addAction(m_actTempo);
    addAction(m_actVolume);

    // Tool tips of the main buttons and the mixer appear above the bar's edge, not over it.
    for (QAction* act : {m_actRewind, m_actRewindLastPlay, m_actPlay, m_actRecordBeats, m_actWave, m_actMidi})
        if (QWidget* button = widgetForAction(act))
            button->installEventFilter(this);
    // The mixer slider is not an action button, so the filter is installed on it directly.
    m_slWaveMidi->installEventFilter(this);
}

// A tool tip is sent again to the watched widget as a new QHelpEvent whose global position is
// ToolTipLift pixels higher; a hover at global y 900 shows the tip as if at y 840. Returning true
// drops the original event, and every other event goes to the base filter.
bool SoundBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QToolBar::eventFilter(watched, event);
    auto* help = static_cast<QHelpEvent*>(event);
    QHelpEvent lifted(QEvent::ToolTip, help->pos(), help->globalPos() - QPoint(0, ToolTipLift));
    watched->event(&lifted);
    return true;
}

// ---- The current view and the sound manager ------------------------------------------------------

RecogView* SoundBar::currView() const { return qobject_cast<RecogView*>(m_currView.data()); }

// on_viewCreated runs again for the new view, and Qt::UniqueConnection keeps that repeat from
// adding a second connection.
void SoundBar::setCurrView(AbstractView* view)
{
    m_currView = view;
    on_viewCreated(view);
    on_currViewChanged();
}

// Views that are not recognition views are ignored. UniqueConnection stops a view seen both at
// creation and as current from being connected twice, which would double every update.
void SoundBar::on_viewCreated(AbstractView* pView)
{
    auto* view = qobject_cast<RecogView*>(pView);
    if (!view)
        return;
    connect(view, &RecogView::si_displayModeChanged, this, &SoundBar::on_viewDisplayModeChanged,
            Qt::UniqueConnection);
    connect(view, &RecogView::si_soundSettingsChanged, this, &SoundBar::on_viewSoundSettingsChanged,
            Qt::UniqueConnection);
    connect(view->doc(), &AbstractDoc::si_changed, this, &SoundBar::on_docChanged, Qt::UniqueConnection);
}

void SoundBar::on_currViewChanged()
{
    updateActions();
    updateWidgets();
    forwardSoundSettings();
}

void SoundBar::on_viewDisplayModeChanged() { on_currViewChanged(); }

void SoundBar::on_viewSoundSettingsChanged() { on_currViewChanged(); }

void SoundBar::on_docChanged(int nFlags)
{
    // Only flag bit 0x04 refreshes the widgets; other document changes leave the bar as it is.
    if (nFlags & 0x04)
        updateWidgets();
}

void SoundBar::on_soundStateChanged()
{
    updateActions();
    updateWidgets();
}

void SoundBar::on_playCursorChanged() { updateWidgets(); }

void SoundBar::on_totalDurChanged() { updateWidgets(); }

// Without a manager the state comes from ViewServices, so the bar still reflects playback that is
// driven elsewhere.
int SoundBar::soundState() const
{
    return m_sound ? int(m_sound->soundState()) : ViewServices::instance().currSoundState();
}

// Returns whether the switch succeeded; with neither a manager nor a current PlaybackSwitch it
// returns false.
bool SoundBar::switchSoundState(int state)
{
    if (m_sound)
        return m_sound->setSoundState(SoundManager::SoundState(state));
    PlaybackSwitch* playback = PlaybackSwitch::current();
    return playback && playback->setSoundState(state);
}

QString SoundBar::soundError() const
{
    return m_sound ? m_sound->lastError() : tr("Kein Vorspiel verfügbar.");
}

// Without a manager this falls back to the document's stored play cursor, or 0 when there is no
// recognition view.
double SoundBar::playCursor() const
{
    if (m_sound)
        return m_sound->playCursor();
    RecogView* view = currView();
    return view ? view->doc()->playCursor : 0.0;
}

double SoundBar::totalDur() const
{
    if (m_sound)
        return m_sound->totalDur();
    RecogView* view = currView();
    return view ? view->doc()->duration : 0.0;
}

// Without a manager the cursor goes to the document through ViewServices, and the widgets are
// refreshed here because no manager signal will do it. With no view the call does nothing.
void SoundBar::setPlayCursor(double seconds)
{
    if (m_sound) {
        m_sound->setPlayCursor(seconds);
        return;
    }
    RecogView* view = currView();
    if (view) {
        ViewServices::instance().setDocPlayCursor(view->doc(), seconds);
        updateWidgets();
    }
}

// ---- Updates ---------------------------------------------------------------------------------------

void SoundBar::updateActions()
{
    // With no view, default SoundSettings are used so the checks below still have values.
    RecogView* view = currView();
    const SoundSettings s = view ? view->soundSettings() : SoundSettings();
    const int state = soundState();
    const bool hasView = view != nullptr;

    m_actPlay->setEnabled(hasView);
    // Play and record-beats share the AutoPlay state, and recordingBeats decides which of the two
    // is shown as checked.
    m_actPlay->setChecked(state == SoundManager::AutoPlay && !s.recordingBeats);
    m_actPlay->setIcon(namedIcon(m_actPlay->isChecked() ? "soundStop" : "soundPlay"));

    // Record-beats is shown only in the bar-line display mode.
    m_actRecordBeats->setVisible(hasView && view->displayMode() == RecogView::DisplayBarLines);
    m_actRecordBeats->setChecked(state == SoundManager::AutoPlay && s.recordingBeats);

    m_actMouse->setEnabled(hasView);
    m_actMouse->setChecked(state == SoundManager::PlayFrame);
    m_actMouse->setIcon(namedIcon(m_actMouse->isChecked() ? "soundStop" : "soundMouse"));

    m_actRewind->setEnabled(hasView);
    m_actRewindLastPlay->setEnabled(hasView);

    // Original, Erkennung and both separators are hidden whenever tones are not relevant in the
    // view's display mode.
    const bool tones = hasView && view->areTonesRelevant();
    for (QAction* act : {m_actWave, m_actMidi, m_separator1, m_separator2})
        act->setVisible(tones);
    m_actMidiNotQuant->setEnabled(tones);
    m_actMidiQuant->setEnabled(tones);
    if (tones) {
        // Blocking keeps the check changes made here from emitting toggled or changed signals.
        const QSignalBlocker b1(m_actWave), b2(m_actMidi), b3(m_actMidiNotQuant), b4(m_actMidiQuant);
        // Both can be checked at once: a mix of 30 checks both, 0 checks only Original, and 100
        // checks only Erkennung.
        m_actWave->setChecked(s.waveMidiMix < 100);
        m_actMidi->setChecked(s.waveMidiMix > 0);
        m_actMidi->setIcon(namedIcon(s.midiQuant ? "soundMidiQuant" : "soundMidiNotQuant"));
        m_actMidiNotQuant->setChecked(!s.midiQuant);
        m_actMidiQuant->setChecked(s.midiQuant);
    }

    m_actTempo->setEnabled(hasView);
    // Exactly 1.0 gives the plain icon; 1.25 gives tempoUp and 0.8 gives tempoDown.
    m_actTempo->setIcon(namedIcon(s.tempoF == 1.0 ? "tempo" : s.tempoF > 1.0 ? "tempoUp" : "tempoDown"));
    m_actVolume->setEnabled(hasView);
}

void SoundBar::updateWidgets()
{
    RecogView* view = currView();
    const bool hasView = view != nullptr;

    m_slTime->setEnabled(hasView);
    {
        // Blocking means a si_timeChanged emitted by setTime cannot reach on_slTimeChanged and set
        // the cursor again.
        const QSignalBlocker blocker(m_slTime);
        m_slTime->setTime(playCursor());
        m_slTime->setTotalTime(totalDur());
    }
    QVector<SoundSliderMarker> markers;
    if (hasView) {
        RecogDoc* doc = view->doc();
        // One slider marker per beat-table entry, converted from a sample index to seconds,
        // followed by the play start flagged with true.
        for (const BeatMarker& m : doc->beatTable.markers)
            markers.append(SoundSliderMarker(doc->sampleIndToTime(m.sample), false));
        markers.append(SoundSliderMarker(doc->playStart, true));
    }
    m_slTime->setMarkers(markers);

    m_lbTime->setEnabled(hasView);
    m_lbTime->setTime(playCursor());
    m_lbTime->setTotalTime(totalDur());

    const bool tones = hasView && view->areTonesRelevant();
    m_actMixer->setVisible(tones);
    if (tones) {
        const QSignalBlocker blocker(m_slWaveMidi);
        m_slWaveMidi->setValue(view->soundSettings().waveMidiMix);
    }

    m_tempoMenu->adaptToView(m_currView);
    m_volumeMenu->adaptToView(m_currView);
}

void SoundBar::forwardSoundSettings()
{
    RecogView* view = currView();
    // Nothing is sent while there is no manager or no recognition view.
    if (!view || !m_sound)
        return;
    SoundSettings s = view->soundSettings();
    // The manager gets what the display mode plays: no notes without tones, no metronome
    // outside the bar-line mode.
    if (!view->areTonesRelevant())
        s.waveMidiMix = 0;
    if (view->displayMode() != RecogView::DisplayBarLines)
        s.metronome = false;
    m_sound->setSoundSettings(s);
}

// The cursor is moved to the start of the visible range only when it lies outside that range.
// During the move the view's tone-cursor-visible override is set to true.
void SoundBar::setPlayCursorInVisTimeArea()
{
    RecogView* view = currView();
    if (!view)
        return;
    double t0 = 0, t1 = 0;
    view->getVisTimeArea(t0, t1, 2);
    const double cursor = playCursor();
    if (cursor < t0 || cursor > t1) {
        view->setToneCursorVisibleOverride(true);
        setPlayCursor(t0);
        view->resetToneCursorVisibleOverride();
    }
}

void SoundBar::showSoundError()
{
    showMsgBoxCrit(mainWindowWidget(), QString(), tr("Fehler beim Vorspiel"), soundError(), QMessageBox::Ok);
}

// ---- Actions ---------------------------------------------------------------------------------------

void SoundBar::on_actPlay()
{
    // Starting from any state other than AutoPlay first brings the cursor into the visible range,
    // so playback starts there; pressing play while in AutoPlay stops.
    const int state = soundState();
    if (state != SoundManager::AutoPlay)
        setPlayCursorInVisTimeArea();
    if (!switchSoundState(state != SoundManager::AutoPlay ? SoundManager::AutoPlay : SoundManager::Stopped))
        showSoundError();
    // Actions are refreshed even after a failure, so the play button shows the real state and not
    // the toggled check.
    updateActions();
}

void SoundBar::on_actMouse()
{
    const int state = soundState();
    if (!switchSoundState(state == SoundManager::PlayFrame ? SoundManager::Stopped : SoundManager::PlayFrame))
        showSoundError();
    updateActions();
}

// The cursor is set just past the target and then onto it, so even a cursor already at the target
// goes through two moves. Rewinding to 0 from 0 goes to 0.00001, then 0, with the tone-cursor
// override off.
void SoundBar::rewindTo(double seconds)
{
    RecogView* view = currView();
    if (!view)
        return;
    view->setToneCursorVisibleOverride(false);
    setPlayCursor(seconds + RewindNudge);
    setPlayCursor(seconds);
    view->resetToneCursorVisibleOverride();
}

void SoundBar::on_actRewind() { rewindTo(0.0); }

void SoundBar::on_actRewindLastPlay()
{
    if (RecogView* view = currView())
        rewindTo(view->doc()->playStart);
}

void SoundBar::on_actWave()
{
    editSoundSettings(currView(), [](SoundSettings& s) { s.waveMidiMix = 0; });
}

void SoundBar::on_actMidi()
{
    editSoundSettings(currView(), [](SoundSettings& s) { s.waveMidiMix = 100; });
}

// Choosing a quantisation also makes the recognition audible: a mix of 0 becomes 100, and any
// other mix is kept.
void SoundBar::on_actMidiNotQuant()
{
    editSoundSettings(currView(), [](SoundSettings& s) {
        s.midiQuant = false;
        if (s.waveMidiMix == 0)
            s.waveMidiMix = 100;
    });
}

void SoundBar::on_actMidiQuant()
{
    editSoundSettings(currView(), [](SoundSettings& s) {
        s.midiQuant = true;
        if (s.waveMidiMix == 0)
            s.waveMidiMix = 100;
    });
}

void SoundBar::on_slWaveMidiChanged(int nValue)
{
    editSoundSettings(currView(), [nValue](SoundSettings& s) { s.waveMidiMix = nValue; });
}

void SoundBar::on_actTempo() { MrvHelper::showActionMenu(m_actTempo); }

void SoundBar::on_actVolume() { MrvHelper::showActionMenu(m_actVolume); }

// With no view the cursor is still set. With a view, the tone-cursor-visible override is off
// during the move, as in rewindTo.
void SoundBar::on_slTimeChanged(double dTime)
{
    RecogView* view = currView();
    if (!view) {
        setPlayCursor(dTime);
        return;
    }
    view->setToneCursorVisibleOverride(false);
    setPlayCursor(dTime);
    view->resetToneCursorVisibleOverride();
}

void SoundBar::on_slTimePressed(bool bDown)
{
    // While the slider is held, the frame under it sounds.
    if (bDown) {
        // The prior state is kept in a file-level variable and restored on release; a release
        // without an earlier press restores state 0.
        g_stateBeforeSliderPress = soundState();
        switchSoundState(SoundManager::PlayFrame);
    } else {
        switchSoundState(g_stateBeforeSliderPress);
    }
}

void SoundBar::on_actRecordBeats()
{
    // The view may go while the tap dialog runs (its document closed meanwhile).
    const QPointer<RecogView> view = currView();
    if (!view)
        return;
    const int state = soundState();
    // Playback is stopped first and restarted in AutoPlay only after the view has the tapping
    // settings.
    switchSoundState(SoundManager::Stopped);

    const SoundSettings saved = view->soundSettings();
    SoundSettings tapping = saved;
    tapping.metronome = false;
    // Tapping turns the metronome off and sets recordingBeats, which makes updateActions check the
    // record action instead of play.
    tapping.recordingBeats = true;
    view->setSoundSettings(tapping);
    if (state != SoundManager::AutoPlay)
        setPlayCursorInVisTimeArea();
    // On failure the saved settings are restored, so the view does not stay in tapping mode.
    if (!switchSoundState(SoundManager::AutoPlay)) {
        showSoundError();
        updateActions();
        view->setSoundSettings(saved);
        return;
    }

    QVector<double> beatTimes;
    // The dialog fills beatTimes while AutoPlay runs, and an empty callback counts as not
    // accepted.
    const bool accepted = tapBeatsDialog() && tapBeatsDialog()(view, mainWindowWidget(), beatTimes);
    switchSoundState(SoundManager::Stopped);
    // If the view was destroyed while the dialog ran, the QPointer is null and nothing more is
    // touched.
    if (!view)
        return;
    // The saved settings come back whether or not the user accepted.
    view->setSoundSettings(saved);
    if (!accepted || beatTimes.isEmpty())
        return;

    // setRecordedBeats may adjust sel, which is then applied to the view with scrolling. A false
    // result only adds the warning; the recorded beats stay in place.
    RecogSel sel = view->selection();
    const bool consistent = view->doc()->edits->setRecordedBeats(beatTimes, sel);
    view->setSelection(sel, true, RecogView::ScrollFlags(RecogView::ScrollAllButAlways | RecogView::ScrollAlways));
    if (!consistent)
        showMsgBoxWarning(mainWindowWidget(), QString(), tr("Inkonsistente Schlagstruktur"),
                          tr("<p>Die geklopften Schläge scheinen nicht zusammen zu passen. Es wird empfohlen, "
                             "das Klopfen zu wiederholen.</p><p>Hinweis: Bitte Schläge klopfen, nicht nur die "
                             "Taktstriche!</p>"),
                          QMessageBox::Ok);
}
