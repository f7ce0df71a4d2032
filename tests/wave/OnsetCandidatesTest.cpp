// The candidate finders against the plain formulas of their rise curves and background
// extremes, computed sample by sample and pitch by pitch, on running sums with awkward values:
// falling sums (negative window sums), subnormal and huge steps, flat stretches, and on record
// lengths that leave every kind of remainder after the vector steps.
#include "wave/OnsetDetector.h"

#include "wave/OnsetValues.h"

#include "statTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>

namespace {

const int MIN_PITCH = 21;
const int MAX_PITCH = 108;
const int NUM_PITCHES = MAX_PITCH - MIN_PITCH + 1;
const int NUM_EXT_PITCHES = NUM_PITCHES + 38;
const int PARTIALS[] = {0, 12, 19, 24, 28, 31, 34, 36};
const double PAST_WEIGHT[] = {1.6, 1.6, 1.35, 1.25};
const double BACKGR_WINDOW[] = {0.1, 0.1, 0.07, 0.05};
const double BACKGR_RATIO[] = {5.0, 0.0, 0.0, 0.0};
const int SEARCH_RANGE[] = {0, 0, 2, 3};
const double HALF_WIDTH[] = {0.1, 0.1, 0.1, 0.07};

struct Sums
{
    double tick;
    int n;
    std::vector<float> amplSum;
    std::vector<std::vector<float>> profile, backgr;
    double fullAmpl = 0;

