/*
 * Checks the tone carpet. CToneCarpetSample builds one entry per pitch row with sound from per-row
 * tone and onset structures. CToneCarpetElem holds one-byte amplitude codes per channel, a compact
 * structure and a row, and CToneCarpet stores samples of such entries in an archive. The tests
 * cover building entries, reading them back as profiles, pitch shifts, stereo-to-mono switches,
 * the display form made by CCarpetCacheSampleCreator, archive round trips, cancellation and the
 * refusal of damaged data. Amplitude code 127 stands for silence throughout, and entries of a mono
 * carpet carry 0 as their right-channel codes.
 */
#include "wave/CCarpetCacheSample.h"
#include "wave/CToneCarpet.h"

#include "../music/archiveTestTools.h"
#include "carpetTestSignals.h"
#include "CBackgrWorkProt.h"
#include "valueCodes.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <cmath>

using carpettest::makeOT;

namespace {

const double MIN_AUDIBLE = 1.0 / (127.0 * 127.0 * 127.0);

std::vector<COTStruct> zeros(int n)
{
    return std::vector<COTStruct>(n, makeOT({}));
}

double dec(unsigned char c)
{
    // Turns a one-byte code back into its value through row 0 of the decode table.
    return REALC8_VALUE[0][c];
}

CToneCarpetElem elem(unsigned char l, unsigned char r, unsigned char lo, unsigned char ro, short row = 0)
{
    CToneCarpetElem e;
    e.ampl[0] = l;
    e.ampl[1] = r;
    e.onsetAmpl[0] = lo;
    e.onsetAmpl[1] = ro;
    e.pitchInd = row;
    return e;
}

QByteArray store(CToneCarpet& carpet)
{
    return writeBytes([&](CArchive& ar) { EXPECT_TRUE(carpet.serialize(ar, nullptr)); });
}

bool load(const QByteArray& bytes, CToneCarpet& carpet, bool* ok = nullptr)
{
    // QBuffer reads through a pointer to a modifiable array, so the const input is copied first.
    QByteArray copy(bytes);
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    QDataStream ds(&buf);
    CArchive ar(&ds, false, true);
    bool r = carpet.serialize(ar, nullptr);
    // ok carries the archive's state alongside serialize's return value, so tests can check both.
    if (ok)
        *ok = ar.isOk();
    return r;
}

// Sample 0 empty, sample 1 with entries on rows 3, 10 and 40.
CToneCarpet makeCarpet(int numChan)
{
    CToneCarpet c;
    c.setNumChan(numChan);
    c.setNumSamples(2);
    std::vector<COTStruct> tone = zeros(50), onset = zeros(50);
    tone[3] = makeOT({0.2, 0.1});
    tone[10] = makeOT({0.5});
    onset[40] = makeOT({0, 0.3});
    std::vector<COTStruct> toneR = tone;
    // Only row 10 differs between the channels, which the stereo test reads.
    toneR[10] = makeOT({0.1, 0.1});
    const std::vector<COTStruct>* t[2] = {&tone, numChan == 2 ? &toneR : nullptr};
    const std::vector<COTStruct>* o[2] = {&onset, numChan == 2 ? &onset : nullptr};
    c.sample(1).setFromProfiles(t, o);
    return c;
}

void expectSameCarpet(const CToneCarpet& a, const CToneCarpet& b)
{
    ASSERT_EQ(a.getNumChan(), b.getNumChan());
    ASSERT_EQ(a.getNumSamples(), b.getNumSamples());
    for (int i = 0; i < a.getNumSamples(); ++i) {
        const auto& ea = a.sample(i).entries;
        const auto& eb = b.sample(i).entries;
        ASSERT_EQ(ea.size(), eb.size());
        if (!ea.empty()) {
            // Compares raw entry bytes, which the static_assert in the first sample test ties to
            // 22 bytes an entry.
            EXPECT_EQ(std::memcmp(ea.data(), eb.data(), ea.size() * sizeof(CToneCarpetElem)), 0) << "sample " << i;
        }
    }
}

class StopProt : public CBackgrWorkProt {
public:
    int calls = 0;
    // Returns true on the first call and false from the second on, which serialize takes as a
    // request to stop.
    bool exchange(double) override { return ++calls < 2; }
};

} // namespace

