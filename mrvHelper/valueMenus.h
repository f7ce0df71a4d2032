#pragma once
// Ready-made menus for picking a value without a dialog: a volume or pan entry with a spin box
// and a painted slider, a menu around a list view with tab-aligned columns, and the transposition
// menu from three octaves down to three octaves up.

#include "VolPanSlider.h"

class QIcon;
class QLayout;
class QListView;
class QMenu;
class QSlider;
class QSpinBox;

namespace MrvHelper {

class TabbedMenu;
class myWidgetAction;

// Adds a volume entry to menu and returns its spin box; Return on the entry closes the menu
// without a choice, a double click on the slider chooses the entry.
QSpinBox* createVolumeMenu(QMenu* menu, VolPanSlider::enumType kind, int min, int max, int value,
                           QSlider** sliderOut = nullptr, QLayout** layoutOut = nullptr);
// A new menu whose only entry shows view; the caller connects the view's signals.
TabbedMenu* createListMenu(QWidget* parent, myWidgetAction*& action, QListView* view);
// The transposition menu; icons points to three icons (down, none, up). After exec the chosen
// transposition is the action's data.
TabbedMenu* createTransposMenu(QWidget* parent, int current, QIcon* icons, bool doubleClickOnly,
                               myWidgetAction** actionOut = nullptr);

} // namespace MrvHelper
