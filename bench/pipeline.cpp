// The whole recognition of one WAV or MP3 file without a GUI, with the time of every step.
// Usage: pipeline FILE [--threads N] [--voices 1|2] [--tones OUT.tsv] [--instruments OUT.tsv]
// Prints one name=value line per figure (cpuLevel: the processor level the fast paths ran at,
// which MRV_CPU_LEVEL can force); the tones file has one line per tone: voice, start
// and end in seconds, MIDI pitch, tab-separated. The instruments file has one line per tone,
// in the order of their starts: start in seconds, MIDI pitch and the instrument family the
// classifier hears a little after the onset ("PIANO" or "WIND"), tab-separated.
#include "benchCommon.h"

#include "atomicSave.h"
#include "parallelLoop.h"
#include "wave/InstrRecog.h"
#include "wave/QLame.h"
#include "wave/RecogInstr.h"
#include "wave/RecogRunner.h"
#include "wave/cpuLevel.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Options {
    QString file;
    int threads = 0;
    int voices = 1;
    QString tonesFile;
    QString instrumentsFile;
};

bool parseOptions(const QStringList& args, Options& o, QString& err)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == "--threads" && hasValue) {
            o.threads = args[++i].toInt(&ok);
            ok = ok && o.threads > 0;
        } else if (a == "--voices" && hasValue) {
            o.voices = args[++i].toInt(&ok);
            ok = ok && (o.voices == 1 || o.voices == 2);
        } else if (a == "--tones" && hasValue) {
            o.tonesFile = args[++i];
        } else if (a == "--instruments" && hasValue) {
            o.instrumentsFile = args[++i];
        } else if (!a.startsWith("--") && o.file.isEmpty()) {
            o.file = a;
        } else {
            ok = false;
        }
        if (!ok) {
            err = "invalid argument: " + a;
            return false;
        }
    }
    if (o.file.isEmpty())
        err = "no input file";
    return !o.file.isEmpty();
}

// Writes a text file in one piece; false with a message when it cannot be written.
bool writeTextFile(const QString& path, const std::function<void(QTextStream&)>& writeLines, QString& err)
{
    QString reason;
    const bool saved = saveAtomically(
        path,
        [&writeLines](QIODevice& file) {
            QTextStream out(&file);
            writeLines(out);
            out.flush();
            return out.status() == QTextStream::Ok;
        },
        &reason);
    if (!saved)
        err = "cannot write " + path + ": " + reason;
    return saved;
}

bool writeTones(const RecogRunner& runner, const QString& path, QString& err)
{
    return writeTextFile(
        path,
        [&runner](QTextStream& out) {
            const QVector<QVector<NeuroRecogTone>>& tones = runner.tones();
            for (int v = 0; v < tones.size(); ++v)
                for (const NeuroRecogTone& t : tones[v])
                    out << v << '\t' << QString::number(runner.frameToSeconds(t.startFrame), 'f', 3) << '\t'
                        << QString::number(runner.frameToSeconds(t.endFrame), 'f', 3) << '\t' << t.pitch << '\n';
        },
        err);
}

// Every recognised tone with the family the classifier names for it, ordered by start and pitch.
bool writeInstruments(RecogRunner& runner, const QString& path, QString& err)
{
    std::vector<NeuroRecogTone> tones;
    for (const QVector<NeuroRecogTone>& voice : runner.tones())
        tones.insert(tones.end(), voice.begin(), voice.end());
    std::sort(tones.begin(), tones.end(), [](const NeuroRecogTone& a, const NeuroRecogTone& b) {
        return a.startFrame != b.startFrame ? a.startFrame < b.startFrame : a.pitch < b.pitch;
    });
    ToneRecog& trec = runner.toneRecog();
    InstrRecog recog;
    recog.init(&trec);
    return writeTextFile(
        path,
        [&](QTextStream& out) {
            for (const NeuroRecogTone& t : tones) {
                const int frame = std::clamp(t.startFrame + InstrRecog::OnsetDelay, 0, trec.numSamples() - 1);
                const int pitch = std::clamp(t.pitch, trec.minPitch(), trec.maxPitch());
                out << QString::number(runner.frameToSeconds(t.startFrame), 'f', 3) << '\t' << t.pitch << '\t'
                    << RecogInstr::instrToId(recog.recogInstr(frame, pitch)) << '\n';
            }
        },
        err);
}

void print(const char* name, double value)
{
    std::printf("%s=%.3f\n", name, value);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    QString err;
    if (!parseOptions(app.arguments(), o, err)) {
        std::fprintf(
            stderr, "%s\nusage: pipeline FILE [--threads N] [--voices 1|2] [--tones OUT.tsv] [--instruments OUT.tsv]\n",
            qUtf8Printable(err));
        return 2;
    }
    MrvHelper::QLame::searchPathes = MrvHelper::QLame::defaultSearchPathes();
    if (o.threads > 0)
        setMaxWorkerThreads(o.threads);

    RecogRunner runner;
    runner.settings.voices = o.voices == 2 ? RecogRunner::trebleAndBass() : RecogRunner::singleVoice();
    bench::Stopwatch total;
    if (!runner.runFile(o.file, err)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(err));
        return 1;
    }
    const double seconds = total.seconds();
    if ((!o.tonesFile.isEmpty() && !writeTones(runner, o.tonesFile, err))
        || (!o.instrumentsFile.isEmpty() && !writeInstruments(runner, o.instrumentsFile, err))) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(err));
        return 1;
    }

    print("seconds.read", runner.stepSeconds(RecogRunner::Read));
    print("seconds.spectrum", runner.stepSeconds(RecogRunner::Spectrum));
    print("seconds.carpet", runner.stepSeconds(RecogRunner::Carpet));
    print("seconds.tuning", runner.stepSeconds(RecogRunner::Tuning));
    print("seconds.key", runner.stepSeconds(RecogRunner::Key));
    print("seconds.onsets", runner.stepSeconds(RecogRunner::Onsets));
    print("seconds.tones", runner.stepSeconds(RecogRunner::Tones));
    print("seconds.total", seconds);
    print("realtime", seconds > 0 ? runner.audioSeconds() / seconds : 0);
    print("peakMB", bench::peakMB());
    print("stdPitch", runner.stdPitchFrq());
    std::printf("keyFifths=%d\nkeyMinor=%d\ntones=%d\n", runner.key().fifths, runner.key().minor ? 1 : 0,
                runner.numTones());
    std::printf("cpuLevel=%s\n", cpuLevel::name(cpuLevel::current()));
    return 0;
}
