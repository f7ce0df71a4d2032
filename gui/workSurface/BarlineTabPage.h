#pragma once
// The "Taktstriche" page of the work surface: the time signature, four steps that explain how to
// check the bar lines by ear and correct them by tapping along with the playback, and a button
// that deletes every tapped beat marker at once. Below them stands the hint that the tapped
// markers contradict each other.
//
// Every change is one undoable step on the bound document; a change that leaves the document as
// it was makes no step. The page follows the document's changes, undo and redo included;
// refreshing it never creates a step.
//
// Tapping itself is started from the sound bar, not from this page; whoever else collects
// tapped times hands them to applyTappedBeats().

#include <QPointer>
#include <QVector>
#include <QWidget>

class QComboBox;
class QLabel;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class RecogDoc;
class RecogSel;
class RecogView;

class BarlineTabPage : public QWidget
{
    Q_OBJECT

public:
    explicit BarlineTabPage(QWidget* parent = nullptr);

    // Binds the page to the current document and its view (either may be null; without a view
    // the edits keep an empty selection) and refreshes it.
    void adapt(RecogDoc* doc, RecogView* view);
    // Shows the document's values, with every control's signals blocked.
    void refresh();

    // Puts another owner's invalid-beat hint (the edit manager's) in place of the page's own;
    // that owner then shows and hides it. Null keeps the page's own hint.
    void setInvalidBeatHint(QWidget* hint);
    QWidget* invalidBeatHint() const { return m_hint; }

    // Turns tapped beat times (seconds) into bar-line markers as one step, as the tapping
    // dialog's caller does; answers whether the beat tracking met every tap.
    bool applyTappedBeats(const QVector<double>& beatTimes);

    QSpinBox* spMusicTimeNum = nullptr;
    QComboBox* cbMusicTimeDenom = nullptr;
    QToolButton* buDeleteMarkers = nullptr;
    QToolButton* buHelpBarlines = nullptr;

signals:
    // The score is out of date now and should be rebuilt at once.
    void si_previewNow();

protected slots:
    void on_spMusicTimeNum();
    void on_cbMusicTimeDenom();
    void on_buDeleteMarkers();
    void on_docChanged();

protected:
    enum Part { Numerator, Denominator };
    // Gives the document the time signature with the part from its control.
    void setMusicTime(Part part);
    void deleteMarkers();

private:
    QWidget* createMusicTimeGroup();
    QWidget* createBarlinesGroup();
    void refreshHint();
    RecogSel currentSel() const;
    void showSel(const RecogSel& sel);

    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_hint;
    bool m_ownHint = true;
    QPointer<RecogDoc> m_doc;
    QPointer<RecogView> m_view;
};
