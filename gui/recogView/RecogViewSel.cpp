// The recognition view's selection, tone cursor, play-cursor following and scrolling.

#include "gui/recogView/RecogView.h"

#include "gui/recogView/DoubleToneSplit.h"
#include "gui/recogView/ObjManager.h"
#include "gui/recogView/ScrollZoomClientWidget.h"
#include "gui/recogView/ScrollZoomWidget.h"
#include "gui/recogView/TitleWidget.h"
#include "gui/recogView/ToneWidget.h"
#include "gui/recogView/ViewServices.h"
#include "gui/recogView/SpecWidget.h"

#include "gui/managers/keyTools.h"
#include "gui/managers/programVariant.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"

#include "sysTools.h"
#include "wave/CWaveSpectrum.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Margin in pixels around what a selection brings into view.
constexpr int SCROLL_MARGIN = 50;

// The display mode is recorded as the first element of the selection's user data list; -1 means no
// mode is recorded.
int userDataMode(const RecogSel& sel)
{
    const QVariantList list = sel.userData.toList();
    return list.isEmpty() ? -1 : list.first().toInt();
}

// Inserts into a sorted list without duplicates.
void insertPlace(QVector<rational>& places, rational r)
{
    // Needs the list already sorted, and keeps it sorted with no duplicates: an equal element at
    // the found place is left alone.
    const auto it = std::lower_bound(places.begin(), places.end(), r);
    if (it == places.end() || *it != r)
        places.insert(it, r);
}

bool isUnderMouse(const QWidget* w)
{
    // The cursor position is mapped into the widget's own coordinates before the test, and hidden
    // widgets never count.
    return w->isVisible() && w->rect().contains(w->mapFromGlobal(QCursor::pos()));
}

} // namespace

// ---- Selection ---------------------------------------------------------------------------------

void RecogView::setSelection(const RecogSel& sel, bool adaptView, ScrollFlags flags)
{
    // The selection is normalised on a copy and stamped with this view's mode if it carries none.
    // Without view adaptation it is instead trimmed to what the view shows. The early return needs
    // both the selection and its content unchanged. The signal fires only for a changed selection,
    // but new content is always stored. The play cursor is only moved when the cursor time
    // changed.
    RecogSel s = sel;
    s.makeValid(doc());
    if (userDataMode(s) < 0)
        saveSelUserData(s);
    if (!adaptView)
        adaptSelToView(s);
    RecogSelContent content;
    content.set(s, doc());
    if (s == m_sel && content == m_selContent)
        return;

    const RecogSel old = m_sel;
    if (s != m_sel) {
        m_sel = s;
        emit si_selectionChanged(m_sel);
    }
    m_selContent = content;
    if (adaptView) {
        adaptViewToSel(m_sel);
        scrollToSel(m_sel, flags);
    }
    setBlinkPhaseOn();
    if (m_sel.cursorTime != old.cursorTime)
        adaptPlayCursorToToneCursor();
}

// The current view is preferred when it fits. Otherwise the first fitting view of the document
// becomes current. If none fits, a current recogniton view keeps the selection anyway, and
// setSelection with view adaptation then switches its mode.
void RecogView::setSelectionToFittingView(RecogDoc* doc, const RecogSel& sel)
{
    ViewServices& services = ViewServices::instance();
    RecogView* chosen = qobject_cast<RecogView*>(services.currViewOfDoc(doc));
    if (!chosen || !chosen->fitsToSelection(sel)) {
        for (AbstractView* view : services.viewsOfDoc(doc)) {
            RecogView* recogView = qobject_cast<RecogView*>(view);
            if (recogView && recogView->fitsToSelection(sel)) {
                chosen = recogView;
                services.makeCurrView(chosen);
                break;
            }
        }
    }
    if (chosen)
        chosen->setSelection(sel, true, ScrollAllButAlways);
}

// A selection with no recorded mode fits no view.
bool RecogView::fitsToSelection(const RecogSel& sel) const
{
    const int mode = userDataMode(sel);
    return mode >= 0 && mode == m_displayMode;
}

void RecogView::saveSelUserData(RecogSel& sel) const { sel.userData = QVariantList{int(m_displayMode)}; }

