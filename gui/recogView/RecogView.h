#pragma once
// The view of one recognition document: the stacked, zoomable panes (tone carpet, spectrum,
// pitch ranges, beat lane, score, voice panel) on four zoom axes, the display mode that lays
// them out, the display, research, sound and tone-edit settings, the three display
// intensities, the selection with the tone cursor, the lighting (highlight) state, and the
// state saved with the project file.
//
// The panes and the controls outside the view keep no coordinates, zooms or settings of their
// own: they ask the view and follow its signals. In the light edition the view is never placed
// on screen and still runs completely; wherever it matters, "on screen" is asked explicitly.
//
// The view reaches the program shell only through ViewServices.

#include "gui/recogView/AbstractView.h"
#include "gui/recogView/RecogViewForschSettings.h"
#include "gui/recogView/RecogViewSettings.h"
#include "gui/recogView/RhythmTScaleState.h"
#include "gui/recogView/ToneEditSettings.h"

#include "kernel/recogDoc/RecogSel.h"
#include "kernel/recogDoc/RecogSelContent.h"
#include "kernel/sound/SoundSettings.h"

#include "platform/staffcore/ScoreRecords.h"

#include "CUniScale.h"
#include "rational.h"

#include <QColor>
#include <QFlags>
#include <QVector>

#include <memory>

class BeatWidget;
class DoubleToneSplit;
class QAction;
class QFrame;
class QGridLayout;
class QSplitter;
class RecogDoc;
class ScoreSignatureWidget;
class ScoreWidget;
class ScrollZoomWidget;
class ShowBackgrMenu;
class ShowBeatMenu;
class ShowTonesMenu;
class SpecScaleWidget;
class SpecWidget;
class SplitWidget;
class TempoScaleWidget;
class TitleWidget;
class ToneScaleWidget;
class TonePitchWidget;
class ToneWidget;
class VoiceWidget;
struct DoubleToneSplitInfo;
namespace MrvHelper {
class QStackedWidgetX;
}

// Screen pixels per score millimetre at zoom 1 (96 dots per inch), for the score pane, the
// signature column and the score axis.
constexpr double PIX_PER_MM = 3.7795275590551185;

class RecogView : public AbstractView
{
    Q_OBJECT

public:
    enum DisplayMode {
        DisplayVoices = 0,        // voice panel only
        DisplayBarLines = 1,
        DisplayRecog = 2,
        DisplayPostProcess = 3,
        DisplayAudioEditCarpet = 4,
        DisplayAudioEditSpec = 5
    };
    enum ZoomKind { ZoomTime = 0, ZoomPitch = 1, ZoomFrq = 2, ZoomScore = 3 };
    enum IntensityKind { IntensBackgr = 0, IntensBeatElems = 1, IntensTones = 2 };
    // What a new selection brings into view.
    enum ScrollFlag {
        ScrollBeatMarkers = 0x01,
        ScrollTones = 0x02,         // on the time axis
        ScrollToneCursor = 0x04,
        ScrollTonePitches = 0x08,
        ScrollToneStaves = 0x10,
        ScrollCursorStaff = 0x20,
        ScrollAlways = 0x40,        // even while sound plays or an object is dragged
        ScrollAllButAlways = 0x3F
    };
    Q_ENUM(DisplayMode)
    Q_ENUM(ZoomKind)
    Q_ENUM(IntensityKind)
    Q_DECLARE_FLAGS(ScrollFlags, ScrollFlag)

    explicit RecogView(RecogDoc* doc);
    ~RecogView() override;

    RecogDoc* doc() const;

    // ---- Display modes and layout ----------------------------------------------------------
    DisplayMode displayMode() const { return m_displayMode; }
    void setDisplayMode(DisplayMode mode);
    DisplayMode lastAudioEditMode() const { return m_lastAudioEditMode; }
    // Ignored while an audio-edit mode is current (that mode is the last one then).
    void setLastAudioEditMode(DisplayMode mode);
    bool areTonesRelevant() const;
    bool areTonesVisible() const;
    bool isVoiceWidgetVisible() const;
    bool isBeatWidgetVisible() const;
    bool isScoreWidgetVisible() const;

    void setClef(int staff, const Clef& clef);
    Clef clef(int staff) const;
    DoubleToneSplitInfo doubleToneSplitInfo(int voice, int index, bool onRhythmTime) const;

