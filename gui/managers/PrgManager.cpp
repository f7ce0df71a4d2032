/*
 * Builds the help-menu actions, opens the About boxes and forwards update requests to the optional
 * update plug-in. The constructor stores itself in the owner's pointer, looks the plug-in up by
 * kUpdaterName through the kernel's plug-in manager, and creates the actions. lateInit() must
 * follow once the main window exists, because it hands that window, the language and the product
 * name to the plug-in and wires its signals. Every dialog is parented to the GUI root's main
 * window, which is null when no GUI root exists.
 */
#include "gui/managers/PrgManager.h"

#include "gui/managers/App.h"
#include "gui/managers/Gui.h"
#include "gui/managers/IconManager.h"
#include "gui/managers/MainWindow.h"
#include "gui/managers/UpdaterInterface.h"
#include "gui/managers/keyTools.h"
#include "gui/managers/messageBoxes.h"
#include "identity.h"
#include "kernel/Kernel.h"
#include "kernel/PluginManager.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

const QString PrgManager::kUpdaterName = QStringLiteral("mrvUpdater");

PrgManager::PrgManager(QPointer<PrgManager>& self)
{
    // The owner's QPointer follows this object and becomes null when it is destroyed.
    self = this;
    if (PluginManager* plugins = g_pKernel ? g_pKernel->pluginManager() : nullptr) {
        if (QObject* root = plugins->plugin(kUpdaterName))
            m_updater = qobject_cast<UpdaterInterface*>(root);
    }
    createActions();
}

PrgManager::~PrgManager() = default;

void PrgManager::createActions()
{
    // May be null; the actions are then created without icons.
    IconManager* icons = IconManager::current();
    // Index 0 is unused so that the numbers of the actions are their indexes.
    m_actions.fill(nullptr, ActUpdate + 1);

    auto* info = new QAction(tr("&Info über %1...").arg(PRG_NAME), this);
    info->setMenuRole(QAction::AboutRole);
    if (icons)
        info->setIcon(icons->prgIcon());
    info->setStatusTip(tr("Info über das Programm anzeigen"));
    connect(info, &QAction::triggered, this, &PrgManager::on_info);
    m_actions[ActInfo] = info;

    auto* infoQt = new QAction(tr("Über &Qt"), this);
    infoQt->setMenuRole(QAction::AboutQtRole);
    if (icons)
        infoQt->setIcon(icons->icon(QStringLiteral("qt")));
    infoQt->setStatusTip(tr("Info zur Oberflächen-Bibliothek Qt anzeigen"));
    connect(infoQt, &QAction::triggered, this, &PrgManager::on_infoQt);
    m_actions[ActInfoQt] = infoQt;

    auto* update = new QAction(tr("&Online-Aktualisierung..."), this);
    update->setStatusTip(tr("Einstellungen zur kostenlosen Online-Aktualisierung"));
    connect(update, &QAction::triggered, this, &PrgManager::on_update);
    m_actions[ActUpdate] = update;

    // Appends each action's shortcuts to its tooltip; the null slot 0 is skipped.
    for (QAction* action : qAsConst(m_actions))
        if (action)
            appendShortcutsToTooltip(action, QString(), -1);
}

QAction* PrgManager::action(int number) const
{
    // QVector::value returns null for the unused 0 and for any number outside 0 to 3.
    return m_actions.value(number);
}

QWidget* PrgManager::mainWindow()
{
    return g_pGui ? g_pGui->mainWindow() : nullptr;
}

void PrgManager::lateInit()
{
    if (!m_updater)
        return;
    // Falls back to "de" when there is no application object.
    m_updater->setLanguage(g_pApp ? g_pApp->language() : QStringLiteral("de"));
    m_updater->setProductName(PRG_NAME);
    m_updater->setParentWidget(mainWindow());
    // The plug-in's signals carry no type information the new connect syntax could check, so
    // they are connected by name.
    QObject* plugin = m_updater->qObject();
    connect(plugin, SIGNAL(updateFound()), plugin, SLOT(showUpdateDialog()));
    connect(plugin, SIGNAL(requestQuit(bool&)), this, SLOT(on_requestQuit(bool&)));
}

void PrgManager::checkUpdates()
{
    // Deferred by kCheckDelayMs (100 ms) through the event loop, so the check starts only after
    // the current call chain returns; the plug-in's check slot is invoked by name.
    if (m_updater)
        QTimer::singleShot(kCheckDelayMs, m_updater->qObject(), SLOT(check()));
}

QString PrgManager::infoText()
{
    return tr("<p><b>%1</b></p><p>Version %2</p><p>Erkennt Noten in Audio-Aufnahmen.</p>")
        .arg(PRG_NAME.toHtmlEscaped(), App::version().toHtmlEscaped());
}

void PrgManager::on_info()
{
    QMessageBox::about(mainWindow(), tr("Info über %1").arg(PRG_NAME), infoText());
}

void PrgManager::on_infoQt()
{
    QMessageBox::aboutQt(mainWindow());
}

void PrgManager::on_update()
{
    if (m_updater) {
        m_updater->showSettings();
        return;
    }
    showMsgBoxCrit(mainWindow(), tr("Online-Aktualisierung"),
                   tr("Das Plugin für die Online-Aktualisierung ist nicht verfügbar."), QString(),
                   QMessageBox::Ok, QMessageBox::NoButton);
}

void PrgManager::on_requestQuit(bool& bQuitOk)
{
    // Closing runs the main window's save questions; a cancelled close keeps the program running.
    QWidget* window = mainWindow();
    // close() returns false when the close is refused; without a main window the quit is allowed
    // at once.
    bQuitOk = window ? window->close() : true;
}
