/*
 * Tests a layered net as a whole: activation functions, the fully connected forward pass and its
 * weight index order, the lazy forward pass and the changed signal. Further tests cover learning
 * against a numerical gradient, file save and load with their byte layout, rejection of damaged or
 * unfitting files, version errors, fatal invariant checks and weight snapshots. twoFullNet and
 * convPoolNet build small nets; outputOf fetches the output through getOutput, which runs the
 * forward pass when the net is marked. seedZufDZahl makes the random weight initialisation
 * repeatable, so expected values stay fixed.
 */
#include "wave/D3Net.h"
#include "wave/D3NetLayerConvolution.h"
#include "wave/D3NetLayerFull.h"
#include "wave/D3NetLayerInput.h"
#include "wave/D3NetLayerPooling.h"

#include "d3NetTestTools.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using namespace d3test;

namespace {

// An input of depth 2 and 3x4 in size, then two sigmoid full layers.
std::unique_ptr<D3Net> twoFullNet(int hidden, int outputs)
{
    auto net = std::make_unique<D3Net>();
    net->addLayer(new D3NetLayerInput(2, 3, 4));
    net->addLayer(new D3NetLayerFull(net->lastLayer(), hidden, netAct_sigmoid, netAct_sigmoidDer));
    net->addLayer(new D3NetLayerFull(net->lastLayer(), outputs, netAct_sigmoid, netAct_sigmoidDer));
    return net;
}

// padValue feeds the taps outside the previous layer.
std::unique_ptr<D3Net> convPoolNet(double padValue)
{
    auto net = std::make_unique<D3Net>();
    net->addLayer(new D3NetLayerInput(2, 5, 5));
    net->addLayer(new D3NetLayerConvolution(net->lastLayer(), 0, 0, 4, 4, padValue, 1, 1, -1, -1, 1, 1, 1, 1, 2,
                                            netAct_reluLeaky01, netAct_reluLeaky01Der));
    net->addLayer(new D3NetLayerConvolution(net->lastLayer(), 0, 0, 4, 4, -padValue, 2, 2, -1, -2, 1, 2, 1, 2, 2,
                                            netAct_sigmoid, netAct_sigmoidDer));
    net->addLayer(new D3NetLayerPooling(net->lastLayer(), 2, 2, D3NetLayerPooling::PoolingMax));
    net->addLayer(new D3NetLayerFull(net->lastLayer(), 2, netAct_sigmoid, netAct_sigmoidDer));
    return net;
}

D3NetGrid outputOf(D3Net& net)
{
    D3NetGrid out;
    net.getOutput(out);
    return out;
}

} // namespace

