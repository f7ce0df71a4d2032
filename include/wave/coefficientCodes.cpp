#include "wave/coefficientCodes.h"

#include "valueCodes.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The phase code is floor(w * 254 / (2 pi) + 0.5) for w = atan2(-re, -im) + pi, the angle of
// the point (im, re) in [0, 2 pi). The code changes at the angles b_c = (c - 0.5) * 2 pi / 254.
// Within one eighth of the circle the angle is base + sign * atan(r) for the ratio r of the
// smaller to the larger of |im| and |re|; so the code follows from where r lies among the
// tangents of the boundaries' distances from the base, with one division and a few
// comparisons. Where r lies within 1e-10 of such a tangent (an angle within 5e-11 of a
// boundary, far more than the few units in the last place by which either way of computing
// can err), and at the axes and the ends of the eighths, the code is computed the plain way.
namespace {

const double PI = 3.14159265358979323846;
const double MARGIN = 1e-10;
const double SPACING = 2 * PI / 254; // between two boundaries

// Boundaries per eighth: at most 32 (an eighth spans 31.75 codes), padded with infinity.
const int MAX_BOUNDARIES = 32;

struct Eighth
{
    double base = 0;                          // angle at r = 0
    int sign = 1;                             // +1: the angle grows with r, -1: it falls
    double tangents[MAX_BOUNDARIES + 1] = {}; // of the boundaries inside, ascending
    int count = 0;                            // boundaries inside
    double first = 0;                         // distance of the first one from the base
    int codeAtBase = 0;                       // the code at r = 0 (past the boundary there, if any)
};

class PhaseSectors
{
public:
    PhaseSectors()
    {
        initTools(); // the code tables, in case no one has asked for them yet
        const double f = REAL8_F[2];
        for (int o = 0; o < 8; ++o) {
            Eighth& e = eighths[o];
            e.sign = o % 2 == 0 ? 1 : -1;
            e.base = (o + (o % 2)) * PI / 4;
            // The code just beside the base, on the eighth's side of it.
            const double inside = e.base + e.sign * 1e-6;
            e.codeAtBase = int(std::floor(inside * f + 0.5));
            std::vector<double> distances;
            for (int c = 1; c <= 254; ++c) {
                const double b = (c - 0.5) / f;
                // A boundary on the base itself (at pi/2 and 3 pi/2) is left out: every r
                // that is not computed the plain way lies beyond it, as codeAtBase does.
                const double d = e.sign * (b - e.base);
                if (d > 1e-9 && d < PI / 4)
                    distances.push_back(d);
            }
            std::sort(distances.begin(), distances.end());
            std::vector<double> tangents;
            for (double d : distances)
                tangents.push_back(std::tan(d));
            e.count = int(tangents.size());
            e.first = distances.empty() ? 0 : distances[0];
            std::fill(std::begin(e.tangents), std::end(e.tangents), HUGE_VAL);
            std::copy(tangents.begin(), tangents.end(), e.tangents);
        }
        // Eighth by the signs of im and re and whether the point lies nearer the re axis.
        const int eighthOf[2][2][2] = {{{0, 1}, {7, 6}}, {{3, 2}, {4, 5}}};
        std::copy(&eighthOf[0][0][0], &eighthOf[0][0][0] + 8, &eighthIndex[0][0][0]);
    }

    // The code, or -1 where it must be computed the plain way. Phases are as good as random,
    // so the search takes no branch that depends on them.
    int code(double re, double im) const
    {
        const double x = im, y = re;
        if (!(x != 0 && y != 0 && std::isfinite(x) && std::isfinite(y)))
            return -1;
        const double ax = std::fabs(x), ay = std::fabs(y);
        const bool steep = ay > ax; // nearer the re axis than the im axis
        const Eighth& e = eighths[eighthIndex[x < 0][y < 0][steep]];
        const double r = std::min(ax, ay) / std::max(ax, ay);
        // The number n of tangents not above r: first from a rough arc tangent (off by less
        // than 0.004, a sixth of the boundaries' spacing), then set right by comparisons.
        const double roughAngle = PI / 4 * r + 0.273 * r * (1 - r);
        int n = std::clamp(int(std::floor((roughAngle - e.first) / SPACING)) + 1, 0, e.count);
        if (n > 0 && e.tangents[n - 1] > r)
            --n;
        else if (e.tangents[n] <= r)
            ++n;
        const double below = n > 0 ? e.tangents[n - 1] : 0.0, above = e.tangents[n];
        if (!(r >= MARGIN && r <= 1 - MARGIN && r - below >= MARGIN && above - r >= MARGIN))
            return -1;
        return e.codeAtBase + e.sign * n;
    }

private:
    Eighth eighths[8];
    int eighthIndex[2][2][2];
};

} // namespace

unsigned char encodePhaseOfCoefficient(double re, double im)
{
    static const PhaseSectors sectors;
    const int c = sectors.code(re, im);
    return c >= 0 ? (unsigned char)c : encodeReal8(2, std::atan2(-re, -im));
}

unsigned char encodeAmplOfCoefficient(double re, double im)
{
    // The root of the squares is off from hypot by a few units in the last place; where it
    // lies within a relative 1e-13 of a code's border, or the squares leave the normal
    // range, hypot decides.
    const double squares = re * re + im * im;
    if (squares >= 1e-290 && squares <= 1e290) {
        const double a = 2 * std::sqrt(squares);
        const unsigned char c = encodeRealc8(a);
        const std::vector<double>& border = REALC8_SEP_VALUE[0];
        const double margin = 1e-13 * a;
        if ((c == 0 || a - border[c - 1] >= margin) && (size_t(c) >= border.size() || border[c] - a >= margin))
            return c;
    }
    return encodeRealc8(2 * std::hypot(re, im));
}
