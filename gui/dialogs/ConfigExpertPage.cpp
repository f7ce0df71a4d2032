/*
 * Binds the instance and proxy check boxes to the options copy and shows the restart hint whenever
 * the proxy choice differs from the one the program started with. The binder's si_updateGui signal
 * keeps that hint current after each change.
 */
#include "gui/dialogs/ConfigExpertPage.h"

#include "gui/dialogs/ui_ConfigExpertPage.h"
#include "gui/managers/AppConfig.h"
#include "mrvHelper/GuiDataSync.h"

ConfigExpertPage::ConfigExpertPage(MrvHelper::GuiDataSync* binder, AppConfig* config, QWidget* parent)
    : QWidget(parent), m_ui(new Ui_ConfigExpertPage), m_config(config)
{
    m_ui->setupUi(this);
    m_ui->hfProxy->setHelpText(
        tr("<p>Bei Netzwerkzugriffen die Proxy-Konfiguration des Betriebssystems verwenden</p>"));
    binder->addItem(m_ui->chkSeveralInst, &m_config->allowSeveralInstances);
    binder->addItem(m_ui->chkProxy, &m_config->useSystemProxy);
    connect(binder, &MrvHelper::GuiDataSync::si_updateGui, this, &ConfigExpertPage::on_updateGui);
    // Run once here so the hint is right before the binder's first refresh.
    on_updateGui();
}

ConfigExpertPage::~ConfigExpertPage()
{
    delete m_ui;
}

void ConfigExpertPage::on_updateGui()
{
    // The running program keeps the proxy policy it started with.
    m_ui->lbRestart->setVisible(m_config->useSystemProxy != m_config->useSystemProxyAtStart);
}
