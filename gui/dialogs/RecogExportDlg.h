#pragma once
// The export dialog "Notenexport": edits a copy of a document's export settings on four tabs
// beside a live score preview and, on OK, writes the score file. The caller owns the copy and
// decides what to do with it after the dialog; openAndStore does what the program's export
// action does (one undoable step "Exporteinstellungen" when the accepted copy differs).
//
// The preview is rebuilt through the score library, which is expensive: typing in line edits and
// spin boxes only restarts a 500 ms timer, clicks rebuild on the next turn of the event loop, and
// nothing is rebuilt while the settings equal (file aside) those the score was built with.

#include "score/RecogExportSettings.h"

#include <QDialog>
#include <QTimer>

class HelpField;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class RecogDoc;
class RecogExport;
class RecogView;
class ScoreMiniPreview;
namespace MrvHelper {
class GuiDataSync;
class QDoubleSpinBoxX;
}

class RecogExportDlg : public QDialog
{
    Q_OBJECT

public:
    RecogExportDlg(RecogDoc* doc, RecogExportSettings* settings, QWidget* parent = nullptr);
    ~RecogExportDlg() override;

    // Runs the dialog on a copy of the document's settings and, when it was accepted with a
    // changed copy, stores the copy as one undoable step. Returns whether a step was stored.
    static bool openAndStore(RecogDoc* doc, RecogView* view, QWidget* parent);

    RecogExport& exporter() { return *m_exporter; }

    QTabWidget* tabMain = nullptr;
    QLineEdit* edFileName = nullptr;
    QPushButton* buFileName = nullptr;
    QRadioButton* rbFormatMrvXML = nullptr;
    QRadioButton* rbFormatMusicXML = nullptr;
    QRadioButton* rbFormatPDF = nullptr;
    QButtonGroup* bgrpFormat = nullptr;
    HelpField* hfFormatMrvXML = nullptr;
    HelpField* hfFormatMusicXML = nullptr;
    HelpField* hfFormatPDF = nullptr;
    QLineEdit* edTitle = nullptr;
    QComboBox* cbPageFormat = nullptr;
    MrvHelper::QDoubleSpinBoxX* dspPageW = nullptr;
    MrvHelper::QDoubleSpinBoxX* dspPageH = nullptr;
    QRadioButton* rbPortrait = nullptr;
    QRadioButton* rbLandscape = nullptr;
    QButtonGroup* bgrpOrientation = nullptr;
    MrvHelper::QDoubleSpinBoxX* dspMarginTop = nullptr;
    MrvHelper::QDoubleSpinBoxX* dspMarginBottom = nullptr;
    MrvHelper::QDoubleSpinBoxX* dspMarginLeft = nullptr;
    MrvHelper::QDoubleSpinBoxX* dspMarginRight = nullptr;
    QCheckBox* chkPageNumbers = nullptr;
    QCheckBox* chkBarNumbers = nullptr;
    QRadioButton* rbFillOpt = nullptr;
    QRadioButton* rbFillUniform = nullptr;
    QButtonGroup* bgrpFill = nullptr;
    QSpinBox* spBarsPerSys = nullptr;
    QSpinBox* spSysDistTop1 = nullptr;
    QSpinBox* spSysDistBetween = nullptr;
    HelpField* hfDist = nullptr;
    QRadioButton* rbTempoUniform = nullptr;
    QRadioButton* rbTempoDynamic = nullptr;
    QButtonGroup* bgrpTempo = nullptr;
    QCheckBox* chkOpenAfterExport = nullptr;
    HelpField* hfDlg = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    ScoreMiniPreview* viewPreview = nullptr;

public slots:
    void on_edFileName(const QString& s);
    void on_buFileName();
    void on_cbPageFormat(int nInd);
    void on_marginsChanged();
    void on_updateGui();
    void on_syncGuiChanged(QObject* pItem);
    void accept() override;
    void reject() override;

    void updatePreview();
    void readSettings();
    void writeSettings();
    void readGeometry();
    void writeGeometry();

private:
    void buildForm();
    QWidget* buildFilePage();
    QWidget* buildLayoutPage();
    QWidget* buildSystemsPage();
    QWidget* buildTempoPage();
    void bindControls();
    void setTexts();
    // The file name as typed or chosen: a known extension becomes the format.
    void takeFileName(const QString& name, QObject* source);

    RecogDoc* m_doc;
    RecogExportSettings* m_settings;
    RecogExport* m_exporter;
    MrvHelper::GuiDataSync* m_binding;
    QTimer* m_previewTimer;
};
