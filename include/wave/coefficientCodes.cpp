#include "wave/coefficientCodes.h"

#include "valueCodes.h"
#include "wave/cpuLevel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#ifdef MRV_CPU_LEVELS
#include <immintrin.h>
#endif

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

// The amplitude's quick path: where the sum of the squares lies in [MIN_SQUARES, MAX_SQUARES]
// (clear of underflow and overflow), and the root of the squares lies farther than a relative
// AMPL_MARGIN from a code's border.
const double MIN_SQUARES = 1e-290;
const double MAX_SQUARES = 1e290;
const double AMPL_MARGIN = 1e-13;

// Boundaries per eighth: at most 32 (an eighth spans 31.75 codes).
const int MAX_BOUNDARIES = 32;
// Steps of r in which the count of tangents is tabled. Neighbouring tangents lie at least
// 2 pi / 254 apart (the tangent grows at least as fast as its angle), so a step of r holds
// at most one of them.
const int STEPS = 1024;
const int BOUNDS_ROW = MAX_BOUNDARIES + 2;
const int COUNT_ROW = STEPS + 4;

// The tables of the eight eighths, laid out so that eight coefficients can read them at once.
// An eighth o starts at the angle base = (o + o % 2) pi / 4 (at r = 0) and its angle grows with
// r for even o and falls for odd o.
struct RowTables
{
    // The eighth by 4 (im < 0) + 2 (re < 0) + (nearer the re axis than the im axis).
    long long eighthOf[8];
    // The code at r = 0 (past the boundary there, if any).
    long long codeAtBase[8];
    // Per eighth bounds[0] = 0, then the tangents of the boundaries inside, ascending, then
    // infinity: bounds[n] and bounds[n + 1] enclose an r above exactly n tangents.
    double bounds[8 * BOUNDS_ROW];
    // Per eighth the tangents not above s / STEPS for s = 0..STEPS.
    unsigned char countAtStep[8 * COUNT_ROW + 8]; // read eight bytes at a time
    // The amplitude borders below and above each code: -inf below code 0, +inf above 254.
    double borderBelow[255];
    double borderAbove[255];
};

class PhaseSectors
{
public:
    PhaseSectors()
    {
        initTools(); // the code tables, in case no one has asked for them yet
        const double f = REAL8_F[2];
        for (int o = 0; o < 8; ++o) {
            const int sign = o % 2 == 0 ? 1 : -1;
            const double base = (o + (o % 2)) * PI / 4;
            // The code just beside the base, on the eighth's side of it.
            const double inside = base + sign * 1e-6;
            rows.codeAtBase[o] = (long long)std::floor(inside * f + 0.5);
            std::vector<double> distances;
            for (int c = 1; c <= 254; ++c) {
                const double b = (c - 0.5) / f;
                // A boundary on the base itself (at pi/2 and 3 pi/2) is left out: every r
                // that is not computed the plain way lies beyond it, as codeAtBase does.
                const double d = sign * (b - base);
                if (d > 1e-9 && d < PI / 4)
                    distances.push_back(d);
            }
            std::sort(distances.begin(), distances.end());
            double* bounds = rows.bounds + o * BOUNDS_ROW;
            std::fill(bounds, bounds + BOUNDS_ROW, HUGE_VAL);
            bounds[0] = 0;
            for (size_t i = 0; i < distances.size(); ++i)
                bounds[i + 1] = std::tan(distances[i]);
            for (int step = 0; step <= STEPS; ++step)
                rows.countAtStep[o * COUNT_ROW + step] =
                    (unsigned char)(std::upper_bound(bounds + 1, bounds + 1 + distances.size(), double(step) / STEPS)
                                    - (bounds + 1));
        }
        const long long eighthOf[8] = {0, 1, 7, 6, 3, 2, 4, 5};
        std::copy(eighthOf, eighthOf + 8, rows.eighthOf);
        const std::vector<double>& border = REALC8_SEP_VALUE[0];
        for (int c = 0; c <= 254; ++c) {
            rows.borderBelow[c] = c == 0 ? -HUGE_VAL : border[size_t(c - 1)];
            rows.borderAbove[c] = c >= int(border.size()) ? HUGE_VAL : border[size_t(c)];
        }
    }

    const RowTables& rowTables() const { return rows; }

