#pragma once

// Maps the real range [x0, x1] linearly onto [y0, y1]; the views convert times, pitches,
// frequencies and tempi to pixels with it.
class CUniScale
{
public:
    // Ends the program through ERR when either range is empty.
    void init(double x0, double x1, double y0, double y1);

    // clamp limits the argument to its range first; either range may run downwards.
    double xToY(double x, bool clamp = false) const;
    double yToX(double y, bool clamp = false) const;

    double getX0() const { return x0; }
    double getX1() const { return x1; }
    double getY0() const { return y0; }
    double getY1() const { return y1; }

private:
    double x0 = 0;
    double x1 = 1;
    double y0 = 0;
    double y1 = 1;
};
