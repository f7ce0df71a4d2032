/*
 * Classifies the instrument at one analysis frame and MIDI pitch with a small feed-forward
 * network. init binds the engine and, on its first call, builds the layers and loads the weights.
 * recogInstr checks the sample and pitch, then getPatternInput locks the semitone profiles of the
 * 30 frames starting FramesBefore earlier. patternFromProfiles turns those profiles into four
 * planes of 16 harmonics plus a pitch column, and the larger of the two network outputs picks
 * Piano or Wind.
 */
#include "wave/InstrRecog.h"

#include "ERR.h"
#include "numTools.h"
#include "statTools.h"
#include "wave/CChromProfileCacheCreator.h"
#include "wave/D3NetLayerFull.h"
#include "wave/D3NetLayerInput.h"
#include "wave/RecogInstr.h"
#include "wave/ToneRecog.h"
#include "wave/pitchTools.h"

#include <algorithm>
#include <cmath>

// The trained net is compiled into the static wave library; its resource must be registered
// by name, at global scope, before the first use.
static void initNetResource()
{
    Q_INIT_RESOURCE(instrRecog);
}

namespace {

// Harmonics 1 to 16 fill value columns 0 to 15; the remaining column, NumValues - 1, carries the
// pitch position.
const int NumHarmonics = 16;

// Semitone profiles of the pattern frames, locked while the pattern is built.
class LockedProfiles {
public:
    // Frames before the recording or past its end stay null. Sample 3, for example, gives
    // firstSample -7, so pattern frames 0 to 6 are null.
    LockedProfiles(ToneRecog& trec, int firstSample)
        : hold(trec.chromProfileCache())
    {
        const int numSamples = trec.numSamples();
        frames.assign(InstrRecog::NumFrames, nullptr);
        for (int t = 0; t < InstrRecog::NumFrames; t++) {
            const int s = firstSample + t;
            if (s >= 0 && s < numSamples)
                frames[size_t(t)] = hold.get(s);
        }
    }

    CEnvCacheHold<CChromProfileCacheSample> hold; // unlocks also when making a profile throws
    std::vector<const CChromProfileCacheSample*> frames;
};

} // namespace

InstrRecog::InstrRecog(const QString& netFileName) : m_netFileName(netFileName) {}

InstrRecog::~InstrRecog() = default;

void InstrRecog::buildNet(D3Net& net)
{
    // An input layer, then fully connected sigmoid layers of 20, 20 and 2 units. The two outputs
    // are what recogInstr compares, and these shapes must fit the weights loadFile reads.
    net.addLayer(new D3NetLayerInput(NumPlanes, NumFrames, NumValues));
    for (int n : {20, 20, 2})
        net.addLayer(new D3NetLayerFull(net.lastLayer(), n, netAct_sigmoid, netAct_sigmoidDer));
}

void InstrRecog::init(ToneRecog* trec)
{
    if (!trec)
        ERR("InstrRecog::init - No tone recog specified");
    m_trec = trec;
    // The network is built only once; later init calls skip this block and only rebind the engine.
    if (!net) {
        initNetResource();
        auto loaded = std::make_unique<D3Net>();
        buildNet(*loaded);
        QString errorMsg;
        if (!loaded->loadFile(m_netFileName, errorMsg))
            ERR(loaded->loadFault().isEmpty() ? QStringLiteral("InstrRecog::init - Cannot read network")
                                              : loaded->loadFault());
        net = std::move(loaded);
    }
    initialised = true;
}

int InstrRecog::recogInstr(int sample, int pitch)
{
    if (!initialised)
        ERR("InstrRecog::recogInstr - Not init");
    // Only the asked frame must lie in the recording; the 30-frame window may still reach past
    // either end.
    if (sample < 0 || sample >= m_trec->numSamples())
        ERR("InstrRecog::recogInstr - Invalid sample");
    if (pitch < m_trec->minPitch() || pitch > m_trec->maxPitch())
        ERR("InstrRecog::recogInstr - Invalid pitch");
    getPatternInput(sample, pitch, m_input);
    net->setInput(m_input);
    net->getOutput(m_output);
    int pos = 0;
    getMax(m_output[0][0], &pos);
    return pos == 0 ? RecogInstr::Piano : RecogInstr::Wind;
}

void InstrRecog::getPatternInput(int sample, int pitch, D3NetGrid& input)
{
    if (!m_trec)
        ERR("InstrRecog::getPatternInput - Not init");
    // Pattern frame t is analysis frame sample - 10 + t, so the asked frame sits at t = 10 with 19
    // frames after it.
    LockedProfiles profiles(*m_trec, sample - FramesBefore);
    patternFromProfiles(pitch, m_trec->minPitch(), profiles.frames, input);
}

void InstrRecog::patternFromProfiles(int pitch, int minPitch, const std::vector<const CChromProfileCacheSample*>& frames,
                                     D3NetGrid& input)
{
    if (int(frames.size()) != NumFrames)
        ERR("InstrRecog::patternFromProfiles - Invalid frame count");
    resizeD3NetGrid(input, NumPlanes, NumFrames, NumValues);

    // Amplitudes are scaled to a mean profile norm of 3 over the whole window, so that the
    // pattern does not depend on the recording's level.
    double normSum = 0;
    for (const CChromProfileCacheSample* p : frames)
        if (p)
            normSum += p->norm;
    // Null frames add nothing but still count in the divisor. Norms summing to 60 give a mean of 2
    // and a scale of 1.5, and a null mean zeroes every amplitude.
    const double mean = normSum / NumFrames;
    const double scale = isNull(mean) ? 0.0 : 3.0 / mean;

    for (int h = 0; h < NumHarmonics; h++) {
        // The pitch of harmonic h + 1 is rounded half up to semitone q. k is that semitone's index
        // in the profiles, whose first entry is minPitch.
        const double exact = frqFactToPitchShift(h + 1) + pitch;
        const int q = int(std::floor(exact + 0.5));
        const int k = q - minPitch;
        for (int t = 0; t < NumFrames; t++) {
            // Missing frames and semitones outside a profile give amplitude 0 and deviation 0.5,
            // the value of a partial lying exactly on its expected pitch.
            double ampl = 0.0, dev = 0.5;
            const CChromProfileCacheSample* p = frames[size_t(t)];
            if (p && k >= 0 && k < int(p->amplitudes.size()) && k < int(p->deviations.size())) {
                ampl = p->amplitudes[size_t(k)] * scale;
                // The measured pitch q + deviation minus the expected one, plus 0.5: exact 62.3, q
                // 62 and deviation 0.1 give 0.3.
                dev = (q + p->deviations[size_t(k)]) - exact + 0.5;
            }
            input[0][t][h] = ampl;
            input[1][t][h] = dev;
        }
    }
    // Planes 2 and 3: slopes over time of planes 0 and 1, 0 at the window's ends.
    for (int plane = 0; plane < 2; plane++)
        for (int h = 0; h < NumHarmonics; h++)
            for (int t = 1; t < NumFrames - 1; t++)
                input[plane + 2][t][h] = (input[plane][t + 1][h] - input[plane][t - 1][h]) * 0.5;

    // The clamped position is written into the last column of every plane and frame, beside the 16
    // harmonic columns.
    const double pitchPos = std::clamp(getAreaFD(21.0, 108.0, pitch), 0.0, 1.0);
    for (int plane = 0; plane < NumPlanes; plane++)
        for (int t = 0; t < NumFrames; t++)
            input[plane][t][NumValues - 1] = pitchPos;
}
