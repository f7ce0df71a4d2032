#include "gui/managers/Gui.h"

#include "gui/managers/App.h"
#include "gui/managers/CBackgrWorkGroupDlg.h"
#include "gui/managers/CBackgrWorkProtDlg.h"
#include "gui/managers/ConfigManager.h"
#include "gui/managers/GuiDocManager.h"
#include "gui/managers/HelpManager.h"
#include "gui/managers/IconManager.h"
#include "gui/managers/MainWindow.h"
#include "gui/managers/PrgManager.h"
#include "gui/managers/StyleManager.h"
#include "gui/managers/guiConstants.h"
#include "gui/managers/guiSeams.h"
#include "gui/managers/guiTools.h"
#include "gui/managers/messageBoxes.h"
#include "gui/recogView/DisplayManager.h"
#include "gui/recogView/RecogViewGuiData.h"
#include "gui/recogView/ScrollZoomWidget.h"
#include "gui/recogView/ViewServices.h"
#include "gui/soundBar/SoundBar.h"
#include "gui/workSurface/EditManager.h"
#include "identity.h"
#include "kernel/Kernel.h"
#include "kernel/PlaybackSwitch.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/sound/SoundManager.h"
#include "score/VoiceValuesUserData.h"

#include <QApplication>
#include <QIcon>
#include <QStatusBar>
#include <QTimer>

#include <utility>

Gui* g_pGui = nullptr;

Gui::Gui(const QString& remotePrgName) : m_remotePrgName(remotePrgName)
{
    g_pGui = this;

    // Saved view states and the voice panels' states travel in QVariants through project files.
    RecogViewGuiData::registerType();
    VoiceValuesUserData::registerType();
    // From here on a fatal error shows its box and long work shows its progress dialog.
    installGuiSeams();
    m_startScreenVisible = true;

    // Each manager may use the ones created before it.
    new IconManager(m_iconManager);
    new StyleManager(m_styleManager);
    new GuiDocManager(m_guiDocManager);
    new DisplayManager(m_displayManager);
    new EditManager(m_editManager);
    new ConfigManager(m_configManager);
    new PrgManager(m_prgManager);
    new HelpManager(m_helpManager, helpEnvironment());

    QApplication::setWindowIcon(m_iconManager->prgIcon());
    setMrvtuneIcons();

    m_mainWindow = new MainWindow;
    if (g_pKernel && m_mainWindow->soundBar())
        m_mainWindow->soundBar()->setSoundManager(g_pKernel->soundManag());
    // The style sheet once more, now that the main window and its children exist.
    qApp->setStyleSheet(qApp->styleSheet());
    m_mainWindow->show();
    m_prgManager->lateInit();

    m_tick = new QTimer(this);
    connect(m_tick, &QTimer::timeout, this, &Gui::si_timer);
    m_tick->start(kTickMs);
    m_unopenedFilesReport = new QTimer(this);
    m_unopenedFilesReport->setInterval(kUnopenedFilesPollMs);
    connect(m_unopenedFilesReport, &QTimer::timeout, this, &Gui::reportUnopenedFiles);
    installViewServices();

    if (g_pKernel) {
        connect(g_pKernel, &Kernel::si_createBackgrWorkProt, this, &Gui::on_createBackgrWorkProt);
        connect(g_pKernel, &Kernel::si_createBackgrWorkGroup, this, &Gui::on_createBackgrWorkGroup);
    }
    QTimer::singleShot(kRemoteDelayMs, this, &Gui::on_afterInit1);
}

Gui::~Gui()
{
    uninstallViewServices();
    RemoteManager::setMainWindowProvider(nullptr);
    delete m_mainWindow;
    delete m_remoteManager;
    delete m_helpManager;
    delete m_prgManager;
    delete m_configManager;
    delete m_editManager;
    delete m_displayManager;
    delete m_guiDocManager;
    delete m_styleManager;
    delete m_iconManager;
    g_pGui = nullptr;
}

IconManager* Gui::iconManag() const
{
    return m_iconManager;
}

StyleManager* Gui::styleManag() const
{
    return m_styleManager;
}

GuiDocManager* Gui::guiDocManag() const
{
    return m_guiDocManager;
}

DisplayManager* Gui::displayManag() const
{
    return m_displayManager;
}

EditManager* Gui::editManag() const
{
    return m_editManager;
}

