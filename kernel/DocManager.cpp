/*
 * Keeps the open documents and the current one. openDoc, openForschungDoc and createEmptyDoc all
 * end in addDoc, which appends the document, announces it and makes it current, while closeDoc
 * picks a successor before deleting. Loading goes through makeDoc, which owns a new document until
 * filling succeeds. The manager registers itself in a function-local guarded pointer that
 * current() returns, and every refusal leaves its text in the error member.
 */
#include "kernel/DocManager.h"

#include "fileTools.h"
#include "kernel/AbstractDoc.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"

#include <QFileInfo>

#include <functional>
#include <memory>
#include <new>

namespace {
// A function-local static, created on first use; the QPointer turns null once the manager object
// is destroyed.
QPointer<DocManager>& currentManager()
{
    static QPointer<DocManager> manager;
    return manager;
}

// A document of the type, filled by `fill`; null with the message in `error` when filling fails.
// An empty document already holds the recognition's tables and caches, so memory can run out
// before the file is read at all: that is refused with the message of a recording too long for
// the memory, like memory running out while it is read, and the program goes on.
AbstractDoc* makeDoc(int type, const QString& path, QString& error, const std::function<bool(AbstractDoc&)>& fill)
{
    // The unique_ptr deletes the document on a failed fill or on bad_alloc; release hands it to
    // the caller only after success.
    std::unique_ptr<AbstractDoc> doc;
    try {
        doc.reset(AbstractDoc::createDoc(type));
        // A failed fill returns null with whatever message fill left in error; an unknown type
        // returns null without touching error.
        if (!doc || !fill(*doc))
            return nullptr;
    } catch (const std::bad_alloc&) {
        error = RecogDoc::outOfMemoryMessage(path);
        return nullptr;
    }
    return doc.release();
}

} // namespace

DocManager::DocManager(QPointer<DocManager>& owner)
{
    // The signals carry documents, also to queued receivers and signal spies.
    qRegisterMetaType<AbstractDoc*>();
    owner = this;
    currentManager() = this;
    const QString dir = examplesDir() + "/";
    examples << ExampleFile(dir + "spring.mp3", tr("Beispiel 1 - Frühling.mp3"), false)
             << ExampleFile(dir + "entertainer.mp3", tr("Beispiel 2 - Entertainer.mp3"), false)
             << ExampleFile(dir + "song.mp3", tr("Beispiel 3 - Lied mit Gesang.mp3"), true);
}

DocManager::~DocManager()
{
    // Clears the registration only if no newer manager has replaced it.
    if (currentManager() == this)
        currentManager() = nullptr;
}

DocManager* DocManager::current()
{
    return currentManager();
}

QString DocManager::examplesDir()
{
    // Beside bin/, like every folder of the installed or staged tree.
    return getModuleDirPath(true, 1) + "/examples";
}

AbstractDoc* DocManager::openDoc(QString path)
{
    // The duplicate check uses the audio-suffix exemption, so a project already open is refused
    // while the same mp3 may open again as a new project.
    if (findDoc(path, nullptr, true)) {
        error = tr("Fehler: Es ist bereits eine Datei mit dem Dateinamen '%1' geöffnet.").arg(path);
        return nullptr;
    }
    const QString suffix = QFileInfo(path).suffix();
    int type = 0;
    // QFileInfo::suffix is the part after the last dot, so "a.b.MP3" gives "MP3", which matches
    // without regard to case.
    if (!AbstractDoc::findDocTypeForFileExt(suffix, false, type)) {
        error = tr("Fehler: Unbekannte Dateiendung '%1'.").arg(suffix);
        return nullptr;
    }
    // The lambda captures by reference, so load writes its message straight into the manager's
    // error.
    AbstractDoc* doc = makeDoc(type, path, error, [&](AbstractDoc& made) { return made.load(path, error); });
    if (!doc)
        return nullptr;
    doc->setFileName(path);
    doc->setHasRealFileName(true);
    // Each example path is compared exactly with the full path, so a copy of an example stored
    // elsewhere is an ordinary document.
    doc->setExample(exampleFilesInd(path) >= 0);
    addDoc(doc);
    return doc;
}

