// The project file of a recognition document and the research spectrum file.
#include "kernel/recogDoc/RecogDoc.h"

#include "CArchive.h"
#include "atomicSave.h"
#include "CBackgrWorkProt.h"
#include "kernel/recogDoc/RecogDocCom.h"
#include "kernel/recogDoc/RecogDocComQueryAudioFile.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "wave/CToneCarpet.h"
#include "wave/CWavePool.h"
#include "wave/CWaveSpectrum.h"
#include "wave/OnsetDetector.h"
#include "wave/recogSteps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <memory>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("RecogDoc", text);
}

const int ProjectMagic = 0x30ABFD55;
const int ProjectStreamVersion = 17;
const int DocVersion = 1;

// Creation keeps the window, the frame rate and the frequency limit within these bounds, so a
// project outside them cannot have been written by the program.
bool isPlausibleCreateInfo(const RecogCreateInfo& c, const AudioFileInfo& audio)
{
    return c.firstSample >= 0 && c.firstSample <= c.lastSample && c.lastSample < audio.numSamples &&
           (c.stereoMode == 0 || c.stereoMode == 1) && c.numChannels == 1 && c.windowTime >= 0.001 &&
           c.windowTime <= 1.0 && c.spectrumRate >= 1.0 && c.spectrumRate <= 1000.0 && c.maxFrq > 0 &&
           c.maxFrq <= 100000.0 && c.numSamples > 0 && c.numFrqs > 0;
}

bool isPlausibleAudioInfo(const AudioFileInfo& a)
{
    return !a.fileName.isEmpty() && (a.numChannels == 1 || a.numChannels == 2) && a.numSamples > 0 &&
           a.sampleRate > 0;
}

// Names, folders and error texts go into the questions' rich text as text, never as markup:
// a received project may carry any characters in them.
QString html(const QString& text)
{
    return text.toHtmlEscaped();
}

// The question when no search place holds the audio file.
RecogDocComQueryAudioFile notFoundQuery(const AudioFileInfo& info)
{
    RecogDocComQueryAudioFile q;
    q.text = tr("Die zum Projekt gehörige Audio-Datei <b>%1</b> konnte nicht gefunden werden.").arg(html(info.fileName));
    q.details = tr("<p>An folgenden Stellen wurde gesucht:</p><ul style='margin-left: 1em; -qt-list-indent:0'>"
                   "<li>Im Verzeichnis der Projektdatei</li>");
    if (!info.relDir.isEmpty())
        q.details += tr("<li>Im relativen Pfad zur Projektdatei: '%1'</li>").arg(html(info.relDir));
    q.details += tr("<li>Im absoluten Pfad: '%2'</li>").arg(html(info.absDir));
    q.details += "</ul>";
    q.selectText = tr("Datei von Hand wählen...");
    return q;
}

// The question when the found file is not the recording the project was made from.
RecogDocComQueryAudioFile differsQuery(const QString& path, const AudioFileInfo& stored, const AudioFileInfo& found)
{
    RecogDocComQueryAudioFile q;
    q.text = tr("Die vorgefundene Audio-Datei <b>%1</b> hat Abweichungen gegenüber dem Original.")
                 .arg(html(QFileInfo(path).fileName()));
    q.details = tr("<p><b>Pfad der Audio-Datei:</b></p><p>%1</p><p><b>Abweichungen:</b></p>"
                   "<ul style='margin-left: 1em; -qt-list-indent:0'>")
                    .arg(html(path));
    if (stored.numChannels != found.numChannels)
        q.details += tr("<li>Anzahl Stereokanäle (erwartet: %1, gefunden: %2)</li>")
                         .arg(stored.numChannels)
                         .arg(found.numChannels);
    if (stored.sampleRate != found.sampleRate)
        q.details += tr("<li>Sample-Rate (erwartet: %1 Hz, gefunden: %2 Hz)</li>")
                         .arg(stored.sampleRate)
                         .arg(found.sampleRate);
    if (stored.numSamples != found.numSamples)
        q.details += tr("<li>Länge (erwartet: %1 Samples, gefunden: %2 Samples)</li>")
                         .arg(stored.numSamples)
                         .arg(found.numSamples);
    if (stored.md5 != found.md5)
        q.details += tr("<li>Inhaltliche Unterschiede (Prüfsumme)</li>");
    q.details += "</ul>";
    q.selectText = tr("Andere Datei wählen...");
    q.forcePossible = stored.numChannels == found.numChannels && stored.sampleRate == found.sampleRate;
    return q;
}

