/*
 * Checks the convolution and pooling layers: their border and interior geometry, the pad value fed
 * to taps outside the previous layer, the snapping of area and filter bounds to their steps, fatal
 * checks on invalid geometry, a net file that does not fit, and max pooling forward and backward.
 * ConvNet builds an input layer and a single convolution filter with all weights 1 and an identity
 * activation. Its outputs are thus plain sums of the taps, pad taps included, which makes expected
 * values easy to count.
 */
#include "wave/D3Net.h"
#include "wave/D3NetLayerConvolution.h"
#include "wave/D3NetLayerFull.h"
#include "wave/D3NetLayerInput.h"
#include "wave/D3NetLayerPooling.h"

#include "d3NetTestTools.h"

#include <gtest/gtest.h>

using namespace d3test;

namespace {

struct Rect {
    int x0, y0, x1, y1;
    bool operator==(const Rect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

// Reads one border strip of the convolution output into a Rect; sides 0 to 3 are left, right, top
// and bottom, as the first test shows.
Rect borderArea(const D3NetLayerConvolution& conv, int side)
{
    Rect r;
    conv.getBorderArea(side, &r.x0, &r.y0, &r.x1, &r.y1);
    return r;
}

Rect interior(const D3NetLayerConvolution& conv)
{
    Rect r;
    conv.getInterior(&r.x0, &r.y0, &r.x1, &r.y1);
    return r;
}

// A net of an input layer and one convolution of one filter with all weights 1.
struct ConvNet {
    D3Net net;
    D3NetLayerConvolution* conv;
    // The area is square from areaX0 to areaX1 with the same step in x and y, and the filter spans
    // filterX0..filterX1 in both directions.
    ConvNet(int prevX, int prevY, int areaX0, int areaX1, int step, int filterX0, int filterX1, double pad)
    {
        net.addLayer(new D3NetLayerInput(1, prevX, prevY));
        conv = new D3NetLayerConvolution(net.lastLayer(), areaX0, areaX0, areaX1, areaX1, pad, step, step, filterX0,
                                         filterX0, filterX1, filterX1, 1, 1, 1, netAct_id, netAct_idDer);
        net.addLayer(conv);
        for (int i = 0; i < conv->numWeights(); i++)
            conv->weightFromInd(i) = 1.0;
    }
};

} // namespace

TEST(D3NetConvolution, ThreeByThreeFilterReadsPadOutside)
{
    // A 5x5 input with a 3x3 filter: outputs 1..3 read only real input, which makes the interior.
    // The left and right strips take whole columns; the top and bottom strips leave out the
    // corners.
    ConvNet c(5, 5, 0, 4, 1, -1, 1, 0.5);
    EXPECT_EQ(c.conv->typeName(), "Conv");
    EXPECT_EQ(c.conv->sizeX(), 5);
    EXPECT_EQ(c.conv->filterSizeX(), 3);
    EXPECT_EQ(interior(*c.conv), (Rect{1, 1, 3, 3}));
    EXPECT_EQ(borderArea(*c.conv, 0), (Rect{0, 0, 0, 4}));
    EXPECT_EQ(borderArea(*c.conv, 1), (Rect{4, 0, 4, 4}));
    EXPECT_EQ(borderArea(*c.conv, 2), (Rect{1, 0, 3, 0}));
    EXPECT_EQ(borderArea(*c.conv, 3), (Rect{1, 4, 3, 4}));

    // With a silent input every output counts its taps outside the input: 5 at a corner,
    // 3 on an edge, none inside.
    c.net.setInput(makeGrid(1, 5, 5, [](int, int, int) { return 0.0; }));
    const D3NetGrid& out = c.net.layerOutput(1);
    // At corner (0, 0) the taps with x = -1 or y = -1 are outside: 3 + 3 - 1 = 5, each worth the
    // pad 0.5. At edge (4, 2) only the three taps at x = 5 are outside.
    EXPECT_DOUBLE_EQ(out[0][0][0], 5 * 0.5);
    EXPECT_DOUBLE_EQ(out[0][4][2], 3 * 0.5);
    EXPECT_DOUBLE_EQ(out[0][2][2], 0.0);

    // A single tap at offset (1, -1) shifts the input.
    for (int i = 0; i < c.conv->numWeights(); i++)
        c.conv->weightFromInd(i) = 0.0;
    c.conv->weightFromInd((0 * 3 + 2) * 3 + 0) = 1.0; // fx = 2 (offset 1), fy = 0 (offset -1)
    EXPECT_EQ(c.conv->filterMask(0)[0][2][0], 1.0);
    c.conv->biasFromInd(0) = 0.25;
    c.net.setInput(makeGrid(1, 5, 5, [](int, int x, int y) { return 10.0 * x + y; }));
    const D3NetGrid& shifted = c.net.layerOutput(1);
    // Output (2, 2) reads input (3, 1) = 10 * 3 + 1 = 31 through the single weight, plus the bias
    // 0.25.
    EXPECT_DOUBLE_EQ(shifted[0][2][2], 31.25);
    EXPECT_DOUBLE_EQ(shifted[0][4][2], 0.5 + 0.25); // x = 5 lies outside
    EXPECT_DOUBLE_EQ(shifted[0][1][0], 0.5 + 0.25); // y = -1 lies outside
}

TEST(D3NetConvolution, FilterWiderThanInputHasNoInterior)
{
    // A 5x5 filter over a 3x3 input leaves no output whose taps all lie inside, so the interior is
    // empty and the left strip covers the whole output.
    ConvNet c(3, 3, 0, 2, 1, -2, 2, -1.0);
    const Rect in = interior(*c.conv);
    EXPECT_LT(in.x1, in.x0);
    EXPECT_LT(in.y1, in.y0);
    EXPECT_EQ(borderArea(*c.conv, 0), (Rect{0, 0, 2, 2})); // the left strip covers everything
    c.net.setInput(makeGrid(1, 3, 3, [](int, int, int) { return 1.0; }));
    // Every output sees all 9 input values and 16 pad taps.
    const D3NetGrid& out = c.net.layerOutput(1);
    for (int x = 0; x < 3; x++)
        for (int y = 0; y < 3; y++)
            EXPECT_DOUBLE_EQ(out[0][x][y], 9.0 - 16.0) << x << "," << y;
}

TEST(D3NetConvolution, GeometrySnapsToSteps)
{
    D3NetLayerInput in(2, 8, 8);
    // Area x 1..6 with step 2 reaches 1, 3, 5, and y 0..7 with step 3 reaches 0, 3, 6, giving 3x3
    // outputs. Filter x -1..2 and y 0..3 with tap step 2 keep -1, 1 and 0, 2, so the filter is 2x2
    // over the input's depth 2.
    D3NetLayerConvolution conv(&in, 1, 0, 6, 7, 0.0, 2, 3, -1, 0, 2, 3, 2, 2, 4, netAct_relu, netAct_reluDer);
    EXPECT_TRUE(conv.hasShape(4, 3, 3));
    int x0, y0, x1, y1, sx, sy;
    conv.getAreaGeom(&x0, &y0, &x1, &y1, &sx, &sy);
    EXPECT_EQ(x1, 5);
    EXPECT_EQ(y1, 6);
    conv.getFilterGeom(&x0, &y0, &x1, &y1, &sx, &sy);
    EXPECT_EQ(x1, 1);
    EXPECT_EQ(y1, 2);
    EXPECT_EQ(conv.filterSizeZ(), 2);
    EXPECT_EQ(conv.filterSizeX(), 2);
    EXPECT_EQ(conv.filterSizeY(), 2);
    // Four filters of 2 * 2 * 2 weights each, and one bias per filter.
    EXPECT_EQ(conv.numWeights(), 4 * 2 * 2 * 2);
    EXPECT_EQ(conv.numBiases(), 4);
}

TEST(D3NetConvolution, InvalidGeometryIsFatal)
{
    D3NetLayerInput in(1, 4, 4);
    // An area whose x start 2 lies after its end 1 is invalid.
    EXPECT_EXIT(D3NetLayerConvolution(&in, 2, 0, 1, 3, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1, netAct_id, netAct_idDer),
                ::testing::ExitedWithCode(1), "Invalid source area");
    // A step of 0 in y makes the source area invalid.
    EXPECT_EXIT(D3NetLayerConvolution(&in, 0, 0, 3, 3, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, netAct_id, netAct_idDer),
                ::testing::ExitedWithCode(1), "Invalid source area");
    // A filter whose x start 1 lies after its end 0 is invalid, as is a negative value among the
    // three counts that follow the filter bounds.
    EXPECT_EXIT(D3NetLayerConvolution(&in, 0, 0, 3, 3, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, netAct_id, netAct_idDer),
                ::testing::ExitedWithCode(1), "Invalid filter size");
    EXPECT_EXIT(D3NetLayerConvolution(&in, 0, 0, 3, 3, 0, 1, 1, 0, 0, 0, 0, 1, -1, 1, netAct_id, netAct_idDer),
                ::testing::ExitedWithCode(1), "Invalid filter size");
}

TEST(D3NetConvolution, NetFileRefusesOtherFilterCounts)
{
    auto build = [](int filters) {
        auto net = std::make_unique<D3Net>();
        net->addLayer(new D3NetLayerInput(1, 4, 4));
        net->addLayer(new D3NetLayerConvolution(net->lastLayer(), 0, 0, 3, 3, 0, 1, 1, -1, -1, 1, 1, 1, 1, filters,
                                                netAct_sigmoid, netAct_sigmoidDer));
        return net;
    };
    auto source = build(2);
    source->initWeightsRandom(0.1, 0.2);
    const QByteArray bytes = netFileBytes(*source);
    auto other = build(3);
    const std::vector<double> before = allWeights(*other);
    // A file from a two-filter layer is refused by a three-filter layer, and the refused load must
    // leave every weight as it was.
    EXPECT_FALSE(readNetBytes(*other, bytes));
    EXPECT_EQ(allWeights(*other), before);
    auto same = build(2);
    EXPECT_TRUE(readNetBytes(*same, bytes));
    EXPECT_EQ(allWeights(*same), allWeights(*source));
}

TEST(D3NetPooling, TakesBlockMaximaAndPassesDeltasToThem)
{
    // The pool sits on a pass-through convolution so that its previous layer has deltas.
    D3NetLayerInput in(1, 5, 5);
    // A 1x1 filter with weight 1 and identity activation copies the input, and gives the pool a
    // previous layer that holds deltas.
    D3NetLayerConvolution grid(&in, 0, 0, 4, 4, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1, netAct_id, netAct_idDer);
    grid.weightFromInd(0) = 1.0;
    // 2x2 blocks over 5x5 make a 2x2 output; row and column 4 fall outside every block.
    D3NetLayerPooling pool(&grid, 2, 2, D3NetLayerPooling::PoolingMax);
    EXPECT_EQ(pool.typeName(), "Pooling");
    EXPECT_TRUE(pool.hasShape(1, 2, 2));
    EXPECT_FALSE(pool.hasWeights());
    EXPECT_EQ(pool.numWeights(), 0);

    // Block (0, 0) has its maximum twice; row and column 4 lie beyond the pooled blocks.
    in.input() = makeGrid(1, 5, 5, [](int, int x, int y) {
        if (x == 4 || y == 4)
            return 100.0;
        if (x < 2 && y < 2)
            return x == y ? 7.0 : 1.0;
        return -double(x + y);
    });
    grid.updateInput();
    pool.updateInput();
    // Block (0, 0) holds 7, 1, 1, 7, so its maximum is 7. Block (1, 0) covers x 2..3, y 0..1 of
    // -(x + y), whose maximum is -2 at (2, 0); block (1, 1) has -4 at (2, 2).
    EXPECT_EQ(pool.output()[0][0][0], 7.0);
    EXPECT_EQ(pool.output()[0][1][0], -2.0);
    EXPECT_EQ(pool.output()[0][1][1], -4.0);

    // Pool deltas 1 + x + 2y, set through a target below the output.
    const D3NetGrid out = pool.output();
    // The targets lie 1 + x + 2y below the outputs, so the pool's deltas come out as 1, 2, 3, 4
    // for blocks (0, 0), (1, 0), (0, 1), (1, 1).
    pool.calcLastDeltas(makeGrid(1, 2, 2, [&](int, int x, int y) { return out[0][x][y] - (1.0 + x + 2 * y); }));
    pool.calcPreDeltas();
    const D3NetGrid& d = grid.deltas();
    const D3NetGrid expected = makeGrid(1, 5, 5, [](int, int x, int y) {
        if ((x == 0 && y == 0) || (x == 1 && y == 1))
            return 1.0; // both maxima of block (0, 0)
        if (x == 2 && y == 0)
            return 2.0;
        if (x == 0 && y == 2)
            return 3.0;
        if (x == 2 && y == 2)
            return 4.0;
        return 0.0;
    });
    // Each block's delta goes to the positions holding its maximum, to both of the tied maxima in
    // block (0, 0), and every other position gets 0.
    EXPECT_EQ(d, expected);
}

TEST(D3NetPooling, BlockLargerThanInputIsCut)
{
    D3NetLayerInput in(2, 3, 5);
    // A block width of 4 over a width of 3 is cut to 3. In y, two blocks of 2 fit and y = 4 is
    // dropped.
    D3NetLayerPooling pool(&in, 4, 2, D3NetLayerPooling::PoolingMax);
    EXPECT_EQ(pool.poolX(), 3);
    EXPECT_TRUE(pool.hasShape(2, 1, 2));
    in.input() = makeGrid(2, 3, 5, [](int z, int x, int y) { return z * 100.0 + x * 10.0 + y; });
    pool.updateInput();
    // Each block's maximum is at x = 2 and its larger y, 2 * block + 1, so the value is 100z + 20
    // + 2y + 1.
    EXPECT_EQ(pool.output(), makeGrid(2, 1, 2, [](int z, int, int y) { return z * 100.0 + 20.0 + 2 * y + 1; }));
}
