#include "wave/CWaveFileIO.h"

#include "CArchive.h"
#include "CBackgrWorkProt.h"
#include "atomicSave.h"
#include "numTools.h"
#include "textTools.h"
#include "wave/CWavePool.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const int BLOCK_FRAMES = 50000;
const qint64 RIFF_HEADER_SIZE = 12;
// Sample rates the recognition can analyse: below the telephone rate the tones it looks for are
// above half the rate, and a forged low rate stretches a few bytes into hours of analysis; above
// the highest studio rate the spectra only grow.
const quint32 MIN_RATE = 8000;
const quint32 MAX_RATE = 384000;

QString tr(const char* text)
{
    return QCoreApplication::translate("CWaveFileIO", text);
}

struct WavFormat {
    int tag = 0;
    int channels = 0;
    quint32 rate = 0;
    int blockAlign = 0;
    int bits = 0;
    int bytesPerSample() const { return bits / 8; }
};

// Chunk ids are four printable ASCII characters.
bool isPlausibleChunkId(QFile& file, qint64 pos)
{
    char id[4];
    if (!file.seek(pos) || file.read(id, 4) != 4)
        return false;
    return std::all_of(id, id + 4, [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Where the chunk after one of the given length begins. Chunks are padded to an even length
// and the pad byte is not counted; some writers leave it out, so when no chunk id follows the
// pad but one follows without it, the chunk begins there.
qint64 nextChunkPos(QFile& file, qint64 dataPos, quint32 length)
{
    const qint64 unpadded = dataPos + qint64(length);
    if ((length & 1) == 0)
        return unpadded;
    if (!isPlausibleChunkId(file, unpadded + 1) && isPlausibleChunkId(file, unpadded))
        return unpadded;
    return unpadded + 1;
}

// Looks for a chunk from the first chunk on; on success the file stands at its data.
bool findChunk(QFile& file, const char* id, quint32& length)
{
    if (!file.seek(RIFF_HEADER_SIZE))
        return false;
    for (;;) {
        char header[8];
        if (file.read(header, 8) != 8)
            return false;
        length = qFromLittleEndian<quint32>(header + 4);
        if (std::memcmp(header, id, 4) == 0)
            return true;
        const qint64 next = nextChunkPos(file, file.pos(), length);
        if (next >= file.size() || !file.seek(next))
            return false;
    }
}

// What the reader converts, told with a refusal so that the user knows what to convert to.
QString readableFormats()
{
    return tr(" Gelesen werden WAV-Dateien mit 8 oder 16 Bit (PCM) oder 32 Bit (Gleitkomma), mono oder stereo, "
              "mit %1 bis %2 Hz.")
        .arg(MIN_RATE)
        .arg(MAX_RATE);
}

// Checks the format against what the reader can convert; an empty result means usable.
QString checkFormat(const WavFormat& f)
{
    // The extensible format wraps 24- and 32-bit integer and multi-channel data.
    const quint16 extensibleTag = 0xFFFE;
    if (f.tag == extensibleTag)
        return tr(": Ungültiges WAV-Format. WAV-Dateien im erweiterten Format (WAVE_FORMAT_EXTENSIBLE) werden nicht "
                  "gelesen.")
               + readableFormats();
    if (f.tag != 1 && f.tag != 3)
        return tr(": Ungültiges WAV-Format.") + readableFormats();
    if (f.channels != 1 && f.channels != 2)
        return tr(": Ungültiges WAV-Format. Anzahl Kanäle der Datei ist %1, muss aber 1 (Mono) oder 2 (Stereo) sein.")
            .arg(f.channels);
    if (f.tag == 1 && f.bits != 8 && f.bits != 16)
        return tr(": Ungültiges WAV-Format. Bittiefe der Datei (PCM) ist %1, muss aber 8 oder 16 sein.").arg(f.bits);
    if (f.tag == 3 && f.bits != 32)
        return tr(": Ungültiges WAV-Format. Bittiefe der Datei (IEEE_FLOAT) ist %1, muss aber 32 sein.").arg(f.bits);
    // A frame must hold every channel's sample.
    if (f.rate < MIN_RATE || f.rate > MAX_RATE)
        return tr(": Ungültiges WAV-Format. Abtastrate der Datei ist %1 Hz, muss aber zwischen %2 und %3 Hz liegen.")
            .arg(f.rate)
            .arg(MIN_RATE)
            .arg(MAX_RATE);
    if (f.blockAlign < f.channels * f.bytesPerSample())
        return tr(": Ungültiges WAV-Format.");
    return QString();
}

// Sample conversions of the three formats: the raw value of one channel, the mix of two
// channels (in the arithmetic of the format) and the float sample.
struct Pcm16 {
    static int read(const uchar* p) { return qFromLittleEndian<qint16>(p); }
    static int mix(int l, int r) { return (l + r) / 2; }
    static float toFloat(int v) { return float(v) * (1.f / 32768.f); }
};
struct Pcm8 {
    static int read(const uchar* p) { return *p; }
    static int mix(int l, int r) { return (l + r) >> 1; }
    static float toFloat(int v) { return float(v - 128) * (1.f / 128.f); }
};
struct Float32 {
    static float read(const uchar* p) { return qFromLittleEndian<float>(p); }
    static float mix(float l, float r) { return (l + r) * 0.5f; }
    static float toFloat(float v) { return v; }
};

// Converts frames of the buffer; out1 null with two channels mixes them into out0.
template <class F>
void convertFrames(const uchar* buf, int frames, const WavFormat& f, float* out0, float* out1)
{
    const int second = f.bytesPerSample();
    for (int i = 0; i < frames; ++i) {
        const uchar* p = buf + qint64(i) * f.blockAlign;
        if (f.channels == 1)
            out0[i] = F::toFloat(F::read(p));
        else if (out1) {
            out0[i] = F::toFloat(F::read(p));
            out1[i] = F::toFloat(F::read(p + second));
        } else
            out0[i] = F::toFloat(F::mix(F::read(p), F::read(p + second)));
    }
}

// A damaged float file can hold NaN or infinite samples (also the mix of two huge ones); they
// become silence, so that the rest of the recording is still analysed. Returns how many there were.
int silenceNonFinite(float* samples, int count)
{
    int replaced = 0;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(samples[i])) {
            samples[i] = 0.f;
            ++replaced;
        }
    }
    return replaced;
}

void convertBlock(const uchar* buf, int frames, const WavFormat& f, float* out0, float* out1)
{
    if (f.tag == 3)
        convertFrames<Float32>(buf, frames, f, out0, out1);
    else if (f.bits == 16)
        convertFrames<Pcm16>(buf, frames, f, out0, out1);
    else
        convertFrames<Pcm8>(buf, frames, f, out0, out1);
}

// A recording cut off when the recorder stopped keeps the length its header was written with;
// told with the refusal, so that the user knows the file itself ends early.
QString endsEarly(qint64 heldFrames, quint32 rate)
{
    return tr(" Die Datei endet vorzeitig, nach %1 der Aufnahme: Der Dateikopf gibt mehr Audiodaten an, als sie "
              "enthält.")
        .arg(formatPlayTime(double(heldFrames) / rate, false));
}

// Reads the RIFF header and the format chunk; a non-empty result is the reason of failure.
QString readHeader(QFile& file, WavFormat& f)
{
    char riff[RIFF_HEADER_SIZE];
    if (file.read(riff, RIFF_HEADER_SIZE) != RIFF_HEADER_SIZE)
        return tr(": Fehler beim Lesen des RIFF-Chunks.");
    if (std::memcmp(riff, "RIFF", 4) != 0)
        return tr(": RIFF-Chunk nicht gefunden.");
    if (std::memcmp(riff + 8, "WAVE", 4) != 0)
        return tr(": Datei enhält keine WAV-Daten.");
    quint32 length = 0;
    if (!findChunk(file, "fmt ", length))
        return tr(": Fehler beim Suchen des Format-Chunks.");
    uchar fmt[16];
    if (length < 16 || file.read(reinterpret_cast<char*>(fmt), 16) != 16)
        return tr(": Fehler beim Lesen des Formats.");
    f.tag = qFromLittleEndian<quint16>(fmt);
    f.channels = qFromLittleEndian<quint16>(fmt + 2);
    f.rate = qFromLittleEndian<quint32>(fmt + 4);
    f.blockAlign = qFromLittleEndian<quint16>(fmt + 12);
    f.bits = qFromLittleEndian<quint16>(fmt + 14);
    return checkFormat(f);
}

} // namespace

