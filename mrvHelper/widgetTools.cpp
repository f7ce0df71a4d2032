/*
 * Small helpers over Qt widgets; the only state kept between calls lives in QSettings. The file
 * dialogs take their start path from rememberedDlgStart and store the chosen file's folder with
 * rememberDlgResult under the same key, so the next dialog using that key opens where the last one
 * ended. Several helpers change a piece of state only for one step and then put it back: a button
 * group's exclusive flag, the high-DPI pixmap attribute, a combo box's icon size, a widget's
 * signal blocking.
 */
#include "mrvHelper/widgetTools.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QSettings>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace MrvHelper {

// ---- File dialogs ---------------------------------------------------------------------------

QString rememberedDlgStart(const QString& fileName, const QString& settingsKey, const QString& defaultDir)
{
    // With fileName "a.txt" and stored folder "/data/x", the start becomes "/data/x/a.txt"; an
    // absolute name is returned untouched and an empty one yields just the folder.
    const bool relative = !fileName.isEmpty() && QFileInfo(fileName).isRelative();
    if (!fileName.isEmpty() && !relative)
        return fileName;
    QString dir = QSettings().value(settingsKey, defaultDir).toString();
    // With a defaultDir of ".", a stored folder that no longer exists is still used.
    if (defaultDir != QLatin1String(".") && !QDir(dir).exists())
        dir = defaultDir;
    return relative ? dir + QLatin1Char('/') + fileName : dir;
}

void rememberDlgResult(const QString& result, const QString& settingsKey)
{
    if (!result.isEmpty())
        QSettings().setValue(settingsKey, QFileInfo(result).path());
}

QString openFileDlgRememb(QWidget* parent, const QString& caption, const QString& fileName, const QString& filter,
                          const QString& settingsKey, const QString& defaultDir)
{
    const QString start = rememberedDlgStart(fileName, settingsKey, defaultDir);
    const QString result = QFileDialog::getOpenFileName(parent, caption, start, filter);
    rememberDlgResult(result, settingsKey);
    return result;
}

QString saveFileDlgRememb(QWidget* parent, const QString& caption, const QString& fileName, const QString& filter,
                          const QString& settingsKey, const QString& defaultDir, QString* selectedFilter,
                          const QString& acceptLabel)
{
    const QString start = rememberedDlgStart(fileName, settingsKey, defaultDir);
    QString result;
    // Without an accept label the standard static save dialog is used, with its usual overwrite
    // question.
    if (acceptLabel.isEmpty()) {
        result = QFileDialog::getSaveFileName(parent, caption, start, filter, selectedFilter);
    } else {
        QFileDialog dialog(parent, caption, start, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setLabelText(QFileDialog::Accept, acceptLabel);
        if (selectedFilter && !selectedFilter->isEmpty())
            dialog.selectNameFilter(*selectedFilter);
        // On cancel the result stays empty, so nothing is remembered and selectedFilter keeps its
        // value.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            result = dialog.selectedFiles().first();
            if (selectedFilter)
                *selectedFilter = dialog.selectedNameFilter();
        }
    }
    rememberDlgResult(result, settingsKey);
    return result;
}

// ---- Settings memory ------------------------------------------------------------------------

void saveTabWidgetPage(QTabWidget* tabs, QSettings* settings, const QString& key)
{
    QWidget* page = tabs->currentWidget();
    // The page is stored by object name rather than index, so a reordering of the tabs keeps it;
    // an unnamed page stores nothing and leaves the old value in place.
    if (page && !page->objectName().isEmpty())
        settings->setValue(key, page->objectName());
}

void restoreTabWidgetPage(QTabWidget* tabs, QSettings* settings, const QString& key, int defaultIndex)
{
    const QString name = settings->value(key).toString();
    if (!name.isEmpty()) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->objectName() == name) {
                tabs->setCurrentIndex(i);
                return;
            }
        }
    }
    // Used when nothing is stored or no page has the stored name.
    if (defaultIndex >= 0 && defaultIndex < tabs->count())
        tabs->setCurrentIndex(defaultIndex);
}

void writeColor(QSettings& settings, const QString& key, const QColor& color)
{
    settings.setValue(key, color.isValid() ? color.name(QColor::HexArgb) : QString());
}

QColor readColor(const QSettings& settings, const QString& key, const QColor& defaultColor)
{
    const QVariant v = settings.value(key);
    // A missing or non-string value gives the default, but a stored empty string gives an invalid
    // colour, unlike the default.
    if (!v.isValid() || v.type() != QVariant::String)
        return defaultColor;
    const QString name = v.toString();
    return name.isEmpty() ? QColor() : QColor(name);
}