    // ---- Coordinates -----------------------------------------------------------------------
    // Frames of the document; external and internal frame indices are the same.
    int numExtSamples() const;
    double extSampleIndToSampleInd(double x) const { return x; }
    double sampleIndToExtSampleInd(double x) const { return x; }
    double timeToExtSampleInd(double seconds) const;
    double extSampleIndToTime(double x) const;
    // Relative: widget coordinate of the panes on the time axis; else content coordinate.
    double timeToPix(double seconds, bool relative) const;
    double pixToTime(double px, bool relative) const;
    // Widget y on the pitch, resp. frequency axis.
    double pitchToPix(double pitch) const;
    double pixToPitch(double y) const;
    double toneH() const;
    double frqToPix(double frq) const;
    double pixToFrq(double y) const;
    // On the pitch axis' content area, without scrolling: 300 bpm at the top, 50 at the bottom.
    double tempoToPix(double bpm) const;
    double pixToTempo(double y) const;
    double scoreLineDistPix() const;
    // The visible time range; without the time axis on screen the whole document and false.
    bool getVisTimeArea(double& t0, double& t1, int marginPx) const;

    // ---- Zoom ------------------------------------------------------------------------------
    double zoom(ZoomKind kind) const;
    void setZoom(ZoomKind kind, double zoom);
    // The axis would be visible if the view were shown (follows the display mode).
    bool isZoomVisible(ZoomKind kind) const;
    // Average zoom of the visible axes; -1 without one.
    double meanZoom() const;
    void getZoomPercValues(QVector<int>& percents, int& mean, bool& differ) const;
    void setAllZooms(double zoom);
    void scaleAllZooms(double factor);
    static QString nameForZoom(ZoomKind kind);
    static Qt::Orientation orientationForZoom(ZoomKind kind);
    ScrollZoomWidget* widgetForZoomKind(ZoomKind kind) const;

    // ---- Intensities -----------------------------------------------------------------------
    double intensity(IntensityKind kind) const;
    // Clamped into the kind's range; showInfo reports the new value in the status line.
    void setIntensity(IntensityKind kind, double value, bool showInfo);
    static double defaultIntensity(IntensityKind kind);
    static double minIntensity(IntensityKind kind);
    static double maxIntensity(IntensityKind kind);
    static bool isIntensityLog(IntensityKind kind);
    static int intensitySliderRange() { return 200; }
    static int intensityToSliderPos(IntensityKind kind, double value);
    static double sliderPosToIntensity(IntensityKind kind, int pos);

    // ---- Settings --------------------------------------------------------------------------
    RecogViewSettings viewSettings() const { return m_viewSettings; }
    void setViewSettings(const RecogViewSettings& settings);
    RecogViewForschSettings forschSettings() const { return m_forschSettings; }
    void setForschSettings(const RecogViewForschSettings& settings);
    RhythmTScaleState rhythmTScaleState() const { return m_rhythmTScaleState; }
    void setRhythmTScaleState(const RhythmTScaleState& state);
    SoundSettings soundSettings() const { return m_soundSettings; }
    void setSoundSettings(const SoundSettings& settings);
    ToneEditSettings toneEditSettings() const { return m_toneEditSettings; }
    void setToneEditSettings(const ToneEditSettings& settings);

    // ---- Saved state -----------------------------------------------------------------------
    QVariant queryGuiData() const override;
    void applyGuiData(const QVariant& data) override;

    // ---- Selection, cursors and scrolling ----------------------------------------------------
    RecogSel selection() const { return m_sel; }
    void setSelection(const RecogSel& sel, bool adaptView, ScrollFlags flags);
    // Selects in the first view of the document that can show the selection.
    static void setSelectionToFittingView(RecogDoc* doc, const RecogSel& sel);
    // The selection was made in the view's current display mode.
    bool fitsToSelection(const RecogSel& sel) const;
    void adaptViewToSel(const RecogSel& sel);
    void scrollToSel(const RecogSel& sel, ScrollFlags flags);
    void saveSelUserData(RecogSel& sel) const;
    // Drops what the current mode cannot show and stores the mode in the user data.
    void adaptSelToView(RecogSel& sel) const;

    bool isToneCursorVisible(bool ignorePlayback) const;
    bool isToneCursorBlinkVisible() const { return m_blinkPhase; }
    void setToneCursorTrackVisible(bool visible);
    bool isToneCursorTrackVisible() const { return m_trackVisible; }
    // Pushed and popped in pairs around one operation; the innermost entry decides.
    void setToneCursorVisibleOverride(bool visible);
    bool resetToneCursorVisibleOverride();
    bool canEditTones() const;

