// The sound tool bar with its play-position slider, time label and the tempo and volume pop-ups,
// driven through the view services and the playback switch (no sound manager, no sound card).

#include "tests/guiTestApp.h"

#include "gui/recogView/RecogView.h"
#include "gui/recogView/RecogViewGuiData.h"
#include "gui/recogView/RecordBeatsDlg.h"
#include "gui/recogView/ViewServices.h"
#include "gui/soundBar/SoundBar.h"
#include "gui/soundBar/SoundSlider.h"
#include "gui/soundBar/TempoMenu.h"
#include "gui/soundBar/VolumeMenu.h"
#include "kernel/PlaybackSwitch.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/sound/SoundManager.h"
#include "mrvHelper/QSliderX.h"
#include "mrvHelper/VolumeSlider.h"

#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// ---- Slider and label ------------------------------------------------------------------------

TEST(SoundSliderTest, PositionsAreHundredthsOfASecond)
{
    struct Case {
        double total;
        double time;
        int max;
        int value;
    };
    // The maximum is the total in hundredths of a second, rounded: 3.456 s gives 345.6, shown as
    // 346, and a zero total still gives 1; 1.728 s gives 172.8, shown as 173.
    const Case cases[] = {{0.0, 0.0, 1, 0}, {3.456, 0.0, 346, 0}, {3.456, 1.728, 346, 173}, {10.0, 2.5, 1000, 250}};
    for (const Case& c : cases) {
        SoundSlider slider;
        slider.setTotalTime(c.total);
        slider.setTime(c.time);
        EXPECT_EQ(slider.minimum(), 0);
        EXPECT_EQ(slider.maximum(), c.max) << c.total;
        EXPECT_EQ(slider.value(), c.value) << c.total << " " << c.time;
    }
}

TEST(SoundSliderTest, UserMoveReportsSecondsAndEqualTimesStaySilent)
{
    SoundSlider slider;
    slider.setTotalTime(3.456);
    QSignalSpy spy(&slider, &SoundSlider::si_timeChanged);
    // The value is turned back into seconds as a share of the maximum: 173 / 346 × 3.456 = 1.728,
    // not 1.73.
    slider.setValue(173);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_DOUBLE_EQ(spy.at(0).at(0).toDouble(), 1.728);
    // The time just reported emits nothing; 2.0 s emits once and places the slider at 2.0 / 3.456
    // × 346 ≈ 200.2, shown as 200.
    slider.setTime(1.728);
    EXPECT_EQ(spy.count(), 1);
    slider.setTime(2.0);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(slider.value(), 200);

    const QVector<SoundSliderMarker> marks = {{1.0, false}, {2.0, true}};
    slider.setMarkers(marks);
    EXPECT_EQ(slider.markers(), marks);
}

TEST(SoundTimeLabelTest, ShowsTimeAgainstTotal)
{
    SoundTimeLabel label;
    // 3725 s is 1:02:05, and 61.5 s shows as 1:01 with the half second dropped.
    EXPECT_EQ(label.text(), "0:00 / 0:00");
    label.setTotalTime(3725.0);
    label.setTime(61.5);
    EXPECT_EQ(label.text(), "1:01 / 1:02:05");
    const int width = label.sizeHint().width();
    label.setTime(3601.0);
    EXPECT_EQ(label.text(), "1:00:01 / 1:02:05");
    // The width follows the total's template, not the running time.
    EXPECT_EQ(label.sizeHint().width(), width);
}

// ---- A recognition view of a short document, and a playback switch that records ---------------

class RecordingSwitch : public PlaybackSwitch
{
public:
    int soundState() const override { return state; }
    // Records every requested state in calls; when fails is set, it refuses and keeps the old
    // state.
    bool setSoundState(int s) override
    {
        calls.append(s);
        if (fails)
            return false;
        state = s;
        return true;
    }
    // In the tests below, state 1 checks the play action (or the tap action while tapping) and
    // state 2 checks the mouse-mode action.
    int state = 0;
    bool fails = false;
    QVector<int> calls;
};

class SoundBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecogViewGuiData::registerType();
        doc = std::make_unique<RecogDoc>();
        doc->duration = 3.456;
        view = std::make_unique<RecogView>(doc.get());
        // The bar reaches playback through the current switch and reads the state through the view
        // services, so both lead to this recorder.
        PlaybackSwitch::setCurrent(&playback);
        ViewServices::instance().soundState = [this] { return playback.state; };
        bar = std::make_unique<SoundBar>();
    }
    void TearDown() override
    {
        // Released in reverse order of creation, and both globals are cleared so the next test
        // starts with no current view or switch.
        bar.reset();
        view.reset();
        doc.reset();
        PlaybackSwitch::setCurrent(nullptr);
        ViewServices::instance().reset();
    }
    // The bar follows the view made current here.
    void makeCurrent() { ViewServices::instance().makeCurrView(view.get()); }
    // Writes the original/notes mix and the quantised flag; the tests below read a mix of 0 as
    // original only and 100 as notes only.
    void setMix(int mix, bool quant = true)
    {
        SoundSettings s = view->soundSettings();
        s.waveMidiMix = mix;
        s.midiQuant = quant;
        view->setSoundSettings(s);
    }

    RecordingSwitch playback;
    std::unique_ptr<RecogDoc> doc;
    std::unique_ptr<RecogView> view;
    std::unique_ptr<SoundBar> bar;
};

TEST_F(SoundBarTest, WithoutViewEverythingIsOff)
{
    // With no current view every action is disabled or hidden, and action(2) gives no action at
    // all.
    for (QAction* act : {bar->action(0), bar->action(1), bar->rewindAction(), bar->rewindLastPlayAction(),
                         bar->tempoAction(), bar->volumeAction()})
        EXPECT_FALSE(act->isEnabled()) << qPrintable(act->text());
    for (QAction* act : {bar->recordBeatsAction(), bar->waveAction(), bar->midiAction(), bar->mixerAction()})
        EXPECT_FALSE(act->isVisible()) << qPrintable(act->text());
    EXPECT_FALSE(bar->timeSlider()->isEnabled());
    EXPECT_TRUE(bar->timeSlider()->markers().isEmpty());
    EXPECT_FALSE(bar->tempoMenu()->isEnabled());
    EXPECT_FALSE(bar->volumeMenu()->isEnabled());
    EXPECT_EQ(bar->action(2), nullptr);
}

TEST_F(SoundBarTest, FollowsViewDisplayModeAndPlaybackState)
{
    makeCurrent();
    EXPECT_TRUE(bar->action(0)->isEnabled());
    EXPECT_TRUE(bar->tempoMenu()->isEnabled());
    EXPECT_DOUBLE_EQ(bar->timeSlider()->totalTime(), 3.456);
    // Recognition mode: original, mixer and recognition; no tapping.
    EXPECT_TRUE(bar->waveAction()->isVisible());
    EXPECT_TRUE(bar->mixerAction()->isVisible());
    EXPECT_FALSE(bar->recordBeatsAction()->isVisible());

    view->setDisplayMode(RecogView::DisplayBarLines);
    EXPECT_FALSE(bar->waveAction()->isVisible());
    EXPECT_FALSE(bar->mixerAction()->isVisible());
    EXPECT_TRUE(bar->recordBeatsAction()->isVisible());

    // Auto play for tapping checks the tap button, plain auto play the play button.
    struct Case {
        int state;
        bool tapping;
        bool play;
        bool tap;
        bool mouse;
    };
    // Each case sets recordingBeats and the switch state before setSoundSettings, which makes the
    // bar read both again.
    const Case cases[] = {{0, false, false, false, false}, {1, false, true, false, false},
                          {1, true, false, true, false},   {2, false, false, false, true}};
    for (const Case& c : cases) {
        SoundSettings s = view->soundSettings();
        s.recordingBeats = c.tapping;
        playback.state = c.state;
        view->setSoundSettings(s);
        EXPECT_EQ(bar->action(0)->isChecked(), c.play) << c.state << c.tapping;
        EXPECT_EQ(bar->recordBeatsAction()->isChecked(), c.tap) << c.state << c.tapping;
        EXPECT_EQ(bar->action(1)->isChecked(), c.mouse) << c.state << c.tapping;
    }
}

TEST_F(SoundBarTest, PlayAndMouseModeSwitchPlayback)
{
    makeCurrent();
    // Play asks the switch for 1, then for 0; the mouse action toggles between 2 and 0.
    bar->action(0)->trigger();
    EXPECT_EQ(playback.calls, QVector<int>({1}));
    EXPECT_TRUE(bar->action(0)->isChecked());
    bar->action(0)->trigger();
    EXPECT_EQ(playback.calls, QVector<int>({1, 0}));
    EXPECT_FALSE(bar->action(0)->isChecked());

    bar->action(1)->trigger();
    bar->action(1)->trigger();
    EXPECT_EQ(playback.calls, QVector<int>({1, 0, 2, 0}));

    // Holding the slider plays the frame under it; letting go brings back what ran before.
    playback.state = 1;
    // Emitting the slider's signals directly drives the press and release handling without a
    // mouse.
    emit bar->timeSlider()->sliderPressed();
    EXPECT_EQ(playback.state, 2);
    emit bar->timeSlider()->sliderReleased();
    EXPECT_EQ(playback.state, 1);
}

