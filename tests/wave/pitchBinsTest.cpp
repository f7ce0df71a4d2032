// The grid index of a frequency without a logarithm per line: the index of the plain formula.
#include "wave/CPitchBins.h"

#include "numTools.h"
#include "wave/CWaveSpectrum.h"
#include "wave/otProfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// The reference index: the pitch above lowPitchEdge in grid steps, less half a step, rounded by
// RND; any index outside 0..numExtPitches-1 becomes -1, and bins.bin must give -1 there as well.
int plainBin(const COTProfileFormat& g, double frq)
{
    const int i = RND((frqToPitch(g.stdPitchFrq, frq) - g.lowPitchEdge) / g.pitchStep - 0.5);
    return i >= 0 && i < g.numExtPitches ? i : -1;
}

} // namespace

TEST(PitchBins, EqualThePlainIndexOnEveryGrid)
{
    const struct
    {
        int steps;
        double stdFrq;
    } grids[] = {{10, 440}, {10, 441.7}, {10, 415.3}, {3, 440}, {1, 452}, {50, 440}};
    std::mt19937_64 gen(5);
    // Frequencies are spread evenly in logarithm over nine decades, so many draws fall outside the
    // grid and test the -1 result as well as the indices inside it.
    std::uniform_real_distribution<double> logFrq(std::log(1e-3), std::log(1e6));
    for (const auto& c : grids) {
        COTProfileFormat g;
        g.initExtToneScala(21, 108, calcMaxExtOTPitch(108), c.steps, c.stdFrq);
        CPitchBins bins;
        bins.init(g);
        ASSERT_EQ(bins.numBins(), g.numExtPitches);
        for (int i = 0; i < 100000; ++i) {
            const double frq = std::exp(logFrq(gen));
            ASSERT_EQ(bins.bin(frq), plainBin(g, frq)) << frq << " Hz, grid " << c.stdFrq;
        }
        // At every border, down to the neighbouring doubles.
        for (int i = 0; i <= g.numExtPitches; ++i) {
            // Border i is the pitch lowPitchEdge + i steps turned into a frequency, with stdFrq at
            // pitch 69 and twelve pitch units per octave; i runs one past the last bin so that the
            // upper edge is probed too.
            const double border = c.stdFrq * std::exp2((g.lowPitchEdge + g.pitchStep * i - 69) / 12);
            for (double f : {border, std::nextafter(border, 0.0), std::nextafter(border, 1e9), border * (1 + 1e-12),
                             border * (1 - 1e-12), border * (1 + 1e-10), border * (1 - 1e-10)})
                ASSERT_EQ(bins.bin(f), plainBin(g, f)) << f << " Hz at border " << i << ", grid " << c.stdFrq;
        }
        // Subnormal, tiny, and the largest finite frequencies, where the pitch lies far outside
        // the grid.
        for (double f : {1e-310, 1e-300, 0.5, 1e300, std::numeric_limits<double>::max()})
            EXPECT_EQ(bins.bin(f), plainBin(g, f)) << f;
    }
}
