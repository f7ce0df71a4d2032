/*
 * Tests the MusicXML export by building documents through the library, saving them to a temporary
 * folder as MusicXML, and parsing each file back into a DOM to check its parts, measures, notes,
 * ties, beams, credits and print breaks. The fixture holds one library, one temporary directory
 * and a file counter, so each export in a test gets its own file. newDoc sets up a layout template
 * with repeated signatures, and exportValid saves, then validates when the schema is there, then
 * parses, in that order. Free helpers pick parts and measures by index and sum one voice's
 * durations in a measure.
 */
#include "musicXmlSchema.h"
#include "staffcoreTestTools.h"

#include "platform/staffcore/MusicXmlExport.h"
#include "platform/staffcore/StaffCore.h"
#include "platform/staffcore/StaffCoreDrawObj.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using musicXmlSchema::schemaDir;
using musicXmlSchema::schemaErrors;
using musicXmlSchema::schemaFound;

// The structure of every export is checked in any case; without the schema folder only the
// validation is left out.
class StaffCoreMusicXml : public ::testing::Test
{
protected:
    // Stops the test at once when the temporary directory could not be made, instead of failing
    // later at the save.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // voices and keys hold one entry per staff, in the order of staves.
    StaffCoreDoc* newDoc(const QVector<TestStaff>& staves, QVector<int> voices, QVector<int> keys, Meter meter = Meter())
    {
        StaffCoreDoc* doc = lib.createEmptyDoc("doc");
        ScoreLayoutTemplateParams params;
        params.repeatSignatures = true;
        params.staffKeys = keys;
        params.staffVoices = voices;
        params.meter = meter;
        doc->layout()->createEmptyTemplate(params, testLayoutXml(staves));
        return doc;
    }

    // Exports, validates (when the schema is there) and parses the file.
    QDomDocument exportValid(StaffCoreDoc* doc)
    {
        // The pre-increment names the first file score1.musicxml, then score2 and so on, so
        // several exports in one test never overwrite each other.
        const QString path = dir.filePath(QString("score%1.musicxml").arg(++files));
        // The library's last error text goes into the failure message, so a refused save shows its
        // reason.
        EXPECT_TRUE(lib.saveDoc(doc, path, StaffCore::fileTypeMusicXml, nullptr, true, true)) << lib.lastError().toStdString();
        if (schemaFound()) {
            EXPECT_EQ(schemaErrors(path), QString());
        }
        // A file that fails to parse leaves the DOM empty; later lookups then return null elements
        // with empty text, so the checks after it fail.
        QDomDocument dom;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.errorString().toStdString();
        EXPECT_TRUE(dom.setContent(&f));
        return dom;
    }

    StaffCore lib;
    // QTemporaryDir replaces the X's with a unique suffix and removes the folder when the fixture
    // is destroyed.
    QTemporaryDir dir{"/tmp/sc-XXXXXX"};
    int files = 0;
};

// Searches all descendants in document order; an index past the last part gives a null element.
QDomElement part(const QDomDocument& dom, int index)
{
    return dom.documentElement().elementsByTagName("part").at(index).toElement();
}

// Counts only measures inside the given part, so index 0 is that part's first measure.
QDomElement measure(const QDomElement& part, int index)
{
    return part.elementsByTagName("measure").at(index).toElement();
}

// Sum of the durations of a measure's notes in one voice (chord notes counted once).
int voiceTicks(const QDomElement& measure, const QString& voice)
{
    // Rests are note elements too, so a whole-measure rest in 4/4 adds 1536, one bar at 384 ticks
    // a quarter.
    int ticks = 0;
    const QDomNodeList notes = measure.elementsByTagName("note");
    for (int i = 0; i < notes.size(); ++i) {
        const QDomElement n = notes.at(i).toElement();
        // A note with a chord child sounds with the note before it, so its duration is skipped to
        // avoid counting the same time twice.
        if (n.firstChildElement("voice").text() == voice && n.firstChildElement("chord").isNull())
            ticks += n.firstChildElement("duration").text().toInt();
    }
    return ticks;
}

} // namespace

// Shows in the summary that the exports were not validated.
TEST(StaffCoreMusicXmlSchema, SchemaFolderIsThere)
{
    // Skipping makes the missing schema visible in the test summary instead of passing silently.
    if (!schemaFound())
        GTEST_SKIP() << "MusicXML schema not found in " << schemaDir().toStdString()
                     << " (set MRV_MUSICXML_SCHEMA_DIR): exports are checked without validation";
    SUCCEED();
}

