#pragma once

#include "kernel/DocFileInfo.h"

#include <QObject>
#include <QString>
#include <QVariant>

// Base of an open document: its file name, whether that name is a real path, whether the
// content differs from the saved state, and the opaque view state saved with it. Each document
// type implements load and save; the document manager creates, drives and deletes documents.
class AbstractDoc : public QObject
{
    Q_OBJECT

public:
    enum DocType { DocTypeRecog = 0, DocTypeSound = 1 };

    AbstractDoc();

    virtual int docType() const = 0;
    // Both return false with a message (or "CANCEL" when the user cancelled) in `error`.
    virtual bool load(const QString& path, QString& error) = 0;
    virtual bool save(const QString& path, QString& error) = 0;

    // A new document of the type; null for a type without a document class.
    static AbstractDoc* createDoc(int type);
    // The suffixes and dialog filters of a type; `audioOnly` keeps only the audio entries.
    static DocFileInfo docFileInfo(int type, bool audioOnly);
    // The first type (0, then 1) that opens (or, `forSaving`, saves) the suffix, ignoring case.
    static bool findDocTypeForFileExt(const QString& suffix, bool forSaving, int& type);

    void setFileName(const QString& path);
    const QString& fileName() const { return docFileName; }
    void setHasRealFileName(bool real);
    bool hasRealFileName() const { return realFileName; }
    // What the user sees as the document's name.
    QString title() const;

    void setModified(bool modified);
    bool isModified() const { return modifiedFlag; }

    // Whether the document is one of the shipped example recordings, opened as it is; a project
    // saved from it is the user's own.
    void setExample(bool example);
    bool isExample() const { return exampleFlag; }

    // The view state is the GUI's record, registered by the GUI under ViewStateTypeName; a
    // project holding a view state of any other type is damaged.
    static constexpr const char* ViewStateTypeName = "RecogViewGuiData";
    void setGuiData(const QVariant& data) { viewState = data; }
    const QVariant& guiData() const { return viewState; }

signals:
    void si_nameChanged();
    void si_modifiedChanged(bool modified);
    void si_exampleChanged(bool example);
    // The content changed; the argument carries the change flags of the edit.
    void si_changed(int flags);

private:
    QString docFileName;
    bool realFileName = false;
    bool modifiedFlag = false;
    bool exampleFlag = false;
    QVariant viewState;
};
