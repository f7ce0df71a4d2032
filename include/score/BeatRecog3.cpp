#include "score/BeatRecog3.h"

#include "ERR.h"
#include "numTools.h"
#include "parallelLoop.h"
#include "score/beatRounding.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace {

// Validates the parameters and the input; every failure is a broken invariant of the caller.
void checkInput(const QString& prefix, const BeatRecog3Param& param, const std::vector<double>& onsetMeasure,
                const std::vector<double>& distMeasure, const std::vector<int>& constraints,
                const std::vector<int>& barConstraints)
{
    const int n = param.sampleCount;
    if (n < 0)
        ERR(prefix + "Invalid sample count");
    if (!(param.tick > 0))
        ERR(prefix + "Invalid tick length");
    if (int(onsetMeasure.size()) != n)
        ERR(prefix + "Invalid onset-measure vector length");
    if (int(distMeasure.size()) != n)
        ERR(prefix + "Invalid dist-measure vector length");
    if (int(constraints.size()) != n)
        ERR(prefix + "Invalid constraint vector length");
    if (int(barConstraints.size()) != n)
        ERR(prefix + "Invalid bar-constraint vector length");
}

// Relative change of a beat distance: 0 for none, 1 at the upper and -1 at the lower limit.
double distChange(const char* func, double x, double lo, double hi)
{
    if (x < lo || x > hi)
        ERR(QString("BeatRecog3::%1 - x is out of range").arg(func));
    if (x > 1)
        return (x - 1) / (hi - 1);
    if (x < 1)
        return (1 - 1 / x) / (1 / lo - 1);
    return 0;
}

// A path score. Paths rank first by the wishes they meet, each worth more than all the
// penalties (forced jumps, forbidden tempo changes) a path can collect, then by those
// penalties, then by how well they follow the onsets. The two integer ranks are kept apart
// from the onset part instead of being folded into one double with huge weights, so the
// onset part stays exact on long recordings with many markers.
struct Score
{
    static constexpr long long Unreached = LLONG_MIN;

    long long level = Unreached;  // met wishes x (4N + 1) - penalties
    double ord = 0;               // onset and tempo part

    bool reached() const { return level != Unreached; }
    bool operator>(const Score& o) const { return level != o.level ? level > o.level : ord > o.ord; }
};

// The dynamic programme of one tracking run at the parameters' tick.
class BeatTracker
{
public:
    BeatTracker(const BeatRecog3Param& param, const std::vector<double>& onsetMeasure,
                const std::vector<double>& distMeasure, const std::vector<int>& constraints,
                const std::vector<int>& barConstraints);

    void run();
    void result(int& firstBeatPos, std::vector<int>& beats, bool* consistent) const;

private:
    struct Best
    {
        Score score;
        int state = -1;
    };

    size_t at(int tick, int pos, int state) const { return (size_t(tick) * T + pos) * (K + 1) + state; }
    double cost(int p, int q) const { return costTable[size_t(p) * (maxD + 1) + q]; }
    bool allowed(int p, int q) const { return allowedTable[size_t(p) * (maxD + 1) + q] != 0; }
    bool inRange(int dist) const { return dist >= minD && dist <= maxD; }
    // The tempo preference: onsets of beats outside slowTempo .. fastTempo weigh less.
    double tempoFactor(int dist) const
    {
        const double tempo = 60.0 / (dist * param.tick);
        if (tempo < param.slowTempo)
            return std::sqrt(tempo / param.slowTempo);
        if (param.fastTempo > 0 && tempo > param.fastTempo)
            return std::sqrt(param.fastTempo / tempo);
        return 1.0;
    }
    // The weight of the onset halfway between two beats of this distance (see midFullTempo).
    double midWeightOf(int dist) const
    {
        const double tempo = 60.0 / (dist * param.tick);
        if (!(param.midFullTempo > 0) || tempo >= param.midFullTempo)
            return param.midWeight;
        const double share = (tempo - param.midNoneTempo) / (param.midFullTempo - param.midNoneTempo);
        return param.midWeight * std::clamp(share, 0.0, 1.0);
    }
    int stateOfDist(int dist) const { return inRange(dist) ? dist - minD : K; }
    // The position in the bar whose onset term earns the start weight when the path's first
    // beat lies at tick j with the beat distance dist (see startBarWeight, pickupStartShare).
    int startPosition(int j, int dist) const;
    double onsetNear(int t) const;

