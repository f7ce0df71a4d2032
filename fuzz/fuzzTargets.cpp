#include "fuzzTargets.h"

#include "audioTestTools.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "mrvHelper/MrvIPCTools.h"
#include "mrvHelper/instanceMessage.h"
#include "platform/staffcore/MusicXmlExport.h"
#include "platform/staffcore/StaffCore.h"
#include "platform/staffcore/StaffCoreDoc.h"
#include "platform/staffcore/StaffCoreEngraver.h"
#include "score/VoiceTable.h"
#include "wave/CMp3FileIO.h"
#include "wave/CWaveFileIO.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

namespace MrvFuzz {

namespace {

using namespace audiotest;

// A score file of every element the writer knows: two staves, three voices, chords, rests,
// systems, a bar line, a tempo mark, fonts, page widths and a page text.
const char* const scoreSeed = R"(<?xml version="1.0" encoding="UTF-8"?>
<mrvScore version="1" upbeat="384">
 <template systems="2" repeatSignatures="1" staffKeys="2 -1" meterNumerator="3" meterExponent="2" staffVoices="2 1" pageWidth="-1" pageHeight="-1" landscape="0" margins="2000 2000 2000 2000" systemPerPage="0" names="-1 2" barNumbering="-1 0" noFirstIndent="0" fixedPageWidths="0" systemDistances="-1 -1" voicesInForce="2 1"/>
 <layout><![CDATA[<layout><distances><staffLines normal="1.8"/><systems top="4" between="6"/></distances><staves><staffLayout description="Oben"><distances top="4" bottom="4" group="0"/><instrument name="Klavier" abbrev="Kl."/><bracket type="brace" staves="2"/><sound instr="1" volume="90" transpose="0"/><sound instr="1"/></staffLayout><staffLayout description="Unten"><notation defaultClef="bass"><barlines mode="internal"/></notation><sound instr="32"/></staffLayout></staves></layout>]]></layout>
 <notation bracketTriplets="1" autoBeam="1" splitAtBarlines="0"/>
 <voice staff="0" voice="0">
  <chord start="0" step="2" flags="0" color="#ff102030"><note pitch="72" alter="0"/><note pitch="76" alter="1"/></chord>
  <rest start="384" step="3" flags="1"/>
  <chord start="576" step="1" flags="2"><note pitch="74" alter="-1"/></chord>
 </voice>
 <voice staff="0" voice="1">
  <chord start="0" step="1" flags="0"><note pitch="60" alter="0"/></chord>
 </voice>
 <voice staff="1" voice="0">
  <chord start="0" step="0" flags="0"><note pitch="48" alter="0"/></chord>
 </voice>
 <system start="0" newPage="1"/>
 <system start="1536" newPage="0"/>
 <barline tick="1536" type="1" flags="0"/>
 <tempo kind="0" tick="0" beatUnit="0" qpm="96"/>
 <scoreProps barNumberMode="1" barNumberDist="2">
  <barNumberFont family="Serif" points="9" weight="50" italic="1" underline="0" strikeOut="0" sizeMode="0"/>
  <instrumentFont family="Sans" pixels="14" weight="75" italic="0" underline="1" strikeOut="0" sizeMode="4"/>
 </scoreProps>
 <pageWidths values="21000 21000"/>
 <drawObj type="3" system="-1" name="title" x="5000" y="1000" align="1" everyPage="0" skipFirstPage="0">
  <font family="Serif" points="16" weight="75" italic="0" underline="0" strikeOut="0" sizeMode="4"/>
  <data>AAEC</data>
  <text>Lied #</text>
 </drawObj>
</mrvScore>
)";

const char* const voiceLayout = R"(<layout>
 <staves>
  <staffLayout description="Oben"><sound instr="1" volume="90"/><sound instr="1"/></staffLayout>
  <staffLayout description="Unten"><notation defaultClef="bass"/><sound instr="32"/></staffLayout>
 </staves>
</layout>)";

// The folder of the inputs, for the run of the program.
const QTemporaryDir& inputDir()
{
    static const QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/mrvFuzz-XXXXXX"));
    return dir;
}

// Each input is handed to the reader as a file of the suffix the program reads it by.
QString inputFile(const QString& suffix, const QByteArray& bytes)
{
    const QString path = inputDir().filePath(QStringLiteral("input.") + suffix);
    if (!writeFile(path, bytes))
        qFatal("fuzz: cannot write the input file %s", qPrintable(path));
    return path;
}

