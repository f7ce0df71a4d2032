/*
 * Tests reading MP3 files into wave pools through CAudioFileIO and CMp3FileIO, which decode with a
 * LAME library that QLame loads at run time. The fixture points QLame at its default search paths,
 * skips every test when no library loads, and restores the paths afterwards because some tests
 * change them. Files are written by encodeMp3 or by the command-line tool into a temporary folder
 * and read back. The checks cover rate, length, pitch and loudness, where the coder's delays end
 * up, and the exact error text for bad input, cancelling and replaced library entry points.
 */
#include "audioTestTools.h"
#include "wave/CAudioFileIO.h"
#include "wave/CMp3FileIO.h"
#include "wave/CWaveFileIO.h"
#include "numTools.h"
#include "wave/QLame.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace audiotest;
using MrvHelper::QLame;

namespace {

// Decoded MP3 data carries the encoder's delay and padding: at most a few frames more.
const int MAX_EXTRA_SAMPLES = 4 * 1152;

class Mp3ReadTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The paths are saved so that a test which clears them, such as
        // LameFailureIsPartOfTheMessage, does not affect the tests after it.
        savedPathes = QLame::searchPathes;
        QLame::searchPathes = QLame::defaultSearchPathes();
        QLame probe;
        if (!probe.init())
            GTEST_SKIP() << "LAME not available: " << probe.getLastError().toStdString();
        // The probe only checks that the library loads, and closing it gives its handle back
        // before the test body runs.
        probe.close();
    }
    void TearDown() override { QLame::searchPathes = savedPathes; }

    QString path(const QString& name = "t.mp3") const { return dir.filePath(name); }

    bool read(const QString& file, bool stereo, CBackgrWorkProt* prot = nullptr)
    {
        CWavePool* p0 = nullptr;
        CWavePool* p1 = nullptr;
        // Both outputs go into the unique pointers even on failure, so a failed read also drops
        // the pools of the previous read; the failure tests expect both to be null.
        const bool ok = CAudioFileIO::createWavePoolFromAudioFile(file, stereo, p0, p1, err, prot);
        pool0.reset(p0);
        pool1.reset(p1);
        return ok;
    }

    // Every load error starts with this text and the path, followed by a colon and the reason.
    QString prefix(const QString& file) const { return QString("Fehler beim Laden der Datei '%1'").arg(file); }

    QStringList savedPathes;
    QTemporaryDir dir;
    std::unique_ptr<CWavePool> pool0, pool1;
    QString err;
};

} // namespace

TEST_F(Mp3ReadTest, MonoToneHasLengthRateAndPitch)
{
    // 44100 Hz is an MPEG-1 rate and 22050 Hz an MPEG-2 rate, so both frame layouts are decoded.
    struct Case {
        int rate, kbps;
    } cases[] = {{44100, 128}, {22050, 64}}; // MPEG 1 and 2
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        // Half a second, for example 22050 samples at 44100 Hz. Up to 4608 more samples, four
        // frames of 1152, may come from the coder's delay and padding.
        const int n = c.rate / 2;
        ASSERT_TRUE(encodeMp3(path("tone.MP3"), tone(440, c.rate, n), nullptr, c.rate, c.kbps));
        // With a limit of 1000 the protocol never cancels here; it only records the progress
        // values, and the last one must be 1.0.
        StopAfterProt prot(1000);
        ASSERT_TRUE(read(path("tone.MP3"), true, &prot)) << err.toStdString();
        // A mono file read with stereo requested still gives a single pool.
        EXPECT_EQ(pool1, nullptr);
        EXPECT_EQ(pool0->getRate(), c.rate);
        EXPECT_GE(pool0->getSize(), n);
        EXPECT_LE(pool0->getSize(), n + MAX_EXTRA_SAMPLES);
        // Pitch and loudness are measured on the middle three fifths, away from onset and tail;
        // 0.5/√2 ≈ 0.354 is the RMS of a sine of amplitude 0.5.
        EXPECT_NEAR(zeroCrossingFrequency(*pool0, n / 5, n * 4 / 5), 440, 2);
        EXPECT_NEAR(pool0->getRMS(n / 5, n * 4 / 5), 0.5 / std::sqrt(2.0), 0.03);
        ASSERT_FALSE(prot.values.empty());
        EXPECT_DOUBLE_EQ(prot.values.back(), 1.0);
    }
}

