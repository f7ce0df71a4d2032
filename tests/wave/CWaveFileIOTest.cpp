/*
 * Tests the audio reader CAudioFileIO::createWavePoolFromAudioFile and the WAV writer
 * CWaveFileIO::writeWavePoolToWavFile. The WavReadTest fixture writes bytes built by wavBytes from
 * a WavSpec into a temporary directory, and readAudio reads them back, taking ownership of both
 * output pools. Successful reads are compared sample by sample with exact floats. Refusals go
 * through expectFailure, which requires both pools to be null and the message to be the load
 * prefix with the file's path plus one exact reason. Writer tests check the written header bytes
 * and force failures with missing pools, mismatched sizes, a missing directory and a file size
 * limit.
 */
#include "audioTestTools.h"
#include "wave/CAudioFileIO.h"
#include "wave/CMediaFileIO.h"
#include "wave/CWaveFileIO.h"
#include "wave/CWavePool.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <fstream>
#include <limits>
#include <sys/resource.h>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace audiotest;

namespace {

// Start of every load error; %1 takes the full path, which is why expectFailure needs the file
// name that was read.
const QString PREFIX_OF = QStringLiteral("Fehler beim Laden der Datei '%1'");

// The refusal of a file that ends before the audio data its header claims, after `held` (m:ss).
QString endsEarly(const char* held)
{
    // The text is appended straight after PREFIX_OF, so it starts with ": ".
    return QString::fromUtf8(
               ": Kann Daten nicht lesen. Die Datei endet vorzeitig, nach %1 der Aufnahme: Der Dateikopf gibt "
               "mehr Audiodaten an, als sie enthält.")
        .arg(held);
}

// Holds the reader's outcome; the unique_ptrs own the pools so each test releases them, and pool1
// stays null for a mono result.
struct ReadResult {
    bool ok = false;
    std::unique_ptr<CWavePool> pool0, pool1;
    QString err;
};

ReadResult readAudio(const QString& path, bool stereo, CBackgrWorkProt* prot = nullptr)
{
    // Both pointers start non-null, so the null checks in expectFailure and on pool1 pass only if
    // the reader sets them itself.
    CWavePool* p0 = reinterpret_cast<CWavePool*>(1); // the reader must reset the pointers
    CWavePool* p1 = reinterpret_cast<CWavePool*>(1);
    ReadResult r;
    r.ok = CAudioFileIO::createWavePoolFromAudioFile(path, stereo, p0, p1, r.err, prot);
    // Ownership is taken whatever the result, so a refused read is checked through the same
    // members.
    r.pool0.reset(p0);
    r.pool1.reset(p1);
    return r;
}

class WavReadTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name = "t.wav") const { return dir.filePath(name); }

    // EXPECT rather than ASSERT, so a failed write is reported but the read still runs and shows
    // its own error.
    ReadResult readBytes(const QByteArray& bytes, bool stereo = false, const QString& name = "t.wav")
    {
        EXPECT_TRUE(writeFile(path(name), bytes));
        return readAudio(path(name), stereo);
    }
    ReadResult readSpec(const WavSpec& spec, bool stereo = false) { return readBytes(wavBytes(spec), stereo); }

    void expectFailure(const ReadResult& r, const QString& reason, const QString& name = "t.wav")
    {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.pool0, nullptr);
        EXPECT_EQ(r.pool1, nullptr);
        EXPECT_EQ(r.err, PREFIX_OF.arg(path(name)) + reason);
    }
};

// Each value goes through qint16 then quint16, so negatives become two's complement before the
// little-endian write, e.g. -1 becomes the bytes FF FF.
QByteArray int16Frames(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        appendLE16(out, quint16(qint16(v)));
    return out;
}

// Each float is stored as its 4 IEEE bytes in little-endian order.
QByteArray floatFrames(std::initializer_list<float> values)
{
    QByteArray out;
    for (float v : values) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    }
    return out;
}

} // namespace

