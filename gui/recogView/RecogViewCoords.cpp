// The recognition view's coordinates, zooms, intensities, settings and saved state.

#include "gui/recogView/RecogView.h"

#include "gui/recogView/RecogViewGuiData.h"
#include "gui/recogView/ScrollZoomWidget.h"
#include "gui/recogView/ViewServices.h"

#include "gui/managers/programVariant.h"

#include "kernel/recogDoc/RecogDoc.h"

#include "CMultiScale.h"
#include "ERR.h"

#include <QCoreApplication>
#include <QSplitter>
#include <QTimer>

#include <cmath>

namespace {

// Bounds of one intensity kind: the default, the lowest and highest allowed value, and whether the
// slider maps onto them logarithmically.
struct IntensityRange {
    double def, min, max;
    bool log;
};

// An unknown kind falls through to all zeros with no log mode. The public accessors check
// isKnownIntensity first, so they never use that result. Example: the background defaults to 100
// within 0.1..10000 on a log scale.
IntensityRange intensityRange(RecogView::IntensityKind kind)
{
    switch (kind) {
    case RecogView::IntensBackgr:
        return {100, 0.1, 10000, true};
    case RecogView::IntensBeatElems:
        return {0.7, 0.2, 1, false};
    case RecogView::IntensTones:
        return {0.5, 0, 1, false};
    }
    return {0, 0, 0, false};
}

// Accepts exactly the three kinds that intensityRange handles, by their integer values. The same
// check guards indexing into m_intensities.
bool isKnownIntensity(RecogView::IntensityKind kind) { return kind >= 0 && kind <= 2; }

// The four zoom kinds are the indices into m_axes and m_zoomCopies, so anything outside 0..3 must
// never reach those arrays.
bool isKnownZoom(RecogView::ZoomKind kind) { return kind >= 0 && kind <= 3; }

// The slider range 0..200 onto the kind's range.
CMultiScale intensitySliderScale(RecogView::IntensityKind kind)
{
    // A new scale is built on every call, so slider conversions keep no state between calls.
    const IntensityRange r = intensityRange(kind);
    CMultiScale scale;
    scale.setLogMode(r.log);
    scale.init(0, RecogView::intensitySliderRange(), r.min, r.max);
    return scale;
}

} // namespace

// ---- Coordinates -------------------------------------------------------------------------------

int RecogView::numExtSamples() const { return doc()->numSamples; }

// Seconds and sample indices are converted by the document, so every time-axis pixel mapping below
// passes through a sample index.
double RecogView::timeToExtSampleInd(double seconds) const { return doc()->timeToSampleInd(seconds); }

double RecogView::extSampleIndToTime(double x) const { return doc()->sampleIndToTime(x); }

// Seconds become a sample index, which the time scale turns into a content pixel. With relative
// set, the scroll offset is subtracted to give a widget pixel. Example: if the scale puts the
// sample at pixel 500 and scrollPix is 200, the relative result is 300 and the absolute result is
// 500.
double RecogView::timeToPix(double seconds, bool relative) const
{
    const double px = m_timeScale.scale.xToY(timeToExtSampleInd(seconds));
    return relative ? px - m_timeScale.scrollPix : px;
}

// This is the inverse of timeToPix. A relative pixel first gets the scroll offset added back, then
// goes pixel to sample index to seconds.
double RecogView::pixToTime(double px, bool relative) const
{
    if (relative)
        px += m_timeScale.scrollPix;
    return extSampleIndToTime(m_timeScale.scale.yToX(px));
}

// The pitch and frequency mappings always return widget pixels; there is no absolute variant.
double RecogView::pitchToPix(double pitch) const { return m_pitchScale.scale.xToY(pitch) - m_pitchScale.scrollPix; }

double RecogView::pixToPitch(double y) const { return m_pitchScale.scale.yToX(y + m_pitchScale.scrollPix); }

// Measures one semitone at the lowest pitch, from half a tone below it to half a tone above. The
// result is positive when higher pitches lie higher on screen.
double RecogView::toneH() const
{
    const int lowest = doc()->minPitch;
    return pitchToPix(lowest - 0.5) - pitchToPix(lowest + 0.5);
}

double RecogView::frqToPix(double frq) const { return m_frqScale.scale.xToY(frq) - m_frqScale.scrollPix; }

double RecogView::pixToFrq(double y) const { return m_frqScale.scale.yToX(y + m_frqScale.scrollPix); }

// The tempo scale has no scroll offset, so its pixels are used as they stand.
double RecogView::tempoToPix(double bpm) const { return m_tempoScale.xToY(bpm); }