// Beat markers are dropped while the beat widget is hidden, and tones while tones are hidden. The
// mode stamp is then overwritten with this view's mode.
void RecogView::adaptSelToView(RecogSel& sel) const
{
    if (sel.isBeatMarkers() && !isBeatWidgetVisible())
        sel.setNone();
    if (sel.isTones() && !areTonesVisible())
        sel.setNone();
    saveSelUserData(sel);
}

// Runs after m_sel already holds the selection. A mode switch happens only in the full variant and
// only for a recorded mode in range. The final setSelection trims and restamps the selection for
// whatever mode and settings the view now has.
void RecogView::adaptViewToSel(const RecogSel& sel)
{
    const int mode = userDataMode(sel);
    if (isVariantFull() && mode >= DisplayVoices && mode <= DisplayAudioEditSpec && !fitsToSelection(sel))
        setDisplayMode(DisplayMode(mode));
    if (sel.isBeatMarkers() && !isBeatWidgetVisible()) {
        RecogViewSettings settings = m_viewSettings;
        settings.barLinesAlwaysEditable = true;
        setViewSettings(settings);
    }
    setSelection(m_sel, false, ScrollAllButAlways);
}

// Converts a rhythm position to seconds through the beat table, then to the sample index the time
// axis works in.
double RecogView::rhythmTToFrame(rational r) const
{
    return doc()->timeToSampleInd(doc()->beatTable.rhythmT2Time(r.getD()));
}

void RecogView::staffAreaOfVoice(int voice, double& a, double& b) const
{
    const VoiceTable& voices = doc()->voiceTable;
    int staff = 0, voiceInStaff = 0;
    voices.getStaffFromVoice(voice, staff, voiceInStaff);
    voices.getStaffYAreaMm(staff, a, b, false);
}

// Without ScrollAlways, nothing scrolls while the sound state is nonzero or a tracking manager
// exists. Each request below adjusts its axis target starting from what earlier requests left. At
// the end only axes whose target moved are animated. The frequency axis is never scrolled here.
void RecogView::scrollToSel(const RecogSel& sel, ScrollFlags flags)
{
    if (!(flags & ScrollAlways) && (ViewServices::instance().currSoundState() != 0 || ObjManager::trackingManag()))
        return;
    const RecogDoc* d = doc();
    const bool tonesShown = areTonesVisible();
    double time = axis(ZoomTime)->x1();
    double pitch = axis(ZoomPitch)->x1();
    double score = axis(ZoomScore)->x1();
    const auto bring = [this](ZoomKind kind, double a, double b, double& target) {
        axis(kind)->calcX1ForVisibleArea(a, b, target, true, SCROLL_MARGIN);
    };

    if ((flags & ScrollBeatMarkers) && sel.isBeatMarkers() && !sel.markers.isEmpty()) {
        const QVector<BeatMarker>& markers = d->beatTable.markers;
        bring(ZoomTime, markers[sel.markers.first()].sample, markers[sel.markers.last()].sample, time);
    }
    if ((flags & ScrollTones) && sel.isTones()) {
        double a, b;
        // With midiQuant the time span comes from quantised rhythm positions, otherwise from raw
        // tone samples. When tones are shown, the span is widened to the tones' positions in the
        // score.
        if (m_soundSettings.midiQuant) {
            a = rhythmTToFrame(sel.minToneRhythmT0(d));
            b = rhythmTToFrame(sel.maxToneRhythmT1(d));
        } else {
            a = sel.minToneSample0(d);
            b = sel.maxToneSample1(d);
        }
        if (tonesShown) {
            a = std::min(a, rhythmTToFrame(sel.minToneScoreT0(d)));
            b = std::max(b, rhythmTToFrame(sel.maxToneScoreT1(d)));
        }
        bring(ZoomTime, a, b, time);
    }
    if ((flags & ScrollToneCursor) && isToneCursorActive()) {
        const double frame = rhythmTToFrame(sel.cursorTime);
        bring(ZoomTime, frame, frame, time);
    }
    if ((flags & ScrollTonePitches) && sel.isTones() && tonesShown && m_viewSettings.showTones) {
        // Pitch content runs downward from half a tone above the highest pitch, at 10 units per
        // semitone. Example: with maxPitch 72 and selected pitches 60..64, top is 72.5, giving
        // 80..130.
        const double top = d->maxPitch + 0.5;
        bring(ZoomPitch, (top - (sel.maxTonePitch(d) + 0.5)) * 10, (top - (sel.minTonePitch(d) - 0.5)) * 10, pitch);
    }
    if ((flags & ScrollToneStaves) && sel.isTones() && tonesShown) {
        double top0, bottom0, top1, bottom1;
        staffAreaOfVoice(sel.minToneVoice(d), top0, bottom0);
        staffAreaOfVoice(sel.maxToneVoice(d), top1, bottom1);
        // The span runs from the top of the lowest voice's staff to the bottom of the highest
        // voice's staff.
        bring(ZoomScore, (top0 + 10) * PIX_PER_MM, (bottom1 + 10) * PIX_PER_MM, score);
    }
    if ((flags & ScrollCursorStaff) && isToneCursorActive() && tonesShown) {
        double top, bottom;
        staffAreaOfVoice(sel.cursorVoice, top, bottom);
        bring(ZoomScore, (top + 10) * PIX_PER_MM, (bottom + 10) * PIX_PER_MM, score);
    }

    const QPair<ZoomKind, double> targets[3] = {{ZoomTime, time}, {ZoomPitch, pitch}, {ZoomScore, score}};
    for (const auto& target : targets)
        if (target.second != axis(target.first)->x1())
            axis(target.first)->setX1Anim(target.second, 0.5, QEasingCurve::OutQuad);
}

