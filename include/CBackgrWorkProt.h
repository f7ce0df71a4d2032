#pragma once
// Progress and cancel protocols of long computations.
//
// A computation takes a CBackgrWorkProt*, reports how far it is as a local fraction and learns
// from the answer whether to go on. A null protocol means nobody watches and nobody can cancel:
// use reportProgress()/pollProgress() where the protocol may be null. The protocol maps the
// local fraction into its part [from, to] of the overall progress, so that several steps can
// share one protocol, each filling its own part of the bar.
//
// The dialog forms (a modal progress dialog, a dialog with one bar per step) need Qt Widgets and
// live in the GUI layer. It installs factories here; without them (headless tools, tests) the
// create functions answer null, which the computations treat as "no progress, no cancel".

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVector>

class QWidget;

class CBackgrWorkProt : public QObject {
    Q_OBJECT
public:
    // Reports local progress x of the current step (clamped into [0, 1], NaN counts as 0), mapped
    // into this protocol's part. Answers false when the user asked to stop.
    bool exchangeInfo(double x);
    // Asks again with the last value: lets long inner loops poll for cancellation.
    bool exchangeInfo();

    // This protocol's part of the overall progress: ends clamped into [0, 1], swapped if reversed.
    void setProgressRange(double from, double to);
    void getProgressRange(double& from, double& to) const;
    // The i-th of n equal slices of [from, to] (i clamped into the slices, n < 1 counts as 1).
    void setDividedProgressRange(int i, int n, double from, double to);

    // Shows the overall progress value (0..1); answers true to go on, false to stop.
    virtual bool exchange(double value) = 0;

private:
    double m_from = 0;
    double m_to = 1;
    double m_last = 0;
};

// The null-safe forms: without a protocol nothing is shown and the work goes on.
inline bool reportProgress(CBackgrWorkProt* prot, double x) { return !prot || prot->exchangeInfo(x); }
inline bool pollProgress(CBackgrWorkProt* prot) { return !prot || prot->exchangeInfo(); }

// Protocol for work on a worker thread: reports by signal (at most about 20 per second, reports of
// exactly 0 and 1 at once, never the same value twice in a row) and is cancelled from outside.
class CBackgrWorkProtWorker : public CBackgrWorkProt {
    Q_OBJECT
public:
    // Any thread. The flag never goes back: every later report answers false.
    void cancel();
    bool wasCanceled() const;

    bool exchange(double value) override;

signals:
    void si_progressChanged(double value);

protected:
    // Tick time in seconds; a seam for tests.
    virtual double now() const;

private:
    mutable QMutex m_mutex{QMutex::Recursive};
    bool m_cancelled = false;
    // Touched by the reporting thread alone.
    double m_lastSent = -1.0;
    double m_lastSentTime = 0;
};

// A group of named protocols, one per step of a long job, shown together. Owns its protocols.
class CBackgrWorkGroup : public QObject {
    Q_OBJECT
public:
    ~CBackgrWorkGroup() override;

    // Creates, appends and returns a new protocol for the step.
    virtual CBackgrWorkProt* addProt(const QString& name, const QString& text) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;

    // The protocol added under the name (the first one for a repeated name), or null.
    CBackgrWorkProt* prot(const QString& name) const;

protected:
    // For addProt of the concrete groups: takes ownership of the protocol.
    void appendProt(const QString& name, const QString& text, CBackgrWorkProt* prot);

    QVector<QString> m_names;
    QVector<QString> m_texts;
    QVector<CBackgrWorkProt*> m_prots;
};

// ---- Seam for the dialog forms, installed by the GUI layer ---------------------------------

// A modal progress dialog protocol for work on the GUI thread (deleting it closes the dialog).
using BackgrWorkProtDlgFactory = CBackgrWorkProt* (*)(QWidget* parent, const QString& text);
// A group dialog with one bar per step.
using BackgrWorkGroupDlgFactory = CBackgrWorkGroup* (*)(QWidget* parent, const QString& heading);

void setBackgrWorkProtDlgFactory(BackgrWorkProtDlgFactory factory);
void setBackgrWorkGroupDlgFactory(BackgrWorkGroupDlgFactory factory);
// The caller owns the result; null when no GUI has installed a factory.
CBackgrWorkProt* createBackgrWorkProtDlg(QWidget* parent, const QString& text);
CBackgrWorkGroup* createBackgrWorkGroupDlg(QWidget* parent, const QString& heading);
