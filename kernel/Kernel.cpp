#include "kernel/Kernel.h"

#include "identity.h"
#include "kernel/PluginManager.h"
#include "kernel/recogDoc/RecogDocCom.h"
#include "platform/staffcore/StaffCore.h"
#include "score/scoreLibrary.h"

Kernel* g_pKernel = nullptr;

Kernel::Kernel(const KernelEnvironment& environment)
{
    g_pKernel = this;

    m_staffCore = new StaffCore(environment.language, environment.pluginDir);
    m_staffCore->setEncodingSoftware(PRG_NAME + QLatin1Char(' ') + environment.version3);
    m_staffCore->setSpecialDir(SpecialDirPyHome, environment.pyHomeDir);
    m_staffCore->setSpecialDir(SpecialDirPyExt, environment.pyExtDir);
    setScoreLibrary(m_staffCore);

    // Documents find the channel through RecogDocCom::current(), which names the newest one.
    m_recogDocCom = new RecogDocCom;
    new PluginManager(m_pluginManager, environment.pluginDir);
}

Kernel::~Kernel()
{
    closeAllDocs();
    delete m_pluginManager;
    delete m_recogDocCom;
    m_recogDocCom = nullptr;
    setScoreLibrary(nullptr);
    delete m_staffCore;
    m_staffCore = nullptr;
    g_pKernel = nullptr;
}

void Kernel::closeAllDocs()
{
    // The document manager closes its documents here, without asking: the GUI is gone.
}

CBackgrWorkProt* Kernel::createBackgrWorkProt(const QString& sText)
{
    CBackgrWorkProt* workProt = nullptr;
    emit si_createBackgrWorkProt(sText, workProt);
    return workProt;
}

CBackgrWorkGroup* Kernel::createBackgrWorkGroup(const QString& sText)
{
    CBackgrWorkGroup* workGroup = nullptr;
    emit si_createBackgrWorkGroup(sText, workGroup);
    return workGroup;
}

PluginManager* Kernel::pluginManager() const
{
    return m_pluginManager;
}
