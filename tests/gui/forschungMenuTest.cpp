/*
 * Checks the research panel and the spectrum-value chart. The fixture builds a document, a
 * recognition view on it and the panel, then tears them down in reverse order. Panel tests bind
 * the view through adaptToView, read the widgets by object name and compare them with the view's
 * research settings in both directions. Chart tests build a synthetic 30-frame spectrum and check
 * the point lists from forschSpecValues, then check the single chart window that
 * forsch_showSpecValues reuses.
 */
#include "tests/guiTestApp.h"

#include "gui/recogView/RecogView.h"
#include "gui/recogView/ViewServices.h"
#include "gui/research/ForschungMenu.h"
#include "gui/research/forschSpecChart.h"
#include "mrvHelper/QSliderX.h"
#include "mrvHelper/Switch.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "wave/CSpecSample.h"
#include "wave/CWaveSpectrum.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QXYSeries>

#include <memory>

namespace {

class ForschungMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc = std::make_unique<RecogDoc>();
        view = std::make_unique<RecogView>(doc.get());
        panel = std::make_unique<ForschungMenu>();
    }
    // The panel goes first and the document last, so nothing outlives what it points to. The
    // ViewServices singleton is reset so that no state carries into the next test.
    void TearDown() override
    {
        panel.reset();
        view.reset();
        doc.reset();
        ViewServices::instance().reset();
    }
    // Looks a widget up by object name among the panel's descendants. A missing one is reported
    // with its name and null is returned.
    template <class W>
    W* child(const char* name) const
    {
        W* w = panel->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    std::unique_ptr<RecogDoc> doc;
    std::unique_ptr<RecogView> view;
    std::unique_ptr<ForschungMenu> panel;
};

TEST_F(ForschungMenuTest, DisabledUntilARecognitionViewIsBound)
{
    EXPECT_FALSE(panel->isEnabled());
    panel->adaptToView(view.get());
    EXPECT_TRUE(panel->isEnabled());
    panel->adaptToView(nullptr);
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_EQ(panel->view(), nullptr);
}

TEST_F(ForschungMenuTest, ControlsLoadFromTheViewWithoutWritingBack)
{
    RecogViewForschSettings s;
    s.pitchCorridors = 2;
    s.pitchPaths = true;
    s.sampleMeasure = true;
    s.sampleMeasureIndex = 7;
    s.sampleMeasureScale = 1000.0;
    s.markers = true;
    view->setForschSettings(s);
    // The spy starts after the settings are stored, so only signals caused by loading the panel
    // would count.
    QSignalSpy changed(view.get(), &RecogView::si_forschSettingsChanged);
    panel->adaptToView(view.get());

    // No signal shows that filling the widgets from the view does not write the settings back.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(child<QRadioButton>("rbPitchCorridors0")->isChecked());
    EXPECT_FALSE(child<QRadioButton>("rbPitchCorridors1")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("rbPitchCorridors2")->isChecked());
    EXPECT_TRUE(child<MrvHelper::Switch>("chkPitchPathes")->isChecked());
    EXPECT_TRUE(child<QGroupBox>("grpSampleMeas")->isChecked());
    EXPECT_EQ(child<QSpinBox>("spSampleMeasInd")->value(), 7);
    // The slider shows ten times the base-10 logarithm of the scale: log10(1000) = 3, so 30.
    EXPECT_EQ(child<MrvHelper::QSliderX>("slSampleMeasScale")->value(), 30);
    EXPECT_TRUE(child<MrvHelper::Switch>("chkMarkers")->isChecked());

    // A scale of 1.0 puts the slider in the middle; the corridor mode moves back to "off".
    view->setForschSettings(RecogViewForschSettings());
    panel->adaptToView(view.get());
    EXPECT_EQ(child<MrvHelper::QSliderX>("slSampleMeasScale")->value(), 0);
    EXPECT_TRUE(child<QRadioButton>("rbPitchCorridors0")->isChecked());
    EXPECT_FALSE(child<QRadioButton>("rbPitchCorridors2")->isChecked());
    // The one signal comes from setForschSettings with default settings above, not from the second
    // adaptToView.
    EXPECT_EQ(changed.count(), 1) << "only the test's own change";
}

