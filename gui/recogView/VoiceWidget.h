#pragma once
// The voice set-up panel of a recognition view: the tune library's staff-template editor with
// a tool bar of staff actions, the built-in voice templates with load and save, and the toggle
// that shows the tones beside the panel.
//
// The editor edits a layout of its own. Each change it reports becomes one undoable operation
// on the document's voice table: structural edits re-index the per-voice values and tone lists
// with the layout, other edits exchange the layout only, and a change the user drags is one
// operation from its start to its end. A document change that the panel did not cause itself
// loads the document's layout into the editor again. The clef of every staff is read and
// written through the editor (RecogView::clef and setClef).

#include "kernel/recogDoc/ToneTableTone.h"
#include "platform/mrvtune/mrvtuneRecords.h"
#include "platform/staffcore/ScoreRecords.h"
#include "score/VoiceValues.h"

#include <QVector>
#include <QWidget>

class QAction;
class QComboBox;
class QToolButton;
class RecogDoc;
class RecogOpVoiceTabXmlDrag;
class RecogView;
namespace MrvTune {
class systemTemplateEditor;
}

class VoiceWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VoiceWidget(RecogView* view);
    ~VoiceWidget() override;

    void setClef(int staff, const Clef& clef);
    Clef clef(int staff) const;
    QSize sizeHint() const override { return QSize(360, 300); }

    // Null when the tune library made none.
    MrvTune::systemTemplateEditor* editor() const { return m_ed; }
    QComboBox* templateBox() const { return m_cbTemplate; }
    QToolButton* tonesToggle() const { return m_buShowParallelTones; }
    enum ActionId { ActInsertAbove, ActInsertBelow, ActMoveUp, ActMoveDown, ActDelete, ActTwoVoices,
                    ActLoad, ActSave, ActSaveSonarium, ActSaveMorvane, ActCount };
    QAction* action(ActionId id) const { return m_actions[id]; }
    QString saveFileType() const { return m_saveFileType; }

public slots:
    void on_docChanged(int nFlags);
    void on_displayModeChanged();
    void on_viewSettingsChanged();
    void on_edKeyboardTooltip(const QString& text);
    void on_edSelectionChanged();
    void on_edContentChanged();
    void on_edContentChangedStart();
    void on_edContentChangedModified();
    void on_edContentChangedFinished();
    void on_edStavesInserted(int nStaff, int nStaffCount, int nStaffFrom);
    void on_edStavesMoved(int nStaff0, int nStaff1, int nStaffStep);
    void on_edStavesDeleted(MrvTune::ScoreLayoutSel staves);
    void on_edAskForStavesDelete(MrvTune::ScoreLayoutSel staves, bool& ok);
    void on_edVoicesInserted(int nStaff, int nStaffVoice, int nCount, int nStaffVoiceFrom);
    void on_edVoicesMoved(int nStaff, int nStaffVoice, int nCount, int nStep);
    void on_edVoicesDeleted(int nStaff, int nStaffVoice, int nCount);
    void on_cbTemplate();
    void on_buShowParallelTones(bool on);
    void on_actInsertAbove();
    void on_actInsertBelow();
    void on_actMoveUp();
    void on_actMoveDown();
    void on_actDelete();
    void on_actTwoVoices();
    void on_actLoad();
    void on_actSave();
    void on_actSaveSonarium();
    void on_actSaveMorvane();
    void readSettings();
    void writeSettings();
    void updateEd();
    QString edContent() const;
    void insertVoices(int nInd, int nCount, int nFrom, int nFromMod, const QString& sUndoName);
    void moveVoices(int nInd0, int nInd1, int nStep, const QString& sUndoName);
    void deleteVoices(const QVector<int>& nInds, const QString& sUndoName);
    void createWidgets();
    void updateWidgets();
    void createActions();
    void updateActions();
    QString filterForFileType(const QString& sFileType) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    using ToneLists = QVector<QVector<ToneTableTone>>;

    void createEditor();
    void buildLayout();
    // The editor's staff selection; empty without an editor.
    MrvTune::ScoreLayoutSel edSelection() const;
    // A drag of the editor still open in the document's editor ends before any other step.
    void closePendingDrag();
    // Commits the layout alone as the step "Stimmen einrichten".
    void commitXml(const QString& xml);
    // Commits layout, values and tone lists as one step; refused (and the editor reloaded)
    // when their voice counts disagree.
    void commitVoiceTab(const QString& xml, const QVector<VoiceValues>& values, const ToneLists& tones,
                        const QString& name);
    // The editor reported something the document cannot follow: it shows the document again.
    void refuseEdit(const char* handler);

    RecogDoc* m_doc;
    RecogView* m_view;
    MrvTune::systemTemplateEditor* m_ed = nullptr;
    QComboBox* m_cbTemplate = nullptr;
    QToolButton* m_buShowParallelTones = nullptr;
    QAction* m_actions[ActCount] = {};
    QString m_saveFileType = QStringLiteral("mrvsnt");
    QString m_lastKeyboardTip;
    bool m_ownChange = false;
    RecogOpVoiceTabXmlDrag* m_dragOp = nullptr;
};
