// Trains the instrument classifier's net and writes it as a net file.
// Usage: trainInstrRecog OUT.net [--seed N] [--epochs N] [--threads N]
//
// Renders the training scenes (instrRecogScenes.h) with the project's General MIDI SoundFont,
// runs the recognition's spectrum and tone analysis on them, takes the classifier's input
// pattern a few frames around each note's onset and trains the net by back-propagation. The
// same seed gives the same file. Afterwards it prints the accuracy per family on notes it did
// not learn from (other pitches and loudnesses), with the same SoundFont and with the other test
// SoundFonts.
#include "benchCommon.h"
#include "instrRecogScenes.h"

#include "numTools.h"
#include "parallelLoop.h"
#include "wave/D3Net.h"

#include <QCoreApplication>

#include <cstdio>

using namespace instrscenes;

namespace {

struct Options
{
    QString outFile;
    uint32_t seed = 1;
    int epochs = 30;
    int threads = 3;
};

bool parseOptions(const QStringList& args, Options& o)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        bool ok = true;
        if (a == "--seed" && i + 1 < args.size()) {
            o.seed = args[++i].toUInt(&ok);
        } else if (a == "--epochs" && i + 1 < args.size()) {
            o.epochs = args[++i].toInt(&ok);
            ok = ok && o.epochs > 0;
        } else if (a == "--threads" && i + 1 < args.size()) {
            o.threads = args[++i].toInt(&ok);
            ok = ok && o.threads > 0;
        } else if (!a.startsWith("--") && o.outFile.isEmpty()) {
            o.outFile = a;
        } else {
            ok = false;
        }
        if (!ok)
            return false;
    }
    return !o.outFile.isEmpty();
}

// One training example: the classifier's input pattern, flattened, and the family.
struct Example
{
    std::vector<float> values;
    int family;
};

const int PatternSize = InstrRecog::NumPlanes * InstrRecog::NumFrames * InstrRecog::NumValues;

