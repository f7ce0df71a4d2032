#pragma once
// The small modal dialog in which the user taps the beats with the Space key while the
// recording plays. It keeps the time of the first tap and of every tap that begins a bar
// (every N-th tap in N/x time); the caller turns them into bar-line markers once the dialog
// is accepted, which is possible from the second recorded time on.
//
// While the dialog exists it watches the whole application, so every Space press in the
// program is a tap, wherever the focus is.

#include "music/CMusicTime.h"

#include <QDialog>
#include <QPointer>
#include <QVector>

#include <memory>

class RecogDoc;
class RecogView;
class Ui_RecordBeatsDlg;

class RecordBeatsDlg : public QDialog
{
    Q_OBJECT

public:
    RecordBeatsDlg(RecogView* view, QWidget* parent = nullptr);
    ~RecordBeatsDlg() override;

    // Runs the dialog modally for the view, placed just above `anchor` when that is visible;
    // when accepted, returns true with the tapped times. A view closed meanwhile (its document
    // closed by a file opened or a remote command) ends the dialog as rejected.
    static bool run(RecogView* view, QWidget* parent, QWidget* anchor, QVector<double>& beatTimes);

    // Puts the dialog just above the top-left corner of `anchor` (the sound bar), a little
    // inside it, and keeps it whole on the screen.
    void placeAbove(QWidget* anchor);

    // Seconds: the first tap and every tap that began a bar.
    QVector<double> beatTimes() const { return m_tappedTimes; }

    // For the tests: the widgets of the form.
    Ui_RecordBeatsDlg* form() const { return m_form.get(); }

public slots:
    void on_help();
    bool eventFilter(QObject* pObj, QEvent* pEvent) override;

protected:
    void computeBeatKey();

private:
    // The sound manager's answers, or the view services' and the document's without one.
    bool isPlaying() const;
    double tapTime() const;

    std::unique_ptr<Ui_RecordBeatsDlg> m_form;
    QPointer<RecogDoc> m_doc;
    QPointer<RecogView> m_view;
    CMusicTime m_musicTime;
    int m_tapIndex = -1;
    QVector<double> m_tappedTimes;
};
