// The score pane and the mouse: the score view hit-tests and reports hovered chords, clicked
// chords and selection changes; the pane turns them into lighting, the rhythm time-scale state
// and the view's tone selection, and a double click into starting or stopping playback.

#include "gui/recogView/ScoreWidget.h"

#include "gui/managers/Gui.h"
#include "gui/managers/MainWindow.h"
#include "gui/managers/guiConstants.h"
#include "gui/managers/guiTools.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ToneTracking.h"
#include "gui/recogView/ViewServices.h"
#include "gui/soundBar/SoundBar.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/ToneTableTone.h"

#include "platform/staffcoreview/StaffCoreView.h"
#include "platform/staffcore/TSelIterator.h"

#include "score/beatRounding.h"
#include "sysTools.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMap>
#include <QMouseEvent>

#include <algorithm>
#include <climits>

// The position's staff and voice select a voice, the position becomes a rhythm time r, and
// upper_bound finds the last chord starting at or before r. For example, with starts 0, 1/4 and
// 1/2 and r = 3/8, j = 2 gives chord 1.
const CMusicChord* ScoreWidget::chordAtTpos(const TPos& pos, int* voice, int* index) const
{
    if (voice)
        *voice = -1;
    if (index)
        *index = -1;
    const VoiceTable& voices = m_doc->voiceTable;
    // Staff and voice indices outside the voice table yield null.
    if (pos.staff < 0 || pos.voice < 0 || pos.staff >= voices.staffCount ||
        pos.voice >= voices.staffVoiceCounts.value(pos.staff))
        return nullptr;
    const int v = voices.voiceFromStaff(pos.staff, pos.voice);
    const ScoreTable& score = m_doc->scoreTable;
    if (v < 0 || size_t(v) >= score.voiceChords.size())
        return nullptr;
    const rational r = m_doc->tpos2RhythmT(m_scoreDoc, pos);
    const std::vector<rational>& starts = score.chordStarts[size_t(v)];
    const std::vector<CMusicChord>& chords = score.voiceChords[size_t(v)];
    const size_t j = size_t(std::upper_bound(starts.begin(), starts.end(), r) - starts.begin());
    // Null results when r lies before the first start, when no start lies after r, or when there
    // are fewer chords than starts.
    if (j == starts.size() || j == 0 || j > chords.size())
        return nullptr;
    if (voice)
        *voice = v;
    if (index)
        *index = int(j - 1);
    return &chords[j - 1];
}

bool ScoreWidget::isUserSelInteraction() const
{
    // True only while the left button is held without Ctrl, no tone drag runs, and the pane is
    // visible with the mouse over it. In other words, the user is making a selection in the score
    // right now.
    return !(queryKeyboardModifiersX() & Qt::ControlModifier) && !m_toneTracking &&
           (QGuiApplication::mouseButtons() & Qt::LeftButton) && isVisible() &&
           rect().contains(mapFromGlobal(QCursor::pos()));
}

void ScoreWidget::startTracking(const RecogSelTone& tone, bool toggleIfNotDragged)
{
    // A pick in the score selects like a pick in the tone pane, but the tones move only where
    // the tone pane would let them move.
    if (!m_view->canEditTones())
        return;
    // The origin is kept in content coordinates, mouse plus scroll. eventFilter adds the current
    // scroll to later positions, so the drag offset stays right if the pane scrolls during the
    // drag.
    m_dragOrigin = mapFromGlobal(QCursor::pos()) + scrollPosPix();
    m_toneTracking = std::make_unique<ToneTracking>();
    m_toneTracking->init(m_view, ToneTracking::ModeMoveScore, this, tone, toggleIfNotDragged);
}

void ScoreWidget::cancelToneTracking() { m_toneTracking.reset(); }

void ScoreWidget::setSoundPlayCursor(double seconds) { ViewServices::instance().setDocPlayCursor(m_doc, seconds); }

// ---- Hover ---------------------------------------------------------------------------------------------

