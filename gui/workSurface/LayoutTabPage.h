#pragma once
// The "Layout" page of the work surface: title, paper format and orientation, bars per system,
// extra system distances and reading aids of the exported score. Every change is one undoable
// step "Layout" through the shared export-settings editor.

#include <QWidget>

class ExportSettingsEditor;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;
namespace MrvHelper {
class QSpinBoxX;
}

class LayoutTabPage : public QWidget
{
    Q_OBJECT

public:
    LayoutTabPage(ExportSettingsEditor* editor, QWidget* parent = nullptr);

    QLineEdit* edTitle = nullptr;
    QComboBox* cbPageFormat = nullptr;
    QRadioButton* rbPortrait = nullptr;
    QRadioButton* rbLandscape = nullptr;
    QButtonGroup* bgrpOrientation = nullptr;
    QRadioButton* rbFillOpt = nullptr;
    QRadioButton* rbFillUniform = nullptr;
    QButtonGroup* bgrpFill = nullptr;
    MrvHelper::QSpinBoxX* spBarsPerSys = nullptr;
    MrvHelper::QSpinBoxX* spSysDistTop1 = nullptr;
    MrvHelper::QSpinBoxX* spSysDistBetween = nullptr;
    QCheckBox* chkPageNumbers = nullptr;
    QCheckBox* chkBarNumbers = nullptr;
    QToolButton* buHelpLayout = nullptr;

protected slots:
    void on_cbPageFormat(int nInd);
    void on_syncGuiChanged(QObject* pItem);
    void on_refreshed();

private:
    void buildForm();
    void bindControls();
    bool isOwnItem(QObject* item) const;

    ExportSettingsEditor* m_editor;
};
