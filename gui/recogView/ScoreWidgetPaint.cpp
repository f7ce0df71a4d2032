// What the score pane draws over the notation (tone cursor or play cursor, highlighted tones,
// under-zoom strip), the score view's cursor, interaction and selection-adjust settings, and
// the view's tone selection shown as a score selection.

#include "gui/recogView/ScoreWidget.h"

#include "gui/managers/guiConstants.h"
#include "gui/managers/painterGuards.h"
#include "gui/recogView/RecogView.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/ToneTableTone.h"

#include "platform/staffcoreview/StaffCoreView.h"

#include "numTools.h"
#include "statTools.h"

#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>

namespace {

bool containsTime(const std::vector<rational>& starts, rational t)
{
    // The match must be exact, and the starts must be sorted for the binary search.
    return std::binary_search(starts.begin(), starts.end(), t);
}

} // namespace

// ---- Score view settings ---------------------------------------------------------------------------

void ScoreWidget::adaptCursorFlags()
{
    // When the tone cursor is hidden, the score view's cursor follows playback.
    m_scoreView->setCursorFlags(m_view->isToneCursorVisible(false) ? 0 : StaffCoreView::cursorFollowsPlay, 255);
}

void ScoreWidget::adaptInteractionFlags() { m_scoreView->setInteractionFlags(m_view->canEditTones() ? 0x115 : 0x105); }

void ScoreWidget::adaptSelAdjustColors()
{
    m_scoreView->setSelAdjustPen(Qt::NoPen);
    const bool track = m_view->isToneCursorTrackVisible();
    // The select-adjust brush and numbers show only while the tone cursor track is visible.
    m_scoreView->setSelAdjustBrush(track ? QBrush(COL_SCORE_SELADJUST) : QBrush(Qt::NoBrush));
    m_scoreView->setSelAdjustNumberColor(track ? QColor(Qt::white) : QColor(Qt::transparent));
}

// ---- Positions -----------------------------------------------------------------------------------------

TPos ScoreWidget::scorePos(rational rhythmT, int voice) const
{
    int staff = -1, voiceInStaff = -1;
    // A negative voice leaves staff and voice at −1, which gives a position not tied to any voice.
    // The cursor code uses it for places across all staves.
    if (voice >= 0)
        m_doc->voiceTable.getStaffFromVoice(voice, staff, voiceInStaff);
    return m_doc->rhythmT2Tpos(m_scoreDoc, rhythmT, staff, voiceInStaff);
}

int ScoreWidget::firstChordAtOrAfter(int voice, rational t) const
{
    const std::vector<rational>& starts = m_doc->scoreTable.chordStarts[size_t(voice)];
    // The result equals the start count when no chord starts at or after t, and callers check for
    // that.
    return int(std::lower_bound(starts.begin(), starts.end(), t) - starts.begin());
}

QRectF ScoreWidget::sceneToPix(const QRectF& scene) const
{
    return QRectF(m_scoreView->mapFromScene(scene.topLeft()), m_scoreView->mapFromScene(scene.bottomRight()));
}

QRectF ScoreWidget::cursorRectPix(const TPos& pos)
{
    const QRect r = m_scoreView->cursorRect(TSelection(pos));
    // An empty cursor rectangle becomes a null rectangle, which callers treat as nothing to draw.
    return r.isEmpty() ? QRectF() : sceneToPix(QRectF(r));
}

// ---- Painting ------------------------------------------------------------------------------------------

void ScoreWidget::on_userPaint(QPainter* painter)
{
    // The lighting is drawn over the cursor, and the under-zoom strip over both.
    paintCursor(painter);
    paintLightingTones(painter);
    paintUnderZoom(painter);
}

void ScoreWidget::paintCursor(QPainter* painter)
{
    AntiAlias antiAlias(painter, true);
    if (m_view->isToneCursorVisible(false)) {
        paintToneCursor(painter);
        return;
    }
    // The play cursor time becomes a score position with no voice.
    const QRectF r = cursorRectPix(m_doc->time2Tpos(m_scoreDoc, m_doc->playCursor, -1, -1));
    if (!r.isEmpty())
        painter->fillRect(r, COL_PLAY_CURSOR);
}