// Unlike openDoc, this makes no duplicate check and does not mark the name as a real file name, so
// title() shows the name as given and findDoc never matches it.
AbstractDoc* DocManager::openForschungDoc(QString name)
{
    AbstractDoc* doc = makeDoc(AbstractDoc::DocTypeRecog, name, error, [&](AbstractDoc& made) {
        return static_cast<RecogDoc&>(made).loadForschung(name, error);
    });
    if (!doc)
        return nullptr;
    doc->setFileName(name);
    addDoc(doc);
    return doc;
}

bool DocManager::saveDoc(AbstractDoc* doc, const QString& path)
{
    // The document itself is excluded, so saving under its own name passes; another open document
    // with this real name blocks the save.
    if (findDoc(path, doc, false)) {
        error = tr("Fehler: Die Datei kann nicht unter dem gewünschten Namen '%1' gespeichert werden, da bereits "
                   "eine andere Datei mit diesem Dateinamen geöffnet ist.")
                    .arg(path);
        return false;
    }
    const QString suffix = QFileInfo(path).suffix();
    // The check uses the document's own type: a sound document, whose table is empty, is never
    // saved here.
    if (!AbstractDoc::docFileInfo(doc->docType(), false).canSave(suffix)) {
        error = tr("Fehler: Speichern der Datei im Format '%1' wird nicht unterstützt.").arg(suffix);
        return false;
    }
    if (!doc->save(path, error))
        return false;
    doc->setFileName(path);
    doc->setHasRealFileName(true);
    doc->setExample(exampleFilesInd(path) >= 0);
    // A recognition document clears its modified state through its editor's setSaved; any other
    // type is reset directly.
    if (RecogDoc* recog = qobject_cast<RecogDoc*>(doc))
        recog->editor->setSaved();
    else
        doc->setModified(false);
    return true;
}

void DocManager::closeDoc(AbstractDoc* doc)
{
    if (!doc)
        return;
    AbstractDoc* next = nullptr;
    // With one document open there is no successor, and current becomes null. Otherwise the next
    // one becomes current, wrapping to the first: closing the last of three makes the first
    // current, and a document not in the list also selects the first.
    if (openDocs.size() >= 2) {
        const int at = openDocs.indexOf(doc);
        next = at >= 0 && at + 1 < openDocs.size() ? openDocs[at + 1] : openDocs.first();
    }
    // The current document changes before the deletion, so the current pointer never refers to a
    // deleted document.
    setCurrDoc(next);
    delete doc;
    openDocs.removeAll(doc);
    emit si_docClosed(doc);
}

AbstractDoc* DocManager::findDoc(const QString& path, const AbstractDoc* except, bool audioSuffixCheck) const
{
    if (audioSuffixCheck && AbstractDoc::docFileInfo(AbstractDoc::DocTypeRecog, true).canLoad(QFileInfo(path).suffix()))
        return nullptr;
    for (AbstractDoc* doc : openDocs)
        if (doc != except && doc->hasRealFileName() && doc->fileName() == path)
            return doc;
    return nullptr;
}

void DocManager::setCurrDoc(AbstractDoc* doc)
{
    if (doc == curr)
        return;
    curr = doc;
    emit si_currDocChanged(doc);
}

int DocManager::exampleFilesInd(const QString& path) const
{
    for (int i = 0; i < examples.size(); ++i)
        if (examples[i].path == path)
            return i;
    return -1;
}

QString DocManager::fileNameWithoutPath(const QString& path, bool useExampleNames) const
{
    const int example = useExampleNames ? exampleFilesInd(path) : -1;
    return example >= 0 ? examples[example].name : QFileInfo(path).fileName();
}

AbstractDoc* DocManager::createEmptyDoc(int type)
{
    AbstractDoc* doc = AbstractDoc::createDoc(type);
    if (!doc)
        return nullptr;
    // The counter only grows, so each untitled document of a session gets a new number even after
    // others close.
    ++untitledCount;
    doc->setFileName(tr("Unbenannt %1").arg(untitledCount));
    addDoc(doc);
    return doc;
}

// Receivers of si_docCreated already find the document in docs(), before it becomes current.
void DocManager::addDoc(AbstractDoc* doc)
{
    openDocs.append(doc);
    emit si_docCreated(doc);
    setCurrDoc(doc);
}
