/*
 * Holds the shared analysis state over one or two spectra and a tone carpet: the pitch range, the
 * tuning, and overtone profile formats on a 440 Hz grid and on a grid tuned to the standard pitch.
 * init validates its inputs and builds frame caches, each filled on demand by its own creator
 * object: twelve tone-profile caches, one chroma cache and two carpet caches. Callers take a frame
 * with a get method and must release it through the matching unlock method. calcCarpet fills the
 * carpet in parallel, and getCarpetBackgrAmpls reads it back per pitch through sliding windows.
 */
#include "wave/ToneRecog.h"

#include "ERR.h"
#include "memoryFault.h"
#include "numTools.h"
#include "parallelLoop.h"
#include "statTools.h"
#include "valueCodes.h"
#include "wave/CWaveRealValuesCalc.h"
#include "wave/CWaveSpectrum.h"
#include "wave/WindowOrder.h"
#include "wave/otProfiles.h"

#include <algorithm>
#include <cmath>

namespace {
// The number of frames each cache keeps; the eco carpet cache keeps five times as many as the
// others.
const int PROFILE_CACHE_CAPACITY = 2000;
const int CARPET_CACHE_CAPACITY = 2000;
const int CARPET_ECO_CACHE_CAPACITY = 10000;
// The onset filter compares each index with the earlier frames within half a semitone.
const int ONSET_FILTER_HALF_WIDTH = 5;
} // namespace

ToneRecog::ToneRecog() : m_realValuesCalc(new CWaveRealValuesCalc) {}

ToneRecog::~ToneRecog() = default;

// Every accessor below begins with this check; a failure is reported through ERR under the calling
// function's name.
void ToneRecog::checkInit(const char* func) const
{
    if (!initialised)
        ERR(QString("ToneRecog::%1 - Not init").arg(func));
}

// The tuning offset in tenths of a semitone, rounded, and positive when the standard pitch is
// below 440 Hz. Example: 415 Hz gives 12 * log2(440 / 415) ≈ 1.01 semitones, times 10 ≈ 10.1, so
// 10; 443 Hz gives about -1.18, so -1.
int ToneRecog::pitchIndShift(double stdFrq)
{
    return RND(12 * std::log2(440 / stdFrq) * 10);
}

// Returns false without touching anything when every input and the spectrum's size equal the
// current ones, so existing cache contents survive. Otherwise all formats and caches are rebuilt
// and the result is true. A second spectrum must have the first one's frequency and frame counts,
// and the carpet must have the same frame count and one channel per spectrum.
bool ToneRecog::init(CWaveSpectrum* spectrum0, CWaveSpectrum* spectrum1, CToneCarpet* carpet, int minPitch,
                     int maxPitch, double stdPitchFrq)
{
    if (!spectrum0)
        ERR("ToneRecog::init - No wave spectrum specified");
    if (spectrum1 && (spectrum1->getNumFrqs() != spectrum0->getNumFrqs() ||
                      spectrum1->getNumSamples() != spectrum0->getNumSamples()))
        ERR("ToneRecog::init - Stereo spectrum format inconsistency");
    if (!carpet)
        ERR("ToneRecog::init - No tone carpet specified");
    if (carpet->getNumSamples() != spectrum0->getNumSamples())
        ERR("ToneRecog::init - Tone carpet format inconsistency");
    if (carpet->getNumChan() != (spectrum1 ? 2 : 1))
        ERR("ToneRecog::init - Tone carpet stereo format inconsistency");
    if (maxPitch < minPitch)
        ERR("ToneRecog::init - Invalid pitch area");
    if (stdPitchFrq <= 0)
        ERR("ToneRecog::init - Invalid std-pitch-frequency");

    if (initialised && m_spectrum[0] == spectrum0 && m_spectrum[1] == spectrum1 && m_toneCarpet == carpet &&
        m_minPitch == minPitch && m_maxPitch == maxPitch && m_stdPitchFrq == stdPitchFrq &&
        m_numFrqs == spectrum0->getNumFrqs() && m_numSamples == spectrum0->getNumSamples())
        return false;

    m_spectrum[0] = spectrum0;
    m_spectrum[1] = spectrum1;
    m_numSpecs = spectrum1 ? 2 : 1;
    m_toneCarpet = carpet;
    m_minPitch = minPitch;
    m_maxPitch = maxPitch;
    m_numPitches = maxPitch - minPitch + 1;
    m_maxExtPitch = calcMaxExtOTPitch(maxPitch);
    m_numExtPitches = m_maxExtPitch - minPitch + 1;
    m_stdPitchFrq = stdPitchFrq;
    // The same tuning offset in semitones, unrounded and with the opposite sign: 443 Hz gives
    // about +0.118.
    m_stdPitchShift = 12 * std::log2(stdPitchFrq / 440);
    m_pitchIndShift = pitchIndShift(stdPitchFrq);
    m_numFrqs = spectrum0->getNumFrqs();
    m_numSamples = spectrum0->getNumSamples();

    // Two profile grids with 10 rows per pitch: T0 at 440 Hz and T1 at the measured standard
    // pitch. The carpet creators and the reduced grid are built on T0.
    m_otFormatT0.initExtToneScala(minPitch, maxPitch, m_maxExtPitch, 10, 440);
    m_otFormatT1.initExtToneScala(minPitch, maxPitch, m_maxExtPitch, 10, stdPitchFrq);
    m_numBaseT0 = m_otFormatT0.numBasePitches;
    m_numExtT0 = m_otFormatT0.numExtPitches;

    // Needs the spectra and both formats set above; the caches then cover frames 0 to m_numSamples
    // - 1.
    initToneCaches();
    m_chromCreator.init(this);
    m_chromCache.init(0, m_numSamples - 1, PROFILE_CACHE_CAPACITY, &m_chromCreator, nullptr);
    m_realValuesCalc->init(spectrum0, std::vector<double>{0.0});
    // Both carpet creators use the T0 base row count and the rounded pitch shift. They differ only
    // in the last flag, which is true for the eco creator.
    m_carpetCreator.init(carpet, m_numBaseT0, m_pitchIndShift, false);
    m_carpetCache.init(0, m_numSamples - 1, CARPET_CACHE_CAPACITY, &m_carpetCreator, nullptr);
    m_carpetEcoCreator.init(carpet, m_numBaseT0, m_pitchIndShift, true);
    m_carpetEcoCache.init(0, m_numSamples - 1, CARPET_ECO_CACHE_CAPACITY, &m_carpetEcoCreator, nullptr);
    initReducedGrid();
    initialised = true;
    return true;
}

