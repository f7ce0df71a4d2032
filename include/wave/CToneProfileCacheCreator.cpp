/*
 * Builds per-frame tone profiles for a cache. init fixes the spectra, the channel and the pitch
 * grid. After that, the cache calls createObject for each frame index it needs. Each result
 * carries the profile, its maximum, its norm and, when a half width is set, its local maxima.
 */
#include "wave/CToneProfileCacheCreator.h"

#include "ERR.h"
#include "memoryFault.h"
#include "statTools.h"
#include "wave/CSpecSample.h"
#include "wave/CWaveSpectrum.h"
#include "wave/otProfiles.h"

#include <memory>

void CToneProfileCacheSample::fillEmpty(int n)
{
    // localMax is left as it is.
    profile.assign(n, 0.0);
    maximum = 0;
    norm = 0;
}

void CToneProfileCacheCreator::init(CWaveSpectrum* s0, CWaveSpectrum* s1, int chan,
                                    const COTProfileFormat& g, bool smoothed)
{
    spectrum0 = s0;
    spectrum1 = s1;
    channel = chan;
    grid = g;
    bins.init(g);
    smooth = smoothed;
}

CToneProfileCacheSample* CToneProfileCacheCreator::createObject(int index)
{
    if (!spectrum0)
        ERR("CToneProfileCacheCreator::createObject - Not init");
    // A mono mix needs both spectra; with only one, channel -1 reads channel 0.
    int chan = channel == -1 && !spectrum1 ? 0 : channel;
    // The sample is held in a unique_ptr until it is finished, so a failure while building frees
    // it; release hands ownership to the cache.
    auto s = std::make_unique<CToneProfileCacheSample>();
    // Profiles are made for every frame of the recording and kept by the thousand.
    memoryFault::pass("tone profile");
    if (chan == -1) {
        CSpecSample mono;
        spectrum0->getMonoSample(spectrum0->getSample(index), spectrum1->getSample(index), mono);
        getToneProfileFromSpectrum(spectrum0, mono, bins, s->profile);
    } else {
        CWaveSpectrum* spec = chan == 1 ? spectrum1 : spectrum0;
        getToneProfileFromSpectrum(spectrum0, spec->getSample(index), bins, s->profile);
    }
    if (smooth)
        smoothToneProfile(s->profile, 2, 1, 2.0);
    s->maximum = getMax(s->profile, nullptr);
    s->norm = abs(s->profile);
    // With a half width of 0, localMax stays empty.
    if (localMaxHalfWidth > 0)
        calcLocalMaxProfile(s->profile, localMaxHalfWidth, s->localMax);
    return s.release();
}
