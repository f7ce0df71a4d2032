#include "wave/CSampleAddition.h"

#include "wave/CSpecSample.h"

#include <algorithm>

CSampleAddition::CSampleAddition(int size, bool skipLine0)
    : size(std::max(0, size)), firstLine(skipLine0 ? 1 : 0), amplSum(this->size, 0.0), offsetSum(this->size, 0.0),
      phases(this->size, CFrqPhase::PHASE_ZERO), maxAmpl(this->size, 0.0)
{
}

int CSampleAddition::usedLines(const CSpecSample& frame) const
{
    return std::min(frame.getSize(), size);
}

void CSampleAddition::addSums(const CSpecSample& frame, double weight)
{
    const int n = usedLines(frame);
    if (firstLine == 1 && n > 0)
        amplSum[0] += frame[0].getAmpl() * weight;
    for (int k = firstLine; k < n; ++k) {
        const CFrqPhase& line = frame[k];
        double a = line.getAmpl() * weight;
        amplSum[k] += a;
        offsetSum[k] += a * line.getFrqOffset();
    }
}

void CSampleAddition::add(const CSpecSample& frame, double weight)
{
    if (weight == 0)
        return;
    addSums(frame, weight);
    const int n = usedLines(frame);
    for (int k = firstLine; k < n; ++k) {
        double a = frame[k].getAmpl() * weight;
        // Strict comparison: on a tie the earlier frame's phase stays, and a line whose weighted
        // amplitude never rises above 0 keeps the zero phase code.
        if (a > maxAmpl[k]) {
            maxAmpl[k] = a;
            phases[k] = frame[k].phase;
        }
    }
}

void CSampleAddition::clearArea(int first, int last)
{
    for (int k = std::max(first, 0); k <= std::min(last, size - 1); ++k) {
        amplSum[k] = 0;
        offsetSum[k] = 0;
        phases[k] = CFrqPhase::PHASE_ZERO;
        maxAmpl[k] = 0;
    }
}

void CSampleAddition::getResult(CSpecSample& frame) const
{
    frame.setSize(size);
    if (firstLine == 1 && size > 0) {
        CFrqPhase& line = frame[0];
        line.setAmpl(amplSum[0]);
        line.phase = CFrqPhase::PHASE_ZERO;
        line.frqOffset = CFrqPhase::OFFSET_ZERO;
    }
    for (int k = firstLine; k < size; ++k) {
        CFrqPhase& line = frame[k];
        line.setAmpl(amplSum[k]);
        line.phase = phases[k];
        // Offsets beyond the code range are stored as its end codes.
        if (amplSum[k] > 1e-9)
            line.setFrqOffset(offsetSum[k] / amplSum[k]);
        else
            line.frqOffset = CFrqPhase::OFFSET_ZERO;
    }
}
