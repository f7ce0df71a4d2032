/*
 * Keeps the history of document edits as steps of operations and drives the background recognition
 * run, the finishing. An edit runs through startOp, updateOp and endOp in that order: startOp may
 * prepare a tone snapshot, updateOp applies the operation and cancels or restarts the finishing,
 * and endOp stores the operation and any snapshot as a step through addStep. setUndoRedoIndex
 * replays the stored operations forward or in reverse between positions. A finishing run copies
 * its inputs in startFinishing, runs doFinishing on a pool thread or, by the timer fallback, in
 * the GUI thread, and is always closed by on_finished. finishingRun numbers the runs so that a
 * late notice of an old run is ignored.
 */
#include "kernel/recogDoc/RecogEditor.h"

#include "CBackgrWorkProt.h"
#include "ERR.h"
#include "kernel/PlaybackSwitch.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogOpFinish.h"
#include "wave/NeuroRecog.h"

#include "poolJob.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <new>

RecogEditor::RecogEditor(RecogDoc* doc) : doc(doc) {}

RecogEditor::~RecogEditor()
{
    cancelFinishing();
}

void RecogEditor::startOp(RecogOp* op)
{
    // Replacing the operation destroys any earlier one that was started but never ended; it is not
    // committed.
    curOp.reset(op);
    curOpChanged = false;
    // A snapshot prepared for an earlier start is dropped, so each operation gets at most one.
    pendingFinish.reset();
    if (op->finishedType() == RecogOp::Neutral)
        return;
    int step, pos;
    if (!findLastNotNeutral(step, pos))
        return;
    const RecogOp& last = *steps[size_t(step)].ops[size_t(pos)];
    // No kind boundary when the last non-neutral done operation is of the same kind, so no
    // snapshot is needed.
    if (last.finishedType() == op->finishedType())
        return;
    // The boundary between recomputed and hand-edited tones: keep the tones as they are now.
    const RecogSel& sel = op->finishedType() == RecogOp::EditsTones ? last.selAfter : op->selBefore;
    // Held in pendingFinish until endOp places it in the history, or dropped there when the
    // operation ends unchanged.
    pendingFinish.reset(new RecogOpFinish(doc, sel));
}

void RecogEditor::updateOp(bool changed, RecogSel& sel)
{
    if (!curOp)
        ERR("RecogEditor::updateOp - No operation started");
    const int type = curOp->finishedType();
    {
        // The block ends the pause before startFinishing, so the pause covers only the change
        // itself, not the start of the new run.
        PlaybackPause pause(curOp->needsSoundOff());
        if (type == RecogOp::EditsTones && finishing)
            ERR("RecogEditor::updateOp - No F-operation allowed during finishing process");
        // A running finishing must end before doOrUndo changes the document, because the run reads
        // the document's onset values directly.
        cancelBeforeInputChange(*curOp);
        curOp->doOrUndo(true);
        sel = curOp->selAfter;
        // The active voices' tones are about to be replaced by the new run, so the selection must
        // not point at them.
        if (type == RecogOp::ChangesRecogInput)
            sel.removeActiveTones(doc);
        // Only the last update's answer counts; endOp uses it to decide whether a step is made.
        curOpChanged = changed;
        emit doc->si_changed(curOp->changedFlags());
    }
    if (type == RecogOp::ChangesRecogInput)
        startFinishing();
}

void RecogEditor::endOp(const QString& name)
{
    if (!curOp)
        ERR("RecogEditor::endOp - No operation started");
    // An unchanged operation leaves no step, and its snapshot goes with it.
    if (!curOpChanged) {
        curOp.reset();
        pendingFinish.reset();
        return;
    }
    RecogOpGroup step;
    step.stepName = name;
    if (pendingFinish) {
        int pStep, pPos;
        // For a tone edit the snapshot is inserted right after the last recomputing operation,
        // inside that older step. For example, with the history [A: input change] and a new tone
        // edit E, the history becomes [A, snapshot], [E]. For an input change the snapshot goes
        // first in the new step instead.
        if (curOp->finishedType() == RecogOp::EditsTones && findLastNotNeutral(pStep, pPos)) {
            std::vector<std::unique_ptr<RecogOp>>& ops = steps[size_t(pStep)].ops;
            ops.insert(ops.begin() + pPos + 1, std::move(pendingFinish));
        } else {
            step.ops.push_back(std::move(pendingFinish));
        }
    }
    step.ops.push_back(std::move(curOp));
    addStep(std::move(step));
    // The document counts as modified whenever the position differs from the saved one, e.g. after
    // undoing back to the saved position it is clean again.
    doc->setModified(stepIndex != savedIndex);
    emit si_undoRedoChanged();
}

