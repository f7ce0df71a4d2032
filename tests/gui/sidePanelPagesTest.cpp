/*
 * Tests the quantisation form on its own, then the three side-panel pages bound to a document
 * built from a synthetic recording. QuantGroupTest records every settings value the form signals
 * and answers the form's message boxes through a ModalScript. SidePanelPagesTest rebinds all pages
 * to the view whenever the document changes or the view's sound, view or tone-edit settings
 * change. It unbinds them in TearDown before the base class releases the document. The page tests
 * check which edits become named undo steps and which only change view settings, and that the
 * pages follow undo and redo without adding steps.
 */
#include "tests/guiTestApp.h"
#include "tests/gui/modalScript.h"
#include "tests/gui/synthDocTest.h"

#include "gui/workSurface/CMusicKeyGuiGroup.h"
#include "gui/workSurface/CQuantGuiGroup.h"
#include "gui/workSurface/QuantModeMenu.h"
#include "gui/workSurface/QuantWidget.h"
#include "gui/workSurface/RecogQuantWidget.h"
#include "gui/workSurface/RecogTuneKeyWidget.h"
#include "gui/workSurface/WorkRasterWidget.h"
#include "mrvHelper/QSpinBoxX.h"
#include "mrvHelper/Switch.h"
#include "wave/pitchTools.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include <cmath>

namespace {

// ---- The quantisation controls on their own ----------------------------------------------------

// A quantisation form that records what it reports and which message boxes it shows.
class QuantGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each reported value is copied into emitted, so a test can count reports and read the
        // latest one with back().
        QObject::connect(&form, &QuantWidget::si_quantChanged, [this](CQuantSettings q) { emitted.push_back(q); });
    }
    // findData gives -1 for data the box lacks, and index -1 leaves the box with no current item,
    // so callers pass only data the box holds.
    void choose(QComboBox* box, int data) { box->setCurrentIndex(box->findData(data)); }
    // Runs `act`, answering every "Kleinste Pause" box, and returns how many there were.
    int restNotes(const std::function<void()>& act)
    {
        int notes = 0;
        ModalScript script;
        // Two handlers are queued, one per box the action may raise; a box the script did not
        // expect ends up in script.unexpected, which is checked after act().
        for (int i = 0; i < 2; ++i)
            script.then<QMessageBox>([&notes](QMessageBox* box) {
                EXPECT_EQ(box->windowTitle(), QStringLiteral("Kleinste Pause"));
                ++notes;
                // Accepting closes the modal box, so act() can return.
                box->accept();
            });
        act();
        EXPECT_TRUE(script.unexpected.isEmpty()) << qPrintable(script.unexpected.join('\n'));
        return notes;
    }

    QuantWidget form;
    std::vector<CQuantSettings> emitted;
};

TEST_F(QuantGroupTest, BoxesHoldTheNoteValuesAndNoRest)
{
    // Powers of two from a whole note to a thirty-second note; each item's text is 1/n of its
    // data.
    const QVariantList values{1, 2, 4, 8, 16, 32};
    ASSERT_EQ(form.cbRaster->count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(form.cbRaster->itemData(i), values[i]);
        EXPECT_EQ(form.cbRaster->itemText(i), QStringLiteral("1/%1").arg(values[i].toInt()));
    }
    // Eight rest items: no rest, a separator without data, then the six note values, so index 7
    // holds 32.
    ASSERT_EQ(form.cbRest0->count(), 8);
    EXPECT_EQ(form.cbRest0->itemText(0), QStringLiteral("Keine Pause"));
    EXPECT_EQ(form.cbRest0->itemData(0), QVariant(0));
    EXPECT_FALSE(form.cbRest0->itemData(1).isValid()) << "separator";
    EXPECT_EQ(form.cbRest0->itemData(7), QVariant(32));
    // The form shows the default settings.
    EXPECT_EQ(form.cbRaster->currentData(), QVariant(8));
    // The default smallest rest equals the default raster.
    EXPECT_EQ(form.cbRest0->currentData(), QVariant(8));
    EXPECT_TRUE(form.chkTriplet->isChecked());
}