std::vector<float> flatten(const D3NetGrid& g)
{
    std::vector<float> out;
    out.reserve(PatternSize);
    for (const auto& plane : g)
        for (const auto& frame : plane)
            out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

void unflatten(const std::vector<float>& v, D3NetGrid& g)
{
    resizeD3NetGrid(g, InstrRecog::NumPlanes, InstrRecog::NumFrames, InstrRecog::NumValues);
    size_t i = 0;
    for (auto& plane : g)
        for (auto& frame : plane)
            for (double& x : frame)
                x = v[i++];
}

// Frames after the onset at which a note is learnt: around the delay at which the classifier
// is asked, so that an onset found a little early or late is still recognised, but never far
// beyond the note's end, where a wind note has fallen silent.
std::vector<int> learnDelays(const noteRecording::Note& n, Random& rnd)
{
    const int lastDelay = std::max(2, std::min(12, int(n.length * 100) + 2));
    std::vector<int> delays = {InstrRecog::OnsetDelay};
    for (int k = 0; k < 3; ++k)
        delays.push_back(1 + rnd.below(lastDelay));
    return delays;
}

bool collectExamples(const std::vector<Scene>& scenes, noteRecording::Font font, Random& rnd,
                     std::vector<Example>& train, std::vector<Example>& check)
{
    InstrRecog recog;
    D3NetGrid input;
    int noteIndex = 0;
    for (const Scene& scene : scenes) {
        noteRecording::Analysis analysis;
        QString err;
        if (!analysis.run(renderScene(scene, font), err)) {
            std::fprintf(stderr, "cannot analyse a scene: %s\n", qUtf8Printable(err));
            return false;
        }
        recog.init(&analysis.trec());
        for (const LabelledNote& n : scene.notes) {
            const int onset = analysis.frameAt(n.note.start);
            // Every tenth note is kept aside to follow the learning on notes not learnt.
            const bool aside = noteIndex++ % 10 == 0;
            for (int delay : aside ? std::vector<int>{InstrRecog::OnsetDelay} : learnDelays(n.note, rnd)) {
                const int frame = std::min(onset + delay, analysis.numFrames() - 1);
                recog.getPatternInput(frame, n.note.pitch, input);
                (aside ? check : train).push_back({flatten(input), n.family});
            }
        }
        analysis.trec().emptyChromProfileCache();
    }
    return true;
}

// Drops examples of the more frequent family at random until both families have as many.
void balanceFamilies(std::vector<Example>& examples, Random& rnd)
{
    rnd.shuffle(examples);
    size_t count[2] = {0, 0};
    for (const Example& e : examples)
        count[e.family]++;
    const size_t keep = std::min(count[0], count[1]);
    size_t kept[2] = {0, 0};
    std::vector<Example> balanced;
    for (Example& e : examples)
        if (kept[e.family]++ < keep)
            balanced.push_back(std::move(e));
    examples.swap(balanced);
}

Score scoreExamples(D3Net& net, const std::vector<Example>& examples)
{
    Score score;
    D3NetGrid input, output;
    for (const Example& e : examples) {
        unflatten(e.values, input);
        net.setInput(input);
        net.getOutput(output);
        score.add(e.family, output[0][0][1] > output[0][0][0] ? RecogInstr::Wind : RecogInstr::Piano);
    }
    return score;
}

// Learns the examples epoch by epoch and keeps the weights of the epoch whose worse family did
// best on the notes kept aside: the net stops where it begins to learn the training notes by
// heart.
void train(D3Net& net, std::vector<Example>& examples, const std::vector<Example>& check, int epochs, Random& rnd)
{
    // Small weights into the wide first layer, so that its sigmoids start in their steep part.
    net.layer(1)->initWeightsRandom(0.0, 0.05);
    net.layer(2)->initWeightsRandom(0.0, 0.5);
    net.layer(3)->initWeightsRandom(0.0, 0.5);
    D3NetGrid input, target;
    resizeD3NetGrid(target, 1, 1, 2);
    std::vector<double> best;
    double bestWorse = -1;
    int bestEpoch = 0;
    for (int epoch = 0; epoch < epochs; ++epoch) {
        bench::Stopwatch watch;
        rnd.shuffle(examples);
        const double rate = 0.05 / (1.0 + 0.25 * epoch);
        for (const Example& e : examples) {
            unflatten(e.values, input);
            // Targets inside the sigmoid's range keep the outputs from saturating.
            target[0][0][0] = e.family == RecogInstr::Piano ? 0.9 : 0.1;
            target[0][0][1] = e.family == RecogInstr::Wind ? 0.9 : 0.1;
            net.learn(input, target, rate);
        }
        const Score s = scoreExamples(net, check);
        std::printf("epoch %d: rate %.4f, notes aside: piano %.1f %%, wind %.1f %% (%.1f s)\n", epoch + 1, rate,
                    s.percent(0), s.percent(1), watch.seconds());
        std::fflush(stdout);
        const double worse = std::min(s.percent(0), s.percent(1));
        if (worse > bestWorse) {
            bestWorse = worse;
            bestEpoch = epoch + 1;
            best = net.weightSnapshot();
        }
    }
    net.restoreWeights(best);
    std::printf("kept the weights of epoch %d\n", bestEpoch);
}

void printScore(const char* what, const Score& s)
{
    std::printf("%s: piano %.1f %% of %d, wind %.1f %% of %d\n", what, s.percent(0), s.total[0], s.percent(1),
                s.total[1]);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    if (!parseOptions(app.arguments(), o)) {
        std::fprintf(stderr, "usage: trainInstrRecog OUT.net [--seed N] [--epochs N] [--threads N]\n");
        return 2;
    }
    setMaxWorkerThreads(o.threads);
    if (!missingFonts().isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(missingFonts()));
        return 1;
    }
    Random rnd(o.seed);
    seedZufDZahl(o.seed);

    bench::Stopwatch watch;
    std::vector<Example> examples, check;
    if (!collectExamples(makeScenes(Split::Train, o.seed), TrainingFont, rnd, examples, check))
        return 1;
    balanceFamilies(examples, rnd);
    std::printf("examples: %zu learnt, %zu notes aside (%.1f s)\n", examples.size(), check.size(), watch.seconds());

    D3Net net;
    net.setChangedSignalEnabled(false);
    InstrRecog::buildNet(net);
    watch.restart();
    train(net, examples, check, o.epochs, rnd);
    std::printf("training: %.1f s\n", watch.seconds());
    QString err;
    if (!net.saveFile(o.outFile, err)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(err));
        return 1;
    }

    // Notes of other pitches and loudnesses, asked through the classifier as the program asks.
    for (noteRecording::Font f : noteRecording::allFonts()) {
        InstrRecog recog(o.outFile);
        Score score;
        std::map<int, Score> byProgram;
        for (const Scene& scene : makeScenes(Split::Test, o.seed)) {
            noteRecording::Analysis analysis;
            if (!analysis.run(renderScene(scene, f), err)) {
                std::fprintf(stderr, "cannot analyse a test scene with %s: %s\n",
                             qUtf8Printable(noteRecording::fontName(f)), qUtf8Printable(err));
                return 1;
            }
            scoreScene(scene, analysis, recog, score, &byProgram);
        }
        printScore(qUtf8Printable("held-out notes, " + QFileInfo(noteRecording::fontPath(f)).fileName()), score);
        std::printf("  worst: %s\n", qUtf8Printable(worstInstruments(byProgram, 8)));
    }
    return 0;
}
