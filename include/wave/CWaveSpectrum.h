#pragma once
// Time-frequency spectrum of one audio channel: a grid of frequency lines shared by all
// frames, the frames themselves, and the configuration of the analysis that made them
// (source rate, FFT or free grid, window, and the point in the window to which the
// stored phases refer).
#include <complex>
#include <vector>

#include "wave/CSpecSample.h"

class CArchive;
class CBackgrWorkProt;
class CFrqEnvelope;
class CWaveFilterMask;

class CWaveSpectrum {
public:
    CWaveSpectrum();
    CWaveSpectrum(const CWaveSpectrum&) = delete;
    CWaveSpectrum& operator=(const CWaveSpectrum&) = delete;

    // ---- sizes
    int setNumSamples(int n);
    int getNumSamples() const { return m_numSamples; }
    void setNumFrqs(int n);
    int getNumFrqs() const { return m_numFrqs; }
    void setSize(int numSamples, int numFrqs);

    CSpecSample& getSample(int i) { return m_samples[size_t(i)]; }
    const CSpecSample& getSample(int i) const { return m_samples[size_t(i)]; }
    CSpecSample& operator[](int i) { return m_samples[size_t(i)]; }
    const CSpecSample& operator[](int i) const { return m_samples[size_t(i)]; }

    // ---- time
    void setSampleRate(double rate) { m_sampleRate = rate; }
    double getSampleRate() const { return m_sampleRate; }
    double getTickL() const { return 1.0 / m_sampleRate; }
    // The frame's exact time when set, otherwise its nominal time i / sampleRate.
    double getSampleTime(int i) const;

    // ---- grid
    void setFrqs(const std::vector<double>& f);
    void getFrqs(std::vector<double>& f) const { f = m_frqs; }
    const std::vector<double>& frqs() const { return m_frqs; }
    double getFrq(int k) const { return m_frqs[size_t(k)]; }
    double getMaxFrq() const { return m_numFrqs > 0 ? m_frqs[size_t(m_numFrqs - 1)] : 0.0; }
    void setFFTFrqs(int rate, int size);
    void setPitchFrqs(int firstPitch, double stdFrq, bool zeroLine);
    // Nearest line to f. On an FFT grid clamped to 1..numFrqs-1 (line 0 is never given).
    int getNearestFrqInd(double f) const;
    // FFT grid without clamping at the top: RND(f / line spacing), at least 1.
    int getNearestFrqIndInv(double f) const;
    void setEffFrqLineMults(const std::vector<int>& m);
    void getEffFrqLineMults(std::vector<int>& m) const { m = m_effFrqLineMults; }
    int getEffFrqLineMult(int k) const { return m_effFrqLineMults[size_t(k)]; }
    // Length in seconds of the FFT window of an FFT grid; 0 without a usable grid.
    double getFFTWindowTime() const;
    double calcIFFTRate(double x) const;

    // ---- configuration
    void setWaveRate(int rate) { m_waveRate = rate; }
    int getWaveRate() const { return m_waveRate; }
    void setFFTMode(bool on) { m_fftMode = on; }
    bool isFFTMode() const { return m_fftMode; }
    void setWindowType(int type, double param);
    void getWindowType(int& type, double& param) const;
    void setPhasePoint(double t);
    double getPhasePoint() const { return m_phasePoint; }
    void copyConfigFrom(const CWaveSpectrum& src);
    // k >= 0: line k's phase-0 shift; k < 0: every line.
    void updatePh0Shifts(int k);
    unsigned char getPh0Shift(int k) const { return m_ph0Shifts[size_t(k)]; }

    // ---- phases: codes at the window start
    void setPhase0(CSpecSample& s, int k, unsigned char phaseCode) const;
    unsigned char getPhase0(const CSpecSample& s, int k) const;

    // ---- amplitudes
    void scaleAmpl(int first, int last, double f);