// Files shorter than one read chunk: the frames behind the encoder's info frame are still in
// the decoder when the file ends and must be drained.
TEST_F(Mp3ReadTest, ShortFilesKeepEveryFrame)
{
    // 1152 samples is exactly one frame, while 4410 and 30000 samples end part way through a later
    // frame.
    for (int n : {1152, 4410, 30000}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(encodeMp3(path(), tone(880, 44100, n), nullptr, 44100));
        ASSERT_TRUE(read(path(), false)) << err.toStdString();
        EXPECT_GE(pool0->getSize(), n);
        EXPECT_LE(pool0->getSize(), n + MAX_EXTRA_SAMPLES);
    }
}

// Files as the command-line encoder writes them: an info frame first, ID3 tags at both ends.
TEST_F(Mp3ReadTest, FilesOfTheEncoderTool)
{
    const QString tool = QStandardPaths::findExecutable("lame");
    if (tool.isEmpty())
        GTEST_SKIP() << "no lame tool";
    struct Case {
        int rate, n;
        const char* kbps;
    } cases[] = {{44100, 44100, "128"}, {22050, 11025, "64"}, {8000, 4000, "32"}, {44100, 2000, "128"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        CWavePool source(c.n);
        source.setRate(c.rate);
        source.addSignal(signalSin, 440, 0.5, 0, 0, 0, 0, 0, 0, 0);
        QString writeErr;
        ASSERT_TRUE(CWaveFileIO::writeWavePoolToWavFile(&source, nullptr, path("in.wav"), true, writeErr));
        QProcess lame;
        // The tool writes a mono file at the case's bit rate, and the title together with
        // --add-id3v2 makes it write ID3 tags.
        lame.start(tool, {"--quiet", "-m", "m", "-b", c.kbps, "--tt", "Ton", "--add-id3v2", path("in.wav"), path("out.mp3")});
        ASSERT_TRUE(lame.waitForFinished(60000) && lame.exitCode() == 0);
        ASSERT_TRUE(read(path("out.mp3"), true)) << err.toStdString();
        EXPECT_EQ(pool0->getRate(), c.rate);
        EXPECT_GE(pool0->getSize(), c.n);
        EXPECT_LE(pool0->getSize(), c.n + MAX_EXTRA_SAMPLES);
        // The window is counted from the end of the decoded pool. With n = 44100 and a pool of
        // 45000 samples, it runs from 5310 to 33975.
        const int from = pool0->getSize() - c.n + c.n / 10, to = pool0->getSize() - c.n / 4;
        // For the short files the window is small (1300 samples for n = 2000), so the
        // zero-crossing count is coarser and the tolerance rises to 8 Hz.
        EXPECT_NEAR(zeroCrossingFrequency(*pool0, from, to), 440, c.n < 5000 ? 8 : 2);
    }
}

// The encoder's info frame gives its delay and padding: the music is read where it was
// recorded, as long as it was. Without the info frame, or as older versions read, the delays stay.
TEST_F(Mp3ReadTest, MusicStartsAndEndsAsRecorded)
{
    const int n = 44100, silence = 4410;
    std::vector<short> samples = tone(440, 44100, n);
    // The first tenth of a second is silent, so the position of the first sound shows where the
    // decoder's output begins.
    std::fill(samples.begin(), samples.begin() + silence, short(0));
    auto firstSound = [](const CWavePool& pool) {
        for (int i = 0; i < pool.getSize(); ++i)
            if (std::abs(pool[i]) > 0.1f)
                return i;
        return -1;
    };
    ASSERT_TRUE(encodeMp3(path("tagged.mp3"), samples, nullptr, 44100));
    ASSERT_TRUE(read(path("tagged.mp3"), false)) << err.toStdString();
    // With the info frame the delays are removed, so the length is exactly the 44100 input
    // samples.
    EXPECT_EQ(pool0->getSize(), n);
    CWavePool original;
    // A reference pool built from the same samples gives the first-sound position of the input
    // itself.
    original.getSamples().resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        original.getSamples()[i] = CWavePool::fromInt16(samples[i]);
    EXPECT_NEAR(firstSound(*pool0), firstSound(original), 2);

    CWavePool* p0 = nullptr;
    CWavePool* p1 = nullptr;
    // The last argument asks for the reading that keeps the delays, so the sound starts more than
    // a frame late and the pool is longer than the input plus one frame.
    ASSERT_TRUE(CMp3FileIO::createWavePoolFromMp3File(path("tagged.mp3"), false, p0, p1, err, nullptr, true));
    std::unique_ptr<CWavePool> old(p0);
    EXPECT_GT(old->getSize(), n + 1152);
    EXPECT_GT(firstSound(*old), silence + 1152);

    // The final encodeMp3 argument leaves out the info frame, so the reader finds no delays to
    // remove.
    ASSERT_TRUE(encodeMp3(path("untagged.mp3"), samples, nullptr, 44100, 128, false));
    ASSERT_TRUE(read(path("untagged.mp3"), false)) << err.toStdString();
    EXPECT_GT(pool0->getSize(), n);
    EXPECT_GT(firstSound(*pool0), silence + 500);
}

// An older LAME without hip_decode1_headersB: the file is read all the same, with the coder's
// delays kept, as the stand-in for the missing function never reports an encoder delay.
TEST_F(Mp3ReadTest, LameWithoutTheDelayFunctionReadsWithTheDelays)
{
    const int n = 44100, silence = 4410;
    std::vector<short> samples = tone(440, 44100, n);
    std::fill(samples.begin(), samples.begin() + silence, short(0));
    ASSERT_TRUE(encodeMp3(path("tagged.mp3"), samples, nullptr, 44100));

    // An open instance keeps the library loaded, so no new load resolves the function again.
    QLame held;
    ASSERT_TRUE(held.init());
    // The entry point and the flag are put back before any assertion, because a failing ASSERT
    // returns at once and would leave the replaced function for later tests.
    const auto savedFunction = QLame::hip_decode1_headersB;
    const bool savedFlag = QLame::hasHeadersB;
    // The replacement returns 0 without touching any of its outputs.
    QLame::hip_decode1_headersB = [](hip_t, unsigned char*, size_t, short*, short*, mp3data_struct*, int*, int*) {
        return 0;
    };
    QLame::hasHeadersB = false;
    const bool ok = read(path("tagged.mp3"), false);
    QLame::hip_decode1_headersB = savedFunction;
    QLame::hasHeadersB = savedFlag;
    held.close();

    ASSERT_TRUE(ok) << err.toStdString();
    EXPECT_GT(pool0->getSize(), n + 1152);
    EXPECT_LE(pool0->getSize(), n + MAX_EXTRA_SAMPLES);
    EXPECT_EQ(pool0->getRate(), 44100);
    int firstSound = -1;
    for (int i = 0; i < pool0->getSize() && firstSound < 0; ++i)
        if (std::abs((*pool0)[i]) > 0.1f)
            firstSound = i;
    EXPECT_GT(firstSound, silence + 1152) << "the delays stay before the music";
}

TEST_F(Mp3ReadTest, StereoChannelsSplitOrMixed)
{
    const int n = 32000;
    // The left channel carries 500 Hz and the right 1000 Hz at 32000 Hz, so the two channels can
    // be told apart by pitch.
    const std::vector<short> right = tone(1000, 32000, n);
    ASSERT_TRUE(encodeMp3(path(), tone(500, 32000, n), &right, 32000, 192));

    ASSERT_TRUE(read(path(), true)) << err.toStdString();
    ASSERT_NE(pool1, nullptr);
    EXPECT_EQ(pool0->getRate(), 32000);
    EXPECT_EQ(pool1->getRate(), 32000);
    EXPECT_EQ(pool0->getSize(), pool1->getSize());
    EXPECT_NEAR(zeroCrossingFrequency(*pool0, 3000, 29000), 500, 2);
    EXPECT_NEAR(zeroCrossingFrequency(*pool1, 3000, 29000), 1000, 2);
    // The channels are copied because the next read replaces both pools.
    const std::vector<float> left = pool0->getSamples(), rightBack = pool1->getSamples();

    ASSERT_TRUE(read(path(), false)) << err.toStdString();
    EXPECT_EQ(pool1, nullptr);
    ASSERT_EQ(pool0->getSize(), int(left.size()));
    // (L + R) / 2 in integers, truncated toward zero.
    for (int i = 0; i < pool0->getSize(); i += 97) {
        // Every 97th sample is brought back to a 16-bit integer so that the mix can be compared
        // exactly; for example, l = 3 and r = −4 give (−1)/2 = 0.
        const int l = RND(left[size_t(i)] * 32768.f), r = RND(rightBack[size_t(i)] * 32768.f);
        ASSERT_EQ((*pool0)[i], ((l + r) / 2) / 32768.f) << i;
    }
}

TEST_F(Mp3ReadTest, Id3TagsAreSkipped)
{
    ASSERT_TRUE(encodeMp3(path("plain.mp3"), tone(440, 44100, 11025), nullptr, 44100));
    ASSERT_TRUE(read(path("plain.mp3"), false));
    const std::vector<float> plain = pool0->getSamples();

    // A minimal ID3 header whose size is written 7 bits per byte: 200000 becomes 0, 12, 26, 64,
    // and that many zero bytes follow.
    auto tag = [](int size) {
        QByteArray t("ID3\x03\x00\x00", 6);
        t.append(char((size >> 21) & 0x7F)).append(char((size >> 14) & 0x7F)).append(char((size >> 7) & 0x7F))
            .append(char(size & 0x7F));
        return t + QByteArray(size, '\0');
    };
    QFile f(path("plain.mp3"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Two tags in a row, the first one with a size that needs every synch-safe byte.
    ASSERT_TRUE(writeFile(path("tagged.mp3"), tag(300) + tag(200000) + f.readAll()));
    ASSERT_TRUE(read(path("tagged.mp3"), false)) << err.toStdString();
    // The decoded samples must equal those of the untagged file, so skipping the tags changed
    // nothing.
    EXPECT_EQ(pool0->getSamples(), plain);
}

TEST_F(Mp3ReadTest, BadFilesAreRefused)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"empty.mp3", QByteArray(), QString::fromUtf8(": Ungültige Dateigröße.")},
        {"two.mp3", QByteArray("ab"), ": Fehler beim Lesen von ID3-Tags."},
        {"tagonly.mp3", QByteArray("ID3\x03\x00\x00\x00\x00\x01\x00", 10) + QByteArray(100, 'x'),
         ": Fehler beim Lesen von ID3-Tags."},
        {"cuttag.mp3", QByteArray("ID3\x03\x00", 5), ": Fehler beim Lesen von ID3-Tags."},
        {"text.mp3", QByteArray("This is a text file and no audio at all.\n").repeated(500), ": Keine Daten enthalten."},
        {"zeros.mp3", QByteArray(20000, '\0'), ": Keine Daten enthalten."},
    };
    // Each bad file must fail, leave no pool behind and give exactly the prefix followed by its
    // reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(path(c.name), c.bytes));
        EXPECT_FALSE(read(path(c.name), true));
        EXPECT_EQ(pool0, nullptr);
        EXPECT_EQ(pool1, nullptr);
        EXPECT_EQ(err, prefix(path(c.name)) + c.reason);
    }
    // A path that was never written fails when it is opened.
    EXPECT_FALSE(read(path("missing.mp3"), false));
    EXPECT_EQ(err, prefix(path("missing.mp3")) + QString::fromUtf8(": Die Datei konnte nicht geöffnet werden."));

    CWavePool* p0 = nullptr;
    CWavePool* p1 = nullptr;
    // x.wav was never written either, yet the reason given is its format, so this reader refuses
    // the file before it tries to open it.
    EXPECT_FALSE(CMp3FileIO::createWavePoolFromMp3File(path("x.wav"), true, p0, p1, err, nullptr));
    EXPECT_EQ(err, prefix(path("x.wav")) + QString::fromUtf8(": Nicht unterstütztes Format."));
}

