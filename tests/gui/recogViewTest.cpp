/*
 * Tests the view on an empty document: which panes and titles each display mode shows, how pane
 * heights follow a split drag, how pixels map to time, pitch, frequency and tempo under zoom and
 * scroll, how intensities are clamped and mapped to sliders, and how the GUI state is written to
 * and restored from a RecogViewGuiData variant. Each test builds a new document and view and
 * clears ViewServices afterwards, so handlers set by one test do not reach the next.
 */
#include "tests/guiTestApp.h"

#include "gui/recogView/RecogView.h"
#include "gui/recogView/RecogViewGuiData.h"
#include "gui/recogView/ScoreWidget.h"
#include "gui/recogView/ScrollZoomWidget.h"
#include "gui/recogView/SplitWidget.h"
#include "gui/recogView/TitleWidget.h"
#include "gui/recogView/ViewServices.h"
#include "gui/recogView/TonePitchWidget.h"
#include "gui/recogView/ToneWidget.h"
#include "gui/recogView/BeatWidget.h"
#include "gui/recogView/VoiceWidget.h"

#include "kernel/recogDoc/RecogDoc.h"

#include <QAction>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

using View = RecogView;

// An empty document (ten frames, one voice) with a view; the shell's answers are cleared after
// each test.
class RecogViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registers the state type so queryGuiData can return it inside a QVariant named
        // RecogViewGuiData.
        RecogViewGuiData::registerType();
        doc = std::make_unique<RecogDoc>();
        view = std::make_unique<RecogView>(doc.get());
    }
    void TearDown() override
    {
        view.reset();
        doc.reset();
        ViewServices::instance().reset();
    }

    ScrollZoomWidget* axis(View::ZoomKind kind) const { return view->widgetForZoomKind(kind); }
    bool shows(const QWidget* w) const { return w->isVisibleTo(view.get()); }
    // Finds a descendant of the view by type; with no name given any object name matches.
    template <class W>
    W* child(const char* name = nullptr) const
    {
        return view->findChild<W*>(name ? QString::fromLatin1(name) : QString());
    }

    std::unique_ptr<RecogDoc> doc;
    std::unique_ptr<RecogView> view;
};

} // namespace

// ---- Structure and display modes -------------------------------------------------------------