// Every supported format, read back sample by sample, split and mixed.
TEST_F(WavReadTest, SupportedFormatsSampleExact)
{
    struct Case {
        const char* name;
        int tag, channels, bits;
        QByteArray data;
        std::vector<float> mono;        // read with stereo false
        std::vector<float> left, right; // read with stereo true (right empty: mono file)
    } cases[] = {
        {"16-bit mono", 1, 1, 16, int16Frames({0, 1, -1, 32767, -32768}),
         {0, 1 / 32768.f, -1 / 32768.f, 32767 / 32768.f, -1}, {0, 1 / 32768.f, -1 / 32768.f, 32767 / 32768.f, -1}, {}},
        // (L + R) / 2 truncated toward zero in integers.
        {"16-bit stereo", 1, 2, 16, int16Frames({3, 0, -3, 0, 32767, 32767, -32768, 100}),
         {1 / 32768.f, -1 / 32768.f, 32767 / 32768.f, -16334 / 32768.f},
         {3 / 32768.f, -3 / 32768.f, 32767 / 32768.f, -1}, {0, 0, 32767 / 32768.f, 100 / 32768.f}},
        {"8-bit mono", 1, 1, 8, QByteArray("\x80\xff\x00\x81", 4), {0, 127 / 128.f, -1, 1 / 128.f},
         {0, 127 / 128.f, -1, 1 / 128.f}, {}},
        // (L + R) >> 1 before the offset of 128 is removed.
        {"8-bit stereo", 1, 2, 8, QByteArray("\x80\xff\x00\x81\x83\x80", 6), {63 / 128.f, -64 / 128.f, 1 / 128.f},
         {0, -1, 3 / 128.f}, {127 / 128.f, 1 / 128.f, 0}},
        {"float mono", 3, 1, 32, floatFrames({0.125f, -0.75f, 1.5f}), {0.125f, -0.75f, 1.5f}, {0.125f, -0.75f, 1.5f}, {}},
        {"float stereo", 3, 2, 32, floatFrames({0.25f, 0.5f, -1, 0.5f}), {0.375f, -0.25f}, {0.25f, -1}, {0.5f, 0.5f}},
    };
    // Each case is read twice: mixed to one pool, then split into left and right.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavSpec spec;
        spec.tag = c.tag;
        spec.channels = c.channels;
        spec.bits = c.bits;
        spec.rate = 22050;
        spec.data = c.data;
        // Mixed stereo 16-bit frames (3, 0) give 3 / 2 = 1 and (-32768, 100) give -32668 / 2 =
        // -16334. 8-bit bytes 0x80 and 0x81 give (128 + 129) >> 1 = 128, minus 128 is 0. For float
        // frames (0.25, 0.5), the mix is 0.375.
        ReadResult mono = readSpec(spec, false);
        ASSERT_TRUE(mono.ok) << mono.err.toStdString();
        // A mixed read never fills the second pool, even for a stereo file.
        EXPECT_EQ(mono.pool1, nullptr);
        EXPECT_EQ(mono.pool0->getRate(), 22050);
        EXPECT_EQ(mono.pool0->getSamples(), c.mono);

        ReadResult split = readSpec(spec, true);
        ASSERT_TRUE(split.ok) << split.err.toStdString();
        EXPECT_EQ(split.pool0->getSamples(), c.left);
        // A mono file read with splitting gives only pool0.
        if (c.right.empty())
            EXPECT_EQ(split.pool1, nullptr);
        else {
            ASSERT_NE(split.pool1, nullptr);
            EXPECT_EQ(split.pool1->getRate(), 22050);
            EXPECT_EQ(split.pool1->getSamples(), c.right);
        }
    }
}

// Data longer than one read block, written by the program's own writer.
TEST_F(WavReadTest, WriterRoundTripOverSeveralBlocks)
{
    // 120001 frames make three blocks of 50000, 50000 and 20001, so the last block is partial.
    const int n = 120001;
    CWavePool l(n), r(n);
    l.setRate(48000);
    r.setRate(48000);
    for (int i = 0; i < n; ++i) {
        // (i * 7) % 65536 - 32768 stays within -32768..32767 and walks through the whole 16-bit
        // range; the right channel runs from 0 down to -29999.
        l[i] = CWavePool::fromInt16(short((i * 7) % 65536 - 32768));
        r[i] = CWavePool::fromInt16(short(-(i % 30000)));
    }
    QString err;
    // With true the writer stores 16-bit samples, so values made by fromInt16 come back exact; the
    // upper-case suffix is read too.
    ASSERT_TRUE(CWaveFileIO::writeWavePoolToWavFile(&l, &r, path("big.WAV"), true, err)) << err.toStdString();
    // prot records every progress value; with 1000 it never stops this read, as the three expected
    // reports show.
    StopAfterProt prot(1000);
    ReadResult back = readAudio(path("big.WAV"), true, &prot);
    ASSERT_TRUE(back.ok) << back.err.toStdString();
    EXPECT_EQ(back.pool0->getRate(), 48000);
    EXPECT_EQ(back.pool0->getSamples(), l.getSamples());
    EXPECT_EQ(back.pool1->getSamples(), r.getSamples());
    // One report per block of 50000 frames, at the block's first frame.
    EXPECT_EQ(prot.values, (std::vector<double>{0, 50000.0 / n, 100000.0 / n}));
}

