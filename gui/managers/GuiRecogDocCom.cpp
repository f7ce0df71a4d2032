/*
 * Shows the dialogs that the kernel's recognition-document communicator asks for through its
 * signals. The constructor connects three of its signals to the slots here. Each slot runs a modal
 * dialog under the main window with the arrow cursor and hands back its result through the
 * reference the signal carries.
 */
#include "gui/managers/GuiRecogDocCom.h"

#include "gui/dialogs/CreateRecogDocDlg.h"
#include "gui/dialogs/QueryAudioFileDlg.h"
#include "gui/managers/Gui.h"
#include "gui/managers/MainWindow.h"
#include "gui/managers/guiTools.h"
#include "kernel/AbstractDoc.h"
#include "kernel/Kernel.h"
#include "kernel/recogDoc/RecogDocCom.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

QWidget* dialogParent()
{
    // Without a GUI object the dialogs open without a parent.
    return g_pGui ? g_pGui->mainWindow() : nullptr;
}

// Runs the dialog with the normal pointer, whatever busy cursor the document layer shows.
void execWithArrowCursor(QDialog& dlg)
{
    // The override is pushed before exec and popped after it, so the busy cursor set beforehand
    // returns afterwards.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    dlg.exec();
    QGuiApplication::restoreOverrideCursor();
}

} // namespace

GuiRecogDocCom::GuiRecogDocCom()
{
    RecogDocCom* com = g_pKernel ? g_pKernel->recogDocCom() : nullptr;
    // With no kernel or communicator, nothing is connected and no dialog is ever shown.
    if (!com)
        return;
    connect(com, &RecogDocCom::si_createFromAudioFile, this, &GuiRecogDocCom::on_createFromAudioFile);
    connect(com, &RecogDocCom::si_queryAudioFile, this, &GuiRecogDocCom::on_queryAudioFile);
    connect(com, &RecogDocCom::si_selectAudioFile, this, &GuiRecogDocCom::on_selectAudioFile);
}

void GuiRecogDocCom::on_createFromAudioFile(RecogContentInfo& info)
{
    // The dialog gets the signal's info by address, so what it fills in reaches the sender.
    CreateRecogDocDlg dlg(&info, dialogParent());
    execWithArrowCursor(dlg);
}

void GuiRecogDocCom::on_queryAudioFile(RecogDocComQueryAudioFile& info)
{
    QueryAudioFileDlg dlg(&info, dialogParent());
    execWithArrowCursor(dlg);
}

void GuiRecogDocCom::on_selectAudioFile(QString& sFileName)
{
    // Qt file dialogs take several filters in one string, separated by ";;".
    const QString filter = AbstractDoc::docFileInfo(AbstractDoc::DocTypeRecog, true).loadFilters.join(";;");
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    // sFileName is both the starting name and the result, and is overwritten with whatever the
    // dialog helper returns.
    sFileName = openFileDlgRememb(dialogParent(), QCoreApplication::translate("GuiRecogDocCom", "Audio-Datei wählen"),
                                  sFileName, filter, QStringLiteral("lastFileDlgDir"), QStringLiteral("."), nullptr);
    QGuiApplication::restoreOverrideCursor();
}
