#pragma once
// An update plug-in that only records what the program asks of it and, on request, asks the
// program to quit as the real plug-in does before it installs an update.

#include "gui/managers/UpdaterInterface.h"

#include <QObject>

class FakeUpdater : public QObject, public UpdaterInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID UpdaterInterface_iid)
    Q_INTERFACES(UpdaterInterface)
    // How often check() ran, and the program's answer to the last quit request.
    Q_PROPERTY(int checks MEMBER m_checks)
    Q_PROPERTY(bool quitAnswer MEMBER m_quitAnswer)

public:
    void setLanguage(const QString&) override {}
    void setParentWidget(QWidget*) override {}
    void setProductName(const QString&) override {}
    QObject* qObject() override { return this; }
    void showSettings() override {}

signals:
    void updateFound();
    void requestQuit(bool& bQuitOk);

public slots:
    void showUpdateDialog() {}
    void check() { ++m_checks; }
    // What the real plug-in does once the user accepted an update.
    void askToQuit()
    {
        bool ok = false;
        emit requestQuit(ok);
        m_quitAnswer = ok;
    }

private:
    int m_checks = 0;
    bool m_quitAnswer = false;
};