    int dur(double seconds) const { return int(std::floor(seconds / tick + 0.5)); }
    double window(const std::vector<std::vector<float>>& t, int r, int a, int b) const
    {
        return std::max(0.0, double(t[size_t(r)][size_t(b)]) - double(t[size_t(r)][size_t(a)]));
    }
};

// Running sums whose steps are mostly ordinary amplitudes in stretches of sound and silence,
// now and then zero, negative, subnormal or huge.
std::vector<float> runningSum(std::mt19937& gen, int n)
{
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    std::vector<float> s(size_t(n) + 1, 0.f);
    bool silent = false;
    for (int i = 0; i < n; ++i) {
        if (uni(gen) < 0.05)
            silent = !silent;
        const double u = uni(gen);
        float step = float(uni(gen) * uni(gen));
        if (silent || u < 0.2)
            step = 0;
        else if (u < 0.35)
            step = -step;
        else if (u < 0.38)
            step = std::numeric_limits<float>::denorm_min() * float(1 + int(uni(gen) * 100));
        else if (u < 0.39)
            step = 1e30f;
        s[size_t(i) + 1] = s[size_t(i)] + step;
    }
    return s;
}

Sums makeSums(unsigned seed, int n, double tick)
{
    std::mt19937 gen(seed);
    Sums s;
    s.tick = tick;
    s.n = n;
    for (int r = 0; r < NUM_EXT_PITCHES; ++r)
        s.profile.push_back(runningSum(gen, n));
    for (int p = 0; p < NUM_PITCHES; ++p)
        s.backgr.push_back(runningSum(gen, n));
    std::uniform_real_distribution<float> uni(0.f, 1.f);
    for (int i = 0; i < n; ++i)
        s.amplSum.push_back(uni(gen));
    return s;
}

struct Candidate
{
    int pitch;
    float strength;
    int first, last;
};

bool operator==(const Candidate& a, const Candidate& b)
{
    return a.pitch == b.pitch && std::memcmp(&a.strength, &b.strength, sizeof(float)) == 0 && a.first == b.first
           && a.last == b.last;
}

std::ostream& operator<<(std::ostream& os, const Candidate& c)
{
    return os << "{pitch " << c.pitch << ", " << c.strength << ", " << c.first << ".." << c.last << "}";
}

std::vector<Candidate> candidates(const QVector<FuzzyArea>& areas, const QVector<OnsetInfo>& infos)
{
    std::vector<Candidate> out;
    for (int i = 0; i < areas.size(); ++i)
        out.push_back({infos[i].pitch, infos[i].strength, areas[i].first, areas[i].last});
    return out;
}

void append(std::vector<Candidate>& out, int pitch, int a, int b, int c, int d, float strength)
{
    FuzzyArea area;
    area.setFuzzyPi(a, b, c, d, strength);
    out.push_back({pitch, strength, area.first, area.last});
}

bool plainConfirm(const Sums& s, int p, int sample, int range, int w, double factor)
{
    for (int j = sample - range; j <= sample + range; ++j) {
        if (j < 0 || j >= s.n)
            continue;
        double after = s.window(s.backgr, p, j, std::min(j + w, s.n)) / w;
        double before = s.window(s.backgr, p, std::max(0, j - w), j) / w;
        if (after > s.fullAmpl * 0.001 && after > factor * before)
            return true;
    }
    return false;
}

// The rise of the semitones beside the pitch at the sample (their highest in the 0.03 s around
// it above their lowest from 0.1 s before it to then) against the pitch's highest from 0.1 s
// before to 0.05 s after; the samples of the profile rows clamped to the recording.
double plainFlash(const Sums& s, int p, int sample)
{
    auto at = [&s](int row, int i) {
        i = std::min(std::max(i, 0), s.n - 1);
        return s.window(s.profile, row, i, i + 1);
    };
    const int before = std::max(1, s.dur(0.1)), near = std::max(1, s.dur(0.03)), after = std::max(1, s.dur(0.05));
    double own = 0, rise = 0;
    for (int i = sample - before; i <= sample + after; ++i)
        own = std::max(own, at(p, i));
    for (int row : {p - 1, p + 1}) {
        if (row < 0 || row >= NUM_EXT_PITCHES)
            continue;
        double quiet = DBL_MAX, high = 0;
        for (int i = sample - before; i < sample - near; ++i)
            quiet = std::min(quiet, at(row, i));
        for (int i = sample - near; i <= sample + near; ++i)
            high = std::max(high, at(row, i));
        rise += std::max(0.0, high - quiet);
    }
    return own > 0 ? rise / own : 0;
}

std::vector<Candidate> plainSharp(const Sums& s, int pass)
{
    const int N = s.n;
    const int wF = std::max(1, s.dur(0.05)), wB = wF;
    const int wC = std::max(1, s.dur(BACKGR_WINDOW[pass - 1]));
    const int wA = std::max(1, s.dur(HALF_WIDTH[pass - 1]));
    const int wSep = std::max(1, s.dur(0.2));
    std::vector<Candidate> out;
    for (int p = 0; p < NUM_PITCHES; ++p) {
        std::vector<float> curve(static_cast<size_t>(N));
        std::vector<double> level(static_cast<size_t>(N));
        for (int i = 0; i < N; ++i) {
            double A = 0, B = 0;
            for (int o : PARTIALS) {
                if (p + o >= NUM_EXT_PITCHES)
                    break;
                A += std::sqrt(float(s.window(s.profile, p + o, i, std::min(i + wF, N))));
                B += std::sqrt(float(s.window(s.profile, p + o, std::max(0, i - wB), i)));
            }
            curve[size_t(i)] = float(std::max(A * A - PAST_WEIGHT[pass - 1] * B * B, 0.0) / wF);
            level[size_t(i)] = A * A / wF;
        }
        makeNoPlateau(curve, 0.f, true);
        std::vector<Candidate> pitchOut;
        std::vector<int> at;
        int lastPeak = 0;
        double lastLevel = 0;
        bool armed = true;
        for (int i = 1; i < N - 1; ++i) {
            if (i > lastPeak + wSep || 0.75 * lastLevel > level[size_t(i)])
                armed = true;
            if (!(curve[size_t(i)] > curve[size_t(i - 1)] && curve[size_t(i)] > curve[size_t(i + 1)]))
                continue;
            if (!plainConfirm(s, p, i, SEARCH_RANGE[pass - 1], wC, BACKGR_RATIO[pass - 1]) || !armed)
                continue;
            append(pitchOut, p, i - wA, i, i, i + wA, curve[size_t(i)]);
            at.push_back(i);
            lastPeak = i;
            lastLevel = level[size_t(i)];
            armed = false;
        }
        // Without a background test, no peak of four or more in a row at one spacing of
        // 0.1 .. 0.3 s (give or take a tenth of it, at least a sample) is kept, unless the
        // semitones beside the pitch rise at it by 0.04 of the pitch's loudness or more.
        std::vector<bool> ripple(at.size(), false);
        for (size_t a = 0; BACKGR_RATIO[pass - 1] == 0 && a + 3 < at.size(); ++a)
            for (size_t b = a + 3; b < at.size(); ++b) {
                const int period = at[a + 1] - at[a];
                bool steady = period >= s.dur(0.1) && period <= s.dur(0.3);
                for (size_t k = a + 1; k < b; ++k)
                    steady = steady && std::abs(at[k + 1] - at[k] - period) <= std::max(1, period / 10);
                for (size_t k = a; steady && k <= b; ++k)
                    ripple[k] = true;
            }
        for (size_t k = 0; k < at.size(); ++k)
            if (!ripple[k] || plainFlash(s, p, at[k]) >= 0.04)
                out.push_back(pitchOut[k]);
    }
    return out;
}

std::vector<Candidate> plainBasic(const Sums& s, int level)
{
    const int N = s.n;
    const int h = std::max(1, s.dur(0.1) / 2);
    const double ratio = level == 0 ? 10.0 : level == 1 ? 7.5 : 5.0;
    const int wA = std::max(1, s.dur(0.2));
    const double minAmpl = s.fullAmpl * 0.001;
    const float strength = float(s.fullAmpl * 1e-9);
    std::vector<Candidate> out;
    for (int p = 0; p < NUM_PITCHES; ++p) {
        std::vector<double> low(static_cast<size_t>(N)), high(static_cast<size_t>(N));
        for (int i = 0; i < N; ++i) {
            double mn = DBL_MAX, mx = 0;
            for (int k = std::max(0, i - 2 * h); k < std::min(i + 2 * h, N - 1); k += 2) {
                double m = double(float(s.window(s.backgr, p, k, k + 2)) * 0.5f);
                mn = std::min(mn, m);
                mx = std::max(mx, m);
            }
            low[size_t(i)] = mn;
            high[size_t(i)] = mx;
        }
        int last = -1;
        double run = DBL_MAX;
        for (int i = 0; i < N; ++i) {
            if (run >= high[size_t(i)])
                last = i;
            run = std::min(run, high[size_t(i)]);
            if (!(low[size_t(i)] > minAmpl && low[size_t(i)] > ratio * run))
                continue;
            int u = last + 2 * h, v = i - 2 * h, from, to;
            if (v < u) {
                from = to = (last + i) / 2;
            } else if (u < v) {
                to = from = v;
                for (int k = u; k < v; ++k)
                    if (k + 2 * h >= N || low[size_t(k + 2 * h)] > 0.5 * low[size_t(i)]) {
                        from = k;
                        break;
                    }
            } else {
                from = to = u;
            }
            append(out, p, from - wA, from, to, to + wA, strength);
            last = i;
            run = high[size_t(i)];
        }
    }
    return out;
}

// Running sums of `n` samples at `tick` seconds: profile row r takes profile(r, i) at sample i,
// background row r (a pitch) backgr(r, i), and the amplitude sum the profile rows' sum.
template <class Profile, class Backgr>
Sums sumsOf(int n, double tick, Profile profile, Backgr backgr)
{
    Sums s;
    s.tick = tick;
    s.n = n;
    s.profile.assign(size_t(NUM_EXT_PITCHES), std::vector<float>(size_t(n) + 1, 0.f));
    s.backgr.assign(size_t(NUM_PITCHES), std::vector<float>(size_t(n) + 1, 0.f));
    for (int i = 0; i < n; ++i) {
        double total = 0;
        for (int row = 0; row < NUM_EXT_PITCHES; ++row) {
            const double value = profile(row, i);
            total += value;
            s.profile[size_t(row)][size_t(i) + 1] = s.profile[size_t(row)][size_t(i)] + float(value);
            if (row < NUM_PITCHES)
                s.backgr[size_t(row)][size_t(i) + 1] = s.backgr[size_t(row)][size_t(i)] + float(backgr(row, i));
        }
        s.amplSum.push_back(float(total));
    }
    return s;
}

// A detector set up on the sums, with its onset values.
struct DetectorOn
{
    explicit DetectorOn(const Sums& s)
    {
        values.init(MIN_PITCH, MAX_PITCH, 440.0, s.n);
        det.setHelpValues(&values, s.tick, s.amplSum, s.profile, s.backgr);
        det.calcGeneralValues();
    }
    OnsetValues values;
    OnsetDetector det;
};

// The peak samples of one pitch's candidates of a sharp pass.
std::vector<int> sharpPeaks(OnsetDetector& det, int pass, int pitch)
{
    QVector<FuzzyArea> areas;
    QVector<OnsetInfo> infos;
    det.findSharpOnsets(areas, infos, pass);
    std::vector<int> at;
    for (const Candidate& c : candidates(areas, infos))
        if (c.pitch == pitch)
            at.push_back((c.first + c.last) / 2);
    return at;
}

// The samples where a pitch starts a segment of level 2, all levels found first.
std::vector<int> levelTwoOnsets(DetectorOn& on, int pitch)
{
    for (int level = 0; level < OnsetValues::NumLevels; ++level)
        EXPECT_TRUE(on.det.calcSegments(level, nullptr));
    std::vector<int> onsets;
    for (int seg = 0; seg < on.values.numSegments(2); ++seg)
        if (on.values.segmentEvent(2, pitch, seg, 440.0).kind == ToneSegmEvent::Onset)
            onsets.push_back(on.values.segmentBorder(2)[size_t(seg)]);
    return onsets;
}

} // namespace

