// The spectrum pane and the frequency scale, drawn off-screen from the spectrum of a sine.
#include "tests/guiTestApp.h"
#include "tests/gui/viewPaneTest.h"

#include "gui/managers/guiConstants.h"
#include "gui/recogView/ObjManager.h"
#include "gui/recogView/ScrollZoomWidget.h"
#include "gui/recogView/SpecScaleWidget.h"
#include "gui/recogView/SpecWidget.h"
#include "gui/research/forschSpecChart.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "wave/CWaveFileIO.h"
#include "wave/CWavePool.h"
#include "wave/CWaveSpectrum.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>

using namespace viewPaneTest;

namespace {

// A second of a 440 Hz sine, loaded once for the suite; every test makes its own view in the
// spectrum mode.
class SpecPaneTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QTemporaryDir dir;
        const int rate = 22050;
        CWavePool pool;
        pool.setRate(rate);
        pool.getSamples().resize(rate);
        for (int i = 0; i < rate; ++i)
            pool.getSamples()[size_t(i)] = float(0.5 * std::sin(2 * M_PI * 440.0 * i / rate));
        QString error;
        const QString path = dir.filePath("sine.wav");
        ASSERT_TRUE(CWaveFileIO::writeWavePoolToWavFile(&pool, nullptr, path, true, error)) << error;
        doc = new RecogDoc;
        ASSERT_TRUE(doc->load(path, error)) << error;
        while (doc->editor->isFinishing()) {
            QCoreApplication::processEvents();
            QThread::yieldCurrentThread();
        }
    }
    static void TearDownTestSuite()
    {
        delete doc;
        doc = nullptr;
    }
    void SetUp() override
    {
        view = std::make_unique<RecogView>(doc);
        view->setDisplayMode(RecogView::DisplayAudioEditSpec);
        view->resize(900, 700);
        view->show();
        QCoreApplication::processEvents();
        pane = view->specWidget();
    }
    void TearDown() override
    {
        view.reset();
        ViewServices::instance().reset();
    }

    // The grey level (0 white .. 255 black) the pane shows at time t and frequency f.
    int darknessAt(const QImage& image, double t, double f) const
    {
        const int x = qRound(view->timeToPix(t, true));
        const int y = qRound(view->frqToPix(f));
        return 255 - qGray(image.pixel(x, y));
    }

    static inline RecogDoc* doc = nullptr;
    std::unique_ptr<RecogView> view;
    SpecWidget* pane = nullptr;
};

} // namespace

TEST_F(SpecPaneTest, SineLightsItsOwnRowAndNothingFarFromIt)
{
    // Four pixels a frequency line, 440 Hz in the middle of the pane, and an intensity at
    // which the window's leakage stays light.
    view->setZoom(RecogView::ZoomFrq, 4.0);
    ScrollZoomWidget* axis = view->widgetForZoomKind(RecogView::ZoomFrq);
    axis->setX1(axis->x1() + (view->frqToPix(440) - pane->height() / 2) / axis->zoomF());
    view->setIntensity(RecogView::IntensBackgr, 10, false);
    const QImage image = render(pane);

    const int x = qRound(view->timeToPix(0.5, true));
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (255 - qGray(image.pixel(x, y)) > 200) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(bottom, top);
    EXPECT_LE(top, view->frqToPix(440));
    EXPECT_GE(bottom, view->frqToPix(440));
    // The dark band is a few lines (about 11 Hz each) wide.
    EXPECT_LT(view->pixToFrq(top), 480);
    EXPECT_GT(view->pixToFrq(bottom), 400);
    for (double far : {300.0, 380.0, 500.0, 600.0})
        EXPECT_LT(darknessAt(image, 0.5, far), 40) << far;
}

TEST_F(SpecPaneTest, BackgroundSwitchAndIntensityRedrawTheCachedSpectrum)
{
    view->setZoom(RecogView::ZoomFrq, 4.0);
    ScrollZoomWidget* axis = view->widgetForZoomKind(RecogView::ZoomFrq);
    axis->setX1(axis->x1() + (view->frqToPix(440) - pane->height() / 2) / axis->zoomF());
    EXPECT_EQ(darknessAt(render(pane), 0.5, 440), 255);

    // At the lowest intensity no amplitude (at most 1) darkens a pixel beyond level 25.
    view->setIntensity(RecogView::IntensBackgr, 0.1, false);
    QImage image = render(pane);
    EXPECT_GT(darknessAt(image, 0.5, 440), 0);
    EXPECT_LE(darknessAt(image, 0.5, 440), 25);

    RecogViewSettings settings = view->viewSettings();
    settings.showBackgr = false;
    view->setViewSettings(settings);
    image = render(pane);
    EXPECT_EQ(darknessAt(image, 0.5, 440), 0);
}

