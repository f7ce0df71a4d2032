#pragma once

#include "gui/recogView/AbstractView.h"

class SoundDoc;

// The view of a sound document; it shows nothing yet and keeps no state.
class SoundView : public AbstractView
{
    Q_OBJECT

public:
    explicit SoundView(SoundDoc* doc);
    ~SoundView() override;

    SoundDoc* doc() const;
};
