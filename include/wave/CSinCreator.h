#pragma once
// Recursive sine oscillator: ampl * sin(2 pi frq dt n - phase), n = 0, 1, 2, ...,
// one multiplication per value.
class CSinCreator {
public:
    CSinCreator() = default;

    // False (and stopped) unless dt > 0 and the frequency lies strictly between
    // 0.0005 and 0.4995 times the sample rate 1 / dt.
    bool init(double frq, double ampl, double phase, double dt);
    // The next value; 0 while not started.
    double nextValue();

private:
    int m_count = -1;
    double m_coef = 0.0;
    double m_y0 = 0.0;
    double m_y1 = 0.0;
};