RecogDocComQueryAudioFile unreadableQuery(const QString& path, const QString& readError)
{
    RecogDocComQueryAudioFile q;
    q.text = tr("Fehler beim Laden der zum Projekt gehörigen Audio-Datei <b>%1</b>.")
                 .arg(html(QFileInfo(path).fileName()));
    q.details = tr("<p><b>Pfad der Audio-Datei:</b></p><p>%1</p><p><b>Fehler:</b></p><p>%2</p>")
                    .arg(html(path), html(readError));
    q.selectText = tr("Andere Datei wählen...");
    return q;
}

void ask(RecogDocComQueryAudioFile& query)
{
    if (RecogDocCom* com = RecogDocCom::current())
        emit com->si_queryAudioFile(query);
}

// The user's choice of a file, starting from a suggestion; empty when cancelled. Without a
// channel nobody can choose, which counts as cancelled.
QString selectFile(const QString& suggestion)
{
    RecogDocCom* com = RecogDocCom::current();
    if (!com)
        return QString();
    QString path = suggestion;
    emit com->si_selectAudioFile(path);
    return path;
}

bool openForReading(QFile& file, QString& error)
{
    if (file.open(QIODevice::ReadOnly))
        return true;
    error = tr("Fehler beim Öffnen von Datei '%1': %2").arg(file.fileName(), file.errorString());
    return false;
}

QString damagedMessage(const QString& path)
{
    return tr("Fehler beim Öffnen von Datei '%1': Die Datei ist beschädigt oder unvollständig.").arg(path);
}

} // namespace

bool RecogDoc::save(const QString& path, QString& error)
{
    if (editor->isFinishing()) {
        error = tr("Erkennung läuft - Speichern nicht möglich");
        return false;
    }
    return saveNativeFile(path, error);
}

bool RecogDoc::saveNativeFile(const QString& path, QString& error)
{
    if (!contentInfo.fromAudio) {
        error = tr("Es liegt eine spezielle (alte) Datei vor, die nicht gespeichert werden kann.");
        return false;
    }
    const AudioFileInfo before = contentInfo.audioFileInfo;
    // The relative path of the audio file is taken from where the project is written now.
    contentInfo.audioFileInfo.setFileNameAndPaths(contentInfo.audioFileInfo.fileSearchPath(2, QString()), path);
    QString reason;
    const bool saved = saveAtomically(
        path,
        [this](QIODevice& file) {
            QDataStream stream(&file);
            stream.setVersion(ProjectStreamVersion);
            CArchive ar(&stream, true, true);
            serInt32O(ar, ProjectMagic);
            serialize(ar);
            return stream.status() == QDataStream::Ok;
        },
        &reason);
    if (!saved) {
        contentInfo.audioFileInfo = before;
        error = tr("Fehler beim Speichern von Datei '%1': %2").arg(path, reason);
        return false;
    }
    return true;
}

void RecogDoc::serialize(CArchive& ar)
{
    int version = DocVersion;
    PROVIDE_VERS(ar, version);
    contentInfo.serialize(ar);
    serInt32(ar, numChannels);
    serInt32(ar, numSamples);
    serDouble(ar, duration);
    serInt32(ar, minPitch);
    serInt32(ar, maxPitch);
    serInt32(ar, numKeys);
    serDouble(ar, stdPitchFrq);
    onsetValues.serialize(ar);
    beatTable.serialize(ar);
    voiceTable.serialize(ar);
    toneTable.serialize(ar);
    if (!ar.isStoring()) {
        // The score table is derived from the tables just read; damaged tables must not reach it.
        QString reason;
        if (!ar.isOk() || !isPlausibleProject(reason)) {
            ar.setCorrupt();
            return;
        }
        scoreTable.calcScore(beatTable, voiceTable, toneTable);
    }
    exportSettings.serialize(ar);
    serDouble(ar, playCursor);
    serDouble(ar, playStart);
    QVariant viewState = guiData();
    bool viewStateUnknownHere = false;
    serVariant(ar, viewState, {ViewStateTypeName}, &viewStateUnknownHere);
    // Without the GUI its view state cannot be read; it is the last field, so the project opens
    // without it.
    if (viewStateUnknownHere)
        ar.rStr().resetStatus();
    if (!ar.isStoring()) {
        setGuiData(viewState);
        playCursor = std::isfinite(playCursor) ? std::max(0.0, std::min(playCursor, duration)) : 0.0;
        playStart = std::isfinite(playStart) ? std::max(0.0, std::min(playStart, duration)) : 0.0;
    }
}