TEST_F(ForschungMenuTest, EachControlEditsItsOneField)
{
    panel->adaptToView(view.get());
    child<QRadioButton>("rbPitchCorridors1")->click();
    EXPECT_EQ(view->forschSettings().pitchCorridors, 1);
    child<MrvHelper::Switch>("chkPitchPathes")->setChecked(true);
    EXPECT_TRUE(view->forschSettings().pitchPaths);
    child<QGroupBox>("grpSampleMeas")->setChecked(true);
    EXPECT_TRUE(view->forschSettings().sampleMeasure);
    // The spin box clamps 12 to its maximum before the value reaches the view.
    child<QSpinBox>("spSampleMeasInd")->setValue(12);
    EXPECT_EQ(view->forschSettings().sampleMeasureIndex, 9) << "the number stays in 0..9";
    // Slider to scale is the inverse of loading: 30 gives 10^3 = 1000, and -20 gives 10^-2 = 0.01.
    child<MrvHelper::QSliderX>("slSampleMeasScale")->setValue(30);
    EXPECT_NEAR(view->forschSettings().sampleMeasureScale, 1000.0, 1e-6);
    child<MrvHelper::QSliderX>("slSampleMeasScale")->setValue(-20);
    EXPECT_NEAR(view->forschSettings().sampleMeasureScale, 0.01, 1e-12);
    child<MrvHelper::Switch>("chkMarkers")->setChecked(true);

    const RecogViewForschSettings s = view->forschSettings();
    EXPECT_EQ(s.pitchCorridors, 1);
    EXPECT_TRUE(s.pitchPaths);
    EXPECT_TRUE(s.sampleMeasure);
    EXPECT_EQ(s.sampleMeasureIndex, 9);
    EXPECT_TRUE(s.markers);
}

// A 30-frame spectrum on an FFT grid whose line 3 carries frame-dependent codes.
std::unique_ptr<CWaveSpectrum> chartSpectrum()
{
    auto spec = std::make_unique<CWaveSpectrum>();
    spec->setFFTFrqs(8000, 64);
    spec->setFFTMode(true);
    spec->setSampleRate(100.0);
    spec->setSize(30, spec->getNumFrqs());
    for (int i = 0; i < 30; ++i) {
        (*spec)[i][3].setAmpl(0.002 * i);
        (*spec)[i][3].setFrqOffset(i - 15.0);
        (*spec)[i][0].setAmpl(0.05);
    }
    return spec;
}

TEST(ForschSpecChart, PointsCoverOnlyTheFramesThatExist)
{
    auto spec = chartSpectrum();
    // Centred on frame 5, the points run from frame 0 to frame 25, with x as frame minus centre
    // (−5..20). The counts match a reach of 20 frames on each side, clipped to frames 0..29. Point
    // 10 is therefore frame 10.
    const ForschSpecValues v = forschSpecValues(spec.get(), 5, 3, true, true);
    ASSERT_EQ(v.ampl.size(), 26);
    EXPECT_EQ(v.frqOffset.size(), 26);
    EXPECT_EQ(v.amplR.size(), 26);
    EXPECT_EQ(v.frqOffsetR.size(), 26);
    EXPECT_EQ(v.ampl.front().x(), -5);
    EXPECT_EQ(v.ampl.back().x(), 20);
    EXPECT_NEAR(v.ampl[10].y(), (*spec)[10][3].getAmpl(), 1e-12);
    EXPECT_NEAR(v.frqOffset[10].y(), (*spec)[10][3].getFrqOffset(), 1e-12);
    EXPECT_NEAR(v.frqOffset[10].y(), -5.0, 0.01);

    // With the fourth argument false the plain series stay empty while the (R) series are still
    // filled. Centred on frame 28, the frames run from 8 to 29, which is 22 points.
    const ForschSpecValues end = forschSpecValues(spec.get(), 28, 3, false, true);
    EXPECT_TRUE(end.ampl.isEmpty());
    EXPECT_EQ(end.amplR.size(), 22);
}

TEST(ForschSpecChart, LineZeroRepeatsTheStoredValues)
{
    auto spec = chartSpectrum();
    // Centred on frame 15, the clipped range covers all 30 frames.
    const ForschSpecValues v = forschSpecValues(spec.get(), 15, 0, true, true);
    ASSERT_EQ(v.ampl.size(), 30);
    EXPECT_EQ(v.amplR, v.ampl);
    EXPECT_EQ(v.frqOffsetR, v.frqOffset);
}

TEST(ForschSpecChart, WindowIsShownOnceAndReusedWithANewChart)
{
    auto spec = chartSpectrum();
    forsch_showSpecValues(spec.get(), 10, 3, true, true);
    QtCharts::QChartView* window = forschSpecChartView();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // With both flags true, the chart holds the plain and (R) versions of amplitude and frequency
    // offset. The first series is "Ampl" and the fourth is "Frq-Offset (R)".
    EXPECT_EQ(window->chart()->series().size(), 4);
    const QStringList names = {window->chart()->series()[0]->name(), window->chart()->series()[3]->name()};
    EXPECT_EQ(names, QStringList({"Ampl", "Frq-Offset (R)"}));

    window->close();
    // With the last flag false only the two plain series remain. The window object is the same,
    // but it gets a new chart and is not shown again.
    forsch_showSpecValues(spec.get(), 10, 3, true, false);
    EXPECT_EQ(forschSpecChartView(), window);
    EXPECT_FALSE(window->isVisible()) << "a closed window stays closed";
    ASSERT_EQ(window->chart()->series().size(), 2);
    EXPECT_EQ(static_cast<QtCharts::QXYSeries*>(window->chart()->series()[0])->count(), 30);
}

} // namespace
