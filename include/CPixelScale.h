#pragma once

#include <QString>

#include <vector>

// Maps an integer pixel range onto a value range and places ruler lines on it: pixel p0
// shows val0, pixel p1 shows val1 (val1 may be the smaller value: a scale that runs
// downwards, such as a frequency axis with the high values on top).
class CPixelScale
{
public:
    // Ends the program through ERR unless p0 < p1 and val0 != val1.
    void init(int p0, int p1, double val0, double val1);

    // val0 and val1 exactly at the ends, linear in between.
    double pixToD(int p) const;
    // The pixel of a value, rounded with halves away from zero.
    int dToPix(double v) const;
    double dToPixD(double v) const;

    // Decimal ruler lines. For exponents e from minExp to maxExp the first step that keeps
    // main lines at least minMainDist and help lines at least minHelpDist pixels apart is
    // taken: main 10^e with help 10^(e-1) (allow1), main 2*10^e or 5*10^e with help 10^e
    // (allow2, allow5). One line per help step inside the pixel range, from the value at p0
    // on: its pixel, level (0 main line; 1 half-way line of a 1-step or any help line of a
    // 2- or 5-step; 2 other help line), value and, in pixD, unrounded pixel. decimals is the
    // number of digits a main-line label needs, stepFactor 1, 2 or 5. No step fits: no lines.
    void calcScaleLines(bool allow1, bool allow2, bool allow5, int minExp, int maxExp, int minHelpDist,
                        int minMainDist, std::vector<int>& pix, std::vector<int>& level, std::vector<double>& values,
                        int& decimals, int& stepFactor, std::vector<double>* pixD) const;

    // Clock-time ruler lines for a scale of seconds (0 <= val0 < val1): steps from 1 ms to
    // 10 h, main lines labelled "mm:ss" ("hh:mm:ss" from one hour, and on hour steps), with
    // the fraction of the second after a comma on steps below one second.
    void calcTimeScaleLines(int minHelpDist, int minMainDist, std::vector<int>& pix, std::vector<int>& level,
                            std::vector<QString>& labels, std::vector<double>* pixD) const;

    int getP0() const { return p0; }
    int getP1() const { return p1; }
    double getVal0() const { return val0; }
    double getVal1() const { return val1; }

private:
    // Calls visit(pixel, level, value, exact pixel) for every line of the help step inside
    // the pixel range. helpPerMain is the number of help steps per main step.
    template <class Visit>
    void walkLines(double help, double main, int helpPerMain, Visit visit) const;

    int p0 = 0;
    int p1 = 1;
    double val0 = 0;
    double val1 = 1;
};