// A new view opens where the recognised tones are: the pitch axis centred on their pitches, the
// frequency axis on their fundamentals. Each axis gets this once, as soon as it has its length on
// the screen and the document its tones; a view state restored from the project keeps its own
// positions. Without it the axes start at their high ends, where the fundamentals and the bass
// lie out of sight.
void RecogView::openOnTones()
{
    const RecogDoc* d = doc();
    // Tones still being recognised are not yet where the music is; a document being closed
    // (its editor already gone) has none to show.
    if (!d->editor || d->editor->isFinishing())
        return;
    // An axis is ready once it has its length on the screen, the frequency axis also a spectrum.
    // Asked before the tones are scanned: this runs on every scroll and zoom step, and an axis
    // that stays hidden keeps waiting.
    const CWaveSpectrum* spec = d->spectra[0].get();
    const auto pitchReady = [this] { return m_pitchOpenPending && axis(ZoomPitch)->pixelB() > 1; };
    const auto frqReady = [this, spec] {
        return m_frqOpenPending && axis(ZoomFrq)->pixelB() > 1 && spec && spec->getNumFrqs() > 1;
    };
    if (!pitchReady() && !frqReady())
        return;
    // The lowest and highest pitch are taken over all voices. With no tones at all, lowest stays
    // above highest and both axes remain pending for a later call.
    int lowest = INT_MAX, highest = INT_MIN;
    for (const QVector<ToneTableTone>& voice : d->toneTable.tones) {
        for (const ToneTableTone& tone : voice) {
            lowest = std::min(lowest, tone.pitch);
            highest = std::max(highest, tone.pitch);
        }
    }
    if (lowest > highest)
        return;
    if (pitchReady()) {
        m_pitchOpenPending = false;
        // Content pixels are passed from half a tone above the highest pitch to half a tone below
        // the lowest.
        centreAxisOn(ZoomPitch, m_pitchScale.scale.xToY(highest + 0.5), m_pitchScale.scale.xToY(lowest - 0.5));
    }
    // Asked again: centring the pitch axis may have come back here and settled this one.
    if (frqReady()) {
        m_frqOpenPending = false;
        // The same pitch bounds are turned into frequencies relative to the document's standard
        // pitch frequency before mapping.
        centreAxisOn(ZoomFrq, m_frqScale.scale.xToY(pitchToFrq(d->stdPitchFrq, highest + 0.5)),
                     m_frqScale.scale.xToY(pitchToFrq(d->stdPitchFrq, lowest - 0.5)));
    }
}

// Centres the axis on the content pixels a..b; the axis keeps itself inside its range.
void RecogView::centreAxisOn(ZoomKind kind, double a, double b)
{
    ScrollZoomWidget* ax = axis(kind);
    const double zoom = ax->zoomF();
    if (!(zoom > 0))
        return;
    // The midpoint in content pixels is divided by the zoom to get axis units, and half the
    // visible span is subtracted. Example: a=100, b=300 and zoom 2 give 100; with a span of 40 the
    // new start is 80.
    ax->setX1((a + b) / 2 / zoom - (ax->x2() - ax->x1()) / 2);
}