TEST_F(RecogViewTest, DisplayModesLayOutThePanes)
{
    // One expected layout per display mode: which widgets show, the pages on the stacked widgets,
    // the vertical axis, the titles and the score row stretch.
    struct Case {
        int mode;
        bool tempoCurve;
        bool tonePitch, beat, beatTitle, score;
        const char* mainPage;
        const char* scalePage;
        View::ZoomKind vertAxis;
        const char* toneTitle;
        const char* vertTitle;
        const char* backgrText;
        int scoreStretch;
    };
    // Modes 2 and 3 show the score, with the pitch column only in 2; mode 1 shows the beat panes,
    // and the tempo curve swaps the scale page and its title; mode 4 shows only the tone carpet;
    // mode 5 switches to the spectrum pages and the frequency axis. The score row stretch is 1
    // exactly where the score shows.
    const Case cases[] = {
        {2, false, true, false, false, true, "ToneWidget", "ToneScaleWidget", View::ZoomPitch,
         "↓ Tonteppich und erkannte Töne", "↓ Tonhöhe", "Anzeige &Tonteppich", 1},
        {3, false, false, false, false, true, "ToneWidget", "ToneScaleWidget", View::ZoomPitch,
         "↓ Tonteppich und erkannte Töne", "↓ Tonhöhe", "Anzeige &Tonteppich", 1},
        {1, false, false, true, true, false, "ToneWidget", "ToneScaleWidget", View::ZoomPitch,
         "↓ Tonteppich und Schläge", "↓ Tonhöhe", "Anzeige &Tonteppich", 0},
        {1, true, false, true, true, false, "ToneWidget", "TempoScaleWidget", View::ZoomPitch,
         "↓ Tonteppich und Schläge", "↓ Tempo", "Anzeige &Tonteppich", 0},
        {4, false, false, false, false, false, "ToneWidget", "ToneScaleWidget", View::ZoomPitch, "↓ Tonteppich",
         "↓ Tonhöhe", "Anzeige &Tonteppich", 0},
        {5, false, false, false, false, false, "SpecWidget", "SpecScaleWidget", View::ZoomFrq, "↓ Spektrum",
         "↓ Frequenz", "Anzeige &Spektrum", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.tempoCurve ? " with tempo curve" : ""));
        RecogView v(doc.get());
        RecogViewSettings settings = v.viewSettings();
        settings.showTempoCurve = c.tempoCurve;
        v.setViewSettings(settings);
        v.setDisplayMode(View::DisplayMode(c.mode));

        // In all six cases the voice panel is hidden and the grid shown.
        EXPECT_FALSE(v.voiceWidget()->isVisibleTo(&v));
        EXPECT_TRUE(v.gridWidget()->isVisibleTo(&v));
        EXPECT_EQ(v.findChild<TonePitchWidget*>()->isVisibleTo(&v), c.tonePitch);
        EXPECT_EQ(v.tonePitchTitle()->isVisibleTo(&v), c.tonePitch);
        EXPECT_EQ(v.beatWidget()->isVisibleTo(&v), c.beat);
        EXPECT_EQ(v.findChild<QFrame*>("beatLWidget")->isVisibleTo(&v), c.beat);
        EXPECT_EQ(v.findChild<TitleWidget*>("beatTitleW")->isVisibleTo(&v), c.beatTitle);
        EXPECT_EQ(v.scoreWidget()->isVisibleTo(&v), c.score);
        EXPECT_EQ(v.splitWidget()->isVisibleTo(&v), c.score);
        EXPECT_EQ(v.findChild<TitleWidget*>("scoreTitleW")->isVisibleTo(&v), c.score);
        EXPECT_EQ(v.widgetForZoomKind(View::ZoomScore)->isVisibleTo(&v), c.score);
        EXPECT_EQ(v.isScoreWidgetVisible(), c.score);
        EXPECT_EQ(v.mainStackPage()->objectName(), c.mainPage);
        EXPECT_EQ(v.scaleStackPage()->objectName(), c.scalePage);
        EXPECT_EQ(v.vertAxisStackPage(), v.widgetForZoomKind(c.vertAxis));
        EXPECT_EQ(v.toneSpecTitle()->title(), QString::fromUtf8(c.toneTitle));
        EXPECT_EQ(v.vertAxisTitle()->title(), QString::fromUtf8(c.vertTitle));
        EXPECT_EQ(v.actShowBackgr()->text(), QString::fromUtf8(c.backgrText));
        EXPECT_EQ(v.actShowTones()->isVisible(), c.score);
        EXPECT_EQ(v.gridScoreRowStretch(), c.scoreStretch);
        EXPECT_EQ(v.isZoomVisible(c.vertAxis), true);
    }
}

TEST_F(RecogViewTest, NewViewShowsRecognitionAndVoiceModeOnlyTheVoicePanel)
{
    EXPECT_EQ(view->displayMode(), View::DisplayRecog);
    EXPECT_EQ(view->lastAudioEditMode(), View::DisplayAudioEditCarpet);
    EXPECT_TRUE(shows(view->toneWidget()));
    EXPECT_TRUE(shows(child<TonePitchWidget>()));
    EXPECT_TRUE(shows(view->scoreWidget()));
    EXPECT_FALSE(shows(view->beatWidget()));
    EXPECT_FALSE(shows(view->voiceWidget()));
    // The default selection records mode 2, the recognition mode.
    EXPECT_EQ(view->selection().userData.toList().value(0).toInt(), 2);
    // All three intensity kinds start at their defaults.
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_EQ(view->intensity(View::IntensityKind(kind)), View::defaultIntensity(View::IntensityKind(kind)));

    // Mode 0 shows the voice panel in place of the grid.
    view->setDisplayMode(View::DisplayVoices);
    EXPECT_TRUE(shows(view->voiceWidget()));
    EXPECT_FALSE(shows(view->gridWidget()));
    EXPECT_EQ(view->toneSpecTitle()->title(), QString::fromUtf8("↓ Tonteppich"));
    EXPECT_TRUE(view->toneSpecTitle()->helpText().isEmpty());
    // Mode 0 leaves the rest of the layout as it was.
    EXPECT_TRUE(child<TonePitchWidget>()->isVisibleTo(view->gridWidget()));
    EXPECT_EQ(view->gridScoreRowStretch(), 1);

    RecogViewSettings settings = view->viewSettings();
    // With voices always visible, the voice panel stays next to the grid in the carpet mode.
    settings.voicesAlwaysVisible = true;
    view->setViewSettings(settings);
    view->setDisplayMode(View::DisplayAudioEditCarpet);
    EXPECT_TRUE(shows(view->voiceWidget()));
    EXPECT_TRUE(shows(view->gridWidget()));
}