// ---- Window and style -----------------------------------------------------------------------

QString correctedWindowTitle(QWidget* widget)
{
    QString title = widget->windowTitle();
    // "Doc[*]" reads "Doc*" when modified and "Doc" otherwise.
    title.replace(QLatin1String("[*]"), widget->isWindowModified() ? QStringLiteral("*") : QString());
    return title;
}

void setStyleColor(QWidget* widget, const QColor& color)
{
    // This replaces the whole style sheet, so calling setStyleBackground afterwards leaves only
    // the background rule.
    widget->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
}

void setStyleBackground(QWidget* widget, const QColor& color)
{
    widget->setStyleSheet(QStringLiteral("background: %1;").arg(color.name(QColor::HexArgb)));
}

void setPropertyAndRepolish(QWidget* widget, const char* name, const QVariant& value)
{
    // An equal value skips the costly re-polish.
    if (widget->property(name) == value)
        return;
    widget->setProperty(name, value);
    // Unpolish and polish make the style check its property selectors again against the new value.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

void showHelpFieldAuto(QDialog* dialog)
{
    // findChildren searches all descendants, not just direct children.
    const QList<QWidget*> children = dialog->findChildren<QWidget*>();
    const bool anyHelp = std::any_of(children.begin(), children.end(),
                                     [](const QWidget* w) { return !w->whatsThis().isEmpty(); });
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, anyHelp);
}

void removeHelpField(QDialog* dialog)
{
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

QPixmap iconPixmapNoHighDpi(const QIcon& icon, const QSize& size)
{
    const bool highDpi = QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps);
    // The application-wide attribute is switched off only around this one pixmap call and then set
    // back.
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, false);
    const QPixmap pixmap = icon.pixmap(size, QIcon::Normal, QIcon::Off);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, highDpi);
    return pixmap;
}

// ---- Combo boxes ----------------------------------------------------------------------------

void addSeparator(QComboBox* box)
{
    box->insertSeparator(box->count());
}

QVariant currentData(QComboBox* box, const QVariant& defaultValue, int role)
{
    // An index below zero means no current item, for example in an empty box.
    return box->currentIndex() < 0 ? defaultValue : box->currentData(role);
}

void setCurrentData(QComboBox* box, const QVariant& value, bool clearIfMissing, int role)
{
    const int i = box->findData(value, role, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // With no match, i is -1, which clears the current item only when clearIfMissing is set.
    if (i >= 0 || clearIfMissing)
        box->setCurrentIndex(i);
}

void setCurrentDataBL(QComboBox* box, const QVariant& value, bool clearIfMissing, int role)
{
    // With signals blocked, the change of current index is not reported to listeners.
    blockedSignals(box, [&] { setCurrentData(box, value, clearIfMissing, role); });
}

void formatSmallComboBox(QComboBox* box, const QVector<QIcon>& icons, const QStringList& texts)
{
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const QSize iconSize = box->iconSize();
    // The box's height is measured with a 16x16 icon and the original icon size is then restored.
    box->setIconSize(QSize(16, 16));
    const QSize hint16 = box->sizeHint();
    box->setIconSize(iconSize);

    auto fill = [&](const QString& prefix, bool withText) {
        box->clear();
        for (int i = 0; i < texts.size(); ++i)
            box->addItem(icons.value(i), withText ? prefix + texts[i] : QString());
    };
    // The first fill has icons only, so the size hint measures the icon-only width.
    fill(QString(), false);
    const QSize hint = box->sizeHint();
    // With a 24x24 icon, an icon-only hint width of 60 and a 16-pixel hint height of 22, the box
    // becomes max(59, 37) = 59 wide and 30 high.
    const QSize fixed(std::max(iconSize.width() + 35, hint.width() - 23), hint16.height() + iconSize.height() - 16);

    // The second fill adds the texts; the opened list gets the text width while the closed box
    // keeps the icon-only size. A missing icon (icons shorter than texts) becomes a null icon.
    fill(QStringLiteral("    "), true);
    box->view()->setFixedWidth(box->sizeHint().width());
    box->setFixedSize(fixed);
}

// ---- Buttons and check boxes ----------------------------------------------------------------

void setIndexIds(QButtonGroup* group)
{
    const QList<QAbstractButton*> buttons = group->buttons();
    // Each id becomes the button's position in the group's button list.
    for (int i = 0; i < buttons.size(); ++i)
        group->setId(buttons[i], i);
}

void uncheckAll(QButtonGroup* group)
{
    const bool exclusive = group->exclusive();
    // An exclusive group does not let its checked button be unchecked, so exclusivity is off
    // during the loop.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(exclusive);
}

void checkRadioId(QButtonGroup* group, int id)
{
    if (id == -1) {
        uncheckAll(group);
        return;
    }
    // An id with no button changes nothing.
    if (QAbstractButton* b = group->button(id))
        b->setChecked(true);
}

void setCheckBoxValue(QCheckBox* box, int value, bool resetTristate)
{
    // A value of 2 shows partially checked without turning tri-state on.
    if (value < 0)
        box->setTristate(true);
    else if ((value == 0 || value == 1) && resetTristate)
        box->setTristate(false);
    box->setCheckState(value == 1 ? Qt::Checked : value == 0 ? Qt::Unchecked : Qt::PartiallyChecked);
}

int checkBoxValue(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::Unchecked:
        return 0;
    default:
        // PartiallyChecked is the only other state, reported as -1.
        return -1;
    }
}

