#pragma once

#include <QList>
#include <QMap>
#include <QString>

class StaffCoreDoc;

// The score library's entry object: creates, opens, saves and closes score documents.
// Documents belong to the caller until closeDoc; the library deletes the ones left open when
// it is destroyed.
class StaffCore
{
public:
    // File types of saveDoc.
    enum FileType { fileTypeMrvx = 9, fileTypeMusicXml = 11 };

    StaffCore() = default;
    StaffCore(const QString& language, const QString& pluginDir);
    ~StaffCore();
    StaffCore(const StaffCore&) = delete;
    StaffCore& operator=(const StaffCore&) = delete;

    StaffCoreDoc* createEmptyDoc(const QString& name);
    // Opens a score file; format is the extension that names its format (".mrvx"). Null on
    // failure, with the reason in lastError().
    StaffCoreDoc* openDoc(const QString& fileName, const QString& format);
    // Writes a document as type 9 (our XML score format) or 11 (MusicXML). withDivision keeps
    // the system and page division in a type 9 file (otherwise it holds one system);
    // replaceExisting allows an existing file to be replaced. The file is replaced only once
    // it is completely written. fileVersion, when given, receives the format version written.
    bool saveDoc(StaffCoreDoc* doc, const QString& fileName, int fileType, int* fileVersion,
                 bool withDivision, bool replaceExisting);
    void closeDoc(StaffCoreDoc* doc);
    QString lastError() const { return m_lastError; }

    // Name and version of the program, written into exported files.
    void setEncodingSoftware(const QString& text) { m_encodingSoftware = text; }
    QString encodingSoftware() const { return m_encodingSoftware; }
    void setSpecialDir(int which, const QString& dir) { m_specialDirs[which] = dir; }
    QString specialDir(int which) const { return m_specialDirs.value(which); }
    QString language() const { return m_language; }

    // Duration step of a note value given as the denominator of a whole note:
    // 1 whole -> 0, 2 half -> 1, 4 quarter -> 2, ... 32 -> 5. Values that are no power of two
    // from 1 to 32 have no step: -1.
    static int intDurToStep(int noteValue);

private:
    bool fail(const QString& message);

    QList<StaffCoreDoc*> m_docs;
    QString m_lastError;
    QString m_encodingSoftware;
    QString m_language;
    QString m_pluginDir;
    QMap<int, QString> m_specialDirs;
};
