// The results of the recognition steps, value for value, on one and on several threads and at
// every processor level this processor runs. Faster loops, other memory layouts and other
// caching must not move a single bit of them.
#include "wave/CToneCarpet.h"
#include "wave/CWavePool.h"
#include "wave/CWaveSpectrum.h"
#include "wave/OnsetValues.h"
#include "wave/RecogRunner.h"
#include "wave/ToneRecog.h"
#include "wave/cpuLevel.h"
#include "wave/spectrumFromPool.h"

#include "onsetTestTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The fingerprint of the results below, taken from the code as it was when the test was
// written. Renew it only with a change that means to alter recognition results, and say so
// in that change's message.
const quint64 EXPECTED_FINGERPRINT = 0xf0ee7f808b1fb2b7ULL;

const int RATE = 22050;

using onsettest::SynthNote;

// FNV-1a over the bytes of the values fed to it.
class Fingerprint
{
public:
    void add(const void* data, size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            m_hash = (m_hash ^ p[i]) * 0x100000001b3ULL;
    }
    template <class T>
    void addValue(T v)
    {
        add(&v, sizeof v);
    }
    quint64 value() const { return m_hash; }

private:
    quint64 m_hash = 0xcbf29ce484222325ULL;
};

void addSpectrum(Fingerprint& f, const CWaveSpectrum& spectrum)
{
    f.addValue(spectrum.getNumSamples());
    for (int i = 0; i < spectrum.getNumSamples(); ++i)
        for (const CFrqPhase& line : spectrum.getSample(i).lines()) {
            f.addValue(line.ampl);
            f.addValue(line.phase);
            f.addValue(line.frqOffset);
        }
}

void addCarpet(Fingerprint& f, const CToneCarpet& carpet)
{
    f.addValue(carpet.getNumSamples());
    for (int i = 0; i < carpet.getNumSamples(); ++i) {
        const std::vector<CToneCarpetElem>& entries = carpet.sample(i).entries;
        f.addValue(entries.size());
        for (const CToneCarpetElem& e : entries) {
            f.add(e.ampl, sizeof e.ampl);
            f.add(e.onsetAmpl, sizeof e.onsetAmpl);
            f.add(e.ot.codes, sizeof e.ot.codes);
            f.addValue(e.pitchInd);
        }
    }
}

void addOnsets(Fingerprint& f, const OnsetValues& v)
{
    f.addValue(v.fullAmpl());
    for (int s = 0; s < v.numSamples(); ++s) {
        f.addValue(v.sampleAmplSum(s));
        f.addValue(v.sampleAmplSumSm(s));
        f.addValue(v.sampleAmplSumSm2(s));
        f.addValue(v.sampleOnsetMeasure(s));
    }
    const double frq = v.stdPitchFrq();
    for (int level = 0; level < OnsetValues::NumLevels; ++level) {
        for (int border : v.segmentBorder(level))
            f.addValue(border);
        for (int pitch = v.minPitch(); pitch <= v.maxPitch(); ++pitch)
            for (int seg = 0; seg < v.numSegments(level); ++seg) {
                const ToneSegmEvent& e = v.segmentEvent(level, pitch, seg, frq);
                f.addValue(e.kind);
                f.addValue(e.instrSet);
                f.addValue(v.segmentAmplAllInstrs(level, pitch, seg, frq));
            }
    }
}

void addTones(Fingerprint& f, const RecogRunner& r)
{
    f.addValue(r.stdPitchFrq());
    f.addValue(r.key().fifths);
    f.addValue(r.key().minor);
    for (const QVector<NeuroRecogTone>& voice : r.tones()) {
        f.addValue(voice.size());
        for (const NeuroRecogTone& t : voice) {
            f.addValue(t.pitch);
            f.addValue(t.alter);
            f.addValue(t.startFrame);
            f.addValue(t.endFrame);
        }
    }
}

