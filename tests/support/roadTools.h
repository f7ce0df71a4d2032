/*
 * Writes note-list recordings to audio files, runs external tools under a time limit, and reads an
 * exported MusicXML score back into a flat list of notes. readScore walks the first part measure
 * by measure, keeping a running position in divisions, and gathers pitched note pieces with their
 * tie flags. It then joins tied pieces of one staff and pitch and sorts the notes by start and
 * pitch. Score also keeps the tempo, key and bar starts met along the way, and seconds turns
 * quarter notes into time with that tempo.
 */
#pragma once
// Helpers of the end-to-end tests: recordings from note lists written as WAV or MP3, runs of the
// export and snapshot tools, and the notes of an exported MusicXML file read back.

#include "audioTestTools.h"
#include "noteRecording.h"

#include "wave/CWaveFileIO.h"
#include "wave/CWavePool.h"

#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace road {

// Mono mixes both channels, as a mono copy of a stereo recording would.
inline bool writeWav(const QString& path, const noteRecording::Stereo& s, bool mono, QString& err)
{
    CWavePool left;
    CWavePool right;
    left.setRate(s.rate);
    right.setRate(s.rate);
    left.getSamples() = s.left;
    right.getSamples() = s.right;
    // In mono the left pool is overwritten with the average of both channels, and only that pool
    // is written because right is passed as null.
    if (mono)
        for (size_t i = 0; i < s.left.size(); ++i)
            left.getSamples()[i] = 0.5f * (s.left[i] + s.right[i]);
    return CWaveFileIO::writeWavePoolToWavFile(&left, mono ? nullptr : &right, path, true, err);
}

inline std::vector<short> toShorts(const std::vector<float>& v)
{
    std::vector<short> out(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        out[i] = short(std::lround(std::max(-1.f, std::min(1.f, v[i])) * 32767));
    return out;
}

inline bool writeMp3(const QString& path, const noteRecording::Stereo& s)
{
    // Only the right channel is kept in a named vector, because its address is passed.
    const std::vector<short> right = toShorts(s.right);
    return audiotest::encodeMp3(path, toShorts(s.left), &right, s.rate, 160);
}

struct Run {
    // Stays -1 when the tool times out or does not exit normally; otherwise it holds the exit
    // code.
    int status = -1;
    QString out;
    QString err;
};

inline Run runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    Run r;
    // Waits at most 300000 ms. On a timeout the process is killed and awaited, and the result
    // keeps status -1 with no captured output.
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        r.err = program + " did not finish";
        return r;
    }
    // A crash reports -1 instead of an exit code, so it cannot pass for a normal exit.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline Run runExport(const QStringList& args)
{
    return runTool(QStringLiteral(MRV_EXPORT_TOOL), args);
}

// One written note, tied pieces joined; times in quarter notes from the start of the score.
struct ScoreNote {
    int staff;
    int pitch;
    double start;
    double length;
};

struct Score {
    bool read = false;
    double tempo = 0;               // quarter notes per minute of the first metronome mark
    int fifths = 0;                 // of the first key signature: sharps above 0, flats below
    std::vector<double> barStarts;  // quarter notes
    std::vector<ScoreNote> notes;   // by start, then pitch

    // Gives 0 when no tempo was read; 6 quarters at 120 per minute give 3 seconds.
    double seconds(double quarters) const { return tempo > 0 ? quarters * 60 / tempo : 0; }
    std::vector<int> pitches() const
    {
        std::vector<int> p;
        for (const ScoreNote& n : notes)
            p.push_back(n.pitch);
        return p;
    }
};

inline int midiPitch(const QDomElement& pitch)
{
    static const std::map<QString, int> steps = {{"C", 0}, {"D", 2}, {"E", 4}, {"F", 5},
                                                 {"G", 7}, {"A", 9}, {"B", 11}};
    const int octave = pitch.firstChildElement("octave").text().toInt();
    const int alter = qRound(pitch.firstChildElement("alter").text().toDouble());
    // Numbers notes so that C in octave 4 is 60, and F sharp in octave 3 is 12*4+5+1 = 54. A
    // missing alter reads as 0, and steps.at throws on an unknown step letter.
    return 12 * (octave + 1) + steps.at(pitch.firstChildElement("step").text()) + alter;
}

