/*
 * Runs the recognition chain on one recording and keeps every intermediate result. runFile reads
 * the file into sample pools and may fold stereo into one channel. run resets the results and
 * checks that there are samples. runSteps then builds the spectrum, fills the tone carpet,
 * measures the tuning, re-initialises the tone analysis with it, and finds key, onsets and tones.
 * Each step gets its share of one progress protocol and has its duration recorded; a step
 * returning false ends the run with "CANCEL".
 */
#include "wave/RecogRunner.h"

#include "CBackgrWorkProt.h"
#include "wave/CAudioFileIO.h"
#include "wave/CWavePool.h"
#include "wave/CWaveSpectrum.h"
#include "wave/OnsetDetector.h"
#include "wave/recogSteps.h"
#include "wave/spectrumFromPool.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace {

const int MinPitch = RECOG_MIN_PITCH;
const int MaxPitch = RECOG_MAX_PITCH;
const double DefaultStdPitch = RECOG_DEFAULT_STD_PITCH;

// The steps' shares of one progress protocol.
class StepProgress {
public:
    explicit StepProgress(CBackgrWorkProt* prot) : m_prot(prot) {}
    // Narrows the protocol to share i of n before a step gets it; a null protocol stays null.
    CBackgrWorkProt* step(int i, int n)
    {
        if (m_prot)
            m_prot->setDividedProgressRange(i, n, 0, 1);
        return m_prot;
    }

private:
    CBackgrWorkProt* m_prot;
};

} // namespace

QVector<NeuroRecogVoice> RecogRunner::singleVoice()
{
    NeuroRecogVoice v;
    v.chords = true;
    return {v};
}

// The two ranges overlap on pitches 55 to 67, which either voice may take.
QVector<NeuroRecogVoice> RecogRunner::trebleAndBass()
{
    NeuroRecogVoice treble, bass;
    treble.minPitch = 55;
    treble.maxPitch = 108;
    bass.minPitch = 21;
    bass.maxPitch = 67;
    return {treble, bass};
}

RecogRunner::RecogRunner() = default;
RecogRunner::~RecogRunner() = default;

int RecogRunner::numTones() const
{
    int n = 0;
    for (const QVector<NeuroRecogTone>& list : m_tones)
        n += list.size();
    return n;
}

// Example: at 100 frames per second with a 4096-sample window at 44100 Hz, the centre is 2048 /
// 44100 ≈ 0.046 s, so frame 50 lies at about 0.546 s.
double RecogRunner::frameToSeconds(int frame) const
{
    return frame / settings.spectrumRate + m_windowCentre;
}

bool RecogRunner::runFile(const QString& path, QString& err, CBackgrWorkProt* prot)
{
    QElapsedTimer timer;
    timer.start();
    CWavePool* pool0 = nullptr;
    CWavePool* pool1 = nullptr;
    if (!CAudioFileIO::createWavePoolFromAudioFile(path, true, pool0, pool1, err, nullptr))
        return false;
    // The pools are owned from here on, so every return frees them.
    std::unique_ptr<CWavePool> own0(pool0), own1(pool1);
    // Only the analysis channel of a stereo recording is read from here on.
    if (pool1 && mixToAnalysisChannel(*pool0, *pool1, settings.stereoMode)) {
        // The right pool is freed as soon as the mix succeeds, so run sees a mono recording.
        own1.reset();
        pool1 = nullptr;
    }
    // Measured before run but stored after it, because run clears every step time first.
    const double readSeconds = timer.elapsed() / 1000.0;
    const bool ok = run(pool0, pool1, err, prot);
    m_stepSeconds[Read] = readSeconds;
    return ok;
}