    void adaptPlayCursorToToneCursor();
    void adaptToneCursorToPlayCursor(bool fine);
    rational playCursorToToneCursor(double seconds, bool fine) const;
    // Sorted distinct rhythm times in [from, to] where the tone cursor and tone borders snap.
    QVector<rational> toneCursorFinePlaces(rational from, rational to) const;

    // Negative times and times beyond the document become -1 (no line).
    void setLightingTimeLine(double seconds, bool thick);
    double lightingTimeLine() const { return m_lightingTimeLine; }
    bool isLightingTimeLineThick() const { return m_lightingLineThick; }
    void setLightingTones(const QVector<RecogSelTone>& tones, const QColor& col);
    QVector<RecogSelTone> lightingTones() const { return m_lightingTones; }
    QColor ligthingTonesColor() const { return m_lightingCol; }

    // Scrolls the time axis (when on screen) so that its right edge is at x2.
    void scrollXToX2(double x2);
    // The pane under the mouse while the frame under the play cursor plays; else null.
    QWidget* mouseModeWidget() const;

    // ---- The widget tree (for the panes and the controls) ------------------------------------
    ToneWidget* toneWidget() const { return m_toneWidget; }
    SpecWidget* specWidget() const { return m_specWidget; }
    BeatWidget* beatWidget() const { return m_beatWidget; }
    ScoreWidget* scoreWidget() const { return m_scoreWidget; }
    VoiceWidget* voiceWidget() const { return m_voiceWidget; }
    TitleWidget* toneSpecTitle() const { return m_toneSpecTitle; }
    TitleWidget* vertAxisTitle() const { return m_vertAxisTitle; }
    TitleWidget* tonePitchTitle() const { return m_tonePitchTitle; }
    SplitWidget* splitWidget() const { return m_splitWidget; }
    QWidget* gridWidget() const { return m_gridWidget; }
    QWidget* mainStackPage() const;
    QWidget* scaleStackPage() const;
    QWidget* vertAxisStackPage() const;
    QSplitter* voiceSplitter() const { return m_voiceSplitter; }
    int toneRowStretch() const { return m_toneRowStretch; }
    int scoreRowStretch() const { return m_scoreRowStretch; }
    // Stretch factors of the grid's tone row and score row as laid out now.
    int gridToneRowStretch() const;
    int gridScoreRowStretch() const;
    QAction* actShowBackgr() const { return m_actShowBackgr; }
    QAction* actShowBeat() const { return m_actShowBeat; }
    QAction* actShowTones() const { return m_actShowTones; }

signals:
    void si_displayModeChanged(RecogView::DisplayMode mode);
    void si_zoomChanged(RecogView::ZoomKind kind, double dZoom);
    void si_intensityChanged(RecogView::IntensityKind kind, double dIntens);
    void si_viewSettingsChanged(const RecogViewSettings& settings);
    void si_forschSettingsChanged(const RecogViewForschSettings& settings);
    void si_lightingTimeLineChanged(double dTimeNew, bool bThick, double dTimeOld);
    void si_lightingTonesChanged(QVector<RecogSelTone> tones, QColor col);
    void si_rhythmTScaleStateChanged(const RhythmTScaleState& state);
    void si_soundSettingsChanged(const SoundSettings& settings);
    void si_selectionChanged(const RecogSel& sel);
    void si_toneCursorBlinkVisibleChanged(bool bVis);
    void si_toneCursorTrackVisibleChanged(bool bVis);
    void si_toneEditSettingsChanged(const ToneEditSettings& settings);

public slots:
    void on_docChanged(int nFlags);
    void on_playCursorChanged(double dTime);
    void on_docFinishingChanged(bool bFinishing);
    void on_currViewChanged(AbstractView* pView);
    void on_scrZUpdate();
    void on_timer();
    void on_splitStart();
    void on_splitMove(int dy);
    void on_splitEnd();
    void on_actShowBackgr(bool bShow);
    void on_actShowBeat(bool bShow);
    void on_actShowTones(bool bShow);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A value-to-pixel map of an axis with the axis' scroll position in content pixels.
    struct AxisScale {
        CUniScale scale;
        int scrollPix = 0;
    };

    void createAxes();
    void createWidgets();
    void createGrid();
    void createActionsAndMenus();
    void adaptActionsAndMenus();
    void adaptDisplayLayout(bool keepRightEdge);
    void applyLayoutOfMode();
    // Sets one flag of a copy of the display settings and applies the copy.
    void setViewFlag(bool RecogViewSettings::*flag, bool on);
    void adaptTitles();
    void adaptSplitLayout();
    void adaptScrZ();
    void adaptAxes();
    void adaptZoom();
    ScrollZoomWidget* axis(int kind) const { return m_axes[kind]; }

