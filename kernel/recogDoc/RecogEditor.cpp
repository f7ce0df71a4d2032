#include "kernel/recogDoc/RecogEditor.h"

#include "CBackgrWorkProt.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "wave/NeuroRecog.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QThread>
#include <QtConcurrent>

#include <cmath>

RecogEditor::RecogEditor(RecogDoc* doc) : doc(doc) {}

RecogEditor::~RecogEditor()
{
    cancelFinishing();
}

void RecogEditor::startFinishing()
{
    if (finishing)
        return;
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
        QMutexLocker beatLock(&doc->beatTableMutex);
        finishingOrigin = doc->beatTable.originSample;
        finishingTempoMap = doc->beatTable.tempoMap;
    }
    finishingFifths = doc->toneTable.key.fifths;
    finishingTones.clear();
    finishingForsch = NeuroRecogForsch();

    finishingProt = new CBackgrWorkProtWorker;
    // Owned by the editor until its deferred deletion, so no run's protocol outlives it.
    finishingProt->setParent(this);
    connect(finishingProt, &CBackgrWorkProtWorker::si_progressChanged, this,
            &RecogEditor::on_finishingProgressChanged);
    finishingFuture = QtConcurrent::run(this, &RecogEditor::doFinishing);
    finishingWatcher = new QFutureWatcher<void>(this);
    connect(finishingWatcher, &QFutureWatcher<void>::finished, this, &RecogEditor::on_finished);
    finishingWatcher->setFuture(finishingFuture);
}

void RecogEditor::doFinishing()
{
    NeuroRecogForsch* forsch = doc->neuroRecogForsch ? &finishingForsch : nullptr;
    doc->neuroRecog->doRecog(doc->onsetValues, finishingParams, finishingVoices, finishingOrigin, finishingTempoMap,
                             finishingFifths, finishingTones, finishingProt, forsch);
}

void RecogEditor::cancelFinishing()
{
    if (!finishing)
        return;
    finishingProt->cancel();
    finishingFuture.waitForFinished();
    on_finished();
}

void RecogEditor::forceFinishing()
{
    startFinishing();
    // The watcher's notification needs the event loop; where there is none (headless tools)
    // the end of the run is taken straight from the future.
    while (finishing) {
        if (finishingFuture.isFinished()) {
            on_finished();
            break;
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(10);
    }
}

void RecogEditor::on_finished()
{
    if (!finishing)
        return;
    if (!finishingProt->wasCanceled())
        writeFinishingTones();
    finishing = false;
    emit si_finishingChanged(false);
    // This may run inside the watcher's own notification: both go later.
    finishingProt->deleteLater();
    finishingProt = nullptr;
    finishingWatcher->disconnect(this);
    finishingWatcher->deleteLater();
    finishingWatcher = nullptr;
}

void RecogEditor::writeFinishingTones()
{
    const int voices = doc->voiceTable.voiceCount;
    // A run refused for its settings gives no lists at all; the tones stay as they are.
    if (finishingTones.size() != voices || doc->toneTable.tones.size() != voices)
        return;
    if (doc->neuroRecogForsch) {
        *doc->neuroRecogForsch = finishingForsch;
        doc->forschValid = true;
    }
    {
        QMutexLocker toneLock(&doc->toneTableMutex);
        ToneTable& table = doc->toneTable;
        for (int v = 0; v < voices; ++v) {
            if (!doc->voiceTable.values()[v].recog.active)
                continue;
            QVector<ToneTableTone>& list = table.tones[v];
            list.clear();
            list.reserve(finishingTones[v].size());
            for (const NeuroRecogTone& t : finishingTones[v])
                list.append(ToneTableTone(t));
            table.updateSortsMaps(v, true, false);
            table.calcQuantTones(v, doc->beatTable, doc->voiceTable);
            table.updateSortsMaps(v, false, true);
            table.calcScoreTones(v, doc->beatTable);
        }
    }
    doc->scoreTable.calcScore(doc->beatTable, doc->voiceTable, doc->toneTable);
    emit doc->si_changed(0x30);
}

void RecogEditor::on_finishingProgressChanged(double value)
{
    if (value == progress && !std::isnan(value) && !std::isnan(progress))
        return;
    progress = value;
    emit si_finishingProgressChanged(value);
}
