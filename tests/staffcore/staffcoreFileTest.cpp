/*
 * Tests saving and reading the mrvx format of StaffCore. fullDoc builds one rich document and
 * saves it. expectSameContent then compares it field by field with the document read back. The
 * tests check that a save that fails keeps the earlier file unchanged, that a save without
 * division reads back as one system, and that damaged, oversized or foreign files open as null
 * with a non-empty lastError. Each test makes its own StaffCore and temporary folder.
 */
#include "staffcoreTestTools.h"

#include "platform/staffcore/StaffCore.h"
#include "platform/staffcore/StaffCoreDrawObj.h"
#include "tests/fullDisk.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE needs a void function; on a failed open it records the failure and returns from this
// helper only.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An unreadable or missing file yields an empty array, so a comparison against it fails unless the
// other side is empty too.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A document that uses every part of the model.
StaffCoreDoc* fullDoc(StaffCore& lib)
{
    StaffCoreDoc* doc = lib.createEmptyDoc("doc");
    ScoreLayoutTemplateParams params;
    params.repeatSignatures = true;
    // Key numbers as used by the tests: -3 is three flats, 0 none, one entry per staff.
    params.staffKeys = {-3, 0};
    params.meter = Meter{3, 3};
    // Two voices on the first staff and one on the second; the damage case "voicesInForce" relies
    // on this "2 1" pair.
    params.staffVoices = {2, 1};
    // Values set away from their defaults so that a field the file drops would show up in
    // expectSameContent.
    params.pageWidth = 21590;
    params.landscape = true;
    params.marginLeft = 1234;
    params.distBetweenSystems = 7;
    // The text of the layout must come back byte for byte, even where it looks like markup of the file.
    QByteArray xml = testLayoutXml({{"Klarinette &amp; B", "treble", 2, -2}, {"Fagott", "bass"}});
    // The added attribute holds "]]>", which would end a CDATA section early; the element is also
    // where the nesting case later inserts its 100000 levels.
    xml.replace("</layout>", "<extra note='a ]]> b'/>\n</layout>");
    EXPECT_TRUE(doc->layout()->createEmptyTemplate(params, xml));
    // One chord list per voice, given as staff and voice pairs; the first note ties into the chord
    // built below.
    appendChords(*doc, {{0, 0}, {0, 1}, {1, 0}},
                 {{testNote(3, 36, ScoreChord::tieToNext)}, {testRest(3)}, {testNote(2, 22)}}, true);
    // Ends the tie begun above and starts a triplet; the second note, pitch 40 with alter -1,
    // makes it a chord of two.
    ScoreChord chord = testNote(3, 36, ScoreChord::tieFromPrev | ScoreChord::triplet | ScoreChord::tripletBegin);
    chord.notes.append(ScoreNote{40, -1});
    // An invalid QColor for the second voice, so both a set and an unset colour pass through the
    // file.
    appendChords(*doc, {{0, 0}, {1, 0}}, {{chord, testRest(2, ScoreChord::dot)}, {testNote(1, 20)}}, false,
                 {QColor("#c00000"), QColor()});
    // The long fraction checks that the tempo comes back exactly, since expectSameContent compares
    // it with EXPECT_EQ; the 61.0 tempo is the one the "qpm" damage case rewrites.
    doc->setTempoRecords({{0, 0, 0, 97.123456789}, {0, 400, 0, 61.0}}, QString());
    closeWithFinalBarline(*doc);
    divideUniform(*doc, 1);
    ScoreProps props;
    props.barNumberMode = 1;
    props.barNumberDist = 8;
    props.barNumberFont.font.setPointSize(11);
    doc->setScoreProps(props, QString());
    // These widths appear in the file as "100 2000", which the "page wider than a house" damage
    // case relies on.
    doc->setSpecialPageWidths({100, 2000});

    // The second text mixes newline, CRLF, tab, a control character and markup characters, none of
    // which may change through the XML file.
    const QStringList texts = {"Titel", "MORVANE_SONARIUM_VOICES:\n[\n  {\"a\": \"<&>\"}\r\n]\t\x01 ende"};
    for (const QString& text : texts) {
        // System -1 is the system the damage case "system=\"-1\"" rewrites and that drawObjs(-1)
        // later reads back with two objects.
        StaffCoreDrawObj* obj = doc->insertNewDrawObj(TSelection(TPos(-1, 0, 0, 0, 0, 0, 0)), 3, "n", "\x00\xff", nullptr);
        DrawObjProps p;
        obj->getProps(p);
        p.text = text;
        // A fractional x that has to survive the file unrounded; the damage case searches for
        // exactly "5000.25".
        p.x = 5000.25;
        p.y = 1000;
        p.align = 1;
        p.font.font.setBold(true);
        obj->setProps(p);
    }
    return doc;
}