void RecogEditor::execOp(RecogOp* op, const QString& name, RecogSel& sel)
{
    execDragOp(op, name, true, sel);
}

void RecogEditor::execDragOp(RecogOp* op, const QString& name, bool changed, RecogSel& sel)
{
    startOp(op);
    updateOp(changed, sel);
    endOp(name);
}

void RecogEditor::addStep(RecogOpGroup&& step)
{
    // A new step discards every redo step after the current position.
    steps.erase(steps.begin() + stepIndex, steps.end());
    // A saved position among the discarded steps can no longer be reached, e.g. 5 steps, stepIndex
    // 3, savedIndex 4 gives savedIndex -1.
    if (savedIndex > stepIndex)
        savedIndex = -1;
    // At maxSteps the oldest step goes and the indexes shift down by one. A savedIndex of 0 then
    // becomes -1, because the saved state lay before the dropped step.
    if (int(steps.size()) >= maxSteps) {
        steps.erase(steps.begin());
        --stepIndex;
        if (savedIndex != -1)
            --savedIndex;
    }
    steps.push_back(std::move(step));
    ++stepIndex;
}

QStringList RecogEditor::undoRedoNames() const
{
    QStringList names;
    for (const RecogOpGroup& step : steps)
        names.append(step.stepName);
    return names;
}

void RecogEditor::setUndoRedoIndex(int index, RecogSel& sel)
{
    // The selection is reset even when the position does not move.
    sel = RecogSel();
    // Clamped to 0..steps.size(), e.g. 150 with 40 steps moves to 40.
    const int target = std::max(0, std::min(index, int(steps.size())));
    if (target == stepIndex)
        return;
    bool restart = false;
    int flags = 0;
    {
        PlaybackPause pause;
        // Applies one operation in the direction of the move.
        auto apply = [&](RecogOp& op, bool doIt) {
            if (op.needsSoundOff())
                pause.stop();
            cancelBeforeInputChange(op);
            op.doOrUndo(doIt);
            sel = doIt ? op.selAfter : op.selBefore;
            // restart follows the last non-neutral operation applied: an input change asks for a
            // new run, and a later tone edit cancels that, since its tones come from the history.
            if (op.finishedType() == RecogOp::ChangesRecogInput)
                restart = true;
            else if (op.finishedType() == RecogOp::EditsTones)
                restart = false;
            flags |= op.changedFlags();
        };
        // Redo applies each step's operations in their stored order.
        for (; stepIndex < target; ++stepIndex)
            for (std::unique_ptr<RecogOp>& op : steps[size_t(stepIndex)].ops)
                apply(*op, true);
        // Undo reverses the step just before stepIndex, its operations last to first.
        for (; stepIndex > target; --stepIndex) {
            std::vector<std::unique_ptr<RecogOp>>& ops = steps[size_t(stepIndex - 1)].ops;
            for (auto op = ops.rbegin(); op != ops.rend(); ++op)
                apply(**op, false);
        }
        if (restart)
            sel.removeActiveTones(doc);
        emit doc->si_changed(flags);
        doc->setModified(stepIndex != savedIndex);
        emit si_undoRedoChanged();
    }
    // Started only after the pause scope has ended.
    if (restart)
        startFinishing();
    emit si_undoRedoDone();
}

bool RecogEditor::canUndo(QString* name) const
{
    // The step undo would reverse is the one at stepIndex - 1.
    const bool can = stepIndex >= 1;
    if (name)
        *name = can ? steps[size_t(stepIndex - 1)].stepName : QString();
    return can;
}

bool RecogEditor::canRedo(QString* name) const
{
    const bool can = stepIndex < int(steps.size());
    if (name)
        *name = can ? steps[size_t(stepIndex)].stepName : QString();
    return can;
}

void RecogEditor::setSaved()
{
    // The history view is told only when the saved position really moves.
    const bool moved = savedIndex != stepIndex;
    savedIndex = stepIndex;
    doc->setModified(false);
    if (moved)
        emit si_undoRedoChanged();
}

void RecogEditor::setSavedUnreachable()
{
    const bool moved = savedIndex != -1;
    savedIndex = -1;
    doc->setModified(true);
    if (moved)
        emit si_undoRedoChanged();
}

