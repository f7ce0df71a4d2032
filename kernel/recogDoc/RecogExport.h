#pragma once
// The export engine: builds a score of the score library from a recognition document and its
// export settings, keeps it while neither the document nor the layout-relevant settings change,
// saves it as our XML score format, MusicXML or PDF, and hands it to the score editor.
//
// The engine does no music computation of its own: chords and rests come from the score table,
// staves and voices from the voice table, the key from the tone table, time signature, upbeat
// and tempo from the beat table. It does not watch the document; its owner calls
// invalidateExportDoc on content changes and setSettings on settings changes.
//
// Score documents belong to the score library. invalidateExportDoc only forgets the current score:
// a preview may still show it until the next build hands it the new one. So a build keeps the
// score built before it alive and closes every older one; the rest is closed when the engine is
// destroyed. Memory therefore stays flat however many edits rebuild the score. GUI thread only.

#include "score/RecogExportSettings.h"

#include <QObject>
#include <QVector>

class RecogDoc;
class StaffCoreDoc;
class StaffCoreView;

class RecogExport : public QObject
{
    Q_OBJECT
public:
    RecogExport();
    ~RecogExport() override;

    // The score is not rebuilt here; needsUpdate tells whether it must be.
    void setSettings(const RecogExportSettings& settings) { m_settings = settings; }
    RecogExportSettings settings() const { return m_settings; }

    StaffCoreDoc* currExportDoc() const { return m_exportDoc; }
    // The next update builds a new score; the current one stays alive until the build after it.
    void invalidateExportDoc() { m_exportDoc = nullptr; }
    // No score, or settings changed beyond file name and format since it was built.
    bool needsUpdate() const;
    // The up-to-date score, built anew when needed.
    StaffCoreDoc* updateExportDoc(RecogDoc* doc);

    // Writes the current score to the settings' complete file name in their format. A failure
    // keeps any existing file as it was. The caller's score view (may be null) shows the score;
    // the score library prints the PDF from the score itself, so the view is not used.
    bool saveExportDoc(StaffCoreView* view, QString& err);
    // Writes the current score to path (absolute) in the settings' format, whatever path's
    // suffix; the messages name path. A failure keeps any existing file as it was.
    bool writeExportDoc(const QString& path, QString& err);
    // Whether the target can be written: its folder exists and takes new files, and the target
    // is no folder and no read-only file. False with a message naming the folder or the target
    // otherwise. Checked before a long build, so that the user learns it at once; nothing is
    // left behind and an existing target stays as it is.
    static bool checkTarget(const QString& path, QString& err);
    // Hands the current score to the score editor over IPC.
    bool sendToMorvane(QString& err);

    // The scores of this engine still open, oldest first: the last two built at most.
    const QVector<StaffCoreDoc*>& createdDocs() const { return m_createdDocs; }

private:
    // The steps of a build, in the order the score library expects them.
    void createTemplate(const RecogDoc& doc);
    void insertMusic(const RecogDoc& doc);
    void insertFinalBarline();
    void insertTempo(const RecogDoc& doc);
    void insertTexts();
    void switchOnBarNumbers();

    // The current score is missing or was built with other settings: the internal message.
    bool checkUpToDate(QString& err) const;
    bool savePdf(const QString& fileName, QString& err);

    RecogExportSettings m_settings;
    StaffCoreDoc* m_exportDoc = nullptr;
    RecogExportSettings m_builtSettings;
    QVector<StaffCoreDoc*> m_createdDocs;
};