TEST_F(SoundBarTest, SliderAndRewindMoveThePlayCursor)
{
    makeCurrent();
    // 173 of 346 puts the cursor at 1.728 s; the label shows whole seconds only.
    bar->timeSlider()->setValue(173);
    EXPECT_DOUBLE_EQ(doc->playCursor, 1.728);
    EXPECT_EQ(bar->timeLabel()->text(), "0:01 / 0:03");

    // playStart is set directly, and rewinding to the last play start reads it.
    doc->playStart = 1.0;
    bar->rewindLastPlayAction()->trigger();
    EXPECT_DOUBLE_EQ(doc->playCursor, 1.0);

    // Rewinding at 0 still reports a move of the cursor.
    doc->setPlayCursor(0);
    QSignalSpy spy(doc.get(), &RecogDoc::si_playCursorChanged);
    bar->rewindAction()->trigger();
    EXPECT_DOUBLE_EQ(doc->playCursor, 0.0);
    EXPECT_GE(spy.count(), 1);
}

TEST_F(SoundBarTest, MarkersShowBeatMarkersAndPlayStart)
{
    makeCurrent();
    // Two bar lines at sample indices 100 and 200, shown as times through sampleIndToTime.
    doc->beatTable.markers = {BeatMarker(100, BeatMarker::BarLine), BeatMarker(200, BeatMarker::BarLine)};
    doc->playStart = 0.5;
    emit doc->si_changed(0x20);
    EXPECT_EQ(bar->timeSlider()->markers().size(), 1);
    // Only after this second change signal do both bar lines appear, followed by the play start
    // marked true.
    emit doc->si_changed(0x04);
    const QVector<SoundSliderMarker> expected = {{doc->sampleIndToTime(100), false},
                                                 {doc->sampleIndToTime(200), false},
                                                 {0.5, true}};
    EXPECT_EQ(bar->timeSlider()->markers(), expected);
}

TEST_F(SoundBarTest, OriginalRecognitionAndMixerEditTheViewsSettings)
{
    makeCurrent();
    // A mix of 50 plays both, so both actions are checked.
    setMix(50);
    EXPECT_TRUE(bar->waveAction()->isChecked());
    EXPECT_TRUE(bar->midiAction()->isChecked());
    EXPECT_EQ(bar->mixerSlider()->value(), 50);

    // The original action alone sets the mix to 0, and the notes action alone sets it to 100.
    bar->waveAction()->trigger();
    EXPECT_EQ(view->soundSettings().waveMidiMix, 0);
    EXPECT_FALSE(bar->midiAction()->isChecked());
    bar->midiAction()->trigger();
    EXPECT_EQ(view->soundSettings().waveMidiMix, 100);
    bar->mixerSlider()->setValue(30);
    EXPECT_EQ(view->soundSettings().waveMidiMix, 30);

    // Choosing how the notes play while only the original plays brings the notes in.
    setMix(0, true);
    // With only the original playing, picking how the notes play also sets the mix to 100.
    bar->midiNotQuantAction()->trigger();
    EXPECT_FALSE(view->soundSettings().midiQuant);
    EXPECT_EQ(view->soundSettings().waveMidiMix, 100);
    EXPECT_TRUE(bar->midiNotQuantAction()->isChecked());
    setMix(0, false);
    bar->midiQuantAction()->trigger();
    EXPECT_TRUE(view->soundSettings().midiQuant);
    EXPECT_EQ(view->soundSettings().waveMidiMix, 100);
}

TEST_F(SoundBarTest, FailedStartShowsTheRealState)
{
    makeCurrent();
    // The switch refuses to start; the bar shows a modal error and leaves play unchecked.
    playback.fails = true;
    // The error box is modal: close it as soon as it shows.
    bool boxShown = false;
    // trigger() does not return while the box is modal, so this zero-delay timer fires inside the
    // box's event loop and closes it.
    QTimer::singleShot(0, [&boxShown] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            boxShown = true;
            box->close();
        }
    });
    bar->action(0)->trigger();
    EXPECT_TRUE(boxShown);
    EXPECT_FALSE(bar->action(0)->isChecked());
    EXPECT_EQ(playback.state, 0);
}