// Cache order: channel 0, channel 1, mono mix; within each the 440 Hz grid unsmoothed and
// smoothed, then the standard pitch grid unsmoothed and smoothed.
int ToneRecog::toneCacheIndex(int channel, bool stdGrid, bool smoothed)
{
    // Example: the mix channel -1 with the standard grid, smoothed, gives block 2, so 2 * 4 + 2 +
    // 1 = 11, the last of twelve slots.
    int block = channel < 0 ? 2 : channel;
    return block * 4 + (stdGrid ? 2 : 0) + (smoothed ? 1 : 0);
}

void ToneRecog::initToneCaches()
{
    // Every document, an empty one too, builds these while it is made.
    memoryFault::pass("tone caches");
    // All three channel blocks are built even for a mono recording; effectiveChannel then sends
    // every request to block 0.
    for (int channel : {0, 1, -1})
        for (bool stdGrid : {false, true})
            for (bool smoothed : {false, true}) {
                int i = toneCacheIndex(channel, stdGrid, smoothed);
                m_toneCreators[i].init(m_spectrum[0], m_spectrum[1], channel,
                                       stdGrid ? m_otFormatT1 : m_otFormatT0, smoothed);
                // The carpet's onset filter reads the local maxima of the 440 Hz raw profiles.
                m_toneCreators[i].setLocalMaxHalfWidth(!stdGrid && !smoothed ? ONSET_FILTER_HALF_WIDTH : 0);
                m_toneCaches[i].init(0, m_numSamples - 1, PROFILE_CACHE_CAPACITY, &m_toneCreators[i], nullptr);
            }
}

// m_redMap gives each fine T0 row the index (mid pitch - low edge) / step - 0.5, rounded, which is
// the reduced row containing that mid pitch. The two OT maps relate reduced rows to reduced rows
// and fine rows to reduced rows. The F0 ramp runs between the base rows of pitches 48 and 60.
void ToneRecog::initReducedGrid()
{
    m_otFormatRed.initExtToneScala(m_minPitch, m_maxPitch, m_maxExtPitch, m_redSteps, 440);
    m_numBaseRed = m_otFormatRed.numBasePitches;
    m_numExtRed = m_otFormatRed.numExtPitches;
    m_redMap.resize(m_numExtT0);
    for (int i = 0; i < m_numExtT0; ++i)
        m_redMap[i] = RND((m_otFormatT0.getMidPitch(i) - m_otFormatRed.lowPitchEdge) / m_otFormatRed.pitchStep - 0.5);
    calcOTMap(m_otFormatRed, m_otFormatRed, m_redOTMap);
    calcOTMap(m_otFormatT0, m_otFormatRed, m_fineOTMap);
    m_otFilter.init(COTProfileFilter::CARPET_HALF_WIDTH, 1.4, COTProfileFilter::CARPET_EXCLUDES_CENTRE);
    m_redSharing.init(m_otFormatRed, m_redOTMap, m_otFilter);
    m_f0Info.factor = 5.0;
    m_f0Info.rampStartInd = m_otFormatT0.getBasePitchInd(48, false);
    m_f0Info.rampEndInd = m_otFormatT0.getBasePitchInd(60, false);
}

