/*
 * Implements the document base: a factory by type number, a file-type table that only the
 * recognition type fills, and setters that emit their change signal only when the stored value
 * really changes, so repeated calls stay silent.
 */
#include "kernel/AbstractDoc.h"

#include "kernel/DocManager.h"
#include "kernel/SoundDoc.h"
#include "kernel/recogDoc/RecogDoc.h"

#include <QFileInfo>

AbstractDoc::AbstractDoc() : docFileName(tr("Unbenannt")) {}

AbstractDoc* AbstractDoc::createDoc(int type)
{
    switch (type) {
    case DocTypeRecog:
        return new RecogDoc;
    case DocTypeSound:
        return new SoundDoc;
    default:
        return nullptr;
    }
}

// The sound type gets an empty table, so it opens and saves no suffix through it. The project
// entries come first, so without audioOnly the project filter heads the dialog list.
DocFileInfo AbstractDoc::docFileInfo(int type, bool audioOnly)
{
    DocFileInfo info;
    if (type != DocTypeRecog)
        return info;
    const QString projectFilter = tr("morvane notara-Projekte (*.mrvnp)");
    if (!audioOnly) {
        info.loadExts << "mrvnp";
        info.loadFilters << projectFilter;
        info.saveExts << "mrvnp";
        info.saveFilters << projectFilter;
    }
    info.loadExts << "mp3"
                  << "wav";
    info.loadFilters << tr("Audio-Dateien (*.mp3 *.wav)") << tr("MP3-Dateien (*.mp3)") << tr("WAV-Dateien (*.wav)");
    return info;
}

// The sound type's table is empty, so any match here is the recognition type: "WAV" yields type 0.
bool AbstractDoc::findDocTypeForFileExt(const QString& suffix, bool forSaving, int& type)
{
    for (int t : {DocTypeRecog, DocTypeSound}) {
        const DocFileInfo info = docFileInfo(t, false);
        if (forSaving ? info.canSave(suffix) : info.canLoad(suffix)) {
            type = t;
            return true;
        }
    }
    return false;
}

void AbstractDoc::setFileName(const QString& path)
{
    if (path == docFileName)
        return;
    docFileName = path;
    emit si_nameChanged();
}

void AbstractDoc::setHasRealFileName(bool real)
{
    if (real == realFileName)
        return;
    realFileName = real;
    emit si_nameChanged();
}

// Without a real file name the stored name is a placeholder such as "Unbenannt 2" and is shown
// whole. With one, only the file name part is shown, or an example's display name through the
// current manager.
QString AbstractDoc::title() const
{
    if (!realFileName)
        return docFileName;
    // An example recording shows its display name.
    const DocManager* manager = DocManager::current();
    return manager ? manager->fileNameWithoutPath(docFileName, true) : QFileInfo(docFileName).fileName();
}

void AbstractDoc::setModified(bool modified)
{
    if (modified == modifiedFlag)
        return;
    modifiedFlag = modified;
    emit si_modifiedChanged(modified);
}

void AbstractDoc::setExample(bool example)
{
    if (example == exampleFlag)
        return;
    exampleFlag = example;
    emit si_exampleChanged(example);
}
