#pragma once
// Side-panel page of the tuning and the key. It shows the tuning the analysis found, shifts the
// document's standard pitch by whole semitones from that tuning (which transposes the whole
// score) and sets the key; both are undoable edits. The page serves only the recognition
// display mode.

#include "music/CMusicKey.h"
#include "mrvHelper/RubricContentWidget.h"

class CMusicKeyGuiGroup;
class HelpField;
class QComboBox;
class QLabel;
class RecogDoc;
class RecogView;
namespace MrvHelper {
class QSpinBoxX;
}

class RecogTuneKeyWidget : public MrvHelper::RubricContentWidget
{
    Q_OBJECT

public:
    explicit RecogTuneKeyWidget(QWidget* parent = nullptr);

    // Binds the page to a view (null unbinds); the flags are not used.
    void adapt(RecogView* view, int changeFlags);

    CMusicKeyGuiGroup* keyGroup() const { return m_keyGroup; }

    HelpField* hfTune = nullptr;
    QLabel* lbTuneSemitones = nullptr;
    MrvHelper::QSpinBoxX* spTuneSemitones = nullptr;
    QLabel* lbTuneFrq = nullptr;
    QComboBox* cbKeyAccs = nullptr;
    QComboBox* cbKeyMajMin = nullptr;

protected slots:
    void on_spTuneSemitones(int nValue);
    void on_keyChanged(CMusicKey key);

private:
    void buildForm();

    RecogDoc* m_doc = nullptr;
    RecogView* m_view = nullptr;
    CMusicKeyGuiGroup* m_keyGroup = nullptr;
};
