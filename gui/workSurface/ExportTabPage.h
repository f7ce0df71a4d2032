#pragma once
// The "Export" page of the work surface: names the export file, chooses its format and writes
// the score. Name and format are stored as undoable steps like every export setting; they never
// make the preview rebuild. The export itself writes the engine's current score, which is up to
// date whenever the button is enabled.

#include <QWidget>

class ExportSettingsEditor;
class HelpField;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
namespace MrvHelper {
class ActionToolButton;
}

class ExportTabPage : public QWidget
{
    Q_OBJECT

public:
    ExportTabPage(ExportSettingsEditor* editor, QWidget* parent = nullptr);

    QLineEdit* edExportFileName = nullptr;
    QPushButton* buExportFileName = nullptr;
    QRadioButton* rbFormatMrvXML = nullptr;
    QRadioButton* rbFormatMusicXML = nullptr;
    QRadioButton* rbFormatPDF = nullptr;
    HelpField* hfFormatMrvXML = nullptr;
    HelpField* hfFormatMusicXML = nullptr;
    HelpField* hfFormatPDF = nullptr;
    QButtonGroup* bgrpFormat = nullptr;
    MrvHelper::ActionToolButton* buExport = nullptr;
    QCheckBox* chkOpenAfterExport = nullptr;
    // What the last export wrote, until the target changes.
    QLabel* lbExportResult = nullptr;
    QToolButton* buHelpExport = nullptr;

public slots:
    // "openAfterExport" in the work surface's settings group.
    void readSettings();
    void writeSettings();

protected slots:
    void on_edExportFileName(const QString& s);
    void on_buExportFileName();
    void on_buExport();
    void on_syncGuiChanged(QObject* pItem);
    void on_refreshed();

private:
    void buildForm();
    QRadioButton* addFormatRow(class QGridLayout* grid, int format, const char* name, const QString& text,
                               HelpField*& help, const QString& helpText);

    void showResult(const QString& text);

    ExportSettingsEditor* m_editor;
    QString m_exportedFile; // the file the result label speaks of
};
