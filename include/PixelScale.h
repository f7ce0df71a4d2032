#pragma once

namespace MrvHelper {

// The widget library's pixel scale: pixel p0 shows val0, pixel p1 shows val1 (val1 may be
// the smaller value: a scale that runs downwards). Same mapping as CPixelScale, without the
// ruler lines.
class PixelScale
{
public:
    // Ends the program through MrvHelper::ERR unless p0 < p1 and val0 != val1.
    void init(int p0, int p1, double val0, double val1);

    double pixToD(int p) const;
    int dToPix(double v) const;
    double dToPixD(double v) const;

    int getP0() const { return p0; }
    int getP1() const { return p1; }
    double getVal0() const { return val0; }
    double getVal1() const { return val1; }

private:
    int p0 = 0;
    int p1 = 1;
    double val0 = 0;
    double val1 = 1;
};

} // namespace MrvHelper
