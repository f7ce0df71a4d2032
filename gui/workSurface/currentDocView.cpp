/*
 * Resolves the current document and its current view; any field that cannot be resolved stays
 * null.
 */
#include "gui/workSurface/currentDocView.h"

#include "gui/recogView/RecogView.h"
#include "kernel/recogDoc/RecogDoc.h"

CurrentDocView currentDocView()
{
    CurrentDocView current;
    DocManager* docs = g_pKernel ? g_pKernel->docManag() : nullptr;
    AbstractDoc* doc = docs ? docs->currDoc() : nullptr;
    if (!doc)
        return current;
    current.view = ViewServices::instance().currViewOfDoc(doc);
    current.recogView = qobject_cast<RecogView*>(current.view);
    // A view of another kind leaves recogDoc null; the document itself is cast only when it has no
    // view at all.
    if (current.recogView)
        current.recogDoc = current.recogView->doc();
    else if (!current.view)
        current.recogDoc = qobject_cast<RecogDoc*>(doc);
    return current;
}