ConfigManager* Gui::configManag() const
{
    return m_configManager;
}

PrgManager* Gui::prgManag() const
{
    return m_prgManager;
}

HelpManager* Gui::helpManag() const
{
    return m_helpManager;
}

MainWindow* Gui::mainWindow() const
{
    return m_mainWindow;
}

HelpEnvironment Gui::helpEnvironment()
{
    if (!g_pApp)
        return HelpEnvironment::fromModuleDir();
    HelpEnvironment env;
    env.language = g_pApp->language();
    env.helpDir = App::helpDir();
    env.viewerBaseDir = g_pApp->qtAssistDir();
    env.variant = App::variant();
    return env;
}

void Gui::setMrvtuneIcons()
{
    // The tune library's own identifiers of the icons of its dialogs (6 and 8 are not given).
    static const struct {
        int id;
        const char* name;
    } icons[] = {{0, "warnField"}, {1, "helpField"},  {2, "transposeDown"}, {3, "transposeUp"},
                 {4, "transpose"}, {5, "soundTest"}, {7, "arrowRight"},    {9, "delete"}};
    SoundManager* sound = g_pKernel ? g_pKernel->soundManag() : nullptr;
    if (!sound || !m_iconManager)
        return;
    QVector<int> ids;
    QVector<QIcon> iconList;
    for (const auto& icon : icons) {
        ids.append(icon.id);
        iconList.append(m_iconManager->icon(QString::fromLatin1(icon.name)));
    }
    sound->setMrvtuneIcons(ids, iconList);
}

void Gui::on_afterInit1()
{
    new RemoteManager(m_remoteManager, m_remotePrgName);
    RemoteManager::setMainWindowProvider([this]() -> QWidget* { return m_mainWindow; },
                                         [](QWidget* window) { static_cast<MainWindow*>(window)->activate(); });
    QTimer::singleShot(kFileOpenDelayMs, this, &Gui::on_afterInit2);
}

void Gui::on_afterInit2()
{
    if (g_pApp) {
        // Files handed over before this moment are not queued: only the last one opens.
        if (!g_pApp->lastFileOpen().isEmpty())
            on_fileOpen(g_pApp->lastFileOpen());
        connect(g_pApp, &App::si_fileOpen, this, &Gui::on_fileOpen);
    }
    QTimer::singleShot(kWelcomeDelayMs, this, &Gui::on_afterInit3);
}

void Gui::on_afterInit3()
{
    // The welcome offers: the tune library offers a SoundFont when it has none (it decides
    // itself whether to speak up), then the update plug-in checks for updates.
    if (SoundManager* sound = g_pKernel ? g_pKernel->soundManag() : nullptr)
        sound->showSF2Dialog(m_mainWindow, false, welcomeTitle(), welcomeHint());
    if (m_prgManager)
        m_prgManager->checkUpdates();
}

QString Gui::welcomeTitle()
{
    return tr("Willkommen bei %1").arg(PRG_NAME_VERSION);
}

QString Gui::welcomeHint()
{
    return tr("<p>Dies können Sie auch später tun.</p>"
              "<p>Menü: %1 -- Sound -- Vorspiel -- Soundfont herunterladen.</p>")
        .arg(MainWindow::configMenuPath());
}

void Gui::on_fileOpen(const QString& sFileName)
{
    if (m_mainWindow)
        m_mainWindow->activate();
    if (sFileName.isEmpty())
        return;
    // A file that arrives while a dialog runs or another file is being opened is not opened:
    // that would close the document the dialog or the opening works on. It is not lost without
    // a word either: the user is told which file it was once the program is free again.
    if (isBusyForHandOver()) {
        if (!m_unopenedFiles.contains(sFileName))
            m_unopenedFiles << sFileName;
        m_unopenedFilesReport->start();
        return;
    }
    openFile(sFileName);
}

bool Gui::isBusyForHandOver() const
{
    return QApplication::activeModalWidget() || (m_guiDocManager && m_guiDocManager->isOpening());
}

void Gui::reportUnopenedFiles()
{
    // Nothing tells when a dialog or an opening has ended, so the report looks now and then.
    if (isBusyForHandOver())
        return;
    m_unopenedFilesReport->stop();
    const QStringList files = std::exchange(m_unopenedFiles, QStringList());
    if (!files.isEmpty())
        showMsgBoxWarning(m_mainWindow, QString(), tr("Datei öffnen"), plainMsgText(unopenedFilesText(files)));
}