// ---- Document signals --------------------------------------------------------------------------

void RecogView::on_docChanged(int nFlags)
{
    // The selection is revalidated against the changed document. m_selContent is then put back to
    // its previous value, so the content recorded by that call is discarded.
    const RecogSelContent kept = m_selContent;
    setSelection(m_sel, false, ScrollAllButAlways);
    m_selContent = kept;
    if (nFlags & 0x10)
        m_doubleToneSplit->calc();
    adaptScrZ();
    adaptAxes();
    adaptZoom();
}

void RecogView::on_docFinishingChanged(bool bFinishing)
{
    // Only the end of finishing is handled. Tones still marked active are removed from the
    // selection, and the pending first view on the tones gets its chance.
    if (bFinishing)
        return;
    RecogSel sel = m_sel;
    sel.removeActiveTones(doc());
    setSelection(sel, false, ScrollAllButAlways);
    openOnTones();
}

void RecogView::on_currViewChanged(AbstractView* pView)
{
    if (pView == this)
        adaptPlayCursorToToneCursor();
}

// ---- Tone cursor -------------------------------------------------------------------------------

bool RecogView::isToneCursorVisible(bool ignorePlayback) const
{
    // The most recently pushed override decides. Without overrides the cursor needs the full
    // variant, visible tones and, unless ignorePlayback is set, a sound state of 0.
    if (!m_toneCursorOverrides.isEmpty())
        return m_toneCursorOverrides.last();
    return isVariantFull() && areTonesVisible() && (ignorePlayback || ViewServices::instance().currSoundState() == 0);
}

void RecogView::setToneCursorTrackVisible(bool visible)
{
    if (visible == m_trackVisible)
        return;
    m_trackVisible = visible;
    emit si_toneCursorTrackVisibleChanged(visible);
}

void RecogView::setToneCursorVisibleOverride(bool visible) { m_toneCursorOverrides.append(visible); }

bool RecogView::resetToneCursorVisibleOverride()
{
    // A pop without its push (a drag ended twice, a caller gone astray) must not end the
    // program: with nothing pushed nothing is overridden.
    if (m_toneCursorOverrides.isEmpty())
        return false;
    // Returns the popped value, which is false when nothing was pushed.
    return m_toneCursorOverrides.takeLast();
}

bool RecogView::canEditTones() const { return isToneCursorActive() && !doc()->editor->isFinishing(); }

void RecogView::setBlinkPhaseOn()
{
    // The cursor is shown at once and its blink interval restarts, but the signal fires only if
    // the cursor was hidden.
    if (!m_blinkPhase) {
        m_blinkPhase = true;
        emit si_toneCursorBlinkVisibleChanged(true);
    }
    m_lastBlinkTime = getTickSecs();
}

// ---- Coupling of tone cursor and play cursor ---------------------------------------------------

void RecogView::adaptPlayCursorToToneCursor()
{
    // Only the current view of the document with an active tone cursor drives the play cursor.
    if (!isToneCursorActive() || !ViewServices::instance().isCurrDocView(this))
        return;
    const double t = doc()->beatTable.rhythmT2Time(m_sel.cursorTime.getD());
    // A cursor at rhythm position zero leaves a play cursor that is already at or past that time
    // where it is.
    if (m_sel.cursorTime == rational(0, 1) && doc()->playCursor >= t)
        return;
    ViewServices::instance().setDocPlayCursor(doc(), t);
}

void RecogView::adaptToneCursorToPlayCursor(bool fine)
{
    // This is the reverse direction of the coupling and runs only while the tone cursor is
    // inactive.
    if (isToneCursorActive() || !ViewServices::instance().isCurrDocView(this))
        return;
    const rational p = playCursorToToneCursor(doc()->playCursor, fine);
    if (p == m_sel.cursorTime)
        return;
    RecogSel sel = m_sel;
    sel.cursorTime = p;
    setSelection(sel, false, ScrollAllButAlways);
}