TEST_F(RecogViewTest, ModeChangesSignalOnceAndTrackTheAudioEditMode)
{
    QSignalSpy modes(view.get(), &RecogView::si_displayModeChanged);
    // Setting the current mode again sends nothing.
    view->setDisplayMode(View::DisplayRecog);
    EXPECT_EQ(modes.count(), 0);

    view->setDisplayMode(View::DisplayAudioEditSpec);
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes.first().first().value<View::DisplayMode>(), View::DisplayAudioEditSpec);
    EXPECT_EQ(view->lastAudioEditMode(), View::DisplayAudioEditSpec);
    // While an audio-edit mode is current it is the last one.
    view->setLastAudioEditMode(View::DisplayAudioEditCarpet);
    EXPECT_EQ(view->lastAudioEditMode(), View::DisplayAudioEditSpec);

    RecogViewSettings settings = view->viewSettings();
    // Entering the bar-line mode switches the beat display flags back on.
    settings.showBeatElems = settings.showBarLines = settings.showBeatLines = false;
    view->setViewSettings(settings);
    view->setDisplayMode(View::DisplayBarLines);
    EXPECT_TRUE(view->viewSettings().showBeatElems);
    EXPECT_TRUE(view->viewSettings().showBarLines);
    EXPECT_TRUE(view->viewSettings().showBeatLines);
    // Outside the audio-edit modes the stored last mode can be changed.
    view->setLastAudioEditMode(View::DisplayAudioEditCarpet);
    EXPECT_EQ(view->lastAudioEditMode(), View::DisplayAudioEditCarpet);
}

TEST_F(RecogViewTest, ShowActionsEditTheSettingsAndFollowThem)
{
    QSignalSpy changes(view.get(), &RecogView::si_viewSettingsChanged);
    // Each checked action writes its flag into the settings and signals once.
    view->actShowTones()->setChecked(false);
    EXPECT_FALSE(view->viewSettings().showTones);
    view->actShowBeat()->setChecked(false);
    EXPECT_FALSE(view->viewSettings().showBeatElems);
    EXPECT_EQ(changes.count(), 2);

    RecogViewSettings settings = view->viewSettings();
    // A settings change in turn updates the action's checked state.
    settings.showBackgr = false;
    view->setViewSettings(settings);
    EXPECT_FALSE(view->actShowBackgr()->isChecked());
    EXPECT_EQ(view->actShowBackgr()->statusTip(), "Anzeige-Einstellungen zum Tonteppich");
}