TEST_F(QuantGroupTest, RestShorterThanTheRasterIsCorrectedBeforeItIsReported)
{
    // minChordTimeMs has no box on the form; the later reports must still carry 1234, so the form
    // keeps fields it does not edit.
    CQuantSettings start;
    start.minChordTimeMs = 1234;
    form.setQuant(start);
    // Drops whatever setQuant reported, so the counts below start at zero.
    emitted.clear();

    // A coarser raster drags the smallest rest along: one note, one report.
    EXPECT_EQ(restNotes([&] { choose(form.cbRaster, 4); }), 1);
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].raster, 4);
    // The rest was 8, finer than the new raster 4, so it is raised to 4 and reported in the same
    // value as the raster.
    EXPECT_EQ(emitted[0].rest0, 4);
    EXPECT_EQ(emitted[0].minChordTimeMs, 1234);
    EXPECT_EQ(form.cbRest0->currentData(), QVariant(4));

    // A rest finer than the raster snaps back; the settings end as they were, so nothing is reported.
    EXPECT_EQ(restNotes([&] { choose(form.cbRest0, 16); }), 1);
    EXPECT_EQ(form.cbRest0->currentData(), QVariant(4));
    // Still one report: choosing 16 and snapping back to 4 leaves the settings equal to the last
    // value reported.
    EXPECT_EQ(emitted.size(), 1u);

    // "No rest" fits every raster, and a finer raster leaves a longer rest alone.
    struct Step {
        QComboBox* box;
        int data;
        int raster, rest0;
    };
    // Each step gives the box, the data chosen, and the raster and rest expected: rest 0 passes at
    // raster 4, rasters 1 and 32 keep rest 0, rest 2 is coarser than raster 32 and stays, and
    // raster 16 leaves rest 2 alone.
    const Step steps[] = {{form.cbRest0, 0, 4, 0}, {form.cbRaster, 1, 1, 0}, {form.cbRaster, 32, 32, 0},
                          {form.cbRest0, 2, 32, 2}, {form.cbRaster, 16, 16, 2}};
    for (const Step& s : steps) {
        // No step raises a box, and each one reports once.
        EXPECT_EQ(restNotes([&] { choose(s.box, s.data); }), 0) << s.data;
        EXPECT_EQ(emitted.back().raster, s.raster) << s.data;
        EXPECT_EQ(emitted.back().rest0, s.rest0) << s.data;
        EXPECT_EQ(emitted.back().minChordTimeMs, 1234);
    }
    // One report from the raster change plus one per step: 1 + 5 = 6.
    EXPECT_EQ(emitted.size(), 6u);

    // The triplet box reports as well, keeping the raster from the last step.
    form.chkTriplet->setChecked(false);
    ASSERT_EQ(emitted.size(), 7u);
    EXPECT_EQ(emitted.back().triplet, 0);
    EXPECT_EQ(emitted.back().raster, 16);
}

TEST_F(QuantGroupTest, SettingTheShownSettingsReportsNothingAndGlobalFieldsKeepTheirItems)
{
    // Default settings equal what the form already shows, so nothing is reported.
    form.setQuant(CQuantSettings());
    EXPECT_TRUE(emitted.empty());

    CQuantSettings global;
    global.setGlob();
    // The global settings differ from the defaults, so they are reported once and returned by
    // quant(), while both boxes keep showing 8.
    form.setQuant(global);
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(form.quant(), global);
    EXPECT_EQ(form.cbRaster->currentData(), QVariant(8));
    EXPECT_EQ(form.cbRest0->currentData(), QVariant(8));

    // With the form's signals blocked a shown value is silent.
    {
        const QSignalBlocker block(&form);
        form.setQuant(CQuantSettings());
    }
    EXPECT_EQ(emitted.size(), 1u);
    // The value still changed: blocking silences the signal, not the update.
    EXPECT_EQ(form.quant(), CQuantSettings());
}

// ---- The pages on a document -------------------------------------------------------------------