TEST(OnsetCandidates, SharpAndBasicOnsetsFollowThePlainFormulas)
{
    const struct
    {
        int n;
        double tick;
    } cases[] = {{1, 0.01},  {2, 0.01},   {3, 0.01},     {4, 0.01},  {9, 0.01},
                 {23, 0.01}, {301, 0.01}, {157, 0.0137}, {64, 0.004}};
    const struct Finder
    {
        const char* what;
        int first, last;
        void (OnsetDetector::*find)(QVector<FuzzyArea>&, QVector<OnsetInfo>&, int);
        std::vector<Candidate> (*plain)(const Sums&, int);
    } finders[] = {{"sharp pass ", 1, 4, &OnsetDetector::findSharpOnsets, plainSharp},
                   {"basic level ", 0, 2, &OnsetDetector::findBasicOnsets, plainBasic}};
    unsigned seed = 1;
    for (const auto& c : cases) {
        Sums s = makeSums(seed++, c.n, c.tick);
        OnsetValues values;
        values.init(MIN_PITCH, MAX_PITCH, 440.0, c.n);
        OnsetDetector det;
        det.setHelpValues(&values, c.tick, s.amplSum, s.profile, s.backgr);
        det.calcGeneralValues();
        s.fullAmpl = values.fullAmpl();
        for (const Finder& f : finders)
            for (int param = f.first; param <= f.last; ++param) {
                QVector<FuzzyArea> areas;
                QVector<OnsetInfo> infos;
                (det.*f.find)(areas, infos, param);
                EXPECT_EQ(candidates(areas, infos), f.plain(s, param)) << c.n << " samples, " << f.what << param;
                if (c.n > 100) {
                    EXPECT_GT(areas.size(), 10) << c.n << " samples, " << f.what << param;
                }
            }
    }
}

