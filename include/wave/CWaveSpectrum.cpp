/*
 * Holds a time-frequency spectrum: per-frame line data on a grid of line frequencies shared by all
 * frames, plus the analysis configuration. Every grid change ends in updatePh0Shifts, which keeps
 * one phase-shift code per line. setPhase0 and getPhase0 use that code to convert between stored
 * phases and window-start phases. serialize writes the counts, the grid, the frames and then the
 * configuration. On load it checks the counts against the archive, can read only the first frames
 * and skip the rest, and shrinks the spectrum when the archive fails.
 */
#include "wave/CWaveSpectrum.h"

#include <algorithm>
#include <cmath>

#include "CArchive.h"
#include "CBackgrWorkProt.h"
#include "numTools.h"
#include "valueCodes.h"

CWaveSpectrum::CWaveSpectrum()
    : m_numSamples(0), m_numFrqs(0), m_sampleRate(100.0), m_waveRate(10000), m_fftMode(false),
      m_windowType(0), m_windowParam(0.0), m_phasePoint(0.0)
{
    // The default grid is 500 lines spaced 10 Hz apart (0 to 4990 Hz), with 200 frames.
    setSize(200, 500);
    for (int k = 0; k < m_numFrqs; ++k)
        m_frqs[size_t(k)] = 10.0 * k;
    updatePh0Shifts(-1);
}

// ---------------------------------------------------------------- sizes

int CWaveSpectrum::setNumSamples(int n)
{
    n = std::max(n, 0);
    const int old = int(m_samples.size());
    m_samples.resize(size_t(n));
    // Only the new frames are sized to the grid; frames that already existed keep their line
    // count.
    for (int i = old; i < n; ++i)
        m_samples[size_t(i)].setSize(m_numFrqs);
    m_numSamples = n;
    return n;
}

void CWaveSpectrum::setNumFrqs(int n)
{
    m_numFrqs = std::max(n, 0);
    for (CSpecSample& s : m_samples)
        s.setSize(m_numFrqs);
    resizeLineTables();
}

void CWaveSpectrum::setSize(int numSamples, int numFrqs)
{
    m_numSamples = std::max(numSamples, 0);
    m_samples.resize(size_t(m_numSamples));
    // setNumFrqs resizes every frame, including the ones that already existed, and the per-line
    // tables.
    setNumFrqs(numFrqs);
}

void CWaveSpectrum::resizeLineTables()
{
    // Existing entries are kept. New lines get frequency 0 and multiplier 1.
    m_frqs.resize(size_t(m_numFrqs), 0.0);
    m_effFrqLineMults.resize(size_t(m_numFrqs), 1);
    updatePh0Shifts(-1);
}

// ---------------------------------------------------------------- time

double CWaveSpectrum::getSampleTime(int i) const
{
    const double t = m_samples[size_t(i)].getExactTime();
    // A negative exact time means none is set. For example, frame 50 at 100 frames per second
    // gives 0.5 s.
    return t >= 0 ? t : i * (1.0 / m_sampleRate);
}

// ---------------------------------------------------------------- grid

void CWaveSpectrum::setFrqs(const std::vector<double>& f)
{
    m_frqs = f;
    m_frqs.resize(size_t(m_numFrqs), 0.0);
    updatePh0Shifts(-1);
}

void CWaveSpectrum::setFFTFrqs(int rate, int size)
{
    // For example, rate 44100 and size 4096 give a spacing of about 10.77 Hz.
    const double spacing = double(rate) / size;
    for (int k = 0; k < m_numFrqs; ++k)
        m_frqs[size_t(k)] = k * spacing;
    updatePh0Shifts(-1);
}

void CWaveSpectrum::setPitchFrqs(int firstPitch, double stdFrq, bool zeroLine)
{
    int k = 0;
    if (zeroLine && m_numFrqs > 0)
        m_frqs[size_t(k++)] = 0.0;
    for (int p = firstPitch; k < m_numFrqs; ++k, ++p)
        m_frqs[size_t(k)] = stdFrq * std::pow(2.0, (p - 69) / 12.0);
    updatePh0Shifts(-1);
}

bool CWaveSpectrum::hasFFTGrid() const
{
    return m_numFrqs >= 2 && m_frqs[1] > 0;
}

int CWaveSpectrum::fftLineOf(double f) const
{
    return RND(f / m_frqs[1]);
}

