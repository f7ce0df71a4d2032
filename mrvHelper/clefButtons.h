#pragma once
// Clef-button icons and buttons, and the quick-choice tool bar of the common clefs with a button
// for the further clefs. Each clef button carries its clef code as the dynamic property "data".

#include "platform/staffcore/ScoreRecords.h"

#include <QIcon>

class QAction;
class QButtonGroup;
class QGroupBox;
class QToolBar;

namespace MrvHelper {

class myToolButton;
class widgetClefEdit;

// The code of the further-clefs button.
constexpr unsigned char CLEF_MORE_BUTTON = 254;

// The icon of a clef button: a clef on a small staff (withStaff), the "..." of the further-clefs
// button, or the glyph of a clef's form, line choice (pseudo-form 7) or octave choice
// (pseudo-form 6). size receives the icon's logical size; toolTip is set for staff icons and the
// further-clefs button.
QIcon clefIcon(Clef clef, bool big, bool withStaff, QSize& size, QString& toolTip);
myToolButton* createClefButton(Clef clef, bool big, bool withStaff, QWidget* parent);
QGroupBox* createClefToolbarHeader(QWidget* parent);
// The standard clefs and, in the drop-down of its last button, the further clefs. With an editor
// a click sets its clef and a double click accepts it; with groups (an array of two) the buttons
// are checkable in groups[0] (standard) and groups[1] (further), with the clef codes as ids.
QToolBar* createClefToolbar(QWidget* parent, widgetClefEdit* editor, QAction* action, QButtonGroup** groups);

} // namespace MrvHelper
