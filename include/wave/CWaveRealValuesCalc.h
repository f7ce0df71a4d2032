#pragma once
// Amplitude, phase and instantaneous frequency of the signal that a range of FFT lines
// of one frame describes, at chosen times inside the analysis window. The lines are
// summed as complex phasors turned to the time; dividing by the window value there
// undoes the analysis window.
#include <complex>
#include <vector>

class CSpecSample;
class CWaveSpectrum;

class CWaveRealValuesCalc {
public:
    CWaveRealValuesCalc() = default;

    // Prepares the phasor tables for the spectrum's line grid and the times (seconds
    // relative to the spectrum's phase point). The spectrum is not owned.
    void init(CWaveSpectrum* spectrum, const std::vector<double>& times);

    // Fills each requested output (null pointers are skipped) from the lines
    // fromLine..toLine of the frame at times[timeIndex]. An empty range leaves frq as it is.
    void calcRealValues(const CSpecSample& frame, int fromLine, int toLine, int timeIndex, double* ampl, double* phase,
                        double* frq);

    bool isInit() const { return initialised; }

private:
    // Sum of the lines' phasors with the given table (kernels or kernelsDt).
    std::complex<double> sumPhasors(const std::vector<std::complex<double>>& table, const CSpecSample& frame,
                                    int fromLine, int toLine, int timeIndex) const;
    size_t kernelIndex(int timeIndex, int line, int phaseCode) const
    {
        return (size_t(timeIndex) * numLines + line) * 256 + phaseCode;
    }
    double strongestLineFrq(const CSpecSample& frame, int fromLine, int toLine, bool& found) const;

    bool initialised = false;
    double dt = 1e-6;
    CWaveSpectrum* spectrum = nullptr;
    int numTimes = 0;
    int numLines = 0;
    // [time][line][phase code]: e^(i (phase - 2 pi f(line) time)), and the same at time + dt.
    std::vector<std::complex<double>> kernels;
    std::vector<std::complex<double>> kernelsDt;
    // Per time: 1 / window value there, 0 where the window is not positive.
    std::vector<double> windowNorms;
};