// A file cut in the middle of its frames gives what could be decoded, never a crash;
// a file damaged in the middle keeps its length.
TEST_F(Mp3ReadTest, DamagedStreams)
{
    ASSERT_TRUE(encodeMp3(path("full.mp3"), tone(440, 44100, 44100), nullptr, 44100));
    QFile f(path("full.mp3"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray full = f.readAll();

    // Cutting at half the bytes plus 17 splits a frame; about half of the 44100 samples must come
    // back, between 15000 and 30000.
    ASSERT_TRUE(writeFile(path("cut.mp3"), full.left(full.size() / 2 + 17)));
    ASSERT_TRUE(read(path("cut.mp3"), false)) << err.toStdString();
    EXPECT_GT(pool0->getSize(), 15000);
    EXPECT_LT(pool0->getSize(), 30000);

    QByteArray noisy = full;
    // 2000 bytes starting a third of the way in are overwritten with a fixed pattern. The reader
    // may refuse the file, but when it accepts it the length must stay above 30000 samples.
    for (int i = full.size() / 3; i < full.size() / 3 + 2000; ++i)
        noisy[i] = char((i * 7919) & 0xFF);
    ASSERT_TRUE(writeFile(path("noisy.mp3"), noisy));
    if (read(path("noisy.mp3"), false))
        EXPECT_GT(pool0->getSize(), 30000);
    else
        EXPECT_EQ(pool0, nullptr);
}

TEST_F(Mp3ReadTest, CancelGivesCancel)
{
    ASSERT_TRUE(encodeMp3(path(), tone(440, 44100, 44100), nullptr, 44100));
    // With a limit of 1 the read stops after two progress values. It fails with the text CANCEL,
    // leaves no pool and has given the library handle back.
    StopAfterProt prot(1);
    EXPECT_FALSE(read(path(), true, &prot));
    EXPECT_EQ(err, "CANCEL");
    EXPECT_EQ(pool0, nullptr);
    EXPECT_EQ(prot.values.size(), 2u);
    EXPECT_EQ(QLame::useCount(), 0); // the handle was given back
}

// A library whose decoder cannot be opened fails with a message instead of handing a null
// decoder to the decode calls.
TEST_F(Mp3ReadTest, NullDecoderFails)
{
    ASSERT_TRUE(encodeMp3(path(), tone(440, 44100, 4410), nullptr, 44100));
    QLame keeper; // keeps the library and the entry points as set below
    ASSERT_TRUE(keeper.init());
    const auto savedInit = QLame::hip_decode_init;
    // The replaced init returns a null decoder, and it is restored before the checks.
    QLame::hip_decode_init = []() -> hip_t { return nullptr; };
    const bool ok = read(path(), false);
    QLame::hip_decode_init = savedInit;
    keeper.close();
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, prefix(path()) + QString::fromUtf8(": Fehler beim Initialisieren des MP3-Dekoders."));
    EXPECT_EQ(pool0, nullptr);
}

TEST_F(Mp3ReadTest, LameFailureIsPartOfTheMessage)
{
    ASSERT_TRUE(writeFile(path(), QByteArray(100, 'x')));
    // With no search path QLame cannot load, and its own message becomes the reason in the load
    // error; TearDown restores the paths afterwards.
    QLame::searchPathes.clear();
    EXPECT_FALSE(read(path(), false));
    EXPECT_EQ(err, prefix(path()) + QString::fromUtf8(": Fehler: Keine Suchpfade für LAME-Bibliothek definiert."));
}
