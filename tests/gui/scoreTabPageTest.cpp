/*
 * Tests the score tab page and the helpers it uses. The helpers covered are the sensitivity slider
 * set-ups, the mapping between a volume threshold factor and slider positions, the transposition
 * derived from a reference pitch, and reading and replacing clefs in the voice layout text.
 * ScoreTabDocTest then binds a page to a synthesized document and its view. Each choice of
 * template, key, transposition, sensitivity, clef or sound must become exactly one named undo
 * step, and showing undo or redo must add none. The fixture builds the page only after the base
 * set-up succeeds, and waits for pending work before destroying it.
 */
#include "tests/guiTestApp.h"
#include "tests/gui/synthDocTest.h"

#include "gui/recogView/RecogView.h"
#include "gui/recogView/ViewServices.h"
#include "gui/workSurface/CMusicKeyGuiGroup.h"
#include "gui/workSurface/ClefMenu.h"
#include "gui/workSurface/RecogSensitivityWidget.h"
#include "gui/workSurface/ScoreTabPage.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogEdits.h"
#include "mrvHelper/QSliderX.h"
#include "mrvHelper/widgetClefEdit.h"
#include "score/layoutClefs.h"
#include "wave/CWaveSpectrum.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>
#include <memory>

namespace {

// ---- Slider set-ups and value mappings ---------------------------------------------------------

struct VolCase {
    // The threshold factor, and its position on the 0..200 range that configSliderForVolThreshF
    // sets up.
    double factor;
    int pos;
};

TEST(SensitivitySliderSetup, ThresholdFactorMapsToLogarithmicPositions)
{
    MrvHelper::QSliderX slider;
    RecogSensitivityWidget::configSliderForVolThreshF(&slider);
    // Positions fall as the factor rises on a logarithmic scale. A factor of 1.0 sits at 100,
    // halving it gives 118 and doubling it gives 82. Factors past either end give 0 (50 and 80) or
    // 200 (0.02 and 0.001).
    const VolCase toPos[] = {{1.0, 100}, {0.5, 118}, {2.0, 82}, {50, 0}, {80, 0}, {0.02, 200}, {0.001, 200}};
    for (const VolCase& c : toPos)
        EXPECT_EQ(RecogSensitivityWidget::volThreshFToPos(&slider, c.factor), c.pos) << c.factor;
    // The reverse mapping is checked to within 1e-3: position 20 gives about 22.865 and 140 about
    // 0.2091, while the ends give back 50 and 0.02.
    const VolCase toFactor[] = {{1.0, 100}, {22.865, 20}, {0.2091, 140}, {50, 0}, {0.02, 200}};
    for (const VolCase& c : toFactor)
        EXPECT_NEAR(RecogSensitivityWidget::posToVolThreshF(&slider, c.pos), c.factor, 1e-3) << c.pos;
}

TEST(SensitivitySliderSetup, TicksMarkTheDefaultInTheMiddle)
{
    // config is one of the widget's static set-up functions. max is the expected maximum, count
    // the number of ticks, and marked the value whose tick is drawn two wide in black.
    struct Case {
        void (*config)(MrvHelper::QSliderX*);
        int max, count, marked;
    };
    // The threshold slider spans 0..200 with 11 ticks and marks 100; the sharpness slider spans
    // 0..4 with 5 ticks and marks 2.
    const Case cases[] = {{&RecogSensitivityWidget::configSliderForVolThreshF, 200, 11, 100},
                          {&RecogSensitivityWidget::configSliderForOnsetSharpness, 4, 5, 2}};
    for (const Case& c : cases) {
        MrvHelper::QSliderX slider;
        // The value is set to 0 before the set-up runs, so the check below shows that the set-up
        // does not move it.
        slider.setValue(0);
        c.config(&slider);
        EXPECT_EQ(slider.minimum(), 0);
        EXPECT_EQ(slider.maximum(), c.max);
        EXPECT_EQ(slider.value(), 0) << "the set-up leaves the value alone";
        EXPECT_EQ(slider.clickBehavior(), MrvHelper::QSliderX::ClickJump);
        const auto ticks = slider.tickItems();
        ASSERT_EQ(ticks.size(), c.count);
        for (const auto& t : ticks) {
            EXPECT_FALSE(t.longTick);
            const bool marked = t.value == c.marked;
            EXPECT_EQ(t.width, marked ? 2 : 1) << t.value;
            EXPECT_EQ(t.color, marked ? QColor(0, 0, 0) : QColor()) << t.value;
        }
    }
}

TEST(ScoreTabTransposition, ReferencePitchGivesSemitonesWithHalvesGoingUp)
{
    // A quarter tone as a frequency ratio, 2^(1/24).
    const double half = std::pow(2.0, 1.0 / 24);
    struct Case {
        double ref, rec;
        int semitones;
    };
    // A reference below the recording gives positive semitones, so 391.995 against 440 gives 2,
    // and an octave above gives -12. The exact halfway case goes to -1 when the reference is a
    // quarter tone higher and to 0 when it is a quarter tone lower.
    const Case cases[] = {{440, 440, 0},        {391.995, 440, 2},   {440 * 2, 440, -12},
                          {440 * half, 440, -1}, {440 / half, 440, 0}, {445, 445 * std::pow(2.0, -3.0 / 12), -3}};
    for (const Case& c : cases)
        EXPECT_EQ(transpositionOfStdPitch(c.ref, c.rec), c.semitones) << c.ref << " " << c.rec;
}

// ---- Clefs in the layout text ------------------------------------------------------------------

TEST(LayoutClefs, ClefNamesReadBackAsTheSameClef)
{
    // Each clef must survive the round trip from clefLayoutName back through Clef::fromName. The
    // last entry is built from its parts rather than a code.
    const Clef clefs[] = {Clef(0x58), Clef(0x4A), Clef(0x51), Clef(0x49), Clef(0x98), Clef(0x18),
                          Clef(0x53), Clef(0x5C), Clef(Clef::C, Clef::LINE_BOTTOM, Clef::OCT_NONE)};
    for (const Clef& c : clefs)
        EXPECT_EQ(Clef::fromName(clefLayoutName(c)).code, c.code) << qPrintable(clefLayoutName(c));
}

TEST(LayoutClefs, StaffClefIsReadAndReplacedInItsStaffOnly)
{
    // Template 0 must have at least two staves, which start with treble and bass.
    VoiceTable piano = VoiceTable::templateTab(0);
    ASSERT_GE(piano.staffCount, 2);
    QString xml = piano.xml();
    EXPECT_EQ(layoutStaffClef(xml, 0).code, Clef::fromName("treble").code);
    EXPECT_EQ(layoutStaffClef(xml, 1).code, Clef::fromName("bass").code);

    // Replacing staff 1's clef leaves staff 0's clef as it was. The edited text still parses into
    // a table with the same staff count.
    ASSERT_TRUE(setLayoutStaffClef(xml, 1, Clef::fromName("tenor")));
    EXPECT_EQ(layoutStaffClef(xml, 0).code, Clef::fromName("treble").code);
    EXPECT_EQ(layoutStaffClef(xml, 1).code, Clef::fromName("tenor").code);
    VoiceTable changed;
    ASSERT_TRUE(changed.setXml(xml));
    EXPECT_EQ(changed.staffCount, piano.staffCount);

    // A staff index equal to the count, a negative index, and truncated text all return false and
    // leave the string untouched.
    const QString before = xml;
    EXPECT_FALSE(setLayoutStaffClef(xml, piano.staffCount, Clef()));
    EXPECT_FALSE(setLayoutStaffClef(xml, -1, Clef()));
    QString broken = QStringLiteral("<layout><staves>");
    EXPECT_FALSE(setLayoutStaffClef(broken, 0, Clef()));
    EXPECT_EQ(xml, before);
    EXPECT_EQ(broken, QStringLiteral("<layout><staves>"));
}

// ---- The pages on a document -------------------------------------------------------------------

// The page bound to a document and its view.
class ScoreTabDocTest : public SynthDocTest
{
protected:
    void SetUp() override
    {
        SynthDocTest::SetUp();
        if (HasFatalFailure())
            return;
        // The page is created only after the base set-up succeeded, so doc and view exist when
        // adapt binds to them.
        page = std::make_unique<ScoreTabPage>();
        page->adapt(doc.get(), view.get());
    }
    void TearDown() override
    {
        // Pending document work finishes before the page is destroyed, and the page goes before
        // the base fixture tears down doc and view.
        waitForFinishing();
        page.reset();
        SynthDocTest::TearDown();
    }