    void buildCostTable();
    void step(int j);
    void waitFinished(int tick) const;
    void offer(Best& best, const Score& cand, int state) const;

    const BeatRecog3Param& param;
    const std::vector<double>& onset;
    const std::vector<double>& distMeasure;
    const std::vector<int>& constraints;
    const std::vector<int>& barConstraints;

    int N, T, minD, maxD, K;
    long long bonus;  // level of one met wish: more than any path's penalties (at most 2 per tick)
    std::vector<double> costTable;
    std::vector<char> allowedTable;
    std::vector<int> pdLo, pdHi;  // per distance: the previous distances it may follow
    std::vector<int> prevC;       // per tick: the last tick before it that wants a beat, or -1
    int maxBar = -1;
    int numWanted = 0;

    std::vector<Score> S;  // best score of a beat at (tick, position, state)
    std::vector<int> P;    // the beat before the previous beat, or -1
    std::vector<int> Q;    // bar constraint of the path's last bar line
    std::unique_ptr<std::atomic<bool>[]> finished;
};

BeatTracker::BeatTracker(const BeatRecog3Param& param, const std::vector<double>& onsetMeasure,
                         const std::vector<double>& distMeasure, const std::vector<int>& constraints,
                         const std::vector<int>& barConstraints)
    : param(param), onset(onsetMeasure), distMeasure(distMeasure), constraints(constraints),
      barConstraints(barConstraints), N(param.sampleCount), T(param.timeNum)
{
    minD = std::max(1, roundHalfUp(60.0 / param.maxTempo / param.tick));
    maxD = std::max(1, roundHalfUp(60.0 / param.minTempo / param.tick));
    K = maxD - minD + 1;
    bonus = 4LL * N + 1;
    buildCostTable();

    prevC.assign(size_t(N), -1);
    for (int j = 1; j < N; ++j)
        prevC[j] = constraints[j - 1] >= 0 ? j - 1 : prevC[j - 1];
    for (int j = 0; j < N; ++j) {
        maxBar = std::max(maxBar, barConstraints[j]);
        if (constraints[j] >= 0)
            ++numWanted;
    }
}

// The strongest onset within a tick of tick t.
double BeatTracker::onsetNear(int t) const
{
    double strongest = 0;
    for (int u = std::max(0, t - 1); u <= std::min(N - 1, t + 1); ++u)
        strongest = std::max(strongest, onset[size_t(u)]);
    return strongest;
}

// The path's first beat at tick j is a pickup when its half is struck, measured against the
// beat's own onset, and the half of the next beat is not, measured against the first half: the
// first onset of a recording rises from silence and outweighs every later one.
int BeatTracker::startPosition(int j, int dist) const
{
    if (!(param.pickupStartShare > 0) || j + 2 * dist >= N)
        return 0;
    const double firstHalf = onsetNear(j + dist / 2);
    const bool pickup = firstHalf > 0 && firstHalf >= param.pickupStartShare * onsetNear(j)
                        && onsetNear(j + dist + dist / 2) < param.pickupStartShare * firstHalf;
    return pickup ? T - 1 : 0;
}

void BeatTracker::buildCostTable()
{
    const size_t side = size_t(maxD) + 1;
    costTable.assign(side * side, 0.0);
    allowedTable.assign(side * side, 0);
    pdLo.assign(side, maxD + 1);
    pdHi.assign(side, minD - 1);
    for (int p = minD; p <= maxD; ++p) {
        for (int q = minD; q <= maxD; ++q) {
            const double x = double(q) / p;
            if (x < param.minDistRel || x > param.maxDistRel)
                continue;
            // Beats placed on whole ticks alternate between the two distances around the true
            // one, so half of a change by one tick is rounding. Scoring all of it as a change of
            // tempo costs fast tempos (few ticks per beat) far more than slow ones and halves
            // them; forgiving the whole tick would let the beats drift freely where no onsets are.
            const double change = std::max(0.0, std::abs(q - p) - 0.5);
            const double steady = double(p + (q > p ? change : -change)) / p;
            costTable[size_t(p) * side + q] = param.distFunc(steady, param.minDistRel, param.maxDistRel);
            allowedTable[size_t(p) * side + q] = 1;
            pdLo[q] = std::min(pdLo[q], p);
            pdHi[q] = std::max(pdHi[q], p);
        }
    }
}