    // ---- archive. Loading: loadCount (when given) limits the frames read and receives
    // the stored count. False when the protocol asked to stop or the data is damaged
    // (the archive's status then tells which).
    bool serialize(CArchive& ar, bool withOffsets, int* loadCount = nullptr, CBackgrWorkProt* prot = nullptr);

    // ---- filling from and for the Fourier transform
    // s takes the half spectrum of a transform of size n (n < 0: the size of X).
    void fillFromFFT(CSpecSample& s, const std::vector<std::complex<double>>& X, int n = -1) const;
    // The same from a transform kept as real parts re and imaginary parts im: values 0..n/2
    // when `whole` (the transform has n values), else 0..n/2-1 (the lower part of a larger one).
    void fillFromFFT(CSpecSample& s, const double* re, const double* im, int n, bool whole) const;
    // The full input of an inverse transform of size 2 (lines - 1) built from s.
    void fillValuesForIFFT(const CSpecSample& s, std::vector<std::complex<double>>& out) const;

    // ---- real frequencies from the phase advance between frames
    void calcRealFrqOffset(int i, int k, int step);
    void calcRealFrqOffsets(int i);
    // Line k in every frame through tables; rebuild the frame-step table when the pass
    // starts on another spectrum.
    void calcRealFrqOffsetsLine(int k, bool rebuild);
    void calcAllRealFrqOffsets();
    void calcRealFrqOffsetsMultLine(int k);
    static double getRealFrqArea(double d) { return d * 0.5; }
    double getRealFrq(int i, int k) const;

    // ---- exact frame times on whole source samples
    double calcExactSampleTime(int i) const;
    void adaptExactSampleTimes(int first, int last);

    // ---- channel merge and regrouping
    void getMonoSample(const CSpecSample& left, const CSpecSample& right, CSpecSample& out) const;
    void getMonoDifSample(const CSpecSample& left, const CSpecSample& right, CSpecSample& out) const;
    // One pass flag per line (real8<0> codes: 254 pass, 0 block).
    void getStereoFilterProfile(const CSpecSample& left, const CSpecSample& right, int mode, double minV,
                                double maxV, std::vector<unsigned char>& out) const;
    // srcSample's lines (a frame of src) placed on this FFT grid by their real frequencies.
    void regroupRealFrqs(const CWaveSpectrum* src, const CSpecSample& srcSample, CSpecSample& out, int smooth) const;
    void buildFrqTabSample(const std::vector<double>& frqs, const std::vector<double>& ampls, CSpecSample& out) const;

    // ---- phase continuation and amplitude groups (implemented in spectrumPhases.cpp)
    // Recomputes the phases of frames first..last so that they continue the frame before
    // (frame 0 continues the last one): type 1 per line by its real frequency, type 2 per
    // amplitude group with smoothing half width `width`; other types do nothing. Only the
    // lines the mask admits (non-zero flag; no mask: all) are changed.
    void correctPhasesArea(int first, int last, int type, int width,
                           const std::vector<unsigned char>* mask = nullptr);
    // Frames 1..numSamples-1, unless the spectrum has exactly one frame.
    void correctPhases(int type, int width = 0);
    // Decoded line amplitudes of s (or the mean of s and s2) smoothed across lines with
    // a triangle of half width `width`; plateaus alternate by 1e-9 to keep strict peaks.
    void getSmoothedAmpl(const CSpecSample& s, int width, std::vector<double>& out,
                         const CSpecSample* s2 = nullptr) const;
    // For every line the peak line of its amplitude group, and optionally the group's
    // first and last line.
    void splitAmplInGroups(const std::vector<double>& a, std::vector<int>& groupOf,
                           std::vector<int>* groupFirst = nullptr, std::vector<int>* groupLast = nullptr) const;

    // ---- overtone amplitudes (implemented in CFrqEnvelope.cpp)
    // amps[n] = the largest amplitude among the lines whose real frequency rounds to
    // overtone n + 1 of f0 in frame s; with s2 the two-channel mean.
    void calcOTAmpl(const CSpecSample& s, double f0, int otCount, std::vector<double>& amps,
                    const CSpecSample* s2 = nullptr) const;

