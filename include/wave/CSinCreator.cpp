/*
 * Generates a sine by the recurrence y[n] = 2cos(w) y[n-1] - y[n-2], where init seeds the first
 * two exact values.
 */
#include "wave/CSinCreator.h"

#include <cmath>

bool CSinCreator::init(double frq, double ampl, double phase, double dt)
{
    // The negated comparisons also reject NaN inputs.
    if (!(dt > 0) || !(0.0005 / dt < frq && frq < 0.4995 / dt)) {
        m_count = -1;
        return false;
    }
    const double w = 2 * M_PI * frq * dt;
    m_coef = 2 * std::cos(w);
    m_y0 = ampl * std::sin(-phase);
    m_y1 = ampl * std::sin(w - phase);
    m_count = 0;
    return true;
}

double CSinCreator::nextValue()
{
    switch (m_count) {
    case -1:
        return 0.0;
    case 0:
        m_count = 1;
        return m_y0;
    case 1:
        m_count = 2;
        return m_y1;
    // Each later value follows from the two before it.
    default: {
        const double y = m_coef * m_y1 - m_y0;
        m_y0 = m_y1;
        m_y1 = y;
        return y;
    }
    }
}