    bool isOnScreen(const QWidget* widget) const;
    bool isToneCursorActive() const { return isToneCursorVisible(false); }
    void setBlinkPhaseOn();
    // The play cursor in frames of the time axis, for following it.
    void followPlayCursor(double seconds);
    void scrollPlayCursorIntoView(double frame);
    bool isLeftButtonOverTimePane() const;
    int toneCursorFrame(const RecogSel& sel) const;
    // A tone's start and end in frames as the panes show it (quantised or recognised times).
    double rhythmTToFrame(rational r) const;
    void staffAreaOfVoice(int voice, double& a, double& b) const;
    void moveCursorByKey(int key, bool shift);
    // A new view opens where the recognised tones are (see the definition).
    void openOnTones();
    void centreAxisOn(ZoomKind kind, double a, double b);

    DisplayMode m_displayMode = DisplayRecog;
    DisplayMode m_lastAudioEditMode = DisplayAudioEditCarpet;
    double m_zoomCopies[4] = {1.0, 1.0, 1.0, 1.0};
    double m_intensities[3] = {100, 0.7, 0.5};
    RecogViewSettings m_viewSettings;
    RecogViewForschSettings m_forschSettings;
    double m_lightingTimeLine = -1;
    bool m_lightingLineThick = false;
    QVector<RecogSelTone> m_lightingTones;
    QColor m_lightingCol;
    RhythmTScaleState m_rhythmTScaleState;
    int m_toneRowStretch = 2;
    int m_scoreRowStretch = 1;
    SoundSettings m_soundSettings;
    RecogSel m_sel;
    RecogSelContent m_selContent;
    bool m_blinkPhase = true;
    double m_lastBlinkTime = 0;
    bool m_trackVisible = true;
    QVector<bool> m_toneCursorOverrides;
    ToneEditSettings m_toneEditSettings;
    // The pitch and the frequency axis still wait for their first view on the tones.
    bool m_pitchOpenPending = true;
    bool m_frqOpenPending = true;

    ScrollZoomWidget* m_axes[4] = {nullptr, nullptr, nullptr, nullptr};
    VoiceWidget* m_voiceWidget = nullptr;
    ToneWidget* m_toneWidget = nullptr;
    ToneScaleWidget* m_toneScaleWidget = nullptr;
    TempoScaleWidget* m_tempoScaleWidget = nullptr;
    TonePitchWidget* m_tonePitchWidget = nullptr;
    SpecWidget* m_specWidget = nullptr;
    SpecScaleWidget* m_specScaleWidget = nullptr;
    BeatWidget* m_beatWidget = nullptr;
    QFrame* m_beatLWidget = nullptr;
    QFrame* m_beatRWidget = nullptr;
    ScoreWidget* m_scoreWidget = nullptr;
    ScoreSignatureWidget* m_scoreSigWidget = nullptr;
    TitleWidget* m_toneSpecTitle = nullptr;
    TitleWidget* m_vertAxisTitle = nullptr;
    TitleWidget* m_tonePitchTitle = nullptr;
    TitleWidget* m_beatTitle = nullptr;
    TitleWidget* m_scoreTitle = nullptr;
    SplitWidget* m_splitWidget = nullptr;
    MrvHelper::QStackedWidgetX* m_mainStack = nullptr;
    MrvHelper::QStackedWidgetX* m_scaleStack = nullptr;
    MrvHelper::QStackedWidgetX* m_vertAxisStack = nullptr;
    QWidget* m_gridWidget = nullptr;
    QGridLayout* m_grid = nullptr;
    QSplitter* m_voiceSplitter = nullptr;

    AxisScale m_timeScale;
    AxisScale m_pitchScale;
    AxisScale m_frqScale;
    CUniScale m_tempoScale;
    std::unique_ptr<DoubleToneSplit> m_doubleToneSplit;

    QAction* m_actShowBackgr = nullptr;
    QAction* m_actShowBeat = nullptr;
    QAction* m_actShowTones = nullptr;
    ShowBackgrMenu* m_showBackgrMenu = nullptr;
    ShowBeatMenu* m_showBeatMenu = nullptr;
    ShowTonesMenu* m_showTonesMenu = nullptr;

    int m_splitStartToneH = 0;
    int m_splitStartScoreH = 0;
    RecogViewSettings m_prevViewSettings;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RecogView::ScrollFlags)