namespace {

// The left end and the width of what is drawn in a row band of the scale left of its ticks.
void labelExtent(const QImage& image, int y, int& left, int& width)
{
    const QRgb backgr = image.pixel(0, 0);
    const int h = QFontMetrics(QFont()).height();
    left = image.width();
    int right = -1;
    for (int row = std::max(0, y - h / 2); row <= std::min(image.height() - 1, y + h / 2); ++row)
        for (int x = 0; x < image.width() - 8; ++x)
            if (image.pixel(x, row) != backgr) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    width = right < 0 ? 0 : right - left + 1;
}

} // namespace

TEST_F(SpecPaneTest, FrequencyScaleLabelsItsMainLinesInKilohertz)
{
    auto* scale = qobject_cast<SpecScaleWidget*>(view->scaleStackPage());
    ASSERT_NE(scale, nullptr);
    const QFontMetrics metrics{QFont()};
    const int w = scale->width();
    auto dark = [](QRgb c) { return qGray(c) < 160; };

    // 120 pixels a kilohertz: main lines every kilohertz, help lines every 100 Hz, the one
    // half-way longer.
    view->setZoom(RecogView::ZoomFrq, 1.0);
    view->setZoom(RecogView::ZoomFrq, 120 / (view->frqToPix(0) - view->frqToPix(1000)));
    ScrollZoomWidget* axis = view->widgetForZoomKind(RecogView::ZoomFrq);
    axis->setX1(axis->x1() + (view->frqToPix(2000) - scale->height() / 2) / axis->zoomF());
    QImage image = render(scale);
    const int y2k = qRound(view->frqToPix(2000) - 0.5);
    const int y25 = qRound(view->frqToPix(2500) - 0.5);
    const int y21 = qRound(view->frqToPix(2100) - 0.5);
    EXPECT_TRUE(dark(image.pixel(w - 7, y2k)));
    EXPECT_FALSE(dark(image.pixel(w - 7, y25)));
    EXPECT_TRUE(dark(image.pixel(w - 5, y25)));
    EXPECT_FALSE(dark(image.pixel(w - 5, y21)));
    EXPECT_TRUE(dark(image.pixel(w - 3, y21)));
    int left = 0, width = 0;
    labelExtent(image, y2k, left, width);
    EXPECT_NEAR(width, metrics.boundingRect("2 kHz").width(), 2);
    EXPECT_NEAR(left + width, w - 1 - 7 - 4, 2); // right-aligned before the tick
    labelExtent(image, y25, left, width);
    EXPECT_EQ(width, 0);

    // Zoomed far in the steps are tenths of a kilohertz, and the labels show one decimal.
    view->setZoom(RecogView::ZoomFrq, 9.99);
    axis->setX1(axis->x1() + (view->frqToPix(2000) - scale->height() / 2) / axis->zoomF());
    image = render(scale);
    labelExtent(image, qRound(view->frqToPix(2000) - 0.5), left, width);
    EXPECT_NEAR(width, metrics.boundingRect("2.0 kHz").width(), 2);
}

TEST_F(SpecPaneTest, LeftPressEmptiesTheSelectionAndDragsThePlayLineFromThere)
{
    ViewServices& services = ViewServices::instance();
    int state = 0;
    services.soundState = [&state] { return state; };
    services.setSoundState = [&state](int s) {
        state = s;
        return true;
    };
    RecogSel sel;
    sel.setBeatMarkers({0});
    view->setSelection(sel, false, RecogView::ScrollFlags());
    doc->setPlayCursor(0);

    const int y = pane->height() / 2;
    const int x = qRound(view->timeToPix(0.3, true));
    send(pane, QEvent::MouseMove, QPoint(x, y));
    send(pane, QEvent::MouseButtonPress, QPoint(x, y));
    EXPECT_TRUE(view->selection().isNone());
    EXPECT_NEAR(doc->playCursor, 0.3, 0.011);
    EXPECT_TRUE(pane->objManager()->isTracking());
    EXPECT_EQ(state, 2); // the frame under the cursor sounds while dragging
    send(pane, QEvent::MouseMove, QPoint(qRound(view->timeToPix(0.6, true)), y));
    EXPECT_NEAR(doc->playCursor, 0.6, 0.011);
    send(pane, QEvent::MouseButtonRelease, QPoint(qRound(view->timeToPix(0.6, true)), y));
    EXPECT_EQ(state, 0);
    EXPECT_FALSE(pane->objManager()->isTracking());
}

TEST_F(SpecPaneTest, ResearchValuesNeedASpectrum)
{
    const int y = qRound(view->frqToPix(440));
    EXPECT_TRUE(pane->showResearchSpecValues(0.5, y));
    EXPECT_NE(forschSpecChartView(), nullptr);

    // Without a spectrum, and with one of no lines, the pane has nothing to show.
    auto empty = docOfLength(100, 1.0);
    RecogView emptyView(empty.get());
    emptyView.setDisplayMode(RecogView::DisplayAudioEditSpec);
    empty->spectra[0]->setSize(100, 0);
    EXPECT_FALSE(emptyView.specWidget()->showResearchSpecValues(0.5, y));
    empty->spectra[0].reset();
    EXPECT_FALSE(emptyView.specWidget()->showResearchSpecValues(0.5, y));
    empty->spectra[0] = std::make_unique<CWaveSpectrum>();
}
