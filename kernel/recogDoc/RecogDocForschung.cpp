// Research documents: a recognition document built from a stored spectrum, tone carpet and
// reference notes of a data folder instead of an audio file.
#include "kernel/recogDoc/RecogDoc.h"

#include "CArchive.h"
#include "fileTools.h"
#include "research/MusicDataset.h"
#include "research/MusicNet.h"
#include "wave/CToneCarpet.h"
#include "wave/CWaveSpectrum.h"
#include "wave/OnsetDetector.h"
#include "wave/ToneRecog.h"
#include "wave/recogSteps.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>
#include <map>

namespace {

// Names beginning with this prefix are MusicNet recordings, and the rest of the name is the ID:
// "MusicNet_1727" gives the ID "1727".
const QString musicNetPrefix = QStringLiteral("MusicNet_");

// Empty until setMusicNetRoot is called. While it is empty, musicNetRoot reads the setting
// instead. The function-local static is created on first use.
QString& musicNetRootOverride()
{
    static QString root;
    return root;
}

// Empty until setForschungDataDir is called. While it is empty, forschungDataDir uses a folder
// below the module directory.
QString& forschungDataDirSetting()
{
    static QString dir;
    return dir;
}

QString readError(const QString& path, const QString& reason)
{
    return QStringLiteral("RecogDoc::loadForschungDoc - Error reading file '%1': %2").arg(path, reason);
}

// Reads one little-endian archive file with `load`; false with a message when the file cannot
// be opened or its data is damaged.
template <class Load>
bool loadArchiveFile(const QString& path, Load load, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = readError(path, file.errorString());
        return false;
    }
    QDataStream stream(&file);
    CArchive ar(&stream, false, true);
    // The file counts as damaged if the loader returns false or if the archive's status has
    // failed. The open error is reported separately above.
    if (!load(ar) || !ar.isOk()) {
        error = readError(path, QStringLiteral("damaged or truncated file"));
        return false;
    }
    return true;
}

// Frame of a time in seconds, rounded half up.
int frameOf(double seconds, double sampleDuration)
{
    // Rounding example: 1.25 s at 0.01 s per frame gives floor(125.5) = 125. A slightly negative
    // time such as -0.004 s rounds to frame 0.
    return int(std::floor(seconds / sampleDuration + 0.5));
}

} // namespace

const QString RecogDoc::kMusicNetRootKey = QStringLiteral("kernel/forschung/musicNetRoot");

QString RecogDoc::musicNetRoot()
{
    // The override wins. Otherwise the setting is read fresh on each call, with the home-folder
    // path as its default.
    if (!musicNetRootOverride().isEmpty())
        return musicNetRootOverride();
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) +
                             QStringLiteral("/MusicDatasets/MusicNet/musicnet");
    return QSettings().value(kMusicNetRootKey, fallback).toString();
}

void RecogDoc::setMusicNetRoot(const QString& root)
{
    musicNetRootOverride() = root;
}

QString RecogDoc::forschungDataDir()
{
    const QString& dir = forschungDataDirSetting();
    return dir.isEmpty() ? getModuleDirPath(true, 1) + "/_project/Forschung/data" : dir;
}

void RecogDoc::setForschungDataDir(const QString& dir)
{
    forschungDataDirSetting() = dir;
}

bool RecogDoc::loadForschung(const QString& name, QString& error)
{
    const bool ok = loadForschungDoc(name, error);
    // loadForschungDoc may fail after the spectrum, carpet or tables were already overwritten, so
    // emptying the document leaves no half-loaded state.
    if (!ok)
        makeEmpty();
    return ok;
}

