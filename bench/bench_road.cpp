// The road benchmark: pieces written as note lists (roadPieces.h, shared with the road tests) and
// the example recordings are played with a named General MIDI SoundFont, exported to MusicXML by
// the export tool and compared with what was written. Per piece it prints the written tempo against the
// recognised one, the share of written pitches found at all, and the share of notes of the right
// pitch whose exported onset lies within a sixteenth of the written one, after the best shift by
// whole beats (a pickup written as a full bar shifts the score, not the music), whether every bar
// line after the first falls on a written one after that shift, the key signature's fifths, and
// for the notes held two seconds or more the most notes of their pitch that the score starts
// inside one of them (a held note is one note: 0 is right; "-" where the piece holds none), and
// of the written notes in runs of a pitch struck again right after itself, how many the score
// starts within a sixteenth after that shift ("-" where the piece has no such runs).
// Usage: bench_road [--table] [--font NAME|SF2] [--keep DIR] [NAME...]
//   --table  the table of pulses at ♩ = 50 .. 180 in quarter and eighth notes instead of the pieces
//   --font   the SoundFont of the renders: TimGM6mb (the default; the example recordings then are
//            the ones the build made), sf_GMbank, FluidR3_GM or the path of another file
//   --keep   keeps the recordings and scores in DIR
//   NAME     only the pieces of these names
#include "roadHeldNotes.h"
#include "roadPieces.h"
#include "roadRepeatedNotes.h"
#include "roadTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <map>

namespace {

using roadPieces::heldExtraOnsets;
using roadPieces::Piece;
using roadPieces::placedNotes;
using roadPieces::Written;

// The notes of an example recording's event list ("TICK CH PITCH VELOCITY", see the lists),
// counted from its first bar line, which lies `firstBar` quarter notes after the first note.
Piece examplePiece(const char* name, double firstBar)
{
    Piece piece{name, 0, 0, {}};
    QFile file(QStringLiteral(MRV_EXAMPLE_EVENTS_DIR "/") + name + ".events");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return piece;
    QTextStream in(&file);
    double ticks = 480;
    std::map<std::pair<int, int>, double> sounding; // (channel, pitch) -> start tick
    while (!in.atEnd()) {
        const QStringList f = in.readLine().section('#', 0, 0).simplified().split(' ', Qt::SkipEmptyParts);
        if (f.size() == 2 && f[0] == "ticks")
            ticks = f[1].toDouble();
        else if (f.size() == 2 && f[0] == "tempo")
            piece.tempo = f[1].toDouble();
        if (f.size() != 4 || f[0] == "program")
            continue;
        const double tick = f[0].toDouble();
        const std::pair<int, int> key(f[1].toInt(), f[2].toInt());
        const auto it = sounding.find(key);
        if (it != sounding.end()) {
            piece.notes.push_back({key.second, it->second / ticks - firstBar, (tick - it->second) / ticks});
            sounding.erase(it);
        }
        if (f[3].toInt() > 0)
            sounding[key] = tick;
    }
    std::sort(piece.notes.begin(), piece.notes.end(),
              [](const Written& a, const Written& b) { return a.beat < b.beat; });
    return piece;
}

struct Result
{
    double tempo = 0;
    double pitchShare = 0;
    double placedShare = 0;
    int shift = 0;
    int heldExtra = -1; // -1: no note held two seconds or more
    int strokes = 0;    // written notes in runs of re-struck notes
    int kept = 0;       // of them, started by the score
    bool barsInPhase = false;
    int fifths = 0;
    QString error;
};

// Written notes whose pitch the score holds, counted with their multiplicity.
double pitchShare(const std::vector<Written>& written, const road::Score& score)
{
    std::map<int, int> left;
    for (const road::ScoreNote& n : score.notes)
        ++left[n.pitch];
    int found = 0;
    for (const Written& w : written)
        if (left[w.pitch]-- > 0)
            ++found;
    return written.empty() ? 0 : double(found) / written.size();
}

// Whether every bar line of the score after its first falls on a written bar line (`pickup` plus
// whole bars), the score moved by `shift` quarter notes.
bool barsInPhase(const road::Score& score, double pickup, int shift)
{
    for (size_t i = 1; i < score.barStarts.size(); ++i) {
        const double fromBar = score.barStarts[i] + shift - pickup;
        if (std::abs(fromBar - 4 * std::round(fromBar / 4)) > 1e-9)
            return false;
    }
    return score.barStarts.size() > 1;
}

Result measure(const Piece& piece, const QString& recording, const QString& scorePath)
{
    const std::vector<Written>& written = piece.notes;
    Result r;
    const road::Run run = road::runExport({recording, scorePath});
    if (run.status != 0) {
        r.error = run.err.trimmed();
        return r;
    }
    const road::Score score = road::readScore(scorePath);
    if (!score.read) {
        r.error = "the score cannot be read";
        return r;
    }
    r.tempo = score.tempo;
    r.fifths = score.fifths;
    r.pitchShare = pitchShare(written, score);
    r.shift = roadPieces::bestShift(written, score);
    r.placedShare = written.empty() ? 0 : double(placedNotes(written, score, r.shift)) / written.size();
    r.heldExtra = heldExtraOnsets(piece, score, r.shift);
    r.strokes = int(roadPieces::restrikes(piece).size());
    r.kept = roadPieces::keptStrokes(piece, score, r.shift);
    r.barsInPhase = barsInPhase(score, piece.pickup, r.shift);
    return r;
}

// "x2" or "/2" where the recognised tempo is about twice or half the written one, "off" where it
// is more than 5 % away otherwise.
const char* octaveMark(double written, double recognised)
{
    if (written <= 0 || recognised <= 0)
        return "";
    const double ratio = recognised / written;
    if (ratio > 1.7 && ratio < 2.3)
        return "x2";
    if (ratio > 0.43 && ratio < 0.59)
        return "/2";
    if (std::abs(ratio - 1) > 0.05)
        return "off";
    return "";
}

void printHeader()
{
    std::printf("%-15s %7s %7s %-4s %6s %7s %7s %6s %5s %6s %5s %12s\n", "piece", "written", "found", "", "notes",
                "pitch%", "placed%", "shift", "bars", "fifths", "held+", "kept/strokes");
}

void printRow(const QString& name, double writtenTempo, size_t notes, const Result& r)
{
    if (!r.error.isEmpty()) {
        std::printf("%-15s %7.0f  failed: %s\n", qPrintable(name), writtenTempo, qPrintable(r.error));
        return;
    }
    const QString held = r.heldExtra < 0 ? QString("-") : QString::number(r.heldExtra);
    const QString kept = r.strokes == 0 ? QString("-") : QString("%1/%2").arg(r.kept).arg(r.strokes);
    std::printf("%-15s %7.0f %7.0f %-4s %6zu %7.0f %7.0f %6d %5s %6d %5s %12s\n", qPrintable(name), writtenTempo,
                r.tempo, octaveMark(writtenTempo, r.tempo), notes, 100 * r.pitchShare, 100 * r.placedShare, r.shift,
                r.barsInPhase ? "ok" : "off", r.fifths, qPrintable(held), qPrintable(kept));
    std::fflush(stdout);
}

// The file of a test font named by its short name, else the argument as a path.
QString fontFile(const QString& nameOrPath)
{
    for (noteRecording::Font f : noteRecording::allFonts())
        if (noteRecording::fontName(f) == nameOrPath)
            return noteRecording::fontPath(f);
    return nameOrPath;
}

// The example recording played with `font`: the one the build made when it is the build's font,
// else rendered into `dir` as the build renders it. Empty when it cannot be rendered.
QString exampleRecording(const char* example, const QString& font, const QDir& dir)
{
    if (font == noteRecording::fontPath(noteRecording::Font::TimGM6mb))
        return QStringLiteral(MRV_EXAMPLES_DIR "/") + example + ".mp3";
    const QString wav = dir.filePath(QString(example) + ".wav");
    const QString events = QStringLiteral(MRV_EXAMPLE_EVENTS_DIR "/") + example + ".events";
    const road::Run run = road::runTool(QStringLiteral(MRV_RENDER_EXAMPLE_TOOL), {events, font, wav});
    if (run.status != 0) {
        std::fprintf(stderr, "bench_road: %s", qPrintable(run.err));
        return QString();
    }
    return wav;
}

bool wanted(const QStringList& names, const QString& name)
{
    return names.isEmpty() || names.contains(name);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool table = false;
    QString font = noteRecording::fontPath(noteRecording::Font::TimGM6mb), keep;
    QStringList names;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--table")
            table = true;
        else if (args[i] == "--font" && i + 1 < args.size())
            font = fontFile(args[++i]);
        else if (args[i] == "--keep" && i + 1 < args.size())
            keep = args[++i];
        else if (args[i].startsWith("--")) {
            std::fprintf(stderr, "usage: bench_road [--table] [--font NAME|SF2] [--keep DIR] [NAME...]\n");
            return 2;
        } else
            names << args[i];
    }
    if (!QFileInfo(font).isFile()) {
        std::fprintf(stderr, "bench_road: the SoundFont %s is missing (tools/install-deps installs the test fonts)\n",
                     qPrintable(font));
        return 1;
    }
    QTemporaryDir tmp;
    const QDir dir(keep.isEmpty() ? tmp.path() : keep);
    if (!keep.isEmpty())
        QDir().mkpath(keep);

