#pragma once
// Accumulates weighted spectrum frames into one frame: amplitudes add, frequency
// offsets average weighted by amplitude, and each line keeps the phase of its
// strongest contribution.
#include <vector>

class CSpecSample;

class CSampleAddition {
public:
    // skipLine0: line 0 (the frame mean) adds as an amplitude only.
    CSampleAddition(int size, bool skipLine0);

    // Adds one frame weighted by weight; nothing for weight 0.
    void add(const CSpecSample& frame, double weight);
    // Resets lines first..last.
    void clearArea(int first, int last);
    // Writes the accumulated frame, resized to the line count of the sums.
    void getResult(CSpecSample& frame) const;
    void getResultAmpl(std::vector<double>& ampl) const { ampl = amplSum; }

private:
    friend class CSampleAdditionStereo;

    // Adds amplitudes and weighted offsets (not the phases) of one frame.
    void addSums(const CSpecSample& frame, double weight);
    // Number of lines of a frame that take part in a sum.
    int usedLines(const CSpecSample& frame) const;

    int size;
    int firstLine;
    std::vector<double> amplSum;
    std::vector<double> offsetSum;
    std::vector<unsigned char> phases;
    std::vector<double> maxAmpl;
};
