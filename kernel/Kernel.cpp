/*
 * Builds and tears down the kernel's parts. The constructor first publishes g_pKernel, then
 * configures and installs the score library, and then creates the document channel and the
 * plug-in, document and sound managers. The destructor closes every document, deletes the parts in
 * reverse order and finally unpublishes the kernel.
 */
#include "kernel/Kernel.h"

#include "identity.h"
#include "kernel/AbstractDoc.h"
#include "kernel/DocManager.h"
#include "kernel/PluginManager.h"
#include "kernel/recogDoc/RecogDocCom.h"
#include "kernel/sound/SoundManager.h"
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
    // The result is not kept here: the manager receives the kernel's guarded pointer by reference,
    // as DocManager's constructor fills its owner.
    new PluginManager(m_pluginManager, environment.pluginDir);
    new DocManager(m_docManager);
    // After the document manager: the sound manager follows its documents from the start.
    new SoundManager(m_soundManager, environment.language);
}

Kernel::~Kernel()
{
    // Documents close while every manager still exists, because closeDoc needs the document
    // manager and the sound manager follows its documents.
    closeAllDocs();
    delete m_soundManager;
    delete m_docManager;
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
    // Without asking: the GUI is gone, and whoever wanted to save has been asked before.
    if (!m_docManager)
        return;
    // Works on a copy of the list, since each closeDoc removes its document from the manager's own
    // list.
    const QList<AbstractDoc*> docs = m_docManager->docs();
    for (AbstractDoc* doc : docs)
        m_docManager->closeDoc(doc);
}

CBackgrWorkProt* Kernel::createBackgrWorkProt(const QString& sText)
{
    CBackgrWorkProt* workProt = nullptr;
    // A directly connected slot fills the reference before emit returns; with no slot connected,
    // the null stays and is returned.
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

DocManager* Kernel::docManag() const
{
    return m_docManager;
}

SoundManager* Kernel::soundManag() const
{
    return m_soundManager;
}
