#include "wave/coefficientCodes.h"

#include "valueCodes.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The phase code is floor(w * 254 / (2 pi) + 0.5) for w = atan2(-re, -im) + pi, the angle of
// the point (im, re) in [0, 2 pi). The code changes at the angles b_c = (c - 0.5) * 2 pi / 254.
// Within one eighth of the circle the angle is base + sign * atan(r) for the ratio r of the
// smaller to the larger of |im| and |re|; so the code follows from how many tangents of the
// boundaries' distances from the base lie at or below r, with one division and a table. Where r
// lies within 1e-10 of such a tangent (an angle within 5e-11 of a boundary, far more than the
// few units in the last place by which either way of computing can err), and at the axes and
// the ends of the eighths, the code is computed the plain way.
namespace {

const double PI = 3.14159265358979323846;
const double MARGIN = 1e-10;

// Boundaries per eighth: at most 32 (an eighth spans 31.75 codes).
const int MAX_BOUNDARIES = 32;
// Steps of r in which the count of tangents is tabled. Neighbouring tangents lie at least
// 2 pi / 254 apart (the tangent grows at least as fast as its angle), so a step of r holds
// at most one of them.
const int STEPS = 1024;

struct Eighth
{
    double base = 0; // angle at r = 0
    int sign = 1;    // +1: the angle grows with r, -1: it falls
    // bounds[0] = 0, then the tangents of the boundaries inside, ascending, then infinity:
    // bounds[n] and bounds[n + 1] enclose an r above exactly n tangents.
    double bounds[MAX_BOUNDARIES + 2] = {};
    unsigned char countAtStep[STEPS + 1] = {}; // tangents not above s / STEPS
    int codeAtBase = 0;                        // the code at r = 0 (past the boundary there, if any)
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
            std::fill(std::begin(e.bounds), std::end(e.bounds), HUGE_VAL);
            e.bounds[0] = 0;
            for (size_t i = 0; i < distances.size(); ++i)
                e.bounds[i + 1] = std::tan(distances[i]);
            for (int step = 0; step <= STEPS; ++step)
                e.countAtStep[step] = (unsigned char)(std::upper_bound(e.bounds + 1, e.bounds + 1 + distances.size(),
                                                                       double(step) / STEPS)
                                                      - (e.bounds + 1));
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
        // r * STEPS is exact and r <= 1; within the step at most one more tangent lies at or below r.
        int n = e.countAtStep[int(r * STEPS)];
        n += e.bounds[n + 1] <= r;
        const double below = e.bounds[n], above = e.bounds[n + 1];
        if (!(r >= MARGIN && r <= 1 - MARGIN && r - below >= MARGIN && above - r >= MARGIN))
            return -1;
        return e.codeAtBase + e.sign * n;
    }

private:
    Eighth eighths[8];
    int eighthIndex[2][2][2];
};

const PhaseSectors& phaseSectors()
{
    static const PhaseSectors sectors;
    return sectors;
}

inline unsigned char phaseCode(const PhaseSectors& sectors, double re, double im)
{
    const int c = sectors.code(re, im);
    return c >= 0 ? (unsigned char)c : encodeReal8(2, std::atan2(-re, -im));
}

inline unsigned char amplCode(double re, double im)
{
    // The root of the squares is off from hypot by a few units in the last place; where it
    // lies within a relative 1e-13 of a code's border, or the squares leave the normal
    // range, hypot decides.
    const double squares = re * re + im * im;
    if (squares >= 1e-290 && squares <= 1e290) {
        const double a = 2 * std::sqrt(squares);
        const unsigned char c = encodeRealc8(a);
        const double* border = REALC8_SEP_VALUE[0].data();
        const int borders = int(REALC8_SEP_VALUE[0].size());
        const double margin = 1e-13 * a;
        if ((c == 0 || a - border[c - 1] >= margin) && (c >= borders || border[c] - a >= margin))
            return c;
    }
    return encodeRealc8(2 * std::hypot(re, im));
}

} // namespace

unsigned char encodePhaseOfCoefficient(double re, double im)
{
    return phaseCode(phaseSectors(), re, im);
}

unsigned char encodeAmplOfCoefficient(double re, double im)
{
    return amplCode(re, im);
}

void encodeCoefficients(const double* re, const double* im, int count, unsigned char* ampl, unsigned char* phase,
                        int stride)
{
    const PhaseSectors& sectors = phaseSectors();
    for (int k = 0; k < count; ++k) {
        ampl[size_t(k) * size_t(stride)] = amplCode(re[k], im[k]);
        phase[size_t(k) * size_t(stride)] = phaseCode(sectors, re[k], im[k]);
    }
}