// The first part of a partwise score, read the plain way (divisions, backup, forward, chord).
inline Score readScore(const QString& path)
{
    Score score;
    QFile file(path);
    QDomDocument doc;
    if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file))
        return score;
    struct Piece {
        ScoreNote note;
        bool tieStart;
        bool tieStop;
    };
    std::vector<Piece> pieces;
    const QDomElement part = doc.documentElement().firstChildElement("part");
    // Positions stay in divisions and are divided only when stored, so a change of divisions
    // applies from where it appears.
    double divisions = 1;
    double pos = 0;
    double lastDuration = 0;
    for (QDomElement m = part.firstChildElement("measure"); !m.isNull(); m = m.nextSiblingElement("measure")) {
        // Uses the divisions in force before this measure's attributes; for the first measure pos
        // is 0, so the value does not matter.
        score.barStarts.push_back(pos / divisions);
        for (QDomElement e = m.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            const QString tag = e.tagName();
            const double duration = e.firstChildElement("duration").text().toDouble();
            if (tag == "attributes") {
                if (!e.firstChildElement("divisions").isNull())
                    divisions = e.firstChildElement("divisions").text().toDouble();
                const QDomElement key = e.firstChildElement("key").firstChildElement("fifths");
                // Only a key read while in the first measure counts.
                if (!key.isNull() && score.barStarts.size() == 1)
                    score.fifths = key.text().toInt();
            } else if (tag == "direction" && score.tempo == 0) {
                const QDomNodeList perMinute = e.elementsByTagName("per-minute");
                if (!perMinute.isEmpty())
                    score.tempo = perMinute.at(0).toElement().text().toDouble();
            } else if (tag == "backup") {
                pos -= duration;
            } else if (tag == "forward") {
                pos += duration;
            } else if (tag == "note") {
                // A chord note starts with the previous note, so the position steps back by that
                // note's duration.
                if (!e.firstChildElement("chord").isNull())
                    pos -= lastDuration;
                const QDomElement pitch = e.firstChildElement("pitch");
                if (!pitch.isNull()) {
                    Piece p{{e.firstChildElement("staff").text().toInt(), midiPitch(pitch), pos / divisions,
                             duration / divisions},
                            false, false};
                    for (QDomElement t = e.firstChildElement("tie"); !t.isNull(); t = t.nextSiblingElement("tie")) {
                        p.tieStart = p.tieStart || t.attribute("type") == "start";
                        p.tieStop = p.tieStop || t.attribute("type") == "stop";
                    }
                    pieces.push_back(p);
                }
                // Rests advance the position too, which keeps later notes in place.
                pos += duration;
                lastDuration = duration;
            }
        }
    }
    // Sorting by staff, pitch and start puts the tied pieces of one note next to each other for
    // the merge below.
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.note.staff != b.note.staff ? a.note.staff < b.note.staff
               : a.note.pitch != b.note.pitch ? a.note.pitch < b.note.pitch
                                              : a.note.start < b.note.start;
    });
    for (const Piece& p : pieces) {
        ScoreNote* last = score.notes.empty() ? nullptr : &score.notes.back();
        // A tie stop joins the previous note only if that note ends exactly here: a note at 1.0
        // lasting 1 plus a piece at 2.0 lasting 0.5 becomes one note of length 1.5.
        if (p.tieStop && last && last->staff == p.note.staff && last->pitch == p.note.pitch &&
            std::abs(last->start + last->length - p.note.start) < 1e-9)
            last->length += p.note.length;
        else
            score.notes.push_back(p.note);
    }
    std::sort(score.notes.begin(), score.notes.end(), [](const ScoreNote& a, const ScoreNote& b) {
        return a.start != b.start ? a.start < b.start : a.pitch < b.pitch;
    });
    // Set only after a full parse; a file that fails to open or parse returns an empty score with
    // read false.
    score.read = true;
    return score;
}

} // namespace road