void BeatTracker::run()
{
    const size_t entries = size_t(N) * T * (K + 1);
    S.assign(entries, Score());
    P.assign(entries, -1);
    Q.assign(entries, -1);
    finished.reset(new std::atomic<bool>[size_t(N)]);
    for (int j = 0; j < N; ++j)
        finished[j].store(false, std::memory_order_relaxed);
    // Each tick reads only finished ticks before it; the loop hands out ticks in increasing
    // order, so the smallest unfinished tick never waits.
    parallelLoop(0, N - 1, [this](int j) { step(j); });
}

void BeatTracker::waitFinished(int tick) const
{
    while (!finished[tick].load(std::memory_order_acquire))
        std::this_thread::yield();
}

void BeatTracker::offer(Best& best, const Score& cand, int state) const
{
    if (best.state < 0 || cand > best.score) {
        best.score = cand;
        best.state = state;
    }
}

void BeatTracker::step(int j)
{
    const int f = constraints[j];
    for (int k = K; k >= 0; --k) {
        int pr, dist;
        if (k < K) {
            dist = minD + k;
            pr = j - dist;
        } else {
            pr = prevC[j];
            dist = j - pr;
            if (inRange(dist))
                continue;  // an ordinary state covers this distance
        }
        const bool starts = pr < 0;
        if (!starts)
            waitFinished(pr);
        const double e = std::pow(double(dist), 0.33) * tempoFactor(dist);
        const double midW = midWeightOf(dist);
        const double w = distMeasure[j] * std::min(j, dist);
        const int barWish = barConstraints[j];
        const int startPos = starts ? startPosition(j, dist) : 0;

        for (int p = 0; p < T; ++p) {
            if (f == BeatRecog3::NoBeat || (p == 0 && f == BeatRecog3::NoBarLine))
                continue;
            const int g = modPos(p - 1, T);
            Score own;
            own.level = (f == T || f == p || (p != 0 && f == T + 1)) ? bonus : 0;
            if (k == K)
                own.level -= 1;
            double m = onset[j];
            if (j + pr >= -1)
                m += midW * onset[size_t((j + pr) / 2)];
            if (p == 0)
                m *= param.bar1Weight;
            if (starts && p == startPos)
                m *= 1 + param.startBarWeight;
            own.ord = m * e;

            // The candidate of a predecessor state with score base and change score a.
            auto candidate = [&](const Score& base, double a, int prevBarCount) {
                Score c;
                c.level = own.level + base.level;
                c.ord = own.ord + w * a + base.ord;
                if (barWish >= 0 && p == 0 && barWish == prevBarCount + 1)
                    c.level += bonus;
                return c;
            };

            Best best;
            const int lo = k < K ? pdLo[dist] : minD;
            const int hi = k < K ? pdHi[dist] : maxD;
            for (int pd = lo; pd <= hi; ++pd) {
                const int s = pd - minD;
                Score base;
                base.level = 0;
                if (!starts) {
                    base = S[at(pr, g, s)];
                    if (!base.reached())
                        continue;
                }
                double a;
                if (k < K) {
                    a = cost(pd, dist);
                } else {
                    int pp = pd, qq = dist;
                    if (dist > maxD) {
                        pp = roundHalfUp(double(pd) * maxD / dist);
                        qq = maxD;
                    }
                    a = cost(pp, qq);
                    if (!allowed(pp, qq))
                        base.level -= 1;
                }
                offer(best, candidate(base, a, starts ? -1 : Q[at(pr, g, s)]), s);
            }

            // The jump: the previous beat follows a wanted beat at any distance.
            if (starts) {
                Score base;
                base.level = 0;
                offer(best, candidate(base, 0, -1), K / 2);
            } else {
                const int dp = pr - prevC[pr];
                const int A = stateOfDist(dp);
                Score base = S[at(pr, g, A)];
                if (base.reached()) {
                    int d1 = dp, d2 = dist;
                    const int mx = std::max(dist, dp);
                    if (mx > maxD) {
                        d1 = roundHalfUp(double(dp) * maxD / mx);
                        d2 = roundHalfUp(double(dist) * maxD / mx);
                    }
                    if (!allowed(d1, d2))
                        base.level -= 1;
                    offer(best, candidate(base, cost(d1, d2), Q[at(pr, g, A)]), A);
                }
            }

            if (best.state < 0)
                continue;
            const size_t here = at(j, p, k);
            S[here] = best.score;
            const int v = best.state;
            if (!starts) {
                const int before = v < K ? pr - (minD + v) : prevC[pr];
                if (before >= 0)
                    P[here] = before;
            }
            if (p == 0)
                Q[here] = barWish;
            else if (!starts)
                Q[here] = Q[at(pr, g, v)];
        }
    }
    finished[j].store(true, std::memory_order_release);
}

