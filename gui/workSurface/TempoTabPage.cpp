/*
 * Builds the Tempo page as two exclusive radio buttons in a QButtonGroup that the export-settings
 * editor's binding ties to tempoFluctuating. A change the binding reports for this group is stored
 * as the step Tempo and followed by the editor's preview request. The page is enabled only while
 * the editor has a document, checked again on every si_refreshed.
 */
#include "gui/workSurface/TempoTabPage.h"

#include "gui/workSurface/ExportSettingsEditor.h"
#include "gui/workSurface/tabPageTools.h"
#include "mrvHelper/GuiDataSync.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TempoTabPage::TempoTabPage(ExportSettingsEditor* editor, QWidget* parent)
    : QWidget(parent)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("tabPageTempo"));
    auto* page = new QVBoxLayout(this);
    auto* group = new QGroupBox(tr("Tempo für die Notendatei"));
    auto* tempo = new QVBoxLayout(group);
    tempo->setSpacing(12);
    rbTempoUniform = new QRadioButton(tr("&Gleichförmig (Mittelwert des Originals)"));
    rbTempoUniform->setObjectName(QStringLiteral("rbTempoUniform"));
    rbTempoDynamic = new QRadioButton(tr("Mit &Schwankungen (wie Original)"));
    rbTempoDynamic->setObjectName(QStringLiteral("rbTempoDynamic"));
    auto* note = new QLabel(tr("(wirkt sich erst beim Vorspiel im Notensatzprogramm aus)"));
    tempo->addWidget(rbTempoUniform);
    tempo->addWidget(rbTempoDynamic);
    tempo->addStretch();
    tempo->addWidget(note);
    page->addWidget(group);
    page->addStretch();
    buHelpTempo = addHelpRow(page, QStringLiteral("buHelpTempo"), QStringLiteral("tabTempo"));

    bgrpTempo = new QButtonGroup(this);
    bgrpTempo->setObjectName(QStringLiteral("bgrpTempo"));
    // Uniform gets id 0 and fluctuating id 1 in the group the binding reads.
    bgrpTempo->addButton(rbTempoUniform, 0);
    bgrpTempo->addButton(rbTempoDynamic, 1);
    m_editor->binding().addItem(bgrpTempo, &m_editor->settings().tempoFluctuating);
    connect(&m_editor->binding(), &MrvHelper::GuiDataSync::si_guiChanged, this, &TempoTabPage::on_syncGuiChanged);
    connect(m_editor, &ExportSettingsEditor::si_refreshed, this, [this] { setEnabled(m_editor->doc()); });
    setEnabled(m_editor->doc());
}

void TempoTabPage::on_syncGuiChanged(QObject* pItem)
{
    // The editor's binding reports changes of any item bound to it; only this group's changes are
    // stored here.
    if (pItem != bgrpTempo)
        return;
    m_editor->store(tr("Tempo"));
    emit m_editor->si_previewNow();
}
