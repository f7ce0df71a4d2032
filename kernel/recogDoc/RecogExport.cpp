#include "kernel/recogDoc/RecogExport.h"

#include "ERR.h"
#include "atomicSave.h"
#include "fileTools.h"
#include "identity.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "mrvHelper/MrvIPCMorvaneClient.h"
#include "platform/staffcore/StaffCore.h"
#include "platform/staffcore/StaffCoreDoc.h"
#include "platform/staffcore/StaffCoreDrawObj.h"
#include "platform/staffcore/StaffCoreEngraver.h"
#include "score/beatRounding.h"
#include "score/scoreLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>

namespace {

// A missing folder or a target that cannot be written is refused, naming it, before the score is
// built or written; without this the score library refuses only the write.
constexpr bool RefuseMissingFolderFirst = true;

// Whether a new file can be made in the folder, as every save makes its work file beside the
// target: a probe file that goes again at once (a read-only folder or file system refuses it).
bool folderTakesNewFiles(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".mrv-probe-XXXXXX")));
    return probe.open();
}

// Index of the first entry not less than t in a sorted list of start times, at most `limit`.
int firstStartNotBefore(const std::vector<rational>& starts, rational t, int limit)
{
    const int i = int(std::lower_bound(starts.begin(), starts.end(), t) - starts.begin());
    return std::min(i, limit);
}

// The end of one voice of the score: where the next chord would be appended.
TPos voiceEnd(const StaffCoreDoc& score, const VoiceTable& voices, int voice)
{
    TPos pos(0, 0, 0, 0, 0, 0, 0);
    voices.getStaffFromVoice(voice, pos.staff, pos.voice);
    pos.obj = score.numNoteObjs(pos);
    return pos;
}

// Inserts, per voice v < first.size(), the score table's chords with index first[v] .. last[v] - 1
// at the current end of that voice.
void appendChords(StaffCoreDoc& score, const RecogDoc& doc, const QVector<int>& first, const QVector<int>& last,
                  bool upbeat)
{
    QVector<TPos> positions;
    QVector<QVector<ScoreChord>> chords;
    for (int v = 0; v < first.size(); ++v) {
        positions.append(voiceEnd(score, doc.voiceTable, v));
        QVector<ScoreChord> list;
        const std::vector<CMusicChord>& source = doc.scoreTable.voiceChords[size_t(v)];
        for (int i = first[v]; i < last[v]; ++i) {
            ScoreChord rec;
            rec.durStep = 2;
            source[size_t(i)].getScoreChord(rec);
            list.append(rec);
        }
        chords.append(list);
    }
    ScorePropsChordsTupletsMeta meta;
    meta.bracketTriplets = true;
    meta.autoBeam = true;
    score.insertChordSequence(positions, chords, meta, {}, QString(), false, upbeat);
}

// A cursor at the start of the whole score (system -1), where page texts are anchored.
TSelection wholeScoreSelection()
{
    TSelection sel;
    sel.pos = TPos(-1, 0, 0, 0, 0, 0, 0);
    sel.Reset();
    return sel;
}

} // namespace

RecogExport::RecogExport() = default;

RecogExport::~RecogExport()
{
    for (StaffCoreDoc* score : m_createdDocs)
        scoreLibrary().closeDoc(score);
}

bool RecogExport::needsUpdate() const
{
    return !m_exportDoc || !isEqualWithoutFile(m_builtSettings, m_settings);
}

