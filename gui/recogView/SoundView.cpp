/*
 * Binds an AbstractView to a SoundDoc, and doc() returns that document with its type again.
 */
#include "gui/recogView/SoundView.h"

#include "kernel/SoundDoc.h"

SoundView::SoundView(SoundDoc* doc)
    : AbstractView(doc)
{
}

SoundView::~SoundView() = default;

// The cast holds because the constructor accepts only a SoundDoc.
SoundDoc* SoundView::doc() const { return static_cast<SoundDoc*>(AbstractView::doc()); }
