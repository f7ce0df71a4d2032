/*
 * Builds and holds the recognition state of one recording and decides by suffix how it is filled.
 * Creation from audio reads the file into wave pools and lets the GUI adjust the creation settings
 * through a signal. It then computes the spectrum, followed in order by carpet, tuning, key and
 * onsets, rebinding the recognisers after the carpet and after the tuning. At the end it sets up
 * beats, voices and tables and starts the editor's finishing. Any failure, including exhausted
 * memory, returns the document to the state makeEmpty builds. The conversions map between seconds,
 * spectrum sample indices and score positions through duration, numSamples and the beat table.
 */
#include "kernel/recogDoc/RecogDoc.h"

#include "CBackgrWorkProt.h"
#include "ERR.h"
#include "fileTools.h"
#include "identity.h"
#include "kernel/DocManager.h"
#include "kernel/recogDoc/RecogDocCom.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogEdits.h"
#include "music/CMusicChord.h"
#include "platform/staffcore/StaffCoreDoc.h"
#include "platform/staffcore/TPos.h"
#include "score/defaultFolders.h"
#include "wave/CAudioFileIO.h"
#include "wave/CToneCarpet.h"
#include "wave/CWavePool.h"
#include "wave/CWaveSpectrum.h"
#include "wave/NeuroRecog.h"
#include "wave/NeuroRecogForsch.h"
#include "wave/OnsetDetector.h"
#include "wave/ToneRecog.h"
#include "wave/recogSteps.h"
#include "wave/spectrumFromPool.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The voice set-up of a new document: "Klavier (akkordisch, mittel)".
const int DefaultVoiceTemplate = 3;

// Both spectra of an empty document: consistent, but replaced by every load path.
void configureEmptySpectrum(CWaveSpectrum& spec, int samples)
{
    spec.setSize(samples, 1025);
    spec.setFFTFrqs(22050, 2048);
    spec.setWaveRate(22050);
    spec.setFFTMode(true);
    spec.setWindowType(1, 2.0);
    spec.setPhasePoint(0.5 * spec.getFFTWindowTime());
    spec.adaptExactSampleTimes(0, -1);
}

// Pools and the work group of a creation or a rebuild, released on every way out.
struct PoolPair {
    // Owned by the pair and deleted on release or destruction, so every early return frees them.
    CWavePool* pool0 = nullptr;
    CWavePool* pool1 = nullptr;
    ~PoolPair() { release(); }
    void release()
    {
        delete pool0;
        delete pool1;
        // Nulling lets an explicit release be followed by the destructor without a second delete.
        pool0 = pool1 = nullptr;
    }
};

void markComplete(CBackgrWorkProt* prot)
{
    reportProgress(prot, 1.0);
}

// Rounding with halves upward, also below zero.
int roundHalfUp(double x)
{
    // Halves go up on both sides of zero: 2.5 gives 3, -2.5 gives -2, -2.6 gives -3.
    return int(std::floor(x + 0.5));
}

} // namespace

RecogDoc::RecogDoc()
{
    // The engines must exist before makeEmpty, which sizes the carpet and binds the recognisers;
    // the editor comes later, so that first makeEmpty skips cancelFinishing.
    toneCarpet.reset(new CToneCarpet);
    toneRecog.reset(new ToneRecog);
    neuroRecog.reset(new NeuroRecog);
    makeEmpty();
    editor.reset(new RecogEditor(this));
    edits.reset(new RecogEdits(this));
}

RecogDoc::~RecogDoc()
{
    // The editor's finishing reads the engines and tables, so it goes first.
    edits.reset();
    editor.reset();
    // The recognisers hold raw pointers to the spectra and the carpet, so they go before them.
    neuroRecog.reset();
    toneRecog.reset();
    neuroRecogForsch.reset();
    toneCarpet.reset();
    spectra[0].reset();
    spectra[1].reset();
}