bool RecogEditor::findLastNotNeutral(int& step, int& pos) const
{
    // Only done steps are searched, newest first and within a step from its last operation.
    for (step = stepIndex - 1; step >= 0; --step) {
        const std::vector<std::unique_ptr<RecogOp>>& ops = steps[size_t(step)].ops;
        for (pos = int(ops.size()) - 1; pos >= 0; --pos)
            if (ops[size_t(pos)]->finishedType() != RecogOp::Neutral)
                return true;
    }
    // Both outputs are -1 when there is none.
    step = pos = -1;
    return false;
}

RecogOp* RecogEditor::lastNotNeutralOp() const
{
    int step, pos;
    return findLastNotNeutral(step, pos) ? steps[size_t(step)].ops[size_t(pos)].get() : nullptr;
}

void RecogEditor::getOpInd(const RecogOp* op, int& step, int& pos) const
{
    // A linear search over every step, including redo steps.
    for (step = 0; step < int(steps.size()); ++step) {
        const std::vector<std::unique_ptr<RecogOp>>& ops = steps[size_t(step)].ops;
        for (pos = 0; pos < int(ops.size()); ++pos)
            if (ops[size_t(pos)].get() == op)
                return;
    }
    step = pos = -1;
}

void RecogEditor::adaptDocModified()
{
    doc->setModified(stepIndex != savedIndex);
}

void RecogEditor::cancelBeforeInputChange(const RecogOp& op)
{
    if (op.finishedType() == RecogOp::ChangesRecogInput)
        cancelFinishing();
}

void RecogEditor::startFinishing()
{
    // One run at a time: edits that change an input end the running one first, through
    // cancelBeforeInputChange.
    if (finishing)
        return;
    // The run number is fixed before the job is built so both the job and the timer capture it.
    const unsigned run = finishingRun + 1;
    auto job = std::make_unique<PoolJob>([this, run] {
        doFinishing();
        // The end is taken in the GUI thread; a notice of an earlier run is ignored there.
        QMetaObject::invokeMethod(
            this,
            [this, run] {
                if (run == finishingRun)
                    on_finished();
            },
            Qt::QueuedConnection);
    });
    finishingRun = run;
    // Stays invalid until a run's result is written.
    doc->forschValid = false;
    if (progress != 0) {
        progress = 0;
        emit si_finishingProgressChanged(0);
    }
    finishing = true;
    emit si_finishingChanged(true);

    finishingParams = doc->toneTable.recogParams;
    finishingVoices = doc->voiceTable.recogVoices();
    {
        // The beat table is read under its mutex, which guards it against concurrent access.
        QMutexLocker beatLock(&doc->beatTableMutex);
        finishingOrigin = doc->beatTable.originSample;
        finishingTempoMap = doc->beatTable.tempoMap;
    }
    finishingFifths = doc->toneTable.key.fifths;
    finishingTones.clear();
    finishingCompleted = false;
    finishingOutOfMemory = false;
    finishingForsch = NeuroRecogForsch();

    finishingProt = new CBackgrWorkProtWorker;
    // Owned by the editor until its deferred deletion, so no run's protocol outlives it.
    finishingProt->setParent(this);
    connect(finishingProt, &CBackgrWorkProtWorker::si_progressChanged, this,
            &RecogEditor::on_finishingProgressChanged);
    finishingJob = std::move(job);
    // The job starts only after every input field above is set, because doFinishing reads them.
    finishingJob->start();
    // A fallback: if this run is still current after the wait and no pool thread has begun it, the
    // GUI thread runs it.
    QTimer::singleShot(FinishingStartWaitMs, this, [this, run] {
        if (run == finishingRun)
            runFinishingHere();
    });
}

bool RecogEditor::runFinishingHere()
{
    // False when the run has already ended or a pool thread has taken it.
    if (!finishing || !finishingJob->runHere())
        return false;
    on_finished();
    return true;
}

void RecogEditor::doFinishing()
{
    // The forsch output is collected only when the document has a place for it.
    NeuroRecogForsch* forsch = doc->neuroRecogForsch ? &finishingForsch : nullptr;
    // Memory running out on this pool thread ends the run without result; the GUI thread
    // reports it (an exception left here would only come back as Qt's unhandled one).
    try {
        finishingCompleted =
            doc->neuroRecog->doRecog(doc->onsetValues, finishingParams, finishingVoices, finishingOrigin,
                                     finishingTempoMap, finishingFifths, finishingTones, finishingProt, forsch);
    } catch (const std::bad_alloc&) {
        finishingTones.clear();
        finishingCompleted = false;
        finishingOutOfMemory = true;
    }
}

void RecogEditor::cancelFinishing()
{
    if (!finishing)
        return;
    // Cancelling first lets finish() return quickly. on_finished then sees the cancel and writes
    // nothing.
    finishingProt->cancel();
    finishingJob->finish(); // a run that never began is withdrawn, not waited for
    on_finished();
}