void BeatTracker::result(int& firstBeatPos, std::vector<int>& beats, bool* consistent) const
{
    beats.clear();
    firstBeatPos = 0;
    Best end;
    int endTick = -1, endPos = 0;
    for (int j = std::max(0, N - maxD); j < N; ++j) {
        for (int k = 0; k <= K; ++k) {
            for (int p = 0; p < T; ++p) {
                const Score& s = S[at(j, p, k)];
                if (s.reached() && (end.state < 0 || s > end.score)) {
                    end.score = s;
                    end.state = k;
                    endTick = j;
                    endPos = p;
                }
            }
        }
    }
    if (consistent) {
        const long long wishes = maxBar + 1 + numWanted;
        *consistent = end.state >= 0 && end.score.level >= wishes * bonus - 4LL * N;
    }
    if (end.state < 0)
        return;

    int cur = endTick, pos = endPos, state = end.state;
    int prev = state < K ? cur - state - minD : prevC[cur];
    beats.push_back(cur);
    while (prev >= 0) {
        const int before = P[at(cur, pos, state)];
        beats.push_back(prev);
        pos = modPos(pos - 1, T);
        cur = prev;
        if (before >= 0)
            state = stateOfDist(cur - before);
        prev = before;
    }
    std::reverse(beats.begin(), beats.end());
    firstBeatPos = modPos(endPos + 1 - int(beats.size()), T);
}

// The fine tick of a coarse beat in the block first .. last: the first wanted tick, else the
// strongest onset among the allowed ticks (a wanted bar line lifts a tick above all others),
// the earliest on ties.
int placeInBlock(int first, int last, bool barLine, double maxOnset, const std::vector<double>& onsetMeasure,
                 const std::vector<int>& constraints, const std::vector<int>& barConstraints)
{
    for (int t = first; t <= last; ++t) {
        if (constraints[t] >= 0)
            return t;
    }
    int chosen = first;  // the coarse tracker admitted the block, so some tick is allowed
    double chosenValue = -1;
    for (int t = first; t <= last; ++t) {
        const int c = constraints[t];
        if (c == BeatRecog3::NoBeat || (barLine && c == BeatRecog3::NoBarLine))
            continue;
        const double v = onsetMeasure[t] + (barConstraints[t] >= 0 ? maxOnset * 1.1 + 1 : 0.0);
        if (v > chosenValue) {
            chosen = t;
            chosenValue = v;
        }
    }
    return chosen;
}

} // namespace

BeatRecog3Param::BeatRecog3Param() : distFunc(&BeatRecog3::distFunc1)
{
}

double BeatRecog3::distFunc0(double x, double lo, double hi)
{
    const double d = distChange("distFunc0", x, lo, hi);
    return 1 - 0.9 * d * d;
}

double BeatRecog3::distFunc1(double x, double lo, double hi)
{
    const double d = distChange("distFunc1", x, lo, hi);
    return std::exp(-(3 * d) * (3 * d) / 2);
}

