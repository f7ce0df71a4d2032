#pragma once
// The "Tempo" page of the work surface: the exported score carries either one uniform tempo
// (the recording's mean) or the recording's tempo fluctuations. A change is one undoable step
// "Tempo" through the shared export-settings editor.

#include <QWidget>

class ExportSettingsEditor;
class QButtonGroup;
class QRadioButton;
class QToolButton;

class TempoTabPage : public QWidget
{
    Q_OBJECT

public:
    TempoTabPage(ExportSettingsEditor* editor, QWidget* parent = nullptr);

    QRadioButton* rbTempoUniform = nullptr;
    QRadioButton* rbTempoDynamic = nullptr;
    QButtonGroup* bgrpTempo = nullptr;
    QToolButton* buHelpTempo = nullptr;

protected slots:
    void on_syncGuiChanged(QObject* pItem);

private:
    ExportSettingsEditor* m_editor;
};
