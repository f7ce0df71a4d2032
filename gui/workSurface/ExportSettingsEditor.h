#pragma once
// The working copy of the current document's export settings that the layout, tempo and export
// pages edit together, the binding of their controls to it, and the export engine that builds
// and writes the score from it.
//
// Every change the user makes is stored as one undoable export-settings operation in the
// document; the document's change notification then copies the stored settings back and
// refreshes all pages, so the pages never drift from the document. A change of content other
// than the export settings alone drops the engine's score, so that the next preview rebuilds it.
//
// The owner (the work surface) chooses the document and, optionally, where an edit takes its
// selection from and where the resulting selection goes (the current view). GUI thread only.

#include "kernel/recogDoc/RecogExport.h"
#include "kernel/recogDoc/RecogSel.h"
#include "score/RecogExportSettings.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class RecogDoc;
class StaffCoreView;
namespace MrvHelper {
class GuiDataSync;
}

class ExportSettingsEditor : public QObject
{
    Q_OBJECT

public:
    // Without an engine the editor makes and owns its own; a given one must outlive the editor.
    explicit ExportSettingsEditor(QObject* parent = nullptr, RecogExport* exporter = nullptr);
    ~ExportSettingsEditor() override;

    // The document whose settings are edited (null: none). A different document drops the
    // engine's score. Refreshes the pages.
    void setDoc(RecogDoc* doc);
    RecogDoc* doc() const;

    // Where an edit's starting selection comes from and where the resulting one goes; without
    // them an edit starts from an empty selection and drops the result.
    void setSelectionHooks(std::function<RecogSel()> source, std::function<void(const RecogSel&)> sink);

    // The working copy; bound controls write into it directly.
    RecogExportSettings& settings() { return m_settings; }
    MrvHelper::GuiDataSync& binding() { return *m_binding; }
    RecogExport& exporter() { return *m_exporter; }
    const RecogExport& exporter() const { return *m_exporter; }

    // The view a PDF is printed through (the preview); null lets the engine use its own.
    void setPrintView(StaffCoreView* view) { m_printView = view; }
    StaffCoreView* printView() const { return m_printView; }

    // Stores the working copy in the document as one undoable step under the name.
    void store(const QString& name);

    // A document is current, its score is up to date and no background recognition runs.
    bool canExport() const;

    // Hands the copy to the engine, sets the bound controls and lets the pages refresh
    // (si_refreshed). Signals of the controls stay blocked, so a refresh never stores anything.
    void refresh();

signals:
    // After every refresh: the pages set their unbound controls and buttons.
    void si_refreshed();
    // A change whose preview should be rebuilt now rather than after the typing pause.
    void si_previewNow();

private slots:
    void on_docChanged(int flags);
    void on_finishingChanged(bool running);

private:
    QPointer<RecogDoc> m_doc;
    RecogExportSettings m_settings;
    std::unique_ptr<MrvHelper::GuiDataSync> m_binding;
    std::unique_ptr<RecogExport> m_ownExporter;
    RecogExport* m_exporter;
    StaffCoreView* m_printView = nullptr;
    std::function<RecogSel()> m_selSource;
    std::function<void(const RecogSel&)> m_selSink;
};