void BeatRecog3::trackBeat(const BeatRecog3Param& param, const std::vector<double>& onsetMeasure,
                           const std::vector<double>& distMeasure, const std::vector<int>& constraints,
                           const std::vector<int>& barConstraints, int& firstBeatPos, std::vector<int>& beats,
                           bool* consistent) const
{
    const QString prefix = "BeatRecog3::trackBeat - ";
    checkInput(prefix, param, onsetMeasure, distMeasure, constraints, barConstraints);
    if (param.timeNum < 1)
        ERR(prefix + "Invalid time numerator");
    if (param.bar1Weight < 0)
        ERR(prefix + "Invalid beat-1 weight factor");
    if (param.midWeight < 0)
        ERR(prefix + "Invalid beat-mid weight factor");
    if (!(param.minTempo > 0) || param.maxTempo < param.minTempo)
        ERR(prefix + "Invalid tempo area");
    if (!(param.minDistRel > 0) || param.minDistRel > 1)
        ERR(prefix + "Invalid min-dist-rel factor");
    if (!(param.maxDistRel >= 1))
        ERR(prefix + "Invalid max-dist-rel factor");
    if (!param.distFunc)
        ERR(prefix + "Invalid distance function");

    beats.clear();
    firstBeatPos = 0;
    if (consistent)
        *consistent = true;
    if (param.sampleCount == 0)
        return;
    BeatTracker tracker(param, onsetMeasure, distMeasure, constraints, barConstraints);
    tracker.run();
    tracker.result(firstBeatPos, beats, consistent);
}

void BeatRecog3::trackBeatEff(double newTick, const BeatRecog3Param& param, const std::vector<double>& onsetMeasure,
                              const std::vector<double>& distMeasure, const std::vector<int>& constraints,
                              const std::vector<int>& barConstraints, int& firstBeatPos, std::vector<int>& beats,
                              bool* consistent) const
{
    const QString prefix = "BeatRecog3::trackBeatEff - ";
    checkInput(prefix, param, onsetMeasure, distMeasure, constraints, barConstraints);
    if (!(newTick > 0))
        ERR(prefix + "Invalid new tick length");

    const int n = param.sampleCount;
    const int b = std::max(1, roundHalfUp(newTick / param.tick));
    if (b < 2 || n == 0) {
        trackBeat(param, onsetMeasure, distMeasure, constraints, barConstraints, firstBeatPos, beats, consistent);
        return;
    }

    // Coarse input: block maxima of the measures, the block's first wish, and a ban only when
    // every tick of the block is banned.
    const int blocks = (n + b - 1) / b;
    std::vector<double> coarseOnset(size_t(blocks), 0.0), coarseDist(size_t(blocks), 0.0);
    std::vector<int> coarseConstr(size_t(blocks), Free), coarseBar(size_t(blocks), -1);
    bool twoWishesInBlock = false;
    for (int i = 0; i < blocks; ++i) {
        int wishes = 0;
        bool allBanned = true, anyNoBeat = false;
        for (int t = i * b; t < std::min(n, i * b + b); ++t) {
            coarseOnset[i] = std::max(coarseOnset[i], onsetMeasure[t]);
            coarseDist[i] = std::max(coarseDist[i], distMeasure[t]);
            const int c = constraints[t];
            if (c >= 0) {
                if (wishes++ == 0)
                    coarseConstr[i] = c;
            } else if (c == NoBeat) {
                anyNoBeat = true;
            } else if (c != NoBarLine) {
                allBanned = false;
            }
            if (barConstraints[t] >= 0)
                coarseBar[i] = barConstraints[t];
        }
        if (wishes == 0 && allBanned)
            coarseConstr[i] = anyNoBeat ? NoBeat : NoBarLine;
        if (wishes > 1)
            twoWishesInBlock = true;
    }
    BeatRecog3Param coarseParam = param;
    coarseParam.sampleCount = blocks;
    coarseParam.tick = param.tick * b;
    std::vector<int> coarseBeats;
    trackBeat(coarseParam, coarseOnset, coarseDist, coarseConstr, coarseBar, firstBeatPos, coarseBeats, consistent);
    if (twoWishesInBlock && consistent)
        *consistent = false;

    // Each beat goes to its block's wanted tick, else to its strongest allowed onset.
    const double maxOnset = onsetMeasure.empty() ? 0.0 : *std::max_element(onsetMeasure.begin(), onsetMeasure.end());
    beats.clear();
    for (size_t i = 0; i < coarseBeats.size(); ++i) {
        const int first = coarseBeats[i] * b;
        const int last = std::min(n - 1, first + b - 1);
        const bool barLine = modPos(firstBeatPos + int(i), param.timeNum) == 0;
        beats.push_back(placeInBlock(first, last, barLine, maxOnset, onsetMeasure, constraints, barConstraints));
    }
}
