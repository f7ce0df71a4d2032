// The time elements (play line, last play start, lighting line) and the intensity drag on a
// pane of the time axis.
#include "tests/guiTestApp.h"
#include "tests/gui/viewPaneTest.h"

#include "gui/managers/guiConstants.h"
#include "gui/recogView/ObjIntensity.h"
#include "gui/recogView/ObjManager.h"
#include "gui/recogView/ObjTimeElems.h"
#include "gui/recogView/ScrollZoomClientWidget.h"

#include <QPainter>

using namespace viewPaneTest;

namespace {

// A bare pane on the view's time axis whose manager drives and paints the drawables.
class TestPane : public ScrollZoomClientWidget
{
public:
    // The pane takes the view's time zoom widget as its zoom source, so its x pixels follow the
    // view's time axis; the manager is made with the pane as its argument.
    explicit TestPane(RecogView* view)
        : ScrollZoomClientWidget(view->widgetForZoomKind(RecogView::ZoomTime), nullptr)
        , manager(new ObjManager(this))
    {
        // Qt drops button-less move events for widgets without mouse tracking, and hoveredKindAt
        // relies on such moves to let the manager pick a hovered drawable.
        setMouseTracking(true);
    }
    // The pane hands every mouse event to the manager, which decides which drawable is hovered and
    // which one runs a drag.
    void mousePressEvent(QMouseEvent* e) override { manager->mousePressEvent(e); }
    void mouseMoveEvent(QMouseEvent* e) override { manager->mouseMoveEvent(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { manager->mouseReleaseEvent(e); }
    // The tests compare drawn pixels against plain white, so the background is filled before the
    // manager paints its drawables over the whole pane.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        manager->paint(&p, rect());
    }

    ObjManager* manager;
};

// 1000 frames over 10 s on a pane 1000 pixels wide: one frame per pixel, 100 pixels a second.
class TimeElemsTest : public ::testing::Test
{
protected:
    // The play cursor at 5.0 s lands on x 500 and the play start at 2.0 s on x 200, at the
    // fixture's 100 pixels a second; the tests probe around these places.
    void SetUp() override
    {
        doc = docOfLength(1000, 10.0);
        view = std::make_unique<RecogView>(doc.get());
        pane = std::make_unique<TestPane>(view.get());
        time = new ObjTimeElems(view.get(), pane.get());
        intensity = new ObjIntensity(view.get(), pane.get());
        // The time elements are added before the intensity drag; the tests show the time elements
        // winning near their lines and the intensity drag elsewhere.
        pane->manager->addObject(time);
        pane->manager->addObject(intensity);
        pane->resize(1000, 100);
        pane->show();
        doc->setPlayCursor(5.0);
        doc->setPlayStart(2.0);
    }
    // The pane sits on the view's time widget, so it goes first. Resetting ViewServices drops the
    // hooks that some tests set with lambdas capturing their locals; those locals die with the
    // test.
    void TearDown() override
    {
        pane.reset();
        view.reset();
        doc.reset();
        ViewServices::instance().reset();
    }

    // The kind of the time element hovered after a move to x, -1 for none.
    int hoveredKindAt(int x)
    {
        // y 50 is the vertical middle of the 100-pixel-high pane.
        send(pane.get(), QEvent::MouseMove, QPoint(x, 50));
        // A hover on the intensity drag, or on nothing, gives -1.
        if (pane->manager->hoverObj() != time)
            return -1;
        return int(time->hoverData().data.value<ObjTimeElemsHD>().kind);
    }

