#pragma once

#include "music/CTempoMap.h"
#include "wave/NeuroRecogForsch.h"
#include "wave/NeuroRecogParams.h"
#include "wave/NeuroRecogTone.h"
#include "wave/NeuroRecogVoice.h"

#include <QFuture>
#include <QObject>
#include <QVector>

#include <memory>

class CBackgrWorkProtWorker;
class RecogDoc;
template <typename T> class QFutureWatcher;

// The background part of a document's editing: the finishing, the final recognition that
// turns the onset values into tones for every voice whose recognition is on. It runs on a
// thread of the global pool and ends in the GUI thread, where its tones replace those of the
// active voices. Every change of a recognition input (sensitivity, voices, beats, key, tuning)
// cancels a running finishing and waits for it before it touches the document, then starts a
// new one; tone edits by hand are refused while one runs (isFinishing()).
class RecogEditor : public QObject
{
    Q_OBJECT

public:
    explicit RecogEditor(RecogDoc* doc);
    // Cancels a running finishing and waits for it; its result is discarded.
    ~RecogEditor() override;

    bool isFinishing() const { return finishing; }
    double finishingProgress() const { return progress; }

    // Starts a run unless one is in progress. The inputs are copied here, in the GUI thread,
    // so that the run never reads settings that an edit is about to change.
    void startFinishing();
    // Cancels a running finishing, waits for it and ends it without changing the document.
    void cancelFinishing();
    // Starts a run and returns when it has ended, keeping the event loop going meanwhile.
    void forceFinishing();

public slots:
    // GUI thread: writes the tones of a run that was not cancelled into the document.
    void on_finished();
    void on_finishingProgressChanged(double value);

signals:
    void si_finishingChanged(bool running);
    void si_finishingProgressChanged(double value);

private:
    // The run itself, on a pool thread.
    void doFinishing();
    void writeFinishingTones();

    RecogDoc* doc;
    bool finishing = false;
    double progress = 0;
    CBackgrWorkProtWorker* finishingProt = nullptr;
    QFuture<void> finishingFuture;
    QFutureWatcher<void>* finishingWatcher = nullptr;

    // The run's inputs, copied when it starts, and its output.
    NeuroRecogParams finishingParams;
    QVector<NeuroRecogVoice> finishingVoices;
    int finishingOrigin = 0;
    CTempoMap finishingTempoMap;
    int finishingFifths = 0;
    QVector<QVector<NeuroRecogTone>> finishingTones;
    NeuroRecogForsch finishingForsch;
};