int CWaveSpectrum::getNearestFrqInd(double f) const
{
    // A spectrum of fewer than two lines has no FFT line spacing; the scan below
    // then gives its only line (or -1 without lines).
    if (m_fftMode && hasFFTGrid())
        return std::max(std::min(fftLineOf(f), m_numFrqs - 1), 1);
    int i = 0;
    // Finds the first non-zero line at or above f; lines at 0 Hz are never matched.
    while (i < m_numFrqs && !(m_frqs[size_t(i)] != 0.0 && m_frqs[size_t(i)] >= f))
        ++i;
    if (i == m_numFrqs)
        return m_numFrqs - 1;
    // Takes the lower neighbour only when it is non-zero and strictly closer, so an exact midpoint
    // goes to the upper line.
    if (i > 0 && m_frqs[size_t(i - 1)] != 0.0 && m_frqs[size_t(i)] - f > f - m_frqs[size_t(i - 1)])
        return i - 1;
    return i;
}

int CWaveSpectrum::getNearestFrqIndInv(double f) const
{
    if (!hasFFTGrid())
        return 0;
    return std::max(fftLineOf(f), 1);
}

void CWaveSpectrum::setEffFrqLineMults(const std::vector<int>& m)
{
    m_effFrqLineMults = m;
    m_effFrqLineMults.resize(size_t(m_numFrqs), 1);
}

double CWaveSpectrum::getFFTWindowTime() const
{
    // The reciprocal of the spacing; a 10 Hz spacing gives a 0.1 s window.
    return hasFFTGrid() ? 1.0 / m_frqs[1] : 0.0;
}

double CWaveSpectrum::calcIFFTRate(double x) const
{
    return hasFFTGrid() ? 1.0 / ((1.0 / m_frqs[1]) * x) : 0.0;
}

// ---------------------------------------------------------------- configuration

void CWaveSpectrum::setWindowType(int type, double param)
{
    m_windowType = type;
    m_windowParam = param;
}

void CWaveSpectrum::getWindowType(int& type, double& param) const
{
    type = m_windowType;
    param = m_windowParam;
}

void CWaveSpectrum::setPhasePoint(double t)
{
    m_phasePoint = t;
    updatePh0Shifts(-1);
}

void CWaveSpectrum::copyConfigFrom(const CWaveSpectrum& src)
{
    // The frames are resized first, so that they match the copied grid.
    setNumFrqs(src.m_numFrqs);
    m_frqs = src.m_frqs;
    m_effFrqLineMults = src.m_effFrqLineMults;
    m_sampleRate = src.m_sampleRate;
    m_waveRate = src.m_waveRate;
    m_fftMode = src.m_fftMode;
    m_windowType = src.m_windowType;
    m_windowParam = src.m_windowParam;
    m_phasePoint = src.m_phasePoint;
    updatePh0Shifts(-1);
}

unsigned char CWaveSpectrum::ph0ShiftOf(double frq) const
{
    // The phase a partial of this frequency turns through by the phase point, stored as a code.
    return encodeReal8(2, frq * 2 * M_PI * m_phasePoint);
}

void CWaveSpectrum::updatePh0Shifts(int k)
{
    if (k >= 0) {
        // Only the single entry is written; the table must already have numFrqs entries.
        m_ph0Shifts[size_t(k)] = ph0ShiftOf(m_frqs[size_t(k)]);
        return;
    }
    m_ph0Shifts.resize(size_t(m_numFrqs));
    for (int j = 0; j < m_numFrqs; ++j)
        m_ph0Shifts[size_t(j)] = ph0ShiftOf(m_frqs[size_t(j)]);
}

// ---------------------------------------------------------------- phases, amplitudes

void CWaveSpectrum::setPhase0(CSpecSample& s, int k, unsigned char phaseCode) const
{
    // Stores the code difference between the window-start phase and the line's shift. getPhase0
    // adds the shift back, so the two calls undo each other.
    s[k].phase = REAL8_OP2_VALUE[2][CODE_OP_DIFF][phaseCode][m_ph0Shifts[size_t(k)]];
}

unsigned char CWaveSpectrum::getPhase0(const CSpecSample& s, int k) const
{
    return REAL8_OP2_VALUE[2][CODE_OP_SUM][s[k].phase][m_ph0Shifts[size_t(k)]];
}

void CWaveSpectrum::scaleAmpl(int first, int last, double f)
{
    for (int i = first; i <= last; ++i)
        m_samples[size_t(i)].scaleAmpl(f);
}

// ---------------------------------------------------------------- archive

