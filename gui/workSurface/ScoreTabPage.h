#pragma once
// The "Noten" page of the work surface: what the recognised notes are written for and how the
// recognition listens. The instrumentation is one of the built-in ensemble templates; a
// single-voice set-up also offers its clef and sound; then a transposition in semitones, the
// key, and the two sensitivity sliders. The foot shows the tuning the notes are named against.
//
// Every change is one undoable step on the bound document (a slider drag is one step at the
// release). The page follows the document's changes, undo and redo included; refreshing it
// never creates a step. Changes that leave the score out of date at once, rather than after the
// background recognition, ask for an immediate preview with si_previewNow.

#include "gui/workSurface/RecogParamsDrag.h"
#include "music/CMusicKey.h"

#include <QPointer>
#include <QWidget>

class CMusicKeyGuiGroup;
class ClefMenu;
class HelpField;
class NeuroRecogParams;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;
class RecogDoc;
class RecogSel;
class RecogView;
class SoundManager;
struct ScoreSoundSound;
namespace MrvHelper {
class QMenuX;
class QSliderX;
}

class ScoreTabPage : public QWidget
{
    Q_OBJECT

public:
    // Index of the template a single voice that matches no template shows.
    static const int SingleVoiceTemplate = 10;

    explicit ScoreTabPage(QWidget* parent = nullptr);

    // Binds the page to the current document and its view (either may be null; without a view
    // the edits keep an empty selection) and refreshes it.
    void adapt(RecogDoc* doc, RecogView* view);
    // The sound manager whose tune library names the sounds and offers the sound menu; null:
    // no tune library.
    void setSoundManager(SoundManager* sound);
    // Shows the document's values, with every control's signals blocked.
    void refresh();

    // Gives voice 0 the sound, as the sound menu does with the user's choice: one step "Klang".
    void applySound(const ScoreSoundSound& sound);

    QComboBox* cbTemplate = nullptr;
    HelpField* hfTemplate = nullptr;
    QWidget* wiSingleVoice = nullptr;
    QPushButton* buClef = nullptr;
    QPushButton* buSound = nullptr;
    QSpinBox* spTransp = nullptr;
    QComboBox* cbKeyAccs = nullptr;
    QComboBox* cbKeyMajMin = nullptr;
    MrvHelper::QSliderX* slVolThreshF = nullptr;
    MrvHelper::QSliderX* slSharpness = nullptr;
    QToolButton* buHelpScore = nullptr;
    QLabel* lbTune = nullptr;
    HelpField* hfTune = nullptr;

    CMusicKeyGuiGroup* keyGroup() const { return m_keyGroup; }
    ClefMenu* clefMenu() const { return m_clefMenu; }

signals:
    // The score is out of date now and should be rebuilt at once.
    void si_previewNow();

protected slots:
    void on_cbTemplate();
    void on_buClef();
    void on_buSound();
    void on_spTransp(int nValue);
    void on_keyChanged(CMusicKey key);
    void _on_slVolThreshF_value(int nValue);
    void _on_slVolThreshF_pressed();
    void _on_slVolThreshF_released();
    void _on_slSharpness_value(int nValue);
    void _on_slSharpness_pressed();
    void _on_slSharpness_released();
    void on_docChanged();

private:
    QGroupBox* createInstrumentationGroup();
    QGroupBox* createTranspKeyGroup();
    QGroupBox* createSensitivityGroup();
    QWidget* createFootRow();
    void connectControls();
    void refreshSingleVoice();
    void refreshTuning();
    // The selection the edits start from; the one they return goes back to the view.
    RecogSel currentSel() const;
    void showSel(const RecogSel& sel);

    QPointer<RecogDoc> m_doc;
    QPointer<RecogView> m_view;
    QPointer<SoundManager> m_sound;
    CMusicKeyGuiGroup* m_keyGroup = nullptr;
    ClefMenu* m_clefMenu = nullptr;
    MrvHelper::QMenuX* m_clefMenuHost = nullptr;
    RecogParamsDrag m_drag;
};

// The transposition the page shows: the semitones by which the reference pitch lies below the
// tuning found in the recording, rounded to the nearest integer with halves going upward
// before the sign is turned.
int transpositionOfStdPitch(double stdPitchFrq, double recordingStdPitchFrq);
