#pragma once
// The tone analysis engine of a recognition document: bound to the spectrum (one, or left
// and right), the tone carpet, a pitch range and a standard pitch; owns the profile grids,
// the profile and display caches, the overtone maps and the overtone filter, and fills the
// tone carpet frame by frame.
#include "wave/CCarpetCacheSample.h"
#include "wave/CChromProfileCacheCreator.h"
#include "wave/CEnvCache.h"
#include "wave/COTProfileFilter.h"
#include "wave/COTProfileFormat.h"
#include "wave/COTRows.h"
#include "wave/CRedSharing.h"
#include "wave/CToneCarpet.h"
#include "wave/CToneProfileCacheCreator.h"

#include <memory>
#include <vector>

class CBackgrWorkProt;
class CWaveRealValuesCalc;
class CWaveSpectrum;
class RecogKey;

class ToneRecog {
public:
    ToneRecog();
    virtual ~ToneRecog();
    ToneRecog(const ToneRecog&) = delete;
    ToneRecog& operator=(const ToneRecog&) = delete;

    // True after a (re)initialisation, false when the input is unchanged (caches keep their content).
    bool init(CWaveSpectrum* spectrum0, CWaveSpectrum* spectrum1, CToneCarpet* carpet, int minPitch,
              int maxPitch, double stdPitchFrq);
    bool isInit() const { return initialised; }

    int numExtPitches() const;
    CWaveSpectrum* waveSpectrum(int i) const;
    int numSpecs() const;
    double stdPitchFrq() const;
    int minPitch() const;
    int maxPitch() const;
    int maxExtPitch() const;
    int numPitches() const;
    int numSamples() const;
    CToneCarpet* toneCarpet() const;
    const COTProfileFormat& otFormatT0() const;
    const COTProfileFormat& otFormatT1() const;
    double tickL() const;
    double samplesToDuration(int n) const;
    int durationToSamples(double seconds) const;
    // Distance from the 440 Hz grid to the grid of a standard pitch, in tenths of a semitone.
    static int pitchIndShift(double stdFrq);
    // The same for the engine's standard pitch (0 before init).
    int pitchIndShift() const { return m_pitchIndShift; }
    CWaveRealValuesCalc* realValuesCalc() const { return m_realValuesCalc.get(); }

    // Profile and display caches. Every object is handed out locked and must be unlocked
    // with the same arguments.
    CToneProfileCacheSample* getToneProfileCacheSample(int index, int channel, bool stdGrid, bool smoothed);
    void unlockToneProfileCacheSample(const CToneProfileCacheSample* sample, int channel, bool stdGrid,
                                      bool smoothed);
    void emptyToneProfileCache();
    CChromProfileCacheSample* getChromProfileCacheSample(int index);
    void unlockChromProfileCacheSample(const CChromProfileCacheSample* sample);
    void emptyChromProfileCache();
    CCarpetCacheSample* getCarpetCacheSample(int index);
    void unlockCarpetCacheSample(const CCarpetCacheSample* sample);
    void emptyCarpetCache();
    CCarpetCacheSample* getCarpetEcoCacheSample(int index);
    void unlockCarpetEcoCacheSample(const CCarpetCacheSample* sample);
    void emptyCarpetEcoCache();
    // The same caches for a CEnvCacheHold, which unlocks what it took on every way out.
    CEnvCache<CToneProfileCacheSample>& toneProfileCache(int channel, bool stdGrid, bool smoothed);
    CEnvCache<CChromProfileCacheSample>& chromProfileCache();
    CEnvCache<CCarpetCacheSample>& carpetEcoCache();

    // Computes the carpet frames first..last on the parallel loop; false when cancelled.
    bool calcCarpet(int first, int last, CBackgrWorkProt* prot);
    // Per pitch the part of the frame's amplitude that persists through the window.
    void getCarpetBackgrAmpl(int frame, int channel, int window, int k, std::vector<double>& out);
    // The same for the frames first..last (out[frame - first]); cheaper than frame by frame.
    void getCarpetBackgrAmpls(int first, int last, int channel, int window, int k,
                              std::vector<std::vector<double>>& out);

    // Frame computation.
    void calcCarpetSample(int frame);
    void getOnsetProfile(int frame, int channel, std::vector<double>& out);
    void buildRedToneProfile(const std::vector<double>& profile, std::vector<double>& out) const;
    void correctOTProfile(std::vector<COTStruct>& otProfile) const;

    // Tuning and key estimation (0 done, 1 no result, 2 cancelled).
    int calcStdPitchFrq(int channel, int first, int last, double& stdPitchFrq, double& spread,
                        CBackgrWorkProt* prot) const;
    int calcKey(int channel, int first, int last, int count, std::vector<RecogKey>& keys,
                std::vector<double>& scores, CBackgrWorkProt* prot) const;

    // Index counts of the 440 Hz grid (880 and 1380 for 21..108).
    int numBasePitchesT0() const { return m_numBaseT0; }
    int numExtPitchesT0() const { return m_numExtT0; }
    const COTProfileFormat& otFormatRed() const { return m_otFormatRed; }

    // Per-thread scratch lists of the frame computation.
    struct Scratch;

private:
    enum { NUM_TONE_CACHES = 12 };

    static int toneCacheIndex(int channel, bool stdGrid, bool smoothed);
    int effectiveChannel(int channel) const;
    void checkInit(const char* func) const;
    void initToneCaches();
    void initReducedGrid();

    void calcCarpetSampleMono(int frame, Scratch& s);
    void calcCarpetSampleStereo(int frame, Scratch& s);
    void shareRed(const std::vector<double>& red, COTRows& ot, COTRows& plaus) const;
    void shareFine(const std::vector<double>& fine, const std::vector<COTStruct>& plaus,
                   std::vector<COTStruct>& out) const;

    bool initialised = false;
    CWaveSpectrum* m_spectrum[2] = {nullptr, nullptr};
    int m_numSpecs = 1;
    CToneCarpet* m_toneCarpet = nullptr;
    int m_minPitch = 0, m_maxPitch = 0, m_numPitches = 0, m_maxExtPitch = 0, m_numExtPitches = 0;
    double m_stdPitchFrq = 440;
    double m_stdPitchShift = 0;
    int m_pitchIndShift = 0;
    int m_numFrqs = 0, m_numSamples = 0;
    COTProfileFormat m_otFormatT0, m_otFormatT1;
    int m_numBaseT0 = 0, m_numExtT0 = 0;

    CToneProfileCacheCreator m_toneCreators[NUM_TONE_CACHES];
    CChromProfileCacheCreator m_chromCreator;
    std::unique_ptr<CWaveRealValuesCalc> m_realValuesCalc;
    CCarpetCacheSampleCreator m_carpetCreator, m_carpetEcoCreator;

    int m_redSteps = 3;
    COTProfileFormat m_otFormatRed;
    int m_numBaseRed = 0, m_numExtRed = 0;
    std::vector<int> m_redMap;
    COTMap m_redOTMap;
    COTMap m_fineOTMap;
    COTProfileFilter m_otFilter; // CEffFilter(16, 5, 1.4, true) over whole profiles
    CRedSharing m_redSharing;    // the iterations on the reduced grid, with that filter
    CF0ToneMapInfo m_f0Info;

    // Declared last: destroyed first, while the creators they call still exist.
    CEnvCache<CToneProfileCacheSample> m_toneCaches[NUM_TONE_CACHES];
    CEnvCache<CChromProfileCacheSample> m_chromCache;
    CEnvCache<CCarpetCacheSample> m_carpetCache, m_carpetEcoCache;
};