// A document made from a short synthetic recording, its view, and the three pages, which follow
// the document's changes as the edit manager has them follow.
class SidePanelPagesTest : public SynthDocTest
{
protected:
    void SetUp() override
    {
        SynthDocTest::SetUp();
        // Recognition mode is the mode in which the quantisation and tune/key pages show.
        view->setDisplayMode(RecogView::DisplayRecog);
        // quant is the context object, so these connections end with that page; each document
        // change rebinds all three pages with the change flags.
        QObject::connect(doc.get(), &AbstractDoc::si_changed, &quant, [this](int flags) { adaptAll(flags); });
        // View setting changes carry no flags, so the pages are rebound with 0.
        QObject::connect(view.get(), &RecogView::si_soundSettingsChanged, &quant, [this] { adaptAll(0); });
        QObject::connect(view.get(), &RecogView::si_viewSettingsChanged, &quant, [this] { adaptAll(0); });
        QObject::connect(view.get(), &RecogView::si_toneEditSettingsChanged, &quant, [this] { adaptAll(0); });
        adaptAll(-1);
    }
    void TearDown() override
    {
        // Pending work ends before the pages let go of the view, and the pages are unbound before
        // the base class releases the document and view.
        waitForFinishing();
        bindAll(nullptr, 0);
        SynthDocTest::TearDown();
    }
    // Binds the three pages to one view, or unbinds them with nullptr; each page decides for
    // itself whether it shows.
    void bindAll(RecogView* bound, int flags)
    {
        quant.adapt(bound, flags);
        tuneKey.adapt(bound, flags);
        raster.adapt(bound, flags);
    }
    void adaptAll(int flags) { bindAll(view.get(), flags); }
    // After the mode changes, the pages are rebound explicitly with no flags.
    void setMode(RecogView::DisplayMode mode)
    {
        view->setDisplayMode(mode);
        adaptAll(0);
    }
    static void choose(QComboBox* box, int data) { box->setCurrentIndex(box->findData(data)); }

    RecogQuantWidget quant;
    RecogTuneKeyWidget tuneKey;
    WorkRasterWidget raster;
};

TEST_F(SidePanelPagesTest, EachPageServesItsOwnDisplayMode)
{
    struct Case {
        RecogView::DisplayMode mode;
        bool quantShown, tuneKeyShown, rasterShown;
    };
    // Post-processing shows only the work raster page, recognition shows the quantisation and
    // tune/key pages, and bar-line mode shows none.
    const Case cases[] = {{RecogView::DisplayPostProcess, false, false, true},
                          {RecogView::DisplayRecog, true, true, false},
                          {RecogView::DisplayBarLines, false, false, false}};
    for (const Case& c : cases) {
        setMode(c.mode);
        EXPECT_EQ(!quant.isHidden(), c.quantShown) << c.mode;
        EXPECT_EQ(!tuneKey.isHidden(), c.tuneKeyShown) << c.mode;
        EXPECT_EQ(!raster.isHidden(), c.rasterShown) << c.mode;
        EXPECT_TRUE(raster.quantModeMenu()->isEnabled()) << "other modes leave the pop-up as it was";
    }
    bindAll(nullptr, 0);
    // Unbound, every page hides.
    EXPECT_TRUE(quant.isHidden() && tuneKey.isHidden() && raster.isHidden());
    // Unbinding the page unbinds its pop-up, which must not write into a view that may be gone.
    EXPECT_FALSE(raster.quantModeMenu()->isEnabled());
    // Starts from default sound settings, whose midiQuant the check below expects to stay true.
    view->setSoundSettings(SoundSettings());
    // invokeMethod reaches the slot by name even though the pop-up is disabled, the same call a
    // click on the button would make.
    QMetaObject::invokeMethod(raster.quantModeMenu(), "on_rbUnquant");
    EXPECT_TRUE(view->soundSettings().midiQuant);
    EXPECT_TRUE(steps().isEmpty());
}

