#pragma once

#include "gui/recogView/AbstractView.h"

class RecogDoc;

// The recognition view of a document. So far it knows its document; panes, axes, display modes,
// selection and the saved state are added on top of this.
class RecogView : public AbstractView
{
    Q_OBJECT

public:
    explicit RecogView(RecogDoc* doc);
    ~RecogView() override;

    RecogDoc* doc() const;
};
