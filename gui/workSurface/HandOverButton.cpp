/*
 * A tool button that hands the engine's current score over through sendToMorvane and reports any
 * failure in a message box.
 */
#include "gui/workSurface/HandOverButton.h"

#include "gui/managers/IconManager.h"
#include "gui/managers/WaitCursor.h"
#include "gui/managers/messageBoxes.h"
#include "gui/workSurface/ExportSettingsEditor.h"
#include "gui/workSurface/tabPageTools.h"

HandOverButton::HandOverButton(ExportSettingsEditor* editor, QWidget* parent)
    : QToolButton(parent)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("buMorvane"));
    setText(tr("Nach morvane übernehmen"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (IconManager* icons = IconManager::current())
        setIcon(icons->icon(QStringLiteral("morvane")));
    markMainButton(this);
    connect(this, &QToolButton::clicked, this, &HandOverButton::on_buMorvane);
    // Re-evaluates the enabled state on every editor refresh, using the same condition as the
    // export button.
    connect(m_editor, &ExportSettingsEditor::si_refreshed, this, [this] { setEnabled(m_editor->canExport()); });
    setEnabled(m_editor->canExport());
}

void HandOverButton::on_buMorvane()
{
    QString error;
    bool sent = false;
    {
        // The wait cursor ends before any error box appears.
        WaitCursor wait(false);
        sent = m_editor->exporter().sendToMorvane(error);
    }
    if (!sent)
        showMsgBoxCrit(this, QString(), tr("Nach morvane übernehmen"), plainMsgText(error), QMessageBox::Ok);
}