TEST(ToneCarpetSampleTest, EntriesFromProfiles)
{
    static_assert(sizeof(CToneCarpetElem) == 22, "a carpet entry takes 22 bytes");
    std::vector<COTStruct> tone = zeros(20), onset = zeros(20);
    tone[2] = makeOT({3, 4});        // tone only
    onset[5] = makeOT({0, 0, 0.5});  // onset only
    tone[9] = makeOT({0.6});         // both, the onset stronger
    onset[9] = makeOT({0, 0.8});
    tone[12] = makeOT({0.8});        // both, the tone stronger: the excess goes in the tone's proportions
    onset[12] = makeOT({0, 0.6});
    const std::vector<COTStruct>* t[2] = {&tone, nullptr};
    const std::vector<COTStruct>* o[2] = {&onset, nullptr};
    CToneCarpetSample s;
    s.setFromProfiles(t, o);

    ASSERT_EQ(s.getNumEntries(), 4);
    const short rows[4] = {2, 5, 9, 12};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.entries[i].pitchInd, rows[i]);
        EXPECT_EQ(s.entries[i].ampl[1], 0); // mono marker
        EXPECT_EQ(s.entries[i].onsetAmpl[1], 0);
        EXPECT_EQ(s.getOTAbsAmpl(-1, i), s.entries[i].ampl[0]);
        EXPECT_EQ(s.getOTOnsetAmpl(-1, i), s.entries[i].onsetAmpl[0]);
    }
    // The length 5 of {3, 4} gets the same code as 1.0, and the shape is stored normalised to 0.6
    // and 0.8.
    EXPECT_EQ(s.entries[0].ampl[0], encodeRealc8(1.0));
    // With no onset, the onset code is 127, silence.
    EXPECT_EQ(s.entries[0].onsetAmpl[0], 127);
    EXPECT_EQ(s.entries[0].ot.codes[0], encodeRealc8(0.6));
    EXPECT_EQ(s.entries[0].ot.codes[1], encodeRealc8(0.8));
    // An onset-only row takes the onset's amplitude as its own.
    EXPECT_EQ(s.entries[1].ampl[0], s.entries[1].onsetAmpl[0]);
    EXPECT_EQ(s.entries[1].ot.codes[2], 254);
    // With both present, the amplitude is the larger one, the onset's 0.8.
    EXPECT_EQ(s.entries[2].ampl[0], encodeRealc8(0.8));
    EXPECT_EQ(s.entries[2].ot.codes[0], 127); // the onset's shape alone
    EXPECT_EQ(s.entries[2].ot.codes[1], 254);
    // W = onset + tone * (0.8 - 0.6) / 0.8 = {0.2, 0.6}
    COTStruct w = norm(makeOT({0.2, 0.6}));
    EXPECT_EQ(s.entries[3].ot.codes[0], encodeRealc8(w[0]));
    EXPECT_EQ(s.entries[3].ot.codes[1], encodeRealc8(w[1]));

    // Silence everywhere gives no entries.
    std::vector<COTStruct> z = zeros(20);
    const std::vector<COTStruct>* zz[2] = {&z, nullptr};
    s.setFromProfiles(zz, zz);
    EXPECT_EQ(s.getNumEntries(), 0);
}