void ScoreWidget::paintToneCursor(QPainter* painter)
{
    // Nothing is drawn in the hidden phase of the blink or while the track is hidden.
    if (!m_view->isToneCursorBlinkVisible() || !m_view->isToneCursorTrackVisible())
        return;
    const RecogSel sel = m_view->selection();
    const int v = sel.cursorVoice;
    const rational t = sel.cursorTime;
    const QColor c = m_doc->voiceTable.voiceColors.value(v);

    // On a chord of the cursor's voice: the chord's cursor block in the voice colour.
    const TPos p = scorePos(t, v);
    QRectF r = cursorRectPix(p);
    // If the position converts back to exactly t, the cursor sits on a chord of its voice.
    if (m_doc->tpos2RhythmT(m_scoreDoc, p) == t) {
        painter->fillRect(r, c);
        return;
    }
    // Between chords: a dotted line over every staff, at the time or interpolated between the
    // nearest score places around it.
    const TPos p2 = scorePos(t, -1);
    const QRectF r2 = cursorRectPix(p2);
    // The horizontal extent comes from the all-staff place, while r keeps the voice cursor's
    // vertical extent.
    r.setLeft(r2.left());
    r.setWidth(r2.width());
    const rational t2 = m_doc->tpos2RhythmT(m_scoreDoc, p2);
    // When the all-staff place lies before t, the next place is the earliest chord start after it
    // in any voice, or the score end.
    if (t2 != t) {
        const ScoreTable& score = m_doc->scoreTable;
        rational next = score.totalEnd;
        for (const std::vector<rational>& starts : score.chordStarts) {
            const auto it = std::upper_bound(starts.begin(), starts.end(), t2);
            if (it != starts.end())
                next = std::min(next, *it);
        }
        // With no later place, there is nothing to interpolate and nothing is drawn.
        if (next <= t2)
            return;
        const QRectF r3 = cursorRectPix(scorePos(next, -1));
        // getAreaFD gives the weight for t between t2 and next, and interpValue uses it to blend
        // the left and right edges of the two places.
        const double a = getAreaFD(t2.getD(), next.getD(), t.getD());
        const double left = interpValue(r2.left(), r3.left(), a);
        const double right = interpValue(r2.left() + r2.width(), r3.left() + r3.width(), a);
        r.setLeft(left);
        r.setRight(right);
    }
    if (r.isEmpty())
        return;
    // The pen is as wide as the rectangle, and the line runs through its centre.
    Pen pen(painter, QPen(c, r.width(), Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    const double x = r.left() + r.width() / 2;
    painter->drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
}

void ScoreWidget::paintLightingTones(QPainter* painter)
{
    QVector<RecogSelTone> tones = m_view->lightingTones();
    // Tones that no longer exist in the document are removed before grouping.
    tones.erase(std::remove_if(tones.begin(), tones.end(), [this](const RecogSelTone& t) { return !t.isValid(m_doc); }),
                tones.end());
    const QColor color = m_view->ligthingTonesColor();
    const ScoreTable& score = m_doc->scoreTable;
    while (!tones.isEmpty()) {
        // The tones of one voice that start together light up together.
        QVector<RecogSelTone> group{tones.takeFirst()};
        const int v = group.first().voice;
        const rational start = group.first().toneTableTone(m_doc).scoreStart;
        for (auto it = tones.begin(); it != tones.end();) {
            if (it->voice == v && it->toneTableTone(m_doc).scoreStart == start) {
                group.append(*it);
                it = tones.erase(it);
            } else {
                ++it;
            }
        }
        if (size_t(v) >= score.voiceChords.size())
            continue;
        const std::vector<CMusicChord>& chords = score.voiceChords[size_t(v)];
        // The group's chord is the first one starting at or after the tones' score start.
        const int k = firstChordAtOrAfter(v, start);
        if (k >= int(chords.size()))
            continue;
        // Every chord of the tie chain: a tied note shows in each of them.
        for (int i = score.tieBeginInd(v, k); i <= score.tieEndInd(v, k); ++i) {
            const CMusicChord& chord = chords[size_t(i)];
            const TPos pos = scorePos(score.chordStarts[size_t(v)][size_t(i)], v);
            QVector<QRect> rects;
            // When the group has as many tones as the chord has notes, the chord is lit as one
            // rectangle; otherwise each matching note head is lit.
            if (group.size() == int(chord.notes.size())) {
                rects.append(m_scoreView->noteObjItemRect(pos, -1, false));
            } else {
                for (const RecogSelTone& tone : group) {
                    const int n = chord.findNoteUserInfo(tone.index);
                    if (n >= 0)
                        rects.append(m_scoreView->noteObjItemRect(pos, n, false));
                }
            }
            for (const QRect& r : rects) {
                // Empty item rectangles are skipped.
                if (r.width() > 0 && r.height() > 0)
                    painter->fillRect(sceneToPix(QRectF(r)), color);
            }
        }
    }
}

void ScoreWidget::paintUnderZoom(QPainter* painter)
{
    int offset = 0, end = 0, length = 0;
    yScrZ()->getPixelValues(offset, end, length);
    // The strip appears only when the axis end lies beyond its length.
    if (end <= length)
        return;
    // The strip covers the part past the length, shifted by the scroll offset. The border is drawn
    // at the half pixel so it stays one pixel sharp.
    const int top = length - offset;
    painter->fillRect(QRect(QPoint(0, top), QPoint(width() - 1, end - offset - 1)), COL_UNDERZOOM_BACKR);
    Pen pen(painter, COL_UNDERZOOM_BORDER, 1);
    painter->drawLine(QPointF(0, top + 0.5), QPointF(width(), top + 0.5));
}

// ---- Selection display ---------------------------------------------------------------------------------

void ScoreWidget::adaptSel(bool force)
{
    if (!force && isUserSelInteraction())
        return; // the score view owns its selection while the user makes one
    TSelection s;
    const RecogSel sel = m_view->selection();
    // A block of whole chords becomes a range selection; otherwise each note head is selected. An
    // empty or non-tone selection clears the score selection.
    if (sel.isTones() && !sel.tones.isEmpty() && !isRangeSelection(sel, s))
        s = headSelection(sel);
    // The blocker keeps on_scLibViewSelectionChanged from receiving the selection that the pane
    // sets itself.
    const QSignalBlocker blocker(m_scoreView);
    m_scoreView->setSelection(s, false, false);
}

bool ScoreWidget::isRangeSelection(const RecogSel& sel, TSelection& range) const
{
    const int minV = sel.minToneVoice(m_doc);
    const int maxV = sel.maxToneVoice(m_doc);
    const int cv = sel.cursorVoice;
    const rational ct = sel.cursorTime;
    const rational t0 = std::min(sel.minToneScoreT0(m_doc), ct);
    const rational t1 = std::max(sel.maxToneScoreT1(m_doc), ct);
    // A range needs the visible tone cursor at one voice corner and one time corner of the tones'
    // extent. For example, tones in voices 1 to 2 spanning 1/2 to 1, with the cursor at voice 2
    // and time 1/2, qualify.
    if (!m_view->isToneCursorVisible(false) || (cv != minV && cv != maxV) || (ct != t0 && ct != t1))
        return false;
    const ScoreTable& score = m_doc->scoreTable;
    if (minV < 0 || size_t(maxV) >= score.voiceChords.size())
        return false;
    // A block of whole chords: both corners are chord places in every voice, and every note
    // in between is selected.
    for (int v = minV; v <= maxV; ++v) {
        const std::vector<rational>& starts = score.chordStarts[size_t(v)];
        if (!containsTime(starts, t0) || !containsTime(starts, t1))
            return false;
        const std::vector<CMusicChord>& chords = score.voiceChords[size_t(v)];
        // Chords from t0 up to, but not including, t1 are checked; t1 itself only has to be a
        // chord place.
        for (int i = firstChordAtOrAfter(v, t0); i < int(chords.size()) && starts[size_t(i)] < t1; ++i) {
            for (const CMusicNote& note : chords[size_t(i)].notes) {
                if (!sel.isToneSelected(m_doc, v, note.userInfo))
                    return false;
            }
        }
    }
    // The anchor is the cursor corner, and other is the opposite corner in both time and voice.
    range = TSelection(scorePos(ct, cv));
    range.other = scorePos(ct == t0 ? t1 : t0, cv == minV ? maxV : minV);
    return true;
}

TSelection ScoreWidget::headSelection(const RecogSel& sel) const
{
    TSelection s;
    const ScoreTable& score = m_doc->scoreTable;
    for (const RecogSelTone& tone : sel.tones) {
        if (!tone.isValid(m_doc) || size_t(tone.voice) >= score.voiceChords.size())
            continue;
        const int v = tone.voice;
        const std::vector<CMusicChord>& chords = score.voiceChords[size_t(v)];
        const int k = firstChordAtOrAfter(v, tone.toneTableTone(m_doc).scoreStart);
        if (k >= int(chords.size()))
            continue;
        // A tied tone is a note in each chord from its first chord to the end of that chord's tie
        // chain.
        for (int c = k; c <= score.tieEndInd(v, k); ++c) {
            const CMusicChord& chord = chords[size_t(c)];
            const int n = chord.findNoteUserInfo(tone.index);
            if (n < 0)
                continue;
            const TPos p = scorePos(score.chordStarts[size_t(v)][size_t(c)], v);
            // Chords are matched ignoring their head masks. The sorted insert keeps s.chords
            // ordered by position.
            auto it = std::find_if(s.chords.begin(), s.chords.end(),
                                   [&p](const TPos& q) { return isEqualWithoutHeadMask(p, q); });
            if (it == s.chords.end())
                it = s.chords.insert(std::lower_bound(s.chords.begin(), s.chords.end(), p), p);
            // −1 marks a chord that is already complete, so no head bits are added to it.
            if (it->headMask == -1)
                continue;
            it->headMask |= 1 << n;
            // Once every note is set, the mask collapses to −1. For example, in a three-note
            // chord, heads 0 and 2 give mask 5, and adding head 1 gives 7, which has three bits
            // and becomes −1.
            if (numBits1(it->headMask) == int(chord.notes.size()))
                it->headMask = -1;
        }
    }
    return s;
}
