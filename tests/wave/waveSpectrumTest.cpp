/*
 * Unit tests for CWaveSpectrum: its defaults, resizing that keeps the frequency, multiplier and
 * frame tables the same length, the FFT, free and pitch frequency grids with nearest-line lookup,
 * phase-zero shifts, and archive round trips. Helpers build a filled spectrum, store it through a
 * QBuffer-backed CArchive into a byte array, load it back into another spectrum and compare the
 * frames line by line. The archive tests also cut or overwrite stored bytes and use a progress
 * callback to stop storing, and they expect a false result and an empty spectrum.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>

#include "CArchive.h"
#include "CBackgrWorkProt.h"
#include "valueCodes.h"
#include "wave/CWaveSpectrum.h"

namespace {

// Answers true for the first `allowed` reports, then false.
class StopAfterProt : public CBackgrWorkProt {
public:
    explicit StopAfterProt(int allowed) : m_allowed(allowed) {}
    // With allowed 3, calls 1 to 3 return true and the fourth returns false; calls counts every
    // report, including the one that stopped the work.
    bool exchange(double) override { return ++calls <= m_allowed; }
    int calls = 0;

private:
    int m_allowed;
};

void fillPattern(CWaveSpectrum& s)
{
    for (int i = 0; i < s.getNumSamples(); ++i) {
        for (int k = 0; k < s.getNumFrqs(); ++k) {
            CFrqPhase& l = s[i][k];
            // The moduli keep each value inside its 8-bit or 16-bit field, and they vary with both
            // frame and line so that a swapped frame or line shows up in the comparison.
            l.ampl = uint8_t((i * 7 + k) % 255);
            l.phase = uint8_t((i + 3 * k) % 255);
            l.frqOffset = uint16_t((i * 131 + k * 17) % 65535);
        }
        // The extra 0.001 keeps the exact time off the plain i/sampleRate grid, so a round trip
        // must carry the stored value itself.
        s[i].setExactTime(i * 0.01 + 0.001);
    }
}

CWaveSpectrum* makeSpectrum(int frames, int lines)
{
    auto* s = new CWaveSpectrum;
    s->setSize(frames, lines);
    // An FFT size of 2*(lines-1) yields exactly `lines` bins from 0 up to half the wave rate. The
    // caller owns the returned pointer.
    s->setFFTFrqs(22050, 2 * (lines - 1));
    s->setEffFrqLineMults(std::vector<int>(size_t(lines), 2));
    s->setSampleRate(100);
    s->setWaveRate(22050);
    s->setFFTMode(true);
    s->setWindowType(1, 2.0);
    s->setPhasePoint(0.05);
    fillPattern(*s);
    return s;
}

QByteArray store(CWaveSpectrum& s, bool withOffsets, CBackgrWorkProt* prot = nullptr, bool* result = nullptr)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QDataStream ds(&buf);
    // This matches load except for the second CArchive argument, which is true here and false
    // there.
    CArchive ar(&ds, true, true);
    const bool ok = s.serialize(ar, withOffsets, nullptr, prot);
    if (result)
        *result = ok;
    return bytes;
}

bool load(const QByteArray& bytes, CWaveSpectrum& s, bool withOffsets, int* loadCount = nullptr, bool* archiveOk = nullptr)
{
    // QBuffer needs a non-const QByteArray, so the const input is copied first.
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    QDataStream ds(&buf);
    CArchive ar(&ds, false, true);
    const bool ok = s.serialize(ar, withOffsets, loadCount, nullptr);
    if (archiveOk)
        *archiveOk = ar.isOk();
    return ok;
}

void expectSameFrames(const CWaveSpectrum& a, const CWaveSpectrum& b, int frames, bool offsets)
{
    for (int i = 0; i < frames; ++i) {
        ASSERT_EQ(a[i].getSize(), b[i].getSize());
        // Exact times are compared bit for bit, because storing must not round them.
        EXPECT_EQ(a[i].getExactTime(), b[i].getExactTime());
        for (int k = 0; k < a.getNumFrqs(); ++k) {
            ASSERT_EQ(a[i][k].ampl, b[i][k].ampl) << i << " " << k;
            ASSERT_EQ(a[i][k].phase, b[i][k].phase);
            // Offsets are compared only when they were archived.
            if (offsets) {
                ASSERT_EQ(a[i][k].frqOffset, b[i][k].frqOffset);
            }
        }
    }
}

} // namespace

TEST(WaveSpectrum, NewSpectrum)
{
    CWaveSpectrum s;
    EXPECT_EQ(s.getNumSamples(), 200);
    EXPECT_EQ(s.getNumFrqs(), 500);
    EXPECT_EQ(s.getFrq(499), 4990.0);
    EXPECT_EQ(s.getSampleRate(), 100.0);
    EXPECT_EQ(s.getWaveRate(), 10000);
    EXPECT_FALSE(s.isFFTMode());
    EXPECT_EQ(s[199].getSize(), 500);
    EXPECT_EQ(s.getEffFrqLineMult(499), 1);
    EXPECT_EQ(s.getPh0Shift(499), 127);
    EXPECT_DOUBLE_EQ(s.getSampleTime(3), 0.03);
}

TEST(WaveSpectrum, SizingKeepsTablesInStep)
{
    CWaveSpectrum s;
    s.setNumFrqs(3);
    s.setNumFrqs(6);
    // Growing from 3 to 6 lines fills the new lines with frequency 0 and multiplier 1, and frames
    // that already exist grow to 6 lines as well.
    EXPECT_EQ(s.getFrq(5), 0.0);
    EXPECT_EQ(s.getEffFrqLineMult(5), 1);
    EXPECT_EQ(s[10].getSize(), 6);
    s.setNumSamples(250);
    EXPECT_EQ(s[249].getSize(), 6);
    s.setSize(2, 4);
    EXPECT_EQ(s.getNumSamples(), 2);
    EXPECT_EQ(s[1].getSize(), 4);
}

TEST(WaveSpectrum, FFTGrid)
{
    CWaveSpectrum s;
    s.setSize(1, 1025);
    s.setFFTFrqs(22050, 2048);
    s.setFFTMode(true);
    EXPECT_EQ(s.getFrq(1), 10.7666015625);
    EXPECT_DOUBLE_EQ(s.getFFTWindowTime(), 2048.0 / 22050);
    const std::pair<double, int> cases[] = {{440.0, 41}, {0.0, 1}, {-30.0, 1}, {1e6, 1024}};
    for (auto [f, line] : cases)
        EXPECT_EQ(s.getNearestFrqInd(f), line) << f;
    // The inverse lookup does not clamp: 1e6/10.7666 ≈ 92879.8 rounds to 92880. It still never
    // goes below 1.
    EXPECT_EQ(s.getNearestFrqIndInv(1e6), 92880);
    EXPECT_EQ(s.getNearestFrqIndInv(1.0), 1);
}

TEST(WaveSpectrum, FreeGridNearestLine)
{
    CWaveSpectrum s;
    s.setSize(1, 3);
    s.setFrqs({0, 100, 200});
    const std::pair<double, int> cases[] = {{150, 2}, {149, 1}, {10, 1}, {500, 2}, {100, 1}};
    for (auto [f, line] : cases)
        EXPECT_EQ(s.getNearestFrqInd(f), line) << f;
}

TEST(WaveSpectrum, GridOperationsOnFewerThanTwoLines)
{
    for (int lines : {0, 1}) {
        CWaveSpectrum s;
        s.setSize(2, lines);
        s.setFFTFrqs(22050, 2048);
        s.setFFTMode(true);
        // With no lines this gives -1; with one line it gives 0.
        EXPECT_EQ(s.getNearestFrqInd(440), lines - 1) << lines;
        EXPECT_EQ(s.getNearestFrqIndInv(440), 0);
        EXPECT_EQ(s.getFFTWindowTime(), 0.0);
        EXPECT_EQ(s.calcIFFTRate(2.0), 0.0);
        EXPECT_EQ(s.getMaxFrq(), 0.0);
        CSpecSample out;
        s.buildFrqTabSample({440}, {0.5}, out);
        EXPECT_EQ(out.getSize(), lines);
        CSpecSample src;
        src.setSize(lines);
        s.regroupRealFrqs(&s, src, out, 1);
        EXPECT_EQ(out.getSize(), lines);
    }
}

TEST(WaveSpectrum, PitchGrid)
{
    CWaveSpectrum s;
    s.setSize(1, 4);
    s.setPitchFrqs(57, 440, true);
    EXPECT_EQ(s.getFrq(0), 0.0);
    EXPECT_DOUBLE_EQ(s.getFrq(1), 220.0);
    EXPECT_DOUBLE_EQ(s.getFrq(3), 220.0 * std::pow(2.0, 2 / 12.0));
    s.setPitchFrqs(69, 440, false);
    EXPECT_DOUBLE_EQ(s.getFrq(0), 440.0);
}

TEST(WaveSpectrum, PhaseZeroShifts)
{
    CWaveSpectrum s;
    s.setSize(1, 10);
    s.setFFTFrqs(1000, 18);
    // At phase point 0 every shift is 127, and getPhase0 returns the stored phase unchanged.
    s.setPhasePoint(0.0);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(s.getPh0Shift(k), 127);
    s[0][3].phase = 77;
    EXPECT_EQ(s.getPhase0(s[0], 3), 77);

    s.setPhasePoint(0.003);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(s.getPh0Shift(k), encodeReal8(2, s.getFrq(k) * 2 * M_PI * 0.003));
    s.setPhase0(s[0], 3, 40);
    // The shifted phase round trips to within 0.03 rad once the difference is wrapped into ±π.
    EXPECT_NEAR(std::remainder(REAL8_VALUE[2][s.getPhase0(s[0], 3)] - REAL8_VALUE[2][40], 2 * M_PI), 0.0, 0.03);
}

TEST(WaveSpectrum, CopyConfigAndExactTimes)
{
    std::unique_ptr<CWaveSpectrum> src(makeSpectrum(3, 9));
    CWaveSpectrum s;
    s.setSize(5, 2);
    // The frame count of 5 is kept, while the line count, grid, shifts and phase point come from
    // the source.
    s.copyConfigFrom(*src);
    EXPECT_EQ(s.getNumSamples(), 5);
    EXPECT_EQ(s.getNumFrqs(), 9);
    EXPECT_EQ(s[4].getSize(), 9);
    EXPECT_EQ(s.getFrq(8), src->getFrq(8));
    EXPECT_EQ(s.getPh0Shift(8), src->getPh0Shift(8));
    EXPECT_EQ(s.getPhasePoint(), 0.05);

    s.setSampleRate(100);
    s.setWaveRate(22050);
    s.setNumSamples(100);
    // With arguments 0 and -1, frame 3 becomes 3*0.01*22050 = 661.5 wave samples, rounded to 662
    // and divided by the wave rate again.
    s.adaptExactSampleTimes(0, -1);
    EXPECT_EQ(s[3].getExactTime(), 662.0 / 22050);
    EXPECT_EQ(s.getSampleTime(3), 662.0 / 22050);
    s[5].setExactTime(-1);
    // The range 9..8 leaves frame 5's -1 untouched.
    s.adaptExactSampleTimes(9, 8);
    EXPECT_EQ(s[5].getExactTime(), -1);
}

TEST(WaveSpectrumArchive, RoundTripWithAndWithoutOffsets)
{
    std::unique_ptr<CWaveSpectrum> src(makeSpectrum(12, 33));
    for (bool offsets : {true, false}) {
        const QByteArray bytes = store(*src, offsets);
        // The expected size is 2168 bytes with offsets and 1376 without. Each frame takes 12 bytes
        // plus 4 or 2 bytes per line, so switching offsets off drops the 16-bit frqOffset of each
        // line.
        EXPECT_EQ(bytes.size(), 8 + 8 + 33 * 12 + 12 * (12 + 33 * (offsets ? 4 : 2)) + 4 + 4 + 4 + 8 + 8);
        CWaveSpectrum dst;
        dst.setSize(12, 33);
        for (int i = 0; i < 12; ++i)
            for (int k = 0; k < 33; ++k)
                dst[i][k].frqOffset = 4321;
        ASSERT_TRUE(load(bytes, dst, offsets));
        EXPECT_EQ(dst.getNumSamples(), 12);
        expectSameFrames(*src, dst, 12, offsets);
        if (!offsets) {
            EXPECT_EQ(dst[5][7].frqOffset, 4321) << "lines keep their offsets when none are stored";
        }
        EXPECT_EQ(dst.frqs(), src->frqs());
        EXPECT_EQ(dst.getEffFrqLineMult(4), 2);
        EXPECT_EQ(dst.getWaveRate(), 22050);
        EXPECT_TRUE(dst.isFFTMode());
        int type = 0;
        double param = 0;
        dst.getWindowType(type, param);
        EXPECT_EQ(type, 1);
        EXPECT_EQ(param, 2.0);
        EXPECT_EQ(dst.getPhasePoint(), 0.05);
        EXPECT_EQ(dst.getPh0Shift(20), src->getPh0Shift(20));
    }
}

TEST(WaveSpectrumArchive, PartialLoad)
{
    std::unique_ptr<CWaveSpectrum> src(makeSpectrum(100, 1025));
    const QByteArray bytes = store(*src, false);
    const std::pair<int, int> cases[] = {{10, 10}, {-5, 0}, {100, 100}, {500, 100}};
    for (auto [asked, loaded] : cases) {
        CWaveSpectrum dst;
        // count is both input and output: it asks for a number of frames and returns the number
        // stored, 100. A negative request loads none, and a request above 100 is capped at 100.
        int count = asked;
        ASSERT_TRUE(load(bytes, dst, false, &count)) << asked;
        EXPECT_EQ(count, 100);
        EXPECT_EQ(dst.getNumSamples(), loaded);
        expectSameFrames(*src, dst, loaded, false);
        EXPECT_EQ(dst.getPhasePoint(), 0.05) << "the fields after the frames are read after the skip";
        EXPECT_EQ(dst.getWaveRate(), 22050);
    }
}

TEST(WaveSpectrumArchive, ProtocolStopsStoring)
{
    std::unique_ptr<CWaveSpectrum> src(makeSpectrum(20, 5));
    StopAfterProt prot(3);
    bool result = true;
    // The fourth report stops storing, so result is false.
    const QByteArray bytes = store(*src, true, &prot, &result);
    EXPECT_FALSE(result);
    EXPECT_EQ(bytes.size(), 8 + 8 + 5 * 12 + 4 * (12 + 5 * 4)) << "frames 0..3 and nothing after them";
}

TEST(WaveSpectrumArchive, DamagedArchiveIsRefused)
{
    std::unique_ptr<CWaveSpectrum> src(makeSpectrum(10, 17));
    const QByteArray good = store(*src, true);

    // Overwrites four bytes at the given offset with the value, low byte first. Offsets 0 and 4
    // hold the frame and line counts, and firstFrame holds the line count of the first frame.
    auto withInt = [&](int offset, qint32 value) {
        QByteArray b = good;
        for (int j = 0; j < 4; ++j)
            b[offset + j] = char((quint32(value) >> (8 * j)) & 0xff);
        return b;
    };
    // The first frame begins after the 16 header bytes and 12 bytes for each of the 17 lines.
    const int firstFrame = 8 + 8 + 17 * 12;
    const QByteArray damaged[] = {
        good.left(good.size() - 3),    // cut in the trailing fields
        good.left(firstFrame + 40),    // cut inside the frames
        withInt(0, -3),                // negative frame count
        withInt(0, 1 << 28),           // more frames than bytes
        withInt(4, -1),                // negative line count
        withInt(4, 1 << 27),           // more lines than bytes
        withInt(firstFrame, -7),       // negative line count of a frame
        withInt(firstFrame, 1 << 29),  // a frame larger than the rest of the file
        QByteArray(),
    };
    for (const QByteArray& bytes : damaged) {
        CWaveSpectrum dst;
        bool archiveOk = true;
        EXPECT_FALSE(load(bytes, dst, true, nullptr, &archiveOk)) << bytes.size();
        EXPECT_FALSE(archiveOk);
        EXPECT_EQ(dst.getNumSamples(), 0) << "nothing half loaded is left";
        // Even after a refused load, the frequency table stays the same size as the line count.
        EXPECT_EQ(int(dst.frqs().size()), dst.getNumFrqs());
    }
}
