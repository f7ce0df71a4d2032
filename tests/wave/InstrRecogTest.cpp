#include "wave/InstrRecog.h"

#include "wave/CChromProfileCacheCreator.h"
#include "wave/D3NetLayerFull.h"
#include "wave/D3NetLayerInput.h"
#include "wave/RecogInstr.h"
#include "wave/ToneRecog.h"

#include "carpetTestSignals.h"
#include "d3NetTestTools.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

using namespace d3test;

namespace {

// Profiles for the pattern frames: frame t has a profile when hasProfile(t).
struct ProfileWindow {
    std::vector<CChromProfileCacheSample> store;
    std::vector<const CChromProfileCacheSample*> frames;

    ProfileWindow(int numSemitones, const std::function<bool(int)>& hasProfile, double norm)
        : store(InstrRecog::NumFrames)
    {
        for (int t = 0; t < InstrRecog::NumFrames; t++) {
            CChromProfileCacheSample& p = store[size_t(t)];
            p.fillEmpty(numSemitones);
            for (int k = 0; k < numSemitones; k++) {
                p.amplitudes[size_t(k)] = float(k + 1 + t);
                p.deviations[size_t(k)] = 0.125f;
            }
            p.norm = norm;
            frames.push_back(hasProfile(t) ? &p : nullptr);
        }
    }
};

// Frame t of the pattern for harmonic n (1-based).
double plane(const D3NetGrid& g, int z, int t, int n) { return g[size_t(z)][size_t(t)][size_t(n - 1)]; }

} // namespace

TEST(InstrRecogPattern, ValuesFromTheSemitoneProfiles)
{
    // The recording starts at pattern frame 10; every frame with a profile has norm 2, so the
    // mean norm over the 30 frames is 40 / 30 and the scale 3 / (40 / 30).
    const int minPitch = 21, pitch = 60;
    ProfileWindow w(88 + 40, [](int t) { return t >= 10; }, 2.0);
    D3NetGrid in;
    InstrRecog::patternFromProfiles(pitch, minPitch, w.frames, in);
    ASSERT_TRUE(hasD3NetGridShape(in, 4, 30, 17));
    const double scale = 3.0 / (40.0 / 30.0);

    for (int t = 0; t < 10; t++) {
        EXPECT_EQ(plane(in, 0, t, 1), 0.0) << t;
        EXPECT_EQ(plane(in, 1, t, 1), 0.5) << t;
    }
    // Harmonic 1 lies on the pitch's own semitone.
    const int k1 = pitch - minPitch;
    EXPECT_DOUBLE_EQ(plane(in, 0, 12, 1), (k1 + 1 + 12) * scale);
    EXPECT_DOUBLE_EQ(plane(in, 1, 12, 1), 0.125 + 0.5);
    // Harmonic 3 lies 19.02 semitones up, on semitone 79; its deviation counts from the exact
    // harmonic.
    const double exact3 = pitch + 12 * std::log2(3.0);
    EXPECT_DOUBLE_EQ(plane(in, 0, 20, 3), (79 - minPitch + 1 + 20) * scale);
    EXPECT_NEAR(plane(in, 1, 20, 3), 79 + 0.125 - exact3 + 0.5, 1e-12);
    // Slopes over time: none at the ends, the step into the recording at frames 9 and 10.
    for (int z : {2, 3}) {
        EXPECT_EQ(plane(in, z, 0, 1), 0.0);
        EXPECT_EQ(plane(in, z, 29, 1), 0.0);
    }
    EXPECT_DOUBLE_EQ(plane(in, 2, 9, 1), (k1 + 1 + 10) * scale * 0.5);
    EXPECT_DOUBLE_EQ(plane(in, 3, 9, 1), 0.125 * 0.5);
    EXPECT_DOUBLE_EQ(plane(in, 2, 15, 1), scale); // amplitudes grow by one per frame
    EXPECT_DOUBLE_EQ(plane(in, 3, 15, 1), 0.0);
}