// 2 * 120000 bytes are 120000 16-bit mono frames, three blocks of up to 50000.
TEST_F(WavReadTest, CancelDeletesEverything)
{
    WavSpec spec;
    spec.data = QByteArray(2 * 120000, '\x01');
    ASSERT_TRUE(writeFile(path(), wavBytes(spec)));
    // Stopping after the first report ends the read at the second report, which is why exactly two
    // values are recorded and the error is CANCEL.
    StopAfterProt prot(1);
    ReadResult r = readAudio(path(), false, &prot);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "CANCEL");
    EXPECT_EQ(r.pool0, nullptr);
    EXPECT_EQ(prot.values.size(), 2u);
}

TEST_F(WavReadTest, ChunksBeforeFormatAndDataAreSkipped)
{
    WavSpec spec;
    spec.data = int16Frames({100, -100});
    // An odd-length list chunk is followed by its pad byte.
    spec.beforeFmt = chunk("LIST", QByteArray("INFOabc", 7));
    // The 6-byte LIST needs no pad, while the 5-byte fact chunk is followed by one.
    spec.beforeData = chunk("LIST", QByteArray("INFOab", 6)) + chunk("fact", QByteArray(5, 'x'));
    ReadResult r = readSpec(spec);
    ASSERT_TRUE(r.ok) << r.err.toStdString();
    EXPECT_EQ(r.pool0->getSamples(), (std::vector<float>{100 / 32768.f, -100 / 32768.f}));
}

TEST_F(WavReadTest, OddChunksWithoutTheirPadByteAreReadToo)
{
    // Some writers leave the pad byte out; the next chunk id then follows at once. A pad byte
    // that happens to begin a plausible id keeps its meaning.
    struct Case {
        const char* name;
        QByteArray beforeFmt, beforeData;
    };
    // In the last case the pad byte of the 3-byte LIST body sits at offset 11 (8 header bytes plus
    // 3), and it is replaced by a space; it must still be skipped as a pad.
    const Case cases[] = {
        {"before the format", chunk("LIST", QByteArray("INFOabc", 7), false), QByteArray()},
        {"before the data", QByteArray(), chunk("fact", QByteArray(5, 'x'), false)},
        {"two in a row", chunk("LIST", QByteArray("abc", 3), false) + chunk("JUNK", QByteArray("d", 1), false),
         chunk("fact", QByteArray(1, 'x'), false)},
        {"padded with a printable byte", chunk("LIST", QByteArray("abc", 3)).replace(11, 1, " "), QByteArray()},
    };
    for (const Case& c : cases) {
        WavSpec spec;
        spec.data = int16Frames({100, -100});
        spec.beforeFmt = c.beforeFmt;
        spec.beforeData = c.beforeData;
        ReadResult r = readSpec(spec);
        ASSERT_TRUE(r.ok) << c.name << ": " << r.err.toStdString();
        EXPECT_EQ(r.pool0->getSamples(), (std::vector<float>{100 / 32768.f, -100 / 32768.f})) << c.name;
    }
}

