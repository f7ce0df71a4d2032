/*
 * Tests the pitch-based equalizer curve. Nodes pair a pitch with a dB value inside a pitch range
 * whose two end nodes always exist, and the curve is read between nodes by linear or spline
 * interpolation. filterSpec scales chosen frames of a spectrum by the curve's gain at the pitch of
 * each line's real frequency. The curve also round-trips through a CArchive, damaged data leaves
 * the current curve in place, and broken arguments end the program.
 */
#include "wave/CWaveEqualizer.h"

#include "CArchive.h"
#include "numTools.h"
#include "wave/CWaveSpectrum.h"

#include <QBuffer>
#include <QDataStream>
#include <gtest/gtest.h>
#include <cmath>

TEST(WaveEqualizerNodes, NewCurveIsFlatAndNodesEditInOrder)
{
    CWaveEqualizer eq;
    // A fresh equalizer spans pitches 12 to 144 in spline mode and is flat at 0 dB. Pitches
    // outside the range, such as 0 and 200, also read 0 dB.
    int lo = 0, hi = 0;
    eq.getPitchArea(lo, hi);
    EXPECT_EQ(lo, 12);
    EXPECT_EQ(hi, 144);
    EXPECT_EQ(eq.getInterpolMode(), 1);
    EXPECT_DOUBLE_EQ(eq.getNullValueDB(), -29.99);
    for (double p : {0.0, 12.0, 60.5, 144.0, 200.0})
        EXPECT_DOUBLE_EQ(eq.getValueDB(p), 0.0) << p;

    EXPECT_TRUE(eq.setNode(60, -6));
    EXPECT_DOUBLE_EQ(eq.getValueDB(60), -6);
    EXPECT_DOUBLE_EQ(eq.getValueDB(12), 0);
    EXPECT_DOUBLE_EQ(eq.getValueDB(144), 0);

    // Neither end node can be deleted, and deleting pitch 61 fails because no node is there.
    // setNode refuses pitches outside 12..144 but can change an end node's value.
    EXPECT_FALSE(eq.delNode(12)); // end nodes stay
    EXPECT_FALSE(eq.delNode(144));
    EXPECT_FALSE(eq.delNode(61));
    EXPECT_FALSE(eq.setNode(11, 1));
    EXPECT_FALSE(eq.setNode(145, 1));
    EXPECT_TRUE(eq.setNode(30, 3));
    EXPECT_TRUE(eq.setNode(144, -2));
    EXPECT_TRUE(eq.setNode(60, -9)); // replaces

    std::vector<int> pitches;
    std::vector<double> values;
    eq.getNodes(pitches, values);
    EXPECT_EQ(pitches, (std::vector<int>{12, 30, 60, 144}));
    EXPECT_EQ(values, (std::vector<double>{0, 3, -9, -2}));
    double dB = 0;
    EXPECT_TRUE(eq.getNodeValue(30, dB));
    EXPECT_DOUBLE_EQ(dB, 3);
    EXPECT_FALSE(eq.getNodeValue(31, dB));
    EXPECT_TRUE(eq.testNode(60));
    EXPECT_TRUE(eq.delNode(30));
    EXPECT_FALSE(eq.testNode(30));
    // Pitch 300 lies past the range and reads the -2 dB set on end node 144.
    EXPECT_DOUBLE_EQ(eq.getValueDB(300), -2);

    // A new range resets the nodes.
    eq.setPitchArea(40, 80);
    // After setPitchArea, only two 0 dB nodes remain, at the new ends.
    eq.getNodes(pitches, values);
    EXPECT_EQ(pitches, (std::vector<int>{40, 80}));
    EXPECT_EQ(values, (std::vector<double>{0, 0}));
}

