/*
 * Runs one mouse drag of selected tones, from init to done. The tone table and selection at the
 * start are kept. Each mouse step turns the pixel distance into clamped time, rhythm and pitch
 * shifts, and adapt rebuilds the table from the kept copy and hands it to the open
 * RecogOpTonesDrag, so shifts never add up. A rhythm drag snaps quantised positions to fine
 * places; a frame drag moves sample positions through the beat table. Border modes move one
 * border, and Control copies. releaseGuiState undoes the cursor, scale and play overrides.
 */
#include "gui/recogView/ToneTracking.h"

#include "gui/managers/IconManager.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ScrollZoomClientWidget.h"
#include "gui/recogView/ViewServices.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogOpTonesDrag.h"
#include "kernel/sound/SoundManager.h"

#include "music/CMusicChord.h"
#include "sysTools.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

// Selection flags of setSelection: everything but scrolling while dragging.
const RecogView::ScrollFlags AllFlags = RecogView::ScrollAllButAlways;

// When lo exceeds hi, lo wins.
rational clampRational(rational r, rational lo, rational hi) { return std::max(lo, std::min(r, hi)); }

// The modifiers are read at call time, not from an event, so pressing or releasing Control between
// mouse moves takes effect on the next step.
bool controlHeld() { return queryKeyboardModifiersX() & Qt::ControlModifier; }

} // namespace

ToneTracking::~ToneTracking()
{
    // Ended without done(): the document keeps what it has (its editor drops or commits the open
    // operation with the next one), but the program-wide cursor and the view's override must
    // not stay behind.
    if (m_running)
        releaseGuiState();
}

// ---- Start -----------------------------------------------------------------------------------

void ToneTracking::init(RecogView* view, Mode mode, ScrollZoomClientWidget* host, const RecogSelTone& grabbed,
                        bool copyRequested)
{
    m_view = view;
    m_doc = view->doc();
    m_mode = mode;
    // Without a host there is no grabbed tone and no copying, and the drag is always a rhythm
    // drag.
    const bool noHost = mode == ModeMoveNoHost;
    m_host = noHost ? nullptr : host;
    m_grabbed = noHost ? RecogSelTone() : grabbed;
    m_copyRequested = !noHost && copyRequested;
    // A rhythm drag when MIDI quantisation is on, when dragging in the score, or when there is no
    // host; otherwise a frame drag.
    m_rhythmDrag = view->soundSettings().midiQuant || mode == ModeMoveScore || noHost;
    RecogDoc* doc = m_doc;

    // In border modes the cursor time is first put on the grabbed border, clamped to 0 up to
    // scoreEnd, before m_startSel is taken, so the kept selection carries that cursor time.
    if (isBorderMode() && m_grabbed.isValid(doc)) {
        const ToneTableTone& tone = m_grabbed.toneTableTone(doc);
        RecogSel sel = view->selection();
        sel.cursorTime = clampRational(mode == ModeBorderL ? tone.rhythmStart : tone.rhythmEnd, rational(), scoreEnd());
        view->setSelection(sel, false, AllFlags);
    }

    // The fine places must be ascending, because calcLimits and nearestFinePlace binary-search
    // them.
    m_finePlaces = view->toneCursorFinePlaces(rational(), scoreEnd());
    m_savedTrackVisible = view->isToneCursorTrackVisible();
    // Every step rebuilds the table from this copy, so a step back towards the start undoes the
    // earlier shift exactly.
    m_startTones = doc->toneTable.tones;
    m_startSel = view->selection();
    if (m_host)
        m_startX = m_host->mapFromGlobal(QCursor::pos()).x() + m_host->scrollPosPix().x();
    // calcLimits needs m_finePlaces and m_startSel, so it must run after both are set.
    calcLimits();

    m_copying = mayCopy() && controlHeld();
    m_timeShift = 0;
    m_rhythmShift = rational();
    m_pitchShift = 0;
    m_changed = false;

    m_op = new RecogOpTonesDrag(doc, m_startSel);
    doc->editor->startOp(m_op);
    m_running = true;

    if (!noHost) {
        // The blank cursor is pushed first; adaptMouseCursor then changes it to the cursor of the
        // mode and copy state.
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
        m_cursorOverridden = true;
        adaptMouseCursor();
    }
    view->setToneCursorTrackVisible(false);
    adaptRhythmTScale();
    // The sound state goes to PlayFrame only after the override is set and the play cursor is
    // placed at the grabbed tone.
    setSoundState(SoundManager::Stopped);
    // The tone cursor and tone editing stay enabled while the drag runs, also while it plays.
    view->setToneCursorVisibleOverride(true);
    m_visibleOverridden = true;
    adaptPlayCursor();
    setSoundState(SoundManager::PlayFrame);
}

