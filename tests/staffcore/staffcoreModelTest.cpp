#include "staffcoreTestTools.h"

#include "platform/staffcore/StaffCore.h"
#include "platform/staffcore/StaffCoreDrawObj.h"
#include "platform/staffcore/TSelIterator.h"

#include <gtest/gtest.h>

namespace {

constexpr int QUARTER = 384;
constexpr int BAR = 1536;

// A two-staff document: staff 0 with two voices (treble), staff 1 with one (bass), 4/4.
StaffCoreDoc* pianoDoc(StaffCore& lib, int systems = 1)
{
    StaffCoreDoc* doc = lib.createEmptyDoc("doc");
    ScoreLayoutTemplateParams params;
    params.numSystems = systems;
    params.repeatSignatures = true;
    params.staffKeys = {2, 2};
    params.staffVoices = {2, 1};
    doc->layout()->createEmptyTemplate(params, testLayoutXml({{"Klavier R", "treble", 1, 0, "brace", 2, "Klavier"},
                                                              {"Klavier L", "bass"}}));
    return doc;
}

} // namespace

TEST(StaffCoreClef, CodesAndBasePitch)
{
    struct Case { const char* name; unsigned char code; int midiBase; };
    const Case cases[] = {
        {"treble", 0x58, 60}, {"bass", 0x4A, 48}, {"alto", 0x51, 60}, {"tenor", 0x49, 48},
        {"G2-", 0x98, 48}, {"F4-", 0x8A, 36}, {"G2+", 0x18, 72}, {"C3", 0x51, 60}, {"nonsense", 0x58, 60},
    };
    for (const Case& c : cases) {
        const Clef clef = Clef::fromName(c.name);
        EXPECT_EQ(clef.code, c.code) << c.name;
        EXPECT_EQ(clef.MidiBase(), c.midiBase) << c.name;
    }
    EXPECT_EQ(Clef(Clef::G, Clef::LINE_4, Clef::OCT_NONE).code, 0x58);
    EXPECT_EQ(Clef(2, 4, 1).form(), Clef::F);
}