rational RecogView::playCursorToToneCursor(double seconds, bool fine) const
{
    const RecogDoc* d = doc();
    // The time is clamped to 0..duration, and a negative rhythm position is raised to 0.
    seconds = std::max(0.0, std::min(seconds, d->duration));
    const rational t = CMusicChord::ratRhythmDur(std::max(0.0, d->beatTable.time2RhythmT(seconds)));
    if (!fine) {
        // The coarse mode snaps to the nearest chord start of the cursor voice, and a negative
        // answer becomes 0.
        const rational r = d->scoreTable.nearestChordRhythmT(m_sel.cursorVoice, t, nullptr, nullptr);
        return r < rational(0, 1) ? rational(0, 1) : r;
    }
    const rational barBegin = d->beatTable.barBegin(t);
    const QVector<rational> places = toneCursorFinePlaces(barBegin, barBegin + d->beatTable.musicTime.getRhythmDur());
    // The fine mode takes the last place at or before t within the bar. Example: places 0, 1/4,
    // 1/2 with t = 3/8 find 1/2 and step back to 1/4. No place before t gives 0.
    const auto it = std::upper_bound(places.begin(), places.end(), t);
    return it == places.begin() ? rational(0, 1) : *(it - 1);
}

QVector<rational> RecogView::toneCursorFinePlaces(rational from, rational to) const
{
    const RecogDoc* d = doc();
    const rational zero(0, 1);
    const rational end = d->scoreTable.totalEnd;
    // Both ends are clamped to 0..totalEnd, so the result is a sorted list of unique places inside
    // that range.
    from = std::max(zero, std::min(from, end));
    to = std::max(zero, std::min(to, end));
    QVector<rational> places;
    const auto insertInRange = [&](rational r) {
        if (from <= r && r <= to)
            insertPlace(places, r);
    };

    const ToneTable& tones = d->toneTable;
    for (int v = 0; v < tones.tones.size() && v < tones.rhythmMaps.size(); ++v) {
        // The rhythm maps are queried 0.01 wider on each side, and insertInRange then keeps only
        // places inside the exact range. Out-of-range ids are skipped.
        for (int id : tones.rhythmMaps[v].objsInRange(from.getD() - 0.01, to.getD() + 0.01)) {
            if (id < 0 || id >= tones.tones[v].size())
                continue;
            insertInRange(tones.tones[v][id].rhythmStart);
            insertInRange(tones.tones[v][id].rhythmEnd);
        }
    }
    for (const std::vector<rational>& starts : d->scoreTable.chordStarts)
        for (auto it = std::lower_bound(starts.begin(), starts.end(), from); it != starts.end() && *it <= to; ++it)
            insertPlace(places, *it);

    const QuantRaster& raster = m_viewSettings.workRaster;
    const CMusicTime& musicTime = d->beatTable.musicTime;
    const rational barBegin = d->beatTable.barBegin(from);
    for (bool triplet : {false, true}) {
        // Triplets come second, so break only skips the triplet raster.
        if (triplet && !raster.triplet)
            break;
        const rational step = raster.effRaster(musicTime, triplet);
        // A step that is zero or negative would never reach to, so it is skipped.
        if (step <= zero)
            continue;
        for (rational r = barBegin; r <= to; r += step)
            insertInRange(r);
    }
    return places;
}

// ---- Lighting ----------------------------------------------------------------------------------

void RecogView::setLightingTimeLine(double seconds, bool thick)
{
    // Values outside 0..duration, including NaN, become -1. The signal also carries the old value.
    if (!(seconds >= 0 && seconds <= doc()->duration))
        seconds = -1;
    if (seconds == m_lightingTimeLine && thick == m_lightingLineThick)
        return;
    const double old = m_lightingTimeLine;
    m_lightingTimeLine = seconds;
    m_lightingLineThick = thick;
    emit si_lightingTimeLineChanged(seconds, thick, old);
}

void RecogView::setLightingTones(const QVector<RecogSelTone>& tones, const QColor& col)
{
    if (tones == m_lightingTones && col == m_lightingCol)
        return;
    m_lightingTones = tones;
    m_lightingCol = col;
    emit si_lightingTonesChanged(tones, col);
}

// ---- Following the play cursor and scrolling ---------------------------------------------------

void RecogView::scrollXToX2(double x2)
{
    ScrollZoomWidget* a = axis(ZoomTime);
    // Keeps the visible span and moves the right edge to x2.
    if (isOnScreen(a))
        a->setX1(x2 - (a->x2() - a->x1()));
}

