/*
 * Implements the widget helpers, mostly thin wrappers over Qt and MrvHelper. State lives only in
 * QSettings (dialog folders, tab pages) and in the dynamic properties of widgets and actions. The
 * BL variants run the plain setter inside MrvHelper::blockedSignals. Numbers for the user go
 * through a locale built from the App's language.
 */
#include "gui/managers/guiTools.h"

#include "gui/managers/App.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QWizard>

QString openFileDlgRememb(QWidget* parent, const QString& caption, const QString& fileName, const QString& filter,
                          const QString& settingsKey, const QString& defaultDir, QString* selectedFilter)
{
    // The dialog opens where rememberedDlgStart points, and its result, which is empty when the
    // dialog is cancelled, is handed to rememberDlgResult under the same key.
    const QString start = MrvHelper::rememberedDlgStart(fileName, settingsKey, defaultDir);
    const QString result = QFileDialog::getOpenFileName(parent, caption, start, filter, selectedFilter);
    MrvHelper::rememberDlgResult(result, settingsKey);
    return result;
}

namespace {
QString tabPageKey(QTabWidget* tabs, const QString& name, const QString& keyPrefix)
{
    // With keyPrefix "tabs/" and an empty name, a tab widget named "options" gives the key
    // "tabs/options".
    return keyPrefix + (name.isEmpty() ? tabs->objectName() : name);
}
} // namespace

void saveTabWidgetPage(QTabWidget* tabs, const QString& name, const QString& keyPrefix)
{
    const QString key = tabPageKey(tabs, name, keyPrefix);
    QWidget* page = tabs->currentWidget();
    if (!key.isEmpty() && page && !page->objectName().isEmpty())
        QSettings().setValue(key, page->objectName());
}

void restoreTabWidgetPage(QTabWidget* tabs, const QString& name, const QString& keyPrefix, int defaultIndex)
{
    const QString key = tabPageKey(tabs, name, keyPrefix);
    const QString stored = key.isEmpty() ? QString() : QSettings().value(key, QString()).toString();
    if (!stored.isEmpty()) {
        // Pages are matched by object name, not by index, so a stored page is still found after
        // pages are added or reordered; with no match, defaultIndex is used.
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->objectName() == stored) {
                tabs->setCurrentIndex(i);
                return;
            }
        }
    }
    tabs->setCurrentIndex(defaultIndex);
}

void setToolAndStatusTip(QWidget* widget, const QString& text)
{
    widget->setToolTip(text);
    widget->setStatusTip(text);
}

void repolishWidget(QWidget* widget, bool withChildren)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    if (!withChildren)
        return;
    // Only direct children are collected here, and each recursive call collects its own, so every
    // widget in the subtree is visited once.
    for (QWidget* child : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        repolishWidget(child, true);
}

void setPropertyAndRepolish(QWidget* widget, const char* name, const QVariant& value, bool withChildren)
{
    if (widget->property(name) == value)
        return;
    widget->setProperty(name, value);
    repolishWidget(widget, withChildren);
}

QShortcut* addHelpShortcut(QWidget* widget, QObject* receiver, const char* slot)
{
    QShortcut* shortcut = new QShortcut(QKeySequence(QStringLiteral("F1")), widget, nullptr, nullptr, Qt::WindowShortcut);
    if (receiver && slot)
        QObject::connect(shortcut, SIGNAL(activated()), receiver, slot);
    return shortcut;
}

QLabel* createPixmapLabel(const QPixmap& pixmap, QSize maxSize)
{
    QLabel* label = new QLabel;
    label->setPixmap(pixmap);
    // Scaled contents stretch the pixmap to the label, so the maximum size limits the shown image;
    // QSize() is (-1, -1) and leaves it unlimited.
    label->setScaledContents(true);
    label->setAlignment(Qt::AlignCenter);
    if (maxSize.width() >= 0 && maxSize.height() >= 0)
        label->setMaximumSize(maxSize);
    return label;
}

int getPageId(QWizard* wizard, QWizardPage* page)
{
    for (int id : wizard->pageIds())
        if (wizard->page(id) == page)
            return id;
    return -1;
}

QSize actualIconSize(const QIcon& icon, const QSize& size)
{
    // A larger result is shrunk into the request: 64×32 for a 32×32 request becomes 32×16.
    QSize actual = icon.actualSize(size, QIcon::Normal, QIcon::Off);
    if (actual.width() > size.width() || actual.height() > size.height())
        actual.scale(size, Qt::KeepAspectRatio);
    return actual;
}

void fillComboBox(QComboBox* box, const std::vector<QString>& texts)
{
    box->clear();
    // The data is the index, so the current data gives the position in texts, for example 2 for
    // the third text.
    for (size_t i = 0; i < texts.size(); ++i)
        box->addItem(QIcon(), texts[i], int(i));
}

QVariant getCurrentData(QComboBox* box, const QVariant& defaultValue, int role)
{
    return MrvHelper::currentData(box, defaultValue, role);
}

void setButtonChecked(QAbstractButton* button, bool checked)
{
    if (checked) {
        button->setChecked(true);
        return;
    }
    // In an auto-exclusive group the checked button ignores setChecked(false); the saved flag is
    // put back so later clicks are exclusive again.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(exclusive);
}

void setButtonCheckedBL(QAbstractButton* button, bool checked)
{
    MrvHelper::blockedSignals(button, [&] { setButtonChecked(button, checked); });
}

void setCheckBoxValueBL(QCheckBox* box, int value, bool resetTristate)
{
    MrvHelper::blockedSignals(box, [&] { setCheckBoxValue(box, value, resetTristate); });
}

void setActionTristate(QAction* action, int value)
{
    // -1 sets the property and leaves the action unchecked, 1 clears it and checks, 0 clears and
    // unchecks; actionTristate reads the property first, so -1 reads back as -1.
    action->setProperty("tristate", value == -1);
    action->setChecked(value == 1);
}

void setActionTristateBL(QAction* action, int value)
{
    MrvHelper::blockedSignals(action, [&] { setActionTristate(action, value); });
}

int actionTristate(const QAction* action)
{
    if (action->property("tristate").toBool())
        return -1;
    return action->isChecked() ? 1 : 0;
}

QAction* findGroupAction(QActionGroup* group, const QVariant& data)
{
    for (QAction* a : group->actions())
        if (a->data() == data)
            return a;
    return nullptr;
}

void addToolBarAction(QToolBar* toolBar, QAction* action, int toolButtonStyle, int autoRepeat)
{
    toolBar->addAction(action);
    // widgetForAction gives the button the tool bar made for the action; if that widget is not a
    // tool button, neither setting is applied.
    QToolButton* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
    if (!button)
        return;
    if (toolButtonStyle != -1)
        button->setToolButtonStyle(Qt::ToolButtonStyle(toolButtonStyle));
    if (autoRepeat != -1)
        button->setAutoRepeat(autoRepeat != 0);
}

namespace {

QLocale uiLocale()
{
    // The locale is built on every call, so a language change in App affects the next number;
    // without an App it is German.
    return QLocale(g_pApp ? g_pApp->language() : QStringLiteral("de"));
}

} // namespace

QString uiNumber(double value, int decimals)
{
    return uiLocale().toString(value, 'f', decimals);
}

QString uiDecimals(const QString& text)
{
    // Only a dot with a digit on both sides is replaced, so in German "0.08" becomes "0,08" while
    // "etc." and " .5" stay as they are.
    static const QRegularExpression decimalPoint(QStringLiteral("(?<=\\d)\\.(?=\\d)"));
    return QString(text).replace(decimalPoint, uiLocale().decimalPoint());
}
