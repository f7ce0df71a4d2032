#include "gui/workSurface/sidePageEdit.h"

#include "gui/recogView/RecogView.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"

RecogSel sidePageSelection(const RecogView* view)
{
    return view ? view->selection() : RecogSel();
}

void execSidePageOp(RecogDoc* doc, RecogView* view, RecogOp* op, const QString& stepName)
{
    RecogSel sel;
    doc->editor->execOp(op, stepName, sel);
    if (view)
        view->setSelection(sel, true, RecogView::ScrollAllButAlways);
}

void execSidePageDragOp(RecogDoc* doc, RecogView* view, RecogOp* op, const QString& stepName, bool changed)
{
    RecogSel sel;
    doc->editor->execDragOp(op, stepName, changed, sel);
    if (view)
        view->setSelection(sel, true, RecogView::ScrollAllButAlways);
}