TEST(WaveEqualizerNodes, LinearAndSplineModes)
{
    CWaveEqualizer eq;
    eq.setNode(60, -6);
    eq.setNode(80, 6);
    // The nodes are now 12:0, 60:-6, 80:6 and 144:0. Pitch 70 lies halfway from -6 to 6, giving 0.
    // Pitch 36 lies halfway from 0 at 12 to -6 at 60, giving -3.
    eq.setInterpolMode(0);
    EXPECT_DOUBLE_EQ(eq.getValueDB(70), 0);
    EXPECT_DOUBLE_EQ(eq.getValueDB(36), -3);
    eq.setInterpolMode(1);
    EXPECT_DOUBLE_EQ(eq.getValueDB(60), -6);
    EXPECT_NE(eq.getValueDB(36), -3); // the spline bends between the nodes

    // A copy computes the same curve on its own.
    const double bent = eq.getValueDB(36);
    // The copy and the assigned copy each keep their own nodes: changing eq afterwards does not
    // move the copy's curve.
    CWaveEqualizer copy(eq);
    eq.setNode(100, 10);
    EXPECT_DOUBLE_EQ(copy.getValueDB(36), bent);
    EXPECT_NE(eq.getValueDB(36), bent);
    EXPECT_FALSE(copy.testNode(100));
    copy = eq;
    EXPECT_DOUBLE_EQ(copy.getValueDB(100), 10);
}

namespace {

// A spectrum of one frame with a free grid of lines 0, 110, 220, 440, 880 Hz, all at 0.5.
void makeFrame(CWaveSpectrum& spec)
{
    spec.setSize(2, 5);
    spec.setFrqs({0, 110, 220, 440, 880});
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 5; ++k)
            spec.getSample(i)[k].setAmpl(0.5);
}

}

TEST(WaveEqualizerFilter, GainsApplyByPitchOfTheRealFrequency)
{
    CWaveSpectrum spec;
    makeFrame(spec);
    // 440 Hz + 20 Hz offset lies nearer to pitch 70 than to 69.
    spec.getSample(1)[3].setFrqOffset(20);
    CWaveEqualizer eq;
    eq.setInterpolMode(0);
    eq.setNode(12, -10);
    eq.setNode(69, -6);
    eq.setNode(70, 0);
    // The curve is now 12:-10, 69:-6, 70:0, 81:-40 and 144:0, in linear mode.
    eq.setNode(81, -40); // below the null value: silence
    // The frame range is inclusive, so only frame 1 is filtered. 440.0 is the frequency of pitch
    // 69.
    eq.filterSpec(&spec, 1, 1, 440.0);

    // Expectations pass through setAmpl and compare the stored codes, so the amplitude coding's
    // rounding is matched exactly.
    const double half = spec.getSample(0)[0].getAmpl();
    CFrqPhase expected;
    expected.setAmpl(half * dBToR(-10)); // line of frequency 0 uses the lowest pitch
    EXPECT_EQ(spec.getSample(1)[0].ampl, expected.ampl);
    // 110 Hz is pitch 45, which lies between nodes 12 and 69.
    expected.setAmpl(half * dBToR(eq.getValueDB(45)));
    EXPECT_EQ(spec.getSample(1)[1].ampl, expected.ampl);
    EXPECT_EQ(spec.getSample(1)[3].ampl, spec.getSample(0)[3].ampl); // pitch 70: 0 dB
    // 880 Hz is pitch 81. Its -40 dB is below the null value of -29.99, so the line becomes
    // AMPL_ZERO.
    EXPECT_EQ(spec.getSample(1)[4].ampl, CFrqPhase::AMPL_ZERO);
    // Frame 0 lies outside the range.
    for (int k = 0; k < 5; ++k)
        EXPECT_DOUBLE_EQ(spec.getSample(0)[k].getAmpl(), half);
}

TEST(WaveEqualizerFilter, OffsetBelowZeroFrequencyCountsAsLowestPitch)
{
    CWaveSpectrum spec;
    spec.setSize(1, 2);
    spec.setFrqs({0, 20});
    CFrqPhase& line = spec.getSample(0)[1];
    line.setAmpl(0.5);
    // The offset puts the line at 20 - 30 = -10 Hz. A frequency below zero has no pitch, so the
    // gain of the lowest pitch, 12 (-3 dB), applies.
    line.setFrqOffset(-30);
    CFrqPhase expected;
    expected.setAmpl(line.getAmpl() * dBToR(-3));
    CWaveEqualizer eq;
    eq.setNode(12, -3);
    eq.filterSpec(&spec, 0, 0, 440.0);
    EXPECT_EQ(line.ampl, expected.ampl);
}

namespace {

QByteArray store(CWaveEqualizer& eq)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The second CArchive argument is true when writing here and false when reading in load.
    CArchive ar(&out, true, true);
    eq.serialize(ar);
    return bytes;
}

