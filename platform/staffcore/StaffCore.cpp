/*
 * Keeps the list of documents it created and mediates every file operation on them. openDoc reads
 * a whole score file into a ScoreContent through MrvxFile before any document exists, then creates
 * the document and hands it the content. saveDoc checks its arguments, then writes through
 * saveAtomically with either the MrvxFile writer or MusicXmlExport. Every failure goes through
 * fail, which stores the message for lastError and returns false. The destructor deletes every
 * document that closeDoc has not removed.
 */
#include "StaffCore.h"
#include "MrvxFile.h"
#include "MusicXmlExport.h"
#include "StaffCoreDoc.h"
#include "atomicSave.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

// All messages of this file are looked up under the one translation context "StaffCore".
QString tr(const char* text)
{
    return QCoreApplication::translate("StaffCore", text);
}

} // namespace

StaffCore::StaffCore(const QString& language, const QString& pluginDir)
    : m_language(language), m_pluginDir(pluginDir)
{
}

StaffCore::~StaffCore()
{
    // Only documents still in the list are deleted; closeDoc has already removed and deleted the
    // others, so none is deleted twice.
    qDeleteAll(m_docs);
}

int StaffCore::intDurToStep(int noteValue)
{
    int step = 0;
    // v doubles while step counts up, so 8 is matched at v = 1, 2, 4, 8, giving step 3.
    for (int v = 1; v <= 32; v *= 2, ++step) {
        if (v == noteValue)
            return step;
    }
    return -1;
}

bool StaffCore::fail(const QString& message)
{
    // Returning false lets callers write "return fail(...)" as their failure result.
    m_lastError = message;
    return false;
}

StaffCoreDoc* StaffCore::createEmptyDoc(const QString& name)
{
    StaffCoreDoc* doc = new StaffCoreDoc(name);
    m_docs.append(doc);
    return doc;
}

StaffCoreDoc* StaffCore::openDoc(const QString& fileName, const QString& format)
{
    // The leading dot is optional and case is ignored, so ".MRVX" and "mrvx" are both accepted.
    const QString ext = format.startsWith('.') ? format.mid(1) : format;
    if (ext.compare(QLatin1String("mrvx"), Qt::CaseInsensitive) != 0) {
        fail(tr("Das Dateiformat \"%1\" kann nicht gelesen werden.").arg(format));
        return nullptr;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(tr("Die Datei \"%1\" kann nicht geöffnet werden: %2").arg(fileName, file.errorString()));
        return nullptr;
    }
    ScoreContent content;
    QString err;
    // The file is parsed before a document is created, so a failed read adds nothing to m_docs.
    if (!MrvxFile::read(&file, content, err)) {
        fail(tr("Die Datei \"%1\" ist keine gültige Partiturdatei: %2").arg(fileName, err));
        return nullptr;
    }
    // completeBaseName drops only the last suffix, so "song.v2.mrvx" becomes "song.v2"; setData
    // keeps this name rather than the one read from the file.
    StaffCoreDoc* doc = createEmptyDoc(QFileInfo(fileName).completeBaseName());
    doc->setData(content);
    return doc;
}

bool StaffCore::saveDoc(StaffCoreDoc* doc, const QString& fileName, int fileType, int* fileVersion,
                        bool withDivision, bool replaceExisting)
{
    if (!doc)
        return fail(tr("Kein Dokument zum Speichern."));
    if (fileType != fileTypeMrvx && fileType != fileTypeMusicXml)
        return fail(tr("Der Dateityp %1 wird nicht unterstützt.").arg(fileType));
    if (fileType == fileTypeMusicXml && doc->numStaves() == 0)
        return fail(tr("Eine Partitur ohne Notenzeilen kann nicht als MusicXML gespeichert werden."));
    if (!replaceExisting && QFileInfo::exists(fileName))
        return fail(tr("Die Datei \"%1\" existiert bereits.").arg(fileName));
    QString reason;
    // The callback writes into the device saveAtomically provides, and reason receives its error
    // text when the save fails.
    const bool saved = saveAtomically(
        fileName,
        [&](QIODevice& file) {
            if (fileType == fileTypeMrvx)
                MrvxFile::write(*doc, &file, withDivision);
            else
                MusicXmlExport(*doc, m_encodingSoftware).write(&file);
            return true;
        },
        &reason);
    if (!saved)
        return fail(tr("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(fileName, reason));
    if (fileVersion)
        *fileVersion = fileType == fileTypeMrvx ? MrvxFile::VERSION : 400;
    return true;
}

void StaffCore::closeDoc(StaffCoreDoc* doc)
{
    // removeOne is false for a document that is not in the list or was already closed, and then
    // nothing is deleted.
    if (m_docs.removeOne(doc))
        delete doc;
}
