#include "gui/managers/MainWindow.h"

#include "gui/managers/App.h"
#include "gui/managers/Gui.h"
#include "gui/soundBar/SoundBar.h"
#include "gui/managers/ConfigManager.h"
#include "gui/managers/GuiDocManager.h"
#include "gui/managers/HelpManager.h"
#include "gui/managers/PrgManager.h"
#include "gui/managers/IconManager.h"
#include "gui/managers/StartSideBar.h"
#include "gui/managers/StyleManager.h"
#include "gui/managers/guiConstants.h"
#include "gui/recogView/AbstractView.h"
#include "gui/recogView/ObjManager.h"
#include "gui/recogView/RecordBeatsDlg.h"
#include "gui/workSurface/BannerWidget.h"
#include "gui/workSurface/EditManager.h"
#include "gui/workSurface/MainWidgetLight.h"
#include "identity.h"
#include "kernel/AbstractDoc.h"
#include "kernel/DocManager.h"
#include "kernel/Kernel.h"
#include "kernel/PlaybackSwitch.h"
#include "mrvHelper/widgetTools.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kGeometryKey = QStringLiteral("geometry");

StyleManager* styleManager()
{
    return g_pGui ? g_pGui->styleManag() : nullptr;
}

} // namespace

MainWindow::MainWindow() : QMainWindow(nullptr)
{
    // The tool-bar and menu-bar context menu would let the user hide the sound tool bar.
    setContextMenuPolicy(Qt::PreventContextMenu);

    createActions();
    createMenuBar();
    createToolBars();
    statusBar()->hide();
    createDockWidgets();
    createCentralWidget();

    // The style-sheet editor has no menu entry; its shortcut works through the window.
    if (StyleManager* style = styleManager())
        addAction(style->action(0));

    if (DocManager* docs = g_pKernel ? g_pKernel->docManag() : nullptr) {
        connect(docs, &DocManager::si_docCreated, this, &MainWindow::on_docCreated);
        connect(docs, &DocManager::si_currDocChanged, this, &MainWindow::on_currDocChanged);
        m_currDoc = docs->currDoc();
    }
    if (g_pGui)
        connect(g_pGui, &Gui::si_startScreenVisibleChanged, this, &MainWindow::on_startScreenVisibleChanged);

    setAcceptDrops(true);
    m_startSideBar->hide();

    m_sizeHint = QSize(0, 0);
    m_sizeHint = sizeHint();

    updateWinTitle();
    updateStartScreen();

    readSettings();
    if (g_pApp)
        connect(g_pApp, &App::si_writeSettings, this, &MainWindow::writeSettings);
}

MainWindow::~MainWindow() = default;

void MainWindow::createActions()
{
    struct Spec {
        const char* text;
        QKeySequence shortcut;
        const char* statusTip;
        void (MainWindow::*slot)();
    };
    const Spec specs[] = {
        {QT_TR_NOOP("&Im Dock ablegen"), QKeySequence(tr("Ctrl+M"), QKeySequence::NativeText),
         QT_TR_NOOP("Fenster im Dock ablegen"), &MainWindow::on_windMinimize},
        {QT_TR_NOOP("&Zoomen"), QKeySequence(), QT_TR_NOOP("Fenster vergrößern"), &MainWindow::on_windMaximize},
        {QT_TR_NOOP("&Vollbild"), QKeySequence(QKeySequence::FullScreen),
         QT_TR_NOOP("Fenster im Vollbildmodus anzeigen"), &MainWindow::on_windFullScreen},
    };
    for (const Spec& spec : specs) {
        auto* action = new QAction(tr(spec.text), this);
        action->setShortcut(spec.shortcut);
        action->setStatusTip(tr(spec.statusTip));
        connect(action, &QAction::triggered, this, spec.slot);
        m_windowActions.append(action);
    }
#ifndef Q_OS_MACOS
    // On macOS the application menu has the quit entry; elsewhere the file menu needs one. It
    // takes the close road, so playback stops, settings are written and the user is asked to save.
    m_quitAction = new QAction(tr("&Beenden"), this);
    m_quitAction->setShortcuts(QKeySequence::Quit);
    m_quitAction->setStatusTip(tr("Das Programm beenden"));
    m_quitAction->setMenuRole(QAction::QuitRole);
    connect(m_quitAction, &QAction::triggered, this, &QWidget::close);
#endif
}