TEST_F(StaffCoreMusicXml, EmptyScoreIsValid)
{
    StaffCoreDoc* doc = newDoc({{"Stimme 1"}}, {1}, {0});
    const QDomDocument dom = exportValid(doc);
    const QDomElement m = measure(part(dom, 0), 0);
    // An empty 4/4 measure is written as one whole-measure rest lasting a full bar of 1536 ticks.
    EXPECT_EQ(m.elementsByTagName("rest").at(0).toElement().attribute("measure"), "yes");
    EXPECT_EQ(voiceTicks(m, "1"), 1536);
    // MusicXML has no score without parts: a document without staves is refused.
    StaffCoreDoc* none = lib.createEmptyDoc("doc");
    // A layout without staves gives a document with no parts.
    none->layout()->createEmptyTemplate(ScoreLayoutTemplateParams(), "<layout/>");
    EXPECT_FALSE(lib.saveDoc(none, dir.filePath("none.musicxml"), StaffCore::fileTypeMusicXml, nullptr, true, true));
    EXPECT_FALSE(lib.lastError().isEmpty());
    // A refused export leaves no partial file behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("none.musicxml")));
}

TEST_F(StaffCoreMusicXml, PianoIsOnePartOfTwoStavesWithPickupTiesAndTempo)
{
    // Voices {2, 1} make the upper staff carry voices 1 and 2 and the lower staff voice 3, which
    // is why voice "3" is checked below.
    StaffCoreDoc* doc = newDoc({{"Klavier R", "treble", 2, 0, "brace", 2, "Klavier"}, {"Klavier L", "bass"}}, {2, 1}, {1, 1});
    // A quarter as pickup, then a bar of two halves tied by the caller's flags, a quarter tied
    // from them and a whole note that the library must split at the bar line; the music ends a
    // quarter into the last bar.
    appendChords(*doc, {{0, 0}, {1, 0}}, {{testNote(2, 39)}, {testRest(2)}}, true);
    // Upper voice: two halves fill bar 1 (384 to 1920), the quarter takes 1920 to 2304, and the
    // whole note runs to 3840; it crosses the bar line at 3456, so it splits into 1152 and 384
    // with a tie.
    appendChords(*doc, {{0, 0}, {0, 1}, {1, 0}},
                 {{testNote(1, 39), testNote(1, 40, ScoreChord::tieToNext), testNote(2, 40, ScoreChord::tieFromPrev),
                   testNote(0, 41)},
                  {testNote(2, 35)},
                  {testNote(0, 21)}});
    // The second field is the tick and the last the beats per minute; tick 1536 lies inside
    // measure 1 (384 to 1920), so its sound element belongs there.
    doc->setTempoRecords({{0, 0, 0, 72.0}, {0, 1536, 0, 80.25}}, QString());
    closeWithFinalBarline(*doc);
    StaffCoreDrawObj* title = doc->insertNewDrawObj(TSelection(TPos(-1, 0, 0, 0, 0, 0, 0)), 3, QString(), QByteArray(), nullptr);
    // Reading the props first keeps every field except the text, size and alignment set here.
    DrawObjProps props;
    title->getProps(props);
    props.text = "Sonatine";
    props.font.font.setPointSize(15);
    props.align = 1;
    title->setProps(props);

    const QDomDocument dom = exportValid(doc);
    EXPECT_EQ(dom.elementsByTagName("part").size(), 1);
    EXPECT_EQ(dom.elementsByTagName("score-part").at(0).firstChildElement("part-name").text(), "Klavier");
    EXPECT_EQ(dom.documentElement().firstChildElement("movement-title").text(), "Sonatine");
    EXPECT_EQ(dom.elementsByTagName("credit-words").at(0).toElement().text(), "Sonatine");

    const QDomElement p = part(dom, 0);
    const QDomElement pickup = measure(p, 0);
    // The pickup is numbered 0 and marked implicit, so it does not count as a full measure.
    EXPECT_EQ(pickup.attribute("number"), "0");
    EXPECT_EQ(pickup.attribute("implicit"), "yes");
    EXPECT_EQ(pickup.firstChildElement("attributes").firstChildElement("staves").text(), "2");
    EXPECT_EQ(voiceTicks(pickup, "1"), 384);
    EXPECT_EQ(pickup.elementsByTagName("per-minute").at(0).toElement().text(), "72");

    // The first voice of each staff fills every measure, with rests where it is silent.
    const QDomNodeList measures = p.elementsByTagName("measure");
    // Four measures: the 384-tick pickup, two full bars, and the last quarter from 3456 to 3840.
    ASSERT_EQ(measures.size(), 4);
    const int lengths[] = {384, 1536, 1536, 384};
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(voiceTicks(measures.at(m).toElement(), "1"), lengths[m]) << m;
        EXPECT_EQ(voiceTicks(measures.at(m).toElement(), "3"), lengths[m]) << m;
    }
    // Numbering starts at 0 with the pickup, so the fourth measure is number 3.
    EXPECT_EQ(measures.at(3).toElement().attribute("number"), "3");
    // Ties: the caller's tie from measure 1 into 2, the split whole note from 2 into 3.
    auto ties = [&](int m, const char* type) {
        int n = 0;
        const QDomNodeList t = measures.at(m).toElement().elementsByTagName("tie");
        for (int i = 0; i < t.size(); ++i)
            n += t.at(i).toElement().attribute("type") == type;
        return n;
    };
    EXPECT_EQ(ties(1, "start"), 1);
    EXPECT_EQ(ties(2, "stop"), 1);
    EXPECT_EQ(ties(2, "start"), 1);
    EXPECT_EQ(ties(3, "stop"), 1);
    // closeWithFinalBarline becomes a light-heavy bar style in the last measure.
    EXPECT_EQ(measures.at(3).toElement().elementsByTagName("bar-style").at(0).toElement().text(), "light-heavy");
    EXPECT_EQ(measures.at(1).toElement().elementsByTagName("sound").at(0).toElement().attribute("tempo"), "80.25");
}

