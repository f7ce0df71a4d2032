/*
 * Builds new document states from beat markers, voice table and tones, wraps each in an operation
 * and commits it through the editor. execDragOp drops an operation that reports no change, while
 * execOp always records a step. setRecordedBeats does the most work. Taps become sample indexes,
 * markers in the tapped span are removed, the beat tracker is constrained to put bar starts near
 * the taps, and tracked bar starts close to a tap become bar-line markers.
 */
#include "kernel/recogDoc/RecogEdits.h"

#include "ERR.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogOpBeatTabDrag.h"
#include "kernel/recogDoc/RecogOpTonesDrag.h"
#include "kernel/recogDoc/RecogOpVoiceTab.h"
#include "score/BeatRecog3.h"

#include <algorithm>
#include <cmath>

namespace {

// Every sample from s - w to s + w inside the recording.
void sampleWindow(int s, int w, int samples, int& first, int& last)
{
    // Clipped to the recording, e.g. s = 5, w = 10, samples = 100 gives 0 .. 15.
    first = std::max(0, s - w);
    last = std::min(samples - 1, s + w);
}

} // namespace

RecogEdits::RecogEdits(RecogDoc* doc) : doc(doc) {}

void RecogEdits::setBeatMarkerProps(BeatMarker::MarkerType type, RecogSel& sel)
{
    // A working copy; selected indexes outside the list are skipped.
    QVector<BeatMarker> markers = doc->beatTable.markers;
    if (sel.isBeatMarkers())
        for (int m : sel.markers)
            if (m >= 0 && m < markers.size())
                markers[m].type = type;
    RecogOpBeatTabDrag* op = new RecogOpBeatTabDrag(doc, sel);
    // change answers whether anything differs, and execDragOp makes a step only then.
    const bool changed = op->change(nullptr, &markers, nullptr);
    doc->editor->execDragOp(op, tr("Schlagmarke (Eigenschaften)"), changed, sel);
}

bool RecogEdits::setRecordedBeats(const QVector<double>& beatTimes, RecogSel& sel)
{
    const int n = beatTimes.size();
    if (n < 1)
        ERR("RecogEdits::setRecordedBeats - Invalid beat-times vector length");
    const BeatTable& beats = doc->beatTable;
    const int samples = doc->numSamples;
    QVector<int> taps;
    for (double t : beatTimes)
        taps.append(doc->timeToSampleIndI(t));
    // Each tap asks for a bar line within 0.1 s of it.
    const int w = int(std::floor(0.1 / beats.sampleDur + 0.5));
    // The span reaches at least one minimum bar distance beyond the outer taps, so markers too
    // close to them go too.
    const int margin = std::max(w, beats.minBarSampleDist());
    const int lo = std::max(0, taps.first() - margin);
    const int hi = std::min(samples - 1, taps.last() + margin);

    // Inside the tapped span the taps replace the markers there.
    QVector<BeatMarker> markers;
    for (const BeatMarker& m : beats.markers)
        if (m.sample < lo || m.sample > hi)
            markers.append(m);

    BeatRecog3Param param;
    std::vector<double> onsetMeasure, distMeasure;
    std::vector<int> constraints, barConstraints;
    beats.getValuesForBeatRecog(markers, doc->onsetValues, param, onsetMeasure, distMeasure, constraints,
                                barConstraints);
    // Every sample in tap k's window asks for bar k; where windows overlap the later tap wins, and
    // samples beyond the constraint list are skipped.
    for (int k = 0; k < n; ++k) {
        int first, last;
        sampleWindow(taps[k], w, samples, first, last);
        for (int s = first; s <= last && s < int(barConstraints.size()); ++s)
            barConstraints[size_t(s)] = k;
    }
    int firstBeatPos = 0;
    std::vector<int> tracked;
    bool consistent = false;
    BeatRecog3().trackBeatEff(0.03, param, onsetMeasure, distMeasure, constraints, barConstraints, firstBeatPos,
                              tracked, &consistent);

    // The tracked bar starts that lie in a tap's window become bar-line markers.
    QVector<int> inserted;
    const int numerator = beats.musicTime.numerator;
    for (size_t l = 0; l < tracked.size(); ++l) {
        // Only every numerator-th tracked beat, counted from firstBeatPos, starts a bar, e.g.
        // numerator 3 and firstBeatPos 1 keep l = 2, 5, 8.
        if ((firstBeatPos + int(l)) % numerator != 0)
            continue;
        const int s = tracked[l];
        const bool tapped = std::any_of(taps.begin(), taps.end(), [s, w](int tap) { return std::abs(s - tap) <= w; });
        if (!tapped)
            continue;
        // No marker is left at a tapped sample, and the beats come in increasing order, so
        // the indexes remembered before stay valid.
        const BeatMarker marker(s, BeatMarker::BarLine);
        // lower_bound keeps the marker list sorted by BeatMarker's ordering.
        auto at = std::lower_bound(markers.begin(), markers.end(), marker);
        inserted.append(int(at - markers.begin()));
        markers.insert(at, marker);
    }

    // The operation keeps the incoming selection for undo; the new markers become the selection
    // after it.
    const RecogSel selBefore = sel;
    sel.setBeatMarkers(inserted);
    RecogOpBeatTabDrag* op = new RecogOpBeatTabDrag(doc, selBefore);
    const bool changed = op->change(nullptr, &markers, &sel);
    doc->editor->execDragOp(op, tr("Taktschläge klopfen"), changed, sel);
    return consistent;
}

void RecogEdits::replaceVoiceTab(const VoiceTable& voices, RecogSel& sel, const QString& name)
{
    VoiceTable v = voices;
    v.makeValid(doc->minPitch, doc->maxPitch);
    // Views keep their per-voice state for the voices that still exist.
    const QVector<VoiceValues>& current = doc->voiceTable.values();
    // Matched by index; voices beyond the current count get no view data.
    for (int i = 0; i < v.values().size() && i < current.size(); ++i)
        v.values()[i].userData = current[i].userData;
    const RecogSel selBefore = sel;
    sel.setNone();
    // Every voice starts with no tones.
    const QVector<QVector<ToneTableTone>> tones(v.values().size());
    RecogOpVoiceTab* op = new RecogOpVoiceTab(doc, selBefore, sel, v.xml(), v.values(), tones);
    doc->editor->execOp(op, name, sel);
}

void RecogEdits::resolveScoreDiff(bool resync, RecogSel& sel)
{
    if (!canResolveScoreDiff(sel))
        return;
    const QVector<RecogSelTone> list = doc->toneTable.scoreDiffTones();
    // All tones are copied, changed here and handed whole to the operation.
    QVector<QVector<ToneTableTone>> tones = doc->toneTable.tones;
    for (const RecogSelTone& ref : list) {
        ToneTableTone& tone = tones[ref.voice][ref.index];
        tone.rhythmStart = tone.scoreStart;
        tone.rhythmEnd = tone.scoreEnd;
        if (resync)
            tone.syncSamples(doc->beatTable);
    }
    RecogSel after = sel;
    after.setTones(list);
    after.normalizeToneCursor(doc);
    RecogOpTonesDrag* op = new RecogOpTonesDrag(doc, sel);
    // The operation compares the edited tones with the document's; no step is made when nothing
    // differs.
    const bool changed = op->change(tones, &after);
    doc->editor->execDragOp(op, tr("Tonkästchen angleichen"), changed, sel);
}

bool RecogEdits::canResolveScoreDiff(const RecogSel& sel) const
{
    return doc->toneTable.isScoreDiff() && RecogOpTonesDrag::canDo(doc, sel);
}