    void undo() { moveInHistory(-1); }
    void redo() { moveInHistory(1); }
    // Replaces the voice table as an edit with an empty selection and waits until it is done. The
    // callers look only at the resulting state.
    void useVoices(const VoiceTable& voices)
    {
        RecogSel sel;
        doc->edits->replaceVoiceTab(voices, sel, QStringLiteral("set-up"));
        waitForFinishing();
    }
    // Selects by item data rather than row, because the separator rows shift the indices.
    void chooseTemplate(int i)
    {
        page->cbTemplate->setCurrentIndex(page->cbTemplate->findData(i));
        waitForFinishing();
    }

    std::unique_ptr<ScoreTabPage> page;
};

TEST_F(ScoreTabDocTest, TemplateListHasEveryTemplateWithGroupSeparators)
{
    QComboBox* box = page->cbTemplate;
    // The box holds every template plus 3 separator rows; separators carry no item data and are
    // collected as "--".
    ASSERT_EQ(box->count(), VoiceTable::TemplateCount + 3);
    EXPECT_EQ(box->maxVisibleItems(), box->count());
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << (box->itemData(i).isValid() ? box->itemText(i) : QStringLiteral("--"));
    // Rows 4 to 8 show a separator between templates 4 and 5.
    EXPECT_EQ(texts.mid(4, 5), (QStringList{VoiceTable::templateName(4), "--", VoiceTable::templateName(5),
                                           VoiceTable::templateName(6), VoiceTable::templateName(7)}));
    EXPECT_EQ(texts.count("--"), 3);
    // Templates 9 and 10 are two rows apart, so one more separator lies between them.
    EXPECT_EQ(box->findData(10) - box->findData(9), 2);
}

TEST_F(ScoreTabDocTest, RefreshShowsTheDocumentWithoutCreatingSteps)
{
    const QStringList before = doc->editor->undoRedoNames();
    // refresh must only read the document, leaving the history unchanged.
    page->refresh();
    EXPECT_EQ(doc->editor->undoRedoNames(), before);
    EXPECT_EQ(page->cbTemplate->currentData().toInt(), doc->voiceTable.templateIndex());
    EXPECT_EQ(page->keyGroup()->key(), doc->toneTable.key);
    EXPECT_EQ(page->slSharpness->value(), doc->toneTable.recogParams.sharpness);
    // The threshold factor of the synthesized document shows at the middle position, 100.
    EXPECT_EQ(page->slVolThreshF->value(), 100);
    EXPECT_EQ(page->spTransp->value(),
              transpositionOfStdPitch(doc->stdPitchFrq, doc->onsetValues.stdPitchFrq()));
    EXPECT_EQ(page->lbTune->text(), QStringLiteral("Stimmung: %1 Hz").arg(germanNumber(doc->stdPitchFrq)));

    // The process reads and writes files with the C locale; the label speaks German all the same.
    const double analysed = doc->stdPitchFrq;
    // 440.66 must show rounded to one decimal with a decimal comma, "440,7", whatever the process
    // locale.
    doc->stdPitchFrq = 440.66;
    page->refresh();
    EXPECT_EQ(page->lbTune->text(), QStringLiteral("Stimmung: 440,7 Hz"));
    doc->stdPitchFrq = analysed;
}

TEST_F(ScoreTabDocTest, TemplateChoiceIsOneStepThatUndoAndRedoShow)
{
    const int before = doc->voiceTable.templateIndex();
    // Picks a template that differs from the current one, so the choice is a real change.
    const int chosen = before == 6 ? 5 : 6;
    chooseTemplate(chosen);
    EXPECT_EQ(steps().count(), 1);
    EXPECT_EQ(steps().value(0), QStringLiteral("Instrumentierung"));
    EXPECT_EQ(doc->voiceTable.templateIndex(), chosen);
    // The single-voice controls stay hidden for a listed template.
    EXPECT_FALSE(page->wiSingleVoice->isVisibleTo(page.get()));

    undo();
    EXPECT_EQ(doc->voiceTable.templateIndex(), before);
    EXPECT_EQ(page->cbTemplate->currentData(), QVariant(before));
    redo();
    EXPECT_EQ(page->cbTemplate->currentData(), QVariant(chosen));
    EXPECT_EQ(doc->editor->undoRedoNames().count(), 1) << "showing undo and redo made no step";
}

TEST_F(ScoreTabDocTest, SetUpsMatchingNoTemplate)
{
    // One voice with a changed maxPitch matches no template (index -1). The box then shows the
    // SingleVoiceTemplate entry together with the single-voice controls.
    VoiceTable single;
    single.init(1);
    single.values()[0].recog.maxPitch = 100;
    useVoices(single);
    ASSERT_EQ(doc->voiceTable.templateIndex(), -1);
    EXPECT_EQ(page->cbTemplate->currentData(), QVariant(ScoreTabPage::SingleVoiceTemplate));
    EXPECT_TRUE(page->wiSingleVoice->isVisibleTo(page.get()));
    EXPECT_EQ(page->buSound->text(), QStringLiteral("...")) << "no tune library";

    VoiceTable two;
    two.init(2);
    two.values()[1].recog.maxPitch = 100;
    useVoices(two);
    ASSERT_EQ(doc->voiceTable.templateIndex(), -1);
    // Two voices that match no template leave the box without a current item and hide the
    // single-voice controls.
    EXPECT_EQ(page->cbTemplate->currentIndex(), -1);
    EXPECT_FALSE(page->wiSingleVoice->isVisibleTo(page.get()));
}

TEST_F(ScoreTabDocTest, KeyChoiceIsOneStep)
{
    const CMusicKey before = doc->toneTable.key;
    // Picks a fifths value different from the current one. The accidentals box and the major/minor
    // box each make a step of their own.
    const int fifths = before.fifths == 2 ? 3 : 2;
    page->cbKeyAccs->setCurrentIndex(page->cbKeyAccs->findData(fifths));
    EXPECT_EQ(steps(), QStringList{QStringLiteral("Tonart")});
    EXPECT_EQ(doc->toneTable.key, CMusicKey(fifths, before.minor));
    page->cbKeyMajMin->setCurrentIndex(page->cbKeyMajMin->findData(!before.minor));
    EXPECT_EQ(steps().count(), 2);
    EXPECT_EQ(doc->toneTable.key, CMusicKey(fifths, !before.minor));

    undo();
    undo();
    EXPECT_EQ(doc->toneTable.key, before);
    EXPECT_EQ(page->cbKeyAccs->currentData(), QVariant(before.fifths));
    EXPECT_EQ(page->cbKeyMajMin->currentData(), QVariant(before.minor));
    // Undoing both steps keeps them in the history for redo, and updating the boxes adds none.
    EXPECT_EQ(doc->editor->undoRedoNames().count(), 2) << "showing undo made no step";
}

TEST_F(ScoreTabDocTest, TranspositionSetsTheReferencePitchBelowTheRecordingsTuning)
{
    const double recTuning = doc->onsetValues.stdPitchFrq();
    page->spTransp->setValue(2);
    waitForFinishing();
    EXPECT_EQ(steps(), QStringList{QStringLiteral("Transponierung")});
    // A transposition of 2 sets the reference two semitones below the recording's tuning,
    // recTuning * 2^(-2/12), which is about 392 for 440.
    EXPECT_NEAR(doc->stdPitchFrq, recTuning * std::pow(2.0, -2.0 / 12), 1e-9);
    EXPECT_EQ(page->spTransp->value(), 2);
    EXPECT_EQ(page->lbTune->text(), QStringLiteral("Stimmung: %1 Hz").arg(germanNumber(doc->stdPitchFrq)));

    undo();
    EXPECT_EQ(page->spTransp->value(), transpositionOfStdPitch(doc->stdPitchFrq, recTuning));
}

TEST_F(ScoreTabDocTest, SensitivityKeyboardChangesAreStepsAndDragsOneStepOrNone)
{
    const NeuroRecogParams start = doc->toneTable.recogParams;
    ASSERT_EQ(page->slVolThreshF->value(), 100);

    // A drag out and back to where it began leaves no step.
    emit page->slVolThreshF->sliderPressed();
    page->slVolThreshF->setValue(140);
    // During the drag the document already follows the slider, with 140 giving about 0.2091.
    EXPECT_NEAR(doc->toneTable.recogParams.volThreshF, 0.2091, 1e-3);
    page->slVolThreshF->setValue(100);
    emit page->slVolThreshF->sliderReleased();
    waitForFinishing();
    EXPECT_TRUE(steps().isEmpty());
    EXPECT_EQ(doc->toneTable.recogParams.volThreshF, start.volThreshF);

    // A drag over several positions is one step.
    emit page->slVolThreshF->sliderPressed();
    page->slVolThreshF->setValue(120);
    page->slVolThreshF->setValue(140);
    emit page->slVolThreshF->sliderReleased();
    EXPECT_EQ(steps(), QStringList{QStringLiteral("Empfindlichkeit")});
    EXPECT_NEAR(doc->toneTable.recogParams.volThreshF, 0.2091, 1e-3);

    // A change without press is a step of its own.
    page->slSharpness->setValue(start.sharpness == 4 ? 3 : 4);
    waitForFinishing();
    EXPECT_EQ(steps().count(), 2);
    EXPECT_EQ(doc->toneTable.recogParams.sharpness, start.sharpness == 4 ? 3 : 4);

    // The first undo reverts the sharpness and the second the threshold drag.
    undo();
    EXPECT_EQ(page->slSharpness->value(), start.sharpness);
    undo();
    EXPECT_EQ(page->slVolThreshF->value(), 100);
    EXPECT_EQ(doc->toneTable.recogParams.volThreshF, start.volThreshF);
}

TEST_F(ScoreTabDocTest, ClefOfASingleVoiceIsOneVoiceSetUpStep)
{
    // The single-voice set-up has one voice, whose clef the page shows on buClef.
    chooseTemplate(ScoreTabPage::SingleVoiceTemplate);
    ASSERT_EQ(doc->voiceTable.voiceCount, 1);
    const int stepsBefore = steps().count();
    const QString trebleText = page->buClef->text();
    EXPECT_NE(trebleText, QStringLiteral("..."));

    ClefMenu* menu = page->clefMenu();
    menu->adapt(view.get(), 0);
    EXPECT_EQ(menu->clefEdit()->clef().code, view->clef(0).code);
    menu->clefEdit()->setClef(Clef::fromName("bass"), false);
    menu->okButton()->click();
    waitForFinishing();
    EXPECT_EQ(steps().count(), stepsBefore + 1);
    EXPECT_EQ(steps().last(), QStringLiteral("Stimmen einrichten"));
    EXPECT_EQ(layoutStaffClef(doc->voiceTable.xml(), 0).code, Clef::fromName("bass").code);
    EXPECT_NE(page->buClef->text(), trebleText);

    // The same clef again changes nothing.
    menu->okButton()->click();
    EXPECT_EQ(steps().count(), stepsBefore + 1);

    undo();
    EXPECT_EQ(page->buClef->text(), trebleText);
}

TEST_F(ScoreTabDocTest, SoundOfTheFirstVoiceIsOneStep)
{
    ScoreSoundSound sound = doc->voiceTable.voiceSounds.value(0);
    const int before = sound.instrument;
    // Picks an instrument different from the current one, so applySound makes a real change.
    sound.instrument = before == 40 ? 41 : 40;
    page->applySound(sound);
    EXPECT_EQ(steps(), QStringList{QStringLiteral("Klang")});
    EXPECT_EQ(doc->voiceTable.voiceSounds[0].instrument, sound.instrument);
    undo();
    EXPECT_EQ(doc->voiceTable.voiceSounds[0].instrument, before);
}

TEST_F(ScoreTabDocTest, SensitivityPageServesOnlyTheRecognitionMode)
{
    RecogSensitivityWidget widget;
    // An unadapted widget starts hidden.
    EXPECT_TRUE(widget.isHidden());
    widget.slVolThreshF->setValue(7);
    view->setDisplayMode(RecogView::DisplayBarLines);
    // In the bar-line display mode adapt keeps the widget hidden and leaves the slider value
    // alone.
    widget.adapt(view.get(), -1);
    EXPECT_TRUE(widget.isHidden());
    EXPECT_EQ(widget.slVolThreshF->value(), 7);

    view->setDisplayMode(RecogView::DisplayRecog);
    widget.adapt(view.get(), -1);
    EXPECT_FALSE(widget.isHidden());
    // In recognition mode the widget shows and reads the document's factor back as position 100,
    // making no step.
    EXPECT_EQ(widget.slVolThreshF->value(), 100);
    EXPECT_TRUE(steps().isEmpty());

    // A drag through 0 to 1 ends as one step with sharpness 1.
    emit widget.slSharpness->sliderPressed();
    widget.slSharpness->setValue(0);
    widget.slSharpness->setValue(1);
    emit widget.slSharpness->sliderReleased();
    waitForFinishing();
    EXPECT_EQ(steps(), QStringList{QStringLiteral("Empfindlichkeit")});
    EXPECT_EQ(doc->toneTable.recogParams.sharpness, 1);
}

} // namespace
