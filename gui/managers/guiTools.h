#pragma once
// The program's widget helpers: file dialogs that remember their folder in the settings,
// tab-page memory, window-title and style-sheet helpers, the re-polish that makes style-sheet
// selectors on dynamic properties take effect, combo-box, button, check-box and action helpers.
//
// Tri-state values are ints: 1 checked, 0 unchecked, -1 undefined (partially checked). A function
// with the suffix "BL" works with the signals blocked and restores the previous blocking state.
// Where the behaviour is the widget library's, the program uses that function under its name.

#include "mrvHelper/widgetTools.h"

class QAbstractButton;
class QActionGroup;
class QLabel;
class QShortcut;
class QToolBar;
class QWizard;
class QWizardPage;

using MrvHelper::addSeparator;
using MrvHelper::checkBoxValue;
using MrvHelper::correctedWindowTitle;
using MrvHelper::removeHelpField;
using MrvHelper::saveFileDlgRememb;
using MrvHelper::selectedItemsOrd;
using MrvHelper::setCheckBoxValue;
using MrvHelper::setCurrentData;
using MrvHelper::setCurrentDataBL;
using MrvHelper::setStyleBackground;
using MrvHelper::setStyleColor;
using MrvHelper::showHelpFieldAuto;
using MrvHelper::triggerAction;

// ---- Numbers shown to the user ----------------------------------------------------------------

// The process keeps the C locale for numbers in files and settings; texts for the user are
// written with the locale of the interface's language ("de": decimal comma).
// A number with a fixed count of decimals in the interface's locale, for example 440,7.
QString uiNumber(double value, int decimals);
// A text made with the C locale (the core's number formats) with its decimal points between
// digits in the interface's form: "440 Hz + 0.08 Halbtöne" becomes "440 Hz + 0,08 Halbtöne".
QString uiDecimals(const QString& text);

// ---- File dialogs and settings memory ---------------------------------------------------------

QString openFileDlgRememb(QWidget* parent, const QString& caption, const QString& fileName, const QString& filter,
                          const QString& settingsKey, const QString& defaultDir, QString* selectedFilter);

// The current page's object name under keyPrefix + name (an empty name stands for the tab
// widget's object name); nothing is stored under an empty key.
void saveTabWidgetPage(QTabWidget* tabs, const QString& name, const QString& keyPrefix);
// The stored page, else the default index.
void restoreTabWidgetPage(QTabWidget* tabs, const QString& name, const QString& keyPrefix, int defaultIndex);

// ---- Window and style -------------------------------------------------------------------------

void setToolAndStatusTip(QWidget* widget, const QString& text);
// Un-polishes and re-polishes the widget, with the flag its whole subtree (pre-order).
void repolishWidget(QWidget* widget, bool withChildren);
// Sets the dynamic property and re-polishes, only when the value changes.
void setPropertyAndRepolish(QWidget* widget, const char* name, const QVariant& value, bool withChildren);
// An "F1" shortcut with window context, connected to the slot when both are given.
QShortcut* addHelpShortcut(QWidget* widget, QObject* receiver, const char* slot);
// A parent-less centred label with the pixmap scaled to it; the maximum size only when both
// components are non-negative.
QLabel* createPixmapLabel(const QPixmap& pixmap, QSize maxSize);
int getPageId(QWizard* wizard, QWizardPage* page);
// The icon's actual size for the request, scaled down into it (aspect kept) when larger.
QSize actualIconSize(const QIcon& icon, const QSize& size);

// ---- Combo boxes, buttons, check boxes --------------------------------------------------------

// One item per text with the item's index as user data.
void fillComboBox(QComboBox* box, const std::vector<QString>& texts);
QVariant getCurrentData(QComboBox* box, const QVariant& defaultValue, int role = Qt::UserRole);
// Unchecking switches auto-exclusivity off for the moment, so a radio group can end up empty.
void setButtonChecked(QAbstractButton* button, bool checked);
void setButtonCheckedBL(QAbstractButton* button, bool checked);
void setCheckBoxValueBL(QCheckBox* box, int value, bool resetTristate);

// ---- Tri-state actions (dynamic property "tristate") ------------------------------------------

void setActionTristate(QAction* action, int value);
void setActionTristateBL(QAction* action, int value);
int actionTristate(const QAction* action);

// ---- Actions and tool bars --------------------------------------------------------------------

QAction* findGroupAction(QActionGroup* group, const QVariant& data);
// Adds the action; its tool button gets the style unless -1 and the auto-repeat unless -1.
void addToolBarAction(QToolBar* toolBar, QAction* action, int toolButtonStyle, int autoRepeat);