TEST(OnsetCandidates, SteadyRippleOfAHeldToneIsNoOnsetWhereNotesStruckAgainAre)
{
    // 100 samples a second for 5 s. Pitch index 40 holds a tone from 0.5 s to 4.5 s whose
    // loudness swells at 4 Hz (a SoundFont's loop or vibrato); pitch index 50 is struck every
    // 0.6 s in that time and decays in between. The sensitive passes take every stroke, and of
    // the held tone at most one swell after its start (where the swells end, the last one's
    // spacing differs).
    const double tick = 0.01;
    std::vector<int> strokes;
    for (int at = 50; at < 450; at += 60)
        strokes.push_back(at);
    auto value = [tick](int row, int i) {
        const double t = (i - 50) * tick;
        if (i < 50 || i >= 450)
            return 0.0;
        return row == 40 ? 1 + 0.7 * std::sin(2 * M_PI * 4 * t) : row == 50 ? std::exp(-3 * std::fmod(t, 0.6)) : 0.0;
    };
    DetectorOn on(sumsOf(500, tick, value, value));
    for (int pass = 2; pass <= 4; ++pass) {
        SCOPED_TRACE(pass);
        const std::vector<int> held = sharpPeaks(on.det, pass, 40), struck = sharpPeaks(on.det, pass, 50);
        EXPECT_LE(std::count_if(held.begin(), held.end(), [](int at) { return at > 55; }), 1);
        ASSERT_EQ(struck.size(), strokes.size());
        for (size_t k = 0; k < strokes.size(); ++k)
            EXPECT_NEAR(struck[k], strokes[k], 5);
    }
}