TEST_F(SoundBarTest, SoundManagerGetsWhatTheDisplayModePlays)
{
    // No tune library, no document: the manager only keeps settings and refuses to play.
    QPointer<SoundManager> owner;
    // The loader returns nullptr for every name, so no tune library is loaded.
    SoundManager sound(owner, QStringLiteral("de"), [](const QString&) -> void* { return nullptr; });
    bar->setSoundManager(&sound);
    makeCurrent();
    setMix(50);
    SoundSettings s = view->soundSettings();
    s.metronome = true;
    view->setSoundSettings(s);
    // Recognition mode: the notes play, the metronome does not.
    EXPECT_EQ(sound.soundSettings().waveMidiMix, 50);
    EXPECT_FALSE(sound.soundSettings().metronome);
    // Bar-line mode: the original only, with the metronome as the view says.
    view->setDisplayMode(RecogView::DisplayBarLines);
    EXPECT_EQ(sound.soundSettings().waveMidiMix, 0);
    EXPECT_TRUE(sound.soundSettings().metronome);
    // The view keeps its own settings.
    EXPECT_EQ(view->soundSettings().waveMidiMix, 50);

    // Play goes to the manager, whose refusal shows its reason.
    QString reason;
    // The same modal pattern: the box's informative text must be the manager's last error.
    QTimer::singleShot(0, [&reason] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            reason = box->informativeText();
            box->close();
        }
    });
    bar->action(0)->trigger();
    EXPECT_EQ(reason, sound.lastError());
    EXPECT_FALSE(reason.isEmpty());
    // The refusal came from the manager, so the switch was never asked.
    EXPECT_TRUE(playback.calls.isEmpty());
    EXPECT_FALSE(bar->action(0)->isChecked());
}

TEST_F(SoundBarTest, TappingPlaysWithoutMetronomeAndRestoresTheSettings)
{
    makeCurrent();
    view->setDisplayMode(RecogView::DisplayBarLines);
    const SoundSettings before = view->soundSettings();
    // A rejected dialog, and an accepted one without a single tap, leave the beats alone.
    for (const bool accepted : {false, true}) {
        SoundSettings during;
        int stateDuring = -1;
        // The injected dialog records the settings and switch state while it runs, then returns
        // without adding a single tap.
        SoundBar::setTapBeatsDialog([&](RecogView* v, QWidget*, QVector<double>&) {
            during = v->soundSettings();
            stateDuring = playback.state;
            return accepted;
        });
        bar->recordBeatsAction()->trigger();
        // Cleared after each trigger, so no later call reaches this lambda after its captured
        // locals are gone.
        SoundBar::setTapBeatsDialog(nullptr);

        // While tapping, playback runs in state 1 with recordingBeats on and the metronome off;
        // afterwards the settings are restored and playback is stopped.
        EXPECT_EQ(stateDuring, 1) << accepted;
        EXPECT_TRUE(during.recordingBeats) << accepted;
        EXPECT_FALSE(during.metronome) << accepted;
        EXPECT_EQ(view->soundSettings(), before) << accepted;
        EXPECT_EQ(playback.state, 0) << accepted;
        EXPECT_TRUE(doc->beatTable.markers.isEmpty()) << accepted;
    }
}

TEST_F(SoundBarTest, ClosingTheDocumentWhileTappingEndsTheDialogAndLeavesTheViewAlone)
{
    makeCurrent();
    view->setDisplayMode(RecogView::DisplayBarLines);
    SoundBar::setTapBeatsDialog([](RecogView* v, QWidget* parent, QVector<double>& times) {
        return RecordBeatsDlg::run(v, parent, nullptr, times);
    });
    // The document closes while the dialog runs, as a file-open event or a remote command does.
    QTimer::singleShot(0, bar.get(), [this] {
        // The view is released before the document, in the same order as TearDown.
        view.reset();
        doc.reset();
    });
    bool leftOpen = false;
    // If the dialog is still modal after 3 s, it is closed here, so the test fails instead of
    // hanging.
    QTimer::singleShot(3000, bar.get(), [&leftOpen] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            leftOpen = true;
            dialog->close();
        }
    });
    bar->recordBeatsAction()->trigger();
    SoundBar::setTapBeatsDialog(nullptr);
    EXPECT_FALSE(leftOpen) << "the dialog ends with its view";
    EXPECT_EQ(playback.state, 0);
}