int negCheckBoxValue(int value, bool negate)
{
    if (negate && (value == 0 || value == 1))
        return 1 - value;
    return value;
}

// ---- Actions and lists ----------------------------------------------------------------------

void triggerAction(QAction* action)
{
    if (action->isVisible() && action->isEnabled())
        action->activate(QAction::Trigger);
}

void addActionIfEn(QWidget* widget, QAction* action)
{
    if (action->isEnabled())
        widget->addAction(action);
}

bool containsVisActions(QWidget* widget)
{
    const QList<QAction*> actions = widget->actions();
    return std::any_of(actions.begin(), actions.end(),
                       [](const QAction* a) { return a->isVisible() && !a->isSeparator(); });
}

bool isAnyVisAndEn(const QList<QAction*>& actions)
{
    return std::any_of(actions.begin(), actions.end(), [](const QAction* a) { return a->isVisible() && a->isEnabled(); });
}

void showActionMenu(QAction* action)
{
    // Only the first tool bar among the associated widgets is used; the function returns after it
    // even if no tool button shows the action there.
    for (QWidget* w : action->associatedWidgets()) {
        QToolBar* toolBar = qobject_cast<QToolBar*>(w);
        if (!toolBar)
            continue;
        // The tab pages are switched first so the button is on a visible page when its menu opens.
        makeTabChainVisible(toolBar);
        if (QToolButton* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action)))
            button->showMenu();
        return;
    }
}

void makeTabChainVisible(QWidget* widget)
{
    // Every tab widget up the parent chain is switched, not just the closest one.
    for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget()) {
        QTabWidget* tabs = qobject_cast<QTabWidget*>(p);
        if (!tabs)
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget* page = tabs->widget(i);
            // page == widget covers a widget that is itself a tab page.
            if (page == widget || page->isAncestorOf(widget)) {
                tabs->setCurrentIndex(i);
                break;
            }
        }
    }
}

void replaceNoIconInActions(QWidget* widget, const QIcon& icon, bool recursive)
{
    for (QAction* a : widget->actions()) {
        if (a->isSeparator())
            continue;
        if (a->icon().isNull())
            a->setIcon(icon);
        if (recursive && a->menu())
            replaceNoIconInActions(a->menu(), icon, true);
    }
}

void hideDoubleSeparators(QWidget* widget)
{
    // work holds the visible actions plus every separator, hidden or not.
    QList<QAction*> work;
    for (QAction* a : widget->actions())
        if (a->isSeparator() || a->isVisible())
            work.append(a);
    // All separators are hidden first; only those left in work are shown again at the end.
    for (QAction* a : work)
        if (a->isSeparator())
            a->setVisible(false);
    // Separators at either end would have no action on one side, so they are dropped.
    while (!work.isEmpty() && work.first()->isSeparator())
        work.removeFirst();
    while (!work.isEmpty() && work.last()->isSeparator())
        work.removeLast();
    // Only the last separator of a run stays: [A, s1, s2, B] keeps s2.
    for (int i = 0; i + 1 < work.size();) {
        if (work[i]->isSeparator() && work[i + 1]->isSeparator())
            work.removeAt(i);
        else
            ++i;
    }
    for (QAction* a : work)
        if (a->isSeparator())
            a->setVisible(true);
}

QList<QListWidgetItem*> selectedItemsOrd(QListWidget* list)
{
    QList<QListWidgetItem*> items = list->selectedItems();
    // selectedItems need not come in row order, so they are sorted by row.
    std::sort(items.begin(), items.end(),
              [list](QListWidgetItem* a, QListWidgetItem* b) { return list->row(a) < list->row(b); });
    return items;
}

} // namespace MrvHelper
