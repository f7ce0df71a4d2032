// The persisting part of carpet amplitudes on their codes: the same amplitudes as sorting the
// decoded window.
#include "wave/WindowOrder.h"

#include "valueCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// min(own amplitude, k-th smallest amplitude of the window padded with zeros), on doubles.
double plainPersisting(const std::vector<std::vector<unsigned char>>& frames, int numTaken, int window, int k, int row)
{
    const double* value = REALC8_VALUE[0].data();
    std::vector<double> w(static_cast<size_t>(window), 0.0);
    for (int t = 0; t < numTaken; ++t)
        w[size_t(t)] = value[frames[size_t(t)][size_t(row)]];
    std::nth_element(w.begin(), w.begin() + k, w.end());
    return std::min(value[frames[0][size_t(row)]], w[size_t(k)]);
}

} // namespace

TEST(WindowOrder, CodesOrderAsTheirAmplitudes)
{
    // What the code arithmetic relies on: a larger code never decodes to a smaller amplitude,
    // and silence has one code.
    const std::vector<double>& value = REALC8_VALUE[0];
    for (int c = 1; c < 256; ++c)
        EXPECT_LE(value[size_t(c - 1)], value[size_t(c)]) << c;
    EXPECT_EQ(std::count(value.begin(), value.end(), 0.0), 1);
}

TEST(WindowOrder, EqualsSortingTheDecodedWindow)
{
    std::mt19937 gen(3);
    // Mostly silence and a few neighbouring codes, so that ties and flat rows are common;
    // also negative codes, which the carpet never holds.
    const unsigned char pool[] = {127, 127, 127, 128, 129, 130, 200, 254, 255, 0, 60};
    std::uniform_int_distribution<int> pick(0, int(sizeof pool) - 1);
    const int numRows = 2 * WindowOrder::CHUNK + 17;
    for (int window = 1; window <= 17; ++window)
        for (int k = 0; k < window; ++k)
            for (int numTaken : {1, (window + 1) / 2, window}) {
                std::vector<std::vector<unsigned char>> frames(static_cast<size_t>(window));
                for (auto& f : frames) {
                    f.resize(size_t(numRows));
                    for (unsigned char& c : f)
                        c = pool[pick(gen)];
                }
                // A stretch of rows that holds one code through the window.
                for (auto& f : frames)
                    std::fill(f.begin(), f.begin() + WindowOrder::CHUNK, (unsigned char)(131));
                std::vector<const unsigned char*> rows;
                for (const auto& f : frames)
                    rows.push_back(f.data());
                WindowOrder order(window, k);
                std::vector<unsigned char> out(static_cast<size_t>(numRows));
                order.persisting(rows.data(), numTaken, numRows, out.data());
                for (int j = 0; j < numRows; ++j)
                    ASSERT_EQ(REALC8_VALUE[0][out[size_t(j)]], plainPersisting(frames, numTaken, window, k, j))
                        << "window " << window << " k " << k << " taken " << numTaken << " row " << j;
            }
}