void RecogDoc::makeEmpty()
{
    // The finishing reads the tables and engines reset below, so it is cancelled first; during
    // construction there is no editor yet.
    if (editor)
        editor->cancelFinishing();
    contentInfo = RecogContentInfo();
    numChannels = 2;
    numSamples = 10;
    minPitch = RECOG_MIN_PITCH;
    maxPitch = RECOG_MAX_PITCH;
    // Inclusive count: a range of 21..108 gives 88 keys.
    numKeys = maxPitch - minPitch + 1;
    stdPitchFrq = RECOG_DEFAULT_STD_PITCH;
    for (std::unique_ptr<CWaveSpectrum>& spec : spectra) {
        spec.reset(new CWaveSpectrum);
        configureEmptySpectrum(*spec, numSamples);
    }
    // Duration is tick length times sample count, the same relation the time conversions below
    // rely on.
    duration = spectra[0]->getTickL() * numSamples;
    toneCarpet->setNumChan(numChannels);
    toneCarpet->setNumSamples(numSamples);
    onsetValues.init(minPitch, maxPitch, stdPitchFrq, numSamples);
    beatTable.init(numSamples, spectra[0]->getTickL());
    voiceTable = VoiceTable();
    voiceTable.makeValid(minPitch, maxPitch);
    toneTable.init(voiceTable.voiceCount);
    scoreTable.init(voiceTable.voiceCount);
    exportSettings = RecogExportSettings();
    playCursor = 0;
    playStart = 0;
    forschValid = false;
    // The spectra were replaced by new objects, so the recognisers are rebound to them.
    reInitRecog();
}

bool RecogDoc::load(const QString& path, QString& error)
{
    // Compared in lower case, so "Song.MRVNP" is read as a project.
    const QString suffix = QFileInfo(path).suffix().toLower();
    bool ok = false;
    // The pools, spectra, carpet and onset values grow with the recording's length: one too
    // long for the memory is refused with a message like a damaged file, never by an abort.
    // Whatever was built of it is gone by the time the message is made.
    try {
        if (suffix == "mrvsn" || suffix == "mrvnp")
            ok = loadNativeFile(path, error);
        else if (suffix == "fspec")
            ok = loadFspecFile(path, error);
        else
            ok = createFromAudioFile(path, error);
    } catch (const std::bad_alloc&) {
        makeEmpty();
        error = outOfMemoryMessage(path);
        return false;
    }
    // A plain failure also empties, so a failed load never leaves a half-filled document.
    if (!ok)
        makeEmpty();
    return ok;
}

QString RecogDoc::outOfMemoryMessage(const QString& path)
{
    return tr("Fehler beim Laden der Datei '%1': Nicht genügend Arbeitsspeicher. Die Aufnahme ist zu lang, um "
              "sie mit dem verfügbaren Speicher zu analysieren; wählen Sie einen kürzeren Ausschnitt.")
        .arg(path);
}

bool RecogDoc::reInitRecog()
{
    // A one-channel document passes no second spectrum, even though spectra[1] exists.
    CWaveSpectrum* second = numChannels == 2 ? spectra[1].get() : nullptr;
    const bool ok = toneRecog->init(spectra[0].get(), second, toneCarpet.get(), minPitch, maxPitch, stdPitchFrq);
    // The neural recogniser is initialised from the tone recogniser, so it is bound only when that
    // one accepted the data.
    if (ok)
        neuroRecog->init(toneRecog.get());
    return ok;
}

bool RecogDoc::loadAudioFile(const QString& path, CWavePool*& pool0, CWavePool*& pool1, AudioFileInfo& info,
                             QString& error, bool withCoderDelay)
{
    pool0 = pool1 = nullptr;
    std::unique_ptr<CBackgrWorkProt> prot(createBackgrWorkProtDlg(nullptr, tr("Lade Audio-Datei...")));
    const bool read =
        CAudioFileIO::createWavePoolFromAudioFile(path, true, pool0, pool1, error, prot.get(), withCoderDelay);
    prot.reset();
    if (!read)
        return false;
    const QString md5 = md5FromFile(path);
    // An empty digest counts as failure; the pools are freed here because the caller owns them
    // only after a success.
    if (md5.isEmpty()) {
        error = tr("Fehler beim Ermitteln der Prüfsumme von Datei '%1'.").arg(path);
        delete pool0;
        delete pool1;
        pool0 = pool1 = nullptr;
        return false;
    }
    info = AudioFileInfo();
    // With no project path, relDir stays empty and only the name and the absolute folder are
    // recorded.
    info.setFileNameAndPaths(path, QString());
    info.md5 = md5;
    info.numChannels = pool1 ? 2 : 1;
    info.numSamples = pool0->getSize();
    info.sampleRate = pool0->getRate();
    return true;
}

