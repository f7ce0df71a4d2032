/*
 * Tests the helper input widgets. These are a combo box that only reports clicks, a symbol button,
 * and combo boxes that open a menu, path submenus or a slider instead of their list. The others
 * are a temporary line edit, the line-edit wrappers that end editing with a signal, and the
 * selection outline painter. Tests that open popups call whenReady first; its polling timer then
 * checks the popup and closes it from inside the modal loop that showPopup starts. FocusWindow
 * gives focus tests a shown, active window.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/QSliderComboBox.h"
#include "mrvHelper/QSubComboBox.h"
#include "mrvHelper/QTempLineEdit.h"
#include "mrvHelper/dropdownButtons.h"
#include "mrvHelper/lineEditWrapper.h"
#include "mrvHelper/selectionOutline.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QSlider>
#include <QStyleOptionGraphicsItem>
#include <QTest>
#include <QTimer>
#include <QValidator>
#include <QVBoxLayout>

#include <functional>

using namespace MrvHelper;

namespace {

// Runs step once done() holds inside the modal loop that starts next; gives up after 3 s.
void whenReady(std::function<bool()> done, std::function<void()> step)
{
    // The timer has no parent and deletes itself once it runs step. Polling every 10 ms for at
    // most 300 tries gives the 3 s limit, after which step runs anyway and the test's own checks
    // fail.
    auto* timer = new QTimer;
    // The count sits behind a shared pointer because the lambda captures by value but must change
    // it across timeouts.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (done() || ++*tries > 300) {
            timer->stop();
            timer->deleteLater();
            step();
        }
    });
    // Timeouts only arrive once an event loop runs, which is the modal loop of the showPopup call
    // made after whenReady returns.
    timer->start(10);
}

// Accepts only the text "ok"; the fix-up turns anything into it.
class OkValidator : public QValidator
{
public:
    // Any other text, empty included, is Intermediate, so QLineEdit does not accept it on Return
    // and calls fixup instead.
    State validate(QString& text, int&) const override { return text == "ok" ? Acceptable : Intermediate; }
    void fixup(QString& text) const override { text = QStringLiteral("ok"); }
};

struct FocusWindow {
    QWidget window;
    // Shown at construction; widgets added later need show() called again.
    FocusWindow() { show(); }
    // Again after adding children, so that they are shown at once.
    void show()
    {
        window.resize(300, 200);
        window.show();
        for (QWidget* child : window.findChildren<QWidget*>())
            child->show();
        // An active window lets the tests' setFocus calls really move focus and send focus events.
        QApplication::setActiveWindow(&window);
    }
};

} // namespace

TEST(DropdownComboBoxTest, ReportsClicksButNeverOpensOrChanges)
{
    QDropdownComboBox box;
    box.addItems({"a", "b"});
    QSignalSpy clicked(&box, &QDropdownComboBox::clicked);
    // Two left clicks give one clicked signal, and the right click gives none. Only after
    // m_clicked is reset does the next left click report again.
    QTest::mouseClick(&box, Qt::LeftButton);
    QTest::mouseClick(&box, Qt::LeftButton);
    QTest::mouseClick(&box, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 1);
    box.m_clicked = false;
    QTest::mouseClick(&box, Qt::RightButton);
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 2);
    // Space is reported on every press, even right after a reported click.
    QTest::keyClick(&box, Qt::Key_Space);
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 4);
    // Down neither changes the current item nor opens the list.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_FALSE(box.view()->isVisible());
}

TEST(DropdownSymbolButtonTest, MenuChoiceSetsTheSymbolAndRoomIsMadeForIt)
{
    QDropdownSymbolButton button;
    button.setText(QStringLiteral("Kopf"));
    QMenu menu;
    QAction* bass = menu.addAction(QStringLiteral("Bass"));
    // The action's data carries the symbol code that menuclicked takes over and reports through
    // symbolChanged.
    bass->setData(0x45u);
    QObject::connect(bass, &QAction::triggered, &button, &QDropdownSymbolButton::menuclicked);
    QList<unsigned> reported;
    QObject::connect(&button, &QDropdownSymbolButton::symbolChanged, [&](wchar_t s) { reported.append(unsigned(s)); });
    bass->trigger();
    EXPECT_EQ(unsigned(button.symbol()), 0x45u);
    EXPECT_EQ(reported, QList<unsigned>{0x45u});

    QPushButton plain(QStringLiteral("Kopf"));
    // The button is expected to be wider than a plain button with the same text by exactly that
    // button's height, the room for the symbol.
    EXPECT_EQ(button.sizeHint().width(), plain.sizeHint().width() + plain.sizeHint().height());
    // The symbol is drawn: another symbol gives another picture.
    button.resize(button.sizeHint());
    const QImage g = button.grab().toImage();
    button.setSymbol(0x41);
    EXPECT_NE(button.grab().toImage(), g);
}

TEST(MenuComboBoxTest, RunsTheOwnersMenu)
{
    QMenuComboBox box;
    QMenu menu;
    // m_menu is set directly. showPopup is expected to emit aboutToShow while the menu is still
    // empty, so the owner can fill it, and then run that menu instead of the list view.
    box.m_menu = &menu;
    bool filled = false;
    QObject::connect(&box, &QMenuComboBox::aboutToShow, [&] { filled = menu.actions().isEmpty(); menu.addAction("x"); });
    bool shown = false;
    whenReady([&] { return menu.isVisible(); }, [&] { shown = menu.isVisible(); menu.close(); });
    box.showPopup();
    EXPECT_TRUE(filled);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(box.view()->isVisible());
}

TEST(SubComboBoxTest, PathsBecomeSubmenusOpenedAtTheCurrentItem)
{
    QSubComboBox box;
    // Items containing " > " become menu paths. The display text of Viola at index 1 is only its
    // last part.
    box.addItems({"Strings > Violin", "Strings > Viola", "Piano"});
    box.setCurrentIndex(1);
    EXPECT_EQ(box.displayText(), QStringLiteral("Viola"));

    QStringList rootTexts, subTexts;
    QString highlighted;
    QMenu* sub = nullptr;
    // Ready once the Strings submenu is open with Viola highlighted; pressing Up and then Return
    // picks Violin.
    whenReady(
        [&] {
            auto* root = box.findChild<QMenu*>();
            sub = root && !root->actions().isEmpty() ? root->actions()[0]->menu() : nullptr;
            return sub && sub->isVisible() && sub->activeAction() && sub->activeAction()->text() == "Viola";
        },
        [&] {
            auto* root = box.findChild<QMenu*>();
            for (QAction* a : root->actions())
                rootTexts << a->text();
            for (QAction* a : sub->actions())
                subTexts << a->text();
            highlighted = sub->activeAction()->text();
            QTest::keyClick(sub, Qt::Key_Up);
            QTest::keyClick(sub, Qt::Key_Return);
        });
    box.showPopup();
    EXPECT_EQ(rootTexts, QStringList({"Strings", "Piano"}));
    EXPECT_EQ(subTexts, QStringList({"Violin", "Viola"}));
    EXPECT_EQ(highlighted, QStringLiteral("Viola"));
    // Choosing Violin sets index 0, and no menu child is left once the popup has closed.
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.findChild<QMenu*>(), nullptr);
}

TEST(SubComboBoxTest, DeeperPathsShareTheirCommonSubmenus)
{
    QSubComboBox box;
    // Paths of different depths, so A and B must each appear once while holding several entries.
    box.addItems({"A > B > x", "A > B > y", "A > z", "w"});
    box.setCurrentIndex(2);
    QStringList tree;
    std::function<void(QMenu*, QString)> walk = [&](QMenu* m, QString indent) {
        for (QAction* a : m->actions()) {
            tree << indent + a->text();
            if (a->menu())
                walk(a->menu(), indent + "  ");
        }
    };
    QString highlighted;
    whenReady(
        [&] {
            auto* root = box.findChild<QMenu*>();
            QMenu* a = root && !root->actions().isEmpty() ? root->actions()[0]->menu() : nullptr;
            return a && a->isVisible() && a->activeAction() && a->activeAction()->text() == "z";
        },
        [&] {
            auto* root = box.findChild<QMenu*>();
            walk(root, "");
            highlighted = root->actions()[0]->menu()->activeAction()->text();
            root->close();
        });
    box.showPopup();
    // Entries follow the order of the items, and the shared A and B submenus hold everything below
    // them.
    EXPECT_EQ(tree, QStringList({"A", "  B", "    x", "    y", "  z", "w"}));
    EXPECT_EQ(highlighted, QStringLiteral("z"));
    // Closing the root without choosing leaves the index as it was.
    EXPECT_EQ(box.currentIndex(), 2);
}

TEST(SubComboBoxTest, WithoutPathsThePlainListOpens)
{
    QSubComboBox box;
    box.addItems({"Violin", "Piano"});
    // Without any " > " the ordinary list view opens and no menu is created; showPopup returns at
    // once here, so hidePopup closes it.
    box.showPopup();
    EXPECT_TRUE(box.view()->isVisible());
    EXPECT_EQ(box.findChild<QMenu*>(), nullptr);
    box.hidePopup();
}

TEST(SliderComboBoxTest, TextFollowsTheSlider)
{
    QSliderComboBox box;
    box.setValue(250);
    // The text is the value followed by " ms".
    EXPECT_EQ(box.currentText(), QStringLiteral("250 ms"));
    int startValue = -1;
    QString whileMoving;
    // The slider sits in a menu run by showPopup. It is expected to start at the box's value, and
    // moving it updates the text before the menu closes.
    whenReady([&] { return box.findChild<QSlider*>() && box.findChild<QMenu*>()->isVisible(); },
              [&] {
                  auto* slider = box.findChild<QSlider*>();
                  startValue = slider->value();
                  slider->setValue(300);
                  whileMoving = box.currentText();
                  box.findChild<QMenu*>()->close();
              });
    box.showPopup();
    EXPECT_EQ(startValue, 250);
    EXPECT_EQ(whileMoving, QStringLiteral("300 ms"));
    EXPECT_EQ(box.findChild<QMenu*>(), nullptr);
}

TEST(TempLineEditTest, ReturnFixesUpARejectedTextBeforeReporting)
{
    QTempLineEdit edit;
    OkValidator validator;
    edit.setValidator(&validator);
    edit.setText(QStringLiteral("nein"));
    QSignalSpy lost(&edit, &QTempLineEdit::focusLost);
    QSignalSpy returned(&edit, &QLineEdit::returnPressed);
    QSignalSpy escaped(&edit, &QTempLineEdit::escapePressed);
    // With the rejected "nein", Return only applies fixup: neither returnPressed nor focusLost is
    // emitted.
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), QStringLiteral("ok"));
    EXPECT_EQ(lost.count(), 0);
    EXPECT_EQ(returned.count(), 0);
    // The text is now acceptable, so Enter emits returnPressed and focusLost with reason 1. Escape
    // then gives escapePressed and focusLost with reason 2.
    QTest::keyClick(&edit, Qt::Key_Enter);
    ASSERT_EQ(lost.count(), 1);
    EXPECT_EQ(lost[0][0].toInt(), 1);
    EXPECT_EQ(returned.count(), 1);
    QTest::keyClick(&edit, Qt::Key_Escape);
    ASSERT_EQ(lost.count(), 2);
    EXPECT_EQ(lost[1][0].toInt(), 2);
    EXPECT_EQ(escaped.count(), 1);
}

TEST(TempLineEditTest, FocusLossNamesTheButtonOnce)
{
    struct Case { QDialogButtonBox::StandardButton target; int reason; };
    // Moving focus to Ok, Cancel or Help is expected to report reasons 4, 8 and 0 respectively.
    for (const Case& c : {Case{QDialogButtonBox::Ok, 4}, Case{QDialogButtonBox::Cancel, 8}, Case{QDialogButtonBox::Help, 0}}) {
        FocusWindow w;
        auto* layout = new QVBoxLayout(&w.window);
        auto* edit = new QTempLineEdit;
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
        layout->addWidget(edit);
        layout->addWidget(box);
        for (QAbstractButton* b : box->buttons())
            b->setFocusPolicy(Qt::StrongFocus);
        w.show();
        edit->setFocus();
        QSignalSpy lost(edit, &QTempLineEdit::focusLost);
        box->button(c.target)->setFocus();
        ASSERT_EQ(lost.count(), 1) << c.reason;
        EXPECT_EQ(lost[0][0].toInt(), c.reason);
        // The connection is gone until the next focus-in.
        emit qApp->focusChanged(edit, box->button(QDialogButtonBox::Ok));
        EXPECT_EQ(lost.count(), 1);
    }
}

TEST(LineEditWrapperTest, SingleLineEndsOnceAndCleansUp)
{
    FocusWindow w;
    int marker = 7;
    // The editor is expected inside the window at the given rectangle, with focus, and the void*
    // comes back unchanged when editing ends.
    QPointer<singleLineEditWrapper> wrapper = new singleLineEditWrapper(&w.window, QRect(10, 20, 120, 24), "alt", &marker);
    QPointer<QWidget> editor = wrapper->editor();
    EXPECT_EQ(editor->geometry(), QRect(10, 20, 120, 24));
    EXPECT_TRUE(editor->hasFocus());
    QSignalSpy ended(wrapper.data(), QOverload<bool, QString, void*>::of(&lineEditWrapper::end));
    QTest::keyClicks(editor, "neu");
    // Return with the text typed emits end once with true, the text and the marker. It then gives
    // focus back to the window and queues editor and wrapper for deferred deletion.
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(ended.count(), 1);
    EXPECT_TRUE(ended[0][0].toBool());
    EXPECT_EQ(ended[0][1].toString(), QStringLiteral("neu"));
    EXPECT_EQ(ended[0][2].value<void*>(), &marker);
    EXPECT_TRUE(w.window.hasFocus());
    // Deferred deletions only run here, so the QPointers become null afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(wrapper.isNull());
}

TEST(LineEditWrapperTest, SingleLineEscapeRejectedTextAndFocusLoss)
{
    struct Case { const char* text; std::function<void(QWidget*, QWidget*)> leave; bool ok; int ends; };
    // key builds a leave action that presses one key in the editor; focusAway moves focus to the
    // other line edit.
    auto key = [](Qt::Key k) { return [k](QWidget* editor, QWidget*) { QTest::keyClick(editor, k); }; };
    auto focusAway = [](QWidget*, QWidget* other) { other->setFocus(); };
    // Escape ends with false. Losing focus ends with true only when the text validates; a rejected
    // text then ends with false and is not fixed up.
    const Case cases[] = {
        {"ok", key(Qt::Key_Escape), false, 1},
        // A rejected text is fixed up and editing goes on.
        {"nein", key(Qt::Key_Return), false, 0},
        {"nein", focusAway, false, 1},
        {"ok", focusAway, true, 1},
    };
    for (const Case& c : cases) {
        FocusWindow w;
        auto* other = new QLineEdit(&w.window);
        other->move(0, 150);
        other->show();
        OkValidator validator;
        // No void* is passed, since these cases never read it back.
        auto* wrapper = new singleLineEditWrapper(&w.window, QRect(0, 0, 100, 20), c.text, nullptr, &validator);
        QSignalSpy ended(wrapper, QOverload<bool, QString, void*>::of(&lineEditWrapper::end));
        c.leave(wrapper->editor(), other);
        ASSERT_EQ(ended.count(), c.ends) << c.text;
        if (c.ends)
            EXPECT_EQ(ended[0][0].toBool(), c.ok) << c.text;
        else
            EXPECT_EQ(wrapper->text(), QStringLiteral("ok"));
        // Runs the deletions queued by an ending before this round's window is destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

namespace {
// Three lines need 50 pixels, whatever the font.
class FixedHeightWrapper : public multiLineEditWrapper
{
public:
    using multiLineEditWrapper::multiLineEditWrapper;
    int textHeight() const override { return 50; }
};
} // namespace

TEST(LineEditWrapperTest, MultiLineGrowsAroundItsTargetAndEndsOnReturn)
{
    FocusWindow w;
    auto* wrapper = new FixedHeightWrapper(&w.window, QRect(10, 100, 150, 20), "eins");
    QWidget* editor = wrapper->editor();
    EXPECT_EQ(editor->geometry(), QRect(10, 100, 150, 20));
    QSignalSpy ended(wrapper, QOverload<bool, QString, void*>::of(&lineEditWrapper::end));
    // Ctrl+End moves to the end, and Ctrl+Return and Ctrl+Enter insert line breaks instead of
    // ending. That gives three lines: eins, zwei and an empty last one.
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(editor, "zwei");
    QTest::keyClick(editor, Qt::Key_Enter, Qt::ControlModifier);
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(wrapper->lineCount(), 3);
    // The height grows from 20 to 50 around the target's centre. The centre y of 110 stays, so the
    // top becomes 110 - 25 = 85.
    EXPECT_EQ(editor->geometry(), QRect(10, 85, 150, 50));
    // A plain Return ends with true, and the text keeps both inserted line breaks.
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(ended.count(), 1);
    EXPECT_TRUE(ended[0][0].toBool());
    EXPECT_EQ(ended[0][1].toString(), QStringLiteral("eins\nzwei\n"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(LineEditWrapperTest, MultiLineEscapeRejects)
{
    FocusWindow w;
    auto* wrapper = new multiLineEditWrapper(&w.window, QRect(0, 0, 100, 40), "text");
    QSignalSpy ended(wrapper, QOverload<bool, QString, void*>::of(&lineEditWrapper::end));
    // Escape ends a multi-line edit with false.
    QTest::keyClick(wrapper->editor(), Qt::Key_Escape);
    ASSERT_EQ(ended.count(), 1);
    EXPECT_FALSE(ended[0][0].toBool());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(SelectionOutlineTest, ContrastLineUnderADashedTextLine)
{
    struct Case { QColor text; QColor contrast; };
    // The contrast line is expected black under white text, white under black, and pure green
    // under 200, 50, 200.
    for (const Case& c : {Case{Qt::white, Qt::black}, Case{Qt::black, Qt::white}, Case{QColor(200, 50, 200), QColor(0, 255, 0)}}) {
        QStyleOptionGraphicsItem option;
        option.palette.setColor(QPalette::WindowText, c.text);
        // Both drawSelectionRect, with 0 as third argument, and drawSelectionPath are checked on
        // the same rectangle.
        for (int shape = 0; shape < 2; ++shape) {
            QImage image(60, 40, QImage::Format_RGB32);
            image.fill(Qt::gray);
            QPainter p(&image);
            // A red brush would show any fill; the centre pixel staying gray shows that the
            // outline leaves the inside unpainted.
            p.setBrush(Qt::red);
            if (shape == 0) {
                drawSelectionRect(&p, QRectF(10, 10, 40, 20), 0, &option);
            } else {
                QPainterPath path;
                path.addRect(10, 10, 40, 20);
                drawSelectionPath(&p, path, &option);
            }
            p.end();
            int textPixels = 0, contrastPixels = 0;
            // Along the top edge at y 10, both colours must each appear more than five times, so
            // the dashes of the text colour leave the contrast line visible between them.
            for (int x = 10; x <= 50; ++x) {
                const QColor px = image.pixelColor(x, 10);
                textPixels += px == c.text;
                contrastPixels += px == c.contrast;
            }
            EXPECT_GT(textPixels, 5) << shape;
            EXPECT_GT(contrastPixels, 5) << shape;
            EXPECT_EQ(image.pixelColor(30, 20), QColor(Qt::gray)) << "not filled";
        }
    }
}
