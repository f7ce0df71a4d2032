/*
 * Holds every view's document pointer and maps a document's type to the view class that shows it.
 */
#include "gui/recogView/AbstractView.h"

#include "gui/recogView/RecogView.h"
#include "gui/recogView/SoundView.h"

#include "kernel/SoundDoc.h"
#include "kernel/recogDoc/RecogDoc.h"

AbstractView::AbstractView(AbstractDoc* doc)
    : QWidget(nullptr)
    , m_doc(doc)
{
}

int AbstractView::viewType() const { return m_doc->docType(); }

void AbstractView::applyGuiData(const QVariant&) {}

QVariant AbstractView::queryGuiData() const { return QVariant(); }

AbstractView* AbstractView::createView(AbstractDoc* doc)
{
    // A null document yields no view.
    if (!doc)
        return nullptr;
    switch (doc->docType()) {
    case AbstractDoc::DocTypeRecog:
        // The casts rely on docType matching the document's class.
        return new RecogView(static_cast<RecogDoc*>(doc));
    case AbstractDoc::DocTypeSound:
        return new SoundView(static_cast<SoundDoc*>(doc));
    default:
        return nullptr;
    }
}