Outcome outcome(bool ok, const QString& error)
{
    return ok ? Outcome::Read : error.isEmpty() ? Outcome::RefusedSilently : Outcome::Refused;
}

Outcome readAudio(const QByteArray& bytes, const QString& suffix,
                  bool (*read)(const QString&, bool, CWavePool*&, CWavePool*&, QString&, CBackgrWorkProt*))
{
    CWavePool* p0 = nullptr;
    CWavePool* p1 = nullptr;
    QString error;
    const bool ok = read(inputFile(suffix, bytes), true, p0, p1, error, nullptr);
    delete p0;
    delete p1;
    return outcome(ok, error);
}

bool readMp3(const QString& path, bool stereo, CWavePool*& p0, CWavePool*& p1, QString& error, CBackgrWorkProt* prot)
{
    return CMp3FileIO::createWavePoolFromMp3File(path, stereo, p0, p1, error, prot);
}

// The recording of the project seeds: 0.1 s of a 440 Hz tone.
const char* const projectRecordingName = "tone.wav";

QByteArray projectRecording()
{
    WavSpec s;
    s.rate = 22050;
    for (short v : tone(440, 22050, 2205))
        appendLE16(s.data, quint16(v));
    return wavBytes(s);
}

// The seeds' recording lies beside every project input, where a project looks for its recording
// first; with the checksum the seeds store it is taken, so the damaged projects reach the audio
// and the spectrum rebuilt from it rather than stopping at a missing recording.
Outcome readProject(const QByteArray& bytes)
{
    static const bool recordingWritten =
        writeFile(inputDir().filePath(QLatin1String(projectRecordingName)), projectRecording());
    if (!recordingWritten)
        qFatal("fuzz: cannot write the recording of the project inputs in %s", qPrintable(inputDir().path()));
    RecogDoc doc;
    QString error;
    const bool ok = doc.load(inputFile("mrvnp", bytes), error);
    return outcome(ok, error);
}

// Engraving costs time with the square of a system's chords, and a score file may hold all its
// chords in one system; the program engraves only scores it made itself, so only small read
// scores go on to the engraver, where they show that what the reader lets through is safe.
constexpr int MaxChordsToEngrave = 500;

// A score is opened, then exported and, when small, engraved.
Outcome readScore(const QByteArray& bytes)
{
    StaffCore lib;
    StaffCoreDoc* doc = lib.openDoc(inputFile("mrvx", bytes), ".mrvx");
    if (!doc)
        return outcome(false, lib.lastError());
    int chords = 0;
    for (const QVector<ScoreEvent>& voice : doc->data().voices)
        chords += voice.size();
    const StaffCoreEngraver engraver(*doc);
    if (chords <= MaxChordsToEngrave && engraver.numPages() > 0)
        engraver.engravePage(0);
    QBuffer xml;
    xml.open(QIODevice::WriteOnly);
    MusicXmlExport(*doc, QStringLiteral("fuzz")).write(&xml);
    lib.closeDoc(doc);
    return Outcome::Read;
}

Outcome readVoiceFile(const QByteArray& bytes)
{
    VoiceTable table;
    QString error;
    const bool ok = table.load(inputFile("mrvsnt", bytes), error);
    return outcome(ok, error);
}

// The IPC readers answer a block they cannot parse with an error code instead of a message.
Outcome readIpc(const QByteArray& bytes)
{
    MrvHelper::MrvIPCCommand request, reply;
    QString file;
    // Every reader sees the bytes, whatever the first one made of them.
    const bool isRequest = MrvHelper::MrvIPCTools::parseRequest(bytes, request);
    const bool isReply = MrvHelper::MrvIPCTools::parseReply(bytes, reply);
    const bool isActivate = MrvHelper::parseActivateMessage(bytes, file);
    return isRequest || isReply || isActivate ? Outcome::Read : Outcome::Refused;
}

bool writeBytes(const QString& path, const QByteArray& bytes, QString& error)
{
    if (writeFile(path, bytes))
        return true;
    error = QStringLiteral("cannot write %1").arg(path);
    return false;
}

QByteArray shortTone(int bits, int channels, int tag)
{
    WavSpec s;
    s.tag = tag;
    s.bits = bits;
    s.channels = channels;
    s.rate = 8000;
    const std::vector<short> samples = tone(440, 8000, 64 * channels);
    for (short v : samples) {
        if (bits == 8) {
            s.data.append(char(quint8((v >> 8) + 128)));
        } else if (bits == 16) {
            appendLE16(s.data, quint16(v));
        } else {
            const float f = v / 32768.0f;
            quint32 u;
            std::memcpy(&u, &f, sizeof u);
            appendLE32(s.data, u);
        }
    }
    return wavBytes(s);
}

