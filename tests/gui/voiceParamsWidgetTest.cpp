/*
 * Tests the per-voice parameter panels and the small record that keeps each panel's expanded state
 * with its voice. VoiceValuesUserData travels through CArchive inside a QVariant, and through
 * QDataStream as a version word followed by a flag byte. The fixture builds a three-voice document
 * with five panels that adapt to every document change. Each control change must then be one named
 * undo step on its own voice only. Undo and redo must update the panel without new steps, and
 * switching recognition on asks first.
 */
#include "tests/guiTestApp.h"
#include "tests/gui/modalScript.h"
#include "tests/gui/synthDocTest.h"

#include "CArchive.h"
#include "gui/workSurface/QuantWidget.h"
#include "gui/workSurface/RecogSensitivityWidget.h"
#include "gui/workSurface/VoiceParamsWidget.h"
#include "kernel/recogDoc/RecogEdits.h"
#include "mrvHelper/QSliderX.h"
#include "mrvHelper/Switch.h"
#include "score/VoiceValuesUserData.h"

#include <QBuffer>
#include <QComboBox>
#include <QMessageBox>
#include <QSpinBox>

#include <functional>
#include <memory>
#include <vector>

namespace {

// ---- The state record kept with each voice -----------------------------------------------------

QByteArray storeVariant(const QVariant& v)
{
    // serVariant is given a non-const copy because the same call reads into its variant in
    // loadVariant. No byte order is set in either helper, so QDataStream's default big-endian
    // order applies to both.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    CArchive ar(&out, true, true);
    QVariant copy = v;
    serVariant(ar, copy);
    return bytes;
}

QVariant loadVariant(const QByteArray& bytes)
{
    QDataStream in(bytes);
    CArchive ar(&in, false, true);
    QVariant v;
    serVariant(ar, v);
    return v;
}

TEST(VoiceValuesUserDataTest, TravelsInsideAVariantAndReadsDefaultWithoutOne)
{
    VoiceValuesUserData::registerType();
    VoiceValuesUserData data;
    data.expanded = true;
    // The variant must come back as the registered user type for fromVariant to read the flag from
    // it.
    const QVariant back = loadVariant(storeVariant(data.toVariant()));
    EXPECT_EQ(back.userType(), qMetaTypeId<VoiceValuesUserData>());
    EXPECT_TRUE(VoiceValuesUserData::fromVariant(back).expanded);

    // fromVariant falls back to the default for an empty variant and for a variant of another
    // type, such as a string.
    EXPECT_FALSE(VoiceValuesUserData::fromVariant(QVariant()).expanded);
    EXPECT_FALSE(VoiceValuesUserData::fromVariant(QVariant(QStringLiteral("x"))).expanded);
}

TEST(VoiceValuesUserDataTest, StreamFormIsVersionThenOneByteAndANewerVersionIsRefused)
{
    // Builds the expected bytes by hand as a qint32 version and one quint8, little-endian. For
    // example, stored(1, 1) is 01 00 00 00 01.
    auto stored = [](int version, quint8 flag) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << qint32(version) << flag;
        return bytes;
    };
    VoiceValuesUserData data;
    data.expanded = true;
    QByteArray written;
    {
        QDataStream out(&written, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << data;
    }
    EXPECT_EQ(written, stored(1, 1)) << "the stream's byte order is kept";

    VoiceValuesUserData read;
    QDataStream in(stored(1, 7));
    in.setByteOrder(QDataStream::LittleEndian);
    in >> read;
    EXPECT_TRUE(read.expanded) << "any non-zero byte is true";

    QDataStream newer(stored(2, 0));
    newer.setByteOrder(QDataStream::LittleEndian);
    VoiceValuesUserData untouched;
    // Version 2 is above what the reader accepts, and it throws out of operator>> just as the view
    // record does.
    EXPECT_THROW(newer >> untouched, WrongVersionException);
}

// ---- The panels on a document ------------------------------------------------------------------

// A document with three voices and a panel for each of the first five voice indexes, following
// the document's changes as the edit manager has them follow.
class VoiceParamsTest : public SynthDocTest
{
protected:
    static constexpr int NumPanels = 5;

