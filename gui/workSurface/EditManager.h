#pragma once
// The program's edit commands and the edit hints. It keeps undo and redo in step with the
// current document's history (texts name the step), carries out undo, redo, the beat-marker
// commands and deletion on the current view, and shows or hides the hints (contradicting beat
// markers, unquantised tones, the running background recognition) for the current view.
//
// Everything follows the current view: the manager listens to every document and view, and its
// slots always work on the current ones, whichever object sent the signal.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

class AbstractDoc;
class AbstractView;
class HintScoreDiffWidget;
class BeatHelperWidget;
class BeatManualWidget;
class BeatMarkerPropsWidget;
class BeatRecordWidget;
class MusicTimeWidget;
class QAction;
class QLabel;
class QProgressBar;
class QWidget;
class RecogDoc;
class RecogQuantWidget;
class RecogSensitivityWidget;
class RecogTuneKeyWidget;
class RecogView;
class SoundDoc;
class SelNoneTitleWidget;
class SelTitleWidget;
class SoundView;
class VoiceParamsWidget;
class WorkRasterWidget;

class EditManager : public QObject
{
    Q_OBJECT

public:
    enum Action {
        ActUndo = 0,
        ActUndoMenu = 1,  // undo with a drop-down menu that offers the edit history
        ActRedo = 2,
        ActOpProtocol = 3,
        ActBeatMarkerBar = 4,
        ActBeatMarkerBeat = 5,
        ActDelete = 6,
        NumActions = 7
    };

    explicit EditManager(QPointer<EditManager>& owner);
    ~EditManager() override;

    QAction* action(int i) const { return m_actions.value(i); }

    QLabel* hintInvalidBeatWidget() const;
    QLabel* hintUnquantWidget() const { return m_hintUnquant; }
    QProgressBar* recogProgressWidget() const { return m_recogProgress; }
    // The side-panel pages in their panel order: the beat pages (instructions, tapping, time
    // signature, display aids, marker properties), tuning and key, sensitivity, quantisation,
    // one voice-parameter page per possible voice, work raster. They follow the current view.
    QList<QWidget*> sidePages() const;
    // A stable ID per side page, in the order of sidePages(), for saving rubric states.
    static QStringList sidePageIds();

    SelNoneTitleWidget* selNoneTitleWidget() const { return m_selNoneTitle; }
    SelTitleWidget* selTitleWidget() const { return m_selTitle; }
    HintScoreDiffWidget* hintScoreDiffWidget() const { return m_hintScoreDiff; }
    RecogTuneKeyWidget* recogTuneKeyWidget() const { return m_tuneKeyPage; }
    RecogSensitivityWidget* recogSensitivityWidget() const { return m_sensitivityPage; }
    RecogQuantWidget* recogQuantWidget() const { return m_quantPage; }
    QList<VoiceParamsWidget*> voiceParamsWidgets() const { return m_voicePages.toList(); }
    WorkRasterWidget* workRasterWidget() const { return m_workRasterPage; }

    AbstractView* currView() const;
    RecogView* currRecogView() const;
    RecogDoc* currRecogDoc() const { return m_currRecogDoc; }

    // Clears the selection of the current recognition view (tone cursor kept) without an edit.
    void resetSelection();

    // The program-wide instance while it exists.
    static EditManager* current();

protected slots:
    void on_docCreated(AbstractDoc* pDoc);
    void on_docChanged(int nFlags);
    void on_docUndoRedoChanged();
    void on_docFinishingChanged(bool bFinishing);
    void on_docFinishingProgressChanged(double dProgress);
    void on_viewCreated(AbstractView* pView);
    void on_currViewChanged();
    void on_displayModeChanged();
    void on_viewSettingsChanged();
    void on_soundSettingsChanged();
    void on_selectionChanged();
    void on_toneEditSettingsChanged();
    void on_soundStateChanged();
    void on_undo();
    void on_redo();
    void on_opProtocol();
    void on_beatMarkerBar();
    void on_beatMarkerBeat();
    void on_delete();
    void createActions();
    void updateActions();
    void createWidgets();
    void updateWidgets(int nFlags);
    void updateRecogProgressW();
    void updateCurrViewsDocs();

private:
    void undoRedoStep(int step);
    void setBeatMarkerType(int type);
    void deleteBeatMarkers();
    void deleteTones();

    QVector<QAction*> m_actions;
    QWidget* m_host = nullptr;
    // The work surface places this hint on its bar-line page: it may go before the manager.
    QPointer<QLabel> m_hintInvalidBeat;
    QLabel* m_hintUnquant = nullptr;
    SelNoneTitleWidget* m_selNoneTitle = nullptr;
    SelTitleWidget* m_selTitle = nullptr;
    HintScoreDiffWidget* m_hintScoreDiff = nullptr;
    QProgressBar* m_recogProgress = nullptr;
    BeatManualWidget* m_beatManualPage = nullptr;
    BeatRecordWidget* m_beatRecordPage = nullptr;
    MusicTimeWidget* m_musicTimePage = nullptr;
    BeatHelperWidget* m_beatHelperPage = nullptr;
    BeatMarkerPropsWidget* m_markerPropsPage = nullptr;
    RecogTuneKeyWidget* m_tuneKeyPage = nullptr;
    RecogSensitivityWidget* m_sensitivityPage = nullptr;
    RecogQuantWidget* m_quantPage = nullptr;
    // One per possible voice; a page whose voice the document lacks hides itself.
    static constexpr int NumVoicePages = 30;
    QVector<VoiceParamsWidget*> m_voicePages;
    WorkRasterWidget* m_workRasterPage = nullptr;

    QPointer<AbstractView> m_currView;
    QPointer<RecogView> m_currRecogView;
    QPointer<SoundView> m_currSoundView;
    RecogDoc* m_currRecogDoc = nullptr;
    SoundDoc* m_currSoundDoc = nullptr;
};