TEST(OnsetCandidates, StrokesOfASteadyRunStayWhereTheirAttackSpillsIntoTheSemitonesBeside)
{
    // 100 samples a second for 4 s. Pitch index 50 is struck every 0.2 s from 0.5 s on, fifteen
    // times, and decays in between: a steady run, as a loop's swells are. Where each stroke's
    // attack spills into the semitones on either side for two samples (a hammer, a plucked
    // string), the sensitive passes keep every stroke; where nothing beside the pitch moves (a
    // swell of the pitch's own line) they keep none of the run. At level 2 every stroke starts
    // a segment of the pitch, and the onset measure weighs the run as one note from its start.
    const int first = 50, spacing = 20, count = 15;
    for (const bool spills : {true, false}) {
        SCOPED_TRACE(spills ? "attack beside the pitch" : "the pitch's own line only");
        auto struck = [&](int i) {
            return i >= first && i < first + count * spacing ? std::exp(-0.06 * ((i - first) % spacing)) : 0.0;
        };
        auto profile = [&](int row, int i) {
            const bool attack = spills && (i - first) % spacing < 2;
            return row == 50 ? struck(i) : (row == 49 || row == 51) && attack ? 0.3 * struck(i) : 0.0;
        };
        DetectorOn on(sumsOf(400, 0.01, profile, [&](int row, int i) { return row == 50 ? struck(i) : 0.0; }));
        for (int pass = 2; pass <= 4; ++pass) {
            SCOPED_TRACE(pass);
            const std::vector<int> peaks = sharpPeaks(on.det, pass, 50);
            if (!spills) {
                EXPECT_TRUE(peaks.empty());
                continue;
            }
            ASSERT_EQ(peaks.size(), size_t(count));
            for (int k = 0; k < count; ++k)
                EXPECT_NEAR(peaks[size_t(k)], first + k * spacing, 2);
        }
        if (!spills)
            continue;
        const std::vector<int> onsets = levelTwoOnsets(on, 50);
        on.det.calcOnsetMeasure();
        const OnsetValues& values = on.values;
        ASSERT_EQ(onsets.size(), size_t(count));
        for (int k = 0; k < count; ++k)
            EXPECT_NEAR(onsets[size_t(k)], first + k * spacing, 2);
        const float start = values.sampleOnsetMeasure(first);
        EXPECT_GT(start, 0.f);
        for (int k = 2; k < count; ++k)
            EXPECT_LT(values.sampleOnsetMeasure(first + k * spacing), 0.01f * start) << "stroke " << k;
    }
}

TEST(OnsetCandidates, FastStrokesStartAgainWhereTheirAttackSpreadsAroundThePitch)
{
    // 100 samples a second for 3 s. Pitch index 50 sounds from 0.5 s on, sixteen times in a row
    // 0.13 s apart, and hardly decays in between, so its own line never rises enough for a sharp
    // pass. Struck again (a hammer, a plucked string), each stroke's click lifts both semitones
    // beside it and the semitones around for two samples: every stroke starts a segment of the
    // pitch. Held with a vibrato, the line leans into one semitone beside it at a time and
    // nothing around it moves: the tone is one note.
    const int first = 50, spacing = 13, count = 16;
    for (const bool struck : {true, false}) {
        SCOPED_TRACE(struck ? "struck again" : "held with a vibrato");
        auto line = [&](int i) {
            return i >= first && i < first + count * spacing ? std::exp(-0.01 * ((i - first) % spacing)) : 0.0;
        };
        auto profile = [&](int row, int i) {
            const int stroke = (i - first) / spacing;
            const bool attack = i >= first && (i - first) % spacing < 2;
            const int distance = std::abs(row - 50);
            if (distance == 0)
                return line(i);
            if (!attack)
                return 0.0;
            if (struck)
                return distance == 1 ? 0.3 * line(i) : distance <= 6 ? 0.05 * line(i) : 0.0;
            return row == (stroke % 2 == 0 ? 49 : 51) ? 0.3 * line(i) : 0.0;
        };
        // The click is too short to lift the background of the semitones around.
        auto backgr = [&](int row, int i) { return std::abs(row - 50) <= 1 ? profile(row, i) : 0.0; };
        DetectorOn on(sumsOf(300, 0.01, profile, backgr));
        const std::vector<int> onsets = levelTwoOnsets(on, 50);
        if (!struck) {
            EXPECT_EQ(onsets.size(), 1u);
            continue;
        }
        ASSERT_EQ(onsets.size(), size_t(count));
        for (int k = 0; k < count; ++k)
            EXPECT_NEAR(onsets[size_t(k)], first + k * spacing, 2);
    }
}
