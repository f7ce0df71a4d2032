/*
 * Ties a work group to one dialog. Each protocol carries its step index, and start() and stop()
 * bind every protocol to the dialog or detach it, so reports made outside the shown period are
 * accepted without effect.
 */
#include "gui/managers/CBackgrWorkGroupDlg.h"

#include "gui/managers/BackgrWorkGroupDlg.h"

#include <QCoreApplication>
#include <QGuiApplication>

bool CBackgrWorkGroupDlgProt::exchange(double value)
{
    return m_dialog ? m_dialog->exchange(m_index, value) : true;
}

CBackgrWorkGroupDlg::CBackgrWorkGroupDlg(QWidget* parent, const QString& heading)
    : m_parent(parent), m_heading(heading)
{
}

CBackgrWorkGroupDlg::~CBackgrWorkGroupDlg()
{
    stop();
}

CBackgrWorkProt* CBackgrWorkGroupDlg::addProt(const QString& name, const QString& text)
{
    // The index is the protocol count before this one is added, and it becomes the row of its bar:
    // the third protocol added is step 2.
    CBackgrWorkGroupDlgProt* prot = new CBackgrWorkGroupDlgProt(m_prots.size());
    appendProt(name, text, prot);
    return prot;
}

void CBackgrWorkGroupDlg::bindProts(BackgrWorkGroupDlg* dialog)
{
    for (CBackgrWorkProt* p : qAsConst(m_prots))
        static_cast<CBackgrWorkGroupDlgProt*>(p)->setDlg(dialog);
}

void CBackgrWorkGroupDlg::start()
{
    if (m_prots.isEmpty() || m_dialog)
        return;
    m_dialog = new BackgrWorkGroupDlg(m_texts, m_heading, m_parent);
    m_dialog->setModal(true);
    bindProts(m_dialog);
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    m_dialog->show();
    QCoreApplication::processEvents();
}

void CBackgrWorkGroupDlg::stop()
{
    if (!m_dialog)
        return;
    // Protocols are detached before the dialog is deleted, so a later report cannot reach a freed
    // dialog.
    bindProts(nullptr);
    m_dialog->hide();
    delete m_dialog;
    m_dialog = nullptr;
    QGuiApplication::restoreOverrideCursor();
    QCoreApplication::processEvents();
}