    // ---- pitch measures, weight tables and pitch shift (implemented in spectrumPitch.cpp)
    // Per line the number of lines up to the line `semitones` higher; never decreasing.
    void getPitchAreaSizes(double semitones, std::vector<int>& sizes) const;
    // The frame's amplitudes smoothed across lines over a constant pitch interval.
    void getSmoothedPitchAmpl(int frame, double semitones, int windowType, double windowParam,
                              std::vector<double>& out) const;
    // Standard pitch (Hz) and spread (semitones) of the strong lines of frames first..last
    // of this and the optional second spectrum; false (outputs unchanged) without any.
    bool calcStdPitchFrq(int first, int last, double& stdFrq, double& stdDev,
                         const CWaveSpectrum* second = nullptr) const;
    // Of the count pitches firstPitch + c x step, the fundamental whose harmonics lie
    // nearest to the frame's amplitude-weighted real frequencies.
    double calcPitch(int frame, double firstPitch, double step, int count) const;
    // -1..1: how much the amplitudes around frq look like a peak (0: flat or silent).
    double calcPeakMeasure(int frame, double frq, double semitones) const;

    // Tables of one value per line. Linear ramps between weights at anchor lines (the
    // range start, the lines of frqs, the last line); weights holds frqs.size() + 2 values.
    void createFrqWeightTabLin(const std::vector<double>& frqs, const std::vector<double>& weights,
                               std::vector<double>& out) const;
    // A window peak of height 1 over each frequency, `semitones` wide on either side.
    void createFrqCombTab(const std::vector<double>& frqs, double semitones, int windowType, double windowParam,
                          std::vector<double>& out) const;
    // Per entry a plateau of its value from loFrqs to hiFrqs, widened by add1Semitones and
    // fading out over fuzzySemitones; the widenings are limited in lines.
    void createFrqCombPiTab(const std::vector<double>& loFrqs, const std::vector<double>& hiFrqs,
                            const std::vector<double>& values, double add1Semitones, double fuzzySemitones,
                            int add1Min, int add1Max, int fuzzyMin, int fuzzyMax, std::vector<double>& out) const;

    // Moves every amplitude group of frames first..last by `semitones` on the FFT grid;
    // mode 2 smooths the amplitudes by `width` before grouping. With env the moved lines
    // are rescaled so that the sound keeps the envelope's timbre.
    void shiftPitch(int first, int last, double semitones, int mode, int width = 0, CFrqEnvelope* env = nullptr);

    // ---- spectrum filters (implemented in spectrumFilters.cpp)
    // In-place filters on frames first..last (inclusive). Lines below the first analysis
    // line (the mean line of a grid starting at 0 Hz) are never changed; silencing a line
    // sets its amplitude to 0. The ...Sample companions copy one frame into out and
    // filter only that copy.