void RecogEditor::forceFinishing()
{
    // Does nothing while a run is in progress, so the loop waits for the current run.
    startFinishing();
    // The queued notice of the end needs the event loop; where there is none (headless tools)
    // the end is taken straight from the job. A run that no pool thread has taken up by the
    // second look is run here.
    for (bool looked = false; finishing; looked = true) {
        if (finishingJob->hasEnded()) {
            on_finished();
            break;
        }
        if (looked && runFinishingHere())
            break;
        // A queued end notice handled here calls on_finished, which clears finishing and ends the
        // loop. User input is excluded so no edit happens meanwhile.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(10);
    }
}

void RecogEditor::on_finished()
{
    // The end can arrive several ways (notice, cancel, fallback, forced); only the first one is
    // acted on.
    if (!finishing)
        return;
    // The notice may come before the pool thread has left the run.
    finishingJob->finish();
    finishingJob.reset();
    // Read before the protocol object is handed to deleteLater below.
    const bool canceled = finishingProt->wasCanceled();
    if (!canceled && finishingCompleted) {
        try {
            writeFinishingTones();
        } catch (const std::bad_alloc&) {
            finishingOutOfMemory = true;
        }
    }
    // Assigning an empty vector releases the run's tone lists.
    finishingTones = {};
    finishing = false;
    emit si_finishingChanged(false);
    // A queued progress report of the run may still be on its way.
    finishingProt->deleteLater();
    finishingProt = nullptr;
    // Running out of memory is reported in preference to invalid settings.
    if (finishingOutOfMemory)
        emit si_finishingFailed(QCoreApplication::translate(
            "RecogEditor", "Die Töne wurden nicht neu erkannt: Der Arbeitsspeicher reicht für diese Aufnahme nicht "
                           "aus. Die bisherigen Töne bleiben erhalten."));
    // The recognition refuses settings outside its ranges (from a file or a voice set-up) and
    // answers as if cancelled; the user must learn why nothing was recognised.
    else if (!canceled && !finishingCompleted)
        emit si_finishingFailed(QCoreApplication::translate(
            "RecogEditor", "Die Töne wurden nicht neu erkannt: Die Erkennungseinstellungen sind ungültig "
                           "(Tonumfang, Instrumentengruppe oder Schärfe). Die bisherigen Töne bleiben erhalten."));
}

void RecogEditor::writeFinishingTones()
{
    const int voices = doc->voiceTable.voiceCount;
    // A run refused for its settings gives no lists at all; the tones stay as they are.
    if (finishingTones.size() != voices || doc->toneTable.tones.size() != voices)
        return;
    // The forsch result is taken over only together with tones that fit the voices.
    if (doc->neuroRecogForsch) {
        *doc->neuroRecogForsch = finishingForsch;
        doc->forschValid = true;
    }
    // The new lists are made in full before the table changes: memory running out on the way
    // leaves the tones as they were.
    QVector<QVector<ToneTableTone>> lists(voices);
    for (int v = 0; v < voices; ++v) {
        // Inactive voices keep their tones; their lists stay empty.
        if (!doc->voiceTable.values()[v].recog.active)
            continue;
        lists[v].reserve(finishingTones[v].size());
        for (const NeuroRecogTone& t : finishingTones[v])
            lists[v].append(ToneTableTone(t));
    }
    {
        // The lock is held only for the swap and the recalculation. The old tones, swapped into
        // lists, are freed after it is released.
        QMutexLocker toneLock(&doc->toneTableMutex);
        ToneTable& table = doc->toneTable;
        for (int v = 0; v < voices; ++v) {
            if (!doc->voiceTable.values()[v].recog.active)
                continue;
            table.tones[v].swap(lists[v]);
            table.updateSortsMaps(v, true, false);
            table.calcQuantTones(v, doc->beatTable, doc->voiceTable);
            table.updateSortsMaps(v, false, true);
            table.calcScoreTones(v, doc->beatTable);
        }
    }
    // The score is rebuilt from all voices once every active voice is updated.
    doc->scoreTable.calcScore(doc->beatTable, doc->voiceTable, doc->toneTable);
    emit doc->si_changed(RecogOp::ChangedRecog | RecogOp::ChangedTones);
}

void RecogEditor::on_finishingProgressChanged(double value)
{
    // A repeated value is not reported again; a NaN is always reported, since it equals nothing.
    if (value == progress && !std::isnan(value) && !std::isnan(progress))
        return;
    progress = value;
    emit si_finishingProgressChanged(value);
}
