/*
 * Tests three tools. CFilterWindow's shapes are scaled to mean 1 and can be normalised.
 * CEffFilter's weighted neighbour mean is compared with a direct sum. CSinCreator's samples are
 * compared with std::sin, and the arguments it refuses are checked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "wave/CEffFilter.h"
#include "wave/CFilterWindow.h"
#include "wave/CSinCreator.h"

TEST(FilterWindow, ShapesScaledToMeanOne)
{
    struct Case {
        int n, type;
        double param;
        std::vector<double> values;
    };
    // Expected values are each shape divided by its mean. For example, the exponential raw shape
    // 1, 2, 4, 2, 1 has mean 2, giving 0.5, 1, 2, 1, 0.5. The linear shape 0, 1, 0 becomes 0, 3,
    // 0.
    const Case cases[] = {
        {5, CFilterWindow::Rectangle, 0.0, {1, 1, 1, 1, 1}},
        {5, CFilterWindow::Exponential, 2.0, {0.5, 1, 2, 1, 0.5}},
        {3, CFilterWindow::Linear, 1.0, {0, 3, 0}},
        {1, CFilterWindow::Gauss, 2.0, {1}},
    };
    for (const Case& c : cases) {
        CFilterWindow w(c.n, c.type, c.param);
        ASSERT_EQ(w.getSize(), c.n);
        for (int i = 0; i < c.n; ++i)
            EXPECT_NEAR(w[i], c.values[size_t(i)], 1e-12) << "type " << c.type << " value " << i;
        EXPECT_NEAR(w.getMean(), 1.0, 1e-12);
    }
}

TEST(FilterWindow, GaussEdgesAreEToTheMinusTwoOfCentre)
{
    // With 4097 points the centre is index 2048, and parameter 2 leaves both edges at e^-2 of the
    // centre.
    CFilterWindow w(4097, CFilterWindow::Gauss, 2.0);
    EXPECT_NEAR(w[0] / w[2048], std::exp(-2.0), 1e-12);
    EXPECT_NEAR(w[4096] / w[2048], std::exp(-2.0), 1e-12);
}

TEST(FilterWindow, EmptyAndOutOfRange)
{
    // Type 7 is unknown, so the window is empty, its mean is 0 and its name is empty. Size 0 also
    // gives an empty window.
    CFilterWindow w(8, 7, 1.0);
    EXPECT_EQ(w.getSize(), 0);
    EXPECT_EQ(CFilterWindow::getTypeName(7), QString());
    EXPECT_EQ(w.getMean(), 0.0);
    EXPECT_EQ(CFilterWindow(0, CFilterWindow::Rectangle, 0).getSize(), 0);

    std::vector<double> keep{4, 5};
    // getValues on an empty window leaves the vector's old contents.
    w.getValues(keep);
    EXPECT_EQ(keep, (std::vector<double>{4, 5}));

    CFilterWindow r(3, CFilterWindow::Rectangle, 0);
    // Indexing outside the window reads 0.
    EXPECT_EQ(r[-1], 0.0);
    EXPECT_EQ(r[3], 0.0);
    EXPECT_EQ(CFilterWindow::getTypeName(1), QString::fromUtf8("Gauß"));
}

TEST(FilterWindow, Normalisations)
{
    CFilterWindow w(5, CFilterWindow::Exponential, 2.0);
    // The sum of 0.5, 1, 2, 1, 0.5 is 5, so the centre becomes 2 / 5 = 0.4. normMax1 then divides
    // by 0.4, giving the centre 1 and the edge 0.1 / 0.4 = 0.25.
    w.normSum1();
    EXPECT_NEAR(w[2], 0.4, 1e-15);
    w.normMax1();
    EXPECT_DOUBLE_EQ(w[2], 1.0);
    EXPECT_DOUBLE_EQ(w[0], 0.25);
}

TEST(EffFilter, WeightsAndNorm)
{
    CEffFilter f;
    f.init(16, 5, 1.4, true);
    // At index 0 no neighbours lie to the left and the centre is excluded. The norm is therefore
    // the sum of 1.4^(1-k) over k = 1..5.
    double expectedNorm0 = 0;
    for (int k = 1; k <= 5; ++k)
        expectedNorm0 += std::pow(1.4, 1 - k);
    EXPECT_NEAR(f.getNorm()[0], expectedNorm0, 1e-12);
}

TEST(EffFilter, MatchesDirectSumsAndKeepsConstants)
{
    struct Case {
        int n, h;
        double base;
        bool exclude;
    };
    // {7, 10, 2.0, true} has a half-width larger than the vector, and {9, 3, 1.0, false} weights
    // every neighbour equally.
    const Case cases[] = {{16, 5, 1.4, true}, {16, 5, 1.4, false}, {2, 1, 0.5, false}, {7, 10, 2.0, true}, {9, 3, 1.0, false}};
    for (const Case& c : cases) {
        CEffFilter f;
        f.init(c.n, c.h, c.base, c.exclude);
        std::vector<double> in(size_t(c.n)), out, constOut;
        for (int i = 0; i < c.n; ++i)
            in[size_t(i)] = std::sin(i * 1.3) + 0.1 * i;
        f.filter(in, out);
        f.filter(std::vector<double>(size_t(c.n), 0.75), constOut);
        for (int i = 0; i < c.n; ++i) {
            double sum = 0, norm = 0;
            // The reference averages neighbours within h that lie inside the vector, weighted
            // base^(1-|k|), and skips k = 0 when exclude is set. Because the weights are
            // normalised, a constant input of 0.75 comes back unchanged.
            for (int k = -c.h; k <= c.h; ++k) {
                if (i + k < 0 || i + k >= c.n || (k == 0 && c.exclude))
                    continue;
                const double w = std::pow(c.base, 1 - std::abs(k));
                sum += w * in[size_t(i + k)];
                norm += w;
            }
            EXPECT_NEAR(out[size_t(i)], sum / norm, 1e-12) << c.n << " " << c.h << " " << i;
            EXPECT_NEAR(constOut[size_t(i)], 0.75, 1e-12);
        }
    }
}

TEST(EffFilterDeathTest, InvalidArguments)
{
    CEffFilter f;
    // init needs at least 2 values, a half-width of at least 1 and a positive base, and filter
    // before init is fatal.
    EXPECT_DEATH(f.init(1, 1, 1.0, false), "Vector size must be >= 2");
    EXPECT_DEATH(f.init(4, 0, 1.0, false), "Filter size must be >= 1");
    EXPECT_DEATH(f.init(4, 1, 0.0, false), "Filter exp must be > 0.0");
    std::vector<double> in(4), out;
    EXPECT_DEATH(f.filter(in, out), "Not init");
}

TEST(SinCreator, FollowsTheSine)
{
    CSinCreator s;
    // Before any successful init, nextValue gives 0.
    EXPECT_EQ(s.nextValue(), 0.0);
    ASSERT_TRUE(s.init(1000, 1, 0, 1.0 / 44100));
    for (int n = 0; n < 44; ++n)
        EXPECT_NEAR(s.nextValue(), std::sin(2 * M_PI * 1000 * n / 44100), 1e-12) << n;
    // The arguments are frequency, amplitude, phase and time step. The phase is subtracted from
    // the sine's argument.
    ASSERT_TRUE(s.init(440, 0.5, 0.3, 1.0 / 8000));
    for (int n = 0; n < 1000; ++n)
        EXPECT_NEAR(s.nextValue(), 0.5 * std::sin(2 * M_PI * 440 * n / 8000 - 0.3), 1e-9) << n;
}

TEST(SinCreator, RefusesFrequenciesOutsideTheBand)
{
    CSinCreator s;
    const double dt = 1.0 / 44100;
    // Frequencies of 0 or below, the Nyquist frequency 22050, and even 0.0005 and 0.4995 of the
    // 44100 rate themselves are refused. A zero time step is refused too, and the creator then
    // still outputs 0.
    for (double frq : {22050.0, 0.0, 0.0005 * 44100, 0.4995 * 44100, -100.0})
        EXPECT_FALSE(s.init(frq, 1, 0, dt)) << frq;
    EXPECT_FALSE(s.init(1000, 1, 0, 0));
    EXPECT_EQ(s.nextValue(), 0.0);
}
