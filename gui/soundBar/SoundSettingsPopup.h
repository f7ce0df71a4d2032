#pragma once
// Common ground of the sound bar's pop-ups: each is bound to the current view, disabled while
// that is no recognition view, and edits the view's sound settings one field at a time.

#include "kernel/sound/SoundSettings.h"
#include "mrvHelper/PopupWidget.h"

#include <QPointer>

#include <functional>

class AbstractView;
class RecogView;

// Hands the view a copy of its sound settings with one change; nothing without a view. The
// view's settings signal then brings every control up to date.
void editSoundSettings(RecogView* view, const std::function<void(SoundSettings&)>& change);

class SoundSettingsPopup : public MrvHelper::PopupWidget
{
    Q_OBJECT

public:
    explicit SoundSettingsPopup(QWidget* parent = nullptr);

protected:
    // Stores the view and enables the panel exactly when it is a recognition view, which it
    // returns (else null).
    RecogView* bindToView(AbstractView* view);
    void editSettings(const std::function<void(SoundSettings&)>& change);

    QPointer<AbstractView> m_view;
    QPointer<RecogView> m_recogView;
};