// Loads bytes into eq; returns whether the archive's stream stayed sound.
bool load(const QByteArray& bytes, CWaveEqualizer& eq)
{
    QDataStream in(bytes);
    CArchive ar(&in, false, true);
    eq.serialize(ar);
    return ar.isOk();
}

}

TEST(WaveEqualizerArchive, RoundTripAndRefusedData)
{
    CWaveEqualizer eq;
    eq.setPitchArea(20, 120);
    eq.setNullValueDB(-50);
    eq.setInterpolMode(0);
    eq.setNode(60, -4.5);
    eq.setNode(90, 2);
    // The nodes stored are 20, 60, 90 and 120.
    QByteArray bytes = store(eq);
    // version, range, null value, mode, 3 + 3 nodes
    EXPECT_EQ(bytes.size(), 4 + 4 + 4 + 8 + 4 + (4 + 4 * 4) + (4 + 8 * 4));

    CWaveEqualizer loaded;
    ASSERT_TRUE(load(bytes, loaded));
    int lo = 0, hi = 0;
    loaded.getPitchArea(lo, hi);
    EXPECT_EQ(lo, 20);
    EXPECT_EQ(hi, 120);
    EXPECT_DOUBLE_EQ(loaded.getNullValueDB(), -50);
    EXPECT_EQ(loaded.getInterpolMode(), 0);
    for (double p : {20.0, 45.0, 60.0, 75.0, 100.0})
        EXPECT_DOUBLE_EQ(loaded.getValueDB(p), eq.getValueDB(p)) << p;

    // A newer format is refused before anything changes.
    QByteArray newer = bytes;
    // Byte 0 lies in the stored version, so the version read no longer matches.
    newer[0] = 2;
    CWaveEqualizer untouched;
    EXPECT_THROW(load(newer, untouched), WrongVersionException);
    untouched.getPitchArea(lo, hi);
    EXPECT_EQ(lo, 12);

    // Damaged data (nodes out of order, truncated) keeps the current curve.
    struct Damage {
        const char* what;
        QByteArray bytes;
    };
    QByteArray unordered = bytes;
    // Byte 32 lies in the second node pitch, and byte 28 lies in the first.
    unordered[32] = 100; // nodes 20, 100, 90, 120
    QByteArray offRange = bytes;
    offRange[28] = 30; // the first node no longer starts the range
    const Damage damages[] = {
        {"unordered nodes", unordered},
        {"nodes off the range", offRange},
        {"truncated", bytes.left(bytes.size() - 5)},
        {"empty", QByteArray()},
    };
    // Each target holds a node at 50 before loading. Still finding it after the failed load shows
    // that rejected data changes nothing.
    for (const Damage& d : damages) {
        CWaveEqualizer target;
        target.setNode(50, 7);
        EXPECT_FALSE(load(d.bytes, target)) << d.what;
        double dB = 0;
        EXPECT_TRUE(target.getNodeValue(50, dB)) << d.what;
        EXPECT_DOUBLE_EQ(dB, 7);
    }
}

TEST(WaveEqualizerDeathTest, BrokenInvariantsEndTheProgram)
{
    CWaveEqualizer eq;
    CWaveSpectrum spec;
    spec.setSize(3, 4);
    // The ends of a pitch range must differ, and only interpolation modes 0 and 1 exist. The
    // spectrum has frames 0..2, so end 3, a start after the end, a negative start and a standard
    // pitch frequency of 0 are each fatal.
    EXPECT_DEATH(eq.setPitchArea(60, 60), "CWaveEqualizer::setPitchArea - Invalid pitch area");
    EXPECT_DEATH(eq.setInterpolMode(2), "CWaveEqualizer::setInterpolMode - Invalid mode");
    EXPECT_DEATH(eq.filterSpec(nullptr, 0, 0, 440), "CWaveEqualizer::filterSpec - No spectrum specified");
    EXPECT_DEATH(eq.filterSpec(&spec, 0, 3, 440), "CWaveEqualizer::filterSpec - Invalid sample area");
    EXPECT_DEATH(eq.filterSpec(&spec, 2, 1, 440), "CWaveEqualizer::filterSpec - Invalid sample area");
    EXPECT_DEATH(eq.filterSpec(&spec, -1, 1, 440), "CWaveEqualizer::filterSpec - Invalid sample area");
    EXPECT_DEATH(eq.filterSpec(&spec, 0, 1, 0), "CWaveEqualizer::filterSpec - Invalid std-pitch-frq");
}