QString Gui::unopenedFilesText(const QStringList& files)
{
    if (files.size() == 1)
        return tr("Die Datei '%1' wurde nicht geöffnet: Sie wurde übergeben, während ein Dialog offen war oder "
                  "eine andere Datei geöffnet wurde. Öffnen Sie sie bei Bedarf erneut.")
            .arg(files.first());
    return tr("Diese Dateien wurden nicht geöffnet: Sie wurden übergeben, während ein Dialog offen war oder eine "
              "andere Datei geöffnet wurde. Öffnen Sie sie bei Bedarf erneut.")
           + QStringLiteral("\n\n") + files.join(QLatin1Char('\n'));
}

void Gui::openFile(const QString& file)
{
    if (m_guiDocManager)
        m_guiDocManager->openFile(file);
}

void Gui::on_createBackgrWorkProt(QString sText, CBackgrWorkProt*& pWorkProt)
{
    pWorkProt = new CBackgrWorkProtDlg(m_mainWindow, sText);
}

void Gui::on_createBackgrWorkGroup(QString sText, CBackgrWorkGroup*& pWorkGroup)
{
    pWorkGroup = new CBackgrWorkGroupDlg(m_mainWindow, sText);
}

void Gui::setStartScreenVisible(bool visible)
{
    if (visible == m_startScreenVisible)
        return;
    m_startScreenVisible = visible;
    emit si_startScreenVisibleChanged(visible);
    // The start screen hides the sound bar: nothing may go on playing unseen.
    if (visible)
        stopPlayback();
}

void Gui::stopPlayback()
{
    if (PlaybackSwitch* playback = PlaybackSwitch::current())
        playback->setSoundState(PlaybackSwitch::Stopped);
}

void Gui::configScrollZoomWidget(ScrollZoomWidget* widget)
{
    widget->setMaxZoomF(9.99, ScrollZoomWidget::ConserveX1);
    widget->setWheelScrollF(0.05);
    widget->setWheelZoomF(1.05);
}

void Gui::showErrorState(QWidget* widget, bool error)
{
    if (error)
        setStyleBackground(widget, COL_ERROR_BACKGR);
    else
        widget->setStyleSheet(QString());
}

void Gui::showErrorState(QWidget* widget, const QString& error)
{
    showErrorState(widget, !error.isEmpty());
    widget->setToolTip(error);
}

void Gui::showInfo(QString s)
{
    if (!m_mainWindow || !m_mainWindow->isVisible())
        return;
    if (s.isEmpty())
        m_mainWindow->statusBar()->clearMessage();
    else
        m_mainWindow->statusBar()->showMessage(s, 0);
}

void Gui::installViewServices()
{
    // The recognition views reach the playback, the status line and the tick through their
    // service seam; the document GUI manager installs its own answers there.
    ViewServices& services = ViewServices::instance();
    QPointer<SoundManager> sound = g_pKernel ? g_pKernel->soundManag() : nullptr;
    if (sound) {
        services.soundState = [sound]() { return sound ? int(sound->soundState()) : 0; };
        services.setSoundState = [sound](int state) {
            return sound && sound->setSoundState(SoundManager::SoundState(state));
        };
        services.setPlayCursor = [sound](RecogDoc* doc, double seconds) {
            if (sound && sound->document() == doc)
                sound->setPlayCursor(seconds);
            else
                doc->setPlayCursor(seconds);
        };
    }
    services.showInfo = [this](const QString& text) { showInfo(text); };
    services.statusBar = [this]() { return m_mainWindow ? m_mainWindow->statusBar() : nullptr; };
    connect(m_tick, &QTimer::timeout, &services, &ViewServices::si_timer);
}

void Gui::uninstallViewServices()
{
    ViewServices& services = ViewServices::instance();
    services.soundState = nullptr;
    services.setSoundState = nullptr;
    services.setPlayCursor = nullptr;
    services.showInfo = nullptr;
    services.statusBar = nullptr;
    disconnect(m_tick, &QTimer::timeout, &services, &ViewServices::si_timer);
}

void Gui::repolishSenderWidget()
{
    if (auto* widget = qobject_cast<QWidget*>(sender()))
        repolishWidget(widget, false);
}