// The stretches equal the dragged heights: the tone row goes to toneH + dy and the score row to
// scoreH − dy, each kept at least 1.
TEST_F(RecogViewTest, SplitDragSetsTheRowStretchesWithinLimits)
{
    view->resize(800, 600);
    view->show();
    QTRY_VERIFY(view->scoreWidget()->height() > 20);
    const int toneH = view->mainStackPage()->height();
    const int scoreH = view->scoreWidget()->height();
    struct Case {
        int dy;
        int tone, score;
    };
    // With dy = scoreH the score would reach 0 and stops at 1; with dy = −toneH − 100 the tone row
    // stops at 1 while the score still grows by the full drag, so the sum is not kept.
    const Case cases[] = {{-30, toneH - 30, scoreH + 30},
                          {25, toneH + 25, scoreH - 25},
                          {scoreH, toneH + scoreH, 1},
                          {-toneH - 100, 1, scoreH + toneH + 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        view->on_splitStart();
        view->on_splitMove(c.dy);
        view->on_splitEnd();
        // The stored stretches and the grid's actual row stretches agree.
        EXPECT_EQ(view->toneRowStretch(), c.tone);
        EXPECT_EQ(view->scoreRowStretch(), c.score);
        EXPECT_EQ(view->gridToneRowStretch(), c.tone);
        EXPECT_EQ(view->gridScoreRowStretch(), c.score);
        // Undo the drag for the next case.
        view->on_splitStart();
        view->on_splitMove(0);
    }
    view->setDisplayMode(View::DisplayAudioEditCarpet);
    // In the carpet mode the score row gets no stretch.
    EXPECT_EQ(view->gridScoreRowStretch(), 0);
}

// ---- Coordinates and zoom -----------------------------------------------------------------------

TEST_F(RecogViewTest, AxesCoverTheDocument)
{
    // The time axis covers all samples and the pitch axis ten pixels per key.
    EXPECT_EQ(axis(View::ZoomTime)->x3(), doc->numSamples);
    EXPECT_EQ(axis(View::ZoomPitch)->x3(), doc->numKeys * 10);
    EXPECT_EQ(axis(View::ZoomTime)->orientation(), Qt::Horizontal);
    EXPECT_EQ(axis(View::ZoomScore)->orientation(), Qt::Vertical);
    EXPECT_EQ(axis(View::ZoomTime)->maxZoomF(), 9.99);
    EXPECT_EQ(axis(View::ZoomFrq)->wheelZoomF(), 1.05);
    // Kind 4 has no axis, and an unknown kind has no name.
    EXPECT_EQ(view->widgetForZoomKind(View::ZoomKind(4)), nullptr);
    EXPECT_EQ(View::nameForZoom(View::ZoomPitch), QString::fromUtf8("Tonhöhe"));
    EXPECT_TRUE(View::nameForZoom(View::ZoomKind(7)).isEmpty());
}

TEST_F(RecogViewTest, ConversionsFollowZoomAndScroll)
{
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        view->setAllZooms(zoom);
        // A tone row is 10 pixels at zoom 1.
        EXPECT_NEAR(view->toneH(), 10 * zoom, 1e-9);
        // maxPitch + 0.5, the top of the highest row, maps to minus the scrolled amount times the
        // zoom.
        EXPECT_NEAR(view->pitchToPix(doc->maxPitch + 0.5), -zoom * axis(View::ZoomPitch)->x1(), 1e-9);
        EXPECT_NEAR(view->pixToPitch(view->pitchToPix(60.25)), 60.25, 1e-9);
        EXPECT_NEAR(view->timeToPix(view->extSampleIndToTime(4), false), 4 * zoom, 1e-9);
        EXPECT_NEAR(view->pixToTime(view->timeToPix(0.05, true), true), 0.05, 1e-9);
        EXPECT_NEAR(view->pixToFrq(view->frqToPix(1000)), 1000, 1e-6);
        EXPECT_LT(view->frqToPix(2000), view->frqToPix(1000));
        // Staff line distance in millimetres times 96/25.4 pixels per millimetre, times the zoom.
        EXPECT_NEAR(view->scoreLineDistPix(), zoom * doc->voiceTable.staffLineDistMm * 3.7795275590551185, 1e-9);
    }
    // The pitch axis scrolled by 100 rows' worth moves the pitches up.
    view->setAllZooms(1.0);
    axis(View::ZoomPitch)->setX1(100);
    EXPECT_NEAR(view->pitchToPix(doc->maxPitch + 0.5), -100, 1e-9);

    int top = 0, bottom = 0;
    axis(View::ZoomPitch)->getPixelContentArea(top, bottom);
    // The tempo scale leaves a margin of 20 % of the content height, at most 80 pixels: 300 maps
    // to the top margin and 50 to the bottom one, at least a pixel lower.
    const int margin = std::min(80, qRound(0.2 * (bottom - top)));
    EXPECT_NEAR(view->tempoToPix(300), top + margin, 1e-9);
    EXPECT_NEAR(view->tempoToPix(50), std::max(bottom - margin, top + margin + 1), 1e-9);
    EXPECT_NEAR(view->pixToTempo(view->tempoToPix(120)), 120, 1e-9);
}