StaffCoreDoc* RecogExport::updateExportDoc(RecogDoc* doc)
{
    if (!needsUpdate())
        return m_exportDoc;
    if (!doc)
        ERR("RecogExport::updateExportDoc - No document");
    // What a caller was last given (perhaps forgotten, but still shown) stays until the new score
    // replaces it; nothing shows the older ones any more.
    while (m_createdDocs.size() > 1)
        scoreLibrary().closeDoc(m_createdDocs.takeFirst());
    m_exportDoc = scoreLibrary().createEmptyDoc(QStringLiteral("doc"));
    m_createdDocs.append(m_exportDoc);
    createTemplate(*doc);
    insertMusic(*doc);
    const bool hasMusic = doc->scoreTable.maxChordEnd > rational(0, 1);
    if (hasMusic) {
        insertFinalBarline();
        insertTempo(*doc);
    }
    ScoreDivisionParams division;
    division.uniform = m_settings.uniformBars ? 1 : 0;
    division.barsPerSystem = m_settings.barsPerSystem;
    division.keepBreaks = false;
    division.dividePages = true;
    division.stretchLastSystem = false;
    m_exportDoc->divideScore(TSelection(), division, false);
    insertTexts();
    if (m_settings.barNumbers)
        switchOnBarNumbers();
    m_builtSettings = m_settings;
    return m_exportDoc;
}

void RecogExport::createTemplate(const RecogDoc& doc)
{
    const VoiceTable& voices = doc.voiceTable;
    const QMargins margins = m_settings.correctedMargins();
    ScoreLayoutTemplateParams p;
    p.numSystems = 1;
    p.repeatSignatures = true;
    for (int s = 0; s < voices.staffCount; ++s)
        p.staffKeys.append(voices.staffKey(s, doc.toneTable.key).fifths);
    doc.beatTable.musicTime.getScoreMeter(p.meter);
    p.staffVoices = voices.staffVoiceCounts;
    p.pageWidth = roundHalfUp(m_settings.pageWidth);
    p.pageHeight = roundHalfUp(m_settings.pageHeight);
    p.landscape = m_settings.landscape;
    p.marginLeft = margins.left();
    p.marginTop = margins.top();
    p.marginRight = margins.right();
    p.marginBottom = margins.bottom();
    p.systemPerPage = false;
    p.firstSystemNames = 1;
    p.otherSystemNames = 2;
    p.firstBarNumber = -1;
    p.barNumberOffset = 0;
    p.noFirstIndent = false;
    p.distFirstSystem = std::max(0, voices.systemTopDist + m_settings.extraDistFirst);
    p.distBetweenSystems = std::max(0, voices.systemBetweenDist + m_settings.extraDistBetween);
    m_exportDoc->layout()->createEmptyTemplate(p, voices.xml().toUtf8());
}

// The pickup bar first (the chords that start before the first full bar), then the rest up to
// the end of the music; the rests with which the score table pads the voices beyond the end of
// the music are left out.
void RecogExport::insertMusic(const RecogDoc& doc)
{
    const ScoreTable& table = doc.scoreTable;
    const BeatTable& beats = doc.beatTable;
    const int voiceCount = std::min(doc.voiceTable.voiceCount, int(table.voiceChords.size()));
    rational upbeatDur(0, 1);
    if (beats.upbeat > rational(0, 1))
        upbeatDur = beats.musicTime.getRhythmDur() - beats.upbeat;

    QVector<int> first(voiceCount, 0);
    QVector<int> mainFirst(voiceCount);
    QVector<int> mainLast(voiceCount);
    for (int v = 0; v < voiceCount; ++v) {
        const int chords = int(table.voiceChords[size_t(v)].size());
        const std::vector<rational>& starts = table.chordStarts[size_t(v)];
        mainFirst[v] = firstStartNotBefore(starts, upbeatDur, chords);
        mainLast[v] = std::max(mainFirst[v], firstStartNotBefore(starts, table.maxChordEnd, chords));
    }
    if (upbeatDur > rational(0, 1))
        appendChords(*m_exportDoc, doc, first, mainFirst, true);
    appendChords(*m_exportDoc, doc, mainFirst, mainLast, false);
}

void RecogExport::insertFinalBarline()
{
    TSelection sel;
    sel.pos.obj = m_exportDoc->numNoteObjs(sel.pos);
    sel.Reset();
    ScorePropsFixedBarline barline;
    barline.type = ScorePropsFixedBarline::finalBar;
    barline.flags = 0;
    m_exportDoc->insertFixedBarline(sel, barline, true);
}