TEST_F(StaffCoreMusicXml, BracketGroupTransposingStaffTripletsAndSystemBreaks)
{
    StaffCoreDoc* doc = newDoc({{"Flöte", "treble", 1, 0, "bracket", 3, "Holz"}, {"Klarinette", "treble", 1, -2},
                                {"Fagott", "F4-"}, {"Kontrabass", "bass"}},
                               {1, 1, 1, 1}, {-1, 1, -1, -1}, Meter{6, 3});
    // Meter{6, 3} gives bars of 1152 ticks here: triplets 0 to 384, a dotted quarter to 960, and a
    // lone eighth to 1152.
    const int triplet = ScoreChord::triplet;
    appendChords(*doc, {{0, 0}, {1, 0}},
                 {{testNote(3, 37, triplet), testNote(3, 38, triplet), testNote(3, 39, triplet), testNote(2, 40, ScoreChord::dot),
                   testNote(3, 37), testNote(3, 38), testNote(3, 39), testNote(2, 40, ScoreChord::dot)},
                  {testNote(4, 40), testNote(4, 41), testNote(3, 42), testNote(2, 43), testRest(1, ScoreChord::dot)}});
    // With one bar per system, measure 1 opens a new system in the print element.
    divideUniform(*doc, 1);
    ScoreProps props;
    // Bar number mode 1 is exported as measure numbering per system.
    props.barNumberMode = 1;
    doc->setScoreProps(props, QString());

    const QDomDocument dom = exportValid(doc);
    ASSERT_EQ(dom.elementsByTagName("part").size(), 4);
    const QDomNodeList groups = dom.elementsByTagName("part-group");
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0).firstChildElement("group-symbol").text(), "bracket");
    // The group closes after the third part.
    EXPECT_EQ(groups.at(1).previousSiblingElement("score-part").attribute("id"), "P3");

    const QDomElement clarinet = part(dom, 1);
    const QDomElement transpose = clarinet.elementsByTagName("transpose").at(0).toElement();
    // A transposition of -2 semitones is one diatonic step down.
    EXPECT_EQ(transpose.firstChildElement("chromatic").text(), "-2");
    EXPECT_EQ(transpose.firstChildElement("diatonic").text(), "-1");
    // The F4- clef gives an octave change of -1.
    EXPECT_EQ(part(dom, 2).elementsByTagName("clef-octave-change").at(0).toElement().text(), "-1");

    const QDomElement flute = part(dom, 0);
    // Three triplet notes give one time modification each, while the tuplet only gets start and
    // stop elements.
    EXPECT_EQ(flute.elementsByTagName("time-modification").size(), 3);
    EXPECT_EQ(flute.elementsByTagName("tuplet").size(), 2);
    EXPECT_EQ(flute.elementsByTagName("measure-numbering").at(0).toElement().text(), "system");
    EXPECT_EQ(measure(flute, 1).firstChildElement("print").attribute("new-system"), "yes");
    // Beams by dotted beats: the triplets of the first beat, then the lone eighth that ends
    // the bar stays unbeamed; the two eighths that open the second bar form a group.
    EXPECT_EQ(measure(flute, 0).elementsByTagName("beam").size(), 3);
    const QDomNodeList beams = measure(flute, 1).elementsByTagName("beam");
    ASSERT_EQ(beams.size(), 2);
    EXPECT_EQ(beams.at(0).toElement().text(), "begin");
    EXPECT_EQ(beams.at(1).toElement().text(), "end");
}

