#pragma once
// Small Qt sequences the widget library calls instead of repeating them: file dialogs that
// remember their folder, tab-page and colour memory, window-title and style-sheet helpers, the
// re-polish that makes style-sheet selectors on dynamic properties take effect, combo-box,
// button, check-box and action helpers.
//
// Tri-state values are ints: 1 checked, 0 unchecked, -1 undefined (partially checked).
// A function with the suffix "BL" works with the widget's signals blocked and afterwards
// restores the previous blocking state.

#include <QColor>
#include <QIcon>
#include <QList>
#include <QSignalBlocker>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QListWidget;
class QListWidgetItem;
class QSettings;
class QTabWidget;
class QWidget;

namespace MrvHelper {

// Runs f with obj's signals blocked, then restores the previous blocking state.
template <class F>
void blockedSignals(QObject* obj, F&& f)
{
    const QSignalBlocker blocker(obj);
    f();
}

// ---- File dialogs with a remembered folder --------------------------------------------------

// What the dialog is given as its start: an absolute file name as it stands; otherwise the folder
// stored under settingsKey (defaultDir when unset, or when it no longer exists unless defaultDir
// is "."), followed by "/" and a relative file name.
QString rememberedDlgStart(const QString& fileName, const QString& settingsKey, const QString& defaultDir);
// Stores the folder of a chosen file under the key; a cancelled (empty) result stores nothing.
void rememberDlgResult(const QString& result, const QString& settingsKey);

QString openFileDlgRememb(QWidget* parent, const QString& caption, const QString& fileName, const QString& filter,
                          const QString& settingsKey, const QString& defaultDir);
// With an accept label the dialog only chooses a name for a later save: its button says so, and
// it does not ask about an existing file (whoever writes the file asks then).
QString saveFileDlgRememb(QWidget* parent, const QString& caption, const QString& fileName, const QString& filter,
                          const QString& settingsKey, const QString& defaultDir, QString* selectedFilter,
                          const QString& acceptLabel = QString());

// ---- Settings memory ------------------------------------------------------------------------

void saveTabWidgetPage(QTabWidget* tabs, QSettings* settings, const QString& key);
// The stored page, else the default index when it is a page index.
void restoreTabWidgetPage(QTabWidget* tabs, QSettings* settings, const QString& key, int defaultIndex);
// ARGB hex ("#aarrggbb"), or "" for an invalid colour, which thus reads back as invalid.
void writeColor(QSettings& settings, const QString& key, const QColor& color);
QColor readColor(const QSettings& settings, const QString& key, const QColor& defaultColor);

// ---- Window and style -----------------------------------------------------------------------

// The window title with "[*]" shown as "*" for a modified window and dropped otherwise.
QString correctedWindowTitle(QWidget* widget);
void setStyleColor(QWidget* widget, const QColor& color);
void setStyleBackground(QWidget* widget, const QColor& color);
// Sets the dynamic property and re-polishes, only when the value changes.
void setPropertyAndRepolish(QWidget* widget, const char* name, const QVariant& value);
// The context-help title button exactly when some descendant has a What's This text.
void showHelpFieldAuto(QDialog* dialog);
void removeHelpField(QDialog* dialog);
// The icon's pixmap taken with high-DPI pixmaps switched off for the moment.
QPixmap iconPixmapNoHighDpi(const QIcon& icon, const QSize& size);

// ---- Combo boxes ----------------------------------------------------------------------------

void addSeparator(QComboBox* box);
QVariant currentData(QComboBox* box, const QVariant& defaultValue, int role = Qt::UserRole);
// The first item whose data equals value becomes current; without one, no item when
// clearIfMissing, else the box stays as it is.
void setCurrentData(QComboBox* box, const QVariant& value, bool clearIfMissing, int role = Qt::UserRole);
void setCurrentDataBL(QComboBox* box, const QVariant& value, bool clearIfMissing, int role = Qt::UserRole);
// An icon-only box whose opened list shows icon and text.
void formatSmallComboBox(QComboBox* box, const QVector<QIcon>& icons, const QStringList& texts);

// ---- Buttons and check boxes ----------------------------------------------------------------

void setIndexIds(QButtonGroup* group);
void uncheckAll(QButtonGroup* group);
// -1 unchecks all; another id checks its button, if there is one.
void checkRadioId(QButtonGroup* group, int id);
// A negative value makes the box tri-state; 0 and 1 with resetTristate end tri-state. Then 1
// checks, 0 unchecks, anything else shows partially checked.
void setCheckBoxValue(QCheckBox* box, int value, bool resetTristate);
int checkBoxValue(const QCheckBox* box);
// With negate, 0 and 1 swap; every other value stays.
int negCheckBoxValue(int value, bool negate);

// ---- Actions and lists ----------------------------------------------------------------------

// Triggers only a visible and enabled action.
void triggerAction(QAction* action);
void addActionIfEn(QWidget* widget, QAction* action);
bool containsVisActions(QWidget* widget);
bool isAnyVisAndEn(const QList<QAction*>& actions);
// Opens the menu of the tool button that shows the action in its first tool bar.
void showActionMenu(QAction* action);
// Makes every enclosing tab widget show the page that holds the widget.
void makeTabChainVisible(QWidget* widget);
void replaceNoIconInActions(QWidget* widget, const QIcon& icon, bool recursive);
// Shows only separators between two visible actions, at most one in a row.
void hideDoubleSeparators(QWidget* widget);
// Selected items in row order.
QList<QListWidgetItem*> selectedItemsOrd(QListWidget* list);

} // namespace MrvHelper
