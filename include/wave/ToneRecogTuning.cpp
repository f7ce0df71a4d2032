// Tuning and key estimation of the tone analysis engine, read from the tone carpet alone.
#include "wave/ToneRecog.h"

#include "wave/CWaveSpectrum.h"
#include "wave/KeyRecog.h"
#include "wave/RecogKey.h"
#include "wave/pitchTools.h"

#include "CBackgrWorkProt.h"
#include "ERR.h"
#include "statTools.h"
#include "valueCodes.h"

#include <QString>

namespace {

// Decoded amplitude of an entry for a channel (0, 1, or -1 for the combined value).
double entryAmpl(const CToneCarpetElem& entry, int channel)
{
    return realc8::decode(entry.getAmpl(channel));
}

} // namespace

int ToneRecog::calcStdPitchFrq(int channel, int first, int last, double& stdPitchFrq, double& spread,
                               CBackgrWorkProt* prot) const
{
    checkInit("calcStdPitchFrq");
    if (last >= first && (first < 0 || last >= m_toneCarpet->getNumSamples()))
        ERR("ToneRecog::calcStdPitchFrq - Invalid sample area");
    const int n = last - first + 1;
    const int numGridOffsets = 10;
    std::vector<double> means(numGridOffsets), spreads(numGridOffsets);
    std::vector<double> pitchSum(static_cast<size_t>(m_numPitches)), amplSum(static_cast<size_t>(m_numPitches));
    std::vector<double> deviations, weights;

    // Moving the semitone borders in tenths keeps a tuning near a quarter tone from splitting
    // its tones across two semitones on every grid; the offset is taken out of the mean again.
    for (int s = -5; s <= 4; ++s) {
        deviations.clear();
        weights.clear();
        for (int l = first; l <= last; ++l) {
            std::fill(pitchSum.begin(), pitchSum.end(), 0.0);
            std::fill(amplSum.begin(), amplSum.end(), 0.0);
            for (const CToneCarpetElem& entry : m_toneCarpet->sample(l).entries) {
                int q = s + entry.pitchInd;
                if (q < 0 || q >= m_numBaseT0)
                    continue;
                size_t p = size_t(q / 10);
                double a = entryAmpl(entry, channel);
                // Centre pitch of the tenth-of-a-semitone index q.
                pitchSum[p] += a * (m_minPitch - 0.5 + q * 0.1 + 0.05);
                amplSum[p] += a;
            }
            for (size_t p = 0; p < amplSum.size(); ++p)
                if (amplSum[p] > 0) {
                    deviations.push_back(pitchSum[p] / amplSum[p] - (m_minPitch + int(p)));
                    weights.push_back(amplSum[p]);
                }
            if (prot && !prot->exchangeInfo(double((s + 5) * n + (l - first)) / (10.0 * n)))
                return 2;
        }
        double mean = 0, sd = 0;
        if (!getWMeanAndStdDev(deviations, weights, mean, sd))
            return 1;
        means[size_t(s + 5)] = mean - s * 0.1;
        spreads[size_t(s + 5)] = sd;
    }
    int best = 0;
    getMin(spreads, &best);
    stdPitchFrq = pitchToFrq(440.0, means[size_t(best)] + 69.0);
    spread = spreads[size_t(best)];
    return 0;
}

int ToneRecog::calcKey(int channel, int first, int last, int count, std::vector<RecogKey>& keys,
                       std::vector<double>& scores, CBackgrWorkProt* prot) const
{
    checkInit("calcKey");
    if (last >= first && (first < 0 || last >= m_toneCarpet->getNumSamples()))
        ERR("ToneRecog::calcKey - Invalid sample area");
    const int n = last - first + 1;
    std::vector<double> toneAmpl(12, 0.0);
    for (int i = first; i <= last; ++i) {
        for (const CToneCarpetElem& entry : m_toneCarpet->sample(i).entries) {
            // Rows of the 440 Hz grid moved to the grid of the standard pitch.
            int e = entry.pitchInd + m_pitchIndShift;
            if (e < 0 || e >= m_numBaseT0)
                continue;
            toneAmpl[size_t(getOctaveTone(e / 10 + m_minPitch))] += entryAmpl(entry, channel);
        }
        if (prot && !prot->exchangeInfo(double(i - first) / n)) {
            keys.clear();
            scores.clear();
            return 2;
        }
    }
    KeyRecog recog;
    recog.init();
    return recog.analyzeKey(toneAmpl, count, keys, scores) ? 0 : 1;
}