    std::vector<Piece> pieces;
    if (table) {
        for (bool eighths : {false, true})
            for (double tempo : {50, 56, 63, 70, 80, 92, 104, 120, 138, 160, 180})
                pieces.push_back(roadPieces::pulse(tempo, eighths));
    } else {
        pieces = roadPieces::benchmarkPieces();
    }

    printHeader();
    int doubled = 0, below = 0;
    auto count = [&doubled, &below](const Piece& p, const Result& r) {
        const QByteArray mark = octaveMark(p.tempo, r.tempo);
        doubled += mark == "x2" || mark == "/2" ? 1 : 0;
        below += r.placedShare < 0.8 ? 1 : 0;
    };
    for (const Piece& p : pieces) {
        const QString name = table ? QString("%1-%2").arg(p.name).arg(p.tempo) : QString(p.name);
        if (!wanted(names, name) && !wanted(names, p.name))
            continue;
        const QString wav = dir.filePath(name + ".wav");
        QString err;
        if (!road::writeWav(wav, noteRecording::render(p.played(), font, p.program), false, err)) {
            std::fprintf(stderr, "bench_road: %s\n", qPrintable(err));
            return 1;
        }
        const Result r = measure(p, wav, dir.filePath(name + ".musicxml"));
        printRow(name, p.tempo, p.notes.size(), r);
        count(p, r);
    }
    if (!table) {
        // The example recordings as the start page offers them, or played with the chosen font.
        // Both begin with an eighth-note pickup.
        for (const char* example : {"spring", "entertainer"}) {
            if (!wanted(names, example))
                continue;
            const Piece p = examplePiece(example, 0.5);
            const QString recording = exampleRecording(example, font, dir);
            if (recording.isEmpty())
                return 1;
            const Result r = measure(p, recording, dir.filePath(QString(example) + ".musicxml"));
            printRow(example, p.tempo, p.notes.size(), r);
            count(p, r);
        }
    }
    std::printf("tempo doubled or halved: %d, pieces below 80 %% placed: %d\n", doubled, below);
    return 0;
}
