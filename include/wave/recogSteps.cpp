#include "wave/recogSteps.h"

#include "music/CMusicKey.h"
#include "wave/CWavePool.h"
#include "wave/RecogKey.h"
#include "wave/ToneRecog.h"
#include "wave/spectrumFromPool.h"

#include <algorithm>
#include <vector>

namespace {

// A mono recording has only pool0; a stereo one is mixed down or its centre removed.
int poolMode(const CWavePool* pool1, int stereoMode)
{
    if (!pool1)
        return 1;
    return stereoMode == 1 ? 3 : 0;
}

// A Gaussian window over +-2 standard deviations, exact line frequencies and the short second
// pass that sharpens the bass.
const int WindowType = 1;
const double WindowParam = 2.0;

} // namespace

bool mixToAnalysisChannel(CWavePool& pool0, const CWavePool& pool1, int stereoMode)
{
    if (pool0.getSize() != pool1.getSize() || pool0.getRate() != pool1.getRate())
        return false;
    // Block by block through a small buffer: the channel is formed by the very function the
    // spectrum would read the pair through.
    const int block = 1 << 16;
    const int n = pool0.getSize();
    std::vector<float> mixed(size_t(std::min(n, block)));
    for (int first = 0; first < n; first += block) {
        const int count = std::min(block, n - first);
        getWavePoolStToMoSamples(&pool0, &pool1, poolMode(&pool1, stereoMode), first, count, mixed.data());
        std::copy(mixed.begin(), mixed.begin() + count, pool0.data() + first);
    }
    return true;
}

CWaveSpectrum* calcRecogSpectrum(CWavePool* pool0, CWavePool* pool1, const RecogSpectrumParams& p, QString& err,
                                 CBackgrWorkProt* prot)
{
    const int size = calcNearestFFTSize(p.windowTime, pool0->getRate());
    return createFFTSpectrumFromPool(pool0, pool1, poolMode(pool1, p.stereoMode), p.firstSample, p.lastSample, size,
                                     p.spectrumRate, WindowType, WindowParam, true, true, p.maxFrq, err, prot);
}

bool recogSpectrumSize(CWavePool* pool0, CWavePool* pool1, const RecogSpectrumParams& p, int& numSamples,
                       int& numFrqs, QString& err)
{
    const int size = calcNearestFFTSize(p.windowTime, pool0->getRate());
    double sampleRate = 0;
    int waveRate = 0;
    return createFFTSpectrumFromPool_Props(pool0, pool1, poolMode(pool1, p.stereoMode), p.firstSample,
                                           p.lastSample, size, p.spectrumRate, WindowType, WindowParam, true,
                                           true, p.maxFrq, err, numSamples, numFrqs, sampleRate, waveRate);
}

bool recogStdPitch(const ToneRecog& recog, int frames, double& stdPitchFrq, CBackgrWorkProt* prot)
{
    double spread = 0;
    const int result = recog.calcStdPitchFrq(-1, 0, frames - 1, stdPitchFrq, spread, prot);
    if (result == 2)
        return false;
    if (result != 0)
        stdPitchFrq = RECOG_DEFAULT_STD_PITCH;
    return true;
}

bool recogKey(const ToneRecog& recog, int frames, CMusicKey& key, CBackgrWorkProt* prot)
{
    key = CMusicKey();
    std::vector<RecogKey> keys;
    std::vector<double> scores;
    const int result = recog.calcKey(-1, 0, frames - 1, 1, keys, scores, prot);
    if (result == 2)
        return false;
    if (result == 0 && !keys.empty())
        keys.front().toMusicKey(key);
    return true;
}