void MainWindow::createMenuBar()
{
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(tr("&Datei"));
    if (GuiDocManager* docs = g_pGui ? g_pGui->guiDocManag() : nullptr) {
        for (int i : {GuiDocManager::ActOpen, GuiDocManager::ActClose, GuiDocManager::ActSave, GuiDocManager::ActSaveAs})
            file->addAction(docs->action(i));
        file->addSeparator();
        // Hidden entries take no room: the menu shows as many recent files as the list holds.
        file->addActions(docs->recentFileActions());
    }
    if (m_quitAction) {
        file->addSeparator();
        file->addAction(m_quitAction);
    }
    // "Bearbeiten" receives the settings action after undo and redo.
    QMenu* edit = bar->addMenu(tr("&Bearbeiten"));
    if (EditManager* editManag = EditManager::current()) {
        edit->addAction(editManag->action(EditManager::ActUndo));
        edit->addAction(editManag->action(EditManager::ActRedo));
    }
    if (ConfigManager* configManag = g_pGui ? g_pGui->configManag() : nullptr)
        edit->addAction(configManag->action(ConfigManager::ActConfig));

    QMenu* window = bar->addMenu(tr("&Fenster"));
    for (QAction* action : qAsConst(m_windowActions))
        window->addAction(action);
    window->addSeparator();

    QString helpTitle = tr("&Hilfe");
#ifdef Q_OS_MACOS
    // A title that is not exactly "Help" keeps macOS from adding its own search field.
    helpTitle += QChar(0);
#endif
    QMenu* help = bar->addMenu(helpTitle);
    if (HelpManager* helpManag = g_pGui ? g_pGui->helpManag() : nullptr) {
        for (int i : {HelpManager::ActContents, HelpManager::ActIndex, HelpManager::ActPdf})
            help->addAction(helpManag->action(i));
    }
    if (PrgManager* prgManag = g_pGui ? g_pGui->prgManag() : nullptr) {
        help->addSeparator();
        help->addAction(prgManag->action(PrgManager::ActUpdate));
        help->addSeparator();
        help->addAction(prgManag->action(PrgManager::ActInfo));
        help->addAction(prgManag->action(PrgManager::ActInfoQt));
    }

    // Entries without an icon get the blank one, so that all texts of a menu line up. The menu
    // titles themselves keep none: a menu bar outside macOS shows a title's icon instead of its text.
    if (IconManager* icons = IconManager::current()) {
        const QIcon empty = icons->icon(QStringLiteral("empty"));
        for (QAction* title : bar->actions())
            if (title->menu())
                MrvHelper::replaceNoIconInActions(title->menu(), empty, true);
    }
}

void MainWindow::createToolBars()
{
    // The playback controls of the sound bar join this tool bar when it exists.
    m_soundBar = new SoundBar;
    m_soundBar->setWindowTitle(tr("Vorspiel"));
    m_soundBar->setObjectName(QStringLiteral("toolBarSound"));
    m_soundBar->setFloatable(false);
    m_soundBar->setMovable(false);
    addToolBar(Qt::BottomToolBarArea, m_soundBar);
    SoundBar::setTapBeatsDialog([bar = QPointer<SoundBar>(m_soundBar)](RecogView* view, QWidget* parent, QVector<double>& beatTimes) {
        return RecordBeatsDlg::run(view, parent, bar, beatTimes);
    });
}

void MainWindow::createDockWidgets()
{
    // This edition has no dock widgets; each dock's si_escPressed() would reach handleEscape().
}

void MainWindow::createCentralWidget()
{
    auto* work = new QWidget;
    auto* workLayout = new QVBoxLayout(work);
    workLayout->setContentsMargins(20, 10, 20, 20);
    workLayout->setSpacing(10);
    workLayout->addWidget(new BannerWidget(work), 0);
    m_workSurface = new MainWidgetLight(work);
    m_workSurface->setObjectName(QStringLiteral("wiWorkSurface"));
    workLayout->addWidget(m_workSurface, 1);

    m_startSideBar = new StartSideBar;
    m_startSideBar->setMinimumWidth(240);

    auto* outer = new QWidget;
    auto* outerLayout = new QHBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->setSpacing(0);
    outerLayout->addWidget(work, 3);
    outerLayout->addWidget(m_startSideBar, 1);
    setCentralWidget(outer);
}

