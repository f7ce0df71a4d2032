#pragma once
// Progress protocol shown as a modal progress dialog, for work that runs on the GUI thread. The
// dialog processes pending events when its value changes, so its cancel button works while the
// work runs.

#include "CBackgrWorkProt.h"

class QProgressDialog;

class CBackgrWorkProtDlg : public CBackgrWorkProt {
    Q_OBJECT
public:
    // Shows "Bitte warten" with the text (or "In Arbeit...") at once, with an arrow cursor.
    CBackgrWorkProtDlg(QWidget* parent, const QString& text);
    ~CBackgrWorkProtDlg() override;

    // Shows the value on 0..10000; false once the user pressed cancel.
    bool exchange(double value) override;
    // Closes the dialog and restores the cursor; a second call does nothing.
    void stop();

    QProgressDialog* dialog() const { return m_dialog; }

private:
    int m_minimum = 0;
    int m_maximum = 10000;
    QProgressDialog* m_dialog = nullptr;
};
