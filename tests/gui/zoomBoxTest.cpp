/*
 * Checks ZoomBox, a text box that shows a RecogView's zoom as a percentage and sets it from typed
 * text. Each test gets a fresh document, view and box, with the box adapted to the view. `type()`
 * commits an entry the way the user would. The cases cover a plain percentage applied to every
 * visible axis, a "Ø" entry that scales the mean and keeps the axes' ratios, entries that are
 * refused and restore the shown text, a view with no visible axis, no view at all, and a
 * `ZoomBoxAction` that adapts every box it handed out.
 */
#include "tests/guiTestApp.h"

#include "gui/recogView/RecogView.h"
#include "gui/recogView/RecogViewGuiData.h"
#include "gui/recogView/ViewServices.h"
#include "gui/recogView/ZoomBox.h"

#include "kernel/recogDoc/RecogDoc.h"

#include <QToolBar>

#include <memory>

namespace {

using View = RecogView;

class ZoomBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecogViewGuiData::registerType();
        doc = std::make_unique<RecogDoc>();
        view = std::make_unique<RecogView>(doc.get());
        // Both constructor arguments are null; the box shows the view's zoom only after
        // `adaptToView`, so the first test can expect "100%" right away.
        box = std::make_unique<ZoomBox>(nullptr, nullptr);
        box->adaptToView(view.get());
    }
    void TearDown() override
    {
        // Releases everything in reverse order of creation and then resets the `ViewServices`
        // singleton, so that no state it holds carries into the next test.
        box.reset();
        view.reset();
        doc.reset();
        ViewServices::instance().reset();
    }

    // `setText` alone applies nothing; emitting `editingFinished` runs the box's handling of a
    // committed entry.
    void type(const QString& text)
    {
        box->setText(text);
        emit box->editingFinished();
    }

    std::unique_ptr<RecogDoc> doc;
    std::unique_ptr<RecogView> view;
    std::unique_ptr<ZoomBox> box;
};

} // namespace

TEST_F(ZoomBoxTest, TypedPercentageSetsAllAxes)
{
    EXPECT_EQ(box->text(), "100%");
    EXPECT_TRUE(box->isEnabled());
    type("150");
    // Walks the four `ZoomKind` values 0..3 and checks only the visible ones, since hidden axes
    // need not follow the typed value.
    for (int k = 0; k < 4; ++k) {
        if (view->isZoomVisible(View::ZoomKind(k))) {
            EXPECT_NEAR(view->zoom(View::ZoomKind(k)), 1.5, 1e-9) << k;
        }
    }
    EXPECT_EQ(box->text(), "150%");
}

TEST_F(ZoomBoxTest, MeanSignScalesAndKeepsRatios)
{
    // Time zoom 2.0 against pitch zoom 1.0 makes the axes differ, so the box shows the mean with
    // the "Ø" prefix instead of one plain value.
    view->setZoom(View::ZoomTime, 2.0);
    ASSERT_TRUE(view->isZoomVisible(View::ZoomTime));
    ASSERT_TRUE(view->isZoomVisible(View::ZoomPitch));
    QVector<int> percents;
    int mean = 0;
    bool differ = false;
    view->getZoomPercValues(percents, mean, differ);
    ASSERT_TRUE(differ);
    // Adapted again so that the box picks up the zoom that was just changed on the view.
    box->adaptToView(view.get());
    EXPECT_EQ(box->text(), "Ø " + QString::number(mean) + "%");
    const double ratio = view->zoom(View::ZoomTime) / view->zoom(View::ZoomPitch);

    // Spaces around the number and before "%" are accepted. Setting the mean to 1.5 scales every
    // axis by one common factor, so the time/pitch ratio of 2 survives.
    type(" Ø 150 % ");
    EXPECT_NEAR(view->meanZoom(), 1.5, 1e-6);
    EXPECT_NEAR(view->zoom(View::ZoomTime) / view->zoom(View::ZoomPitch), ratio, 1e-6);
    EXPECT_EQ(box->text(), "Ø 150%");
}

TEST_F(ZoomBoxTest, UnusableEntriesChangeNothing)
{
    view->setAllZooms(1.25);
    box->adaptToView(view.get());
    // Zero, a negative value, text, a bare "Ø" and an empty entry each leave the zoom at 1.25 and
    // put "125%" back in the box.
    for (const char* entry : {"0", "-5", "abc", "Ø", ""}) {
        type(QString::fromUtf8(entry));
        EXPECT_NEAR(view->meanZoom(), 1.25, 1e-9) << entry;
        EXPECT_EQ(box->text(), "125%") << entry;
    }
}

TEST_F(ZoomBoxTest, MeanSignWithoutAVisibleAxisChangesNothing)
{
    // A `meanZoom` of -1 marks that there is no mean, so the box stays empty and ignores a typed
    // mean.
    view->setDisplayMode(View::DisplayVoices); // no axis is visible: there is no mean
    ASSERT_EQ(view->meanZoom(), -1);
    box->adaptToView(view.get());
    type("Ø 150%");
    for (int k = 0; k < 4; ++k)
        EXPECT_DOUBLE_EQ(view->zoom(View::ZoomKind(k)), 1.0) << k;
    EXPECT_EQ(box->text(), "");
}

TEST_F(ZoomBoxTest, WithoutRecognitionViewTheBoxIsEmptyAndDisabled)
{
    box->adaptToView(nullptr);
    EXPECT_EQ(box->text(), "");
    EXPECT_FALSE(box->isEnabled());
    type("200"); // no view: nothing to act on
    EXPECT_EQ(box->text(), "");
}

TEST_F(ZoomBoxTest, ActionAdaptsEveryBoxItHandedOut)
{
    // Each toolbar gets its own `ZoomBox` widget from the action, so one `adaptToView` on the
    // action must reach both widgets.
    ZoomBoxAction action(nullptr, nullptr);
    QToolBar bar1, bar2;
    bar1.addAction(&action);
    bar2.addAction(&action);
    view->setAllZooms(2.0);
    action.adaptToView(view.get());
    int adapted = 0;
    for (QToolBar* bar : {&bar1, &bar2}) {
        auto* b = qobject_cast<ZoomBox*>(bar->widgetForAction(&action));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), "200%");
        ++adapted;
    }
    EXPECT_EQ(adapted, 2);
    // This checks the fixture's box, not the toolbar widgets: its preferred width must exceed its
    // minimum width.
    EXPECT_GT(box->sizeHint().width(), box->minimumSizeHint().width());
}
