#pragma once
// One channel of audio as float samples (nominally -1..1) with its sample rate.
// Stereo audio is always a pair of pools of equal length and rate.
#include <QString>
#include <vector>

class CArchive;

// Waveforms of period 2 pi for CWavePool::addSignal.
double signalSin(double x);
double signalRect(double x);
double signalTriangInc(double x);
double signalTriangDec(double x);

class CWavePool {
public:
    CWavePool();
    explicit CWavePool(int n);

    void setSize(int n, bool reserveExact);
    int getSize() const { return int(samples.size()); }
    void setRate(int r) { rate = r; }
    int getRate() const { return rate; }
    double getTickL() const { return 1.0 / rate; }

    float* data() { return samples.data(); }
    const float* data() const { return samples.data(); }
    float& operator[](int i) { return samples[size_t(i)]; }
    float operator[](int i) const { return samples[size_t(i)]; }
    std::vector<float>& getSamples() { return samples; }
    const std::vector<float>& getSamples() const { return samples; }

    // Range arguments are inclusive and unchecked: 0 <= first, last < size.
    void insertSamples(int index, int n);
    void delArea(int first, int last);
    void cutToArea(int first, int last);
    void copyFrom(CWavePool& src);
    void resetValues(int first, int last);
    void resetValues();
    void scaleValues(int first, int last, double f);
    void scaleValues(double f);

    void addSignal(int first, int last, double (*shape)(double), double frq, double ampl, double phase,
                   double amDepth, double amFrq, double amPhase, double fmDepth, double fmFrq, double fmPhase);
    void addSignal(double (*shape)(double), double frq, double ampl, double phase, double amDepth,
                   double amFrq, double amPhase, double fmDepth, double fmFrq, double fmPhase);
    void addNoise(int first, int last, double ampl);
    void addNoise(double ampl);

    bool cutToFit(int first, int last, bool testOnly);
    bool cutToFit(bool testOnly);
    bool scaleToFit(int first, int last, bool testOnly);
    bool scaleToFit(bool testOnly);
    static bool scaleToFitStereo(CWavePool** pools, int first, int last);
    static bool scaleToFitStereo(CWavePool** pools, int first, int last, bool testOnly);
    static bool scaleToFitStereo(CWavePool** pools, bool testOnly);
    static bool scaleToFitStereo(CWavePool** pools);

    double makeMean0(int first, int last, bool testOnly);
    double makeMean0(bool testOnly);
    double getRMS(int first, int last) const;
    double getRMS() const;

    static QString getWavePoolStToMoText(int mode);

    // Plain archive form: int32 rate, int32 n, n x int16.
    void serialize(CArchive& ar);
    // Run-length coded form of the same samples.
    void serializeRLE(CArchive& ar, int minRepeat);

    // Conversion used by the archives and the WAV files.
    static short toInt16(float x);
    static float fromInt16(short v) { return float(v * (1.0 / 32768.0)); }

private:
    int rate = 10000;
    std::vector<float> samples;
};

// One mono sample of a channel pair; mode 0 mean, 1 left, 2 right, 3 half the difference.
float getWavePoolStToMoSample(const CWavePool* left, const CWavePool* right, int mode, int index);
// The mono samples first..first+n-1 into out, each the value getWavePoolStToMoSample gives; the
// spectrum reads whole windows at a time.
void getWavePoolStToMoSamples(const CWavePool* left, const CWavePool* right, int mode, int first, int n, float* out);
// samples[0] + samples[1] + ... + samples[n - 1] in double, added in this order (the same
// double, found faster where the order cannot matter).
double sumOfSamples(const float* samples, int n);

struct RunLengthArea {
    int first = 0;
    int last = 0;
    int length = 0;
    bool repeated = false;
    short value = 0;
};

void encodeRunLength(const std::vector<short>& values, int minRepeat, std::vector<RunLengthArea>& areas);
void serializeVecRLE(CArchive& ar, std::vector<short>& values, int minRepeat, void (*serElem)(CArchive&, short&));