void RecogExport::insertTempo(const RecogDoc& doc)
{
    const rational end = doc.scoreTable.maxChordEnd;
    const CTempoMap& tempoMap = doc.beatTable.tempoMap;
    if (m_settings.tempoFluctuating) {
        const rational beat(1, doc.beatTable.musicTime.denominator);
        QVector<ScoreTempoRecord> records;
        for (rational t(0, 1); t < end; t += beat) {
            ScoreTempoRecord rec;
            rec.kind = 0;
            rec.ticks = roundHalfUp(t.getD() * SCORE_TICKS_PER_WHOLE);
            rec.beatUnit = 0;
            rec.quarterPerMin = sPerRhT2quPerMin(tempoMap.getTempoAtRhythmT(t.getD()));
            records.append(rec);
        }
        m_exportDoc->setTempoRecords(records, QString());
        return;
    }
    const double sPerWhole = tempoMap.rhythmT2Time(end.getD()) / end.getD();
    const int quarterPerMin = std::max(10, std::min(720, roundHalfUp(sPerRhT2quPerMin(sPerWhole))));
    const TSelection sel;
    ScoreSysProps props;
    m_exportDoc->getSysProps(sel, props);
    props.tempo = quarterPerMin;
    m_exportDoc->setSysProps(sel, props, QString());
}

// Title on the first page and page numbers on the others, centred over the area within the
// margins; "#" is the score library's placeholder for the page number.
void RecogExport::insertTexts()
{
    const QMargins margins = m_settings.correctedMargins();
    const double centre = (m_settings.effPageWidth() - margins.left() - margins.right()) * 0.5;
    auto addText = [&](const QString& text, int points, int weight, double y, int everyPage, int skipFirst) {
        StaffCoreDrawObj* obj =
            m_exportDoc->insertNewDrawObj(wholeScoreSelection(), StaffCoreDrawObj::typeText, QString(), QByteArray(), nullptr);
        if (!obj)
            return;
        DrawObjProps props;
        obj->getProps(props);
        props.text = text;
        props.font.font = QFont();
        props.font.font.setPointSize(points);
        props.font.font.setWeight(weight);
        props.font.sizeMode = 4;
        props.x = centre;
        props.y = y;
        props.align = 1;
        props.everyPage = everyPage;
        props.skipFirstPage = skipFirst;
        obj->setProps(props, QString());
    };
    if (!m_settings.title.isEmpty())
        addText(m_settings.title, 15, QFont::Bold, 600, 0, 0);
    if (m_settings.pageNumbers)
        addText(QStringLiteral("#"), 11, QFont::Normal,
                m_settings.effPageHeight() - margins.top() - margins.bottom() + 600, 1, 1);
}

void RecogExport::switchOnBarNumbers()
{
    ScoreProps props;
    m_exportDoc->getScoreProps(props);
    props.barNumberMode = 1;
    props.barNumberDist = 8;
    props.barNumberFont.font.setPointSize(11);
    m_exportDoc->setScoreProps(props, QString());
}

bool RecogExport::checkUpToDate(QString& err) const
{
    if (!needsUpdate())
        return true;
    err = tr("Interner Fehler: Export-Dokument ist nicht auf dem neuesten Stand.");
    return false;
}

bool RecogExport::saveExportDoc(StaffCoreView* /*view*/, QString& err)
{
    if (!checkUpToDate(err))
        return false;
    if (m_settings.fileName.isEmpty()) {
        err = tr("Fehler: Keine Datei angegeben.");
        return false;
    }
    const QString fileName = m_settings.completeFileName();
    if (QFileInfo(fileName).isRelative()) {
        err = tr("Fehler: Der Dateiname muss eine Pfadangabe enthalten.");
        return false;
    }
    return writeExportDoc(fileName, err);
}

