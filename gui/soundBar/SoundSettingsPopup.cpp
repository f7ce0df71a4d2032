/*
 * Implements the copy, change and store edit of a view's sound settings, and the pop-ups' binding,
 * which keeps the given view next to its recognition-view cast.
 */
#include "gui/soundBar/SoundSettingsPopup.h"

#include "gui/recogView/RecogView.h"

void editSoundSettings(RecogView* view, const std::function<void(SoundSettings&)>& change)
{
    if (!view)
        return;
    SoundSettings s = view->soundSettings();
    change(s);
    view->setSoundSettings(s);
}

SoundSettingsPopup::SoundSettingsPopup(QWidget* parent) : PopupWidget(parent) {}

RecogView* SoundSettingsPopup::bindToView(AbstractView* view)
{
    m_view = view;
    m_recogView = qobject_cast<RecogView*>(view);
    // A view that is not a recognition view is still kept in m_view, but the panel is disabled.
    setEnabled(m_recogView != nullptr);
    return m_recogView;
}

void SoundSettingsPopup::editSettings(const std::function<void(SoundSettings&)>& change)
{
    editSoundSettings(m_recogView, change);
}