bool RecogRunner::run(CWavePool* pool0, CWavePool* pool1, QString& err, CBackgrWorkProt* prot)
{
    // All results are reset before the check, so a failed run leaves nothing of the previous one.
    std::fill(std::begin(m_stepSeconds), std::end(m_stepSeconds), 0.0);
    m_tones.clear();
    m_stdPitchFrq = DefaultStdPitch;
    m_key = CMusicKey();
    m_audioSeconds = pool0 && pool0->getRate() > 0 ? double(pool0->getSize()) / pool0->getRate() : 0;
    if (!pool0 || pool0->getSize() == 0 || pool0->getRate() <= 0) {
        err = QCoreApplication::translate("RecogRunner", "Die Audio-Datei enthält keine Samples.");
        return false;
    }
    return runSteps(pool0, pool1, err, prot);
}

bool RecogRunner::runSteps(CWavePool* pool0, CWavePool* pool1, QString& err, CBackgrWorkProt* prot)
{
    StepProgress progress(prot);
    const int numSteps = 6;
    QElapsedTimer timer;
    // Stores the time since the previous lap under the given step and restarts the clock.
    auto lap = [&timer, this](Step step) {
        m_stepSeconds[step] = timer.nsecsElapsed() / 1e9;
        timer.restart();
    };
    timer.start();

    // Spectrum: one analysis channel, the mean or half the difference of a stereo pair.
    RecogSpectrumParams specParams;
    specParams.stereoMode = settings.stereoMode;
    specParams.lastSample = pool0->getSize() - 1;
    specParams.windowTime = settings.windowTime;
    specParams.spectrumRate = settings.spectrumRate;
    specParams.maxFrq = settings.maxFrq;
    m_windowCentre = 0.5 * calcNearestFFTSize(settings.windowTime, pool0->getRate()) / pool0->getRate();
    m_spectrum.reset(calcRecogSpectrum(pool0, pool1, specParams, err, progress.step(0, numSteps)));
    if (!m_spectrum)
        return false;
    lap(Spectrum);

    const int frames = m_spectrum->getNumSamples();
    m_carpet.setNumChan(1);
    m_carpet.setNumSamples(frames);
    // The first pass uses the default standard pitch, because the tuning is measured from this
    // carpet.
    m_toneRecog.init(m_spectrum.get(), nullptr, &m_carpet, MinPitch, MaxPitch, DefaultStdPitch);
    if (!m_toneRecog.calcCarpet(0, frames - 1, progress.step(1, numSteps))) {
        err = "CANCEL";
        return false;
    }
    lap(Carpet);

    if (!recogStdPitch(m_toneRecog, frames, m_stdPitchFrq, progress.step(2, numSteps))) {
        err = "CANCEL";
        return false;
    }
    // Re-initialised with the measured pitch so that key, onsets and tones use the tuned grid. If
    // the measured pitch equals the default, init finds nothing changed and keeps its caches.
    m_toneRecog.init(m_spectrum.get(), nullptr, &m_carpet, MinPitch, MaxPitch, m_stdPitchFrq);
    lap(Tuning);

    if (!recogKey(m_toneRecog, frames, m_key, progress.step(3, numSteps))) {
        err = "CANCEL";
        return false;
    }
    lap(Key);

    OnsetDetector detector;
    if (!detector.calcOnsetValues(&m_toneRecog, m_onsets, progress.step(4, numSteps))) {
        err = "CANCEL";
        return false;
    }
    lap(Onsets);

    const bool validVoices = std::all_of(settings.voices.begin(), settings.voices.end(),
                                         [](const NeuroRecogVoice& v) { return v.isValid(); });
    if (!settings.params.isValid() || !validVoices) {
        err = QCoreApplication::translate("RecogRunner", "Ungültige Erkennungseinstellungen.");
        return false;
    }
    m_neuroRecog.init(&m_toneRecog);
    // m_tones receives one list per voice; the key's signature from the step before is passed
    // along.
    if (!m_neuroRecog.doRecog(m_onsets, settings.params, settings.voices, settings.originFrame, settings.tempoMap,
                              m_key.fifths, m_tones, progress.step(5, numSteps), nullptr)) {
        err = "CANCEL";
        return false;
    }
    lap(Tones);
    return true;
}