TEST(ToneCarpetSampleTest, StereoEntriesAndCombinedValues)
{
    CToneCarpet c = makeCarpet(2);
    const CToneCarpetSample& s = c.sample(1);
    ASSERT_EQ(s.getNumEntries(), 3);
    const CToneCarpetElem& e = s.entries[1]; // row 10: left 0.5, right |{0.1, 0.1}|
    EXPECT_EQ(e.ampl[0], encodeRealc8(0.5));
    // sqrt(0.02) is the length of {0.1, 0.1}, about 0.141.
    EXPECT_EQ(e.ampl[1], encodeRealc8(std::sqrt(0.02)));
    // The combined value comes from row 0, operation 2 of the two-operand table.
    EXPECT_EQ(e.combinedAmpl(), REALC8_OP2_VALUE[0][2][e.ampl[0]][e.ampl[1]]);

    // Both halves silent still reads as an existing entry.
    EXPECT_EQ(elem(127, 127, 127, 127).combinedAmpl(), 128);
    EXPECT_EQ(elem(127, 127, 127, 127).combinedOnsetAmpl(), 127);

    // A channel that skipped a row contributes silence.
    std::vector<COTStruct> left = zeros(5), right = zeros(5), none = zeros(5);
    right[1] = makeOT({0.5});
    const std::vector<COTStruct>* t[2] = {&left, &right};
    const std::vector<COTStruct>* o[2] = {&none, &none};
    CToneCarpetSample st;
    st.setFromProfiles(t, o);
    ASSERT_EQ(st.getNumEntries(), 1);
    // The left channel has no sound on row 1, so its code is 127, and the structure, 254 at index
    // 0, comes from the right channel.
    EXPECT_EQ(st.entries[0].ampl[0], 127);
    EXPECT_EQ(st.entries[0].ampl[1], encodeRealc8(0.5));
    EXPECT_EQ(st.entries[0].ot.codes[0], 254);
}

TEST(ToneCarpetSampleTest, InvalidProfilesAreFatal)
{
    std::vector<COTStruct> a = zeros(3), b = zeros(4);
    CToneCarpetSample s;
    const std::vector<COTStruct>* none[2] = {nullptr, nullptr};
    const std::vector<COTStruct>* mono[2] = {&a, nullptr};
    const std::vector<COTStruct>* stereo[2] = {&a, &a};
    const std::vector<COTStruct>* mismatch[2] = {&b, nullptr};
    EXPECT_EXIT(s.setFromProfiles(none, mono), testing::ExitedWithCode(1), "No \\[0\\] structures specified");
    EXPECT_EXIT(s.setFromProfiles(mono, stereo), testing::ExitedWithCode(1), "both or no R-channel");
    EXPECT_EXIT(s.setFromProfiles(mono, mismatch), testing::ExitedWithCode(1), "Vector length inconsistency");
    CToneCarpet c;
    EXPECT_EXIT(c.setNumChan(3), testing::ExitedWithCode(1), "CToneCarpet::setNumChan - Invalid channel count");
}

