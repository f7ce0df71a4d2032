#pragma once
// The button under the preview that hands the current score to the score editor, without a
// file name or format. Enabled like the export: a document, an up-to-date score and no
// background recognition.

#include <QToolButton>

class ExportSettingsEditor;

class HandOverButton : public QToolButton
{
    Q_OBJECT

public:
    HandOverButton(ExportSettingsEditor* editor, QWidget* parent = nullptr);

protected slots:
    void on_buMorvane();

private:
    ExportSettingsEditor* m_editor;
};