    std::unique_ptr<RecogDoc> doc;
    std::unique_ptr<RecogView> view;
    std::unique_ptr<TestPane> pane;
    ObjTimeElems* time = nullptr;
    ObjIntensity* intensity = nullptr;
};

} // namespace

TEST_F(TimeElemsTest, PlayLineAndPlayStartAreDrawnAndHoveredAtTheirTimes)
{
    const QImage image = render(pane.get());
    // The play line at 5 s covers x 499 and 500. Two pixels to the right the pane is white again.
    EXPECT_EQ(pixel(image, 499, 50), COL_PLAY_CURSOR);
    EXPECT_EQ(pixel(image, 500, 50), COL_PLAY_CURSOR);
    EXPECT_EQ(pixel(image, 502, 50), QColor(Qt::white));
    // The play start at 2 s shows as a dashed line; y 1 falls on its first dash.
    EXPECT_EQ(pixel(image, 200, 1), COL_TIMEELEMS_1); // dashed, starting with a dash

    // Hovering reaches 3 pixels to either side of a line: x 503 still picks the play cursor at
    // 500, and x 197 picks the play start at 200.
    EXPECT_EQ(hoveredKindAt(503), ObjTimeElemsHD::PlayCursor);
    EXPECT_EQ(hoveredKindAt(197), ObjTimeElemsHD::PlayStart);
    // Elsewhere only the intensity drag offers itself.
    EXPECT_EQ(hoveredKindAt(350), -1);
    EXPECT_EQ(pane->manager->hoverObj(), intensity);

    // At one place the play cursor wins over the play start.
    doc->setPlayStart(5.0);
    // With both elements at 5 s, x 500 hovers the play cursor.
    EXPECT_EQ(hoveredKindAt(500), ObjTimeElemsHD::PlayCursor);
}

TEST_F(TimeElemsTest, WithTheToneCursorShownThePlayLineIsNeitherDrawnNorHovered)
{
    // The override stays active until the reset at the end of the test.
    view->setToneCursorVisibleOverride(true);
    const QImage image = render(pane.get());
    EXPECT_NE(pixel(image, 500, 50), COL_PLAY_CURSOR);
    EXPECT_NE(hoveredKindAt(500), ObjTimeElemsHD::PlayCursor);
    EXPECT_EQ(hoveredKindAt(200), ObjTimeElemsHD::PlayStart);
    view->resetToneCursorVisibleOverride();
}

TEST_F(TimeElemsTest, WhileTheFrameUnderTheCursorPlaysThePlayLineIsHoveredEverywhere)
{
    // The hook reports state 2, the state that the play-line drag in the next test sets. With it,
    // x 900, far from the line at 500, still hovers the play cursor.
    ViewServices::instance().soundState = [] { return 2; };
    EXPECT_EQ(hoveredKindAt(900), ObjTimeElemsHD::PlayCursor);
}

TEST_F(TimeElemsTest, DraggingThePlayLinePlaysAtTheCursorAndRestoresTheSoundState)
{
    int state = 0;
    QVector<int> states;
    ViewServices& services = ViewServices::instance();
    // The hooks keep the current state and log every state the drawable requests, so the test can
    // check the order in which states are set and restored.
    services.soundState = [&state] { return state; };
    services.setSoundState = [&state, &states](int s) {
        state = s;
        states.append(s);
        return true;
    };

    // A move comes before each press so that the manager elects the play cursor under the mouse.
    hoveredKindAt(500);
    send(pane.get(), QEvent::MouseButtonPress, QPoint(500, 50), Qt::RightButton);
    EXPECT_FALSE(pane->manager->isTracking()); // the right button changes intensities instead
    send(pane.get(), QEvent::MouseButtonRelease, QPoint(500, 50), Qt::RightButton);

    hoveredKindAt(500);
    send(pane.get(), QEvent::MouseButtonPress, QPoint(500, 50));
    ASSERT_TRUE(pane->manager->isTracking());
    EXPECT_EQ(state, 2);
    // x 620 at 100 pixels a second gives 6.2 s; the vertical move to y 70 has no effect on the
    // time. The tolerance of 0.011 s is about one pixel.
    send(pane.get(), QEvent::MouseMove, QPoint(620, 70));
    EXPECT_NEAR(doc->playCursor, 6.2, 0.011);
    // Escape leaves this drag running.
    ObjManager::trackingManag()->cancelTracking();
    EXPECT_TRUE(pane->manager->isTracking());
    send(pane.get(), QEvent::MouseButtonRelease, QPoint(620, 70));
    // The press set state 2 and the release restored the 0 that the hook reported before, giving
    // exactly two requests.
    EXPECT_EQ(states, QVector<int>({2, 0}));
    EXPECT_NEAR(doc->playCursor, 6.2, 0.011);
}

TEST_F(TimeElemsTest, LightingLineIsDrawnOnlyInsideTheDocument)
{
    // The lighting line at 3 s lands on x 300. Its thick form covers 297 to 303 in COL_TIMEELEMS_3
    // blended over white, and 305 is already white.
    view->setLightingTimeLine(3.0, true);
    QImage image = render(pane.get());
    const QColor thick = overWhite(COL_TIMEELEMS_3);
    EXPECT_EQ(pixel(image, 297, 50), thick);
    EXPECT_EQ(pixel(image, 303, 50), thick);
    EXPECT_EQ(pixel(image, 305, 50), QColor(Qt::white));

    view->setLightingTimeLine(3.0, false);
    image = render(pane.get());
    // The thin form is one pixel wide, at x 300 only.
    EXPECT_EQ(pixel(image, 300, 50), overWhite(COL_TIMEELEMS_2));
    EXPECT_EQ(pixel(image, 301, 50), QColor(Qt::white));

    // A time of -1 lies before the document, so the scan from 295 to 305 finds only white.
    view->setLightingTimeLine(-1, false);
    const QImage none = render(pane.get());
    for (int x = 295; x < 306; ++x)
        EXPECT_EQ(pixel(none, x, 50), QColor(Qt::white)) << x;
}

// ---- Intensity drag --------------------------------------------------------------------------

TEST_F(TimeElemsTest, RightDragChangesTheBackgroundAndComesBackWhereItStarted)
{
    // x 350 lies away from both the play line at 500 and the play start at 200, so only the
    // intensity drag offers itself.
    hoveredKindAt(350);
    ASSERT_EQ(pane->manager->hoverObj(), intensity);
    const double start = view->intensity(RecogView::IntensBackgr);
    send(pane.get(), QEvent::MouseButtonPress, QPoint(350, 50), Qt::RightButton);
    ASSERT_TRUE(pane->manager->isTracking());
    send(pane.get(), QEvent::MouseMove, QPoint(450, 50));
    EXPECT_GT(view->intensity(RecogView::IntensBackgr), start);
    // Back at the press height, y -50, the background intensity returns exactly to its start
    // value, even though x stays 100 pixels to the right.
    send(pane.get(), QEvent::MouseMove, QPoint(450, -50));
    EXPECT_DOUBLE_EQ(view->intensity(RecogView::IntensBackgr), start);
    send(pane.get(), QEvent::MouseButtonRelease, QPoint(450, -50), Qt::RightButton);
    EXPECT_FALSE(pane->manager->isTracking());

    // The left button does not start it.
    hoveredKindAt(350);
    send(pane.get(), QEvent::MouseButtonPress, QPoint(350, 50));
    EXPECT_FALSE(pane->manager->isTracking());
}

TEST_F(TimeElemsTest, RightDragPicksTheTonesWhenTheBackgroundIsHiddenOrWithControl)
{
    struct Case {
        bool backgr;
        Qt::KeyboardModifiers mods;
        RecogView::IntensityKind changed;
    };
    // With the background hidden, the drag changes the tones. With the background shown, Control
    // picks the tones and no modifier picks the background.
    const Case cases[] = {{false, Qt::NoModifier, RecogView::IntensTones},
                          {true, Qt::ControlModifier, RecogView::IntensTones},
                          {true, Qt::NoModifier, RecogView::IntensBackgr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "background " << c.backgr << " mods " << int(c.mods));
        RecogViewSettings settings = view->viewSettings();
        settings.showBackgr = c.backgr;
        view->setViewSettings(settings);
        const double backgr = view->intensity(RecogView::IntensBackgr);
        const double tones = view->intensity(RecogView::IntensTones);
        hoveredKindAt(350);
        send(pane.get(), QEvent::MouseButtonPress, QPoint(350, 50), Qt::RightButton, c.mods);
        send(pane.get(), QEvent::MouseMove, QPoint(380, 50));
        send(pane.get(), QEvent::MouseButtonRelease, QPoint(380, 50), Qt::RightButton);
        // Both intensities are compared with the values taken before the drag, so exactly the
        // expected one, and no other, must have moved.
        EXPECT_EQ(view->intensity(RecogView::IntensBackgr) != backgr, c.changed == RecogView::IntensBackgr);
        EXPECT_EQ(view->intensity(RecogView::IntensTones) != tones, c.changed == RecogView::IntensTones);
    }
}
