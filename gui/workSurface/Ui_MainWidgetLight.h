#pragma once
// The form of the work surface: the tabs on the left, the preview column on the right.

#include <QFrame>
#include <QWidget>

class BarlineTabPage;
class ExportTabPage;
class HandOverButton;
class HelpField;
class LayoutTabPage;
class QHBoxLayout;
class TempoTabPage;
class QCheckBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class QComboBox;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class ScoreMiniPreview;
class ScoreTabPage;
namespace MrvHelper {
class ActionToolButton;
class FileListWidget;
}

class Ui_MainWidgetLight
{
public:
    QTabWidget* tabMain = nullptr;

    QWidget* tabPageStart = nullptr;
    QLabel* label_10 = nullptr;
    MrvHelper::ActionToolButton* buFileOpen = nullptr;
    QGroupBox* groupBox_14 = nullptr;
    MrvHelper::FileListWidget* liRecentFiles = nullptr;
    QToolButton* buHelpStart = nullptr;

    // The Noten page brings its own help button.
    ScoreTabPage* tabPageScore = nullptr;
    BarlineTabPage* tabPageBarlines = nullptr;
    // The bar-line page's own controls, named here for the tab order.
    QSpinBox* spMusicTimeNum = nullptr;
    QComboBox* cbMusicTimeDenom = nullptr;
    QToolButton* buDeleteMarkers = nullptr;
    QToolButton* buHelpBarlines = nullptr;
    // Made by the surface: they edit its export settings.
    LayoutTabPage* tabPageLayout = nullptr;
    TempoTabPage* tabPageTempo = nullptr;
    ExportTabPage* tabPageExport = nullptr;

    QFrame* frmPreviewTop = nullptr;
    QLabel* label = nullptr;
    MrvHelper::ActionToolButton* buUndo = nullptr;
    MrvHelper::ActionToolButton* buRedo = nullptr;
    QFrame* frmPreview = nullptr;
    ScoreMiniPreview* viewPreview = nullptr;
    QFrame* frame = nullptr;
    HelpField* hfFileSave = nullptr;
    MrvHelper::ActionToolButton* buFileSave = nullptr;
    // The hand-over button joins this row from the surface.
    QHBoxLayout* frameLayout = nullptr;
    HandOverButton* buMorvane = nullptr;

    void setupUi(QWidget* surface);
    void retranslateUi(QWidget* surface);

private:
    // A page with its vertical layout; the help row is added by finishPage.
    QWidget* addPage(const char* objectName, QVBoxLayout*& layout);
    QToolButton* finishPage(QWidget* page, QVBoxLayout* layout, const char* helpName);
};
