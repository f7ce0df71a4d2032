#pragma once
// The program's only top-level window: the menu bar, the sound tool bar "Vorspiel" at the bottom
// edge and the central area with the work surface and, to its right, the start side bar. It keeps
// the title in step with the current document, remembers its geometry, handles Escape, accepts
// dropped files and runs the close road: stop playback, write all settings, ask to save.

#include "gui/managers/StartSideBar.h"

#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QVector>

class AbstractDoc;
class QAction;
class SoundBar;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum WindowAction { ActMinimize = 0, ActMaximize = 1, ActFullScreen = 2 };

    MainWindow();
    ~MainWindow() override;

    // The playback tool bar "Vorspiel".
    SoundBar* soundBar() const { return m_soundBar; }
    StartSideBar* startSideBar() const { return m_startSideBar; }
    QWidget* workSurface() const { return m_workSurface; }
    QAction* windowAction(int index) const { return m_windowActions.value(index); }

    // Brings the window to the front, out of the minimised state.
    void activate();
    // The menu path of the settings entry as the user sees it.
    static QString configMenuPath();
    // The window's natural size, frozen when the window was built.
    QSize sizeHint() const override;
    // Whether a close of this window has been accepted (the program is ending).
    bool isCloseAccepted() const { return m_closeAccepted; }
    // "Beenden" of the file menu on platforms whose application menu has no quit entry; null
    // on macOS.
    QAction* quitAction() const { return m_quitAction; }

public slots:
    void on_docCreated(AbstractDoc* pDoc);
    void on_currDocChanged(AbstractDoc* pDoc);
    void on_docNameChanged();
    void on_docModifiedChanged(bool bModified);
    void on_startScreenVisibleChanged(bool bVis);
    void on_windMinimize();
    void on_windMaximize();
    void on_windFullScreen();
    void readSettings();
    void writeSettings();
    void handleEscape();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createActions();
    void createMenuBar();
    void createToolBars();
    void createDockWidgets();
    void createCentralWidget();
    void updateWinTitle();
    void updateStartScreen();

    SoundBar* m_soundBar = nullptr;
    StartSideBar* m_startSideBar = nullptr;
    QWidget* m_workSurface = nullptr;
    QVector<QAction*> m_windowActions;
    QAction* m_quitAction = nullptr;
    QPointer<AbstractDoc> m_currDoc;
    QSize m_sizeHint;
    // Set once the user's close has gone through; a second close event (Qt sends one to every
    // top-level window when the application quits) then passes without asking again.
    bool m_closeAccepted = false;
};
