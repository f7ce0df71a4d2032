/*
 * Sets a label's text from the display mode of a recognition view, one title for each work area.
 */
#include "gui/workSurface/SelNoneTitleWidget.h"

#include "gui/recogView/RecogView.h"

SelNoneTitleWidget::SelNoneTitleWidget(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("selNoneTitleWidget"));
    // With no view the label starts empty.
    adapt(nullptr);
}

void SelNoneTitleWidget::adapt(AbstractView* view)
{
    auto* recogView = qobject_cast<RecogView*>(view);
    if (!recogView)
        return;
    switch (recogView->displayMode()) {
    case RecogView::DisplayVoices:
        setText(tr("Stimmen einrichten"));
        break;
    case RecogView::DisplayBarLines:
        setText(tr("Taktstriche"));
        break;
    case RecogView::DisplayRecog:
        setText(tr("Erkennung"));
        break;
    case RecogView::DisplayPostProcess:
        setText(tr("Nachbearbeiten"));
        break;
    // Both audio-edit modes share one title; any other mode empties the label.
    case RecogView::DisplayAudioEditCarpet:
    case RecogView::DisplayAudioEditSpec:
        setText(tr("Audio-Bearbeitung"));
        break;
    default:
        clear();
    }
}
