#pragma once
// One time frame of a spectrum: per frequency line an 8-bit amplitude code, an 8-bit
// phase code and a 16-bit frequency-offset code (4 bytes a line), plus the frame's
// exact start time.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "valueCodes.h"

// One spectral line. Codes: amplitude `realc8` (127 is 0.0, 254 is 1.0), phase
// `real8<2>` (127 is phase 0) relative to the line's phase-0 shift, frequency offset
// `real16<1>` in -60..60 Hz (32767 is 0 Hz).
struct CFrqPhase {
    static constexpr uint8_t AMPL_ZERO = 127;
    static constexpr uint8_t PHASE_ZERO = 127;
    static constexpr uint16_t OFFSET_ZERO = 32767;

    uint8_t ampl = AMPL_ZERO;
    uint8_t phase = PHASE_ZERO;
    uint16_t frqOffset = OFFSET_ZERO;

    // Inline: the spectrum's users decode every line of every frame.
    double getAmpl() const { return REALC8_VALUE[0][ampl]; }
    double getPhase() const { return REAL8_VALUE[2][phase]; }          // stored (relative) phase in radians
    double getFrqOffset() const { return decodeReal16(1, frqOffset); } // Hz
    void setAmpl(double a);
    void setPhase(double p);
    void setFrqOffset(double hz); // clamped to the end codes at +-60 Hz

    // Sets each selected field to the code of 0.
    void clear(bool ampl, bool phase, bool offset);
};
static_assert(sizeof(CFrqPhase) == 4, "a spectral line must stay 4 bytes");

class CSpecSample {
public:
    CSpecSample() : m_lines(1) {}

    // Added lines get the codes of 0; existing lines keep theirs.
    void setSize(int n) { m_lines.resize(size_t(n)); }
    int getSize() const { return int(m_lines.size()); }

    CFrqPhase& operator[](int k) { return m_lines[size_t(k)]; }
    const CFrqPhase& operator[](int k) const { return m_lines[size_t(k)]; }
    std::vector<CFrqPhase>& lines() { return m_lines; }
    const std::vector<CFrqPhase>& lines() const { return m_lines; }

    // Raw stored start time in seconds; negative means "not set".
    void setExactTime(double t) { m_exactTime = t; }
    double getExactTime() const { return m_exactTime; }

    void clear(bool ampl, bool phase, bool offset);
    void scaleAmpl(double f);
    // a holds one amplitude per line; phases and offsets stay.
    void setAmpl(const std::vector<double>& a);
    void getAmpl(std::vector<double>& a) const;
    // Scales the decoded amplitudes to Euclidean norm 1; a silent frame first gets a
    // fixed shape (a plateau between two zero lines).
    void normalize();

    // All three codes of every line; the exact time is not copied.
    void copyFrom(const CSpecSample& src);
    void copyAmplFrom(const CSpecSample& src);

private:
    std::vector<CFrqPhase> m_lines;
    double m_exactTime = -1.0;
};

// Euclidean norm of the decoded amplitudes; 0 for a frame without lines.
double abs(const CSpecSample& s);
