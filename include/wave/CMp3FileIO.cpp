#include "wave/CMp3FileIO.h"

#include "CBackgrWorkProt.h"
#include "wave/CWavePool.h"
#include "wave/QLame.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

const int INPUT_CHUNK = 8192;
const int OUTPUT_SAMPLES = 8192;
// A call may give no samples although whole frames wait in the decoder (the encoder's info
// frame, the first header, a frame without its bit reservoir), so at the end of the file the
// decoder is drained until this many calls in a row gave nothing.
const int END_DRAIN_EMPTY_CALLS = 8;
// Samples by which LAME's decoder delays its output.
const int DECODER_DELAY = 529;

QString tr(const char* text)
{
    return QCoreApplication::translate("CMp3FileIO", text);
}

// Skips ID3v2 tags at the start of the file (several may follow one another); false when the
// file ends inside them.
bool skipId3Tags(QFile& file)
{
    char id[3];
    if (file.read(id, 3) != 3)
        return false;
    while (id[0] == 'I' && id[1] == 'D' && id[2] == '3') {
        char versionFlags[3];
        uchar size[4];
        if (file.read(versionFlags, 3) != 3 || file.read(reinterpret_cast<char*>(size), 4) != 4)
            return false;
        const qint64 tagSize = (qint64(size[0] & 0x7F) << 21) | ((size[1] & 0x7F) << 14) | ((size[2] & 0x7F) << 7)
            | (size[3] & 0x7F);
        if (!file.seek(file.pos() + tagSize) || file.read(id, 3) != 3)
            return false;
    }
    return file.seek(file.pos() - 3);
}

// The LAME handle and the decoder of one read, released on every exit.
struct Mp3Decoder {
    MrvHelper::QLame lame;
    hip_t hip = nullptr;
    ~Mp3Decoder()
    {
        if (hip)
            MrvHelper::QLame::hip_decode_exit(hip);
        lame.close();
    }
};

// Sets up LAME for decoding; a non-empty result is the reason of failure.
QString openDecoder(Mp3Decoder& dec)
{
    if (!dec.lame.init())
        return QStringLiteral(": ") + dec.lame.getLastError();
    MrvHelper::QLame::lame_set_decode_only(dec.lame.getHandle(), 1);
    if (MrvHelper::QLame::lame_init_params(dec.lame.getHandle()) == -1)
        return tr(": Fehler bei Init-Params von LAME.");
    // A library without a usable decoder must not get as far as the decode calls.
    dec.hip = MrvHelper::QLame::hip_decode_init();
    if (!dec.hip)
        return tr(": Fehler beim Initialisieren des MP3-Dekoders.");
    return QString();
}

QString checkHeader(const mp3data_struct& info)
{
    if (info.stereo != 1 && info.stereo != 2)
        return tr(": Ungültige Kanal-Anzahl %1.").arg(info.stereo);
    if (info.samplerate < 1)
        return tr(": Ungültige Sample-Rate %1.").arg(info.samplerate);
    if (info.framesize < 1)
        return tr(": Ungültige Frame-Größe %1.").arg(info.framesize);
    return QString();
}

// Appends g decoded samples per channel to the pools.
void appendSamples(CWavePool& pool0, CWavePool* pool1, int channels, const short* left, const short* right, int g)
{
    std::vector<float>& out0 = pool0.getSamples();
    const size_t old = out0.size();
    out0.resize(old + size_t(g));
    for (int j = 0; j < g; ++j) {
        const int v = channels == 2 && !pool1 ? (left[j] + right[j]) / 2 : left[j];
        out0[old + size_t(j)] = CWavePool::fromInt16(short(v));
    }
    if (!pool1)
        return;
    std::vector<float>& out1 = pool1->getSamples();
    out1.resize(old + size_t(g));
    for (int j = 0; j < g; ++j)
        out1[old + size_t(j)] = CWavePool::fromInt16(right[j]);
}

} // namespace