void ToneTracking::calcLimits()
{
    RecogDoc* doc = m_doc;
    const RecogSel& sel = m_startSel;
    const double end = scoreEnd().getD();

    // A rhythm drag keeps both time limits at 0.
    m_timeShiftMin = m_timeShiftMax = 0;
    if (!m_rhythmDrag) {
        const double a = frameRhythmT(sel.minToneSample0(doc));
        const double b = frameRhythmT(sel.maxToneSample1(doc));
        // The earliest start may go back to rhythm time 0 and the latest end forward to the score
        // end: with a at 2, b at 5 and the end at 8, the shift stays within -2 to 3.
        m_timeShiftMin = -a;
        m_timeShiftMax = std::max(0.0, end - b);
        // A border never comes within 0.05 s of the opposite one.
        if (m_mode == ModeBorderR) {
            const double latestStart = doc->sampleIndToTime(sel.maxToneSample0(doc));
            // The ends may go back only until they are 0.05 s after the latest start: when b is 5
            // and that point maps to 4.5, the minimum shift is -0.5.
            m_timeShiftMin = -std::max(0.0, b - timeRhythmT(latestStart + 0.05));
        } else if (m_mode == ModeBorderL) {
            const double earliestEnd = doc->sampleIndToTime(sel.minToneSample1(doc));
            m_timeShiftMax = std::max(0.0, timeRhythmT(earliestEnd - 0.05) - a);
        }
    }

    // A dragged border never passes the fine place next to the opposite border.
    const rational zero;
    const rational minStart = sel.minToneRhythmT0(doc);
    const rational maxStart = sel.maxToneRhythmT0(doc);
    const rational minEnd = sel.minToneRhythmT1(doc);
    const rational maxEnd = sel.maxToneRhythmT1(doc);
    m_rhythmShiftMin = -minStart;
    if (m_mode == ModeBorderR) {
        // With fine places at quarters, a latest start of 1/4 and an earliest end of 3/4, y is 1/2
        // and the minimum shift is -1/4. Without a fine place after the start, y is the latest
        // end, which allows no backward move when the ends differ.
        const auto after = std::upper_bound(m_finePlaces.begin(), m_finePlaces.end(), maxStart);
        const rational y = after != m_finePlaces.end() ? *after : maxEnd;
        m_rhythmShiftMin = -std::max(zero, minEnd - y);
    }
    // The latest end may reach the score end, never beyond; the max with zero keeps an end already
    // past it from forcing a backward shift.
    m_rhythmShiftMax = std::max(zero, scoreEnd() - maxEnd);
    if (m_mode == ModeBorderL) {
        // The last fine place before the earliest end (or the earliest start when there is none):
        // with quarters and an earliest end of 3/4, y is 1/2, and a latest start of 1/4 gives a
        // maximum shift of 1/4.
        const auto before = std::lower_bound(m_finePlaces.begin(), m_finePlaces.end(), minEnd);
        const rational y = before != m_finePlaces.begin() ? *(before - 1) : minStart;
        m_rhythmShiftMax = std::max(zero, y - maxStart);
    }

    // The pitch limits keep every selected tone within the document's pitch range.
    m_pitchShiftMin = doc->minPitch - sel.minTonePitch(doc);
    m_pitchShiftMax = doc->maxPitch - sel.maxTonePitch(doc);
}

// ---- Mouse steps -----------------------------------------------------------------------------