TEST(InstrRecogPattern, EdgesOfPitchAndLevel)
{
    struct Case {
        int pitch;
        double pitchValue;
    };
    const Case cases[] = {{21, 0.0}, {108, 1.0}, {64, 43.0 / 87.0}, {15, 0.0}, {120, 1.0}};
    ProfileWindow w(12, [](int) { return true; }, 0.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        D3NetGrid in;
        InstrRecog::patternFromProfiles(c.pitch, 21, w.frames, in);
        for (int z = 0; z < 4; z++)
            for (int t : {0, 17, 29})
                EXPECT_DOUBLE_EQ(in[z][t][16], c.pitchValue);
    }

    // Silent profiles (norm 0) give no amplitudes but keep their deviations; harmonics above
    // the profiles' semitones and pitches below them keep the defaults.
    D3NetGrid in;
    InstrRecog::patternFromProfiles(25, 21, w.frames, in);
    EXPECT_EQ(plane(in, 0, 5, 1), 0.0);
    EXPECT_DOUBLE_EQ(plane(in, 1, 5, 1), 0.625);
    EXPECT_EQ(plane(in, 1, 5, 2), 0.5); // semitone 37 is beyond the 12 of the profile
    InstrRecog::patternFromProfiles(20, 21, w.frames, in);
    EXPECT_EQ(plane(in, 1, 5, 1), 0.5);
    EXPECT_DOUBLE_EQ(plane(in, 1, 5, 2), 0.625); // 32 lies inside again
}

namespace {

// An engine over a short spectrum of one harmonic tone.
struct EngineFixture {
    std::unique_ptr<CWaveSpectrum> spectrum;
    CToneCarpet carpet;
    ToneRecog trec;

    EngineFixture()
    {
        spectrum = carpettest::makeToneSpectrum(40, 0, {{57.0, carpettest::naturalPartials(6, 0.4)}});
        carpet.setNumSamples(40);
        trec.init(spectrum.get(), nullptr, &carpet, 21, 108, 440);
    }
};

// A classifier net that answers wind for high pitches and piano for low ones: it looks only
// at the pitch value of the first frame.
void makePitchNet(D3Net& net)
{
    InstrRecog::buildNet(net);
    auto full = [&](int i) { return static_cast<D3NetLayerFull*>(net.layer(i)); };
    const int pitchValue = 16; // plane 0, frame 0, value 16
    full(1)->weightFromInd(pitchValue * 20 + 0) = 20.0;
    full(1)->biasFromInd(0) = -10.0;
    full(2)->weightFromInd(0 * 20 + 0) = 20.0;
    full(2)->biasFromInd(0) = -10.0;
    full(3)->weightFromInd(0 * 2 + 1) = 10.0;
    full(3)->biasFromInd(1) = -5.0;
}

QString saveNet(D3Net& net, const QTemporaryDir& dir, const QString& name)
{
    QString msg;
    const QString fileName = dir.filePath(name);
    EXPECT_TRUE(net.saveFile(fileName, msg)) << msg.toStdString();
    return fileName;
}

// The classifier's net with every weight 0: both outputs always equal.
QString saveZeroNet(const QTemporaryDir& dir, const QString& name)
{
    D3Net net;
    InstrRecog::buildNet(net);
    return saveNet(net, dir, name);
}

} // namespace

TEST(InstrRecogClassifier, ClassifiesWithALoadedNet)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    D3Net net;
    makePitchNet(net);
    EngineFixture e;

    InstrRecog recog(saveNet(net, dir, "pitch.net"));
    EXPECT_EQ(recog.trec(), nullptr);
    recog.init(&e.trec);
    EXPECT_EQ(recog.trec(), &e.trec);
    EXPECT_EQ(recog.recogInstr(20, 108), RecogInstr::Wind);
    EXPECT_EQ(recog.recogInstr(20, 21), RecogInstr::Piano);
    EXPECT_EQ(recog.recogInstr(0, 100), RecogInstr::Wind);

    // A net whose two outputs are always equal answers with the first, the piano.
    InstrRecog flatRecog(saveZeroNet(dir, "flat.net"));
    flatRecog.init(&e.trec);
    EXPECT_EQ(flatRecog.recogInstr(39, 108), RecogInstr::Piano);
}

