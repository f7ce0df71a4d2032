#pragma once
// Helpers of the audio tests: WAV files built byte by byte, MP3 files encoded through LAME's
// encoder entry points, a cancelling progress protocol and simple pitch measures.
#include "CBackgrWorkProt.h"
#include "wave/CWavePool.h"
#include "wave/QLame.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <vector>

namespace audiotest {

inline void appendLE16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

inline void appendLE32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

inline QByteArray chunk(const char* id, const QByteArray& body, bool pad = true)
{
    QByteArray out(id, 4);
    appendLE32(out, quint32(body.size()));
    out += body;
    if (pad && body.size() % 2)
        out.append('\0');
    return out;
}

// The fields of a WAV file; every one can be forged by a test.
struct WavSpec {
    int tag = 1;
    int channels = 1;
    quint32 rate = 44100;
    int bits = 16;
    int blockAlign = -1;           // -1: channels x bytes per sample
    qint64 dataLength = -1;        // -1: the size of data
    QByteArray data;               // the frames as stored
    QByteArray beforeFmt;          // whole chunks placed before "fmt "
    QByteArray beforeData;         // whole chunks placed between "fmt " and "data"
};

inline QByteArray wavBytes(const WavSpec& s)
{
    QByteArray fmt;
    appendLE16(fmt, quint16(s.tag));
    appendLE16(fmt, quint16(s.channels));
    appendLE32(fmt, s.rate);
    const int align = s.blockAlign >= 0 ? s.blockAlign : s.channels * s.bits / 8;
    appendLE32(fmt, s.rate * quint32(align));
    appendLE16(fmt, quint16(align));
    appendLE16(fmt, quint16(s.bits));
    QByteArray data("data", 4);
    appendLE32(data, quint32(s.dataLength >= 0 ? s.dataLength : s.data.size()));
    data += s.data;
    QByteArray body = QByteArray("WAVE") + s.beforeFmt + chunk("fmt ", fmt) + s.beforeData + data;
    QByteArray out("RIFF", 4);
    appendLE32(out, quint32(body.size()));
    return out + body;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Answers true to the first `allowed` reports and false from then on; counts the reports.
class StopAfterProt : public CBackgrWorkProt {
public:
    explicit StopAfterProt(int allowed) : allowed(allowed) {}
    bool exchange(double value) override
    {
        values.push_back(value);
        return int(values.size()) <= allowed;
    }
    int allowed;
    std::vector<double> values;
};

// A tone as 16-bit samples.
inline std::vector<short> tone(double frq, int rate, int n, double ampl = 0.5)
{
    std::vector<short> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out[size_t(i)] = short(std::lround(ampl * 32767 * std::sin(2 * M_PI * frq * i / rate)));
    return out;
}

// Encodes one or two channels to an MP3 file through the library's encoder entry points.
inline bool encodeMp3(const QString& path, const std::vector<short>& left, const std::vector<short>* right, int rate,
                      int kbps = 128, bool withInfoFrame = true)
{
    using L = MrvHelper::QLame;
    L lame;
    if (!lame.init())
        return false;
    lame_t h = lame.getHandle();
    L::lame_set_in_samplerate(h, rate);
    L::lame_set_num_channels(h, right ? 2 : 1);
    L::lame_set_mode(h, right ? 1 : 3); // joint stereo or mono
    L::lame_set_brate(h, kbps);
    bool ok = L::lame_init_params(h) >= 0;
    const int n = int(left.size());
    std::vector<unsigned char> buf(size_t(n) * 5 / 4 + 7200 + 8192);
    int len = 0;
    if (ok) {
        len = L::lame_encode_buffer(h, left.data(), right ? right->data() : left.data(), n, buf.data(), int(buf.size()));
        ok = len >= 0;
    }
    if (ok) {
        const int tail = L::lame_encode_flush(h, buf.data() + len, int(buf.size()) - len);
        ok = tail >= 0;
        len += std::max(tail, 0);
    }
    if (ok && withInfoFrame) {
        // The encoder's info frame (delay and padding) over the empty one it wrote first, as
        // encoders do when they close a file.
        unsigned char tag[2880];
        const size_t tagLen = L::lame_get_lametag_frame(h, tag, sizeof tag);
        if (tagLen > 0 && int(tagLen) <= len)
            std::copy(tag, tag + tagLen, buf.begin());
    }
    lame.close();
    return ok && writeFile(path, QByteArray(reinterpret_cast<const char*>(buf.data()), len));
}

// Frequency from the count of upward zero crossings of samples first..last.
inline double zeroCrossingFrequency(const CWavePool& pool, int first, int last)
{
    int crossings = 0, firstCross = -1, lastCross = -1;
    for (int i = first + 1; i <= last; ++i)
        if (pool[i - 1] < 0 && pool[i] >= 0) {
            if (firstCross < 0)
                firstCross = i;
            else
                ++crossings;
            lastCross = i;
        }
    return crossings > 0 ? crossings * double(pool.getRate()) / (lastCross - firstCross) : 0;
}

} // namespace audiotest