TEST(StaffCoreChordTicks, NoteValuesDotsAndTriplets)
{
    struct Case { int step, flags, ticks; };
    const Case cases[] = {
        {0, 0, 1536}, {2, 0, 384}, {2, ScoreChord::dot, 576}, {3, ScoreChord::triplet, 128},
        {5, 0, 48}, {-3, 0, 1536}, {99, 0, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scoreChordTicks(testRest(c.step, c.flags)), c.ticks) << c.step << " " << c.flags;
}

TEST(StaffCoreLayout, TemplateGivesStavesVoicesAndSignatures)
{
    StaffCore lib;
    StaffCoreDoc* doc = pianoDoc(lib);
    const StaffCoreLayout* layout = doc->layout();
    ASSERT_EQ(layout->numStaves(), 2);
    EXPECT_EQ(layout->staffNumVoices(0), 2);
    EXPECT_EQ(layout->staffNumVoices(1), 1);
    EXPECT_EQ(layout->staff(1).clef.code, 0x4A);
    EXPECT_EQ(layout->staff(0).group.symbol, ScoreStaffGroup::brace);
    EXPECT_EQ(layout->staffKey(1), 2);
    EXPECT_EQ(layout->pageWidth(), 21000);
    EXPECT_EQ(layout->distFirstSystem(), 8);
    EXPECT_DOUBLE_EQ(doc->staffLineDist(TPos()), 180.0);
    // Clef, key and time signature open every voice of the first system.
    EXPECT_EQ(doc->numNoteObjs(TPos(0, 0, 1, 0, 0, 0, 0)), 3);
    EXPECT_EQ(doc->numNoteObjs(TPos(0, 2, 0, 0, 0, 0, 0)), 0);
    EXPECT_EQ(layout->content(), testLayoutXml({{"Klavier R", "treble", 1, 0, "brace", 2, "Klavier"}, {"Klavier L", "bass"}}));
}

TEST(StaffCoreLayout, UnparsableTextAndZeroTerminatedText)
{
    StaffCore lib;
    StaffCoreDoc* doc = lib.createEmptyDoc("doc");
    EXPECT_FALSE(doc->layout()->createEmptyTemplate(ScoreLayoutTemplateParams(), "<layout><staves>"));
    EXPECT_EQ(doc->numStaves(), 0);

    QByteArray xml = testLayoutXml({{"A"}});
    EXPECT_TRUE(doc->layout()->createEmptyTemplate(ScoreLayoutTemplateParams(), xml + QByteArray(1, '\0') + "junk"));
    EXPECT_EQ(doc->layout()->content(), xml);
    // Without a voice count in the record a staff has as many voices as sounds.
    EXPECT_EQ(doc->layout()->staffNumVoices(0), 1);
}

// Layouts come inside score files from elsewhere: a nesting deeper than the parser's stack is
// refused like text that does not parse, and numbers beyond any page are cut to a bound that
// keeps the engraver's sums in range.
TEST(StaffCoreLayout, DeepNestingAndHugeNumbers)
{
    const QByteArray deep = "<layout><staves><staffLayout/>" + QByteArray("<n>").repeated(100000)
                            + QByteArray("</n>").repeated(100000) + "</staves></layout>";
    const ScoreLayoutInfo refused = StaffCoreLayout::parse(deep);
    EXPECT_FALSE(refused.valid);
    EXPECT_TRUE(refused.staves.isEmpty());

    const ScoreLayoutInfo huge = StaffCoreLayout::parse(
        "<layout><distances><staffLines normal='1e300'/><systems top='2147483647' between='-2147483647'/></distances>"
        "<staves><staffLayout><distances top='999999999' bottom='12' group='-5'/><sound transpose='-2147483647'/>"
        "</staffLayout></staves></layout>");
    ASSERT_TRUE(huge.valid);
    EXPECT_EQ(huge.staffLineDistMm, 0.0);
    EXPECT_EQ(huge.systemTop, 100000);
    EXPECT_EQ(huge.systemBetween, -100000);
    ASSERT_EQ(huge.staves.size(), 1);
    EXPECT_EQ(huge.staves[0].distTop, 100000);
    EXPECT_EQ(huge.staves[0].distBottom, 12);
    EXPECT_EQ(huge.staves[0].distGroup, 0); // the last staff has no group distance
    EXPECT_EQ(huge.staves[0].transposition, -100000);
}

TEST(StaffCoreDocMusic, AppendingKeepsVoicesContiguousAndMarksThePickup)
{
    StaffCore lib;
    StaffCoreDoc* doc = pianoDoc(lib);
    appendChords(*doc, {{0, 0}, {1, 0}}, {{testNote(2, 35)}, {testRest(1)}}, true);
    EXPECT_EQ(doc->upbeatTicks(), 2 * QUARTER);
    appendChords(*doc, {{0, 0}, {1, 0}}, {{testNote(1, 36), testNote(2, 37, ScoreChord::dot)}, {testNote(0, 28)}});
    EXPECT_EQ(eventStarts(*doc, 0, 0), QVector<int>({0, 384, 1152}));
    EXPECT_EQ(eventStarts(*doc, 1, 0), QVector<int>({0, 768}));
    EXPECT_EQ(doc->numNoteObjs(TPos(0, 0, 0, 0, 0, 0, 0)), 6);
    EXPECT_EQ(doc->endTicks(), 768 + BAR);
    // Bars: the pickup, then whole bars from its end.
    EXPECT_EQ(doc->barStarts(), QVector<int>({0, 768}));
}

TEST(StaffCoreDocMusic, InsertingInTheMiddleMovesLaterChordsOverwritingReplaces)
{
    StaffCore lib;
    StaffCoreDoc* doc = pianoDoc(lib);
    appendChords(*doc, {{0, 0}}, {{testNote(2, 35), testNote(2, 36)}});
    const TPos second(0, 0, 0, 4, 0, 0, 0);
    doc->insertChordSequence({second}, {{testNote(3, 40)}}, {}, {QColor(Qt::red)}, QString(), false, false);
    EXPECT_EQ(eventStarts(*doc, 0, 0), QVector<int>({0, 384, 576}));
    EXPECT_EQ(doc->eventAt(second)->color, QColor(Qt::red).rgba());

    // Overwriting a quarter's span replaces the eighth and the quarter it reaches into.
    doc->insertChordSequence({second}, {{testNote(2, 41)}}, {}, {}, QString(), true, false);
    ASSERT_EQ(eventStarts(*doc, 0, 0), QVector<int>({0, 384}));
    EXPECT_EQ(doc->eventAt(second)->chord.notes[0].pitch, 41);
}

TEST(StaffCoreDocMusic, FillingASystemOfAFixedFrameKeepsItsTime)
{
    // A frame of bar-long systems filled out of order, as a view fills the pages it shows.
    StaffCore lib;
    StaffCoreDoc* doc = pianoDoc(lib, 4);
    doc->setExplSystemDuration(1, BAR / 2);
    doc->setExplSystemDuration(2, BAR);
    EXPECT_EQ(doc->systemAbsTime0(0), 0);
    EXPECT_EQ(doc->systemAbsTime0(1), 0);
    EXPECT_EQ(doc->systemAbsTime0(3), BAR / 2 + BAR);
    doc->insertChordSequence({TPos(3, 1, 0, 0, 0, 0, 0)}, {{testNote(1, 28)}}, {}, {}, QString(), true, false);
    doc->insertChordSequence({TPos(1, 1, 0, 0, 0, 0, 0)}, {{testNote(1, 30)}}, {}, {}, QString(), true, true);
    EXPECT_EQ(eventStarts(*doc, 1, 0), QVector<int>({0, BAR / 2 + BAR}));
    // Filling a page again replaces its chords instead of adding to them.
    doc->insertChordSequence({TPos(3, 1, 0, 0, 0, 0, 0)}, {{testNote(1, 29)}}, {}, {}, QString(), true, false);
    EXPECT_EQ(eventStarts(*doc, 1, 0), QVector<int>({0, BAR / 2 + BAR}));
    EXPECT_EQ(doc->numNoteObjs(TPos(3, 1, 0, 0, 0, 0, 0)), 3); // clef, key repeated, one chord
    EXPECT_EQ(doc->numNoteObjs(TPos(0, 1, 0, 0, 0, 0, 0)), 3); // signatures only
}

TEST(StaffCoreDocTime, AbsoluteTimesMapToSystemsAndBack)
{
    StaffCore lib;
    StaffCoreDoc* doc = pianoDoc(lib);
    QVector<ScoreChord> quarters(12, testNote(2, 35));
    appendChords(*doc, {{0, 0}}, {quarters});
    divideUniform(*doc, 1);
    ASSERT_EQ(doc->numSystems(), 3);

    struct Case { int ticks; bool atEnd; int system, timeInSys; };
    const Case cases[] = {
        {0, false, 0, 0}, {BAR, false, 1, 0}, {BAR, true, 0, BAR}, {BAR + 100, true, 1, 100}, {5 * BAR, false, 2, 3 * BAR},
    };
    for (const Case& c : cases) {
        int system = -2, time = -2;
        doc->absTimeToSysTime(c.ticks, system, time, c.atEnd);
        EXPECT_EQ(system, c.system) << c.ticks;
        EXPECT_EQ(time, c.timeInSys) << c.ticks;
    }

    // A time inside a chord addresses the chord; its time is the chord's start.
    TPos pos;
    pos.SetFromSysTime(doc, 1, 500, 0, 0);
    EXPECT_EQ(pos.obj, 2 + 1); // clef and key repeated, then the second quarter
    EXPECT_EQ(doc->systemAbsTime0(1) + pos.GetSysTime(doc), BAR + QUARTER);
    // Past the music: the end of the voice.
    pos.SetFromSysTime(doc, 2, 3 * BAR, 0, 0);
    EXPECT_EQ(pos.obj, doc->numNoteObjs(pos));
    EXPECT_EQ(pos.GetSysTime(doc), BAR);
    // A silent voice gives its end and time 0; a position without staff keeps its time.
    pos.SetFromSysTime(doc, 1, 700, 0, 1);
    EXPECT_EQ(pos.GetSysTime(doc), 0);
    pos.SetFromSysTime(doc, 1, 700, -1, -1);
    EXPECT_EQ(pos.GetSysTime(doc), 700);
}

TEST(StaffCoreDocTime, MakeValidClampsEveryIndex)
{
    StaffCore lib;
    StaffCoreDoc* empty = lib.createEmptyDoc("doc");
    TPos pos(3, 1, 1, 9, 0, 0, 0);
    pos.MakeValid(empty);
    EXPECT_EQ(pos.system, -1);

    StaffCoreDoc* doc = pianoDoc(lib);
    pos = TPos(7, 5, 4, 99, 0, 0, 0);
    pos.MakeValid(doc);
    EXPECT_EQ(pos, TPos(0, 1, 0, 3, 0, 0, 0));
    pos = TPos(-4, 0, -1, -3, 0, 0, 0);
    pos.MakeValid(doc);
    EXPECT_EQ(pos, TPos(0, 0, 0, 0, 0, 0, 0));
}

TEST(StaffCoreDocLayout, DivisionByWidthAndPages)
{
    StaffCore lib;
    StaffCoreDoc* doc = pianoDoc(lib);
    // Sixty bars of quarters need several systems, and every system starts on a bar line.
    appendChords(*doc, {{0, 0}}, {QVector<ScoreChord>(4 * 60, testNote(2, 35))});
    ScoreDivisionParams div;
    doc->divideScore(TSelection(), div, false);
    ASSERT_GT(doc->numSystems(), 5);
    ASSERT_LT(doc->numSystems(), 30);
    const QVector<int> bars = doc->barStarts();
    for (const ScoreSystem& s : doc->data().systems)
        EXPECT_TRUE(bars.contains(s.start)) << s.start;
    // Two staves take (4 + 4) x 2 + 5 = 21 spaces of 1.8 mm; 257 mm hold seven systems,
    // the first page one less for the distance above the first system.
    const QVector<int> pages = doc->pageFirstSystems();
    ASSERT_GE(pages.size(), 2);
    EXPECT_EQ(pages[0], 0);
    EXPECT_EQ(pages[1], 6);

    div.uniform = 1;
    div.barsPerSystem = 4;
    doc->divideScore(TSelection(), div, false);
    EXPECT_EQ(doc->numSystems(), 15);
    EXPECT_EQ(doc->systemAbsTime0(1), 4 * BAR);
}

TEST(StaffCoreDocProps, TempoBarlineAndTexts)
{
    StaffCore lib;
    StaffCoreDoc* doc = pianoDoc(lib);
    appendChords(*doc, {{0, 0}}, {QVector<ScoreChord>(6, testNote(2, 35))});
    TSelection sel;
    ScoreSysProps sys;
    doc->getSysProps(sel, sys);
    EXPECT_EQ(sys.tempo, 120.0);
    sys.tempo = 90;
    doc->setSysProps(sel, sys, QString());
    EXPECT_EQ(doc->tempoAt(5000), 90.0);
    doc->setTempoRecords({{0, 768, 0, 60.5}, {0, 0, 0, 100.0}}, QString());
    EXPECT_EQ(doc->tempoAt(700), 100.0);
    EXPECT_EQ(doc->tempoAt(768), 60.5);

    sel.pos.obj = doc->numNoteObjs(sel.pos);
    sel.Reset();
    EXPECT_TRUE(doc->insertFixedBarline(sel, ScorePropsFixedBarline(), true));
    EXPECT_EQ(doc->data().barlines.firstKey(), 6 * QUARTER);

    TSelection whole(TPos(-1, 0, 0, 0, 0, 0, 0));
    QString err;
    StaffCoreDrawObj* text = doc->insertNewDrawObj(whole, StaffCoreDrawObj::typeText, QString(), QByteArray(), &err);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(TPos(-1, 0, 0, 0, 0, 0, 0).DrawObjs(doc), QVector<StaffCoreDrawObj*>({text}));
    EXPECT_TRUE(TPos().DrawObjs(doc).isEmpty());
    EXPECT_EQ(doc->insertNewDrawObj(whole, 7, QString(), QByteArray(), &err), nullptr);
    EXPECT_FALSE(err.isEmpty());
}

TEST(StaffCoreSelection, OrderCursorAndIteration)
{
    StaffCore lib;
    StaffCoreDoc* doc = pianoDoc(lib);
    appendChords(*doc, {{0, 0}}, {QVector<ScoreChord>(4, testNote(2, 35))});
    TSelection sel(TPos(0, 0, 0, 3, 0, 0, 0));
    EXPECT_TRUE(sel.IsChordCursor(doc));
    sel.pos.obj = 1; // the key signature
    EXPECT_FALSE(sel.IsChordCursor(doc));

    sel.AddChord(TPos(0, 0, 0, 5, 1, 0, 0));
    sel.AddChord(TPos(0, 0, 0, 4, 0, 0, 0));
    sel.AddChord(TPos(0, 0, 0, 5, -1, 0, 0)); // the same chord with another head mask
    ASSERT_EQ(sel.chords.size(), 2);
    EXPECT_EQ(sel.chords[0].obj, 4);

    TSelection range(TPos(0, 0, 0, 5, 0, 0, 1));
    range.other.obj = 2;
    QVector<int> items;
    for (TSelIterator it(doc, range); !it.isDone(); it.advance())
        items.append(it.itemSel().pos.obj);
    EXPECT_EQ(items, QVector<int>({2, 3, 4}));
    range.RemoveContext();
    EXPECT_EQ(range.pos.context, 0);
    range.Reset();
    EXPECT_TRUE(range.IsCursor());
}

TEST(StaffCoreLibrary, DocumentsAreClosedOnceAndNoteValuesMapToSteps)
{
    StaffCore lib;
    StaffCoreDoc* doc = lib.createEmptyDoc("doc");
    bool destroyed = false;
    QObject::connect(doc, &StaffCoreDoc::si_destroying, [&] { destroyed = true; });
    lib.closeDoc(doc);
    EXPECT_TRUE(destroyed);
    lib.closeDoc(doc); // already gone: nothing happens
    for (int v : {1, 2, 4, 8, 16, 32})
        EXPECT_EQ(1 << StaffCore::intDurToStep(v), v);
    EXPECT_EQ(StaffCore::intDurToStep(3), -1);
}
