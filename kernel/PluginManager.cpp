/*
 * Loads Qt plug-ins from lib<name>.so in one folder and caches each root object by name. plugin
 * checks the cache first, then builds the path with pluginFile and asks QPluginLoader, caching
 * only successes.
 */
#include "kernel/PluginManager.h"

#include <QPluginLoader>

PluginManager::PluginManager(QPointer<PluginManager>& owner, const QString& pluginDir) : m_pluginDir(pluginDir)
{
    owner = this;
}

PluginManager::~PluginManager() = default;

QString PluginManager::pluginFile(const QString& name) const
{
    return m_pluginDir + QStringLiteral("/lib") + name + QStringLiteral(".so");
}

QObject* PluginManager::plugin(const QString& name)
{
    if (QObject* loaded = m_plugins.value(name))
        return loaded;
    QPluginLoader loader(pluginFile(name));
    QObject* instance = loader.instance();
    if (instance)
        m_plugins.insert(name, instance);
    return instance;
}
