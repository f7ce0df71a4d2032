#pragma once
// The recognition of one recording without a document: reading, spectrum, tone carpet,
// tuning, key, onsets and tone assignment, in the order and with the creation settings a
// recognition document uses (one analysis channel: the mean of both channels, a 0.1 s
// window, 100 frames per second, up to 10 kHz). Beat tracking belongs to the score layer
// above, so the runner takes the rhythm origin and the tempo map from its settings; by default
// the origin is frame 0 and the tempo a constant 120 quarter notes per minute.
#include "music/CMusicKey.h"
#include "music/CTempoMap.h"
#include "wave/CToneCarpet.h"
#include "wave/NeuroRecog.h"
#include "wave/OnsetValues.h"
#include "wave/ToneRecog.h"

#include <QString>
#include <QVector>
#include <memory>

class CBackgrWorkProt;
class CWavePool;
class CWaveSpectrum;

class RecogRunner {
public:
    enum Step { Read, Spectrum, Carpet, Tuning, Key, Onsets, Tones, NumSteps };

    struct Settings {
        int stereoMode = 0; // 0 the mean of both channels, 1 half their difference
        double windowTime = 0.1;
        double spectrumRate = 100.0;
        double maxFrq = 10000.0;
        NeuroRecogParams params;
        QVector<NeuroRecogVoice> voices = singleVoice();
        int originFrame = 0;
        CTempoMap tempoMap;
    };

    // One voice over the whole range, chords allowed.
    static QVector<NeuroRecogVoice> singleVoice();
    // A treble and a bass voice (in this order) whose ranges meet around middle C.
    static QVector<NeuroRecogVoice> trebleAndBass();

    RecogRunner();
    ~RecogRunner();
    RecogRunner(const RecogRunner&) = delete;
    RecogRunner& operator=(const RecogRunner&) = delete;

    // Reads a WAV or MP3 file and runs the recognition. False with a message (German, for
    // the user; "CANCEL" when prot asked to stop). prot may be null.
    bool runFile(const QString& path, QString& err, CBackgrWorkProt* prot = nullptr);
    // Runs the recognition on sample pools (pool1 the right channel or null; neither owned).
    bool run(CWavePool* pool0, CWavePool* pool1, QString& err, CBackgrWorkProt* prot = nullptr);

    Settings settings;

    // Results of the last run.
    double stepSeconds(Step step) const { return m_stepSeconds[step]; }
    double audioSeconds() const { return m_audioSeconds; }
    double stdPitchFrq() const { return m_stdPitchFrq; }
    const CMusicKey& key() const { return m_key; }
    // One list per voice of the settings.
    const QVector<QVector<NeuroRecogTone>>& tones() const { return m_tones; }
    int numTones() const;
    // The time of an analysis frame: the centre of its window, in seconds from the start.
    double frameToSeconds(int frame) const;
    const OnsetValues& onsetValues() const { return m_onsets; }
    // The spectrum (null before the first run) and the tone carpet they were found in.
    const CWaveSpectrum* spectrum() const { return m_spectrum.get(); }
    const CToneCarpet& carpet() const { return m_carpet; }
    // The tone analysis engine of the last run, over its spectrum (kept until the next run).
    ToneRecog& toneRecog() { return m_toneRecog; }

private:
    bool runSteps(CWavePool* pool0, CWavePool* pool1, QString& err, CBackgrWorkProt* prot);

    std::unique_ptr<CWaveSpectrum> m_spectrum;
    CToneCarpet m_carpet;
    ToneRecog m_toneRecog;
    OnsetValues m_onsets;
    NeuroRecog m_neuroRecog;
    QVector<QVector<NeuroRecogTone>> m_tones;
    double m_stepSeconds[NumSteps] = {};
    double m_audioSeconds = 0;
    double m_stdPitchFrq = 440;
    double m_windowCentre = 0;
    CMusicKey m_key;
};
