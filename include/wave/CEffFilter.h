#pragma once
// Normalised smoothing of vectors of a fixed length with weights that decay
// exponentially with the distance, computed in linear time with running sums.
#include <vector>

#include "wave/CFilterWindow.h"

class CEffFilter {
public:
    CEffFilter() = default;

    // Weights base^(1 - |k|) for 1 <= |k| <= halfWidth, the centre weighs base unless
    // excluded. Invalid arguments are broken invariants.
    void init(int vecSize, int halfWidth, double base, bool excludeCentre);
    bool isInit() const { return m_initialised; }

    // out[i] = weighted mean of in over the neighbours of i inside the vector;
    // both vectors hold vecSize elements.
    void filter(const std::vector<double>& in, std::vector<double>& out) const;

    const std::vector<double>& getNorm() const { return m_norm; }

private:
    void runningSums(const double* x, double* out) const;

    bool m_initialised = false;
    int m_vecSize = 0;
    int m_halfWidth = 0;
    double m_base = 1.0;
    bool m_excludeCentre = false;
    CFilterWindow m_kernel;
    double m_centreWeight = 0.0;
    double m_edgeWeight = 0.0;
    std::vector<double> m_norm;
};