TEST(D3NetActivation, ValuesAndDerivatives)
{
    struct Case {
        D3NetActFunc f;
        double x, expected;
    };
    // The derivative functions take the same argument as the function: sigmoid'(0) = 0.5 * 0.5 =
    // 0.25. The relu derivative is 0 at 0, while the leaky one keeps its slope 0.1 at 0 and below.
    const Case cases[] = {
        {netAct_sigmoid, 0, 0.5},        {netAct_sigmoidDer, 0, 0.25},    {netAct_sigmoid, 2, 1 / (std::exp(-2.0) + 1)},
        {netAct_relu, -1, 0},            {netAct_relu, 1.5, 1.5},         {netAct_reluDer, 0, 0},
        {netAct_reluDer, 0.1, 1},        {netAct_reluLeaky01, -2, -0.2},  {netAct_reluLeaky01, 3, 3},
        {netAct_reluLeaky01Der, -1, 0.1}, {netAct_reluLeaky01Der, 0, 0.1}, {netAct_reluLeaky01Der, 1, 1},
        {netAct_id, -4, -4},             {netAct_idDer, 7, 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.f(c.x), c.expected) << "x = " << c.x;
}

TEST(D3NetFull, ForwardPassSumsWeightedOutputsAndBias)
{
    auto net = twoFullNet(3, 2);
    auto* full = static_cast<D3NetLayerFull*>(net->layer(1));
    EXPECT_EQ(full->typeName(), "Full");
    // Each of the 3 neurons has one weight per value of the 2x3x4 previous layer, 72 in all.
    EXPECT_EQ(full->numWeights(), 2 * 3 * 4 * 3);
    for (int k = 0; k < 3; k++)
        full->biasFromInd(k) = 0.25 * (k + 1);

    // A silent input yields exactly the biases as net input.
    net->setInput(makeGrid(2, 3, 4, [](int, int, int) { return 0.0; }));
    // With all inputs 0, the net inputs of the neurons are exactly their biases.
    EXPECT_EQ(net->layerInput(1)[0][0], std::vector<double>({0.25, 0.5, 0.75}));

    // weightFromInd runs over (z, x, y) of the previous layer, then over the neuron.
    full->weightFromInd(((1 * 3 + 2) * 4 + 3) * 3 + 1) = 2.0;
    EXPECT_EQ(full->weight(1, 2, 3, 1), 2.0);
    full->weightFromInd(0) = -1.0;
    EXPECT_EQ(full->weight(0, 0, 0, 0), -1.0);
    net->setInput(makeGrid(2, 3, 4, [](int z, int x, int y) { return z == 1 && x == 2 && y == 3 ? 0.5 : 0.25; }));
    const std::vector<double>& in = net->layerInput(1)[0][0];
    // Neuron 0: bias 0.25 plus weight -1 times input 0.25 gives 0. Neuron 1: bias 0.5 plus 2 * 0.5
    // gives 1.5. Neuron 2 keeps its bias, as its weights are all 0 here.
    EXPECT_DOUBLE_EQ(in[0], 0.25 - 0.25);
    EXPECT_DOUBLE_EQ(in[1], 0.5 + 1.0);
    EXPECT_DOUBLE_EQ(in[2], 0.75);
    EXPECT_DOUBLE_EQ(net->layerOutput(1)[0][0][1], netAct_sigmoid(1.5));
    EXPECT_EQ(full->bias(0, 0, 2), 0.75);
}

TEST(D3NetUpdate, ForwardPassRunsOnlyAfterAChange)
{
    auto net = twoFullNet(3, 2);
    seedZufDZahl(7);
    net->initWeightsRandom(0.1, 1.0);
    const D3NetGrid pattern = randomGrid(2, 3, 4, 0, 1);
    net->setInput(pattern);
    EXPECT_TRUE(net->needsUpdate());
    const D3NetGrid first = outputOf(*net);
    EXPECT_FALSE(net->needsUpdate());

    // A weight changed behind the net's back stays unseen until something marks the net...
    net->lastLayer()->biasFromInd(0) += 5.0;
    EXPECT_EQ(outputOf(*net), first);
    // ...and setting the very same pattern again is such a mark.
    net->setInput(pattern);
    EXPECT_TRUE(net->needsUpdate());
    EXPECT_GT(outputOf(*net)[0][0][0], first[0][0][0]);

    D3NetGrid back;
    net->getInput(back);
    EXPECT_EQ(back, pattern);
}

TEST(D3NetUpdate, ChangedSignal)
{
    auto net = twoFullNet(2, 1);
    QSignalSpy spy(net.get(), &D3Net::si_changed);
    net->setInput(randomGrid(2, 3, 4, 0, 1));
    EXPECT_EQ(spy.count(), 1);
    net->setChangedSignalEnabled(false);
    net->initWeightsRandom(0.1, 0.2);
    // While the signal is off, changes are recorded but not sent, not even by sendChanged.
    net->setInput(randomGrid(2, 3, 4, 0, 1));
    net->sendChanged();
    EXPECT_EQ(spy.count(), 1);
    net->setChangedSignalEnabled(false); // no change, no signal
    net->setChangedSignalEnabled(true);  // switching on reports the missed changes
    EXPECT_EQ(spy.count(), 2);
    EXPECT_TRUE(net->isChangedSignalEnabled());
}

TEST(D3NetLearn, RateZeroChangesNothingAndPositiveRateApproachesTarget)
{
    auto net = std::make_unique<D3Net>();
    net->addLayer(new D3NetLayerInput(1, 2, 3));
    net->addLayer(new D3NetLayerFull(net->lastLayer(), 2, netAct_sigmoid, netAct_sigmoidDer));
    seedZufDZahl(11);
    net->initWeightsRandom(0.1, 0.5);
    const D3NetGrid input = randomGrid(1, 2, 3, 0, 1);
    const D3NetGrid target = makeGrid(1, 1, 2, [](int, int, int y) { return y == 0 ? 0.9 : 0.1; });

    const std::vector<double> before = allWeights(*net);
    // Rate 0 leaves every weight, yet the step still marks the net for a new forward pass.
    net->learn(input, target, 0.0);
    EXPECT_EQ(allWeights(*net), before);
    EXPECT_TRUE(net->needsUpdate());

    const double error0 = halfSquaredError(*net, target);
    for (int i = 0; i < 20; i++)
        net->learn(input, target, 0.5);
    // Twenty steps at rate 0.5 must at least halve the half squared error.
    EXPECT_LT(halfSquaredError(*net, target), error0 * 0.5);
}

// One learning step with rate 1 moves every weight by minus the error's gradient; compare with
// central differences of the error, through full, convolution (with strides and tap steps) and
// pooling layers. Padded taps are left out of the weight updates by design, so the pad value
// is 0 here, where the exact gradient leaves them out too.
TEST(D3NetLearn, StepFollowsTheNumericalGradient)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<D3Net>()> build;
    };
    const Case cases[] = {
        {"full", [] { return twoFullNet(4, 2); }},
        {"conv-pool", [] { return convPoolNet(0.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto net = c.build();
        seedZufDZahl(3);
        net->initWeightsRandom(0.05, 0.6);
        D3NetLayer* in = net->layer(0);
        const D3NetGrid input = randomGrid(in->sizeZ(), in->sizeX(), in->sizeY(), -1, 1);
        D3NetLayer* last = net->lastLayer();
        const D3NetGrid target = randomGrid(last->sizeZ(), last->sizeX(), last->sizeY(), 0, 1);

        const std::vector<double> w0 = allWeights(*net);
        // A step at rate 1 moves each weight by minus the gradient, so w0 - w1 is the gradient at
        // w0.
        net->learn(input, target, 1.0);
        const std::vector<double> w1 = allWeights(*net);

        // Back to the old weights, then probe each weight.
        int pos = 0, checked = 0;
        // Writes w0 back weights first, then biases, layer by layer, the same order allWeights
        // uses; the pos counter relies on that.
        for (int li = 0; li < net->numLayers(); li++) {
            D3NetLayer* l = net->layer(li);
            std::vector<double*> refs;
            for (int j = 0; j < l->numWeights(); j++)
                refs.push_back(&l->weightFromInd(j));
            for (int j = 0; j < l->numBiases(); j++)
                refs.push_back(&l->biasFromInd(j));
            for (double* r : refs)
                *r = w0[size_t(pos++)];
        }
        // Direct writes do not mark the net, so setInput is needed before the next error is read.
        net->setInput(input);
        pos = 0;
        for (int li = 0; li < net->numLayers(); li++) {
            D3NetLayer* l = net->layer(li);
            const int nw = l->numWeights();
            for (int j = 0; j < nw + l->numBiases(); j++, pos++) {
                double& w = j < nw ? l->weightFromInd(j) : l->biasFromInd(j - nw);
                // A central difference with h = 1e-6 has an error of order h squared, well within
                // the 1e-6 tolerance.
                const double h = 1e-6, keep = w;
                w = keep + h;
                net->setInput(input);
                const double ePlus = halfSquaredError(*net, target);
                w = keep - h;
                net->setInput(input);
                const double eMinus = halfSquaredError(*net, target);
                w = keep;
                const double numeric = (ePlus - eMinus) / (2 * h);
                EXPECT_NEAR(w0[size_t(pos)] - w1[size_t(pos)], numeric, 1e-6)
                    << "layer " << li << " index " << j;
                checked++;
            }
        }
        // Every weight and bias in every layer was probed.
        EXPECT_EQ(checked, int(w0.size()));
    }
}

TEST(D3NetFile, RoundTripIntoAFreshNet)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (auto build : {std::function<std::unique_ptr<D3Net>()>([] { return twoFullNet(3, 2); }),
                       std::function<std::unique_ptr<D3Net>()>([] { return convPoolNet(0.3); })}) {
        auto source = build();
        seedZufDZahl(5);
        source->initWeightsRandom(0.1, 0.9);
        QString msg;
        const QString fileName = dir.filePath("a.net");
        ASSERT_TRUE(source->saveFile(fileName, msg)) << msg.toStdString();

        auto target = build();
        QSignalSpy spy(target.get(), &D3Net::si_changed);
        // Loading into a fresh net of the same shape must emit exactly one changed signal and then
        // give the same outputs.
        ASSERT_TRUE(target->loadFile(fileName, msg)) << msg.toStdString();
        EXPECT_EQ(allWeights(*target), allWeights(*source));
        EXPECT_EQ(spy.count(), 1);
        D3NetLayer* in = source->layer(0);
        const D3NetGrid pattern = randomGrid(in->sizeZ(), in->sizeX(), in->sizeY(), 0, 1);
        source->setInput(pattern);
        target->setInput(pattern);
        EXPECT_EQ(outputOf(*target), outputOf(*source));
    }
}

TEST(D3NetFile, ByteLayout)
{
    auto net = std::make_unique<D3Net>();
    net->addLayer(new D3NetLayerInput(1, 1, 2));
    auto* full = new D3NetLayerFull(net->lastLayer(), 3, netAct_sigmoid, netAct_sigmoidDer);
    net->addLayer(full);
    full->weightFromInd(1) = 1.5; // z 0, x 0, y 0, neuron 1
    full->biasFromInd(2) = -2.0;
    const QByteArray bytes = netFileBytes(*net);

    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    auto nextInt = [&] {
        qint32 v;
        in >> v;
        return v;
    };
    auto nextDouble = [&] {
        double v;
        in >> v;
        return v;
    };
    // The file begins with the format version, the layer count and one record version per layer,
    // then the input dimensions 1, 1, 2 and the neuron count 3.
    EXPECT_EQ(nextInt(), 1); // format version
    EXPECT_EQ(nextInt(), 2); // layers
    EXPECT_EQ(nextInt(), 1); // input layer record
    EXPECT_EQ(nextInt(), 1); // full layer record
    for (int dim : {1, 1, 2, 3})
        EXPECT_EQ(nextInt(), dim);
    EXPECT_EQ(nextInt(), 1); // weights: prev Z
    EXPECT_EQ(nextInt(), 1); // prev X
    EXPECT_EQ(nextInt(), 2); // prev Y
    EXPECT_EQ(nextInt(), 3); // neurons of prev y = 0
    EXPECT_EQ(nextDouble(), 0.0);
    // Weight index 1 is neuron 1 of input (0, 0, 0), the second double of the first row.
    EXPECT_EQ(nextDouble(), 1.5);
    // Eight header integers, three previous-layer dimensions, two rows of a count and three
    // doubles, then the bias count and three biases: 32 + 12 + 56 + 28 = 128 bytes.
    EXPECT_EQ(bytes.size(), 8 * 4 + 3 * 4 + 2 * (4 + 3 * 8) + 4 + 3 * 8);
    // Skips the third double of the first row and the whole second row to reach the bias count.
    in.skipRawData(8 + 4 + 3 * 8);
    EXPECT_EQ(nextInt(), 3); // biases
    // Skips the first two biases to reach the third, -2.0.
    in.skipRawData(16);
    EXPECT_EQ(nextDouble(), -2.0);
    EXPECT_TRUE(in.atEnd());
}

// A net file is outside input: whatever is wrong with it, loading fails cleanly and the
// net keeps the weights it had.
TEST(D3NetFile, DamagedOrUnfittingFilesLeaveTheNetUnchanged)
{
    auto source = twoFullNet(3, 2);
    seedZufDZahl(9);
    source->initWeightsRandom(0.1, 0.9);
    const QByteArray good = netFileBytes(*source);

    // Overwrites four bytes at offset with v in little-endian order.
    auto patchInt = [&](int offset, qint32 v) {
        QByteArray b = good;
        for (int i = 0; i < 4; i++)
            b[offset + i] = char((quint32(v) >> (8 * i)) & 0xff);
        return b;
    };
    const int firstFull = 12;               // version, count, input record
    const int firstWeights = firstFull + 20; // record version and four dimensions
    const double nan = std::nan("");
    const QByteArray nanWeight = QByteArray(good).replace(firstWeights + 16, 8, reinterpret_cast<const char*>(&nan), 8);
    // The last layer has two neurons, so its bias count sits just before the file's last two
    // doubles.
    const int lastBiasCount = good.size() - (4 + 2 * 8);

    // The fault names the failed check as a broken invariant would.
    const char* layerCount = "D3Net::serialize - Incompatible layer count";
    const char* structure = "D3NetLayerFull::serialize - Incompatible layer structure";
    const char* damaged = "D3Net::serialize - Damaged net file";
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* fault;
    };
    const Case cases[] = {
        {"fewer layers", patchInt(4, 2), layerCount},
        {"more layers", patchInt(4, 4), layerCount},
        {"negative layer count", patchInt(4, -1), layerCount},
        {"other neuron count", patchInt(firstFull + 16, 4), structure},
        {"other previous depth", patchInt(firstFull + 4, 1), structure},
        {"weight count differs from the structure", patchInt(firstWeights, 1), damaged},
        {"forged huge weight count", patchInt(firstWeights + 12, 0x7fffffff), damaged},
        {"negative weight count", patchInt(firstWeights + 8, -5), damaged},
        {"not a number", nanWeight, damaged},
        {"empty", QByteArray(), damaged},
        {"bias count", patchInt(lastBiasCount, 3), damaged},
    };
    // Each damaged copy must fail, leave the starting weights in place, and name the expected
    // check in loadFault.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto net = twoFullNet(3, 2);
        seedZufDZahl(1);
        net->initWeightsRandom(0.1, 0.9);
        const std::vector<double> before = allWeights(*net);
        EXPECT_FALSE(readNetBytes(*net, c.bytes));
        EXPECT_EQ(allWeights(*net), before);
        EXPECT_EQ(net->loadFault(), c.fault);
    }

    // Every truncation of the file fails, also when the first layers are already complete.
    auto net = twoFullNet(3, 2);
    const std::vector<double> before = allWeights(*net);
    // Every strict prefix of the file must fail with no weight changed, so no layer's weights may
    // be applied before the whole file has been read.
    for (int n = 0; n < good.size(); n++) {
        ASSERT_FALSE(readNetBytes(*net, good.left(n))) << "length " << n;
        ASSERT_EQ(allWeights(*net), before) << "length " << n;
    }
    EXPECT_TRUE(readNetBytes(*net, good));
    // A successful load clears the fault message.
    EXPECT_TRUE(net->loadFault().isEmpty());
}