bool RecogDoc::isPlausibleProject(QString& reason) const
{
    const AudioFileInfo& audio = contentInfo.audioFileInfo;
    if (!contentInfo.fromAudio || !isPlausibleAudioInfo(audio) ||
        !isPlausibleCreateInfo(contentInfo.createInfo, audio)) {
        reason = "content description";
        return false;
    }
    if (numChannels != contentInfo.createInfo.numChannels || numSamples != contentInfo.createInfo.numSamples ||
        minPitch != RECOG_MIN_PITCH || maxPitch != RECOG_MAX_PITCH || numKeys != maxPitch - minPitch + 1 ||
        !(duration > 0) || !std::isfinite(duration) || !(stdPitchFrq >= 110 && stdPitchFrq <= 1760)) {
        reason = "document values";
        return false;
    }
    if (onsetValues.numSamples() != numSamples || onsetValues.minPitch() != minPitch ||
        onsetValues.maxPitch() != maxPitch || beatTable.sampleCount != numSamples) {
        reason = "onsets or beats";
        return false;
    }
    // The layout, the voice values and the tone lists each carry the voice count; every
    // per-voice access relies on their agreeing.
    if (voiceTable.values().size() != voiceTable.voiceCount || toneTable.tones.size() != voiceTable.voiceCount) {
        reason = "voice count";
        return false;
    }
    // Tones lie inside the recording; their rhythm and notation times near it (a few bars of
    // slack for quantisation), so the score table never fills an absurd length with rests.
    const double rhythmLimit = std::max(0.0, beatTable.time2RhythmT(beatTable.totalDur())) + 16.0;
    auto inRhythm = [rhythmLimit](const rational& r) { return std::fabs(r.getD()) <= rhythmLimit; };
    for (const QVector<ToneTableTone>& voice : toneTable.tones)
        for (const ToneTableTone& t : voice)
            if (t.endSample > numSamples || !inRhythm(t.rhythmStart) || !inRhythm(t.rhythmEnd) ||
                !inRhythm(t.scoreStart) || !inRhythm(t.scoreEnd)) {
                reason = "tones";
                return false;
            }
    return true;
}

bool RecogDoc::loadNativeFile(const QString& path, QString& error)
{
    forschValid = false;
    QFile file(path);
    if (!openForReading(file, error))
        return false;
    QDataStream stream(&file);
    stream.setVersion(ProjectStreamVersion);
    CArchive ar(&stream, false, true);
    int magic = 0;
    serInt32(ar, magic);
    if (magic != ProjectMagic) {
        error = tr("Fehler beim Öffnen von Datei '%1': Unbekanntes Dateiformat.").arg(path);
        return false;
    }
    try {
        serialize(ar);
    } catch (const WrongVersionException&) {
        error = tr("Fehler beim Öffnen von Datei '%1': Die Datei wurde mit einer neueren Programmversion erstellt. "
                   "Aktualisieren Sie das Programm, um die Datei laden zu können.")
                    .arg(path);
        return false;
    }
    if (!ar.isOk()) {
        error = damagedMessage(path);
        return false;
    }
    file.close();
    return rebuildSpectrum(path, error);
}

