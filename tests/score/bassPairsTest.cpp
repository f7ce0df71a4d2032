#include "score/bassPairs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The lowest struck pitch of each beat: `first` and `second` alternating, `beats` in all.
std::vector<int> alternating(int first, int second, int beats)
{
    std::vector<int> lowest;
    for (int i = 0; i < beats; ++i)
        lowest.push_back(i % 2 == 0 ? first : second);
    return lowest;
}

} // namespace

TEST(BassPairs, TheBeatsWithTheBassAreFound)
{
    struct Case
    {
        const char* what;
        std::vector<int> lowest;
        int parity;
    };
    const std::vector<Case> cases = {
        {"bass then chord", alternating(15, 31, 16), 0},
        {"chord then bass", alternating(31, 10, 16), 1},
        // A walking bass on every beat leaps less than the chord lies above the bass.
        {"bass on every beat", {23, 30, 28, 32, 23, 30, 28, 32, 23, 30, 28, 32}, -1},
        {"one register", alternating(40, 43, 16), -1},
        {"too few beats", alternating(15, 31, 6), -1},
        // The bass moves to the other beats after a while: no steady alternation.
        {"phase changes", {15, 31, 15, 31, 15, 31, 15, 31, 31, 15, 31, 15}, -1},
        // Beats without onsets (-1) and a few stray notes do not hide the alternation.
        {"gaps and strays", {15, -1, 15, 31, 9, 31, 15, 31, 15, 12, 9, 31, 15, 31, 15, 31, -1, -1}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bassPairs::bassParity(c.lowest), c.parity) << c.what;
}