TEST(StaffCoreMusicXmlDurations, SplitIntoWrittenValues)
{
    struct Case { int ticks; QVector<int> pieces; };
    // 1920 is a whole plus a quarter, 672 a dotted quarter (576) plus a sixteenth (96), and 224 is
    // 192 plus 32; 128, a triplet eighth, and 5, which matches no value, each stay one piece.
    const Case cases[] = {
        {1536, {1536}}, {1152, {1152}}, {1920, {1536, 384}}, {672, {576, 96}}, {128, {128}}, {224, {192, 32}}, {5, {5}},
    };
    for (const Case& c : cases) {
        QVector<int> got;
        for (const MusicXmlExport::NoteOut& n : MusicXmlExport::splitDuration(c.ticks))
            got.append(n.ticks);
        EXPECT_EQ(got, c.pieces) << c.ticks;
    }
}

TEST_F(StaffCoreMusicXml, BuildingSequenceOfAnExportGivesAValidPagedScore)
{
    // The calls a score export makes, in its order: layout, pickup, main part, final bar line,
    // tempo on every beat, system division, title, page number, bar numbers.
    StaffCoreDoc* doc = lib.createEmptyDoc("doc");
    ScoreLayoutTemplateParams params;
    params.repeatSignatures = true;
    params.staffKeys = {-2};
    params.staffVoices = {1};
    params.pageWidth = 21000;
    params.pageHeight = 29700;
    params.firstSystemNames = 1;
    params.distFirstSystem = 8;
    params.distBetweenSystems = 5;
    doc->layout()->createEmptyTemplate(params, testLayoutXml({{"Stimme 1"}}));
    // The pickup is two eighths, 384 ticks.
    appendChords(*doc, {{0, 0}}, {{testNote(3, 35), testNote(3, 36)}}, true);
    QVector<ScoreChord> melody;
    for (int i = 0; i < 400; ++i)
        melody.append(testNote(3 + i % 2, 30 + i % 9, i % 7 == 3 ? ScoreChord::dot : 0));
    appendChords(*doc, {{0, 0}}, {melody});
    closeWithFinalBarline(*doc);
    QVector<ScoreTempoRecord> tempos;
    for (int t = 0; t < doc->endTicks(); t += 384)
        tempos.append({0, t, 0, 100.0 + t % 7 / 3.0});
    doc->setTempoRecords(tempos, QString());
    // Two bars per system over 400 chords yields several pages, which the checks below need.
    divideUniform(*doc, 2);
    for (const char* text : {"Titel", "#"}) {
        TSelection whole(TPos(-1, 0, 0, 0, 0, 0, 0));
        whole.Reset();
        StaffCoreDrawObj* obj = doc->insertNewDrawObj(whole, 3, QString(), QByteArray(), nullptr);
        DrawObjProps p;
        obj->getProps(p);
        p.text = text;
        p.align = 1;
        // Only the "#" text repeats on every page and skips the first; the title appears once.
        p.everyPage = p.skipFirstPage = QByteArray(text) == "#";
        obj->setProps(p);
    }
    ScoreProps props;
    doc->getScoreProps(props);
    props.barNumberMode = 1;
    props.barNumberDist = 8;
    doc->setScoreProps(props, QString());

    // Each page-first-system entry is one page, so this is the page count.
    const int pages = doc->pageFirstSystems().size();
    ASSERT_GE(pages, 2);
    const QDomDocument dom = exportValid(doc);
    // Page numbers from the second page on, one credit each.
    int pageNumbers = 0;
    const QDomNodeList credits = dom.elementsByTagName("credit");
    for (int i = 0; i < credits.size(); ++i) {
        const QDomElement c = credits.at(i).toElement();
        if (c.firstChildElement("credit-type").text() == "page number") {
            ++pageNumbers;
            // Each page-number credit shows the number of the page it is placed on.
            EXPECT_EQ(c.firstChildElement("credit-words").text(), c.attribute("page"));
        }
    }
    // One page number on each page except the first, since skipFirstPage was set.
    EXPECT_EQ(pageNumbers, pages - 1);
    const QDomNodeList prints = dom.elementsByTagName("print");
    int newPages = 0;
    for (int i = 0; i < prints.size(); ++i)
        newPages += prints.at(i).toElement().attribute("new-page") == "yes";
    // Every page after the first begins with a print element marking a new page.
    EXPECT_EQ(newPages, pages - 1);
    EXPECT_EQ(dom.documentElement().firstChildElement("movement-title").text(), "Titel");
}