void ScoreWidget::on_chordHoverEnter(const TPos& pos, int nHead)
{
    int v = -1;
    const CMusicChord* chord = chordAtTpos(pos, &v, nullptr);
    QVector<RecogSelTone> tones;
    if (chord) {
        const int count = int(chord->notes.size());
        // With nHead < 0 the loop visits every note; otherwise it visits only nHead. For example,
        // nHead 2 on a four-note chord visits note 2, and nHead 5 on the same chord visits none.
        for (int n = nHead < 0 ? 0 : nHead; n < count && (nHead < 0 || n == nHead); ++n) {
            // The note's userInfo serves as the tone index within voice v.
            const RecogSelTone tone(v, chord->notes[size_t(n)].userInfo);
            if (tone.isValid(m_doc))
                tones.append(tone);
        }
    }
    // The lighting is set even when the list is empty, which clears the previous hover.
    m_view->setLightingTones(tones, COL_HOVER);

    RhythmTScaleState state;
    if (!tones.isEmpty()) {
        const ToneTableTone& first = tones.first().toneTableTone(m_doc);
        state.on = true;
        // The bar range comes from the first tone only, while the pitch range below covers every
        // hovered tone.
        state.barFrom = m_doc->beatTable.barBegin(first.rhythmStart);
        state.barTo = m_doc->beatTable.barEnd(first.rhythmEnd);
        // These are sentinels, so the first pitch replaces both bounds.
        state.pitchFrom = INT_MAX;
        state.pitchTo = INT_MIN;
        for (const RecogSelTone& tone : tones) {
            const int pitch = tone.toneTableTone(m_doc).pitch;
            state.pitchFrom = std::min(state.pitchFrom, pitch);
            state.pitchTo = std::max(state.pitchTo, pitch);
        }
        state.markedBorders << first.rhythmStart << first.rhythmEnd;
    }
    // With no tones, a default-constructed state is sent.
    m_view->setRhythmTScaleState(state);
}

void ScoreWidget::on_chordHoverLeave()
{
    m_view->setLightingTones(QVector<RecogSelTone>(), COL_HOVER);
    m_view->setRhythmTScaleState(RhythmTScaleState());
}

// ---- Selections made in the score ----------------------------------------------------------------------

void ScoreWidget::on_scLibViewSelectionChanged()
{
    // Selections that the pane pushes itself arrive blocked by adaptSel. Any other selection
    // change that does not come from the user's mouse is ignored.
    if (!isUserSelInteraction())
        return;
    const TSelection s = m_scoreView->selection();
    RecogSel sel = m_view->selection();
    RecogSelTone grab;
    // A negative head means whole chords or a range rather than a single note head.
    if (s.head < 0) {
        // Chords or a range: a tone counts when every chord of its tie chain is in the selection.
        const ScoreTable& score = m_doc->scoreTable;
        // chain holds the length of the tie chain each tone belongs to, and count holds how many
        // selected chords contain it. A tied tone is a note in each chord of its chain. For
        // example, a tone tied over three chords with two of them selected counts 2 against 3 and
        // is left out.
        QMap<RecogSelTone, int> chain, count;
        for (TSelIterator it(m_scoreDoc, s); !it.isDone(); it.advance()) {
            TSelection item = it.itemSel();
            item.Reset();
            // Only chord items count; other score objects in the selection are skipped.
            if (!item.IsChordCursor(m_scoreDoc))
                continue;
            int v = -1, c = -1;
            const CMusicChord* chord = chordAtTpos(item.pos, &v, &c);
            if (!chord)
                continue;
            for (const CMusicNote& note : chord->notes) {
                const RecogSelTone tone(v, note.userInfo);
                chain[tone] = score.tieEndInd(v, c) - score.tieBeginInd(v, c) + 1;
                ++count[tone];
            }
        }
        QVector<RecogSelTone> tones;
        for (auto it = count.cbegin(); it != count.cend(); ++it) {
            if (it.value() == chain.value(it.key()))
                tones.append(it.key());
        }
        sel.setTones(tones);
        // The cursor goes to the selection's anchor position s.pos.
        sel.cursorVoice = m_doc->voiceTable.voiceFromStaff(s.pos.staff, s.pos.voice);
        sel.cursorTime = m_doc->tpos2RhythmT(m_scoreDoc, s.pos);
    } else {
        int v = -1;
        const CMusicChord* chord = chordAtTpos(s.pos, &v, nullptr);
        if (chord && s.head < int(chord->notes.size())) {
            const int i = chord->notes[size_t(s.head)].userInfo;
            // A pick on a tone that is already selected keeps the whole selection, so it can be
            // dragged as a group.
            if (!sel.isToneSelected(m_doc, v, i))
                sel.selectSingleTone(m_doc, v, i);
            grab = RecogSelTone(v, i);
        }
    }
    m_view->setSelection(sel, true, RecogView::ScrollTonePitches);
    if (s.head >= 0)
        adaptSel(true); // show the normalised selection while the button is still held
    // While the tone cursor is hidden, the play cursor follows the selection's cursor time,
    // converted to seconds.
    if (!m_view->isToneCursorVisible(false))
        setSoundPlayCursor(m_doc->beatTable.rhythmT2Time(m_view->selection().cursorTime.getD()));
    // A drag starts on the picked tone unless one is already running.
    if (grab.voice >= 0 && !m_toneTracking)
        startTracking(grab, false);
}