    // Returns early after a fatal failure in the base set-up, since the steps after it need its
    // doc and view.
    void SetUp() override
    {
        SynthDocTest::SetUp();
        if (HasFatalFailure())
            return;
        VoiceTable voices;
        // The three voices replace the table as one step. The wait lets its finishing end before
        // baseSteps is taken, so newSteps counts only what each test does itself.
        voices.init(3);
        RecogSel sel;
        doc->edits->replaceVoiceTab(voices, sel, QStringLiteral("set-up"));
        waitForFinishing();
        baseSteps = steps().count();
        view->setDisplayMode(RecogView::DisplayRecog);
        // Five panels for three voices, so panels 3 and 4 have no voice to show.
        for (int i = 0; i < NumPanels; ++i)
            panels.push_back(std::make_unique<VoiceParamsWidget>(i));
        // The first panel is the connection's context, so the connection is dropped when TearDown
        // clears the panels before the base tear-down.
        QObject::connect(doc.get(), &AbstractDoc::si_changed, panels[0].get(), [this](int f) { adaptAll(f); });
        // A first adapt fills the panels before any change arrives.
        adaptAll(-1);
    }
    void TearDown() override
    {
        // Pending finishing work ends before the panels and document are destroyed.
        waitForFinishing();
        panels.clear();
        SynthDocTest::TearDown();
    }
    void adaptAll(int flags)
    {
        for (auto& p : panels)
            p->adapt(view.get(), flags);
    }
    // Reads the values from the document, not from the panel, so the checks see what a step
    // actually stored.
    const VoiceValues& values(int voice) const { return doc->voiceTable.values()[voice]; }
    // The steps made since the voice set-up.
    QStringList newSteps() const { return steps().mid(baseSteps); }
    // Selects by item data, not by text or position. findData gives -1 for data missing from the
    // box, which clears the selection.
    static void choose(QComboBox* box, int data) { box->setCurrentIndex(box->findData(data)); }

    int baseSteps = 0;
    std::vector<std::unique_ptr<VoiceParamsWidget>> panels;
};

TEST_F(VoiceParamsTest, PanelsOfExistingVoicesShowOnlyWhileRecognising)
{
    ASSERT_EQ(doc->voiceTable.voiceCount, 3);
    for (int i = 0; i < NumPanels; ++i)
        EXPECT_EQ(panels[i]->isHidden(), i >= 3) << i;
    EXPECT_EQ(panels[1]->rubricTitle(), doc->voiceTable.voiceName(1));
    EXPECT_TRUE(panels[1]->chkActive->isChecked());

    // Panels hide outside the recognition display mode and also when adapted to no view.
    view->setDisplayMode(RecogView::DisplayBarLines);
    adaptAll(0);
    for (auto& p : panels)
        EXPECT_TRUE(p->isHidden());
    view->setDisplayMode(RecogView::DisplayRecog);
    adaptAll(0);
    for (auto& p : panels)
        p->adapt(nullptr, 0);
    for (auto& p : panels)
        EXPECT_TRUE(p->isHidden());
    EXPECT_TRUE(newSteps().isEmpty()) << "showing the document made no step";
}

TEST_F(VoiceParamsTest, IntervalAndDurationChoicesCarryTheirNumbers)
{
    VoiceParamsWidget& p = *panels[0];
    // The item data, not the position, carries the interval number: index 0 holds 1.
    ASSERT_EQ(p.cbChordsMaxInterval->count(), 24);
    EXPECT_EQ(p.cbChordsMaxInterval->itemData(0), QVariant(1));
    EXPECT_EQ(p.cbChordsMaxInterval->itemText(6), QStringLiteral("Quinte"));
    EXPECT_EQ(p.cbChordsMaxInterval->itemText(11), QStringLiteral("Oktave"));
    EXPECT_EQ(p.cbChordsMaxInterval->itemText(23), QStringLiteral("2 Oktaven"));
    ASSERT_EQ(p.cbChordsOnlyDurMin->count(), 6);
    EXPECT_EQ(p.cbChordsOnlyDurMin->itemData(5), QVariant(32));
    EXPECT_EQ(p.cbChordsOnlyDurMin->itemText(3), QStringLiteral("1/8"));
    EXPECT_EQ(p.spChordsMaxTones->minimum(), 2);
    EXPECT_EQ(p.spChordsMaxTones->maximum(), 10);
}

TEST_F(VoiceParamsTest, EachControlIsOneStepOnItsOwnVoice)
{
    VoiceParamsWidget& p = *panels[1];
    // Switching a voice's own threshold or quantisation on starts from the document's global
    // value, which these lines capture.
    const double docFactor = doc->toneTable.recogParams.volThreshF;
    const CQuantSettings docQuant = doc->toneTable.globalQuant;
    // Voice 1 starts with no own threshold (a negative value) and no own raster (255), the same
    // values the "off" cases below restore.
    ASSERT_LT(values(1).recog.volThreshF, 0);
    ASSERT_EQ(values(1).quant.raster, 255);

    struct Case {
        const char* what;
        std::function<void()> act;
        QString step;
        std::function<bool(const VoiceValues&)> holds;
    };
    // The cases run in order on one panel and build on each other. Each must add exactly one step,
    // so after case i there are i + 1 new steps.
    const std::vector<Case> cases{
        {"chords on", [&] { p.chkChords->setChecked(true); }, "Akkorde",
         [](const VoiceValues& v) { return v.recog.chords; }},
        {"max tones", [&] { p.spChordsMaxTones->setValue(5); }, "Akkorde",
         [](const VoiceValues& v) { return v.recog.chordsMaxTones == 5 && v.recog.chords; }},
        {"max interval", [&] { choose(p.cbChordsMaxInterval, 12); }, "Akkorde",
         [](const VoiceValues& v) { return v.recog.chordsMaxInterval == 12; }},
        {"min duration", [&] { choose(p.cbChordsOnlyDurMin, 16); }, "Akkorde",
         [](const VoiceValues& v) { return v.recog.chordsOnlyDurMin == 16; }},
        {"only long", [&] { p.chkChordsOnlyLongDur->setChecked(!p.chkChordsOnlyLongDur->isChecked()); }, "Akkorde",
         [](const VoiceValues& v) { return !v.recog.chordsOnlyLongDur; }},
        {"own threshold", [&] { p.chkVolThreshF->setChecked(true); }, "Lautstärkeschwelle",
         [&](const VoiceValues& v) { return v.recog.volThreshF == docFactor; }},
        {"threshold slider", [&] { p.slVolThreshF->setValue(150); }, "Lautstärkeschwelle",
         [&](const VoiceValues& v) {
             // The expected factor comes from the same slider mapping, so the check holds whatever
             // curve maps position 150.
             return qFuzzyCompare(v.recog.volThreshF, RecogSensitivityWidget::posToVolThreshF(p.slVolThreshF, 150));
         }},
        {"own quantisation", [&] { p.chkQuant->setChecked(true); }, "Quantisierung",
         [&](const VoiceValues& v) { return v.quant == docQuant; }},
        {"raster", [&] { choose(p.wiQuant->cbRaster, 16); }, "Quantisierung",
         [](const VoiceValues& v) { return v.quant.raster == 16; }},
        {"threshold off", [&] { p.chkVolThreshF->setChecked(false); }, "Lautstärkeschwelle",
         [](const VoiceValues& v) { return v.recog.volThreshF == -1.0; }},
        {"quantisation off", [&] { p.chkQuant->setChecked(false); }, "Quantisierung",
         [](const VoiceValues& v) {
             return v.quant.raster == 255 && v.quant.rest0 == 255 && v.quant.triplet == 255 &&
                    v.quant.minChordTimeMs == -1;
         }},
    };
    // Voices 0 and 2 are kept aside to show that no case touched a neighbouring voice.
    const VoiceValues other0 = values(0), other2 = values(2);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        c.act();
        waitForFinishing();
        // ASSERT stops at the first case that makes no step or more than one, since every later
        // count would be off as well.
        ASSERT_EQ(newSteps().count(), int(i) + 1) << c.what;
        EXPECT_EQ(newSteps().last(), c.step) << c.what;
        EXPECT_TRUE(c.holds(values(1))) << c.what;
    }
    EXPECT_EQ(values(0), other0);
    EXPECT_EQ(values(2), other2);