// A short stereo recording: a melody with a chord over a bass line, the bass louder on the left.
struct Recording
{
    Recording()
    {
        const std::vector<SynthNote> melody = {{72, 0.1, 0.4}, {74, 0.5, 0.4}, {76, 0.9, 0.3}, {79, 1.2, 0.6},
                                               {76, 1.8, 0.5}, {79, 1.8, 0.5}, {84, 1.8, 0.5}, {71.3, 2.3, 0.5}};
        const std::vector<SynthNote> bass = {{48, 0.1, 1.0}, {43, 1.1, 0.9}, {45, 2.0, 0.8}};
        std::vector<SynthNote> left = bass, right = melody;
        left.insert(left.end(), melody.begin(), melody.end());
        right.push_back({36, 0.1, 2.7});
        pools[0] = onsettest::makeRecording(RATE, 3.0, left);
        pools[1] = onsettest::makeRecording(RATE, 3.0, right);
    }
    CWavePool pools[2];
};

// The headless recognition of both channels' mean: spectrum, carpet, tuning, key, onsets, tones.
quint64 recognitionFingerprint(Recording& rec, bool twoVoices)
{
    RecogRunner r;
    r.settings.voices = twoVoices ? RecogRunner::trebleAndBass() : RecogRunner::singleVoice();
    QString err;
    EXPECT_TRUE(r.run(&rec.pools[0], &rec.pools[1], err)) << qPrintable(err);
    // A fingerprint of nothing would guard nothing.
    EXPECT_GT(r.numTones(), 8);
    Fingerprint f;
    if (!r.spectrum())
        return f.value();
    addSpectrum(f, *r.spectrum());
    addCarpet(f, r.carpet());
    addOnsets(f, r.onsetValues());
    addTones(f, r);
    return f.value();
}

// The carpet of a two-channel analysis, each channel its own spectrum, as a document makes it.
quint64 stereoCarpetFingerprint(Recording& rec)
{
    std::unique_ptr<CWaveSpectrum> spectra[2];
    QString err;
    for (int c = 0; c < 2; ++c) {
        // Mode 1 takes pool 0 alone.
        spectra[c].reset(createFFTSpectrumFromPool(&rec.pools[c], nullptr, 1, 0, rec.pools[c].getSize() - 1,
                                                   calcNearestFFTSize(0.1, RATE), 100.0, 1, 2.0, true, true, 10000.0,
                                                   err, nullptr));
        EXPECT_TRUE(spectra[c]) << qPrintable(err);
        if (!spectra[c])
            return 0;
    }
    CToneCarpet carpet;
    carpet.setNumChan(2);
    carpet.setNumSamples(spectra[0]->getNumSamples());
    ToneRecog trec;
    trec.init(spectra[0].get(), spectra[1].get(), &carpet, 21, 108, 440.0);
    EXPECT_TRUE(trec.calcCarpet(0, carpet.getNumSamples() - 1, nullptr));
    Fingerprint f;
    addSpectrum(f, *spectra[0]);
    addSpectrum(f, *spectra[1]);
    addCarpet(f, carpet);
    return f.value();
}

quint64 allResults(Recording& rec)
{
    Fingerprint f;
    f.addValue(recognitionFingerprint(rec, false));
    f.addValue(recognitionFingerprint(rec, true));
    f.addValue(stereoCarpetFingerprint(rec));
    return f.value();
}

} // namespace

class RecognitionResults : public testing::TestWithParam<cpuLevel::Level>
{
};

TEST_P(RecognitionResults, EqualOnOneAndOnSeveralThreadsAndToTheRecordedFingerprint)
{
    const cpuLevel::Level level = GetParam();
    if (level > cpuLevel::processorBest())
        GTEST_SKIP() << "this processor does not run " << cpuLevel::name(level);
    cpuLevel::Forced forced(level);
    Recording rec;
    quint64 results[2];
    const int threads[2] = {1, 4};
    for (int run = 0; run < 2; ++run) {
        onsettest::ThreadLimit limit(threads[run]);
        results[run] = allResults(rec);
    }
    EXPECT_EQ(results[0], results[1]) << "the results depend on the thread count";
    EXPECT_EQ(results[0], EXPECTED_FINGERPRINT) << std::hex << "fingerprint 0x" << results[0];
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, RecognitionResults,
                         testing::Values(cpuLevel::Level::Plain, cpuLevel::Level::V3, cpuLevel::Level::V4),
                         [](const testing::TestParamInfo<cpuLevel::Level>& info) {
                             // Test names take letters, digits and underscores only.
                             std::string name = cpuLevel::name(info.param);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