TEST_F(SidePanelPagesTest, QuantisationChoiceIsOneStepThatTheFormFollows)
{
    const CQuantSettings before = doc->toneTable.globalQuant;
    // The synthetic document starts at raster 8, so choosing 16 is a real change.
    ASSERT_EQ(before.raster, 8);
    EXPECT_EQ(quant.wiQuant->quant(), before);
    EXPECT_TRUE(steps().isEmpty()) << "showing the document made no step";

    // The form's choice is written into the document's global quantisation as one step named
    // Quantisierung; rest0 stays because a finer raster never pulls the rest along.
    choose(quant.wiQuant->cbRaster, 16);
    waitForFinishing();
    EXPECT_EQ(steps(), QStringList{QStringLiteral("Quantisierung")});
    EXPECT_EQ(doc->toneTable.globalQuant.raster, 16);
    EXPECT_EQ(doc->toneTable.globalQuant.rest0, before.rest0);

    quant.wiQuant->chkTriplet->setChecked(!before.triplet);
    waitForFinishing();
    EXPECT_EQ(steps().count(), 2);
    // triplet is stored as 0 or 1, so the flipped check box gives the other of the two.
    EXPECT_EQ(doc->toneTable.globalQuant.triplet, before.triplet ? 0 : 1);

    // Undoing both steps restores the starting settings, and the form follows through the
    // document's change signal.
    moveInHistory(-2);
    EXPECT_EQ(doc->toneTable.globalQuant, before);
    EXPECT_EQ(quant.wiQuant->cbRaster->currentData(), QVariant(8));
    EXPECT_EQ(quant.wiQuant->chkTriplet->isChecked(), before.triplet != 0);
    moveInHistory(1);
    EXPECT_EQ(quant.wiQuant->cbRaster->currentData(), QVariant(16));
    EXPECT_EQ(doc->editor->undoRedoNames().count(), 2) << "following undo and redo made no step";
}

TEST_F(SidePanelPagesTest, QuantisedSwitchIsAViewSettingNotAStep)
{
    ASSERT_TRUE(view->soundSettings().midiQuant);
    EXPECT_TRUE(quant.chkActive->isChecked());
    // The check box writes midiQuant into the view's sound settings; steps() stays empty, so
    // nothing reaches undo.
    quant.chkActive->setChecked(false);
    EXPECT_FALSE(view->soundSettings().midiQuant);
    EXPECT_TRUE(steps().isEmpty());

    // The work raster page's button and pop-up show the same flag.
    setMode(RecogView::DisplayPostProcess);
    EXPECT_EQ(raster.buQuantMode->text(), QStringLiteral("Unquantisiert"));
    QuantModeMenu* menu = raster.quantModeMenu();
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(menu->rbUnquant->isChecked());
    // clicking the quantised radio button turns midiQuant on again and renames the page's button.
    menu->rbQuant->click();
    EXPECT_TRUE(view->soundSettings().midiQuant);
    EXPECT_EQ(raster.buQuantMode->text(), QStringLiteral("Quantisiert"));
    EXPECT_TRUE(menu->rbQuant->isChecked());

    // The button already checked writes the same settings again.
    menu->rbQuant->click();
    EXPECT_TRUE(view->soundSettings().midiQuant);

    // chkSync in the same pop-up edits editBothTimes in the tone-edit settings, again without a
    // step.
    ASSERT_TRUE(view->toneEditSettings().editBothTimes);
    EXPECT_TRUE(menu->chkSync->isChecked());
    menu->chkSync->setChecked(false);
    EXPECT_FALSE(view->toneEditSettings().editBothTimes);
    EXPECT_TRUE(steps().isEmpty());
}

TEST_F(SidePanelPagesTest, WorkRasterIsAViewSettingShownByThePage)
{
    RecogViewSettings settings = view->viewSettings();
    settings.workRaster.raster = 16;
    settings.workRaster.triplet = true;
    // Set before the mode change, so the page shows them when setMode rebinds it.
    view->setViewSettings(settings);
    setMode(RecogView::DisplayPostProcess);
    EXPECT_EQ(raster.cbRaster->currentData(), QVariant(16));
    EXPECT_TRUE(raster.chkTriplet->isChecked());

    // Each control edits its own field of workRaster and leaves the other as it was.
    choose(raster.cbRaster, 4);
    EXPECT_EQ(view->viewSettings().workRaster.raster, 4);
    EXPECT_TRUE(view->viewSettings().workRaster.triplet);
    raster.chkTriplet->setChecked(false);
    EXPECT_FALSE(view->viewSettings().workRaster.triplet);
    EXPECT_EQ(view->viewSettings().workRaster.raster, 4);

    // A denominator without an item leaves the box where it was.
    settings = view->viewSettings();
    settings.workRaster.raster = 3;
    view->setViewSettings(settings);
    EXPECT_EQ(raster.cbRaster->currentData(), QVariant(4));
    // None of these view-setting edits made a step.
    EXPECT_TRUE(steps().isEmpty());
}