bool RecogView::isLeftButtonOverTimePane() const
{
    if (!(QApplication::mouseButtons() & Qt::LeftButton))
        return false;
    // True only while the left button is held and the cursor is over a visible pane whose
    // horizontal axis is the time axis.
    const QList<ScrollZoomClientWidget*> panes = findChildren<ScrollZoomClientWidget*>();
    return std::any_of(panes.begin(), panes.end(), [this](const ScrollZoomClientWidget* pane) {
        return pane->xScrZ() == axis(ZoomTime) && isUnderMouse(pane);
    });
}

QWidget* RecogView::mouseModeWidget() const
{
    // Requires sound state 2, an inactive tone cursor, no running animation and no left button.
    // The tone widget is checked before the spectrum widget.
    if (ViewServices::instance().currSoundState() != 2 || isToneCursorActive() || axis(ZoomTime)->isAnimRunning() ||
        (QApplication::mouseButtons() & Qt::LeftButton))
        return nullptr;
    if (isUnderMouse(m_toneWidget))
        return m_toneWidget;
    if (isUnderMouse(m_specWidget))
        return m_specWidget;
    return nullptr;
}

void RecogView::on_playCursorChanged(double dTime)
{
    if (!isOnScreen(axis(ZoomTime)) || !ViewServices::instance().isCurrDocView(this) || isToneCursorActive())
        return;
    // The tone cursor follows coarsely. Dragging over a time pane stops the view from following.
    adaptToneCursorToPlayCursor(false);
    if (isLeftButtonOverTimePane())
        return;
    followPlayCursor(dTime);
}

void RecogView::followPlayCursor(double seconds)
{
    ScrollZoomWidget* a = axis(ZoomTime);
    const double frame = timeToExtSampleInd(seconds);
    // In sound state 1, an animated jump happens only when the frame lies outside the first 70% of
    // the visible span and no manual scroll or zoom occurred in the last 2 s. The frame lands 10
    // pixels from the left edge; with zoom 2 the start becomes frame minus 5.
    if (ViewServices::instance().currSoundState() == 1) {
        if (a->isAnimRunning())
            return;
        const double x1 = a->x1();
        const bool outside = frame < x1 || frame > x1 + 0.7 * (a->x2() - x1);
        // The user's own scrolling or zooming wins for a while.
        if (outside && a->getLastManControlTime() < getTickSecs() - 2)
            a->setX1Anim(frame - 10 / a->zoomF(), 1.0, QEasingCurve::InOutQuad);
        return;
    }
    if (mouseModeWidget())
        return;
    a->stopAnim();
    // Outside that state, a pane in mouse mode stops following. Otherwise any animation is stopped
    // and the view jumps.
    scrollPlayCursorIntoView(frame);
}

void RecogView::scrollPlayCursorIntoView(double frame)
{
    ScrollZoomWidget* a = axis(ZoomTime);
    const double zoom = a->zoomF();
    const int length = a->pixelB();
    const int p = qRound((frame - a->x1()) * zoom);
    // The cursor pixel p is kept at least 50 pixels from the left edge and 51 from the right. Axes
    // shorter than 151 pixels are left alone. Example: length 800 and p = 780 give a shift of 31
    // and a direct jump; a shift of half the length or more is animated.
    if (length < 151)
        return;
    int shift = 0;
    if (p <= 49)
        shift = p - 50;
    else if (p > length - 51)
        shift = p + 51 - length;
    else
        return;
    const double x1 = a->x1() + shift / zoom;
    if (std::abs(shift) < length / 2.0)
        a->setX1(x1);
    else
        a->setX1Anim(x1, 0.5, QEasingCurve::InOutQuad);
}

void RecogView::on_timer()
{
    if (QWidget* pane = mouseModeWidget()) {
        const int width = pane->width();
        if (width >= 91) {
            const int x = pane->mapFromGlobal(QCursor::pos()).x();
            int d = 0;
            // Edge scrolling starts within 30 pixels of either edge of a pane at least 91 wide,
            // and its speed grows with the square of the depth. Example: x = 10 gives d = -20 and
            // a step of -6 pixels, divided by the zoom to get axis units. The synthetic mouse move
            // lets the pane react to content now under the cursor.
            if (x <= 29)
                d = x - 30;
            else if (x >= width - 30)
                d = x - (width - 31);
            const int step = qRound(d * std::abs(d) * 0.015);
            if (step != 0) {
                ScrollZoomWidget* a = axis(ZoomTime);
                a->setX1(a->x1() + step / a->zoomF());
                sendMouseMoveEvent(pane);
            }
        }
    }

    // The blink phase toggles after more than 0.5 s, and only while the cursor is active, its
    // track is visible and the view has focus. Otherwise the cursor is held visible.
    if (isToneCursorActive() && m_trackVisible && hasFocus()) {
        const double now = getTickSecs();
        if (now - m_lastBlinkTime > 0.5) {
            m_blinkPhase = !m_blinkPhase;
            emit si_toneCursorBlinkVisibleChanged(m_blinkPhase);
            m_lastBlinkTime = now;
        }
    } else {
        setBlinkPhaseOn();
    }
}