TEST(D3NetFile, NewerVersionsAndUnreadableFiles)
{
    auto source = twoFullNet(3, 2);
    seedZufDZahl(2);
    source->initWeightsRandom(0.1, 0.9);
    const QByteArray good = netFileBytes(*source);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // The net file version, and the record version of the second full layer (its input layer
    // and the first full layer are read before it).
    const int secondFullVersion = 12 + 20 + 4 + 2 * (4 + 3 * (4 + 4 * (4 + 3 * 8))) + 4 + 3 * 8;
    // Writing 2 into a version field makes it newer than the reader knows. readNetBytes throws
    // WrongVersionException, while loadFile reports a message instead.
    for (int offset : {0, 8, secondFullVersion}) {
        SCOPED_TRACE(offset);
        QByteArray newer = good;
        newer[offset] = 2;
        auto net = twoFullNet(3, 2);
        const std::vector<double> before = allWeights(*net);
        EXPECT_THROW(readNetBytes(*net, newer), WrongVersionException);
        EXPECT_EQ(allWeights(*net), before);

        const QString fileName = dir.filePath("newer.net");
        QFile f(fileName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(newer);
        f.close();
        QString msg;
        EXPECT_FALSE(net->loadFile(fileName, msg));
        EXPECT_TRUE(msg.contains("neueren")) << msg.toStdString();
    }

    auto net = twoFullNet(3, 2);
    QString msg;
    // A missing file and a half-length file both fail with a message; the second names the file as
    // damaged.
    EXPECT_FALSE(net->loadFile(dir.filePath("missing.net"), msg));
    EXPECT_FALSE(msg.isEmpty());
    msg.clear();
    const QString damaged = dir.filePath("damaged.net");
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(good.left(good.size() / 2));
    f.close();
    EXPECT_FALSE(net->loadFile(damaged, msg));
    EXPECT_TRUE(msg.contains("beschädigt")) << msg.toStdString();

    // Saving over a good file fails without touching it when the folder is gone.
    EXPECT_FALSE(net->saveFile(dir.filePath("no/such/folder.net"), msg));
}

TEST(D3NetLayerChecks, BrokenInvariantsAreFatal)
{
    // Each call breaks a rule and must exit with code 1: a zero width, a negative neuron count, a
    // layer not built on the net's last layer, an input of the wrong depth, and a snapshot of the
    // wrong length.
    EXPECT_EXIT(D3NetLayerInput(1, 0, 3), ::testing::ExitedWithCode(1), "Invalid neuron size");
    EXPECT_EXIT(
        {
            D3NetLayerInput in(1, 2, 3);
            D3NetLayerFull(&in, -1, netAct_sigmoid, netAct_sigmoidDer);
        },
        ::testing::ExitedWithCode(1), "Invalid neuron size");
    EXPECT_EXIT(
        {
            D3Net net;
            net.addLayer(new D3NetLayerInput(1, 2, 3));
            net.addLayer(new D3NetLayerInput(1, 2, 3));
        },
        ::testing::ExitedWithCode(1), "not built on the last layer");
    EXPECT_EXIT(
        {
            auto net = twoFullNet(2, 1);
            net->setInput(makeGrid(1, 3, 4, [](int, int, int) { return 0.0; }));
        },
        ::testing::ExitedWithCode(1), "Invalid input size");
    EXPECT_EXIT(twoFullNet(2, 1)->restoreWeights({1.0, 2.0}), ::testing::ExitedWithCode(1),
                "D3Net::restoreWeights - Invalid snapshot size");
}

// A snapshot brings back the weights of the moment it was taken, and the next output is
// computed with them.
TEST(D3NetWeights, SnapshotRestoresTheWeightsAndTheOutput)
{
    auto net = twoFullNet(3, 2);
    seedZufDZahl(4);
    net->initWeightsRandom(0.1, 0.9);
    net->setInput(makeGrid(2, 3, 4, [](int z, int x, int y) { return 0.1 * (z + x + y + 1); }));
    D3NetGrid before, after;
    net->getOutput(before);
    // A snapshot holds the weights in the same order as allWeights.
    const std::vector<double> snapshot = net->weightSnapshot();
    EXPECT_EQ(snapshot, allWeights(*net));

    net->initWeightsRandom(0.1, 0.9);
    net->restoreWeights(snapshot);
    // Restoring marks the net, so the next getOutput recomputes with the restored weights and
    // matches the output from before.
    EXPECT_TRUE(net->needsUpdate());
    EXPECT_EQ(allWeights(*net), snapshot);
    net->getOutput(after);
    EXPECT_EQ(after, before);
}