TEST_F(WavReadTest, FileNamesByCaseAndSuffix)
{
    WavSpec spec;
    spec.data = int16Frames({1});
    // The .wav suffix is matched whatever its case.
    for (const char* name : {"a.WAV", "b.Wav"}) {
        ReadResult r = readBytes(wavBytes(spec), false, name);
        EXPECT_TRUE(r.ok) << name;
    }
    // Valid WAV bytes under an .ogg name are refused by their suffix alone.
    ReadResult ogg = readBytes(wavBytes(spec), false, "c.ogg");
    EXPECT_FALSE(ogg.ok);
    EXPECT_EQ(ogg.pool0, nullptr);
    EXPECT_EQ(ogg.err, QString::fromUtf8("Fehler beim Lesen von Audio-Datei '%1': Nicht unterstütztes Format.")
                           .arg(path("c.ogg")));

    CWavePool* p0 = nullptr;
    CWavePool* p1 = nullptr;
    QString err;
    // On this platform the media reader refuses even a valid file, with the message that only
    // Windows is supported.
    EXPECT_FALSE(CMediaFileIO::createWavePoolFromMediaFile(path("a.WAV"), true, p0, p1, err, nullptr));
    EXPECT_EQ(err, QString::fromUtf8("Lesen von Media-Dateien wird nur auf der Windows-Plattform unterstützt."));
}

// Damaged, forged and foreign files: a clear reason, no pools, no crash.
TEST_F(WavReadTest, BadFilesAreRefused)
{
    // Builds a valid 4-sample file, applies one change to its spec and returns the bytes.
    auto spec = [](auto change) {
        WavSpec s;
        s.data = int16Frames({1, 2, 3, 4});
        change(s);
        return wavBytes(s);
    };
    const QByteArray good = spec([](WavSpec&) {});
    const QString invalid = QString::fromUtf8(": Ungültiges WAV-Format.");
    const QString readable = QString::fromUtf8(" Gelesen werden WAV-Dateien mit 8 oder 16 Bit (PCM) oder 32 Bit "
                                               "(Gleitkomma), mono oder stereo, mit 8000 bis 384000 Hz.");
    auto badRate = [](const char* rate) {
        return QString::fromUtf8(": Ungültiges WAV-Format. Abtastrate der Datei ist %1 Hz, muss aber zwischen 8000 "
                                 "und 384000 Hz liegen.")
            .arg(rate);
    };
    // In the default layout, bytes 0 to 11 are the RIFF header and bytes 8 to 11 the WAVE id, the
    // fmt chunk ends at 36 (12 + 8 + 16), and good.left(30) cuts inside it. The forged JUNK length
    // 0xFFFFFFFF runs past the file end.
    struct Case {
        const char* name;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"empty", QByteArray(), ": Fehler beim Lesen des RIFF-Chunks."},
        {"11 bytes", good.left(11), ": Fehler beim Lesen des RIFF-Chunks."},
        {"text file", QByteArray("just some text, not audio"), ": RIFF-Chunk nicht gefunden."},
        {"not WAVE", QByteArray(good).replace(8, 4, "AVI "), ": Datei enhält keine WAV-Daten."},
        {"no fmt", good.left(12), ": Fehler beim Suchen des Format-Chunks."},
        {"chunk length beyond end", good.left(12) + QByteArray("JUNK\xff\xff\xff\xff", 8) + good.mid(12),
         ": Fehler beim Suchen des Format-Chunks."},
        {"fmt of 14 bytes", good.left(12) + chunk("fmt ", QByteArray(14, '\x01')), ": Fehler beim Lesen des Formats."},
        {"fmt cut short", good.left(30), ": Fehler beim Lesen des Formats."},
        {"tag 2", spec([](WavSpec& s) { s.tag = 2; }), invalid + readable},
        {"extensible tag", spec([](WavSpec& s) { s.tag = 0xFFFE; }),
         QString::fromUtf8(": Ungültiges WAV-Format. WAV-Dateien im erweiterten Format (WAVE_FORMAT_EXTENSIBLE) werden "
                           "nicht gelesen.")
             + readable},
        {"3 channels", spec([](WavSpec& s) {
             // The 24 bits would be refused too, yet the reason names the channel count, so
             // channels are checked before bit depth.
             s.channels = 3;
             s.bits = 24;
         }),
         QString::fromUtf8(
             ": Ungültiges WAV-Format. Anzahl Kanäle der Datei ist 3, muss aber 1 (Mono) oder 2 (Stereo) sein.")},
        {"0 channels", spec([](WavSpec& s) {
             s.channels = 0;
             // A nonzero block align keeps the refusal from becoming the plain one that "block
             // align 0" gives.
             s.blockAlign = 2;
         }),
         QString::fromUtf8(
             ": Ungültiges WAV-Format. Anzahl Kanäle der Datei ist 0, muss aber 1 (Mono) oder 2 (Stereo) sein.")},
        {"24 bit PCM", spec([](WavSpec& s) {
             s.bits = 24;
             // Six bytes are two whole 24-bit frames, so only the bit depth is wrong.
             s.data = QByteArray(6, '\0');
         }),
         QString::fromUtf8(": Ungültiges WAV-Format. Bittiefe der Datei (PCM) ist 24, muss aber 8 oder 16 sein.")},
        {"64 bit float", spec([](WavSpec& s) {
             s.tag = 3;
             // Float data is read only at 32 bits.
             s.bits = 64;
         }),
         QString::fromUtf8(": Ungültiges WAV-Format. Bittiefe der Datei (IEEE_FLOAT) ist 64, muss aber 32 sein.")},
        {"block align 0", spec([](WavSpec& s) { s.blockAlign = 0; }), invalid},
        {"block align below frame", spec([](WavSpec& s) {
             s.channels = 2;
             // Two 16-bit channels need 4 bytes per frame, more than the block align of 2.
             s.blockAlign = 2;
         }),
         invalid},
        {"rate 0", spec([](WavSpec& s) { s.rate = 0; }), badRate("0")},
        // One flipped byte can turn 44100 Hz into a rate that would stretch the samples into hours.
        {"rate 1", spec([](WavSpec& s) { s.rate = 1; }), badRate("1")},
        {"rate 100", spec([](WavSpec& s) { s.rate = 100; }), badRate("100")},
        {"rate below 8 kHz", spec([](WavSpec& s) { s.rate = 7999; }), badRate("7999")},
        {"rate above 384 kHz", spec([](WavSpec& s) { s.rate = 384001; }), badRate("384001")},
        {"rate beyond int", spec([](WavSpec& s) { s.rate = 0x80000000u; }), badRate("2147483648")},
        {"no data chunk", good.left(36), ": Fehler beim Suchen des Daten-Chunks."},
        {"data below one frame", spec([](WavSpec& s) { s.data = QByteArray(1, '\0'); }), ": Sample-Anzahl ist 0."},
        {"empty data", spec([](WavSpec& s) { s.data.clear(); }), ": Sample-Anzahl ist 0."},
        {"truncated data", good.left(good.size() - 1), endsEarly("0:00")},
        // Taken as signed 32 bits this length would be negative; it is far beyond the file.
        {"forged 4 GB length", spec([](WavSpec& s) { s.dataLength = 0xFFFFFFF0u; }), endsEarly("0:00")},
        {"forged 2 GB length", spec([](WavSpec& s) { s.dataLength = 0x7FFFFFF0u; }), endsEarly("0:00")},
    };
    // Every case expects the same prefix with t.wav plus its reason; 2147483648 in the rate case
    // shows that the rate is printed unsigned.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectFailure(readBytes(c.bytes), c.reason);
    }
    // A missing file carries its own path in the prefix.
    expectFailure(readAudio(path("missing.wav"), false), QString::fromUtf8(": Die Datei konnte nicht geöffnet werden."),
                  "missing.wav");
}