bool CMp3FileIO::createWavePoolFromMp3File(const QString& fileName, bool stereo, CWavePool*& pool0,
                                           CWavePool*& pool1, QString& err, CBackgrWorkProt* prot, bool withCoderDelay)
{
    pool0 = nullptr;
    pool1 = nullptr;
    err = tr("Fehler beim Laden der Datei '%1'").arg(fileName);
    auto fail = [&err](const QString& reason) {
        err += reason;
        return false;
    };

    if (!fileName.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive))
        return fail(tr(": Nicht unterstütztes Format."));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(tr(": Die Datei konnte nicht geöffnet werden."));
    const qint64 fileSize = file.size();
    if (fileSize < 1)
        return fail(tr(": Ungültige Dateigröße."));
    if (!skipId3Tags(file))
        return fail(tr(": Fehler beim Lesen von ID3-Tags."));

    Mp3Decoder dec;
    const QString openError = openDecoder(dec);
    if (!openError.isEmpty())
        return fail(openError);

    std::vector<unsigned char> input(INPUT_CHUNK);
    std::vector<short> left(OUTPUT_SAMPLES), right(OUTPUT_SAMPLES);
    std::unique_ptr<CWavePool> out0, out1;
    mp3data_struct info{};
    int channels = 0;
    bool firstCall = true;
    // The encoder's info frame tells how many samples encoder and decoder put before the music
    // and after it; without them the pools start and end where the recording does, as a WAV
    // copy of it would.
    const bool asRecorded = !withCoderDelay && MrvHelper::QLame::hasHeadersB;
    int encDelay = -1;
    int encPadding = -1;
    bool trimmed = false;
    int skip = 0; // decoded samples still to drop at the start

    // Decodes what the decoder holds: the first call hands over len new bytes, the following
    // ones pass 0 to drain it, until emptyCalls calls in a row gave no samples. A non-empty
    // result is the reason of failure.
    auto decode = [&](size_t len, int emptyCalls) -> QString {
        for (int empty = 0;; len = 0) {
            int g = 0;
            if (!out0) {
                g = asRecorded ? MrvHelper::QLame::hip_decode1_headersB(dec.hip, input.data(), len, left.data(),
                                                                         right.data(), &info, &encDelay, &encPadding)
                               : MrvHelper::QLame::hip_decode1_headers(dec.hip, input.data(), len, left.data(),
                                                                        right.data(), &info);
                if (info.header_parsed == 1) {
                    const QString headerError = checkHeader(info);
                    if (!headerError.isEmpty())
                        return headerError;
                    channels = info.stereo;
                    trimmed = asRecorded && encDelay >= 0;
                    skip = trimmed ? encDelay + DECODER_DELAY : 0;
                    // A header found only after the first call (behind the encoder's info frame):
                    // without the delays the pools start with one frame of silence.
                    const int startLength = trimmed || firstCall ? 0 : info.framesize;
                    qDebug() << "CMp3FileIO::createWavePoolFromMp3File - Start with pool size" << startLength;
                    out0 = std::make_unique<CWavePool>(startLength);
                    out0->setRate(info.samplerate);
                    if (stereo && channels == 2) {
                        out1 = std::make_unique<CWavePool>(startLength);
                        out1->setRate(info.samplerate);
                    }
                }
            } else
                g = MrvHelper::QLame::hip_decode1(dec.hip, input.data(), len, left.data(), right.data());
            firstCall = false;
            if (g < 0 || g > OUTPUT_SAMPLES)
                return tr(": Fehler beim Dekodieren.");
            if (g == 0) {
                if (++empty >= emptyCalls)
                    return QString();
                continue;
            }
            empty = 0;
            if (!out0)
                return tr(": Fehler beim Dekodieren - kein Header.");
            const int dropped = std::min(skip, g);
            skip -= dropped;
            appendSamples(*out0, out1.get(), channels, left.data() + dropped, right.data() + dropped, g - dropped);
        }
    };

    for (;;) {
        const qint64 count = file.read(reinterpret_cast<char*>(input.data()), INPUT_CHUNK);
        if (count < 0)
            return fail(tr(": Fehler beim Lesen."));
        const QString decodeError = count > 0 ? decode(size_t(count), 1) : decode(0, END_DRAIN_EMPTY_CALLS);
        if (!decodeError.isEmpty())
            return fail(decodeError);
        if (count == 0)
            break;
        if (!reportProgress(prot, double(file.pos()) / double(fileSize))) {
            err = QStringLiteral("CANCEL");
            return false;
        }
    }
    if (trimmed && out0 && encPadding > DECODER_DELAY) {
        const size_t kept = size_t(std::max(0, out0->getSize() - (encPadding - DECODER_DELAY)));
        out0->getSamples().resize(kept);
        if (out1)
            out1->getSamples().resize(kept);
    }
    if (!out0 || out0->getSize() < 1)
        return fail(tr(": Keine Daten enthalten."));
    pool0 = out0.release();
    pool1 = out1.release();
    return true;
}