// Compares what the format stores: events by start, chord and colour, barlines by position keys
// only, and draw objects by props, data and type.
void expectSameContent(const StaffCoreDoc& a, const StaffCoreDoc& b)
{
    const ScoreContent& x = a.data();
    const ScoreContent& y = b.data();
    EXPECT_EQ(x.layoutXml, y.layoutXml);
    EXPECT_EQ(x.staffVoices, y.staffVoices);
    EXPECT_EQ(x.params.staffKeys, y.params.staffKeys);
    EXPECT_EQ(x.params.meter.numerator, y.params.meter.numerator);
    EXPECT_EQ(x.params.meter.exponent, y.params.meter.exponent);
    EXPECT_EQ(x.params.landscape, y.params.landscape);
    EXPECT_EQ(x.params.pageWidth, y.params.pageWidth);
    EXPECT_EQ(x.params.marginLeft, y.params.marginLeft);
    EXPECT_EQ(x.params.distBetweenSystems, y.params.distBetweenSystems);
    EXPECT_EQ(x.params.repeatSignatures, y.params.repeatSignatures);
    EXPECT_EQ(x.upbeatTicks, y.upbeatTicks);
    // Sizes are asserted, not expected, so the index loops below cannot run past the shorter list.
    ASSERT_EQ(x.voices.size(), y.voices.size());
    for (int v = 0; v < x.voices.size(); ++v) {
        ASSERT_EQ(x.voices[v].size(), y.voices[v].size()) << v;
        for (int i = 0; i < x.voices[v].size(); ++i) {
            EXPECT_EQ(x.voices[v][i].start, y.voices[v][i].start);
            EXPECT_TRUE(x.voices[v][i].chord == y.voices[v][i].chord);
            EXPECT_EQ(x.voices[v][i].color, y.voices[v][i].color);
        }
    }
    ASSERT_EQ(x.systems.size(), y.systems.size());
    for (int s = 0; s < x.systems.size(); ++s) {
        EXPECT_EQ(x.systems[s].start, y.systems[s].start);
        EXPECT_EQ(x.systems[s].newPage, y.systems[s].newPage);
    }
    EXPECT_EQ(x.barlines.keys(), y.barlines.keys());
    ASSERT_EQ(x.tempos.size(), y.tempos.size());
    for (int t = 0; t < x.tempos.size(); ++t) {
        EXPECT_EQ(x.tempos[t].ticks, y.tempos[t].ticks);
        EXPECT_EQ(x.tempos[t].quarterPerMin, y.tempos[t].quarterPerMin);
    }
    EXPECT_EQ(x.props.barNumberMode, y.props.barNumberMode);
    EXPECT_EQ(x.props.barNumberDist, y.props.barNumberDist);
    EXPECT_EQ(x.props.barNumberFont.font, y.props.barNumberFont.font);
    EXPECT_EQ(x.pageWidths, y.pageWidths);
    ASSERT_EQ(x.drawObjs.size(), y.drawObjs.size());
    for (int i = 0; i < x.drawObjs.size(); ++i) {
        DrawObjProps p, q;
        x.drawObjs[i]->getProps(p);
        y.drawObjs[i]->getProps(q);
        EXPECT_EQ(p.text, q.text);
        EXPECT_EQ(p.x, q.x);
        EXPECT_EQ(p.y, q.y);
        EXPECT_EQ(p.align, q.align);
        EXPECT_EQ(p.font.font, q.font.font);
        EXPECT_EQ(p.font.sizeMode, q.font.sizeMode);
        EXPECT_EQ(x.drawObjs[i]->data(), y.drawObjs[i]->data());
        EXPECT_EQ(x.drawObjs[i]->objType(), y.drawObjs[i]->objType());
    }
}

} // namespace

TEST(StaffCoreMrvx, DocumentRoundTripsExactly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("score.mrvx");
    StaffCore lib;
    StaffCoreDoc* doc = fullDoc(lib);
    ASSERT_GT(doc->numSystems(), 1);
    int version = 0;
    // The out parameter receives the written format version, which is 1 here.
    ASSERT_TRUE(lib.saveDoc(doc, path, StaffCore::fileTypeMrvx, &version, true, true)) << lib.lastError().toStdString();
    EXPECT_EQ(version, 1);
    // The type is given with a leading dot here and without one in the next test; both are
    // accepted.
    StaffCoreDoc* back = lib.openDoc(path, ".mrvx");
    ASSERT_NE(back, nullptr) << lib.lastError().toStdString();
    expectSameContent(*doc, *back);

    // Saving the read document gives the same file again.
    const QString again = dir.filePath("again.mrvx");
    ASSERT_TRUE(lib.saveDoc(back, again, StaffCore::fileTypeMrvx, nullptr, true, true));
    // Byte equality means the writer keeps nothing that reading loses and orders its output the
    // same way each time.
    EXPECT_EQ(readFile(path), readFile(again));
}