// A recording cut off when the recorder stopped: its header still claims the size it was begun
// with (here 4 GB), the file holds 25 s. It is refused, saying where the file ends.
TEST_F(WavReadTest, RecordingCutOffIsRefusedSayingWhereTheFileEnds)
{
    // 25 s at 8000 Hz with 4 bytes per stereo 16-bit frame give 800000 bytes, and 800000 / 4 /
    // 8000 = 25 s is reported as 0:25 in both modes.
    WavSpec spec;
    spec.rate = 8000;
    spec.channels = 2;
    spec.data = QByteArray(25 * 8000 * 4, '\x01');
    spec.dataLength = 0xFFFFFFF0u;
    for (bool stereo : {false, true})
        expectFailure(readSpec(spec, stereo), endsEarly("0:25"));
}

// A block align of 65535 with a few frames of data: the reader sizes its buffer by the frames
// the file holds, not by a whole block of them (3.3 GB). Read in a child under a 1 GiB cap.
TEST_F(WavReadTest, HugeBlockAlignNeedsNoHugeBuffer)
{
    WavSpec spec;
    spec.blockAlign = 65535;
    // Four frames of 65535 bytes each; one block of 50000 such frames would be about 3.3 GB.
    spec.data = QByteArray(4 * 65535, '\0');
    ASSERT_TRUE(writeFile(path("wide.wav"), wavBytes(spec)));
    // The second file's header claims five frames while it holds four, so it must be refused as
    // ending early.
    spec.dataLength = 5 * 65535;
    ASSERT_TRUE(writeFile(path("wideCut.wav"), wavBytes(spec)));
    // Runs in the child that EXPECT_EXIT forks, so the address-space cap never reaches the test
    // process.
    const auto readUnderCap = [this] {
        long pages = 0;
        // The first field of statm is the process size in pages; pages of 4096 bytes are assumed.
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t cap = rlim_t(pages) * 4096 + (rlim_t(1) << 30);
        const rlimit limit{cap, cap};
        // RLIMIT_AS makes any allocation beyond the current size plus 1 GiB fail.
        setrlimit(RLIMIT_AS, &limit);
        ReadResult wide = readAudio(path("wide.wav"), false);
        ReadResult cut = readAudio(path("wideCut.wav"), false);
        // The child reports only through its exit code, so the checks are folded into one bool.
        const bool expected =
            wide.ok && wide.pool0->getSize() == 4 && !cut.ok && cut.err.contains(": Kann Daten nicht lesen.");
        std::exit(expected ? 0 : 1);
    };
    EXPECT_EXIT(readUnderCap(), testing::ExitedWithCode(0), "");
}

