// Peak memory of a new project per minute of recording, mono and stereo: the synthetic recording
// of the pipeline figures (testRecording.h) at two lengths is opened as the program and the export
// tool open a recording (read, spectrum, carpet, tuning, key, onsets, first finishing). The figure
// per minute is the growth of the peak between the two lengths; beside it the structures that
// grow with the length, measured in the document after the opening, so that the one that
// dominates can be named.
// Usage: bench_memory [--minutes SHORT,LONG]   (default 1,4)
// Every opening runs in a process of its own (this program with --measure FILE), so that each
// peak is its own and not the largest one so far.
#include "benchCommon.h"
#include "testRecording.h"

#include "kernel/DocManager.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogDocCom.h"
#include "wave/CToneCarpet.h"
#include "wave/CWaveSpectrum.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

const double MB = 1024.0 * 1024.0;

// The allocator's block for `payload` bytes: an 8-byte header, rounded up to 16 bytes.
size_t blockBytes(size_t payload)
{
    return payload == 0 ? 0 : std::max<size_t>(32, (payload + 8 + 15) / 16 * 16);
}

// A value of /proc/self/status in MB ("VmHWM", "VmRSS").
double statusMB(const char* key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

double spectrumMB(const CWaveSpectrum& spec)
{
    size_t bytes = size_t(spec.getNumSamples()) * sizeof(CSpecSample);
    for (int i = 0; i < spec.getNumSamples(); ++i)
        bytes += blockBytes(spec[i].lines().capacity() * sizeof(CFrqPhase));
    return bytes / MB;
}

double carpetMB(const CToneCarpet& carpet)
{
    size_t bytes = size_t(carpet.getNumSamples()) * sizeof(CToneCarpetSample);
    for (int i = 0; i < carpet.getNumSamples(); ++i)
        bytes += blockBytes(carpet.sample(i).entries.capacity() * sizeof(CToneCarpetElem));
    return bytes / MB;
}

// The child: opens FILE as a new project and prints name=value lines (MB).
int measure(const QString& file)
{
    const double base = statusMB("VmRSS:");
    QPointer<DocManager> owner;
    DocManager manager(owner);
    RecogDocCom channel;
    auto* doc = qobject_cast<RecogDoc*>(manager.openDoc(file));
    if (!doc) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(manager.lastError()));
        return 1;
    }
    const AudioFileInfo& audio = doc->contentInfo.audioFileInfo;
    std::printf("peak=%.2f\n", statusMB("VmHWM:") - base);
    std::printf("audio samples=%.2f\n", double(audio.numSamples) * audio.numChannels * sizeof(float) / MB);
    double spectra = 0;
    for (int c = 0; c < doc->numChannels; ++c)
        spectra += spectrumMB(*doc->spectra[c]);
    std::printf("spectrum=%.2f\n", spectra);
    std::printf("tone carpet=%.2f\n", carpetMB(*doc->toneCarpet));
    std::printf("minutes=%.4f\n", double(audio.numSamples) / audio.sampleRate / 60.0);
    manager.closeDoc(doc);
    return 0;
}

// One opening in a child process; the figures by name.
bool runChild(const QString& file, std::map<QString, double>& figures)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--measure", file});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s", child.readAllStandardError().constData());
        return false;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            figures[QString::fromUtf8(line.left(eq))] = line.mid(eq + 1).toDouble();
    }
    return figures.count("peak") && figures.count("minutes");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == "--measure")
        return measure(args[2]);

    double shortMin = 1, longMin = 4;
    if (args.size() == 3 && args[1] == "--minutes" && args[2].split(',').size() == 2) {
        shortMin = args[2].split(',')[0].toDouble();
        longMin = args[2].split(',')[1].toDouble();
    } else if (args.size() != 1 || !(longMin > shortMin && shortMin > 0)) {
        std::fprintf(stderr, "usage: bench_memory [--minutes SHORT,LONG]\n");
        return 2;
    }
    QTemporaryDir dir;
    std::printf("peak memory of a new project, growth per minute of recording (%.1f and %.1f min)\n", shortMin,
                longMin);
    for (bool stereo : {false, true}) {
        std::map<QString, double> at[2];
        const double minutes[2] = {shortMin, longMin};
        for (int k = 0; k < 2; ++k) {
            const QString file = dir.filePath(QString("rec%1.wav").arg(k));
            QString err;
            if (!bench::writeTestRecording(file, minutes[k] * 60, err, stereo) || !runChild(file, at[k])) {
                std::fprintf(stderr, "measurement failed %s\n", qUtf8Printable(err));
                return 1;
            }
        }
        const double span = at[1]["minutes"] - at[0]["minutes"];
        auto perMinute = [&](const QString& name) { return (at[1][name] - at[0][name]) / span; };
        std::printf("%s: peak %.1f MB per minute (%.1f MB at %.1f min, %.1f MB at %.1f min)\n",
                    stereo ? "stereo" : "mono", perMinute("peak"), at[0]["peak"], shortMin, at[1]["peak"], longMin);
        QString dominating;
        for (const auto& [name, value] : at[1]) {
            if (name == "peak" || name == "minutes")
                continue;
            std::printf("  %-14s %6.1f MB per minute\n", qUtf8Printable(name), perMinute(name));
            if (dominating.isEmpty() || perMinute(name) > perMinute(dominating))
                dominating = name;
        }
        std::printf("  dominating: %s\n", qUtf8Printable(dominating));
    }
    return 0;
}