void ToneTracking::changeMouse(int dx, int dy)
{
    if (!m_running || !m_doc || !m_view)
        return;
    // Copying is decided anew on each step, so Control can switch between moving and copying
    // during the drag.
    const bool copying = mayCopy() && controlHeld();

    // A frame drag has a dead zone, so that a click does not move the tones by accident.
    bool moves = dx != 0;
    if (!m_rhythmDrag) {
        // A 10-pixel dead zone: dx 15 moves by 5 pixels, dx -12 moves by -2, and dx 8 leaves d at
        // 0.
        moves = std::abs(dx) > 10;
        dx -= dx > 0 ? 10 : -10;
    }
    double d = 0;
    if (moves) {
        // The distance is taken through seconds at the actual start position, so it follows the
        // beat table at that place rather than a constant scale.
        d = timeRhythmT(m_view->pixToTime(m_startX + dx, false)) - timeRhythmT(m_view->pixToTime(m_startX, false));
    }
    const double timeShift = m_rhythmDrag ? 0.0 : std::max(m_timeShiftMin, std::min(d, m_timeShiftMax));
    // Computed for frame drags too; adapt applies it whenever the rhythm positions are shifted.
    const rational rhythmShift = d != 0 ? snappedShift(d) : rational();

    int pitchShift = 0;
    const double v = semitoneHeight();
    if (!isBorderMode() && dy != 0 && v > 0) {
        // Moving up raises the pitch, and only whole semitone heights count: with v 10, dy -25
        // gives +2 and dy 9 gives 0.
        pitchShift = -int(std::trunc(dy / v));
        pitchShift = std::max(m_pitchShiftMin, std::min(pitchShift, m_pitchShiftMax));
    }

    // An unchanged step skips adapt, so the document operation is not updated for every pixel.
    if (copying == m_copying && timeShift == m_timeShift && rhythmShift == m_rhythmShift && pitchShift == m_pitchShift)
        return;
    m_copying = copying;
    m_timeShift = timeShift;
    m_rhythmShift = rhythmShift;
    m_pitchShift = pitchShift;
    adapt();
}

rational ToneTracking::snappedShift(double d) const
{
    const rational dr = CMusicChord::ratRhythmDur(d);
    rational shift = dr;
    const int v = m_grabbed.voice;
    const int i = m_grabbed.index;
    // Without a valid grabbed tone, the unsnapped shift is only clamped.
    if (v >= 0 && v < m_startTones.size() && i >= 0 && i < m_startTones[v].size()) {
        const ToneTableTone& tone = m_startTones[v][i];
        const rational s = tone.rhythmStart + dr;
        const rational e = tone.rhythmEnd + dr;
        rational s2 = nearestFinePlace(m_finePlaces, s);
        rational e2 = nearestFinePlace(m_finePlaces, e);
        if (m_finePlaces.isEmpty())
            s2 = e2 = rational();
        const rational ds = s2 > s ? s2 - s : s - s2;
        const rational de = e2 > e ? e2 - e : e - e2;
        // Both borders of the grabbed tone are snapped, and the one needing the smaller correction
        // decides, with ties going to the start; the left border mode always snaps by the start.
        // With quarter places, a tone from 0 to 3/8 and dr 1/16, both corrections are 1/16, so the
        // shift is 0.
        if (m_mode == ModeBorderL || ds <= de)
            shift = s2 - tone.rhythmStart;
        else
            shift = e2 - tone.rhythmEnd;
    }
    return clampRational(shift, m_rhythmShiftMin, m_rhythmShiftMax);
}

double ToneTracking::semitoneHeight() const
{
    switch (m_mode) {
    case ModeMove:
        return m_view->toneH();
    case ModeMoveScore:
        // Score drags use a height derived from the staff line distance, never below 8 pixels, so
        // even a small score zoom needs a clear move per semitone.
        return std::max(8.0, m_view->scoreLineDistPix() * 0.5 * 0.5833333333333334);
    default:
        // Border modes get 0, which turns pitch shifting off in changeMouse.
        return 0;
    }
}

rational ToneTracking::nearestFinePlace(const QVector<rational>& places, rational x)
{
    if (places.isEmpty())
        return rational(-1, 1);
    const int i = int(std::lower_bound(places.begin(), places.end(), x) - places.begin());
    if (i == 0)
        return places.first();
    if (i == places.size())
        return places.last();
    // A tie goes to the upper place: with places 1/4 and 1/2, x at 3/8 gives 1/2.
    return x - places[i - 1] < places[i] - x ? places[i - 1] : places[i];
}

// ---- Applying --------------------------------------------------------------------------------

