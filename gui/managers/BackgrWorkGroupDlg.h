#pragma once
// The modal dialog of a work group: one progress bar per step with its text in the bar, a
// percentage (or a tick once finished) beside it, and a cancel button that only records the
// request; the job sees it at its next report and the dialog never closes itself.

#include <QDialog>
#include <QVector>

class QLabel;
class QProgressBar;

class BackgrWorkGroupDlg : public QDialog {
    Q_OBJECT
public:
    BackgrWorkGroupDlg(const QVector<QString>& texts, const QString& heading, QWidget* parent);

    // Shows the value of the step (redraws at most every 0.05 s, a value of exactly 0 or 1
    // always); false once cancel was requested.
    bool exchange(int step, double value);
    bool isCancelled() const { return m_cancelled; }

    QProgressBar* bar(int step) const { return m_bars[step]; }
    QLabel* label(int step) const { return m_labels[step]; }
    QLabel* headingLabel() const { return m_heading; }

public slots:
    // Escape, the close button and Cancel only record the request.
    void reject() override;

protected:
    // Seconds on the tick clock; a seam for tests.
    virtual double now() const;

private:
    int m_iconSize = 16;
    QLabel* m_heading = nullptr;
    QVector<QProgressBar*> m_bars;
    QVector<QLabel*> m_labels;
    bool m_cancelled = false;
    double m_lastUpdate = 0;
};
