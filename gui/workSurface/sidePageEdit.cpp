/*
 * Binds side pages to a view and runs their edits through the document's editor, then passes the
 * selection the editor returns back to the view.
 */
#include "gui/workSurface/sidePageEdit.h"

#include "gui/workSurface/tabPageTools.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"

bool bindSidePage(QWidget* page, RecogView* view, RecogView::DisplayMode serves, RecogView*& boundView,
                  RecogDoc*& boundDoc)
{
    boundView = view;
    boundDoc = view ? view->doc() : nullptr;
    const bool shown = view && view->displayMode() == serves;
    page->setVisible(shown);
    return shown;
}

void execSidePageOp(RecogDoc* doc, RecogView* view, RecogOp* op, const QString& stepName)
{
    // doc is dereferenced and must not be null; the editor fills sel, and a null view only skips
    // showing it.
    RecogSel sel;
    doc->editor->execOp(op, stepName, sel);
    showViewSelection(view, sel);
}

void execSidePageDragOp(RecogDoc* doc, RecogView* view, RecogOp* op, const QString& stepName, bool changed)
{
    RecogSel sel;
    doc->editor->execDragOp(op, stepName, changed, sel);
    showViewSelection(view, sel);
}