bool RecogDoc::rebuildSpectrum(const QString& projectPath, QString& error)
{
    CWavePool* pool0 = nullptr;
    CWavePool* pool1 = nullptr;
    audioRelinked = false;
    if (!queryAudioFile(projectPath, pool0, pool1)) {
        error = "CANCEL";
        return false;
    }
    std::unique_ptr<CWavePool> own0(pool0), own1(pool1);

    // A project whose stored counts do not match what its parameters give for this audio was
    // not written by the program; refuse it before the spectrum insists on them.
    RecogCreateInfo& createInfo = contentInfo.createInfo;
    int frames = 0;
    int lines = 0;
    const AudioFileInfo& audio = contentInfo.audioFileInfo;
    const QString audioPath = QDir(audio.absDir).filePath(audio.fileName);
    if (!recogSpectrumSize(pool0, pool1, createInfo.spectrumParams(), frames, lines, error)) {
        nameTooShortAudio(audioPath, createInfo, *pool0, error);
        return false;
    }
    if (frames != createInfo.numSamples || lines != createInfo.numFrqs) {
        error = damagedMessage(projectPath);
        return false;
    }

    if (pool1 && mixToAnalysisChannel(*pool0, *pool1, createInfo.stereoMode)) {
        own1.reset();
        pool1 = nullptr;
    }

    std::unique_ptr<CBackgrWorkGroup> group(createBackgrWorkGroupDlg(nullptr, QString()));
    CBackgrWorkProt* specProt = group ? group->addProt("SPEC", tr("Rekonstruiere Spektrum...")) : nullptr;
    if (group)
        group->start();
    if (!calcSpec(pool0, pool1, createInfo, false, audioPath, error, specProt))
        return false;
    reportProgress(specProt, 1.0);
    // The carpet is not stored and not recomputed here: it is only sized.
    toneCarpet->setNumChan(numChannels);
    toneCarpet->setNumSamples(numSamples);
    reInitRecog();
    forschValid = false;
    // The project file still names the old audio file; only a save keeps the user's choice, so
    // closing must ask for it.
    if (audioRelinked)
        editor->setSavedUnreachable();
    return true;
}

bool RecogDoc::loadAudioFileAsStored(const QString& path, const AudioFileInfo& stored, CWavePool*& pool0,
                                     CWavePool*& pool1, AudioFileInfo& found, QString& error)
{
    if (!loadAudioFile(path, pool0, pool1, found, error))
        return false;
    if (found.numSamples == stored.numSamples || !path.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive))
        return true;
    // A project of an older version knows its MP3 file by the length that version read, the
    // coder delays included; its tables count the samples from there.
    CWavePool* old0 = nullptr;
    CWavePool* old1 = nullptr;
    AudioFileInfo oldFound;
    QString oldError;
    if (loadAudioFile(path, old0, old1, oldFound, oldError, true) && oldFound.numSamples == stored.numSamples) {
        delete pool0;
        delete pool1;
        pool0 = old0;
        pool1 = old1;
        found = oldFound;
        return true;
    }
    delete old0;
    delete old1;
    return true;
}

bool RecogDoc::queryAudioFile(const QString& projectPath, CWavePool*& pool0, CWavePool*& pool1)
{
    pool0 = pool1 = nullptr;
    AudioFileInfo& stored = contentInfo.audioFileInfo;
    QString candidate;
    bool chosenByUser = false;
    for (int kind = 0; kind < 3 && candidate.isEmpty(); ++kind)
        if (QFile::exists(stored.fileSearchPath(kind, projectPath)))
            candidate = stored.fileSearchPath(kind, projectPath);
    if (candidate.isEmpty()) {
        RecogDocComQueryAudioFile query = notFoundQuery(stored);
        ask(query);
        if (query.answer == "CANCEL")
            return false;
        candidate = selectFile(stored.fileSearchPath(2, projectPath));
        if (candidate.isEmpty())
            return false;
        chosenByUser = true;
    }

    for (;;) {
        AudioFileInfo found;
        QString readError;
        const bool read = loadAudioFileAsStored(candidate, stored, pool0, pool1, found, readError);
        if (!read && readError == "CANCEL")
            return false;
        if (read && found.md5 == stored.md5 && found.numChannels == stored.numChannels &&
            found.sampleRate == stored.sampleRate) {
            stored.setFileNameAndPaths(candidate, projectPath);
            stored.md5 = found.md5;
            stored.numSamples = found.numSamples;
            audioRelinked = chosenByUser;
            return true;
        }
        RecogDocComQueryAudioFile query =
            read ? differsQuery(candidate, stored, found) : unreadableQuery(candidate, readError);
        ask(query);
        // A forced file must still fit the stored analysis: another channel count or rate
        // would give a spectrum of other dimensions than the stored tables.
        if (read && query.answer == "FORCE" && query.forcePossible) {
            stored.setFileNameAndPaths(candidate, projectPath);
            stored.md5 = found.md5;
            stored.numSamples = found.numSamples;
            audioRelinked = true;
            return true;
        }
        delete pool0;
        delete pool1;
        pool0 = pool1 = nullptr;
        if (query.answer == "CANCEL")
            return false;
        candidate = selectFile(candidate);
        if (candidate.isEmpty())
            return false;
        chosenByUser = true;
    }
}

