/*
 * Wraps one QProgressDialog that exists from construction until stop(); each report maps its value
 * onto 0..10000 and returns whether the user has cancelled.
 */
#include "gui/managers/CBackgrWorkProtDlg.h"

#include "gui/managers/guiTools.h"
#include "statTools.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressDialog>

CBackgrWorkProtDlg::CBackgrWorkProtDlg(QWidget* parent, const QString& text)
    : m_dialog(new QProgressDialog(parent, Qt::WindowFlags()))
{
    m_dialog->setModal(true);
    m_dialog->setWindowTitle(tr("Bitte warten"));
    m_dialog->setLabelText(text.isEmpty() ? tr("In Arbeit...") : text);
    removeHelpField(m_dialog);
    // A finished bar stays until stop(): an automatic reset would also forget a cancel request.
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setRange(m_minimum, m_maximum);
    m_dialog->setMinimumDuration(0);
    // Paired with restoreOverrideCursor in stop(), which the destructor also calls; the null check
    // there makes the restore happen once.
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}

CBackgrWorkProtDlg::~CBackgrWorkProtDlg()
{
    stop();
}

bool CBackgrWorkProtDlg::exchange(double value)
{
    // After stop(), reports are accepted and have no effect.
    if (!m_dialog)
        return true;
    m_dialog->setValue(getAreaInd(m_minimum, m_maximum, value));
    return !m_dialog->wasCanceled();
}

void CBackgrWorkProtDlg::stop()
{
    if (!m_dialog)
        return;
    // Deleting the dialog also closes it; the pointer is nulled so that later calls return early.
    delete m_dialog;
    m_dialog = nullptr;
    QGuiApplication::restoreOverrideCursor();
    QCoreApplication::processEvents();
}