// NaN and infinite samples of a damaged float file (also the mix of two huge ones) become
// silence with a line in the log; the rest of the recording is read as it is.
TEST_F(WavReadTest, NonFiniteFloatSamplesBecomeSilence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Static because a capturing lambda cannot become the plain function pointer QtMessageHandler
    // needs.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
    WavSpec spec;
    spec.tag = 3;
    spec.bits = 32;
    spec.channels = 2;
    // Frames: (0.5, 0.25), (NaN, 0.25), (inf, -inf), (3e38, 3e38), (-0.5, 0.125). In the mix, 3e38
    // + 3e38 exceeds the float maximum and becomes infinite, so frames 2 to 4 are silent and the
    // last is (-0.5 + 0.125) / 2 = -0.1875. Split, NaN, inf and -inf are the three silent samples,
    // and 3e38 stays.
    spec.data = floatFrames({0.5f, 0.25f, nan, 0.25f, inf, -inf, 3e38f, 3e38f, -0.5f, 0.125f});
    ReadResult mixed = readSpec(spec, false);
    ReadResult split = readSpec(spec, true);
    // Restored before the ASSERTs, so an early return cannot leave the capturing handler
    // installed.
    qInstallMessageHandler(previous);

    ASSERT_TRUE(mixed.ok) << mixed.err.toStdString();
    EXPECT_EQ(mixed.pool0->getSamples(), (std::vector<float>{0.375f, 0, 0, 0, -0.1875f}));
    ASSERT_TRUE(split.ok) << split.err.toStdString();
    EXPECT_EQ(split.pool0->getSamples(), (std::vector<float>{0.5f, 0, 0, 3e38f, -0.5f}));
    EXPECT_EQ(split.pool1->getSamples(), (std::vector<float>{0.25f, 0.25f, 0, 3e38f, 0.125f}));
    ASSERT_EQ(messages.size(), 2);
    // One log line per read, each counting three samples, the first from the mixed read.
    EXPECT_TRUE(messages[0].contains("3 samples that are no finite numbers read as silence")) << qPrintable(messages[0]);
    EXPECT_TRUE(messages[1].contains("3 samples")) << qPrintable(messages[1]);
    EXPECT_TRUE(messages[1].contains(path())) << qPrintable(messages[1]);
}

// A frame wider than the samples (padded frames) is stepped by its block align.
TEST_F(WavReadTest, WideBlockAlign)
{
    WavSpec spec;
    spec.blockAlign = 4;
    // With block align 4, each mono frame holds a 16-bit sample and 2 padding bytes; the 999
    // values are padding and are skipped.
    spec.data = int16Frames({7, 999, -7, 999});
    ReadResult r = readSpec(spec);
    ASSERT_TRUE(r.ok) << r.err.toStdString();
    EXPECT_EQ(r.pool0->getSamples(), (std::vector<float>{7 / 32768.f, -7 / 32768.f}));
}

