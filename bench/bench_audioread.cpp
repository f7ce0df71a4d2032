// Reading speed of the audio file readers: a 3-minute stereo 44.1 kHz recording as 16-bit WAV
// and as 128 kbit/s MP3, both written to a temporary folder first.
#include "benchCommon.h"
#include "wave/CAudioFileIO.h"
#include "wave/CWaveFileIO.h"
#include "wave/CWavePool.h"
#include "wave/QLame.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

using MrvHelper::QLame;

namespace {

// The recording is 180 seconds at 44100 Hz, so each channel holds 7,938,000 samples.
const int RATE = 44100;
const double SECONDS = 180;

// Encodes both channels in one call into a memory buffer and writes the file only if every step
// succeeded; an error from LAME's initialisation is printed, any later failure just returns false.
bool encodeMp3(const QString& path, const CWavePool& left, const CWavePool& right)
{
    QLame lame;
    if (!lame.init()) {
        std::fprintf(stderr, "%s\n", qPrintable(lame.getLastError()));
        return false;
    }
    lame_t h = lame.getHandle();
    QLame::lame_set_in_samplerate(h, RATE);
    QLame::lame_set_num_channels(h, 2);
    QLame::lame_set_mode(h, 1); // joint stereo
    QLame::lame_set_brate(h, 128);
    bool ok = QLame::lame_init_params(h) >= 0;
    const int n = left.getSize();
    // LAME takes 16-bit samples here, so the float pools are converted sample by sample first.
    std::vector<short> l(size_t(n), 0), r(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        l[size_t(i)] = CWavePool::toInt16(left[i]);
        r[size_t(i)] = CWavePool::toInt16(right[i]);
    }
    // LAME's worst-case output size: 1.25 bytes per sample plus 7200. For 7,938,000 samples that
    // is 9,929,700 bytes, far more than the roughly 2.9 MB a 128 kbit/s stream of 180 s needs.
    std::vector<unsigned char> buf(size_t(n) * 5 / 4 + 7200);
    int len = ok ? QLame::lame_encode_buffer(h, l.data(), r.data(), n, buf.data(), int(buf.size())) : -1;
    if (len >= 0) {
        // The flush appends the encoder's remaining frames behind the bytes already written. A
        // negative result from either call turns len into -1, so nothing is written.
        const int tail = QLame::lame_encode_flush(h, buf.data() + len, int(buf.size()) - len);
        len = tail >= 0 ? len + tail : -1;
    }
    lame.close();
    QFile f(path);
    // A write of fewer bytes than encoded also counts as failure.
    return len >= 0 && f.open(QIODevice::WriteOnly) && f.write(reinterpret_cast<const char*>(buf.data()), len) == len;
}

// Reads the file twice and prints the faster run's figures.
bool measure(const char* name, const QString& path)
{
    // Starts far above any real time, so the first run always sets it.
    double best = 1e30;
    int frames = 0;
    for (int run = 0; run < 2; ++run) {
        CWavePool* p0 = nullptr;
        CWavePool* p1 = nullptr;
        QString err;
        bench::Stopwatch watch;
        const bool ok = CAudioFileIO::createWavePoolFromAudioFile(path, true, p0, p1, err, nullptr);
        const double secs = watch.seconds();
        // Takes ownership before the error check, so both pools are freed on the early return as
        // well.
        std::unique_ptr<CWavePool> l(p0), r(p1);
        if (!ok) {
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(err));
            return false;
        }
        best = std::min(best, secs);
        frames = l->getSize();
    }
    const double mb = QFileInfo(path).size() / (1024.0 * 1024.0);
    std::printf("%s_file_mb=%.2f\n", name, mb);
    std::printf("%s_read_s=%.4f\n", name, best);
    std::printf("%s_mb_per_s=%.1f\n", name, mb / best);
    // Seconds of audio read per second of wall time: 7,938,000 frames read in 0.5 s gives 180 /
    // 0.5 = 360.
    std::printf("%s_audio_s_per_s=%.1f\n", name, frames / double(RATE) / best);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The library search paths are set before encodeMp3 first calls init.
    QLame::searchPathes = QLame::defaultSearchPathes();
    QTemporaryDir dir;
    // Seeds 1 and 5 start the scale at different notes, so the two channels differ.
    const std::vector<float> melody = bench::harmonicMelody(RATE, SECONDS);
    const std::vector<float> other = bench::harmonicMelody(RATE, SECONDS, 5);
    CWavePool left(int(melody.size())), right(int(other.size()));
    left.setRate(RATE);
    right.setRate(RATE);
    left.getSamples() = melody;
    right.getSamples() = other;

    const QString wav = dir.filePath("bench.wav"), mp3 = dir.filePath("bench.mp3");
    QString err;
    if (!CWaveFileIO::writeWavePoolToWavFile(&left, &right, wav, true, err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }
    std::printf("audio_s=%.0f\n", SECONDS);
    bool ok = measure("wav", wav);
    if (encodeMp3(mp3, left, right))
        ok = measure("mp3", mp3) && ok;
    else
        ok = false;
    std::printf("peak_mb=%.1f\n", bench::peakMB());
    return ok ? 0 : 1;
}