TEST(ToneCarpetSampleTest, ProfilesShiftAndChannelSwitch)
{
    CToneCarpet c = makeCarpet(1);
    CToneCarpetSample s = c.sample(1);
    std::vector<COTStruct> prof;
    std::vector<double> onset, ampl;
    // Channel 0, 12 rows, shifted by -2: rows 3 and 10 land at indices 1 and 8, and row 40 falls
    // outside.
    s.getProfile(0, 12, -2, prof, &onset);
    ASSERT_EQ(prof.size(), 12u);
    // A profile value is the decoded amplitude times the decoded structure code.
    EXPECT_DOUBLE_EQ(prof[1][0], dec(s.entries[0].ampl[0]) * dec(s.entries[0].ot.codes[0]));
    // Row 10 holds a pure fundamental, so the product reduces to the amplitude alone.
    EXPECT_DOUBLE_EQ(prof[8][0], dec(s.entries[1].ampl[0]));
    EXPECT_EQ(onset[8], 0.0);
    // Channel -1 over 50 rows without shift; the last argument asks for onset amplitudes, so row
    // 40 reads its onset.
    s.getAmplProfile(-1, 50, 0, ampl, true);
    EXPECT_DOUBLE_EQ(ampl[40], dec(s.entries[2].onsetAmpl[0]));

    // The shift of -5 rows moves rows 10 and 40 to 5 and 35; row 3 would reach -2 and is dropped.
    s.shiftPitch(880, -5); // row 3 leaves the range
    ASSERT_EQ(s.getNumEntries(), 2);
    EXPECT_EQ(s.entries[0].pitchInd, 5);
    EXPECT_EQ(s.entries[1].pitchInd, 35);

    struct Case {
        int mode;
        CToneCarpetElem in;
        unsigned char l, lo;
    };
    const unsigned char c05 = encodeRealc8(0.5), c02 = encodeRealc8(0.2);
    // Each case gives a stereo entry and the left amplitude and onset that its mode must leave;
    // every mode clears the right halves to the mono marker 0.
    const Case toMono[] = {
        {0, elem(c05, c05, c02, c02), c05, c02},
        {1, elem(127, c05, c02, c05), 128, c02}, // silent left stays audible
        {2, elem(c02, c05, c02, c05), c05, c05},
        {3, elem(c05, c05, c05, c02), 128, encodeRealc8(std::min(dec(c05) - dec(c02), MIN_AUDIBLE))},
        {7, elem(c05, c02, c02, c02), c05, c02},
    };
    for (const Case& tc : toMono) {
        CToneCarpetElem e = tc.in;
        e.switchStToMo(tc.mode);
        EXPECT_EQ(e.ampl[0], tc.l) << "mode " << tc.mode;
        EXPECT_EQ(e.onsetAmpl[0], tc.lo) << "mode " << tc.mode;
        EXPECT_EQ(e.ampl[1], 0);
        EXPECT_EQ(e.onsetAmpl[1], 0);
    }
    CToneCarpetElem m = elem(c05, 0, c02, 0);
    // Mode 2 moves the mono values into the right channel and leaves the left silent.
    m.switchMoToSt(2);
    EXPECT_EQ(m.ampl[0], 127);
    EXPECT_EQ(m.ampl[1], c05);
    EXPECT_EQ(m.onsetAmpl[1], c02);
}

TEST(ToneCarpetTest, DisplayForm)
{
    CToneCarpet c = makeCarpet(2);
    CCarpetCacheSampleCreator full, eco, outside;
    // 50 rows shifted by 1, so row 10 shows at index 11; the creator with the last flag true keeps
    // no structures, and a shift of -41 moves every row, the highest being 40, below index 0.
    full.init(&c, 50, 1, false);
    eco.init(&c, 50, 0, true);
    outside.init(&c, 50, -41, false);
    std::unique_ptr<CCarpetCacheSample> f(full.createObject(1)), e(eco.createObject(1)), o(outside.createObject(1));
    const CToneCarpetElem& row10 = c.sample(1).entries[1];
    EXPECT_EQ(f->ampl[11], row10.combinedAmpl());
    EXPECT_EQ(f->chanAmpl[1][11], row10.ampl[1]);
    // Index 10 has no row behind it, so it shows the silence code 127 and a structure reading 1.0
    // at the fundamental.
    EXPECT_EQ(f->ampl[10], 127);
    EXPECT_EQ(f->ot[11][0], dec(row10.ot.codes[0]));
    EXPECT_EQ(f->ot[10][0], 1.0);
    EXPECT_TRUE(e->ot.empty());
    EXPECT_EQ(e->onsetAmpl[40], c.sample(1).entries[2].combinedOnsetAmpl());
    for (unsigned char code : o->ampl)
        EXPECT_EQ(code, 127);

    CCarpetCacheSampleCreator unbound;
    EXPECT_EXIT(unbound.createObject(0), testing::ExitedWithCode(1), "createObject - Not init");
}

