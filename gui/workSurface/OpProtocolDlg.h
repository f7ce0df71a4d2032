#pragma once
// The edit history of a recognition document: one row per stored undo step, newest first, and
// a last row for the state before the oldest step. Clicking a row undoes or redoes every step
// up to it; the rows are coloured done or undone. Closing keeps the position reached.

#include <QDialog>

class QListWidget;
class QPushButton;
class QToolButton;
class RecogDoc;

class OpProtocolDlg : public QDialog
{
    Q_OBJECT

public:
    OpProtocolDlg(RecogDoc* pDoc, QWidget* pParent);

    QListWidget* listOps() const { return m_listOps; }
    QToolButton* buUndo() const { return m_buUndo; }
    QToolButton* buRedo() const { return m_buRedo; }

protected slots:
    void on_buUndo_clicked();
    void on_buRedo_clicked();
    void on_listOps_currentRowChanged(int nRow);
    void updateItems();
    void updateButtons();
    void changeIndex(int index);

private:
    void setupForm();
    void fillList();
    int currIndex() const;

    RecogDoc* m_doc;
    int m_numSteps = 0;  // steps stored when the dialog opened; row r shows step m_numSteps - r
    QListWidget* m_listOps = nullptr;
    QToolButton* m_buUndo = nullptr;
    QToolButton* m_buRedo = nullptr;
    QPushButton* m_buClose = nullptr;
};