// ---- Pop-ups ---------------------------------------------------------------------------------------

TEST_F(SoundBarTest, VolumeMenuShowsPerceivedVolumesAndTheModesRows)
{
    // An unbound menu starts disabled.
    VolumeMenu menu;
    EXPECT_FALSE(menu.isEnabled());
    SoundSettings s;
    s.waveVolume = 0.25;
    s.midiVolume = 1.5;
    s.metronomeVolume = 1.0;
    view->setSoundSettings(s);
    menu.adaptToView(view.get());
    ASSERT_TRUE(menu.isEnabled());
    auto* spWave = menu.findChild<QSpinBox*>("spWave");
    auto* spMidi = menu.findChild<QSpinBox*>("spMidi");
    auto* slWave = menu.findChild<MrvHelper::VolumeSlider*>("slWave");
    // Wave and metronome volumes show as 100 × the square root of the factor (0.25 → 50, and 200 →
    // 4.0 back); the notes volume is linear (1.5 → 150, 120 → 1.2).
    EXPECT_EQ(spWave->value(), 50);
    EXPECT_EQ(slWave->value(), 50);
    EXPECT_EQ(spMidi->value(), 150);
    // Showing the values edited nothing.
    EXPECT_EQ(view->soundSettings(), s);

    slWave->setValue(200);
    EXPECT_DOUBLE_EQ(view->soundSettings().waveVolume, 4.0);
    spMidi->setValue(120);
    EXPECT_DOUBLE_EQ(view->soundSettings().midiVolume, 1.2);
    menu.findChild<QSpinBox*>("spMetronome")->setValue(50);
    EXPECT_DOUBLE_EQ(view->soundSettings().metronomeVolume, 0.25);

    struct Case {
        RecogView::DisplayMode mode;
        bool midi;
        bool metronome;
    };
    // Bar-line mode shows the metronome row and hides the notes row, recognition mode does the
    // reverse, and the original row always shows.
    const Case cases[] = {{RecogView::DisplayBarLines, false, true}, {RecogView::DisplayRecog, true, false}};
    for (const Case& c : cases) {
        view->setDisplayMode(c.mode);
        menu.adaptToView(view.get());
        EXPECT_EQ(spMidi->isVisibleTo(&menu), c.midi) << c.mode;
        EXPECT_EQ(menu.findChild<QSpinBox*>("spMetronome")->isVisibleTo(&menu), c.metronome) << c.mode;
        EXPECT_TRUE(spWave->isVisibleTo(&menu));
    }
    // Unbinding disables the menu but keeps the values last shown.
    menu.adaptToView(nullptr);
    EXPECT_FALSE(menu.isEnabled());
    EXPECT_EQ(spMidi->value(), 120);
}

TEST_F(SoundBarTest, TempoMenuSetsTheTempoFactor)
{
    makeCurrent();
    TempoMenu* menu = bar->tempoMenu();
    // The controls are found by object name; the assertion stops the test if any one is missing.
    auto* slider = menu->findChild<MrvHelper::QSliderX*>("slTempo");
    auto* spin = menu->findChild<QSpinBox*>("spTempo");
    auto* reset = menu->findChild<QToolButton*>("buTempoReset");
    ASSERT_TRUE(slider && spin && reset);
    EXPECT_EQ(slider->tickItems().size(), 15);
    EXPECT_FALSE(reset->isEnabled());

    spin->setValue(50);
    EXPECT_DOUBLE_EQ(view->soundSettings().tempoF, 0.5);
    // The slider is logarithmic; fromLog gives the position of factor 0.5.
    EXPECT_EQ(slider->value(), slider->fromLog(0.5));
    EXPECT_TRUE(reset->isEnabled());

    // Below the slider's range the slider rests at its left end.
    spin->setValue(5);
    EXPECT_DOUBLE_EQ(view->soundSettings().tempoF, 0.05);
    EXPECT_EQ(slider->value(), 0);

    // Near the middle the slider snaps to exactly the recorded tempo.
    slider->setValue(501);
    EXPECT_EQ(view->soundSettings().tempoF, 1.0);
    // Reset is enabled only while the factor differs from 1.
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_EQ(spin->value(), 100);

    // The right end, 1000, is a factor of 8.
    slider->setValue(1000);
    EXPECT_DOUBLE_EQ(view->soundSettings().tempoF, 8.0);
    reset->click();
    EXPECT_EQ(view->soundSettings().tempoF, 1.0);
}

} // namespace