TEST(InstrRecogClassifier, PatternFromTheEngineNearTheStart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EngineFixture e;
    InstrRecog recog(saveZeroNet(dir, "zero.net"));
    recog.init(&e.trec);

    D3NetGrid in;
    recog.getPatternInput(3, 57, in);
    for (int t = 0; t < 7; t++) {
        EXPECT_EQ(plane(in, 0, t, 1), 0.0);
        EXPECT_EQ(plane(in, 1, t, 1), 0.5);
    }
    // The tone sounds from the first frame: its fundamental has an amplitude there.
    EXPECT_GT(plane(in, 0, 7, 1), 0.0);
    EXPECT_GT(plane(in, 0, 7, 1), plane(in, 0, 7, 3));
    EXPECT_DOUBLE_EQ(in[0][7][16], 36.0 / 87.0);
    // Every profile was unlocked again: the cache can be emptied and asked again.
    e.trec.emptyChromProfileCache();
    D3NetGrid again;
    recog.getPatternInput(3, 57, again);
    EXPECT_EQ(again, in);
}

// The program's own net, a resource: it loads into the classifier's structure (a net that does not
// fit is refused, see below) and carries trained weights, not the zeros of a fresh net. What it
// answers on real instruments is checked end to end, on rendered recordings (road tests).
TEST(InstrRecogClassifier, ShippedNetFitsAndIsTrained)
{
    Q_INIT_RESOURCE(instrRecog);
    D3Net net;
    InstrRecog::buildNet(net);
    QString msg;
    ASSERT_TRUE(net.loadFile(InstrRecog::defaultNetFileName(), msg)) << msg.toStdString();
    for (int i = 1; i < net.numLayers(); i++) {
        SCOPED_TRACE(i);
        double sum = 0;
        for (int k = 0; k < net.layer(i)->numWeights(); k++)
            sum += std::abs(net.layer(i)->weightFromInd(k));
        EXPECT_GT(sum, 0.0);
    }
}

// The net is part of the program: one that cannot be read or does not fit is a damaged build.
TEST(InstrRecogClassifier, UnreadableOrUnfittingNetIsFatal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto fullNet = [](std::vector<int> sizes) {
        auto net = std::make_unique<D3Net>();
        net->addLayer(new D3NetLayerInput(4, 30, 17));
        for (int n : sizes)
            net->addLayer(new D3NetLayerFull(net->lastLayer(), n, netAct_sigmoid, netAct_sigmoidDer));
        return net;
    };
    const QString threeLayers = saveNet(*fullNet({20, 2}), dir, "three.net");
    const QString narrow = saveNet(*fullNet({10, 20, 2}), dir, "narrow.net");
    const QString truncated = dir.filePath("truncated.net");
    {
        QFile good(saveZeroNet(dir, "good.net"));
        ASSERT_TRUE(good.open(QIODevice::ReadOnly));
        QFile cut(truncated);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(good.read(good.size() / 2));
    }
    struct Case
    {
        QString file;
        const char* message;
    };
    const Case cases[] = {
        {dir.filePath("missing.net"), "InstrRecog::init - Cannot read network"},
        {threeLayers, "D3Net::serialize - Incompatible layer count"},
        {narrow, "D3NetLayerFull::serialize - Incompatible layer structure"},
        {truncated, "D3Net::serialize - Damaged net file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EXIT(
            {
                EngineFixture e;
                InstrRecog(c.file).init(&e.trec);
            },
            ::testing::ExitedWithCode(1), c.message);
    }
}

TEST(InstrRecogClassifier, BrokenInvariantsAreFatal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fileName = saveZeroNet(dir, "zero.net");
    EXPECT_EXIT(InstrRecog(fileName).init(nullptr), ::testing::ExitedWithCode(1),
                "InstrRecog::init - No tone recog specified");
    EXPECT_EXIT(InstrRecog(fileName).recogInstr(0, 60), ::testing::ExitedWithCode(1), "Not init");
    struct Case {
        int sample, pitch;
        const char* message;
    };
    const Case cases[] = {
        {-1, 60, "Invalid sample"}, {40, 60, "Invalid sample"}, {0, 20, "Invalid pitch"}, {0, 109, "Invalid pitch"}};
    for (const Case& c : cases)
        EXPECT_EXIT(
            {
                EngineFixture e;
                InstrRecog r(fileName);
                r.init(&e.trec);
                r.recogInstr(c.sample, c.pitch);
            },
            ::testing::ExitedWithCode(1), c.message);
}
