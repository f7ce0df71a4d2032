#pragma once

#include "kernel/recogDoc/RecogOpGroup.h"
#include "music/CTempoMap.h"
#include "wave/NeuroRecogForsch.h"
#include "wave/NeuroRecogParams.h"
#include "wave/NeuroRecogTone.h"
#include "wave/NeuroRecogVoice.h"

#include <QObject>
#include <QStringList>
#include <QVector>

#include <memory>

class CBackgrWorkProtWorker;
class PoolJob;
class RecogDoc;
class RecogOpFinish;
class RecogSel;

// The editing of one document. Every change runs as an operation (RecogOp) through the editor,
// which groups operations into named undo steps, keeps at most maxSteps of them with the saved
// position and the document's modified flag, tells the views what changed through the
// document's si_changed, and stops playback around operations that need silence.
//
// The background part is the finishing, the final recognition that turns the onset values
// into tones for every voice whose recognition is on. It runs on a thread of the workers' pool
// and ends in the GUI thread, where its tones replace those of the active voices. A run that no
// pool thread takes up (the pool could not create one) is run in the GUI thread. Every change
// of a recognition input (sensitivity, voices, beats, key, tuning) cancels a running finishing
// and waits for it before it touches the document, then starts a new one; tone edits by hand
// are refused while one runs (isFinishing()).
//
// Recomputed tones and hand-edited tones meet in the history: where one kind follows the
// other, a snapshot of the tones (RecogOpFinish) goes into the history, so that undo and redo
// bring back the tones of that time instead of recomputing them.
class RecogEditor : public QObject
{
    Q_OBJECT

public:
    explicit RecogEditor(RecogDoc* doc);
    // Cancels a running finishing and waits for it; its result is discarded.
    ~RecogEditor() override;

    static constexpr int maxSteps = 100;

    // Begins an operation; the editor owns it from here on.
    void startOp(RecogOp* op);
    // Applies the current operation's new state; `changed` tells whether it differs from the
    // old one; `sel` receives the selection to show.
    void updateOp(bool changed, RecogSel& sel);
    // Commits the current operation as a step, or drops it when the last update reported no
    // change (the document then holds what that update applied, the old state).
    void endOp(const QString& name);
    // The operation between startOp and endOp, or null.
    RecogOp* openOp() const { return curOp.get(); }
    // A one-shot edit that always becomes a step.
    void execOp(RecogOp* op, const QString& name, RecogSel& sel);
    // A one-shot edit whose caller knows whether it changes anything.
    void execDragOp(RecogOp* op, const QString& name, bool changed, RecogSel& sel);

    int undoRedoIndex() const { return stepIndex; }
    QStringList undoRedoNames() const;
    // Moves to a position in the history (clamped); `sel` receives the selection to show.
    void setUndoRedoIndex(int index, RecogSel& sel);
    // `name` (may be null) receives the step's name, or an empty text.
    bool canUndo(QString* name) const;
    bool canRedo(QString* name) const;
    // The document was saved at the current position.
    void setSaved();
    // The saved file no longer holds the document: it stays modified until the next save.
    void setSavedUnreachable();

    // The last operation of the done steps that is not neutral, or null.
    RecogOp* lastNotNeutralOp() const;
    // Where an operation is in the history; -1 and -1 when absent.
    void getOpInd(const RecogOp* op, int& step, int& pos) const;
    void adaptDocModified();

    bool isFinishing() const { return finishing; }
    double finishingProgress() const { return progress; }
    // The last finishing ended without result because the memory ran out.
    bool finishingRanOutOfMemory() const { return finishingOutOfMemory; }

    // Starts a run unless one is in progress. The inputs are copied here, in the GUI thread,
    // so that the run never reads settings that an edit is about to change.
    void startFinishing();
    // Cancels a running finishing, waits for it and ends it without changing the document.
    void cancelFinishing();
    // Starts a run and returns when it has ended, keeping the event loop going meanwhile.
    void forceFinishing();
    // How long a run may wait for a pool thread before the GUI thread runs it.
    static const int FinishingStartWaitMs = 1000;

public slots:
    // GUI thread: writes the tones of a run that was not cancelled into the document.
    void on_finished();
    void on_finishingProgressChanged(double value);

signals:
    // The history, the position in it or the saved position changed.
    void si_undoRedoChanged();
    // A move in the history has ended.
    void si_undoRedoDone();
    void si_finishingChanged(bool running);
    void si_finishingProgressChanged(double value);
    // A run ended without result though nobody cancelled it (its settings are invalid or the
    // memory ran out); the tones stay as they were and the message says why.
    void si_finishingFailed(const QString& message);

private:
    // The last not neutral operation of the done steps, searched from the newest; false when none.
    bool findLastNotNeutral(int& step, int& pos) const;
    void addStep(RecogOpGroup&& step);
    // A finishing still running ends without result before a recognition input changes.
    void cancelBeforeInputChange(const RecogOp& op);

    // The run itself, on a pool thread (or in the GUI thread when no pool thread took it up).
    void doFinishing();
    // Runs the finishing here unless a pool thread has begun it; true when it has ended here.
    bool runFinishingHere();
    void writeFinishingTones();

    RecogDoc* doc;
    std::vector<RecogOpGroup> steps;   // oldest first
    int stepIndex = 0;                 // steps before it are done
    int savedIndex = 0;                // stepIndex at the last save; -1 when unreachable
    std::unique_ptr<RecogOp> curOp;    // between startOp and endOp
    bool curOpChanged = false;
    std::unique_ptr<RecogOpFinish> pendingFinish;

    bool finishing = false;
    double progress = 0;
    CBackgrWorkProtWorker* finishingProt = nullptr;
    std::unique_ptr<PoolJob> finishingJob;
    unsigned finishingRun = 0; // counts the runs, so that a late notice of an old one is ignored

    // The run's inputs, copied when it starts, and its output.
    NeuroRecogParams finishingParams;
    QVector<NeuroRecogVoice> finishingVoices;
    int finishingOrigin = 0;
    CTempoMap finishingTempoMap;
    int finishingFifths = 0;
    QVector<QVector<NeuroRecogTone>> finishingTones;
    bool finishingCompleted = false;
    bool finishingOutOfMemory = false; // the last run ended for want of memory
    NeuroRecogForsch finishingForsch;
};