namespace {

// Bytes of one stored frame of F lines: line count, lines, exact time.
qint64 storedFrameBytes(qint64 numFrqs, bool withOffsets)
{
    // 4 bytes for the line count and 8 for the time, plus per line an amplitude byte and a phase
    // byte, and with offsets a 2-byte offset. For example, 500 lines without offsets take 1012
    // bytes.
    return 12 + numFrqs * (withOffsets ? 4 : 2);
}

void skipBytes(CArchive& ar, qint64 n)
{
    while (n > 0) {
        // Skips in pieces of at most 2^30 bytes, since skip takes an int.
        const int chunk = int(std::min<qint64>(n, 1 << 30));
        ar.skip(chunk);
        n -= chunk;
    }
}

bool reportFrame(CBackgrWorkProt* prot, int i, int count)
{
    return !prot || prot->exchangeInfo(double(i) / count);
}

} // namespace

bool CWaveSpectrum::serialize(CArchive& ar, bool withOffsets, int* loadCount, CBackgrWorkProt* prot)
{
    const bool storing = ar.isStoring();
    int numSamples = m_numSamples;
    int numFrqs = m_numFrqs;
    serInt32(ar, numSamples);
    serInt32(ar, numFrqs);
    serDouble(ar, m_sampleRate);
    if (!storing) {
        // Every frame takes at least its line count and exact time; every line of the
        // grid a frequency and a multiplier.
        if (!ar.acceptLoadCount(numFrqs, 12) || !ar.acceptLoadCount(numSamples, 12)) {
            setSize(0, 0);
            return false;
        }
        // The frames are not resized here; loadFrames sizes each frame by its stored line count.
        m_numFrqs = numFrqs;
        m_frqs.resize(size_t(numFrqs));
        m_effFrqLineMults.resize(size_t(numFrqs));
    }
    for (double& f : m_frqs)
        serDouble(ar, f);
    for (int& m : m_effFrqLineMults)
        serInt32(ar, m);

    bool stopped = false;
    if (storing) {
        for (int i = 0; i < m_numSamples && !stopped; ++i) {
            CSpecSample& s = m_samples[size_t(i)];
            int lineCount = s.getSize();
            serInt32(ar, lineCount);
            for (CFrqPhase& l : s.lines()) {
                serBYTE(ar, l.ampl);
                serBYTE(ar, l.phase);
                if (withOffsets)
                    serWORD(ar, l.frqOffset);
            }
            double t = s.getExactTime();
            serDouble(ar, t);
            stopped = !reportFrame(prot, i, m_numSamples);
        }
    } else {
        int toLoad = numSamples;
        if (loadCount) {
            // For example, with 1000 frames stored and *loadCount 100, frames 0 to 99 are read and
            // 900 are skipped, and *loadCount becomes 1000.
            toLoad = std::clamp(*loadCount, 0, numSamples);
            *loadCount = numSamples;
        }
        loadFrames(ar, withOffsets, numSamples, toLoad, prot, stopped);
        if (!ar.isOk()) {
            setSize(0, m_numFrqs);
            return false;
        }
    }
    // A stop leaves the configuration after the frames unwritten or unread.
    if (stopped)
        return false;

    serInt32(ar, m_waveRate);
    serBool32(ar, m_fftMode);
    serInt32(ar, m_windowType);
    serDouble(ar, m_windowParam);
    serDouble(ar, m_phasePoint);
    if (!storing) {
        if (!ar.isOk()) {
            setSize(0, m_numFrqs);
            return false;
        }
        // The shifts are rebuilt only once the phase point has been read, which also fits the
        // shift table to the loaded grid.
        updatePh0Shifts(-1);
    }
    return true;
}

void CWaveSpectrum::loadFrames(CArchive& ar, bool withOffsets, int storedCount, int loadCount,
                               CBackgrWorkProt* prot, bool& stopped)
{
    setNumSamples(loadCount);
    for (int i = 0; i < loadCount; ++i) {
        CSpecSample& s = m_samples[size_t(i)];
        int lineCount = 0;
        serInt32(ar, lineCount);
        // On a rejected count the load returns early, and serialize then checks the archive's
        // status.
        if (!ar.acceptLoadCount(lineCount, withOffsets ? 4 : 2))
            return;
        s.setSize(lineCount);
        for (CFrqPhase& l : s.lines()) {
            serBYTE(ar, l.ampl);
            serBYTE(ar, l.phase);
            if (withOffsets)
                serWORD(ar, l.frqOffset);
        }
        double t = -1.0;
        serDouble(ar, t);
        s.setExactTime(t);
        if (!reportFrame(prot, i, loadCount)) {
            stopped = true;
            return;
        }
    }
    // Frames not loaded are skipped as frames of the grid's line count.
    const qint64 rest = qint64(storedCount - loadCount) * storedFrameBytes(m_numFrqs, withOffsets);
    if (!ar.acceptLoadCount(rest, 1))
        return;
    skipBytes(ar, rest);
}
