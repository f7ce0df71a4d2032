#pragma once
// A work group shown as one modal dialog with a progress bar per step. The job adds one protocol
// per step, starts the group, hands each step its protocol by name and stops the group at the end.

#include "CBackgrWorkProt.h"

class BackgrWorkGroupDlg;

// A step's protocol: forwards its reports to the group's dialog while that is shown.
class CBackgrWorkGroupDlgProt : public CBackgrWorkProt {
    Q_OBJECT
public:
    explicit CBackgrWorkGroupDlgProt(int index) : m_index(index) {}
    void setDlg(BackgrWorkGroupDlg* dialog) { m_dialog = dialog; }
    // Without a shown dialog the report is accepted (true) and ignored.
    bool exchange(double value) override;

private:
    int m_index;
    BackgrWorkGroupDlg* m_dialog = nullptr;
};

class CBackgrWorkGroupDlg : public CBackgrWorkGroup {
    Q_OBJECT
public:
    CBackgrWorkGroupDlg(QWidget* parent, const QString& heading);
    ~CBackgrWorkGroupDlg() override;

    // Steps are added before start().
    CBackgrWorkProt* addProt(const QString& name, const QString& text) override;
    // Shows the dialog (with an arrow cursor); nothing without steps or while shown.
    void start() override;
    // Closes the dialog; the protocols then accept reports without showing them.
    void stop() override;

    BackgrWorkGroupDlg* dialog() const { return m_dialog; }

private:
    void bindProts(BackgrWorkGroupDlg* dialog);

    QWidget* m_parent;
    QString m_heading;
    BackgrWorkGroupDlg* m_dialog = nullptr;
};