bool wavSeeds(const QString& folder, QString& error)
{
    return writeBytes(folder + "/mono16.wav", shortTone(16, 1, 1), error)
           && writeBytes(folder + "/stereo8.wav", shortTone(8, 2, 1), error)
           && writeBytes(folder + "/float32.wav", shortTone(32, 2, 3), error);
}

bool mp3Seeds(const QString& folder, QString& error)
{
    const std::vector<short> left = tone(440, 22050, 2000), right = tone(660, 22050, 2000);
    if (encodeMp3(folder + "/mono.mp3", left, nullptr, 22050, 32)
        && encodeMp3(folder + "/stereo.mp3", left, &right, 22050, 32, false))
        return true;
    error = QStringLiteral("the MP3 encoder is missing");
    return false;
}

// A project of the recording the target puts beside each input; the seed folder holds the
// project alone, as the fuzzer may move it.
bool projectSeeds(const QString& folder, QString& error)
{
    const QTemporaryDir recordingDir;
    const QString recording = recordingDir.filePath(QLatin1String(projectRecordingName));
    if (!writeBytes(recording, projectRecording(), error))
        return false;
    RecogDoc doc;
    return doc.load(recording, error) && doc.save(folder + "/tone.mrvnp", error);
}

bool voiceSeeds(const QString& folder, QString& error)
{
    VoiceTable table;
    if (!table.setXml(voiceLayout, &error))
        return false;
    table.setValues(QVector<VoiceValues>(table.voiceCount));
    return table.save(folder + "/twoStaves.mrvsnt", true, error)
           && table.save(folder + "/twoStaves.mrvx", false, error);
}

bool ipcSeeds(const QString& folder, QString& error)
{
    MrvHelper::MrvIPCCommand cmd;
    cmd.command = 2;
    cmd.args = {QStringLiteral("/tmp/temp0.mrvx"), QStringLiteral("Lied"), 7, true};
    cmd.results = {1, QStringLiteral("Fehler")};
    return writeBytes(folder + "/request", MrvHelper::MrvIPCTools::requestPayload(cmd), error)
           && writeBytes(folder + "/reply", MrvHelper::MrvIPCTools::replyPayload(cmd), error)
           && writeBytes(folder + "/activate", MrvHelper::activateMessage(QStringLiteral("/tmp/Lied.wav")), error);
}

struct Target
{
    const char* name;
    std::function<Outcome(const QByteArray&)> run;
    std::function<bool(const QString&, QString&)> seeds;
};

const std::vector<Target>& targets()
{
    static const std::vector<Target> list = {
        {"wav", [](const QByteArray& b) { return readAudio(b, "wav", &CWaveFileIO::createWavePoolFromWavFile); },
         wavSeeds},
        {"mp3", [](const QByteArray& b) { return readAudio(b, "mp3", &readMp3); }, mp3Seeds},
        {"project", readProject, projectSeeds},
        {"score", readScore,
         [](const QString& folder, QString& error) { return writeBytes(folder + "/full.mrvx", scoreSeed, error); }},
        {"voice", readVoiceFile, voiceSeeds},
        {"ipc", readIpc, ipcSeeds},
    };
    return list;
}

const Target* findTarget(const QString& name)
{
    for (const Target& t : targets())
        if (name == QLatin1String(t.name))
            return &t;
    return nullptr;
}

} // namespace

void ensureApp()
{
    if (QCoreApplication::instance())
        return;
    // Engraving measures glyphs of the music font, which needs a GUI application; no window
    // is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    // Where the program looks for the MP3 decoder.
    MrvHelper::QLame::searchPathes = MrvHelper::QLame::defaultSearchPathes();
}

QStringList targetNames()
{
    QStringList names;
    for (const Target& t : targets())
        names << t.name;
    return names;
}

Outcome runTarget(const QString& name, const QByteArray& bytes)
{
    const Target* t = findTarget(name);
    return t ? t->run(bytes) : Outcome::RefusedSilently;
}

bool writeSeeds(const QString& name, const QString& folder, QString& error)
{
    const Target* t = findTarget(name);
    if (!t) {
        error = QStringLiteral("no fuzz target \"%1\"").arg(name);
        return false;
    }
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    return t->seeds(folder, error);
}

} // namespace MrvFuzz