TEST_F(RecogViewTest, ZoomPercentsAverageTheVisibleAxes)
{
    QSignalSpy zooms(view.get(), &RecogView::si_zoomChanged);
    view->setZoom(View::ZoomTime, 1.5);
    // The same zoom twice signals once.
    view->setZoom(View::ZoomTime, 1.5);
    ASSERT_EQ(zooms.count(), 1);
    EXPECT_EQ(zooms.first().at(0).value<View::ZoomKind>(), View::ZoomTime);

    QVector<int> percents;
    int mean = 0;
    bool differ = false;
    view->getZoomPercValues(percents, mean, differ);
    // Percents come in axis order: time, pitch, frequency, score.
    EXPECT_EQ(percents, QVector<int>({150, 100, 100, 100}));
    // The mean covers only visible axes; the frequency axis is hidden in this mode, so (150 + 100
    // + 100) / 3 = 116.7 rounds to 117, and differ is true.
    EXPECT_EQ(mean, 117);
    EXPECT_TRUE(differ);
    EXPECT_FALSE(view->isZoomVisible(View::ZoomFrq));

    view->setAllZooms(1.2);
    view->getZoomPercValues(percents, mean, differ);
    EXPECT_EQ(percents, QVector<int>({120, 120, 120, 120}));
    EXPECT_EQ(mean, 120);
    EXPECT_FALSE(differ);

    // All axes scale by the one factor that keeps every axis inside its range.
    view->setZoom(View::ZoomTime, 1.5);
    // Scaling by 100 is limited so the time axis stops at its maximum 9.99: the factor 9.99 / 1.5
    // = 6.66 takes pitch from 1.2 to 7.992.
    view->scaleAllZooms(100);
    EXPECT_NEAR(view->zoom(View::ZoomTime), 9.99, 1e-9);
    EXPECT_NEAR(view->zoom(View::ZoomPitch), 1.2 * 9.99 / 1.5, 1e-9);
    // Every zoom is clamped to 9.99.
    view->setAllZooms(50);
    EXPECT_NEAR(view->zoom(View::ZoomScore), 9.99, 1e-9);
}

TEST_F(RecogViewTest, HiddenViewReportsTheWholeDocumentAsVisible)
{
    double t0 = -1, t1 = -1;
    // A view never shown answers false and reports the whole span from 0 to the duration.
    EXPECT_FALSE(view->getVisTimeArea(t0, t1, 2));
    EXPECT_EQ(t0, 0);
    EXPECT_EQ(t1, doc->duration);
}

// ---- Intensities --------------------------------------------------------------------------------

TEST_F(RecogViewTest, IntensitiesAreClampedAndSignalOnlyChanges)
{
    struct Case {
        View::IntensityKind kind;
        double value;
        double stored;
    };
    // Background is clamped to 0.1 … 10000, beat elements to at least 0.2, tones to 0 … 1.
    const Case cases[] = {{View::IntensBackgr, 20000, 10000}, {View::IntensBackgr, 0.01, 0.1},
                          {View::IntensBeatElems, 0.1, 0.2},   {View::IntensBeatElems, 0.9, 0.9},
                          {View::IntensTones, -1, 0},          {View::IntensTones, 1.5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.value);
        view->setIntensity(c.kind, c.value, false);
        EXPECT_EQ(view->intensity(c.kind), c.stored);
        QSignalSpy spy(view.get(), &RecogView::si_intensityChanged);
        // Storing the value just stored sends no signal.
        view->setIntensity(c.kind, c.value, false);
        EXPECT_EQ(spy.count(), 0);
    }
}

TEST_F(RecogViewTest, IntensityStatusTextOnlyWhenAsked)
{
    QStringList infos;
    ViewServices::instance().showInfo = [&infos](const QString& text) { infos << text; };
    view->setIntensity(View::IntensTones, 0.25, false);
    // Only the call with true writes the status text, 0.75 as 75%.
    view->setIntensity(View::IntensTones, 0.75, true);
    EXPECT_EQ(infos, QStringList({QString::fromUtf8("Intensität: 75%")}));
}

TEST(RecogViewIntensityTest, SliderMapping)
{
    struct Case {
        View::IntensityKind kind;
        double value;
        int pos;
    };
    // The background slider is logarithmic: 10^−1 … 10^4 over 0 … 200, 40 steps per decade, so 10
    // lies at (1 + 1) × 40 = 80 and values out of range stop at the ends. Tones are linear with
    // 200 steps per unit, so 0.5 lies at 100.
    const Case cases[] = {{View::IntensBackgr, 0.1, 0},     {View::IntensBackgr, 10000, 200},
                          {View::IntensBackgr, 10, 80},    {View::IntensBackgr, 1e6, 200},
                          {View::IntensBeatElems, 0.6, 100}, {View::IntensTones, 0.5, 100},
                          {View::IntensTones, -3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.value);
        EXPECT_EQ(View::intensityToSliderPos(c.kind, c.value), c.pos);
    }
    // Position 100 back to a value: 10^(100/40 − 1) = 10^1.5.
    EXPECT_NEAR(View::sliderPosToIntensity(View::IntensBackgr, 100), std::pow(10, 1.5), 1e-9);
    // Tones: 250 / 200 = 1.25 is clamped to the maximum 1.
    EXPECT_NEAR(View::sliderPosToIntensity(View::IntensTones, 250), 1, 1e-12);
    EXPECT_TRUE(View::isIntensityLog(View::IntensBackgr));
    EXPECT_FALSE(View::isIntensityLog(View::IntensTones));
    // An unknown kind has maximum 0.
    EXPECT_EQ(View::maxIntensity(View::IntensityKind(5)), 0);
}

