#pragma once
// The current document and its current view, as the work panels see them. The document comes
// from the document manager and the view from the view services; a recognition document whose
// view is not made yet still counts as current, with no view, so that undo, redo and the
// preview work on it.

class AbstractView;
class QObject;
class RecogDoc;
class RecogView;

struct CurrentDocView
{
    AbstractView* view = nullptr;
    RecogView* recogView = nullptr;
    RecogDoc* recogDoc = nullptr;
};

CurrentDocView currentDocView();

// Calls the receiver's slot (no arguments) whenever the current document or the current view
// changes.
template <class Receiver>
void connectCurrentDocViewChanged(Receiver* receiver, void (Receiver::*slot)());

#include "gui/recogView/ViewServices.h"
#include "kernel/DocManager.h"
#include "kernel/Kernel.h"

template <class Receiver>
void connectCurrentDocViewChanged(Receiver* receiver, void (Receiver::*slot)())
{
    if (DocManager* docs = g_pKernel ? g_pKernel->docManag() : nullptr)
        QObject::connect(docs, &DocManager::si_currDocChanged, receiver, slot);
    QObject::connect(&ViewServices::instance(), &ViewServices::si_currViewChanged, receiver, slot);
}