bool RecogDoc::loadFspecFile(const QString& path, QString& error)
{
    forschValid = false;
    QFile file(path);
    if (!openForReading(file, error))
        return false;
    QDataStream stream(&file);
    CArchive ar(&stream, false, true);
    int ignoredInt = 0;
    bool ignoredFlag = false;
    int channels = 0;
    double storedStdPitch = 0;
    serInt32(ar, ignoredInt);
    serInt32(ar, channels);
    serDouble(ar, storedStdPitch);
    serBool32(ar, ignoredFlag);
    serBool32(ar, ignoredFlag);
    // The document holds two spectra; the carpet and the recognisers know one or two channels.
    if (!ar.isOk() || (channels != 1 && channels != 2) || !(storedStdPitch >= 110 && storedStdPitch <= 1760)) {
        error = damagedMessage(path);
        return false;
    }
    numChannels = channels;
    stdPitchFrq = storedStdPitch;
    for (int c = 0; c < numChannels; ++c) {
        std::unique_ptr<CBackgrWorkProt> prot(createBackgrWorkProtDlg(nullptr, tr("Lade Spektrum...")));
        if (!spectra[c]->serialize(ar, false, nullptr, prot.get())) {
            error = ar.isOk() ? QString("CANCEL") : damagedMessage(path);
            return false;
        }
    }
    for (int c = 0; c < numChannels; ++c)
        spectra[c]->calcAllRealFrqOffsets();
    {
        std::unique_ptr<CBackgrWorkProt> prot(createBackgrWorkProtDlg(nullptr, tr("Lade Tonteppich...")));
        if (!toneCarpet->serialize(ar, prot.get())) {
            error = ar.isOk() ? QString("CANCEL") : damagedMessage(path);
            return false;
        }
    }
    numSamples = spectra[0]->getNumSamples();
    const bool consistent = ar.isOk() && numSamples > 0 && toneCarpet->getNumChan() == numChannels &&
                            toneCarpet->getNumSamples() == numSamples &&
                            (numChannels == 1 || (spectra[1]->getNumSamples() == numSamples &&
                                                  spectra[1]->getNumFrqs() == spectra[0]->getNumFrqs()));
    if (!consistent) {
        error = damagedMessage(path);
        return false;
    }
    duration = spectra[0]->getTickL() * numSamples;
    minPitch = RECOG_MIN_PITCH;
    maxPitch = RECOG_MAX_PITCH;
    numKeys = maxPitch - minPitch + 1;

    // Onsets are detected on the grid of the standard pitch folded into the half semitone
    // around 440 Hz; the document keeps the stored one.
    const double shift = 12 * std::log2(storedStdPitch / 440.0);
    stdPitchFrq = 440.0 * std::pow(2.0, (shift - std::floor(shift + 0.5)) / 12.0);
    reInitRecog();
    {
        std::unique_ptr<CBackgrWorkProt> prot(createBackgrWorkProtDlg(nullptr, tr("Erkenne Töne...")));
        OnsetDetector detector;
        if (!detector.calcOnsetValues(toneRecog.get(), onsetValues, prot.get())) {
            error = "CANCEL";
            return false;
        }
    }
    stdPitchFrq = storedStdPitch;
    reInitRecog();

    contentInfo = RecogContentInfo();
    initFromOnsets(CMusicKey(), QFileInfo(path).completeBaseName());
    return true;
}