    // The panel follows undo and redo without making steps.
    const int total = doc->editor->undoRedoNames().count();
    // Going two steps back undoes "quantisation off" and "threshold off". Both show as on again,
    // with the slider at 150 and the raster at 16.
    moveInHistory(-2);
    EXPECT_TRUE(p.chkVolThreshF->isChecked());
    EXPECT_FALSE(p.wiVolThreshFContainer->isHidden());
    EXPECT_EQ(p.slVolThreshF->value(), 150);
    EXPECT_TRUE(p.chkQuant->isChecked());
    EXPECT_EQ(p.wiQuant->cbRaster->currentData(), QVariant(16));
    // With 11 cases this moves 9 more steps back, 11 in all, which reaches the state before the
    // first case.
    moveInHistory(-int(cases.size()) + 2);
    EXPECT_FALSE(p.chkChords->isChecked());
    EXPECT_TRUE(p.wiChordsContainer->isHidden());
    EXPECT_FALSE(p.chkVolThreshF->isChecked());
    EXPECT_TRUE(p.wiVolThreshFContainer->isHidden());
    EXPECT_FALSE(p.chkQuant->isChecked());
    // Going two steps forward redoes "chords on" and "max tones" 5.
    moveInHistory(2);
    EXPECT_TRUE(p.chkChords->isChecked());
    EXPECT_EQ(p.spChordsMaxTones->value(), 5);
    EXPECT_EQ(doc->editor->undoRedoNames().count(), total);
}