    // Keeps a line only where its real frequency moves by at most maxDev Hz within the
    // `before` frames before and `after` frames after; the range's border frames, which
    // lack that context, are silenced.
    void filterConsistRealFrqs(int first, int last, int before, int after, double maxDev);
    // Keeps a line only in runs of `count` frames (every effFrqLineMults-th frame with
    // useMults) whose pitch deviation from the grid stays within maxDev and around its
    // mean within maxSpread (0 switches a test off); with correct the run's lines move
    // to the run's mean pitch.
    void filterConsistRealPitches(int first, int last, int count, double maxDev, double maxSpread, bool correct,
                                  bool useMults);
    // Background of a line over time: the minimum, a window-weighted mean, or (Smooth2)
    // the mean of the `length` frames before. subtract keeps the part above it instead.
    void filterBackgroundMin(int first, int last, int halfWidth, bool subtract);
    void filterBackgroundSmooth(int first, int last, int halfWidth, int windowType, double windowParam,
                                bool subtract);
    void getBackgroundSmoothSample(int first, int last, int frame, int halfWidth, int windowType,
                                   double windowParam, bool subtract, CSpecSample& out) const;
    void filterBackgroundSmooth2(int first, int last, int length, bool subtract);
    void getBackgroundSmooth2Sample(int first, int frame, int length, bool subtract, CSpecSample& out) const;
    // Silences amplitudes below threshold.
    void filterThreshold(int first, int last, double threshold);
    // Replaces every frame by getSmoothedPitchAmpl.
    void filterPitchSmooth(int first, int last, double semitones, int windowType, double windowParam);
    // Harmonic part: only the peak line of each smoothed amplitude group that stands
    // peakFactor above the group's borders. Noise part: the floor between the borders,
    // with random phases and offsets when randomise is set.
    void filterHarmonicNoise(int first, int last, double semitones, int windowType, double windowParam,
                             double peakFactor, bool harmonic, bool randomise);
    // Harmonic part: the lines whose peak measure exceeds threshold (half width from the
    // pitch interval, at least 3 lines; Noise3: a fixed half width); noise part: the
    // others, with random phases and offsets.
    void filterHarmonicNoise2(int first, int last, double semitones, double threshold, bool harmonic);
    void getHarmonicNoiseAmpl2(int frame, double semitones, double threshold, bool harmonic,
                               std::vector<double>& out) const;
    void filterHarmonicNoise3(int first, int last, int halfWidth, bool harmonic, double threshold);
    // Weighted sums of neighbouring cells over the mask divided by its norm (a norm of 0
    // counts as 1). mode 0 takes the sum, 1 the larger, 2 the smaller of sum and line;
    // weights (one per line) blend the result with the old amplitude.
    void filterMask(int first, int last, const CWaveFilterMask& mask, int mode, const std::vector<double>* weights);
    void getFilterMaskSample(int first, int last, int frame, const CWaveFilterMask& mask, int mode,
                             const std::vector<double>* weights, CSpecSample& out) const;
    double getFilterMaskValue(int first, int last, int frame, int line, const CWaveFilterMask& mask) const;
    // Grey-scale morphology over the mask's non-zero cells within the given frames and lines.
    void doDilation(int firstFrame, int lastFrame, int firstLine, int lastLine, const CWaveFilterMask& mask);
    void doErosion(int firstFrame, int lastFrame, int firstLine, int lastLine, const CWaveFilterMask& mask);
    // count erosions then count dilations (opening), or the other way round (closing).
    void doOpening(int firstFrame, int lastFrame, int firstLine, int lastLine, const CWaveFilterMask& mask,
                   int count);
    void doClosing(int firstFrame, int lastFrame, int firstLine, int lastLine, const CWaveFilterMask& mask,
                   int count);

private:
    unsigned char ph0ShiftOf(double frq) const;
    // RND(f / frqs[1]); needs two lines with frqs[1] > 0.
    int fftLineOf(double f) const;
    // calcRealFrqOffsetsLine for the lines k0..k1 at once.
    void calcRealFrqOffsetsBand(int k0, int k1, bool rebuild);
    bool hasFFTGrid() const;
    void resizeLineTables();
    void mergeChannels(const CSpecSample& left, const CSpecSample& right, CSpecSample& out, bool difference,
                       const char* failMessage) const;
    void loadFrames(CArchive& ar, bool withOffsets, int storedCount, int loadCount, CBackgrWorkProt* prot,
                    bool& stopped);

    int m_numSamples;
    int m_numFrqs;
    double m_sampleRate;
    std::vector<double> m_frqs;
    std::vector<int> m_effFrqLineMults;
    std::vector<unsigned char> m_ph0Shifts;
    std::vector<CSpecSample> m_samples;
    int m_waveRate;
    bool m_fftMode;
    int m_windowType;
    double m_windowParam;
    double m_phasePoint;
};

// Pitch conversions (MIDI pitch numbers, pitch 69 at the standard frequency).
double pitchToFrq(double stdFrq, double pitch);
double frqToPitch(double stdFrq, double frq);
double pitchShiftToFrqFact(double semitones);
