/*
 * The dialog is built for a GuiDocManager whose MDI area supplies the entries. Its private slots
 * are bound by name, so renaming a widget or one of these slots silently breaks the wiring.
 */
#pragma once
// The list of all document windows of the MDI area: activate one, save or close the selected.

#include <QDialog>

class GuiDocManager;
class QListWidget;
class QListWidgetItem;
class QMdiSubWindow;
class QPushButton;

class WindowDlg : public QDialog
{
    Q_OBJECT

public:
    WindowDlg(GuiDocManager* manager, QWidget* parent);

    QListWidget* list() const { return listWnd; }

private slots:
    void on_buAct_clicked();
    void on_listWnd_itemDoubleClicked(QListWidgetItem* item);
    void on_buSave_clicked();
    void on_buWndClose_clicked();
    void on_listWnd_itemSelectionChanged();

private:
    void setupForm();
    // Static, because it reads only the pointer stored in the item.
    static QMdiSubWindow* windowOf(QListWidgetItem* item);
    void activate(QListWidgetItem* item);
    void refreshTexts();

    GuiDocManager* manager;
    QListWidget* listWnd = nullptr;
    QPushButton* buAct = nullptr;
    QPushButton* buSave = nullptr;
    QPushButton* buWndClose = nullptr;
    QPushButton* buFinished = nullptr;
};
