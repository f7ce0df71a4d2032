#include "wave/FuzzyArea.h"

#include "ERR.h"
#include "statTools.h"

#include <algorithm>
#include <limits>
#include <queue>
#include <vector>

FuzzyArea::FuzzyArea()
    : first(0), last(0), degrees(1, 1.0)
{
}

void FuzzyArea::setLinPeak(int centre, int halfWidth, double peakDegree, double edgeDegree)
{
    if (halfWidth <= 0) {
        // No flanks: the peak alone.
        first = last = centre;
        degrees = QVector<double>(1, peakDegree);
        return;
    }
    first = centre - halfWidth;
    last = centre + halfWidth;
    if (edgeDegree == 0.0) {
        ++first;
        --last;
    }
    degrees.resize(last - first + 1);
    for (int i = first; i <= last; ++i) {
        double t = linPeak(centre, halfWidth, halfWidth, i);
        degrees[i - first] = interpValue(edgeDegree, peakDegree, t);
    }
}

void FuzzyArea::setFuzzyPi(int a, int b, int c, int d, double factor)
{
    first = a + 1;
    last = d - 1;
    degrees.resize(std::max(0, last - first + 1));
    double corners[4] = {double(a), double(b), double(c), double(d)};
    for (int i = first; i <= last; ++i)
        degrees[i - first] = fuzzyPiFunction(corners, i) * factor;
}

namespace {

// One candidate of the position queue. Entries go stale when their position's sum changes;
// the version tells the current entry from old ones.
struct QueueEntry {
    double sum;
    int pos;
    int version;
};

// Largest sum first; on equal sums the lowest position.
struct QueueOrder {
    bool operator()(const QueueEntry& x, const QueueEntry& y) const
    {
        if (x.sum != y.sum)
            return x.sum < y.sum;
        return x.pos > y.pos;
    }
};

} // namespace

void combineAreasToSharp(int numSample, const QVector<FuzzyArea>& areas, QVector<int>& result)
{
    if (numSample < 0)
        ERR("combineAreasToSharp - Invalid numSample value");
    result.fill(-1, areas.size());
    if (numSample == 0 || areas.isEmpty())
        return;

    // Per position: the areas covering it (alive or not), how many of them are still alive,
    // and the summed degree of those. A priority queue replaces the scan of all positions per
    // chosen onset, so dense music costs the total area length times log, not positions times
    // onsets; the sums are updated in the same order as by a plain scan, so the picks agree.
    std::vector<std::vector<int>> covering(numSample);
    std::vector<int> aliveCount(numSample, 0);
    std::vector<double> sum(numSample, 0.0);
    std::vector<int> version(numSample, 0);
    std::vector<char> alive(areas.size(), 1);
    std::vector<int> changedRound(numSample, -1); // the pick that last changed a position

    auto clampedRange = [numSample](const FuzzyArea& area, int& lo, int& hi) {
        lo = std::max(0, area.first);
        hi = std::min(numSample - 1, area.last);
    };

    for (int a = 0; a < areas.size(); ++a) {
        int lo, hi;
        clampedRange(areas[a], lo, hi);
        for (int p = lo; p <= hi; ++p) {
            covering[p].push_back(a);
            ++aliveCount[p];
            sum[p] += areas[a].degreeAt(p);
        }
    }

    std::priority_queue<QueueEntry, std::vector<QueueEntry>, QueueOrder> queue;
    for (int p = 0; p < numSample; ++p)
        if (aliveCount[p] > 0)
            queue.push({sum[p], p, 0});

    while (!queue.empty()) {
        QueueEntry top = queue.top();
        queue.pop();
        int w = top.pos;
        if (top.version != version[w] || aliveCount[w] == 0)
            continue;

        std::vector<int> taken;
        for (int a : covering[w])
            if (alive[a])
                taken.push_back(a);
        std::vector<int> changed;
        for (int a : taken) {
            result[a] = w;
            alive[a] = 0;
            int lo, hi;
            clampedRange(areas[a], lo, hi);
            for (int p = lo; p <= hi; ++p) {
                --aliveCount[p];
                sum[p] -= areas[a].degreeAt(p);
                if (changedRound[p] != w)
                    changed.push_back(p);
                changedRound[p] = w;
                ++version[p];
            }
        }
        for (int p : changed)
            if (aliveCount[p] > 0)
                queue.push({sum[p], p, version[p]});
    }
}
