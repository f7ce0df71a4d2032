#include "gui/managers/guiSeams.h"

#include "CBackgrWorkProt.h"
#include "ERR.h"
#include "gui/managers/CBackgrWorkGroupDlg.h"
#include "gui/managers/CBackgrWorkProtDlg.h"
#include "gui/managers/keyTools.h"
#include "gui/managers/messageBoxes.h"

namespace {

CBackgrWorkProt* createProtDlg(QWidget* parent, const QString& text)
{
    return new CBackgrWorkProtDlg(parent, text);
}

CBackgrWorkGroup* createGroupDlg(QWidget* parent, const QString& heading)
{
    return new CBackgrWorkGroupDlg(parent, heading);
}

} // namespace

void showFatalErrorBox(const QString& title, const QString& text)
{
    showMsgBoxCrit(nullptr, title, text, QString());
}

void installGuiSeams()
{
    setErrReportHandler(&showFatalErrorBox);
    setBackgrWorkProtDlgFactory(&createProtDlg);
    setBackgrWorkGroupDlgFactory(&createGroupDlg);
    installKeyboardModifierQuery();
}