// ---- Settings and saved state -------------------------------------------------------------------

TEST_F(RecogViewTest, SettingSettersSignal)
{
    QSignalSpy edit(view.get(), &RecogView::si_toneEditSettingsChanged);
    ToneEditSettings toneEdit;
    view->setToneEditSettings(toneEdit);
    // Equal tone edit settings send nothing.
    EXPECT_EQ(edit.count(), 0);
    toneEdit.editBothTimes = false;
    view->setToneEditSettings(toneEdit);
    EXPECT_EQ(edit.count(), 1);

    // These always signal: their receivers may have been out of step.
    QSignalSpy sound(view.get(), &RecogView::si_soundSettingsChanged);
    QSignalSpy forsch(view.get(), &RecogView::si_forschSettingsChanged);
    QSignalSpy rhythm(view.get(), &RecogView::si_rhythmTScaleStateChanged);
    // Two rounds with unchanged values give two signals each.
    for (int i = 0; i < 2; ++i) {
        view->setSoundSettings(view->soundSettings());
        view->setForschSettings(view->forschSettings());
        view->setRhythmTScaleState(view->rhythmTScaleState());
    }
    EXPECT_EQ(sound.count(), 2);
    EXPECT_EQ(forsch.count(), 2);
    EXPECT_EQ(rhythm.count(), 2);
}

TEST_F(RecogViewTest, QueriedStateDescribesTheView)
{
    view->setDisplayMode(View::DisplayPostProcess);
    view->setZoom(View::ZoomPitch, 2);
    view->setIntensity(View::IntensTones, 0.25, false);
    SoundSettings sound;
    sound.tempoF = 0.5;
    view->setSoundSettings(sound);
    axis(View::ZoomPitch)->setX1(40);

    const QVariant v = view->queryGuiData();
    // The name is there because SetUp registered the type.
    EXPECT_EQ(QString(v.typeName()), "RecogViewGuiData");
    const RecogViewGuiData d = v.value<RecogViewGuiData>();
    EXPECT_TRUE(d.valid);
    // A state queried from this view is not the full variant.
    EXPECT_FALSE(d.fullVariant);
    EXPECT_EQ(d.displayMode, 3);
    // 4 is the default audio-edit mode, since no audio-edit mode was entered.
    EXPECT_EQ(d.lastAudioEditMode, 4);
    ASSERT_EQ(d.zooms.size(), 4);
    EXPECT_NEAR(d.zooms[1], 2, 1e-9);
    // The untouched kinds keep their defaults, 100 and 0.7.
    EXPECT_EQ(d.intensities, QVector<double>({100, 0.7, 0.25}));
    EXPECT_EQ(d.soundSettings, sound);
    // Scroll positions follow the zoom-kind order; index 1 is the pitch axis set to 40.
    EXPECT_NEAR(d.scrollPositions.value(1), 40, 1e-9);
    EXPECT_FALSE(d.splitterState.isEmpty());
    // Default stretches 2 : 1 for the tone and score rows.
    EXPECT_EQ(d.toneRowStretch, 2);
    EXPECT_EQ(d.scoreRowStretch, 1);
}

TEST_F(RecogViewTest, StateOfThisEditionRestoresOnlyDisplayAndSoundSettings)
{
    view->setDisplayMode(View::DisplayPostProcess);
    view->setIntensity(View::IntensTones, 0.25, false);
    view->setZoom(View::ZoomPitch, 2);
    RecogViewSettings settings;
    settings.showOnsets = true;
    settings.workRaster.raster = 16;
    view->setViewSettings(settings);
    SoundSettings sound;
    sound.midiVolume = 0.5;
    view->setSoundSettings(sound);

    // A second view on the same document receives the state.
    RecogView other(doc.get());
    QSignalSpy soundSpy(&other, &RecogView::si_soundSettingsChanged);
    QSignalSpy modes(&other, &RecogView::si_displayModeChanged);
    other.applyGuiData(view->queryGuiData());
    // Without the full variant only view and sound settings come over; sound signals once.
    EXPECT_EQ(other.viewSettings(), settings);
    EXPECT_EQ(other.soundSettings(), sound);
    EXPECT_EQ(soundSpy.count(), 1);
    EXPECT_EQ(modes.count(), 0);
    // Display mode, intensity and zoom keep their defaults.
    EXPECT_EQ(other.displayMode(), View::DisplayRecog);
    EXPECT_EQ(other.intensity(View::IntensTones), 0.5);
    EXPECT_EQ(other.zoom(View::ZoomPitch), 1);
}