    // The code, or -1 where it must be computed the plain way. Phases are as good as random,
    // so the search takes no branch that depends on them.
    int code(double re, double im) const
    {
        const double x = im, y = re;
        if (!(x != 0 && y != 0 && std::isfinite(x) && std::isfinite(y)))
            return -1;
        const double ax = std::fabs(x), ay = std::fabs(y);
        const bool steep = ay > ax; // nearer the re axis than the im axis
        const int o = int(rows.eighthOf[4 * (x < 0) + 2 * (y < 0) + steep]);
        const double* bounds = rows.bounds + o * BOUNDS_ROW;
        const double r = std::min(ax, ay) / std::max(ax, ay);
        // r * STEPS is exact and r <= 1; within the step at most one more tangent lies at or below r.
        int n = rows.countAtStep[o * COUNT_ROW + int(r * STEPS)];
        n += bounds[n + 1] <= r;
        const double below = bounds[n], above = bounds[n + 1];
        if (!(r >= MARGIN && r <= 1 - MARGIN && r - below >= MARGIN && above - r >= MARGIN))
            return -1;
        return int(rows.codeAtBase[o]) + (o % 2 == 0 ? n : -n);
    }

private:
    RowTables rows = {};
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
    // lies within a relative AMPL_MARGIN of a code's border, or the squares leave the normal
    // range, hypot decides.
    const double squares = re * re + im * im;
    if (squares >= MIN_SQUARES && squares <= MAX_SQUARES) {
        const double a = 2 * std::sqrt(squares);
        const unsigned char c = encodeRealc8(a);
        const double* border = REALC8_SEP_VALUE[0].data();
        const int borders = int(REALC8_SEP_VALUE[0].size());
        const double margin = AMPL_MARGIN * a;
        if ((c == 0 || a - border[c - 1] >= margin) && (c >= borders || border[c] - a >= margin))
            return c;
    }
    return encodeRealc8(2 * std::hypot(re, im));
}