bool CWaveFileIO::createWavePoolFromWavFile(const QString& fileName, bool stereo, CWavePool*& pool0,
                                            CWavePool*& pool1, QString& err, CBackgrWorkProt* prot)
{
    pool0 = nullptr;
    pool1 = nullptr;
    err = tr("Fehler beim Laden der Datei '%1'").arg(fileName);
    auto fail = [&err](const QString& reason) {
        err += reason;
        return false;
    };

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(tr(": Die Datei konnte nicht geöffnet werden."));
    WavFormat f;
    const QString headerError = readHeader(file, f);
    if (!headerError.isEmpty())
        return fail(headerError);

    quint32 dataLength = 0;
    if (!findChunk(file, "data", dataLength))
        return fail(tr(": Fehler beim Suchen des Daten-Chunks."));
    const qint64 n = qint64(dataLength) / f.blockAlign;
    if (n < 1)
        return fail(tr(": Sample-Anzahl ist 0."));
    if (n > INT_MAX)
        return fail(tr(": Ungültiges WAV-Format."));
    // A length beyond the end of the file (truncated or forged) is refused before anything is
    // allocated for it.
    const qint64 heldFrames = (file.size() - file.pos()) / f.blockAlign;
    if (n > heldFrames)
        return fail(tr(": Kann Daten nicht lesen.") + endsEarly(heldFrames, f.rate));

    const bool split = stereo && f.channels == 2;
    auto left = std::make_unique<CWavePool>(int(n));
    left->setRate(int(f.rate));
    std::unique_ptr<CWavePool> right;
    if (split) {
        right = std::make_unique<CWavePool>(int(n));
        right->setRate(int(f.rate));
    }

    // Never larger than the data: a wide forged block align with few frames must not size the
    // buffer for a whole block.
    std::vector<uchar> buffer(size_t(f.blockAlign) * size_t(std::min<qint64>(BLOCK_FRAMES, n)));
    qint64 nonFinite = 0;
    for (qint64 start = 0; start < n; start += BLOCK_FRAMES) {
        const int frames = int(std::min<qint64>(BLOCK_FRAMES, n - start));
        const qint64 bytes = qint64(frames) * f.blockAlign;
        if (file.read(reinterpret_cast<char*>(buffer.data()), bytes) != bytes)
            return fail(tr(": Kann Daten nicht lesen."));
        convertBlock(buffer.data(), frames, f, left->data() + start, split ? right->data() + start : nullptr);
        if (f.tag == 3) {
            nonFinite += silenceNonFinite(left->data() + start, frames);
            if (split)
                nonFinite += silenceNonFinite(right->data() + start, frames);
        }
        if (!reportProgress(prot, double(start) / double(n))) {
            err = QStringLiteral("CANCEL");
            return false;
        }
    }
    if (nonFinite > 0)
        qWarning().noquote() << QString("CWaveFileIO::createWavePoolFromWavFile - %1 samples that are no finite "
                                        "numbers read as silence: %2")
                                    .arg(nonFinite)
                                    .arg(fileName);
    pool0 = left.release();
    pool1 = right.release();
    return true;
}