TEST_F(RecogViewTest, StateOfTheFullEditionRestoresTheWholeView)
{
    RecogViewGuiData d;
    d.valid = true;
    // The full variant carries every part of the state.
    d.fullVariant = true;
    d.displayMode = 3;
    d.lastAudioEditMode = 5;
    d.zooms = {1, 3, 1, 1.5};
    d.intensities = {1000, 0.5, 7};
    d.settings.showOnsets = true;
    d.soundSettings.tempoF = 2;
    d.toneEditSettings.editBothTimes = false;
    d.toneRowStretch = 300;
    d.scoreRowStretch = 100;
    d.scrollPositions = {0, 120, 0, 0};

    QSignalSpy intens(view.get(), &RecogView::si_intensityChanged);
    QSignalSpy edit(view.get(), &RecogView::si_toneEditSettingsChanged);
    view->applyGuiData(QVariant::fromValue(d));
    // After applying, updates are enabled again.
    EXPECT_TRUE(view->updatesEnabled());
    EXPECT_EQ(view->displayMode(), View::DisplayPostProcess);
    // 5 restores the spectrum edit mode.
    EXPECT_EQ(view->lastAudioEditMode(), View::DisplayAudioEditSpec);
    EXPECT_NEAR(view->zoom(View::ZoomPitch), 3, 1e-9);
    EXPECT_NEAR(view->zoom(View::ZoomScore), 1.5, 1e-9);
    EXPECT_EQ(view->intensity(View::IntensBackgr), 1000);
    EXPECT_EQ(view->intensity(View::IntensBeatElems), 0.5);
    // The tones intensity 7 is clamped to 1; all three kinds signal.
    EXPECT_EQ(view->intensity(View::IntensTones), 1);
    EXPECT_EQ(intens.count(), 3);
    EXPECT_TRUE(view->viewSettings().showOnsets);
    EXPECT_EQ(view->soundSettings().tempoF, 2);
    // The tone edit settings are applied and signal once.
    EXPECT_EQ(edit.count(), 1);
    EXPECT_EQ(view->toneRowStretch(), 300);
    EXPECT_EQ(view->gridScoreRowStretch(), 100);
    // The scroll positions follow once the axes have their sizes.
    QTRY_COMPARE(axis(View::ZoomPitch)->x1(), 120.0);
}

TEST_F(RecogViewTest, ForeignOrInvalidStateIsIgnored)
{
    QSignalSpy sound(view.get(), &RecogView::si_soundSettingsChanged);
    // A plain int, an empty variant and a state left invalid are each ignored: no settings change
    // and the mode stays.
    view->applyGuiData(QVariant(42));
    view->applyGuiData(QVariant());
    RecogViewGuiData invalid;
    invalid.fullVariant = true;
    invalid.displayMode = 5;
    view->applyGuiData(QVariant::fromValue(invalid));
    EXPECT_EQ(sound.count(), 0);
    EXPECT_EQ(view->displayMode(), View::DisplayRecog);
}

TEST_F(RecogViewTest, DocumentChangesRenewTheAxes)
{
    doc->numSamples = 0;
    doc->numKeys = 0;
    emit doc->si_changed(0x10);
    // With no samples and no keys the axes still get a length: 1 sample and 10 pixels.
    EXPECT_EQ(axis(View::ZoomTime)->x3(), 1);
    EXPECT_EQ(axis(View::ZoomPitch)->x3(), 10);

    doc->numSamples = 40;
    doc->numKeys = 88;
    emit doc->si_changed(0x04);
    // Another change flag renews the axes too: 40 samples and 88 × 10 pixels.
    EXPECT_EQ(axis(View::ZoomTime)->x3(), 40);
    EXPECT_EQ(axis(View::ZoomPitch)->x3(), 880);
    // The end of the last sample lies at 40 times the zoom.
    EXPECT_NEAR(view->timeToPix(view->extSampleIndToTime(40), false), 40 * view->zoom(View::ZoomTime), 1e-9);
}