double RecogView::pixToTempo(double y) const { return m_tempoScale.yToX(y); }

// The zoom multiplies the staff line distance in millimetres before the conversion to pixels.
// Example: zoom 2 with a 1.75 mm distance gives 3.5 mm times PIX_PER_MM.
double RecogView::scoreLineDistPix() const { return zoom(ZoomScore) * doc()->voiceTable.staffLineDistMm * PIX_PER_MM; }

// When the time axis is not on screen, the whole duration is reported and false is returned.
// Otherwise t0 is the time at the scroll start. t1 is the time at the far edge plus marginPx,
// capped at the duration; t0 is not clamped.
bool RecogView::getVisTimeArea(double& t0, double& t1, int marginPx) const
{
    const ScrollZoomWidget* a = axis(ZoomTime);
    const double duration = doc()->duration;
    if (!isOnScreen(a)) {
        t0 = 0;
        t1 = duration;
        return false;
    }
    t0 = pixToTime(m_timeScale.scrollPix, false);
    t1 = std::min(duration, pixToTime(m_timeScale.scrollPix + a->pixelB() + marginPx, false));
    return true;
}

// ---- Zoom --------------------------------------------------------------------------------------

double RecogView::zoom(ZoomKind kind) const
{
    // An unknown kind has no widget and reads as zoom 0.
    const ScrollZoomWidget* a = widgetForZoomKind(kind);
    return a ? a->zoomF() : 0;
}

void RecogView::setZoom(ZoomKind kind, double z)
{
    ScrollZoomWidget* a = widgetForZoomKind(kind);
    // The comparison is against the copy that adaptZoom keeps, not the widget, and an equal value
    // makes no widget call.
    if (a && z != m_zoomCopies[kind])
        a->setZoomF(z);
}

bool RecogView::isZoomVisible(ZoomKind kind) const
{
    const ScrollZoomWidget* a = widgetForZoomKind(kind);
    return a && a->isVisibleTo(this);
}

double RecogView::meanZoom() const
{
    double sum = 0;
    int count = 0;
    for (int kind = 0; kind < 4; ++kind) {
        if (isZoomVisible(ZoomKind(kind))) {
            sum += zoom(ZoomKind(kind));
            ++count;
        }
    }
    return count > 0 ? sum / count : -1;
}

// Percents are filled for all four axes, hidden ones included, and each is rounded and at least 1.
// An axis within 0.001 of the mean takes the mean's percent, so rounding cannot make equal zooms
// look different. Example: 1.0 and 1.0005 give a mean of 1.00025, and both show 100. Only visible
// axes can set differ, so with none visible it stays false.
void RecogView::getZoomPercValues(QVector<int>& percents, int& mean, bool& differ) const
{
    percents.clear();
    for (int kind = 0; kind < 4; ++kind)
        percents.append(std::max(1, qRound(zoom(ZoomKind(kind)) * 100)));
    const double m = meanZoom();
    mean = -1;
    if (m > 0) {
        mean = std::max(1, qRound(100 * m));
        for (int kind = 0; kind < 4; ++kind)
            if (std::abs(zoom(ZoomKind(kind)) - m) <= 0.001)
                percents[kind] = mean;
    }
    differ = false;
    for (int kind = 0; kind < 4; ++kind)
        if (isZoomVisible(ZoomKind(kind)) && percents[kind] != mean)
            differ = true;
}

// z is passed through every axis's limit in turn, so one common value is set. Then only axes whose
// cached copy differs are touched.
void RecogView::setAllZooms(double z)
{
    for (ScrollZoomWidget* a : m_axes)
        z = a->limitZoomF(z);
    for (int kind = 0; kind < 4; ++kind)
        if (m_zoomCopies[kind] != z)
            axis(kind)->setZoomF(z);
}

// The factor, rather than each zoom, is limited by every axis, so all axes scale by the same
// amount and keep their ratios. Example: zooms 1 and 2 with factor 1.5 become 1.5 and 3.
void RecogView::scaleAllZooms(double factor)
{
    for (ScrollZoomWidget* a : m_axes)
        factor = a->limitZoomFChange(factor);
    for (int kind = 0; kind < 4; ++kind) {
        const double z = axis(kind)->zoomF() * factor;
        if (z != m_zoomCopies[kind])
            axis(kind)->setZoomF(z);
    }
}

// Returns translated display names, and an empty string for an unknown kind.
QString RecogView::nameForZoom(ZoomKind kind)
{
    switch (kind) {
    case ZoomTime:
        return QCoreApplication::translate("RecogView", "Zeit");
    case ZoomPitch:
        return QCoreApplication::translate("RecogView", "Tonhöhe");
    case ZoomFrq:
        return QCoreApplication::translate("RecogView", "Frequenz");
    case ZoomScore:
        return QCoreApplication::translate("RecogView", "Notenbild");
    }
    return QString();
}

