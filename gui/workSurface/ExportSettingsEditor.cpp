/*
 * Keeps a working copy of one document's export settings and hands it to the export engine and the
 * bound controls. store turns an edit into an undoable operation; the document's change signal
 * then copies the stored settings back and calls refresh, which emits si_refreshed for the pages.
 */
#include "gui/workSurface/ExportSettingsEditor.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogOp.h"
#include "kernel/recogDoc/RecogOpRecogExportSett.h"
#include "mrvHelper/GuiDataSync.h"

ExportSettingsEditor::ExportSettingsEditor(QObject* parent, RecogExport* exporter)
    : QObject(parent)
    , m_binding(new MrvHelper::GuiDataSync)
    , m_ownExporter(exporter ? nullptr : new RecogExport)
    , m_exporter(exporter ? exporter : m_ownExporter.get())
{
}

ExportSettingsEditor::~ExportSettingsEditor() = default;

void ExportSettingsEditor::setDoc(RecogDoc* doc)
{
    if (doc != m_doc) {
        if (m_doc) {
            disconnect(m_doc, nullptr, this, nullptr);
            disconnect(m_doc->editor.get(), nullptr, this, nullptr);
        }
        // This runs on every switch of document, including a switch to null, so no score of the
        // previous document survives.
        m_exporter->invalidateExportDoc();
        m_doc = doc;
        if (m_doc) {
            connect(m_doc, &AbstractDoc::si_changed, this, &ExportSettingsEditor::on_docChanged);
            connect(m_doc->editor.get(), &RecogEditor::si_finishingChanged, this,
                    &ExportSettingsEditor::on_finishingChanged);
        }
    }
    // This also runs when the document is the same, re-reading its stored settings. With no
    // document, the last working copy stays.
    if (m_doc)
        m_settings = m_doc->exportSettings;
    refresh();
}

RecogDoc* ExportSettingsEditor::doc() const
{
    return m_doc;
}

void ExportSettingsEditor::setSelectionHooks(std::function<RecogSel()> source,
                                             std::function<void(const RecogSel&)> sink)
{
    m_selSource = std::move(source);
    m_selSink = std::move(sink);
}

void ExportSettingsEditor::store(const QString& name)
{
    if (!m_doc)
        return;
    // Without a source the operation starts from an empty selection. The same variable is handed
    // to the sink after execOp.
    RecogSel sel = m_selSource ? m_selSource() : RecogSel();
    m_doc->editor->execOp(new RecogOpRecogExportSett(m_doc, sel, m_settings), name, sel);
    if (m_selSink)
        m_selSink(sel);
}

bool ExportSettingsEditor::canExport() const
{
    return m_doc && !m_exporter->needsUpdate() && !m_doc->editor->isFinishing();
}

void ExportSettingsEditor::refresh()
{
    // The engine gets the settings before the controls and pages update, so si_refreshed listeners
    // see it current.
    m_exporter->setSettings(m_settings);
    m_binding->updateGui();
    emit si_refreshed();
}

void ExportSettingsEditor::on_docChanged(int flags)
{
    // The score depends on the whole document; only a change of the export settings alone may
    // keep it (the engine itself compares the settings it was built with).
    if (flags != RecogOp::ChangedExport)
        m_exporter->invalidateExportDoc();
    m_settings = m_doc->exportSettings;
    refresh();
}

void ExportSettingsEditor::on_finishingChanged(bool)
{
    // canExport depends on isFinishing, so the pages re-read it at each start and end of the
    // background recognition.
    refresh();
}