bool RecogExport::writeExportDoc(const QString& path, QString& err)
{
    if (!checkUpToDate(err) || !checkTarget(path, err))
        return false;
    if (m_settings.format == RecogExportSettings::FormatPdf)
        return savePdf(path, err);
    const int type = m_settings.format == RecogExportSettings::FormatScore ? StaffCore::fileTypeMrvx
                                                                            : StaffCore::fileTypeMusicXml;
    if (!scoreLibrary().saveDoc(m_exportDoc, path, type, nullptr, true, true)) {
        err = scoreLibrary().lastError();
        return false;
    }
    return true;
}

bool RecogExport::checkTarget(const QString& path, QString& err)
{
    if (!RefuseMissingFolderFirst)
        return true;
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir()) {
        err = tr("Fehler: Der Ordner \"%1\" existiert nicht.").arg(QDir::toNativeSeparators(folder.filePath()));
        return false;
    }
    QString reason;
    if (target.isDir())
        reason = tr("Unter diesem Namen gibt es bereits einen Ordner.");
    else if (target.exists() && !target.isWritable())
        reason = tr("Die vorhandene Datei ist schreibgeschützt.");
    else if (!folderTakesNewFiles(folder.filePath()))
        reason = tr("Im Ordner \"%1\" dürfen keine Dateien angelegt werden.")
                     .arg(QDir::toNativeSeparators(folder.filePath()));
    if (reason.isEmpty())
        return true;
    err = tr("Fehler: Die Datei \"%1\" kann nicht geschrieben werden: %2")
              .arg(QDir::toNativeSeparators(target.absoluteFilePath()), reason);
    return false;
}

// The PDF writer writes as it goes, so it gets a file beside the target that replaces the
// target only once the whole score is printed: a failure keeps the old file. The score library
// prints from the score itself, with the drawing its view shows; no view is needed.
bool RecogExport::savePdf(const QString& fileName, QString& err)
{
    bool printed = false;
    QString reason;
    const bool saved = saveAtomically(
        fileName,
        [&](QIODevice& file) {
            QPdfWriter writer(&file);
            writer.setCreator(QCoreApplication::applicationName());
            writer.setTitle(m_settings.title);
            printed = StaffCoreEngraver(*m_exportDoc).savePDF(writer, err);
            return printed;
        },
        &reason);
    // A score the engraver refused keeps the engraver's message.
    if (!saved && (printed || !reason.isEmpty()))
        err = tr("Fehler: Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(fileName, reason);
    return saved;
}

bool RecogExport::sendToMorvane(QString& err)
{
    if (!checkUpToDate(err))
        return false;
    MrvHelper::MrvIPCServerInfo server;
    if (!MrvHelper::MrvIPCMorvaneClient::editorAvailable(server, &err))
        return false;
    MrvHelper::MrvIPCMorvaneClient client(MrvHelper::MrvIPCMorvaneClient::kPrgName, server.version, nullptr);
    if (!client.makeSureConnected(20)) {
        err = client.lastError();
        return false;
    }
    QString title = m_settings.title;
    if (title.isEmpty())
        title = tr("%1-Import").arg(PRG_SHORT_NAME);
    // The score goes through a folder only this user can enter (made afresh, removed with all it
    // holds at the end), so that nobody can put a file of their own in its place.
    QTemporaryDir handOverDir;
    const QString tempFile = handOverDir.isValid() ? buildTempFileName(QDir(handOverDir.path()), QStringLiteral("temp"),
                                                                       QStringLiteral(".mrvx"))
                                                   : QString();
    if (tempFile.isEmpty()) {
        err = tr("Fehler: Die temporäre Datei für die Übergabe kann nicht angelegt werden.");
        return false;
    }
    if (!scoreLibrary().saveDoc(m_exportDoc, tempFile, StaffCore::fileTypeMrvx, nullptr, true, true)) {
        err = scoreLibrary().lastError();
        return false;
    }
    const int result = client.OpenFileAsNewEx(tempFile, true, true, title, nullptr);
    QFile::remove(tempFile);
    if (result < 0) {
        err = client.lastError();
        return false;
    }
    if (result > 0) {
        err = tr("Unbekannter Fehler bei der Übernahme nach morvane.");
        return false;
    }
    client.ActivateMainWindow();
    return true;
}