// Only the time axis runs horizontally; the other three are vertical.
Qt::Orientation RecogView::orientationForZoom(ZoomKind kind) { return kind == ZoomTime ? Qt::Horizontal : Qt::Vertical; }

// The null return for an unknown kind is what zoom, setZoom and isZoomVisible rely on.
ScrollZoomWidget* RecogView::widgetForZoomKind(ZoomKind kind) const { return isKnownZoom(kind) ? m_axes[kind] : nullptr; }

// Syncs the cached copies with the widgets and signals only the axes that really changed. setZoom,
// setAllZooms, scaleAllZooms and applyGuiData compare against these copies, so they are only
// current after this has run.
void RecogView::adaptZoom()
{
    for (int kind = 0; kind < 4; ++kind) {
        const double z = axis(kind)->zoomF();
        if (z != m_zoomCopies[kind]) {
            m_zoomCopies[kind] = z;
            emit si_zoomChanged(ZoomKind(kind), z);
        }
    }
}

// ---- Intensities -------------------------------------------------------------------------------

double RecogView::intensity(IntensityKind kind) const { return isKnownIntensity(kind) ? m_intensities[kind] : 0; }

// These static accessors read the range table, so an unknown kind gives 0 or false.
double RecogView::defaultIntensity(IntensityKind kind) { return intensityRange(kind).def; }

double RecogView::minIntensity(IntensityKind kind) { return intensityRange(kind).min; }

double RecogView::maxIntensity(IntensityKind kind) { return intensityRange(kind).max; }

bool RecogView::isIntensityLog(IntensityKind kind) { return intensityRange(kind).log; }

// Maps a value back onto a slider position and rounds it. An unknown kind gives position 0.
int RecogView::intensityToSliderPos(IntensityKind kind, double value)
{
    if (!isKnownIntensity(kind))
        return 0;
    return qRound(intensitySliderScale(kind).yToX(value, true));
}

double RecogView::sliderPosToIntensity(IntensityKind kind, int pos)
{
    if (!isKnownIntensity(kind))
        return 0;
    return intensitySliderScale(kind).xToY(pos, true);
}

// NaN and unknown kinds are ignored. The value is capped at the maximum, and anything at or below
// the minimum becomes the minimum. An unchanged result returns early, so menus and the signal
// react only to real changes. The status percent is the slider position over the slider range.
// Example: beat elements at 0.6 on the linear scale 0.2..1 sit halfway, which shows 50%.
void RecogView::setIntensity(IntensityKind kind, double value, bool showInfo)
{
    if (!isKnownIntensity(kind) || std::isnan(value))
        return;
    value = std::min(value, maxIntensity(kind));
    if (value <= minIntensity(kind))
        value = minIntensity(kind);
    if (value == m_intensities[kind])
        return;
    m_intensities[kind] = value;
    adaptActionsAndMenus();
    if (showInfo) {
        const int percent = qRound(intensityToSliderPos(kind, value) * 100.0 / intensitySliderRange());
        ViewServices::instance().showStatusInfo(
            QCoreApplication::translate("RecogView", "Intensität: %1%").arg(percent));
    }
    emit si_intensityChanged(kind, value);
}

// ---- Settings ----------------------------------------------------------------------------------

void RecogView::setViewSettings(const RecogViewSettings& settings)
{
    // m_prevViewSettings still holds the old settings while adaptDisplayLayout learns whether the
    // tempo curve was toggled, so it must be updated only afterwards. Re-applying the selection
    // without view adaptation lets adaptSelToView drop parts the new settings no longer show.
    m_viewSettings = settings;
    adaptDisplayLayout(settings.showTempoCurve != m_prevViewSettings.showTempoCurve);
    adaptActionsAndMenus();
    m_prevViewSettings = settings;
    emit si_viewSettingsChanged(settings);
    setSelection(m_sel, false, ScrollAllButAlways);
}

// This setter, and the rhythm-scale and sound setters below it, store and emit even when nothing
// changed. Only setToneEditSettings checks for equality first.
void RecogView::setForschSettings(const RecogViewForschSettings& settings)
{
    m_forschSettings = settings;
    emit si_forschSettingsChanged(settings);
}

void RecogView::setRhythmTScaleState(const RhythmTScaleState& state)
{
    m_rhythmTScaleState = state;
    emit si_rhythmTScaleStateChanged(state);
}