// ---------------------------------------------------------------- accessors

int ToneRecog::numExtPitches() const
{
    checkInit("numExtPitches");
    return m_numExtPitches;
}

CWaveSpectrum* ToneRecog::waveSpectrum(int i) const
{
    checkInit("waveSpectrum");
    // Any index other than 1 returns the first spectrum; the second one is null for a mono
    // recording.
    return m_spectrum[i == 1 ? 1 : 0];
}

int ToneRecog::numSpecs() const
{
    checkInit("numSpecs");
    return m_numSpecs;
}

double ToneRecog::stdPitchFrq() const
{
    checkInit("stdPitchFrq");
    return m_stdPitchFrq;
}

int ToneRecog::minPitch() const
{
    checkInit("minPitch");
    return m_minPitch;
}

int ToneRecog::maxPitch() const
{
    checkInit("maxPitch");
    return m_maxPitch;
}

int ToneRecog::maxExtPitch() const
{
    checkInit("maxExtPitch");
    return m_maxExtPitch;
}

int ToneRecog::numPitches() const
{
    checkInit("numPitches");
    return m_numPitches;
}

int ToneRecog::numSamples() const
{
    checkInit("numSamples");
    return m_numSamples;
}

CToneCarpet* ToneRecog::toneCarpet() const
{
    checkInit("toneCarpet");
    return m_toneCarpet;
}

const COTProfileFormat& ToneRecog::otFormatT0() const
{
    checkInit("otFormatT0");
    return m_otFormatT0;
}

const COTProfileFormat& ToneRecog::otFormatT1() const
{
    checkInit("otFormatT1");
    return m_otFormatT1;
}

double ToneRecog::tickL() const
{
    checkInit("tickL");
    return m_spectrum[0]->getTickL();
}

// Neither conversion checks init itself; tickL does that for them.
double ToneRecog::samplesToDuration(int n) const
{
    return tickL() * n;
}

// Rounds half up. With a 0.01 s frame step, 0.036 s gives floor(3.6 + 0.5) = 4.
int ToneRecog::durationToSamples(double seconds) const
{
    return int(std::floor(seconds / tickL() + 0.5));
}

// ---------------------------------------------------------------- caches

int ToneRecog::effectiveChannel(int channel) const
{
    // A negative channel means the mix: the mono-mix block for stereo, and channel 0 for mono.
    // Channels at or beyond the number of spectra are rejected.
    if (channel < 0)
        return m_numSpecs == 2 ? -1 : 0;
    if (channel >= m_numSpecs)
        ERR("ToneRecog::getToneProfileCacheSample - Invalid channel");
    return channel;
}

// Each get must be matched by the unlock with the same channel and flags, because the unlock finds
// its cache through the same index computation.
CToneProfileCacheSample* ToneRecog::getToneProfileCacheSample(int index, int channel, bool stdGrid, bool smoothed)
{
    return toneProfileCache(channel, stdGrid, smoothed).getObject(index, true);
}

CEnvCache<CToneProfileCacheSample>& ToneRecog::toneProfileCache(int channel, bool stdGrid, bool smoothed)
{
    checkInit("getToneProfileCacheSample");
    return m_toneCaches[toneCacheIndex(effectiveChannel(channel), stdGrid, smoothed)];
}

void ToneRecog::unlockToneProfileCacheSample(const CToneProfileCacheSample* sample, int channel, bool stdGrid,
                                             bool smoothed)
{
    checkInit("unlockToneProfileCacheSample");
    m_toneCaches[toneCacheIndex(effectiveChannel(channel), stdGrid, smoothed)].unlockObject(sample);
}

void ToneRecog::emptyToneProfileCache()
{
    for (auto& cache : m_toneCaches)
        cache.empty();
}

CChromProfileCacheSample* ToneRecog::getChromProfileCacheSample(int index)
{
    return chromProfileCache().getObject(index, true);
}

CEnvCache<CChromProfileCacheSample>& ToneRecog::chromProfileCache()
{
    checkInit("getChromProfileCacheSample");
    return m_chromCache;
}

void ToneRecog::unlockChromProfileCacheSample(const CChromProfileCacheSample* sample)
{
    checkInit("unlockChromProfileCacheSample");
    m_chromCache.unlockObject(sample);
}

void ToneRecog::emptyChromProfileCache()
{
    m_chromCache.empty();
}

CCarpetCacheSample* ToneRecog::getCarpetCacheSample(int index)
{
    checkInit("getCarpetCacheSample");
    return m_carpetCache.getObject(index, true);
}