TEST(ToneCarpetTest, ArchiveRoundTrip)
{
    for (int numChan : {1, 2}) {
        CToneCarpet c = makeCarpet(numChan);
        QByteArray bytes = store(c);
        // 8 bytes of channel and sample counts, 4 bytes for each sample's entry count, and three
        // entries of 18 bytes plus 2 per channel, 22 in stereo.
        EXPECT_EQ(bytes.size(), 8 + 4 + 4 + 3 * (2 * numChan + 18));
        // The sample's own size leaves out the 8 header bytes and sample 0's count.
        EXPECT_EQ(c.sample(1).getSerializeSize(numChan), 4 + 3 * (2 * numChan + 18));
        CToneCarpet back;
        bool ok = false;
        EXPECT_TRUE(load(bytes, back, &ok));
        EXPECT_TRUE(ok);
        expectSameCarpet(c, back);
    }

    // The amplitude-only form of the existing entries.
    CToneCarpet c = makeCarpet(1);
    QByteArray bytes = writeBytes([&](CArchive& ar) { c.sample(1).serializeAmpl(ar, 1); });
    EXPECT_EQ(bytes.size(), c.sample(1).getSerializeAmplSize(1));
    // Three mono entries take 6 bytes in this form.
    EXPECT_EQ(bytes.size(), 6);
}

TEST(ToneCarpetTest, StoreAndLoadStopWhenCancelled)
{
    CToneCarpet c = makeCarpet(1);
    c.setNumSamples(5);
    StopProt prot;
    writeBytes([&](CArchive& ar) { EXPECT_FALSE(c.serialize(ar, &prot)); });
    // The stop on the second exchange call comes before the five samples are done, and no further
    // call follows it.
    EXPECT_EQ(prot.calls, 2);
}

TEST(ToneCarpetTest, DamagedArchiveIsRefused)
{
    const CToneCarpet good = makeCarpet(2);
    CToneCarpet tmp = good;
    const QByteArray bytes = store(tmp);
    auto setInt = [](QByteArray b, int pos, qint32 v) {
        std::memcpy(b.data() + pos, &v, 4);
        return b;
    };
    // 8 header bytes, sample 0's entry count with no entries, and sample 1's count, followed by 22
    // bytes per stereo entry.
    const int entry1 = 8 + 4 + 4 + 22; // second entry of sample 1
    struct Case {
        const char* what;
        QByteArray data;
    };
    QByteArray negativeAmpl = bytes;
    // Byte 16 is the left amplitude of the first entry of sample 1; code 20, below 127, stands for
    // a negative value.
    negativeAmpl[8 + 4 + 4] = char(20);
    QByteArray descending = bytes;
    // Bytes 20 and 21 of an entry hold its row.
    descending[entry1 + 20] = char(1); // row 10 becomes row 1, below row 3
    descending[entry1 + 21] = char(0);
    // setInt overwrites the channel count at byte 0, the sample count at byte 4 or sample 1's
    // entry count at byte 12; a count of 4 asks for one entry more than is stored.
    const Case cases[] = {
        {"channel count 3", setInt(bytes, 0, 3)},
        {"channel count 0", setInt(bytes, 0, 0)},
        {"negative sample count", setInt(bytes, 4, -1)},
        {"sample count beyond the data", setInt(bytes, 4, 1000000)},
        {"entry count beyond the data", setInt(bytes, 12, 4)},
        {"negative entry count", setInt(bytes, 12, -3)},
        {"truncated", bytes.left(bytes.size() - 5)},
        {"negative amplitude", negativeAmpl},
        {"rows not ascending", descending},
    };
    for (const Case& c : cases) {
        // A mono carpet unlike the stereo source, so any partial load would show in the comparison
        // below.
        CToneCarpet target = makeCarpet(1);
        bool ok = true;
        EXPECT_FALSE(load(c.data, target, &ok)) << c.what;
        EXPECT_FALSE(ok) << c.what;
        expectSameCarpet(target, makeCarpet(1)); // left as it was
    }
}
