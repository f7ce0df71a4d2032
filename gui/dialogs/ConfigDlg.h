#pragma once
// The program's options dialog: a list of pages on the left, the shown page on the right. The
// pages write straight into the two copies handed in; the caller takes them over on OK, and
// Cancel simply drops them. The last shown page is remembered for the next opening.

#include <QDialog>

class AppConfig;
class QListWidgetItem;
class QSettings;
class SoundManagConfig;
class Ui_ConfigDlg;
namespace MrvHelper {
class GuiDataSync;
}

class ConfigDlg : public QDialog
{
    Q_OBJECT

public:
    // Item data roles of the page list.
    static const int kHeadingRole = Qt::UserRole;
    static const int kPageRole = Qt::UserRole + 1;
    static const int kHelpRole = Qt::UserRole + 2;

    ConfigDlg(AppConfig* appConfig, SoundManagConfig* soundConfig, QWidget* parent);
    ~ConfigDlg() override;

public slots:
    // Shows the page of that object name and selects its row; an empty name does nothing.
    void activatePage(QString sPage);
    void on_liPages(QListWidgetItem* pItem);
    void on_help();

private:
    void fillPageList();

    Ui_ConfigDlg* m_ui;
    MrvHelper::GuiDataSync* m_binder;
    QSettings* m_settings;
};