void ToneRecog::unlockCarpetCacheSample(const CCarpetCacheSample* sample)
{
    checkInit("unlockCarpetCacheSample");
    m_carpetCache.unlockObject(sample);
}

void ToneRecog::emptyCarpetCache()
{
    m_carpetCache.empty();
}

CCarpetCacheSample* ToneRecog::getCarpetEcoCacheSample(int index)
{
    return carpetEcoCache().getObject(index, true);
}

CEnvCache<CCarpetCacheSample>& ToneRecog::carpetEcoCache()
{
    checkInit("getCarpetEcoCacheSample");
    return m_carpetEcoCache;
}

void ToneRecog::unlockCarpetEcoCacheSample(const CCarpetCacheSample* sample)
{
    checkInit("unlockCarpetEcoCacheSample");
    m_carpetEcoCache.unlockObject(sample);
}

void ToneRecog::emptyCarpetEcoCache()
{
    m_carpetEcoCache.empty();
}

// ---------------------------------------------------------------- carpet driver

bool ToneRecog::calcCarpet(int first, int last, CBackgrWorkProt* prot)
{
    // parallelLoop runs calcCarpetSample for each index from first to last inclusive; its false
    // result is what RecogRunner reports as a cancel.
    checkInit("calcCarpet");
    if (first < 0 || last < first || last >= m_numSamples)
        ERR("ToneRecog::calcCarpet - Invalid sample area");
    // Display objects must be made from finished samples only.
    emptyCarpetCache();
    emptyCarpetEcoCache();
    return parallelLoop(first, last, [this](int i) { calcCarpetSample(i); }, prot);
}

// Runs the method below over a one-frame range, then moves that single frame into out.
void ToneRecog::getCarpetBackgrAmpl(int frame, int channel, int window, int k, std::vector<double>& out)
{
    std::vector<std::vector<double>> frames;
    getCarpetBackgrAmpls(frame, frame, channel, window, k, frames);
    out = std::move(frames[0]);
}

// For each frame from first to last, WindowOrder combines the window of frames starting there, row
// by row, using window and k. The resulting codes are converted through REALC8_VALUE[0] and summed
// per pitch. Carpet frames first..last + window - 1 are fetched once, clipped at the last frame.
// Example: first 10, last 12, window 4, 14 frames: rows 10 to 13 are fetched, and frame 12 uses
// only 2 of them.
void ToneRecog::getCarpetBackgrAmpls(int first, int last, int channel, int window, int k,
                                     std::vector<std::vector<double>>& out)
{
    checkInit("getCarpetBackgrAmpl");
    if (first < 0 || last < first || last >= m_numSamples)
        ERR("ToneRecog::getCarpetBackgrAmpl - Invalid sample index");
    if (window < 1)
        ERR("ToneRecog::getCarpetBackgrAmpl - Invalid window size");
    if (k < 0 || k >= window)
        ERR("ToneRecog::getCarpetBackgrAmpl - Invalid k value");
    // Every carpet frame of the overlapping windows is taken from the cache once.
    CEnvCacheHold<CCarpetCacheSample> taken(m_carpetEcoCache);
    // A mono recording, or a negative channel, reads the combined amplitude row; otherwise the
    // chosen channel's row is read.
    const bool combined = m_numSpecs == 1 || channel < 0;
    std::vector<const unsigned char*> rows;
    for (int i = first; i < last + window && i < m_numSamples; ++i) {
        const CCarpetCacheSample* s = taken.get(i);
        rows.push_back(combined ? s->ampl.data() : s->chanAmpl[channel].data());
    }
    const double* value = REALC8_VALUE[0].data();
    // One zero-filled vector of m_numPitches values per frame, so pitches without rows stay 0.
    out.assign(size_t(last - first + 1), std::vector<double>(m_numPitches, 0.0));
    WindowOrder order(window, k);
    std::vector<unsigned char> persisting(static_cast<size_t>(m_numBaseT0));
    for (int frame = first; frame <= last; ++frame) {
        // Frames past the end count as 0.
        const int numTaken = std::min(window, m_numSamples - frame);
        order.persisting(&rows[size_t(frame - first)], numTaken, m_numBaseT0, persisting.data());
        // Each pitch adds its ten rows in row order.
        std::vector<double>& frameOut = out[size_t(frame - first)];
        // Row j starts pitch j / 10, so rows 20 to 29 add into pitch 2. A last group shorter than
        // ten rows is summed as far as it goes.
        for (int j = 0; j < m_numBaseT0; j += 10) {
            double sum = frameOut[size_t(j / 10)];
            for (int r = j; r < std::min(j + 10, m_numBaseT0); ++r)
                sum += value[persisting[size_t(r)]];
            frameOut[size_t(j / 10)] = sum;
        }
    }
}
