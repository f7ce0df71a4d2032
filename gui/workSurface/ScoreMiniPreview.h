#pragma once
// The live view of the score the export will write: one page wide (the zoom follows the width),
// pages below each other, grey ground, drawn from a tile cache. Without activateCursor it only
// shows; with it, it draws the play position and reports clicks in the score as a selection.

#include "platform/staffcoreview/StaffCoreView.h"

class StaffCoreDoc;

class ScoreMiniPreview : public StaffCoreView
{
    Q_OBJECT

public:
    static const int kMinLaidOutWidth = 16;

    explicit ScoreMiniPreview(QWidget* parent = nullptr);
    ~ScoreMiniPreview() override;

    // Shows the cursor in the play-cursor colour and reports clicks through si_selectionChanged.
    void activateCursor();
    // Shows the score (none empties the view and scrolls back to the top-left corner).
    void changeDoc(StaffCoreDoc* doc);
    void adaptZoom();
    // Draws every page now, so that scrolling while beats are tapped never waits for engraving.
    void forceDraw();

    QSize sizeHint() const override { return QSize(650, 450); }

protected:
    void resizeEvent(QResizeEvent* event) override;
};
