#pragma once
// What the side-panel pages share: binding to a view, and the edit road, on which the
// operation is built with the view's selection (`viewSelection`), runs through the document's
// editor under a step name, and the selection the editor hands back is shown in the view.

#include "gui/recogView/RecogView.h"

#include <QString>

class QWidget;
class RecogDoc;
class RecogOp;

// Remembers the view and its document (both null without a view) and shows the page only when
// bound in the display mode it serves. Answers whether the page is shown.
bool bindSidePage(QWidget* page, RecogView* view, RecogView::DisplayMode serves, RecogView*& boundView,
                  RecogDoc*& boundDoc);

// Always one history step.
void execSidePageOp(RecogDoc* doc, RecogView* view, RecogOp* op, const QString& stepName);
// A step only when `changed`; otherwise the editor drops the operation.
void execSidePageDragOp(RecogDoc* doc, RecogView* view, RecogOp* op, const QString& stepName, bool changed);