bool RecogDoc::createFromAudioFile(const QString& path, QString& error)
{
    forschValid = false;
    PoolPair pools;
    RecogContentInfo content;
    if (!loadAudioFile(path, pools.pool0, pools.pool1, content.audioFileInfo, error))
        return false;
    // An empty recording would give lastSample -1 below.
    if (pools.pool0->getSize() == 0) {
        error = tr("Die Audio-Datei '%1' enthält keine Samples.").arg(path);
        return false;
    }

    content.fromAudio = true;
    // The default section is the whole file: 44100 samples give 0..44099.
    content.createInfo.lastSample = pools.pool0->getSize() - 1;
    // The creation dialog, reached through the document-to-GUI channel, may change the settings in
    // content or clear fromAudio to refuse; without a channel the defaults stand.
    if (RecogDocCom* com = RecogDocCom::current())
        emit com->si_createFromAudioFile(content);
    if (!content.fromAudio) {
        // "CANCEL" as the error marks a refusal by the user, the same as a cancelled analysis step
        // below.
        error = "CANCEL";
        return false;
    }
    // The document analyses one channel: the mix (or the difference) of a stereo recording.
    content.createInfo.numChannels = 1;
    // Clamps the chosen section into the file: first -5 and last 50000 on 44100 samples become
    // 0..44099.
    content.createInfo.firstSample = std::max(0, content.createInfo.firstSample);
    content.createInfo.lastSample = std::min(content.createInfo.lastSample, pools.pool0->getSize() - 1);
    // For example first 30000 and last 20000 leave nothing to analyse.
    if (content.createInfo.lastSample < content.createInfo.firstSample) {
        error = tr("Der gewählte Ausschnitt der Audio-Datei ist leer.");
        return false;
    }

    // From here on only the analysis channel of a stereo recording is read.
    if (pools.pool1 && mixToAnalysisChannel(*pools.pool0, *pools.pool1, content.createInfo.stereoMode)) {
        delete pools.pool1;
        pools.pool1 = nullptr;
    }

    // Without a group every step gets a null protocol.
    std::unique_ptr<CBackgrWorkGroup> group(createBackgrWorkGroupDlg(nullptr, QString()));
    auto step = [&group](const char* name, const char* title) {
        return group ? group->addProt(name, tr(title)) : nullptr;
    };
    CBackgrWorkProt* specProt = step("SPEC", "Berechne Spektrum...");
    CBackgrWorkProt* carpetProt = step("CARPET", "Berechne Tonteppich...");
    CBackgrWorkProt* tuneProt = step("TUNE", "Erkenne Stimmung...");
    CBackgrWorkProt* keyProt = step("KEY", "Erkenne Tonart...");
    CBackgrWorkProt* onsetsProt = step("ONSETS", "Erkenne Töne...");
    if (group)
        group->start();

    // With creating set, calcSpec writes the produced sample and frequency counts into createInfo.
    if (!calcSpec(pools.pool0, pools.pool1, content.createInfo, true, path, error, specProt))
        return false;
    markComplete(specProt);
    // The wave data is no longer needed once the spectrum exists, so it is freed before the
    // memory-heavy steps that follow.
    pools.release();

    // Always 1 here, so reInitRecog binds only the first spectrum.
    numChannels = content.createInfo.numChannels;
    numSamples = content.createInfo.numSamples;
    duration = spectra[0]->getTickL() * numSamples;
    minPitch = RECOG_MIN_PITCH;
    maxPitch = RECOG_MAX_PITCH;
    numKeys = maxPitch - minPitch + 1;
    stdPitchFrq = RECOG_DEFAULT_STD_PITCH;

    CMusicKey key;
    if (!recogAfterSpectrum(carpetProt, tuneProt, keyProt, onsetsProt, key)) {
        error = "CANCEL";
        return false;
    }
    // The progress dialog closes before the finishing starts.
    group.reset();

    // Stored only once the analysis has succeeded.
    contentInfo = content;
    // An example recording is titled by its display name.
    const DocManager* manager = DocManager::current();
    // Without a document manager the plain file name is used.
    const QString name = manager ? manager->fileNameWithoutPath(path, true) : QFileInfo(path).fileName();
    const QString title = fileNameWithoutSuffix(name);
    initFromOnsets(key, title);
    // A finishing that ran out of memory fails the load; load then empties the document.
    if (editor->finishingRanOutOfMemory()) {
        error = outOfMemoryMessage(path);
        return false;
    }
    return true;
}

