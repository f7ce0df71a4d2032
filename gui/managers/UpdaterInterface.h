#pragma once
// What the program sees of the optional online-update plug-in "mrvUpdater". The plug-in's root
// object implements this interface; the program reaches it by qobject_cast on the identifier
// below. The object returned by qObject() has the signals updateFound() and requestQuit(bool&)
// and the slots showUpdateDialog() and check().

#include <QObject>
#include <QString>
#include <QtPlugin>

class QWidget;

class UpdaterInterface
{
public:
    virtual ~UpdaterInterface() = default;
    virtual void setLanguage(const QString& language) = 0;
    // Parent of the plug-in's dialogs.
    virtual void setParentWidget(QWidget* parent) = 0;
    virtual void setProductName(const QString& name) = 0;
    // The plug-in object itself, for the signal connections and the check call.
    virtual QObject* qObject() = 0;
    // Opens the plug-in's update settings dialog.
    virtual void showSettings() = 0;
};

#define UpdaterInterface_iid "software.morvane.notara.UpdaterInterface/1.0"
Q_DECLARE_INTERFACE(UpdaterInterface, UpdaterInterface_iid)