bool RecogDoc::loadForschungDoc(const QString& name, QString& error)
{
    const MusicNet musicNet(musicNetRoot());
    const bool isMusicNet = name.startsWith(musicNetPrefix);
    const QString id = isMusicNet ? name.mid(musicNetPrefix.size()) : name;
    QString dir = forschungDataDir();
    // For MusicNet names, dirForID replaces the research data folder with the ID's folder in the
    // dataset.
    if (isMusicNet && !musicNet.dirForID(id, false, dir, error))
        return false;
    // The ID is appended to the folder as a file name, so an empty ID or one containing a path
    // separator is refused.
    if (id.isEmpty() || id.contains('/') || id.contains('\\')) {
        error = QStringLiteral("RecogDoc::loadForschungDoc - Invalid name '%1'").arg(name);
        return false;
    }
    const QString base = dir + "/" + id;

    // If the .ini file is missing, every value read from it takes its default, so the standard
    // pitch becomes RECOG_DEFAULT_STD_PITCH.
    QSettings ini(base + ".ini", QSettings::IniFormat);
    ini.beginGroup("info");

    forschValid = false;
    contentInfo = RecogContentInfo();
    // The spectrum is read first because the frame count and frame duration come from it, and the
    // carpet is then checked against it.
    if (!loadArchiveFile(base + ".spec", [this](CArchive& ar) { return spectra[0]->serialize(ar, true); }, error))
        return false;
    if (!loadArchiveFile(base + ".carpet", [this](CArchive& ar) { return toneCarpet->serialize(ar, nullptr); },
                         error))
        return false;

    numChannels = 1;
    numSamples = spectra[0]->getNumSamples();
    const double sampleDuration = spectra[0]->getTickL();
    duration = numSamples * sampleDuration;
    minPitch = RECOG_MIN_PITCH;
    maxPitch = RECOG_MAX_PITCH;
    numKeys = maxPitch - minPitch + 1;
    stdPitchFrq = ini.value("stdPitchFrq", RECOG_DEFAULT_STD_PITCH).toDouble();
    // Stored files come from outside: a mismatch would end the program in the tone analysis.
    if (numSamples <= 0 || toneCarpet->getNumChan() != 1 || toneCarpet->getNumSamples() != numSamples) {
        error = readError(base + ".carpet", QStringLiteral("tone carpet does not match the spectrum"));
        return false;
    }
    if (!(stdPitchFrq >= 110 && stdPitchFrq <= 1760)) {
        error = readError(base + ".ini", QStringLiteral("invalid standard pitch"));
        return false;
    }

    {
        QMutexLocker beatLock(&beatTableMutex);
        // The beat table is reset to the spectrum's length and frame duration. The lock is held
        // only for this reset.
        beatTable.init(numSamples, sampleDuration);
    }
    exportSettings = RecogExportSettings();

    QVector<MusicDatasetNote> notes;
    const QString tonesPath = base + ".tones";
    // A .tones file beside the spectrum takes precedence over the MusicNet labels.
    if (QFileInfo::exists(tonesPath)) {
        if (!MusicDataset::loadNoteFile(tonesPath, notes, error))
            return false;
        setReferenceTones(notes);
    } else if (isMusicNet) {
        if (!musicNet.readNotes(id, notes, error))
            return false;
        setReferenceTones(notes);
    }

    // The score table is sized to the voice count that setReferenceTones has just set.
    scoreTable.init(voiceTable.voiceCount);
    playCursor = 0;
    playStart = 0;
    // The recognisers are rebuilt from the new spectrum and standard pitch before the onsets are
    // detected with them. No progress dialog is shown.
    reInitRecog();
    OnsetDetector detector;
    detector.calcOnsetValues(toneRecog.get(), onsetValues, nullptr);
    return true;
}

void RecogDoc::setReferenceTones(const QVector<MusicDatasetNote>& notes)
{
    // One voice per instrument, in ascending instrument order.
    std::map<int, int> voiceOfInstrument;
    for (const MusicDatasetNote& note : notes)
        voiceOfInstrument.emplace(note.instrument, 0);
    int voices = 0;
    for (auto& entry : voiceOfInstrument)
        entry.second = voices++;

    voiceTable.init(voices);
    voiceTable.makeValid(minPitch, maxPitch);
    QMutexLocker toneLock(&toneTableMutex);
    toneTable.init(voiceTable.voiceCount);
    const double sampleDuration = spectra[0]->getTickL();
    for (const MusicDatasetNote& note : notes) {
        // A note outside the pitch range, or one starting outside the recording, is dropped. Its
        // instrument still keeps the voice counted above.
        if (note.pitch < minPitch || note.pitch > maxPitch)
            continue;
        const int start = frameOf(note.start, sampleDuration);
        if (start < 0 || start >= numSamples)
            continue;
        ToneTableTone tone;
        tone.pitch = note.pitch;
        tone.velocity = note.velocity;
        tone.alter = 1;
        tone.startSample = start;
        // The end is clamped to the recording and kept at least one frame after the start. A start
        // of 100 with an end rounding to 100 gives 101. Since start < numSamples, clamping to
        // numSamples never ends a tone before it starts.
        tone.endSample = qMax(qMin(frameOf(note.end, sampleDuration), numSamples), start + 1);
        toneTable.tones[voiceOfInstrument[note.instrument]].append(tone);
    }
    // The sort maps are rebuilt once, after every voice has been filled.
    toneTable.updateSortsMaps(-1, true, true);
}