bool RecogDoc::recogAfterSpectrum(CBackgrWorkProt* carpetProt, CBackgrWorkProt* tuneProt,
                                  CBackgrWorkProt* keyProt, CBackgrWorkProt* onsetsProt, CMusicKey& key)
{
    // The order matters: the tuning reads the carpet, and the key reads the tuned standard pitch.
    if (!calcCarpet(carpetProt))
        return false;
    markComplete(carpetProt);
    // Rebinds the recognisers to the carpet just computed.
    reInitRecog();

    if (!recogStdPitch(*toneRecog, numSamples, stdPitchFrq, tuneProt))
        return false;
    markComplete(tuneProt);
    // Rebinds with the recognised standard pitch before key detection; the key itself changes no
    // input of reInitRecog, so no rebind follows it.
    reInitRecog();

    if (!recogKey(*toneRecog, numSamples, key, keyProt))
        return false;
    markComplete(keyProt);

    OnsetDetector detector;
    if (!detector.calcOnsetValues(toneRecog.get(), onsetValues, onsetsProt))
        return false;
    markComplete(onsetsProt);
    return true;
}

void RecogDoc::initFromOnsets(const CMusicKey& key, const QString& title)
{
    {
        // The beat table is rebuilt under its mutex because the playback and finishing threads
        // read it.
        QMutexLocker beatLock(&beatTableMutex);
        beatTable.init(numSamples, spectra[0]->getTickL());
        beatTable.calcBeats(onsetValues);
    }
    voiceTable.setTemplate(DefaultVoiceTemplate);
    voiceTable.makeValid(minPitch, maxPitch);
    {
        // The tone table is shared with the same threads, so it is set up under its own mutex.
        QMutexLocker toneLock(&toneTableMutex);
        toneTable.init(voiceTable.voiceCount);
        toneTable.key = key;
    }
    scoreTable.init(voiceTable.voiceCount);

    exportSettings = RecogExportSettings();
    exportSettings.title = title;
    // The export path is the saved or default export folder plus the title, for example
    // "/home/u/Export" and "Song" give "/home/u/Export/Song".
    const QString exportDir = QSettings().value(SETTINGS_APP_EXPORT_DIR, defaultExportDir()).toString();
    exportSettings.fileName = exportDir + "/" + title;

    playCursor = 0;
    playStart = 0;
    // Forced so the first tones appear at once; the caller checks afterwards whether it ran out of
    // memory.
    editor->forceFinishing();
}

bool RecogDoc::calcSpec(CWavePool* pool0, CWavePool* pool1, RecogCreateInfo& createInfo, bool creating,
                        const QString& audioPath, QString& error, CBackgrWorkProt* prot)
{
    // A null result means the spectrum failed, with the error already set.
    std::unique_ptr<CWaveSpectrum> spec(calcRecogSpectrum(pool0, pool1, createInfo.spectrumParams(), error, prot));
    if (!spec) {
        // Only a too-short refusal is reworded; other errors pass unchanged.
        nameTooShortAudio(audioPath, createInfo, *pool0, error);
        return false;
    }
    if (creating) {
        createInfo.numSamples = spec->getNumSamples();
        createInfo.numFrqs = spec->getNumFrqs();
    } else {
        // When a project is rebuilt, the stored counts must match the ones just computed.
        if (spec->getNumSamples() != createInfo.numSamples)
            ERR("RecogDoc::calcSpec - Inconsistent sample count");
        if (spec->getNumFrqs() != createInfo.numFrqs)
            ERR("RecogDoc::calcSpec - Inconsistent frq count");
    }
    // The new spectrum exists before the old one goes, so the recognisers never see a
    // recycled address and always rebuild their caches.
    spectra[0] = std::move(spec);
    return true;
}

void RecogDoc::nameTooShortAudio(const QString& audioPath, const RecogCreateInfo& createInfo, const CWavePool& pool,
                                 QString& error)
{
    if (error != spectrumRangeTooShortMessage())
        return;
    // The section counts as the whole file when it spans the first to the last sample, for example
    // 0..44099 of 44100.
    const bool wholeFile = createInfo.firstSample <= 0 && createInfo.lastSample >= pool.getSize() - 1;
    if (wholeFile)
        error = tr("Fehler: Die Audio-Datei '%1' enthält zu wenig Ton für eine Analyse, oder ihre Blockgröße ist "
                   "beschädigt.")
                    .arg(audioPath);
    else
        error = tr("Fehler: Der gewählte Ausschnitt der Audio-Datei '%1' ist zu kurz für eine Analyse.").arg(audioPath);
}