TEST(StaffCoreMrvx, SavingToAFullDiskKeepsTheOldScore)
{
    FullDisk disk;
    REQUIRE_FULL_DISK(disk);
    const QString path = disk.filePath("score.mrvx");
    StaffCore lib;
    StaffCoreDoc* doc = fullDoc(lib);
    ASSERT_TRUE(lib.saveDoc(doc, path, StaffCore::fileTypeMrvx, nullptr, true, true)) << lib.lastError().toStdString();
    const QByteArray good = readFile(path);

    // No room at all, and room for part of the larger MusicXML file.
    struct Case {
        int fileType;
        qint64 leaveFree;
    };
    // The MusicXML case leaves half the size of the mrvx file free, so the writer runs out of
    // space partway through.
    for (const Case& c : {Case{StaffCore::fileTypeMrvx, 0}, Case{StaffCore::fileTypeMusicXml, good.size() / 2}}) {
        ASSERT_TRUE(disk.fill(c.leaveFree));
        EXPECT_FALSE(lib.saveDoc(doc, path, c.fileType, nullptr, true, true)) << c.fileType;
        // The message names the path and the system error text, with no extra detail.
        EXPECT_EQ(lib.lastError(), QString("Die Datei \"%1\" kann nicht geschrieben werden: No space left on device").arg(path));
        EXPECT_EQ(readFile(path), good);
        // Only the filler and the old score remain, so a failed save leaves no temporary file
        // behind.
        EXPECT_EQ(disk.entries(), (QStringList{"filler", "score.mrvx"}));
        ASSERT_TRUE(disk.unfill());
    }
}

TEST(StaffCoreMrvx, WithoutDivisionOneSystemRemains)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("voices.mrvx");
    StaffCore lib;
    StaffCoreDoc* doc = fullDoc(lib);
    // The fifth flag false writes no system division, so reading gives one system while texts and
    // voice events remain.
    ASSERT_TRUE(lib.saveDoc(doc, path, StaffCore::fileTypeMrvx, nullptr, false, true));
    StaffCoreDoc* back = lib.openDoc(path, "mrvx");
    ASSERT_NE(back, nullptr) << lib.lastError().toStdString();
    EXPECT_EQ(back->numSystems(), 1);
    EXPECT_EQ(back->drawObjs(-1).size(), 2);
    EXPECT_EQ(back->voiceEvents(0, 0).size(), doc->voiceEvents(0, 0).size());
}