void ScoreWidget::on_chordClicked(const TPos& pos, int nHead, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // Only Ctrl with the left button edits the selection here. Plain picks arrive through
    // on_scLibViewSelectionChanged.
    if (button != Qt::LeftButton || !(modifiers & Qt::ControlModifier) || !m_view->canEditTones())
        return;
    RecogSel sel = m_view->selection();
    int v = -1;
    const CMusicChord* chord = chordAtTpos(pos, &v, nullptr);
    if (!chord)
        return;
    const int count = int(chord->notes.size());
    RecogSelTone grab;
    bool wasSelected = false;
    if (nHead < 0) {
        // A whole chord: fully selected, it is deselected; otherwise it becomes fully selected.
        QVector<bool> selected(count);
        for (int n = 0; n < count; ++n)
            selected[n] = sel.isTones() && sel.isToneSelected(m_doc, v, chord->notes[size_t(n)].userInfo);
        const bool all = std::all_of(selected.begin(), selected.end(), [](bool b) { return b; });
        for (int n = 0; n < count; ++n) {
            // For example, in a three-note chord with two notes selected, only the third is
            // toggled and the chord becomes fully selected; with all three selected, all are
            // toggled off.
            if (all || !selected[n])
                sel.toggleTone(m_doc, v, chord->notes[size_t(n)].userInfo);
        }
    } else if (nHead < count) {
        const int i = chord->notes[size_t(nHead)].userInfo;
        wasSelected = sel.isToneSelected(m_doc, v, i);
        // A single note is only added here; removing it is left to the drag, which gets
        // toggleIfNotDragged.
        if (!wasSelected)
            sel.toggleTone(m_doc, v, i);
        grab = RecogSelTone(v, i);
    }
    m_view->setSelection(sel, true, RecogView::ScrollTonePitches);
    // A click on a selected note starts a drag that deselects it when nothing is dragged.
    if (grab.voice >= 0 && !m_toneTracking)
        startTracking(grab, wasSelected);
}

// ---- Events of the score view's viewport ---------------------------------------------------------------

bool ScoreWidget::eventFilter(QObject* watched, QEvent* event)
{
    const bool viewport = watched == m_scoreView->viewport();
    if (viewport && m_toneTracking && event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint scroll = scrollPosPix();
        // The offset is the current scroll plus the mouse position, minus the origin. For example,
        // an origin of (100, 50), a scroll of (20, 0) and a mouse at (130, 40) give (50, −10).
        m_toneTracking->changeMouse(scroll.x() + roundHalfUp(mouse->localPos().x()) - m_dragOrigin.x(),
                                    scroll.y() + roundHalfUp(mouse->localPos().y()) - m_dragOrigin.y());
    } else if (viewport && m_toneTracking && event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Releasing the left button commits the drag, then ends it.
        m_toneTracking->done();
        m_toneTracking.reset();
    } else if (viewport && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && !(mouse->modifiers() & Qt::ControlModifier)) {
            MainWindow* window = g_pGui ? g_pGui->mainWindow() : nullptr;
            if (SoundBar* bar = window ? window->soundBar() : nullptr)
                triggerAction(bar->action(SoundBar::ActPlay));
            // The double click is consumed even without a sound bar, so the score view never
            // receives it.
            return true;
        }
    }
    // Every other event goes to the base class.
    return ScrollZoomClientWidget::eventFilter(watched, event);
}