QSize MainWindow::sizeHint() const
{
    if (m_sizeHint.width() != 0 || m_sizeHint.height() != 0)
        return m_sizeHint;
    return QMainWindow::sizeHint();
}

void MainWindow::activate()
{
    setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowActive)) | Qt::WindowActive);
    activateWindow();
    raise();
}

QString MainWindow::configMenuPath()
{
#ifdef Q_OS_MACOS
    // Qt moves the settings entry into the application menu, which bears the program's name.
    return tr("%1 -- Einstellungen").arg(PRG_SHORT_NAME);
#else
    // Elsewhere the entry stays where the menu bar puts it: under "Bearbeiten".
    return tr("Bearbeiten -- Einstellungen");
#endif
}

void MainWindow::updateWinTitle()
{
    QString title = PRG_NAME_VERSION;
    if (m_currDoc)
        title = m_currDoc->title() + QStringLiteral(" [*] - ") + title;
    setWindowTitle(title);
    setWindowModified(m_currDoc && m_currDoc->isModified());
}

void MainWindow::on_docCreated(AbstractDoc* pDoc)
{
    connect(pDoc, &AbstractDoc::si_nameChanged, this, &MainWindow::on_docNameChanged);
    connect(pDoc, &AbstractDoc::si_modifiedChanged, this, &MainWindow::on_docModifiedChanged);
}

void MainWindow::on_currDocChanged(AbstractDoc* pDoc)
{
    m_currDoc = pDoc;
    updateWinTitle();
}

void MainWindow::on_docNameChanged()
{
    updateWinTitle();
}

void MainWindow::on_docModifiedChanged(bool)
{
    updateWinTitle();
}

void MainWindow::on_startScreenVisibleChanged(bool)
{
    updateStartScreen();
}

void MainWindow::updateStartScreen()
{
    const bool startScreen = !g_pGui || g_pGui->isStartScreenVisible();
    m_startSideBar->setVisible(startScreen);
    m_soundBar->setVisible(!startScreen);
}

void MainWindow::on_windMinimize()
{
    showMinimized();
}

void MainWindow::on_windMaximize()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void MainWindow::on_windFullScreen()
{
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void MainWindow::readSettings()
{
    QSettings settings;
    settings.beginGroup(SETTINGS_MAIN_WINDOW);
    if (settings.contains(kGeometryKey))
        restoreGeometry(settings.value(kGeometryKey).toByteArray());
    else
        resize(sizeHint());
}

void MainWindow::writeSettings()
{
    QSettings settings;
    settings.beginGroup(SETTINGS_MAIN_WINDOW);
    settings.setValue(kGeometryKey, saveGeometry());
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        handleEscape();
    event->accept();
}

void MainWindow::handleEscape()
{
    if (ObjManager* dragging = ObjManager::trackingManag()) {
        dragging->cancelTracking();
        return;
    }
    if (GuiDocManager* docs = g_pGui ? g_pGui->guiDocManag() : nullptr) {
        if (QWidget* view = docs->currView()) {
            view->setFocus(Qt::OtherFocusReason);
            PlaybackSwitch* playback = PlaybackSwitch::current();
            if (playback && playback->soundState() != PlaybackSwitch::Stopped) {
                playback->setSoundState(PlaybackSwitch::Stopped);
                return;
            }
        }
    }
    if (EditManager* edit = EditManager::current())
        edit->resetSelection();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closeAccepted)
        return;
    Gui::stopPlayback();

    // Every owner of settings writes them now, the application options first. A window made
    // without the application object (a tool, a test) writes its own.
    if (g_pApp)
        g_pApp->writeSettings();
    else
        writeSettings();
    if (StyleManager* style = styleManager())
        style->closeEditDlg();

    // Cancelling the question to save keeps the window open, with the settings written all the same.
    if (GuiDocManager* docs = g_pGui ? g_pGui->guiDocManag() : nullptr) {
        if (!docs->askForSave()) {
            event->ignore();
            return;
        }
    }
    event->accept();
    m_closeAccepted = true;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (QApplication::activeModalWidget())
        return;
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    const QString path = urls.first().toLocalFile();
    // Opened from the event loop, after the platform's drag-and-drop handling has returned.
    QTimer::singleShot(0, this, [path] {
        if (g_pGui)
            g_pGui->openFile(path);
    });
}
