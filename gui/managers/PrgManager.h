#pragma once
// The program actions of the help menu (information about the program and about Qt, online
// update) and the optional update plug-in "mrvUpdater". The plug-in is looked up once, before the
// main window exists; lateInit() hands it the language, the product name and the main window.
// Without the plug-in the update action stays in the menu and says that no update service is
// installed.

#include <QObject>
#include <QPointer>
#include <QVector>

class QAction;
class QWidget;
class UpdaterInterface;

class PrgManager : public QObject
{
    Q_OBJECT

public:
    enum ActionNumber { ActInfo = 1, ActInfoQt = 2, ActUpdate = 3 };
    static const int kCheckDelayMs = 100;
    static const QString kUpdaterName;

    explicit PrgManager(QPointer<PrgManager>& self);
    ~PrgManager() override;

    // The action with that number; null for any other number.
    QAction* action(int number) const;
    UpdaterInterface* updater() const { return m_updater; }

    // After the main window is shown.
    void lateInit();
    // Lets the plug-in check for updates shortly afterwards.
    void checkUpdates();

    // The text of the About box: the product name and the full version.
    static QString infoText();

public slots:
    void on_info();
    void on_infoQt();
    void on_update();
    void on_requestQuit(bool& bQuitOk);

private:
    void createActions();
    static QWidget* mainWindow();

    QVector<QAction*> m_actions;
    UpdaterInterface* m_updater = nullptr;
};