TEST_F(VoiceParamsTest, SliderDragIsOneStep)
{
    VoiceParamsWidget& p = *panels[0];
    p.chkVolThreshF->setChecked(true);
    waitForFinishing();
    const int before = newSteps().count();
    // The slots are called by name in the order a press, moves and release arrive. The three moves
    // must merge into one step that holds the last position, 130.
    QMetaObject::invokeMethod(&p, "_on_slVolThreshF_pressed");
    for (int pos : {110, 120, 130})
        QMetaObject::invokeMethod(&p, "_on_slVolThreshF_value", Q_ARG(int, pos));
    QMetaObject::invokeMethod(&p, "_on_slVolThreshF_released");
    waitForFinishing();
    EXPECT_EQ(newSteps().count(), before + 1);
    EXPECT_DOUBLE_EQ(values(0).recog.volThreshF, RecogSensitivityWidget::posToVolThreshF(p.slVolThreshF, 130));
}

TEST_F(VoiceParamsTest, RecognitionSwitchAsksBeforeSwitchingOn)
{
    VoiceParamsWidget& p = *panels[2];
    // Switching off asks nothing and makes its step at once.
    p.chkActive->setChecked(false);
    waitForFinishing();
    EXPECT_EQ(newSteps(), QStringList{QStringLiteral("Erkennung ausschalten")});
    EXPECT_FALSE(values(2).recog.active);
    EXPECT_FALSE(p.chkActive->isChecked());
    EXPECT_FALSE(p.chkChords->isEnabled()) << "the content waits for the recognition";

    auto switchOn = [&](QMessageBox::StandardButton answer) {
        // The script answers the question box the switch opens. Any dialog it had no answer for
        // ends up in unexpected.
        ModalScript script;
        script.then<QMessageBox>([answer](QMessageBox* box) {
            EXPECT_EQ(box->text(), QStringLiteral("Erkennung aktivieren"));
            box->button(answer)->click();
        });
        p.chkActive->setChecked(true);
        waitForFinishing();
        EXPECT_TRUE(script.unexpected.isEmpty()) << qPrintable(script.unexpected.join('\n'));
    };
    // Cancel leaves both the voice and the check box off and adds no step, so only the switch-off
    // step is counted.
    switchOn(QMessageBox::Cancel);
    EXPECT_FALSE(values(2).recog.active);
    EXPECT_FALSE(p.chkActive->isChecked());
    EXPECT_EQ(newSteps().count(), 1);

    switchOn(QMessageBox::Ok);
    EXPECT_TRUE(values(2).recog.active);
    EXPECT_TRUE(p.chkActive->isChecked());
    EXPECT_EQ(newSteps().last(), QStringLiteral("Erkennung anschalten"));
    EXPECT_TRUE(p.chkChords->isEnabled());
}

TEST_F(VoiceParamsTest, ExpandedStateIsKeptWithTheVoiceWithoutAStep)
{
    // The document is marked unmodified first, so the expansion below can be shown not to dirty
    // it.
    doc->setModified(false);
    // Expanding writes into the voice's userData directly, outside the edit history.
    panels[1]->setRubricExpanded(true);
    EXPECT_TRUE(VoiceValuesUserData::fromVariant(values(1).userData).expanded);
    EXPECT_FALSE(VoiceValuesUserData::fromVariant(values(0).userData).expanded);
    EXPECT_FALSE(doc->isModified());
    EXPECT_TRUE(newSteps().isEmpty());

    // Saved with the project and shown again after loading it.
    const QString project = dir->filePath("voices.mrvnp");
    QString error;
    ASSERT_TRUE(doc->save(project, error)) << qPrintable(error);
    waitForFinishing();
    // The panels, the view and the document are dropped in that order and then rebuilt from the
    // saved file.
    panels.clear();
    view.reset();
    doc = std::make_unique<RecogDoc>();
    ASSERT_TRUE(doc->load(project, error)) << qPrintable(error);
    waitForFinishing();
    view = std::make_unique<RecogView>(doc.get());
    view->setDisplayMode(RecogView::DisplayRecog);
    // Only three panels this time, and no si_changed connection, so the single adaptAll(-1) is
    // what restores the expanded flags.
    for (int i = 0; i < 3; ++i)
        panels.push_back(std::make_unique<VoiceParamsWidget>(i));
    adaptAll(-1);
    EXPECT_FALSE(panels[0]->isRubricExpanded());
    EXPECT_TRUE(panels[1]->isRubricExpanded());
    EXPECT_FALSE(panels[2]->isRubricExpanded());
    // Loading a project with an expanded voice leaves the document unmodified.
    EXPECT_FALSE(doc->isModified());
}

} // namespace
