/*
 * Checks the free helpers of widgetTools against real Qt objects: remembered dialog folders,
 * colours and tab pages kept in QSettings, repolishing on property changes, window titles and the
 * context help button, combo box and check box values, radio groups by index, separator hiding,
 * action triggering and icons, ordered list selections and showing nested tab pages. The settings
 * tests share the application's QSettings store, so each removes or overwrites its keys before
 * relying on them.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/widgetTools.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QProxyStyle>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

TEST(MrvRememberedDlgTest, StartFolderComesFromTheKeyOrTheDefault)
{
    QTemporaryDir stored, fallback;
    const QString key = QStringLiteral("test/lastDir");
    // Removing the key first keeps a folder stored by an earlier run from changing the first
    // expectation.
    QSettings().remove(key);

    EXPECT_EQ(MrvHelper::rememberedDlgStart(QString(), key, fallback.path()), fallback.path());
    // Only the folder of the chosen file is stored: stored/c.mp3 leaves the stored folder's path.
    MrvHelper::rememberDlgResult(stored.path() + QStringLiteral("/c.mp3"), key);
    EXPECT_EQ(QSettings().value(key).toString(), stored.path());

    struct Case {
        QString fileName;
        QString defaultDir;
        QString expected;
    };
    // The path is built but never created, so it serves as a stored folder that no longer exists.
    const QString gone = stored.path() + QStringLiteral("/gone");
    // With the stored folder in place, an empty name gives the folder itself, a relative name is
    // joined to it, and an absolute name is returned unchanged.
    const Case cases[] = {
        {QString(), fallback.path(), stored.path()},
        {QStringLiteral("x.mrvnp"), fallback.path(), stored.path() + QStringLiteral("/x.mrvnp")},
        {QStringLiteral("/abs/y.mrvnp"), fallback.path(), QStringLiteral("/abs/y.mrvnp")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MrvHelper::rememberedDlgStart(c.fileName, key, c.defaultDir), c.expected) << c.fileName;

    // A stored folder that no longer exists falls back, unless the default is ".".
    QSettings().setValue(key, gone);
    EXPECT_EQ(MrvHelper::rememberedDlgStart(QString(), key, fallback.path()), fallback.path());
    // With "." as default, the missing stored folder is still returned as it is.
    EXPECT_EQ(MrvHelper::rememberedDlgStart(QString(), key, QStringLiteral(".")), gone);

    // A cancelled dialog stores nothing.
    MrvHelper::rememberDlgResult(QString(), key);
    EXPECT_EQ(QSettings().value(key).toString(), gone);
}

TEST(MrvSettingsMemoryTest, ColoursAndTabPagesComeBack)
{
    QSettings settings;
    MrvHelper::writeColor(settings, QStringLiteral("c/half"), QColor(1, 2, 3, 128));
    MrvHelper::writeColor(settings, QStringLiteral("c/invalid"), QColor());
    settings.setValue(QStringLiteral("c/number"), 5);
    // The colour is written as an ARGB hex string, alpha first, so alpha 128 appears as 80 before
    // the red, green and blue bytes 01, 02 and 03.
    EXPECT_EQ(settings.value(QStringLiteral("c/half")).toString(), QStringLiteral("#80010203"));
    EXPECT_EQ(MrvHelper::readColor(settings, QStringLiteral("c/half"), Qt::red), QColor(1, 2, 3, 128));
    // An invalid colour reads back as invalid rather than as the default, while a value that is
    // not a colour string and a missing key both give the default.
    EXPECT_FALSE(MrvHelper::readColor(settings, QStringLiteral("c/invalid"), Qt::red).isValid());
    EXPECT_EQ(MrvHelper::readColor(settings, QStringLiteral("c/number"), Qt::red), QColor(Qt::red));
    EXPECT_EQ(MrvHelper::readColor(settings, QStringLiteral("c/missing"), Qt::red), QColor(Qt::red));

    QTabWidget tabs;
    for (const char* name : {"first", "second", "third"}) {
        QWidget* page = new QWidget;
        page->setObjectName(QLatin1String(name));
        tabs.addTab(page, QLatin1String(name));
    }
    tabs.setCurrentIndex(2);
    // Pages get object names because the saved page is looked up by name; the saved third page
    // wins over the default index 1.
    MrvHelper::saveTabWidgetPage(&tabs, &settings, QStringLiteral("tabs/page"));
    tabs.setCurrentIndex(0);
    MrvHelper::restoreTabWidgetPage(&tabs, &settings, QStringLiteral("tabs/page"), 1);
    EXPECT_EQ(tabs.currentIndex(), 2);
    // An unknown page falls back to the default index, an out-of-range default changes nothing.
    settings.setValue(QStringLiteral("tabs/page"), QStringLiteral("removed"));
    MrvHelper::restoreTabWidgetPage(&tabs, &settings, QStringLiteral("tabs/page"), 1);
    EXPECT_EQ(tabs.currentIndex(), 1);
    MrvHelper::restoreTabWidgetPage(&tabs, &settings, QStringLiteral("tabs/page"), 7);
    EXPECT_EQ(tabs.currentIndex(), 1);
}

// Counts the polish calls of the widgets that use it.
class PolishCounter : public QProxyStyle {
public:
    int polished = 0;
    // Overriding one polish overload hides the others for callers of this class, hence the using
    // declaration below.
    void polish(QWidget* w) override
    {
        ++polished;
        QProxyStyle::polish(w);
    }
    using QProxyStyle::polish;
};

TEST(MrvWidgetStyleTest, PropertyRepolishOnlyOnChange)
{
    QWidget w;
    PolishCounter* style = new PolishCounter;
    // QWidget::setStyle does not take ownership, so the test resets the style and deletes it
    // itself at the end.
    w.setStyle(style);
    const int before = style->polished;
    MrvHelper::setPropertyAndRepolish(&w, "activeArea", true);
    EXPECT_EQ(w.property("activeArea"), QVariant(true));
    EXPECT_EQ(style->polished, before + 1);
    // Setting the same value again must not polish a second time.
    MrvHelper::setPropertyAndRepolish(&w, "activeArea", true);
    EXPECT_EQ(style->polished, before + 1);
    w.setStyle(nullptr);
    delete style;
}

TEST(MrvWidgetStyleTest, WindowTitleAndHelpButton)
{
    QWidget w;
    w.setWindowTitle(QStringLiteral("Name[*]"));
    // The [*] placeholder is dropped while unmodified and becomes an asterisk once the window is
    // marked modified.
    EXPECT_EQ(MrvHelper::correctedWindowTitle(&w), QStringLiteral("Name"));
    w.setWindowModified(true);
    EXPECT_EQ(MrvHelper::correctedWindowTitle(&w), QStringLiteral("Name*"));

    QDialog dialog;
    QWidget* inner = new QWidget(new QWidget(&dialog));
    // No descendant has what's-this text yet, so no help button is added; text on the grandchild
    // is then found and adds it, and removeHelpField takes it away again.
    MrvHelper::showHelpFieldAuto(&dialog);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    inner->setWhatsThis(QStringLiteral("help"));
    MrvHelper::showHelpFieldAuto(&dialog);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    MrvHelper::removeHelpField(&dialog);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
}

TEST(MrvComboBoxTest, CurrentDataByValue)
{
    QComboBox box;
    box.addItem(QStringLiteral("a"), QStringLiteral("A"));
    box.addItem(QStringLiteral("b"), QStringLiteral("B"));
    box.setCurrentIndex(1);
    int changes = 0;
    QObject::connect(&box, QOverload<int>::of(&QComboBox::currentIndexChanged), [&] { ++changes; });

    // Item "b" is already current, so this call leaves the index at 1 and emits no signal.
    MrvHelper::setCurrentData(&box, QStringLiteral("b"), false); // case matters
    EXPECT_EQ(box.currentIndex(), 1);
    // The BL variant moves to index 0 with signals blocked, so the counter stays 0, and unblocks
    // them afterwards.
    MrvHelper::setCurrentDataBL(&box, QStringLiteral("A"), false);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(box.signalsBlocked());
    // A value no item has clears the current index to -1, and currentData then returns the given
    // default.
    MrvHelper::setCurrentData(&box, QStringLiteral("missing"), true);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(MrvHelper::currentData(&box, QStringLiteral("none")), QVariant(QStringLiteral("none")));
}

TEST(MrvCheckBoxTest, TriStateValues)
{
    QCheckBox box;
    // -1 switches the box to tristate and partially checked; 1 later turns tristate off again.
    MrvHelper::setCheckBoxValue(&box, -1, true);
    EXPECT_TRUE(box.isTristate());
    EXPECT_EQ(MrvHelper::checkBoxValue(&box), -1);
    MrvHelper::setCheckBoxValue(&box, 1, true);
    EXPECT_FALSE(box.isTristate());
    EXPECT_EQ(MrvHelper::checkBoxValue(&box), 1);
    MrvHelper::setCheckBoxValue(&box, 0, false);
    EXPECT_EQ(MrvHelper::checkBoxValue(&box), 0);

    struct Case {
        int value;
        bool negate;
        int expected;
    };
    // Negation swaps 0 and 1 only; -1 and other values such as 5 pass through, as does any value
    // when negate is false.
    for (const Case& c : {Case{0, true, 1}, Case{1, true, 0}, Case{-1, true, -1}, Case{0, false, 0}, Case{5, true, 5}})
        EXPECT_EQ(MrvHelper::negCheckBoxValue(c.value, c.negate), c.expected) << c.value << c.negate;
}

TEST(MrvCheckBoxTest, RadioGroupById)
{
    QWidget parent;
    QButtonGroup group;
    QRadioButton* a = new QRadioButton(&parent);
    QRadioButton* b = new QRadioButton(&parent);
    group.addButton(a, 7);
    group.addButton(b, 9);
    // Ids 7 and 9 are replaced by the buttons' positions 0 and 1, so id 1 checks b.
    MrvHelper::setIndexIds(&group);
    MrvHelper::checkRadioId(&group, 1);
    EXPECT_TRUE(b->isChecked());
    // Id -1 unchecks every button, and the group is still exclusive afterwards.
    MrvHelper::checkRadioId(&group, -1);
    EXPECT_EQ(group.checkedButton(), nullptr);
    EXPECT_TRUE(group.exclusive());
}

TEST(MrvActionToolsTest, SeparatorsOnlyBetweenVisibleActions)
{
    QWidget w;
    auto separator = [&] {
        QAction* s = new QAction(&w);
        s->setSeparator(true);
        w.addAction(s);
        return s;
    };
    auto action = [&] {
        QAction* a = new QAction(QStringLiteral("x"), &w);
        w.addAction(a);
        return a;
    };
    QAction* s0 = separator();
    action();
    QAction* s1 = separator();
    QAction* s2 = separator();
    QAction* b = action();
    QAction* s3 = separator();

    // Order s0, action, s1, s2, b, s3: the leading s0, the first of the pair s1 and the trailing
    // s3 are hidden, leaving only s2.
    MrvHelper::hideDoubleSeparators(&w);
    EXPECT_EQ((QVector<bool>{s0->isVisible(), s1->isVisible(), s2->isVisible(), s3->isVisible()}),
              (QVector<bool>{false, false, true, false}));
    b->setVisible(false);
    // With b hidden, s1 and s2 both trail the last visible action and are hidden.
    MrvHelper::hideDoubleSeparators(&w);
    EXPECT_FALSE(s1->isVisible() || s2->isVisible());
}

TEST(MrvActionToolsTest, TriggerOnlyVisibleEnabledActionsAndFillMissingIcons)
{
    QAction action(QStringLiteral("a"));
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    action.setEnabled(false);
    MrvHelper::triggerAction(&action);
    action.setEnabled(true);
    action.setVisible(false);
    MrvHelper::triggerAction(&action);
    // Neither the disabled nor the hidden action triggers; only the visible, enabled one does.
    EXPECT_EQ(triggered, 0);
    action.setVisible(true);
    MrvHelper::triggerAction(&action);
    EXPECT_EQ(triggered, 1);

    QWidget w;
    QPixmap red(4, 4);
    red.fill(Qt::red);
    const QIcon filler(red);
    QAction* plain = new QAction(QStringLiteral("p"), &w);
    w.addAction(plain);
    QWidget empty;
    EXPECT_FALSE(MrvHelper::containsVisActions(&empty));
    // plain has a null icon, so it receives the filler icon.
    MrvHelper::replaceNoIconInActions(&w, filler, false);
    EXPECT_FALSE(plain->icon().isNull());
    EXPECT_TRUE(MrvHelper::containsVisActions(&w));
}

TEST(MrvListToolsTest, SelectedItemsInRowOrder)
{
    QListWidget list;
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    for (int i = 0; i < 4; ++i)
        list.addItem(QString::number(i));
    list.item(3)->setSelected(true);
    list.item(1)->setSelected(true);
    // Items were selected as row 3 then row 1 but come back sorted by row.
    const QList<QListWidgetItem*> items = MrvHelper::selectedItemsOrd(&list);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(list.row(items[0]), 1);
    EXPECT_EQ(list.row(items[1]), 3);
}

TEST(MrvTabChainTest, EnclosingTabWidgetsShowTheWidgetsPage)
{
    QTabWidget outer;
    QWidget* outerPage = new QWidget;
    outer.addTab(new QWidget, QStringLiteral("0"));
    outer.addTab(outerPage, QStringLiteral("1"));
    QTabWidget* inner = new QTabWidget(outerPage);
    QWidget* target = new QWidget;
    inner->addTab(new QWidget, QStringLiteral("0"));
    inner->addTab(target, QStringLiteral("1"));
    QWidget* child = new QWidget(target);
    // The child sits on page 1 of inner, whose widget sits on page 1 of outer; both tab widgets
    // switch to show it.
    MrvHelper::makeTabChainVisible(child);
    EXPECT_EQ(inner->currentIndex(), 1);
    EXPECT_EQ(outer.currentIndex(), 1);
}

} // namespace