namespace {

// Appends the samples of frames first..first+count-1 in the file's byte form.
void encodeFrames(QByteArray& out, CWavePool* pool0, CWavePool* pool1, int first, int count, bool sixteenBit)
{
    out.resize(0);
    for (int i = first; i < first + count; ++i) {
        for (CWavePool* pool : {pool0, pool1}) {
            if (!pool)
                continue;
            const float x = (*pool)[i];
            if (sixteenBit) {
                char le[2];
                qToLittleEndian<qint16>(CWavePool::toInt16(x), le);
                out.append(le, 2);
            } else
                out.append(char(std::clamp(RND(double(x) * 128.0) + 128, 0, 255)));
        }
    }
}

} // namespace

bool CWaveFileIO::writeWavePoolToWavFile(CWavePool* pool0, CWavePool* pool1, const QString& fileName,
                                         bool sixteenBit, QString& err)
{
    if (!pool0) {
        err = tr("Fehler: Kein Wave-Pool 0 angegeben.");
        return false;
    }
    if (pool1 && pool1->getSize() != pool0->getSize()) {
        err = tr("Fehler: Größe von Wave-Pool 0 und 1 sind unterschiedlich.");
        return false;
    }
    const quint32 n = quint32(pool0->getSize());
    const quint32 c = pool1 ? 2 : 1;
    const quint32 b = sixteenBit ? 2 : 1;
    const quint64 d = quint64(n) * c * b;
    if (d + 36 > 0xFFFFFFFFull) {
        err = tr("Fehler: Zu viele Samples für eine WAV-Datei.");
        return false;
    }

    const quint32 rate = quint32(pool0->getRate());
    SaveStep failedStep = SaveStep::Write;
    const bool saved = saveAtomically(
        fileName,
        [&](QIODevice& file) {
            QDataStream stream(&file);
            CArchive ar(&stream, true, true);
            quint32 riffSize = quint32(d + 36), fmtSize = 16, sampleRate = rate, byteRate = rate * c * b;
            quint32 dataSize = quint32(d);
            unsigned short tag = 1, channels = (unsigned short)c, blockAlign = (unsigned short)(c * b),
                           bits = sixteenBit ? 16 : 8;
            serCharsO(ar, "RIFF", 4);
            serUINT(ar, riffSize);
            serCharsO(ar, "WAVE", 4);
            serCharsO(ar, "fmt ", 4);
            serUINT(ar, fmtSize);
            serWORD(ar, tag);
            serWORD(ar, channels);
            serUINT(ar, sampleRate);
            serUINT(ar, byteRate);
            serWORD(ar, blockAlign);
            serWORD(ar, bits);
            serCharsO(ar, "data", 4);
            serUINT(ar, dataSize);

            QByteArray block;
            for (int first = 0; first < int(n) && stream.status() == QDataStream::Ok; first += BLOCK_FRAMES) {
                encodeFrames(block, pool0, pool1, first, std::min(BLOCK_FRAMES, int(n) - first), sixteenBit);
                if (stream.writeRawData(block.constData(), block.size()) != block.size())
                    return false;
            }
            return stream.status() == QDataStream::Ok;
        },
        nullptr, &failedStep);
    if (!saved) {
        // The old file stays untouched unless every byte of the new one reached the disk.
        err = failedStep == SaveStep::Open ? tr("Fehler: Die Datei '%1' konnte nicht geöffnet werden.").arg(fileName)
                                           : tr("Fehler: Die Datei '%1' konnte nicht geschrieben werden.").arg(fileName);
        return false;
    }
    return true;
}
