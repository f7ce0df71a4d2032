/*
 * Creates the settings action. When it is triggered, the manager gathers the current program
 * options and sound configuration, runs the options dialog on copies and stores the confirmed
 * results through the application and the sound manager. Absent global objects are tolerated:
 * defaults are edited, and nothing is stored for an owner that is missing.
 */
#include "gui/managers/ConfigManager.h"

#include "gui/dialogs/ConfigDlg.h"
#include "gui/managers/App.h"
#include "gui/managers/Gui.h"
#include "gui/managers/IconManager.h"
#include "gui/managers/MainWindow.h"
#include "gui/managers/keyTools.h"
#include "kernel/Kernel.h"
#include "kernel/sound/SoundManager.h"

#include <QAction>

const QString ConfigManager::kExpertPage = QStringLiteral("ConfigExpertPage");
const QString ConfigManager::kPlaybackPage = QStringLiteral("ConfigPlaybackPage");

ConfigManager::ConfigManager(QPointer<ConfigManager>& self)
{
    // The caller's pointer is set before the action is built; being a QPointer, it becomes null
    // when this object is deleted.
    self = this;
    auto* config = new QAction(tr("&Einstellungen..."), this);
    if (IconManager* icons = IconManager::current())
        config->setIcon(icons->icon(QStringLiteral("config")));
    config->setShortcut(QKeySequence(tr("Ctrl+,")));
    config->setStatusTip(tr("Globale Vorgaben ändern"));
    appendShortcutsToTooltip(config, QString(), -1);
    // On macOS the entry moves into the application menu.
    config->setMenuRole(QAction::PreferencesRole);
    connect(config, &QAction::triggered, this, &ConfigManager::on_config);
    m_actions.append(config);
}

ConfigManager::~ConfigManager() = default;

QAction* ConfigManager::action(int index) const
{
    // QVector::value gives null for an index out of range, so only 0 yields the action.
    return m_actions.value(index);
}

void ConfigManager::on_config()
{
    showConfigDlg(QString());
}

void ConfigManager::showConfigDlg(const QString& page)
{
    SoundManager* sound = g_pKernel ? g_pKernel->soundManag() : nullptr;
    AppConfig appConfig = g_pApp ? g_pApp->config() : AppConfig();
    SoundManagConfig soundConfig = sound ? sound->config() : SoundManagConfig();
    QWidget* parent = g_pGui ? g_pGui->mainWindow() : nullptr;
    // When the user cancels, neither owner is touched and nothing is written.
    if (!editConfigs(appConfig, soundConfig, page, parent))
        return;
    // The application writes its settings and announces the change before the sound manager takes
    // its record.
    if (g_pApp)
        g_pApp->setConfig(appConfig);
    if (sound)
        sound->setConfig(soundConfig);
}

bool ConfigManager::editConfigs(AppConfig& appConfig, SoundManagConfig& soundConfig, const QString& page,
                                QWidget* parent)
{
    // The dialog edits copies of its own, so a cancelled run leaves the caller's records as
    // they were even though the pages wrote into the copies.
    AppConfig appCopy = appConfig;
    SoundManagConfig soundCopy = soundConfig;
    bool accepted = false;
    {
        // The dialog lives in its own block, so it is destroyed before the caller's records are
        // overwritten.
        ConfigDlg dlg(&appCopy, &soundCopy, parent);
        dlg.activatePage(page);
        accepted = dlg.exec() == QDialog::Accepted;
    }
    if (accepted) {
        appConfig = appCopy;
        soundConfig = soundCopy;
    }
    return accepted;
}