void RecogView::setSoundSettings(const SoundSettings& settings)
{
    m_soundSettings = settings;
    emit si_soundSettingsChanged(settings);
}

void RecogView::setToneEditSettings(const ToneEditSettings& settings)
{
    if (settings == m_toneEditSettings)
        return;
    m_toneEditSettings = settings;
    emit si_toneEditSettingsChanged(settings);
}

// ---- Saved state -------------------------------------------------------------------------------

QVariant RecogView::queryGuiData() const
{
    // Zooms and scroll positions come from the widgets, not the cached copies. Four entries each
    // are written in kind order, and the intensities also follow kind order.
    RecogViewGuiData d;
    d.valid = true;
    d.fullVariant = isVariantFull();
    d.displayMode = m_displayMode;
    d.lastAudioEditMode = m_lastAudioEditMode;
    for (int kind = 0; kind < 4; ++kind) {
        d.zooms.append(axis(kind)->zoomF());
        d.scrollPositions.append(axis(kind)->x1());
    }
    for (double value : m_intensities)
        d.intensities.append(value);
    d.settings = m_viewSettings;
    d.soundSettings = m_soundSettings;
    d.selection = m_sel;
    d.toneEditSettings = m_toneEditSettings;
    d.splitterState = m_voiceSplitter->saveState();
    d.toneRowStretch = m_toneRowStretch;
    d.scoreRowStretch = m_scoreRowStretch;
    return QVariant::fromValue(d);
}

void RecogView::applyGuiData(const QVariant& data)
{
    // Any variant of another type, and any record marked not valid, is ignored and leaves the view
    // as it is.
    if (data.userType() != qMetaTypeId<RecogViewGuiData>())
        return;
    const RecogViewGuiData d = data.value<RecogViewGuiData>();
    if (!d.valid)
        return;
    // Painting is suspended while fields are applied one by one. Afterwards the earlier state is
    // restored rather than updates being forced on.
    const bool wasEnabled = updatesEnabled();
    setUpdatesEnabled(false);
    const bool full = d.fullVariant;
    // Only a state written by the full edition restores display modes, zooms, intensities,
    // selection, tone editing, splitter and row stretches. View and sound settings are applied in
    // every case.
    if (full) {
        // The stored scroll positions win over the first view on the tones.
        m_pitchOpenPending = m_frqOpenPending = false;
        // Display modes outside DisplayVoices..DisplayAudioEditSpec are skipped, and the last
        // audio edit mode is taken only when it is one of the two audio edit modes.
        if (d.displayMode >= DisplayVoices && d.displayMode <= DisplayAudioEditSpec)
            setDisplayMode(DisplayMode(d.displayMode));
        if (d.lastAudioEditMode == DisplayAudioEditCarpet || d.lastAudioEditMode == DisplayAudioEditSpec)
            setLastAudioEditMode(DisplayMode(d.lastAudioEditMode));
        // Shorter stored lists restore only their entries, and any extra entries are ignored.
        // Intensities go through setIntensity, so they are clamped to their ranges and show no
        // status message.
        for (int kind = 0; kind < std::min(int(d.zooms.size()), 4); ++kind)
            if (d.zooms[kind] != m_zoomCopies[kind])
                axis(kind)->setZoomF(d.zooms[kind]);
        for (int kind = 0; kind < std::min(int(d.intensities.size()), 3); ++kind)
            setIntensity(IntensityKind(kind), d.intensities[kind], false);
    }
    setViewSettings(d.settings);
    m_soundSettings = d.soundSettings;
    emit si_soundSettingsChanged(m_soundSettings);
    if (full) {
        setSelection(d.selection, false, ScrollAllButAlways);
        setToneEditSettings(d.toneEditSettings);
        m_voiceSplitter->restoreState(d.splitterState);
        // A stored stretch of 0 passes the plausibility check but is raised to 1 here, before
        // adaptSplitLayout uses it.
        m_toneRowStretch = std::max(1, d.toneRowStretch);
        m_scoreRowStretch = std::max(1, d.scoreRowStretch);
        adaptSplitLayout();
    }
    setUpdatesEnabled(wasEnabled);
    if (full) {
        // The axes know their pixel lengths only once the layout has run.
        const QVector<double> positions = d.scrollPositions;
        // The positions are captured by value, so the record may go out of scope. With this as the
        // context object, the call is dropped if the view is destroyed before the 50 ms have
        // passed.
        QTimer::singleShot(50, this, [this, positions]() {
            for (int kind = 0; kind < std::min(int(positions.size()), 4); ++kind)
                axis(kind)->setX1(positions[kind]);
        });
    }
}