#ifdef MRV_CPU_LEVELS
// Both codes of eight coefficients at once: the same operations as phaseCode's and amplCode's
// quick paths, lane by lane, with the table reads as gathers. Lanes the quick paths leave open
// are cleared in the returned masks (bit l for lane l: phase in the low byte, amplitude in the
// next) and go the single way.
MRV_BUILD_V4 unsigned quickCodesOfEight(const RowTables& t, const double* re, const double* im, long long* amplOut,
                                        long long* phaseOut)
{
    const __m512d y = _mm512_loadu_pd(re), x = _mm512_loadu_pd(im);
    // Every lane, and explicit values for the lanes of masked forms: the plain forms of some
    // instructions start from an undefined vector, which the compiler warns about.
    const __mmask8 ALL = 0xff;
    const __m512d zero = _mm512_setzero_pd();
    const __m512i zeroInt = _mm512_setzero_si512();
    const __m512d ax = _mm512_abs_pd(x), ay = _mm512_abs_pd(y);

    // Phase.
    const __mmask8 steep = _mm512_cmp_pd_mask(ay, ax, _CMP_GT_OQ);
    const __m512d r = _mm512_div_pd(_mm512_mask_blend_pd(steep, ay, ax), _mm512_mask_blend_pd(steep, ax, ay));
    const __m512d largest = _mm512_set1_pd(DBL_MAX);
    const __mmask8 usable = _mm512_cmp_pd_mask(x, zero, _CMP_NEQ_UQ) & _mm512_cmp_pd_mask(y, zero, _CMP_NEQ_UQ)
                            & _mm512_cmp_pd_mask(ax, largest, _CMP_LE_OQ) & _mm512_cmp_pd_mask(ay, largest, _CMP_LE_OQ);
    const __m512d safeR = _mm512_maskz_mov_pd(usable, r);
    const __m512i step =
        _mm512_maskz_cvtepi32_epi64(ALL, _mm512_maskz_cvttpd_epi32(ALL, _mm512_mul_pd(safeR, _mm512_set1_pd(STEPS))));
    const __m512i one = _mm512_set1_epi64(1);
    __m512i quarter = _mm512_maskz_set1_epi64(_mm512_cmp_pd_mask(x, zero, _CMP_LT_OQ), 4);
    quarter = _mm512_or_si512(quarter, _mm512_maskz_set1_epi64(_mm512_cmp_pd_mask(y, zero, _CMP_LT_OQ), 2));
    quarter = _mm512_or_si512(quarter, _mm512_maskz_set1_epi64(steep, 1));
    const __m512i eighth = _mm512_maskz_permutexvar_epi64(ALL, quarter, _mm512_loadu_si512(t.eighthOf));
    const __m512i countIndex =
        _mm512_add_epi64(_mm512_maskz_mul_epu32(ALL, eighth, _mm512_set1_epi64(COUNT_ROW)), step);
    __m512i n = _mm512_and_si512(_mm512_mask_i64gather_epi64(zeroInt, ALL, countIndex, t.countAtStep, 1),
                                 _mm512_set1_epi64(0xff));
    const __m512i row = _mm512_maskz_mul_epu32(ALL, eighth, _mm512_set1_epi64(BOUNDS_ROW));
    const __m512d next =
        _mm512_mask_i64gather_pd(zero, ALL, _mm512_add_epi64(_mm512_add_epi64(row, n), one), t.bounds, 8);
    n = _mm512_mask_add_epi64(n, _mm512_cmp_pd_mask(next, r, _CMP_LE_OQ), n, one);
    const __m512i at = _mm512_add_epi64(row, n);
    const __m512d below = _mm512_mask_i64gather_pd(zero, ALL, at, t.bounds, 8);
    const __m512d above = _mm512_mask_i64gather_pd(zero, ALL, _mm512_add_epi64(at, one), t.bounds, 8);
    const __m512d margin = _mm512_set1_pd(MARGIN);
    const __mmask8 phaseOk = usable & _mm512_cmp_pd_mask(r, margin, _CMP_GE_OQ)
                             & _mm512_cmp_pd_mask(r, _mm512_set1_pd(1 - MARGIN), _CMP_LE_OQ)
                             & _mm512_cmp_pd_mask(_mm512_sub_pd(r, below), margin, _CMP_GE_OQ)
                             & _mm512_cmp_pd_mask(_mm512_sub_pd(above, r), margin, _CMP_GE_OQ);
    const __m512i base = _mm512_maskz_permutexvar_epi64(ALL, eighth, _mm512_loadu_si512(t.codeAtBase));
    const __mmask8 falling = _mm512_test_epi64_mask(eighth, one);
    _mm512_storeu_si512(phaseOut, _mm512_mask_sub_epi64(_mm512_add_epi64(base, n), falling, base, n));

    // Amplitude.
    const __m512d squares = _mm512_add_pd(_mm512_mul_pd(y, y), _mm512_mul_pd(x, x));
    const __mmask8 normal = _mm512_cmp_pd_mask(squares, _mm512_set1_pd(MIN_SQUARES), _CMP_GE_OQ)
                            & _mm512_cmp_pd_mask(squares, _mm512_set1_pd(MAX_SQUARES), _CMP_LE_OQ);
    const __m512d a = _mm512_mul_pd(_mm512_set1_pd(2), _mm512_maskz_sqrt_pd(normal, squares));
    const __m512i bucket = _mm512_maskz_srli_epi64(ALL, _mm512_castpd_si512(a), 48);
    __m512i c = _mm512_and_si512(_mm512_mask_i64gather_epi64(zeroInt, ALL, bucket, REALC8_SEP_BUCKET, 1),
                                 _mm512_set1_epi64(0xff));
    const __m512i first = c;
    for (int j = 0; j < 3; ++j) {
        const __m512d sep =
            _mm512_mask_i64gather_pd(zero, ALL, _mm512_add_epi64(first, _mm512_set1_epi64(j)), REALC8_SEP_SCAN, 8);
        c = _mm512_mask_add_epi64(c, _mm512_cmp_pd_mask(sep, a, _CMP_LE_OQ), c, one);
    }
    const __m512d amplMargin = _mm512_mul_pd(_mm512_set1_pd(AMPL_MARGIN), a);
    const __mmask8 amplOk =
        normal
        & _mm512_cmp_pd_mask(_mm512_sub_pd(a, _mm512_mask_i64gather_pd(zero, ALL, c, t.borderBelow, 8)), amplMargin,
                             _CMP_GE_OQ)
        & _mm512_cmp_pd_mask(_mm512_sub_pd(_mm512_mask_i64gather_pd(zero, ALL, c, t.borderAbove, 8), a), amplMargin,
                             _CMP_GE_OQ);
    _mm512_storeu_si512(amplOut, c);
    return unsigned(phaseOk) | unsigned(amplOk) << 8;
}
#endif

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
    int k = 0;
#ifdef MRV_CPU_LEVELS
    if (cpuLevel::current() == cpuLevel::Level::V4) {
        long long amplCodes[8], phaseCodes[8];
        for (; k + 8 <= count; k += 8) {
            const unsigned ok = quickCodesOfEight(sectors.rowTables(), re + k, im + k, amplCodes, phaseCodes);
            for (int l = 0; l < 8; ++l) {
                const size_t at = size_t(k + l) * size_t(stride);
                ampl[at] = ok & (256u << l) ? (unsigned char)amplCodes[l] : amplCode(re[k + l], im[k + l]);
                phase[at] = ok & (1u << l) ? (unsigned char)phaseCodes[l] : phaseCode(sectors, re[k + l], im[k + l]);
            }
        }
    }
#endif
    for (; k < count; ++k) {
        ampl[size_t(k) * size_t(stride)] = amplCode(re[k], im[k]);
        phase[size_t(k) * size_t(stride)] = phaseCode(sectors, re[k], im[k]);
    }
}
