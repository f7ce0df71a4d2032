#include "gui/recogView/RecogView.h"

#include "kernel/recogDoc/RecogDoc.h"

RecogView::RecogView(RecogDoc* doc)
    : AbstractView(doc)
{
}

RecogView::~RecogView() = default;

RecogDoc* RecogView::doc() const { return static_cast<RecogDoc*>(AbstractView::doc()); }