bool RecogDoc::calcCarpet(CBackgrWorkProt* prot)
{
    // The carpet is sized to the current channels and samples and the recognisers are rebound
    // before it is computed over all samples.
    toneCarpet->setNumChan(numChannels);
    toneCarpet->setNumSamples(numSamples);
    reInitRecog();
    return toneRecog->calcCarpet(0, numSamples - 1, prot);
}

void RecogDoc::setPlayCursor(double seconds)
{
    setPlayPosition(playCursor, seconds, &RecogDoc::si_playCursorChanged);
}

void RecogDoc::setPlayStart(double seconds)
{
    setPlayPosition(playStart, seconds, &RecogDoc::si_playStartChanged);
}

void RecogDoc::setPlayPosition(double& position, double seconds, void (RecogDoc::*changed)(double, double))
{
    // NaN and negative values fail the test and give 0; with duration 10, a request of 12 gives
    // 10.
    const double value = seconds > 0 ? std::min(seconds, duration) : 0.0;
    // An unchanged position emits nothing.
    if (value == position)
        return;
    const double old = position;
    position = value;
    // The signal carries both the new and the old value, so receivers can repaint the spot that
    // was left.
    emit(this->*changed)(value, old);
}

double RecogDoc::timeToSampleInd(double seconds) const
{
    // Linear: with duration 10 and 1000 samples, 2.5 seconds gives 250.0.
    return seconds / duration * numSamples;
}

double RecogDoc::sampleIndToTime(double index) const
{
    return index / numSamples * duration;
}

int RecogDoc::timeToSampleIndI(double seconds) const
{
    // With 100 samples over 10 seconds, 3.456 gives x = 34.56 and index 35; 10 seconds gives x =
    // 100, which becomes 99.
    const double x = numSamples * (seconds / duration);
    if (!(x > 0))
        return 0;
    if (x >= numSamples)
        return numSamples - 1;
    return std::max(0, std::min(roundHalfUp(x), numSamples - 1));
}

TPos RecogDoc::rhythmT2Tpos(const StaffCoreDoc* score, rational rhythmT, int staff, int voice) const
{
    if (rhythmT < rational(0, 1))
        rhythmT = rational(0, 1);
    // The rhythm time is scaled by 1536 and rounded: 1/4 gives 384 and 1/3 gives 512.
    const int ticks = roundHalfUp(rhythmT.getD() * 1536);
    int system = 0;
    int timeInSys = 0;
    // Absolute ticks are split into a system and a time within it.
    score->absTimeToSysTime(ticks, system, timeInSys, false);
    TPos pos(0, 0, 0, 0, 0, 0, 0);
    pos.SetFromSysTime(score, system, timeInSys, staff, voice);
    return pos;
}

rational RecogDoc::tpos2RhythmT(const StaffCoreDoc* score, const TPos& pos) const
{
    TPos valid = pos;
    valid.MakeValid(score);
    // A position that cannot be made valid maps to the start.
    if (valid.system < 0)
        return rational(0, 1);
    // Absolute ticks are the system's start plus the time within the system.
    const int ticks = score->systemAbsTime0(valid.system) + valid.GetSysTime(score);
    const rational r(ticks, 1536);
    const rational end = scoreTable.totalEnd;
    if (r < rational(0, 1))
        return rational(0, 1);
    // The result is limited to 0..totalEnd of the score table.
    return r > end ? end : r;
}

TPos RecogDoc::time2Tpos(const StaffCoreDoc* score, double seconds, int staff, int voice) const
{
    // Beat times before the first beat are clamped to 0 before being turned into a rational
    // duration.
    const double r = std::max(0.0, beatTable.time2RhythmT(seconds));
    return rhythmT2Tpos(score, CMusicChord::ratRhythmDur(r), staff, voice);
}

double RecogDoc::tpos2Time(const StaffCoreDoc* score, const TPos& pos) const
{
    const double t = beatTable.rhythmT2Time(tpos2RhythmT(score, pos).getD());
    // Clamped so that a position past the tones never points beyond the recording.
    return std::max(0.0, std::min(t, duration));
}