void ToneTracking::adapt()
{
    RecogDoc* doc = m_doc;
    RecogView* view = m_view;
    if (!m_running || !doc || !view)
        return;
    const bool toneEdit = view->toneEditSettings().editBothTimes;
    // Rhythm positions shift in a rhythm drag, while copying, or when both times are edited
    // together, so a frame drag can move them as well.
    const bool shiftsRhythm = m_rhythmDrag || m_copying || toneEdit;
    const int frames = doc->numSamples;

    QVector<QVector<ToneTableTone>> tones = m_startTones;
    for (const RecogSelTone& s : m_startSel.tones) {
        // Selection entries outside the kept table are skipped.
        if (s.voice < 0 || s.voice >= tones.size() || s.index < 0 || s.index >= tones[s.voice].size())
            continue;
        ToneTableTone& t = tones[s.voice][s.index];
        if (shiftsRhythm) {
            if (m_mode != ModeBorderR)
                t.rhythmStart += m_rhythmShift;
            if (m_mode != ModeBorderL)
                t.rhythmEnd += m_rhythmShift;
        }
        if (m_rhythmDrag) {
            // Sample positions follow the beat table only for a nonzero shift while both times are
            // edited or copied; otherwise they keep their start values.
            if (m_rhythmShift != rational() && (toneEdit || m_copying))
                t.syncSamples(doc->beatTable);
        } else if (m_timeShift != 0) {
            const auto shifted = [&](int frame) {
                // Each sample moves by the same rhythm-time shift mapped back through the beat
                // table, so the move follows the local tempo.
                return doc->timeToSampleIndI(doc->beatTable.rhythmT2Time(frameRhythmT(frame) + m_timeShift));
            };
            if (m_mode != ModeBorderR)
                t.startSample = shifted(t.startSample);
            if (m_mode != ModeBorderL)
                t.endSample = shifted(t.endSample);
            // A start stays within the frames, and an end stays after the start: with 100 frames,
            // 120 to 130 becomes 99 to 100.
            t.startSample = std::max(0, std::min(t.startSample, frames - 1));
            t.endSample = std::max(t.startSample + 1, std::min(t.endSample, frames));
        }
        t.pitch += m_pitchShift;
    }
    // The shifted tones, still selected at their indexes, are the copies; the originals stay.
    if (m_copying && (m_timeShift != 0 || m_rhythmShift != rational() || m_pitchShift != 0)) {
        // The originals are appended at the end of each voice, after the shifted ones.
        for (const RecogSelTone& s : m_startSel.tones)
            if (s.voice >= 0 && s.voice < tones.size() && s.index >= 0 && s.index < m_startTones[s.voice].size())
                tones[s.voice].append(m_startTones[s.voice][s.index]);
    }

    RecogSel sel = m_startSel;
    if (shiftsRhythm)
        sel.cursorTime = clampRational(sel.cursorTime + m_rhythmShift, rational(), scoreEnd());
    const bool changedNow = m_op->change(tones, &sel);
    doc->editor->updateOp(changedNow, sel);

    // The tone cursor is passive while the selection is set, so that the play cursor stays.
    view->setToneCursorVisibleOverride(false);
    switch (m_mode) {
    case ModeBorderL:
    case ModeBorderR:
        view->setSelection(sel, false, AllFlags);
        break;
    case ModeMoveScore:
        view->setSelection(sel, true, RecogView::ScrollTonePitches | RecogView::ScrollAlways);
        break;
    case ModeMove:
        view->setSelection(sel, true, RecogView::ScrollToneStaves | RecogView::ScrollAlways);
        break;
    case ModeMoveNoHost:
        break;
    }
    view->resetToneCursorVisibleOverride();

    // Once any step changed the document, m_changed stays set; done reads it.
    m_changed = m_changed || changedNow;
    adaptMouseCursor();
    adaptRhythmTScale();
    adaptPlayCursor();
}

void ToneTracking::adaptMouseCursor()
{
    if (!m_cursorOverridden)
        return;
    // Border drags show the horizontal resize cursor; moves use the icon manager's tone cursor
    // when there is one, else Qt's drag cursors.
    if (isBorderMode()) {
        QGuiApplication::changeOverrideCursor(Qt::SizeHorCursor);
    } else if (IconManager* icons = IconManager::current()) {
        QGuiApplication::changeOverrideCursor(icons->cursorToneTracking(m_copying));
    } else {
        QGuiApplication::changeOverrideCursor(m_copying ? Qt::DragCopyCursor : Qt::DragMoveCursor);
    }
}

void ToneTracking::adaptRhythmTScale()
{
    RecogDoc* doc = m_doc;
    if (!doc || !m_view)
        return;
    const BeatTable& beats = doc->beatTable;
    RhythmTScaleState state;
    state.on = true;
    // The scale spans whole bars around the start selection; only the fine places within them are
    // shown.
    state.barFrom = beats.barBegin(m_startSel.minToneRhythmT0(doc));
    state.barTo = beats.barEnd(m_startSel.maxToneRhythmT1(doc));
    const RecogSel sel = m_view->selection();
    // The pitch range is taken from the current selection while it still holds tones, else from
    // the start selection.
    state.pitchFrom = sel.isTones() ? sel.minTonePitch(doc) : m_startSel.minTonePitch(doc);
    state.pitchTo = sel.isTones() ? sel.maxTonePitch(doc) : m_startSel.maxTonePitch(doc);
    for (const rational& r : qAsConst(m_finePlaces))
        if (state.barFrom <= r && r <= state.barTo)
            state.finePlaces.append(r);
    if (m_grabbed.isValid(doc)) {
        const ToneTableTone& tone = m_grabbed.toneTableTone(doc);
        // The grabbed tone is read from the document as it is now, so the marked borders move with
        // the drag.
        if (m_mode != ModeBorderR)
            state.markedBorders.append(tone.rhythmStart);
        if (m_mode != ModeBorderL)
            state.markedBorders.append(tone.rhythmEnd);
    }
    m_view->setRhythmTScaleState(state);
}

