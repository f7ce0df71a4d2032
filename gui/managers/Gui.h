#pragma once
// The root of the GUI side. It registers the value types that travel in QVariants, installs what
// the lower layers ask of the GUI (the fatal error box, progress dialogs), creates and owns the GUI
// managers and the main window in a fixed order, emits the program-wide 50 ms tick and continues
// the start in timed steps: the IPC server (500 ms), the first file to open (200 ms later) and the
// welcome offers (2000 ms later). It answers the kernel's requests for progress dialogs and opens
// each file the application object reports. Reached program-wide through g_pGui while it exists.

#include "gui/managers/RemoteManager.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class CBackgrWorkGroup;
class CBackgrWorkProt;
class ConfigManager;
class GuiDocManager;
class DisplayManager;
class EditManager;
class HelpManager;
class IconManager;
class MainWindow;
class PrgManager;
class QTimer;
class ScrollZoomWidget;
class StyleManager;
struct HelpEnvironment;

class Gui : public QObject
{
    Q_OBJECT

public:
    // The start-up steps, each after the one before.
    static const int kRemoteDelayMs = 500;
    static const int kFileOpenDelayMs = 200;
    static const int kWelcomeDelayMs = 2000;
    static const int kTickMs = 50;
    // How often a pending report of handed-over files that were not opened looks whether the
    // program is free to show it.
    static const int kUnopenedFilesPollMs = 100;

    // Tests pass a remote-control program name of their own so that parallel runs do not share
    // one local server.
    explicit Gui(const QString& remotePrgName = RemoteManager::kPrgName);
    // Deletes the main window first, then the managers in the reverse order of their creation.
    ~Gui() override;

    // Each null once its object is gone.
    IconManager* iconManag() const;
    StyleManager* styleManag() const;
    GuiDocManager* guiDocManag() const;
    DisplayManager* displayManag() const;
    PrgManager* prgManag() const;
    HelpManager* helpManag() const;
    EditManager* editManag() const;
    ConfigManager* configManag() const;
    RemoteManager* remoteManag() const { return m_remoteManager; }
    MainWindow* mainWindow() const;

    // Showing the start screen stops playback.
    void setStartScreenVisible(bool visible);
    bool isStartScreenVisible() const { return m_startScreenVisible; }

    // Switches playback to stopped (the start screen, Escape and closing the window do).
    static void stopPlayback();

    // Hands a file to the document side: dropped files, the command line, file-open events and
    // later starts of the program all end here.
    void openFile(const QString& file);

    // The program-wide zoom and wheel behaviour of a zoomable scroll bar.
    static void configScrollZoomWidget(ScrollZoomWidget* widget);
    // Error marking of an input widget: the error background, or none.
    static void showErrorState(QWidget* widget, bool error);
    // The same, with the message as tool tip (an empty message removes both).
    static void showErrorState(QWidget* widget, const QString& error);

    // The help folders and language of the running program.
    static HelpEnvironment helpEnvironment();

    // The message naming handed-over files that were not opened because the program was busy.
    static QString unopenedFilesText(const QStringList& files);

    // The title and hint of the SoundFont offer shown once after start; the hint names the menu
    // path to the download for later.
    static QString welcomeTitle();
    static QString welcomeHint();

public slots:
    void showInfo(QString s);
    void repolishSenderWidget();
    void on_afterInit1();
    void on_afterInit2();
    void on_afterInit3();
    void on_fileOpen(const QString& sFileName);
    void on_createBackgrWorkProt(QString sText, CBackgrWorkProt*& pWorkProt);
    void on_createBackgrWorkGroup(QString sText, CBackgrWorkGroup*& pWorkGroup);

signals:
    void si_startScreenVisibleChanged(bool bVis);
    void si_timer();

private:
    // A dialog is open or a file is being opened: a handed-over file cannot be opened now.
    bool isBusyForHandOver() const;
    void reportUnopenedFiles();
    void setMrvtuneIcons();
    void installViewServices();
    void uninstallViewServices();

    QString m_remotePrgName;
    QPointer<IconManager> m_iconManager;
    QPointer<StyleManager> m_styleManager;
    QPointer<GuiDocManager> m_guiDocManager;
    QPointer<DisplayManager> m_displayManager;
    QPointer<HelpManager> m_helpManager;
    QPointer<EditManager> m_editManager;
    QPointer<ConfigManager> m_configManager;
    QPointer<PrgManager> m_prgManager;
    QPointer<RemoteManager> m_remoteManager;
    QPointer<MainWindow> m_mainWindow;
    QTimer* m_tick = nullptr;
    // Handed-over files that arrived while the program was busy, until the user has been told.
    QStringList m_unopenedFiles;
    QTimer* m_unopenedFilesReport = nullptr;
    bool m_startScreenVisible = true;
};

extern Gui* g_pGui;
