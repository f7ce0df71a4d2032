#pragma once
// Side-panel page with the recognition settings of one output voice: whether the voice is
// recognised at all, its chord options, an own volume threshold and an own quantisation in
// place of the document-wide ones. Every change is an undoable edit of the voice values; a
// slider drag is one step. The page's expanded state is kept with the voice in the document.
// The page serves only the recognition display mode and hides when its voice does not exist.

#include "mrvHelper/RubricContentWidget.h"
#include "music/CQuantSettings.h"

class QComboBox;
class QFrame;
class QLabel;
class QSpinBox;
class QuantWidget;
class RecogDoc;
class RecogOpVoiceTabValuesDrag;
class RecogView;
class VoiceValues;
namespace MrvHelper {
class QSliderX;
class Switch;
}

class VoiceParamsWidget : public MrvHelper::RubricContentWidget
{
    Q_OBJECT

public:
    VoiceParamsWidget(int voiceIndex, QWidget* parent = nullptr);

    int voiceIndex() const { return m_voice; }
    // Binds the page to a view (null unbinds); the flags are not used.
    void adapt(RecogView* view, int changeFlags);

    MrvHelper::Switch* chkActive = nullptr;  // sits in the rubric's title bar
    MrvHelper::Switch* chkChords = nullptr;
    QWidget* wiChordsContainer = nullptr;
    QSpinBox* spChordsMaxTones = nullptr;
    QComboBox* cbChordsMaxInterval = nullptr;
    MrvHelper::Switch* chkChordsOnlyLongDur = nullptr;
    QComboBox* cbChordsOnlyDurMin = nullptr;
    MrvHelper::Switch* chkVolThreshF = nullptr;
    QWidget* wiVolThreshFContainer = nullptr;
    MrvHelper::QSliderX* slVolThreshF = nullptr;
    MrvHelper::Switch* chkQuant = nullptr;
    QWidget* wiQuantContainer = nullptr;
    QuantWidget* wiQuant = nullptr;

protected slots:
    void on_rubricExpandedChanged(bool bExp);
    void on_chkActive(bool bOn);
    void on_chordsChanged();
    void on_chkVolThreshF(bool bOn);
    void _on_slVolThreshF_value(int nValue);
    void _on_slVolThreshF_pressed();
    void _on_slVolThreshF_released();
    void on_chkQuant(bool bOn);
    void on_quantChanged(CQuantSettings quant);

protected:
    // One gesture: the step goes into the history when the last start is ended.
    void startOpValues();
    void updateOpValues(VoiceValues& values);
    void endOpValues(const QString& stepName);

private:
    void buildForm();
    QFrame* switchRow(MrvHelper::Switch*& sw, const char* name, const QString& text);
    QWidget* indented(QWidget* content, const char* name);
    bool isBoundVoice() const;
    // The current values of the voice, changed by `edit`, applied as one start-update-end pair.
    template <class Edit> void changeValues(const QString& stepName, Edit edit);
    void showValues(const VoiceValues& v);

    const int m_voice;
    RecogDoc* m_doc = nullptr;
    RecogView* m_view = nullptr;
    int m_nesting = 0;
    // Owned by the document's editor from startOp on.
    RecogOpVoiceTabValuesDrag* m_op = nullptr;
};