void ToneTracking::adaptPlayCursor()
{
    RecogDoc* doc = m_doc;
    if (!doc || !m_grabbed.isValid(doc))
        return;
    const ToneTableTone& tone = m_grabbed.toneTableTone(doc);
    // A rhythm drag places the play cursor one sample duration after the grabbed tone's score
    // start in seconds; a frame drag places it in the middle of the tone's samples.
    const double t = m_rhythmDrag ? doc->beatTable.rhythmT2Time(tone.scoreStart.getD()) + doc->beatTable.sampleDur
                                  : doc->sampleIndToTime((tone.startSample + tone.endSample) / 2);
    ViewServices::instance().setDocPlayCursor(doc, t);
}

// ---- End -------------------------------------------------------------------------------------

void ToneTracking::done()
{
    if (!m_running)
        return;
    // The name labels the finished operation.
    QString name;
    if (isBorderMode())
        name = tr("Tongrenze ziehen");
    else
        name = m_copying ? tr("Töne kopieren") : tr("Töne verschieben");
    RecogDoc* doc = m_doc;
    // A closed document took its editor and the open operation with it.
    if (doc)
        doc->editor->endOp(name);
    m_op = nullptr;
    // Clears m_running, so a second done or the later destructor does not end anything twice.
    releaseGuiState();
    if (!doc || !m_view)
        return;
    m_view->adaptPlayCursorToToneCursor();

    // A Control click on a selected tone without a move takes it out of the selection.
    if (!m_changed && m_copyRequested && m_grabbed.isValid(doc)) {
        RecogSel sel = m_view->selection();
        sel.toggleTone(doc, m_grabbed.voice, m_grabbed.index);
        m_view->setSelection(sel, false, AllFlags);
    }
}

void ToneTracking::releaseGuiState()
{
    m_running = false;
    if (m_cursorOverridden) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorOverridden = false;
    }
    // Without a view, only the application cursor is restored.
    if (!m_view)
        return;
    m_view->setToneCursorTrackVisible(m_savedTrackVisible);
    m_view->setRhythmTScaleState(RhythmTScaleState());
    if (m_doc)
        setSoundState(SoundManager::Stopped);
    if (m_visibleOverridden) {
        m_view->resetToneCursorVisibleOverride();
        m_visibleOverridden = false;
    }
}

// ---- Helpers ---------------------------------------------------------------------------------

bool ToneTracking::canModeMouseBorderL(RecogView* view)
{
    const RecogSel sel = view->selection();
    const RecogDoc* doc = view->doc();
    if (!sel.isTones() || sel.tones.isEmpty())
        return false;
    // A border drag is offered only when every selected tone has the same start, the rhythm start
    // under MIDI quantisation and the start sample otherwise.
    if (view->soundSettings().midiQuant)
        return sel.minToneRhythmT0(doc) == sel.maxToneRhythmT0(doc);
    return sel.minToneSample0(doc) == sel.maxToneSample0(doc);
}

bool ToneTracking::canModeMouseBorderR(RecogView* view)
{
    const RecogSel sel = view->selection();
    const RecogDoc* doc = view->doc();
    if (!sel.isTones() || sel.tones.isEmpty())
        return false;
    // Same rule for the right border, with the ends.
    if (view->soundSettings().midiQuant)
        return sel.minToneRhythmT1(doc) == sel.maxToneRhythmT1(doc);
    return sel.minToneSample1(doc) == sel.maxToneSample1(doc);
}

double ToneTracking::timeRhythmT(double seconds) const
{
    // The beat table answers -1 before the rhythm origin; a drag counts from the origin.
    return std::max(0.0, m_doc->beatTable.time2RhythmT(seconds));
}

double ToneTracking::frameRhythmT(int frame) const
{
    // Sample index to seconds, then to rhythm time, with the same floor at 0.
    return timeRhythmT(m_doc->sampleIndToTime(frame));
}

rational ToneTracking::scoreEnd() const { return m_doc->scoreTable.totalEnd; }

void ToneTracking::setSoundState(int state) const { ViewServices::instance().changeSoundState(state); }