TEST(StaffCoreMrvx, MalformedFilesGiveNullAndAReason)
{
    QTemporaryDir dir;
    StaffCore lib;
    const QString goodPath = dir.filePath("good.mrvx");
    ASSERT_TRUE(lib.saveDoc(fullDoc(lib), goodPath, StaffCore::fileTypeMrvx, nullptr, true, true));
    const QByteArray good = readFile(goodPath);

    // Damage done to the good file: what is replaced by what.
    struct Damage { const char* what; const char* from; const char* to; };
    // Each entry replaces every occurrence of its from text in a copy of the good file.
    const Damage damages[] = {
        {"voice of a missing staff", "<voice staff=\"1\"", "<voice staff=\"7\""},
        {"step not a number", "step=\"3\"", "step=\"x\""},
        {"start out of range", "start=\"0\"", "start=\"99999999999\""},
        {"voice counts not matching the layout", "voicesInForce=\"2 1\"", "voicesInForce=\"2\""},
        {"negative font size", "points=\"", "points=\"-"},
        {"text of a missing system", "system=\"-1\"", "system=\"40\""},
        // Numbers beyond what the format allows, refused before they reach an integer.
        {"tempo beyond any metronome", "qpm=\"61\"", "qpm=\"-2147483648\""},
        {"text a light year off the page", "x=\"5000.25\"", "x=\"1e300\""},
        {"bar numbers far above the staff", "barNumberDist=\"8\"", "barNumberDist=\"2147483647\""},
        {"page wider than a house", "values=\"100 2000\"", "values=\"100 2000000000\""},
        // Blocks the format holds once.
        {"template twice", "<notation ", "<template/><notation "},
        {"layout twice", "<notation ", "<layout>&lt;layout/&gt;</layout><notation "},
    };
    struct Case { QString what; QByteArray bytes; };
    QVector<Case> cases = {
        {"empty", QByteArray()},
        {"no xml", "hello"},
        {"other root", "<score/>"},
        {"newer version", "<mrvScore version=\"2\"/>"},
        {"no layout", "<mrvScore version=\"1\"/>"},
        {"truncated", good.left(good.size() / 2)},
    };
    for (const Damage& d : damages) {
        // Asserting the from text first makes sure each damage really changes the bytes, so a
        // passing case is not the good file itself.
        ASSERT_TRUE(good.contains(d.from)) << d.what;
        cases.append({d.what, QByteArray(good).replace(d.from, d.to)});
    }
    // More systems than hours of music fill, which would keep the reader and the layout busy.
    QByteArray systems;
    // Runs for i from 0 to 20000, so 20001 system elements are added before the closing tag.
    for (int i = 0; i <= 20000; ++i)
        systems += "<system start=\"" + QByteArray::number(i) + "\" newPage=\"0\"/>\n";
    cases.append({"too many systems", QByteArray(good).replace("</mrvScore>", systems + "</mrvScore>")});
    // A voice given twice: read again and again, it would cost time and memory without bound.
    const int voiceStart = good.indexOf("<voice ");
    // voiceEnd points just past the first closing voice tag; inserting the slice there repeats the
    // whole first voice element.
    const int voiceEnd = good.indexOf("</voice>", voiceStart) + int(strlen("</voice>"));
    cases.append({"voice twice", QByteArray(good).insert(voiceEnd, good.mid(voiceStart, voiceEnd - voiceStart))});
    QByteArray chord = "<chord start=\"0\" step=\"2\" flags=\"0\">";
    // Adds 65 notes to one chord.
    for (int i = 0; i <= 64; ++i)
        chord += "<note pitch=\"60\" alter=\"0\"/>";
    // The chord goes just after the '>' that ends the first voice's start tag, making it that
    // voice's first child.
    cases.append({"chord of more notes than hands",
                  QByteArray(good).insert(voiceStart + good.mid(voiceStart).indexOf('>') + 1, chord + "</chord>")});
    // A layout nesting deeper than the parser's stack holds.
    const QByteArray nest = QByteArray("<n>").repeated(100000) + QByteArray("</n>").repeated(100000);
    // The nesting goes inside the layout text, just before the extra element fullDoc added.
    cases.append({"layout nesting 100000 deep", QByteArray(good).replace("<extra note", nest + "<extra note")});
    for (const Case& c : cases) {
        const QString path = dir.filePath("bad.mrvx");
        writeFile(path, c.bytes);
        EXPECT_EQ(lib.openDoc(path, ".mrvx"), nullptr) << c.what.toStdString();
        EXPECT_FALSE(lib.lastError().isEmpty()) << c.what.toStdString();
    }
    // A missing file also yields null, and the error names the file.
    EXPECT_EQ(lib.openDoc(dir.filePath("missing.mrvx"), ".mrvx"), nullptr);
    EXPECT_TRUE(lib.lastError().contains("missing.mrvx"));
    // A valid mrvx file opened with the MusicXML type fails, since the type passed in, not the
    // content, picks the reader.
    EXPECT_EQ(lib.openDoc(goodPath, ".musicxml"), nullptr);
}

TEST(StaffCoreMrvx, FailedSavesLeaveExistingFilesAlone)
{
    QTemporaryDir dir;
    StaffCore lib;
    StaffCoreDoc* doc = fullDoc(lib);
    const QString path = dir.filePath("keep.mrvx");
    writeFile(path, "old");
    // With the last flag false an existing file is not overwritten, and the error names it.
    EXPECT_FALSE(lib.saveDoc(doc, path, StaffCore::fileTypeMrvx, nullptr, true, false));
    EXPECT_TRUE(lib.lastError().contains("keep.mrvx"));
    // 5 is not a file type this save accepts.
    EXPECT_FALSE(lib.saveDoc(doc, path, 5, nullptr, true, true));
    EXPECT_FALSE(lib.saveDoc(nullptr, path, StaffCore::fileTypeMrvx, nullptr, true, true));
    // A parent folder that does not exist makes the save fail; the check below confirms keep.mrvx
    // still holds "old" after all four failures.
    EXPECT_FALSE(lib.saveDoc(doc, dir.filePath("no/such/dir.mrvx"), StaffCore::fileTypeMrvx, nullptr, true, true));
    EXPECT_EQ(readFile(path), QByteArray("old"));
}