TEST_F(WavReadTest, WriterByteForm)
{
    CWavePool p(10);
    p.setRate(8000);
    p[0] = 1.0f;
    p[1] = -1.0f;
    p[2] = 2.0f;
    p[3] = 0.5f;
    QString err;
    // With false the writer stores 8-bit mono: 44 header bytes plus 10 give 54, and the RIFF size
    // is 54 - 8 = 46.
    ASSERT_TRUE(CWaveFileIO::writeWavePoolToWavFile(&p, nullptr, path("m8.wav"), false, err));
    QFile f(path("m8.wav"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), 54);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), 46u);
    EXPECT_EQ(bytes.mid(36, 4), QByteArray("data"));
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 34), 8);
    // 8-bit samples are offset by 128: 1.0 and 2.0 clip to 255, -1.0 gives 0, 0.5 gives 192, and
    // the unset sample gives 128.
    EXPECT_EQ(quint8(bytes[44]), 255);
    EXPECT_EQ(quint8(bytes[45]), 0);
    EXPECT_EQ(quint8(bytes[46]), 255);
    EXPECT_EQ(quint8(bytes[47]), 192);
    EXPECT_EQ(quint8(bytes[48]), 128);

    CWavePool l(1), r(1);
    l[0] = 1.0f;
    r[0] = -1.0f;
    ASSERT_TRUE(CWaveFileIO::writeWavePoolToWavFile(&l, &r, path("s16.wav"), true, err));
    QFile s(path("s16.wav"));
    ASSERT_TRUE(s.open(QIODevice::ReadOnly));
    const QByteArray sb = s.readAll();
    ASSERT_EQ(sb.size(), 48);
    EXPECT_EQ(qFromLittleEndian<quint16>(sb.constData() + 22), 2);      // channels
    // 40000 bytes per second at 4 bytes per frame means 10000 Hz for pools whose rate was never
    // set.
    EXPECT_EQ(qFromLittleEndian<quint32>(sb.constData() + 28), 40000u); // byte rate
    EXPECT_EQ(qFromLittleEndian<quint16>(sb.constData() + 32), 4);      // block align
    // 1.0 clips to 32767, and -1.0 becomes -32768.
    EXPECT_EQ(qFromLittleEndian<qint16>(sb.constData() + 44), 32767);
    EXPECT_EQ(qFromLittleEndian<qint16>(sb.constData() + 46), -32768);
}

TEST_F(WavReadTest, WriterFailures)
{
    CWavePool a(3), b(4);
    QString err;
    EXPECT_FALSE(CWaveFileIO::writeWavePoolToWavFile(nullptr, nullptr, path(), true, err));
    EXPECT_EQ(err, "Fehler: Kein Wave-Pool 0 angegeben.");
    // err is overwritten by each failing call, so every check sees only the last message.
    EXPECT_FALSE(CWaveFileIO::writeWavePoolToWavFile(&a, &b, path(), true, err));
    EXPECT_EQ(err, QString::fromUtf8("Fehler: Größe von Wave-Pool 0 und 1 sind unterschiedlich."));
    const QString inMissingDir = dir.filePath("no/such/dir/x.wav");
    EXPECT_FALSE(CWaveFileIO::writeWavePoolToWavFile(&a, nullptr, inMissingDir, true, err));
    EXPECT_EQ(err, QString("Fehler: Die Datei '%1' konnte nicht geöffnet werden.").arg(inMissingDir));
}

// A write that fails on the disk is reported and leaves the old file as it was.
TEST_F(WavReadTest, WriterDiskFullKeepsOldFile)
{
    const QByteArray old = "old contents";
    ASSERT_TRUE(writeFile(path("keep.wav"), old));
    CWavePool p(100000);
    QString err;
    // A file size limit makes the disk refuse the write part way through.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, going past the size limit makes the write fail with an error instead
    // of ending the process.
    auto savedSignal = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 100000 16-bit samples need about 200000 bytes, far beyond 4096.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = CWaveFileIO::writeWavePoolToWavFile(&p, nullptr, path("keep.wav"), true, err);
    // Limit and signal are restored before any EXPECT, so later tests write normally.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedSignal);

    EXPECT_FALSE(ok);
    EXPECT_EQ(err, QString("Fehler: Die Datei '%1' konnte nicht geschrieben werden.").arg(path("keep.wav")));
    QFile f(path("keep.wav"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    // Only keep.wav remains in the directory, so the failed write leaves no other file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.wav"});
}