// ---- Mouse and keyboard ------------------------------------------------------------------------

void RecogView::mousePressEvent(QMouseEvent* event)
{
    // Other presses are not handled here.
    if (event->button() != Qt::LeftButton || !m_sel.isBeatMarkers())
        return;
    for (const QWidget* w : {static_cast<QWidget*>(m_beatLWidget), static_cast<QWidget*>(m_beatRWidget),
                             static_cast<QWidget*>(m_beatTitle)}) {
        // A click on either beat widget or the beat title clears a beat marker selection.
        if (w->isVisible() && w->rect().contains(w->mapFrom(this, event->pos()))) {
            RecogSel sel = m_sel;
            sel.setNone();
            setSelection(sel, false, ScrollAllButAlways);
            return;
        }
    }
}

void RecogView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Arrow keys are never passed on, even when no tone cursor is active.
    if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Right) {
        AbstractView::keyPressEvent(event);
        return;
    }
    if (isToneCursorActive())
        moveCursorByKey(key, event->modifiers() & Qt::ShiftModifier);
}

void RecogView::moveCursorByKey(int key, bool shift)
{
    RecogSel sel = m_sel;
    const ScoreTable& score = doc()->scoreTable;
    const int v = sel.cursorVoice;
    const bool hasPlaces = v >= 0 && size_t(v) < score.chordStarts.size() && !score.chordStarts[size_t(v)].empty();
    // Up and down change the voice by one, and makeValid below normalises a voice out of range.
    if (key == Qt::Key_Up)
        sel.cursorVoice = v - 1;
    else if (key == Qt::Key_Down)
        sel.cursorVoice = v + 1;
    else if (hasPlaces) {
        const std::vector<rational>& places = score.chordStarts[size_t(v)];
        const std::vector<CMusicChord>& chords = score.voiceChords[size_t(v)];
        const auto tiedFromPrev = [&chords](int i) {
            return size_t(i) < chords.size() && (chords[size_t(i)].flags & CMusicChord::chordTieFromPrev);
        };
        const int last = int(places.size()) - 1;
        int i = 0;
        if (key == Qt::Key_Right) {
            // Right goes to the first chord start after the cursor, capped at the last one. With
            // shift, starts tied from the previous chord are passed over.
            i = std::min(last, int(std::upper_bound(places.begin(), places.end(), sel.cursorTime) - places.begin()));
            while (shift && i < last && tiedFromPrev(i))
                ++i;
        } else {
            const int l = int(std::lower_bound(places.begin(), places.end(), sel.cursorTime) - places.begin());
            // Left goes to the start just before the first one at or after the cursor. Example:
            // starts 0, 1/4, 1/2 with the cursor at 1/2 give 1/4. With shift it takes the nearest
            // earlier start not tied from its predecessor, or 0.
            i = l <= 1 ? 0 : l - 1;
            if (shift && l >= 2 && size_t(i) < chords.size()) {
                i = 0;
                for (int j = l - 1; j >= 1; --j) {
                    if (!tiedFromPrev(j)) {
                        i = j;
                        break;
                    }
                }
            }
        }
        sel.cursorTime = places[size_t(i)];
    }
    sel.makeValid(doc());

    RecogSel next = m_sel;
    // With shift, the tone selection grows from the old state toward the new cursor. Without it,
    // the moved cursor replaces the selection and any tone selection is cleared. The view then
    // adapts and scrolls to the result.
    if (shift) {
        next.expandTonesShift(doc(), sel.cursorVoice, sel.cursorTime);
    } else {
        next = sel;
        if (next.isTones())
            next.setNone();
    }
    setSelection(next, true, ScrollAllButAlways);
}
