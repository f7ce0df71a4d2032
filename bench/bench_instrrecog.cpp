// Figures of the program's instrument classifier: the share of notes whose family it names
// right, per family, on the held-out test scenes (pitches and loudnesses the net did not learn
// from) rendered with the SoundFont it learnt from and with the other test SoundFonts; and the time of one recogInstr
// call, with the semitone profiles still to be computed (as after an onset is found) and with them in the engine's
// cache. Usage: bench_instrrecog [--threads N] [--seed N]   (--seed as given to the training tool)
#include "benchCommon.h"
#include "instrRecogScenes.h"

#include "parallelLoop.h"

#include <QCoreApplication>

#include <cstdio>

using namespace instrscenes;

namespace {

struct Timing
{
    double coldSeconds = 0;
    int coldCalls = 0;
    double warmSeconds = 0;
    int warmCalls = 0;
};

void scoreAndTime(const Scene& scene, noteRecording::Analysis& analysis, InstrRecog& recog, Score& score,
                  std::map<int, Score>& byProgram, Timing& timing)
{
    // The first pass binds the classifier to the scene's engine (scoreScene), the second reuses it.
    for (int pass = 0; pass < 2; ++pass) {
        bench::Stopwatch watch;
        if (pass == 0)
            scoreScene(scene, analysis, recog, score, &byProgram);
        else
            for (const LabelledNote& n : scene.notes)
                recog.recogInstr(analysis.classifyFrameAt(n.note.start), n.note.pitch);
        (pass == 0 ? timing.coldSeconds : timing.warmSeconds) += watch.seconds();
        (pass == 0 ? timing.coldCalls : timing.warmCalls) += int(scene.notes.size());
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int threads = 3;
    uint32_t seed = 1;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        bool ok = i + 1 < args.size();
        if (ok && args[i] == "--threads")
            threads = args[++i].toInt(&ok);
        else if (ok && args[i] == "--seed")
            seed = args[++i].toUInt(&ok);
        else
            ok = false;
        if (!ok || threads <= 0) {
            std::fprintf(stderr, "usage: bench_instrrecog [--threads N] [--seed N]\n");
            return 2;
        }
    }
    setMaxWorkerThreads(threads);
    if (!missingFonts().isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(missingFonts()));
        return 1;
    }
    const std::vector<Scene> scenes = makeScenes(Split::Test, seed);
    Timing timing;
    for (noteRecording::Font f : noteRecording::allFonts()) {
        InstrRecog recog;
        Score score;
        std::map<int, Score> byProgram;
        for (const Scene& scene : scenes) {
            noteRecording::Analysis analysis;
            QString err;
            if (!analysis.run(renderScene(scene, f), err)) {
                std::fprintf(stderr, "cannot analyse a scene with %s: %s\n", qUtf8Printable(noteRecording::fontName(f)),
                             qUtf8Printable(err));
                return 1;
            }
            scoreAndTime(scene, analysis, recog, score, byProgram, timing);
        }
        const QString name = noteRecording::fontName(f);
        std::printf("accuracy.%s.piano=%.1f\naccuracy.%s.wind=%.1f\n", qUtf8Printable(name), score.percent(0),
                    qUtf8Printable(name), score.percent(1));
        std::printf("notes.%s.piano=%d\nnotes.%s.wind=%d\n", qUtf8Printable(name), score.total[0], qUtf8Printable(name),
                    score.total[1]);
        std::printf("worst.%s=%s\n", qUtf8Printable(name), qUtf8Printable(worstInstruments(byProgram, 5)));
    }
    std::printf("recogInstr.coldMs=%.4f\nrecogInstr.warmMs=%.4f\n", 1000.0 * timing.coldSeconds / timing.coldCalls,
                1000.0 * timing.warmSeconds / timing.warmCalls);
    return 0;
}
