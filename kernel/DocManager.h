#pragma once

#include "kernel/ExampleFile.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class AbstractDoc;

// Opens, finds, saves and closes the documents, which it owns, and keeps the current one and
// the list of example recordings. Every refusal leaves its message in lastError() and returns
// null or false; nothing is shown here. "CANCEL" means the user cancelled inside a document's
// load and is not to be shown.
class DocManager : public QObject
{
    Q_OBJECT

public:
    // Registers itself in the owner's guarded pointer and as the current manager.
    explicit DocManager(QPointer<DocManager>& owner);
    // Releases the lists only: the owner closes the documents first.
    ~DocManager() override;

    // The manager the documents ask (the kernel creates exactly one); null when none exists.
    static DocManager* current();
    // The folder of the example recordings.
    static QString examplesDir();

    // Picks the document type by suffix and loads the file; null on failure. The path is taken
    // by value: loading runs dialogs and event loops, and the document is named after the file
    // it was read from, whatever the caller's string holds by then.
    AbstractDoc* openDoc(QString path);
    // Builds a research document of that name (not a file path) and makes it current; null
    // with the message in lastError() when its files are missing or damaged.
    AbstractDoc* openForschungDoc(QString name);
    bool saveDoc(AbstractDoc* doc, const QString& path);
    // Makes the next document current, deletes the document and reports its old pointer.
    void closeDoc(AbstractDoc* doc);
    // The open document other than `except` whose real file name is the path. With
    // `audioSuffixCheck` an audio path never matches: every audio file opens as a new project.
    AbstractDoc* findDoc(const QString& path, const AbstractDoc* except, bool audioSuffixCheck) const;

    void setCurrDoc(AbstractDoc* doc);
    AbstractDoc* currDoc() const { return curr; }
    QList<AbstractDoc*> docs() const { return openDocs; }
    QList<ExampleFile> exampleFiles() const { return examples; }
    QString lastError() const { return error; }

    int exampleFilesInd(const QString& path) const;
    // The file name part of the path, or with `useExampleNames` an example's display name.
    QString fileNameWithoutPath(const QString& path, bool useExampleNames) const;

    // A new, untitled document of the type.
    AbstractDoc* createEmptyDoc(int type);

signals:
    void si_docCreated(AbstractDoc* doc);
    void si_currDocChanged(AbstractDoc* doc);
    // The pointer is that of a document already deleted: compare it, never use it.
    void si_docClosed(AbstractDoc* doc);

private:
    void addDoc(AbstractDoc* doc);

    QList<ExampleFile> examples;
    QList<AbstractDoc*> openDocs;
    AbstractDoc* curr = nullptr;
    int untitledCount = 0;
    QString error;
};
