#pragma once
// The edit road the side-panel pages share: the operation is built with the view's current
// selection, runs through the document's editor under a step name, and the selection the
// editor hands back is shown in the view with every kind of scrolling.

#include <QString>

class RecogDoc;
class RecogOp;
class RecogSel;
class RecogView;

// The view's selection, or none without a view.
RecogSel sidePageSelection(const RecogView* view);

// Always one history step.
void execSidePageOp(RecogDoc* doc, RecogView* view, RecogOp* op, const QString& stepName);
// A step only when `changed`; otherwise the editor drops the operation.
void execSidePageDragOp(RecogDoc* doc, RecogView* view, RecogOp* op, const QString& stepName, bool changed);