TEST_F(SidePanelPagesTest, TuningCountsSemitonesFromTheAnalysedPitch)
{
    // The document's reference pitch starts at the pitch found by analysis, and the spin box
    // counts semitones from it.
    const double analysed = doc->onsetValues.stdPitchFrq();
    ASSERT_DOUBLE_EQ(doc->stdPitchFrq, analysed);
    EXPECT_EQ(tuneKey.spTuneSemitones->value(), 0);
    EXPECT_EQ(tuneKey.lbTuneSemitones->text(),
              formatStdPitchFrq(analysed, QStringLiteral("HT")).replace(QLatin1Char('.'), QLatin1Char(',')));
    EXPECT_EQ(tuneKey.lbTuneFrq->text(), QStringLiteral("%1 Hz").arg(germanNumber(analysed)));
    // With keyboard tracking off, the spin box signals only when editing ends, so typing digits
    // does not make a step per digit.
    EXPECT_FALSE(tuneKey.spTuneSemitones->keyboardTracking());

    tuneKey.spTuneSemitones->setValue(2);
    waitForFinishing();
    EXPECT_EQ(steps(), QStringList{QStringLiteral("Stimmung")});
    // Two semitones up: analysed × 2^(2/12), about 1.1225 times the analysed pitch.
    EXPECT_NEAR(doc->stdPitchFrq, analysed * std::pow(2.0, 2.0 / 12), 1e-9);
    EXPECT_EQ(tuneKey.spTuneSemitones->value(), 2);
    EXPECT_EQ(tuneKey.lbTuneFrq->text(), QStringLiteral("%1 Hz").arg(germanNumber(doc->stdPitchFrq)));

    // From +2 to -1 still counts from the analysed pitch, and 0 returns to it exactly.
    tuneKey.spTuneSemitones->setValue(-1);
    waitForFinishing();
    EXPECT_NEAR(doc->stdPitchFrq, analysed * std::pow(2.0, -1.0 / 12), 1e-9);
    tuneKey.spTuneSemitones->setValue(0);
    waitForFinishing();
    // An exact comparison: at 0 semitones the document must hold the analysed pitch itself.
    EXPECT_EQ(doc->stdPitchFrq, analysed);
    // Three value changes made three steps.
    EXPECT_EQ(steps().count(), 3);

    // Undoing two steps returns to the +2 state; undoing one more returns to the start.
    moveInHistory(-2);
    EXPECT_EQ(tuneKey.spTuneSemitones->value(), 2);
    moveInHistory(-1);
    EXPECT_EQ(tuneKey.spTuneSemitones->value(), 0);
    EXPECT_EQ(doc->editor->undoRedoNames().count(), 3) << "following undo made no step";
}

TEST_F(SidePanelPagesTest, KeyChoiceIsOneStepThatTheBoxesFollow)
{
    const CMusicKey before = doc->toneTable.key;
    EXPECT_EQ(tuneKey.keyGroup()->key(), before);
    // Picks -3 fifths, or -2 if the key already has -3, so the choice always differs from the
    // current key.
    const int fifths = before.fifths == -3 ? -2 : -3;
    // cbKeyAccs holds the number of fifths as item data; the change becomes one step named Tonart
    // and keeps the minor flag.
    choose(tuneKey.cbKeyAccs, fifths);
    EXPECT_EQ(steps(), QStringList{QStringLiteral("Tonart")});
    EXPECT_EQ(doc->toneTable.key, CMusicKey(fifths, before.minor));

    moveInHistory(-1);
    EXPECT_EQ(doc->toneTable.key, before);
    EXPECT_EQ(tuneKey.cbKeyAccs->currentData(), QVariant(before.fifths));
    moveInHistory(1);
    EXPECT_EQ(tuneKey.cbKeyAccs->currentData(), QVariant(fifths));
    // Following undo and redo added nothing to the one step.
    EXPECT_EQ(doc->editor->undoRedoNames().count(), 1);
}

} // namespace
