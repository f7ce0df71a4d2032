#pragma once
// Loads Qt plug-ins by name from the program's plug-in folder and keeps each loaded root object.
// The only plug-in the program asks for is the optional update plug-in "mrvUpdater".

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class PluginManager : public QObject
{
    Q_OBJECT

public:
    // Registers itself in the owner's guarded pointer.
    PluginManager(QPointer<PluginManager>& owner, const QString& pluginDir);
    ~PluginManager() override;

    // The root object of the plug-in "lib<name>.so" in the plug-in folder, loaded on the first
    // request; null when it is missing or cannot be loaded. A failure is not remembered, so a
    // plug-in installed later is found by the next request. The loader keeps the instances
    // until the program ends; the manager never deletes them.
    QObject* plugin(const QString& name);

    QString pluginDir() const { return m_pluginDir; }
    // The file a plug-in of that name is loaded from.
    QString pluginFile(const QString& name) const;

private:
    QString m_pluginDir;
    QMap<QString, QObject*> m_plugins;
};
