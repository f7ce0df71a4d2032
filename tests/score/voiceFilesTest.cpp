/*
 * Checks that a voice set-up (VoiceTable) comes back intact through score files. The file tests
 * cover saves with and without the per-voice values, reads of scores written straight through the
 * score library, and values carried in a score-wide text object behind a marker. They also check
 * that missing, garbage, malformed or hostile files are refused and leave the table as it was.
 * Helpers build a table from layout XML, write a score directly through the library, and pick the
 * sound elements of one staff out of a table's layout text. Template names, groups and values, and
 * the per-language template list, are checked without files.
 */
#include "score/ColorPalette.h"
#include "score/VoiceTable.h"
#include "voiceTestTools.h"
#include "score/scoreLibrary.h"

#include "platform/staffcore/StaffCore.h"
#include "platform/staffcore/StaffCoreDoc.h"
#include "platform/staffcore/StaffCoreDrawObj.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A piano staff of two voices above a bass staff of one.
const char* const twoStaves = R"(<layout>
 <staves>
  <staffLayout description="Oben"><sound instr="1" volume="90"/><sound instr="1"/></staffLayout>
  <staffLayout description="Unten"><notation defaultClef="bass"/><sound instr="32"/></staffLayout>
 </staves>
</layout>)";

// setXml does not resize the values, so they are set here to one default VoiceValues per derived
// voice; for twoStaves that is 2 + 1 = 3 values.
VoiceTable tableOf(const QString& xml)
{
    VoiceTable t;
    EXPECT_TRUE(t.setXml(xml));
    t.setValues(QVector<VoiceValues>(t.voiceCount));
    return t;
}

// Writes a score made directly through the score library: the layout with the given voices
// per staff and, when text is not null, one score-wide text object holding it.
void writeScore(const QString& path, const QString& layout, const QVector<int>& staffVoices,
                const QString* text = nullptr)
{
    // The document is created, filled and saved, then closed on the same library; an ASSERT
    // failing inside this helper returns from the helper only, and the calling test goes on.
    StaffCore& lib = scoreLibrary();
    StaffCoreDoc* doc = lib.createEmptyDoc("doc");
    ScoreLayoutTemplateParams params;
    params.staffVoices = staffVoices;
    // The voices per staff are given apart from the layout text, so a test can give a staff more
    // voices than it has sound elements, or fewer.
    ASSERT_TRUE(doc->layout()->createEmptyTemplate(params, layout.toUtf8()));
    if (text) {
        // The -1 in the position matches the drawObjs(-1) list read in
        // SetUpWithoutValuesGivesDefaults, where a plain score shows no such object; the other
        // arguments are passed as they stand.
        StaffCoreDrawObj* obj = doc->insertNewDrawObj(TSelection(TPos(-1, 0, 0, 0, 0, 0, 0)), 3, "", {}, nullptr);
        ASSERT_NE(obj, nullptr);
        DrawObjProps props;
        props.text = *text;
        obj->setProps(props);
    }
    // On failure the library's last error is printed with the assertion.
    ASSERT_TRUE(lib.saveDoc(doc, path, StaffCore::fileTypeMrvx, nullptr, false, true)) << lib.lastError().toStdString();
    lib.closeDoc(doc);
}

// Reads the layout text back into a DOM and returns the sound elements of the staffLayout at the
// given index, in document order; an index past the last staff gives an empty list, since the null
// element has no children.
QVector<QDomElement> soundsOfStaff(const VoiceTable& t, int staff)
{
    QDomDocument dom;
    EXPECT_TRUE(dom.setContent(t.xml()));
    QDomElement e = dom.documentElement().firstChildElement("staves").firstChildElement("staffLayout");
    for (int i = 0; i < staff; ++i)
        e = e.nextSiblingElement("staffLayout");
    QVector<QDomElement> sounds;
    for (QDomElement s = e.firstChildElement("sound"); !s.isNull(); s = s.nextSiblingElement("sound"))
        sounds.append(s);
    return sounds;
}

// Each test gets its own QTemporaryDir, removed with the fixture, so file names such as s.mrvx can
// repeat between tests.
class VoiceFiles : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

// Saving with true writes the values with the score; on loading everything matches except
// recog.active, which comes back true though it was saved false.
TEST_F(VoiceFiles, SetUpWithValuesComesBackExceptTheActiveFlag)
{
    VoiceTable saved = tableOf(twoStaves);
    saved.setVoiceColors({QColor("#123456"), QColor("#abcdef"), QColor("#00ff00")});
    saved.values()[0].recog.active = false;
    saved.values()[0].recog.chords = true;
    saved.values()[1].recog.minPitch = 40;
    saved.values()[2].quant.raster = 16;
    QString error;
    ASSERT_TRUE(saved.save(path("a.mrvsnt"), true, error)) << error.toStdString();

    VoiceTable loaded;
    ASSERT_TRUE(loaded.load(path("a.mrvsnt"), error)) << error.toStdString();
    EXPECT_EQ(loaded.staffVoiceCounts, (QVector<int>{2, 1}));
    EXPECT_EQ(loaded.staffDescriptions, saved.staffDescriptions);
    EXPECT_EQ(loaded.voiceSounds, saved.voiceSounds);
    EXPECT_EQ(loaded.voiceColors, saved.voiceColors);
    EXPECT_TRUE(loaded.values()[0].recog.active) << "the flag is not written";
    // The saved copy is set to true as well, so the remaining values can be compared in one step.
    saved.values()[0].recog.active = true;
    EXPECT_EQ(loaded.values(), saved.values());
}

// Saving with false writes a plain score without values, so loading resets them to defaults and
// takes palette colours for the three voices.
TEST_F(VoiceFiles, SetUpWithoutValuesGivesDefaults)
{
    VoiceTable saved = tableOf(twoStaves);
    saved.setVoiceColors({QColor("#123456"), QColor("#abcdef"), QColor("#00ff00")});
    saved.values()[1].recog.minPitch = 40;
    QString error;
    ASSERT_TRUE(saved.save(path("a.mrvx"), false, error));

    // The written file is opened through the library to check that no score-wide text object was
    // added.
    StaffCoreDoc* doc = scoreLibrary().openDoc(path("a.mrvx"), ".mrvx");
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->drawObjs(-1).isEmpty()) << "a plain score file holds no text object";
    scoreLibrary().closeDoc(doc);

    VoiceTable loaded;
    // A value changed before the load shows that load replaces the values rather than keeping
    // them.
    loaded.values()[0].recog.maxPitch = 50;
    ASSERT_TRUE(loaded.load(path("a.mrvx"), error));
    EXPECT_EQ(loaded.values(), QVector<VoiceValues>(3));
    // Three voices take palette entries 0, 1 and 4, the same choice init makes in voiceTableTest.
    EXPECT_EQ(loaded.voiceColors, paletteColors({0, 1, 4}));
}

TEST_F(VoiceFiles, VoicesPerStaffFollowTheScore)
{
    // The score gives the first staff three voices (kept: two) and the second, which has a
    // single sound element, two voices (the element is copied).
    const QString layout = R"(<layout><staves>
        <staffLayout description="A"><sound instr="1"/><sound instr="2"/><sound instr="3"/></staffLayout>
        <staffLayout description="B"><sound instr="40" volume="70"><x/></sound></staffLayout>
        <staffLayout description="C"/>
        </staves></layout>)";
    // Staff C has no sound element and ends with no voices although the score gives it one, so the
    // four values match 2 + 2 + 0.
    writeScore(path("s.mrvx"), layout, {3, 2, 1});
    VoiceTable t;
    QString error;
    ASSERT_TRUE(t.load(path("s.mrvx"), error)) << error.toStdString();
    EXPECT_EQ(t.staffVoiceCounts, (QVector<int>{2, 2, 0}));
    // The kept sounds are the first ones: the second sound of staff A still has instr 2.
    EXPECT_EQ(soundsOfStaff(t, 0).at(1).attribute("instr"), "2");
    const QVector<QDomElement> copied = soundsOfStaff(t, 1);
    ASSERT_EQ(copied.size(), 2);
    EXPECT_EQ(copied[1].attribute("volume"), "70");
    EXPECT_FALSE(copied[1].firstChildElement("x").isNull()) << "a deep copy";
    EXPECT_EQ(t.values().size(), 4);
}

// Loading drops attributes and children listed here (singlePart, suppressSingle,
// suppressSingleVoices, percussion, entryAssignment, outputAssignment), while defaultClef and an
// unknown child such as keep stay.
TEST_F(VoiceFiles, SettingsOfOtherProgramsAreDropped)
{
    const QString layout = R"(<layout singlePart="1"><staves>
        <staffLayout description="A">
         <notation defaultClef="bass" suppressSingle="1" suppressSingleVoices="1"/>
         <sound instr="1" percussion="true"><entryAssignment/><outputAssignment/><keep/></sound>
        </staffLayout></staves></layout>)";
    writeScore(path("s.mrvx"), layout, {1});
    VoiceTable t;
    QString error;
    ASSERT_TRUE(t.load(path("s.mrvx"), error));
    QDomDocument dom;
    ASSERT_TRUE(dom.setContent(t.xml()));
    const QDomElement root = dom.documentElement();
    EXPECT_FALSE(root.hasAttribute("singlePart"));
    const QDomElement staff = root.firstChildElement("staves").firstChildElement("staffLayout");
    const QDomElement notation = staff.firstChildElement("notation");
    EXPECT_EQ(notation.attribute("defaultClef"), "bass");
    EXPECT_FALSE(notation.hasAttribute("suppressSingle"));
    EXPECT_FALSE(notation.hasAttribute("suppressSingleVoices"));
    const QDomElement sound = staff.firstChildElement("sound");
    EXPECT_FALSE(sound.hasAttribute("percussion"));
    EXPECT_TRUE(sound.firstChildElement("entryAssignment").isNull());
    EXPECT_TRUE(sound.firstChildElement("outputAssignment").isNull());
    EXPECT_FALSE(sound.firstChildElement("keep").isNull());
}

// The values travel in the score-wide text object: the text must begin with the marker in exactly
// its case, followed by a JSON array with one object per voice. When the marker is found, each
// voice takes what it can read and defaults otherwise; when it is not, the text is ignored and the
// colours come from the palette.
TEST_F(VoiceFiles, DamagedOrShortValuesGiveDefaultsVoiceByVoice)
{
    const QString layout = R"(<layout><staves>
        <staffLayout description="A"><sound instr="1"/><sound instr="1"/></staffLayout>
        <staffLayout description="B"><sound instr="1"/></staffLayout></staves></layout>)";
    const QString marker = VoiceTable::valuesMarker;
    // An array of one entry: voice 0 gets colour #010203 and minPitch 30, and voices 1 and 2 keep
    // defaults.
    const QString oneVoice = marker + "\n[{\"color\": \"#010203\", \"voiceValues\": {\"recog\": {\"minPitch\": 30}}}]";
    struct Case
    {
        const char* what;
        QString text;
        QVector<QColor> colors;  // expected
        int firstMinPitch;
    };
    const QVector<QColor> palette = paletteColors({0, 1, 4});
    // Traced from the expectations: a recognised marker with broken or non-array JSON leaves all
    // colours as invalid QColor(), while a marker alone or one not recognised gives palette 0, 1,
    // 4; minPitch 21 is the default.
    const Case cases[] = {
        {"array shorter than the voices", oneVoice, {QColor("#010203"), QColor(), QColor()}, 30},
        {"no JSON", marker + "\n{[", {QColor(), QColor(), QColor()}, 21},
        {"a JSON object, no array", marker + "\n{}", {QColor(), QColor(), QColor()}, 21},
        {"marker alone", marker, palette, 21},
        {"marker not at the start", " " + oneVoice, palette, 21},
        {"marker in other case", oneVoice.toLower(), palette, 21},
    };
    for (const Case& c : cases) {
        // Each case rewrites v.mrvx with two voices on the first staff, one on the second, and the
        // case's text.
        writeScore(path("v.mrvx"), layout, {2, 1}, &c.text);
        VoiceTable t;
        QString error;
        ASSERT_TRUE(t.load(path("v.mrvx"), error)) << c.what;
        EXPECT_EQ(t.voiceColors, c.colors) << c.what;
        EXPECT_EQ(t.values()[0].recog.minPitch, c.firstMinPitch) << c.what;
        // Voice 1 is default in every case, also when the array named only voice 0.
        EXPECT_EQ(t.values()[1], VoiceValues()) << c.what;
        EXPECT_EQ(t.values().size(), 3) << c.what;
    }
}

TEST_F(VoiceFiles, UnreadableFilesLeaveTheTableAlone)
{
    QFile garbage(path("garbage.mrvx"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("\x01\x02 not a score");
    garbage.close();
    // A score file whose layout text is no XML at all.
    QFile badLayout(path("badLayout.mrvx"));
    ASSERT_TRUE(badLayout.open(QIODevice::WriteOnly));
    // The outer file is well-formed, but its layout element holds escaped text that parses to an
    // unclosed tag.
    badLayout.write("<mrvScore version=\"1\"><template voicesInForce=\"\"/><layout>&lt;layout</layout></mrvScore>");
    badLayout.close();

    // Three ways to fail: no file, bytes that are no score, and a score whose layout is no XML.
    for (const QString name : {"missing.mrvx", "garbage.mrvx", "badLayout.mrvx"}) {
        VoiceTable t = tableOf(twoStaves);
        t.values()[0].recog.minPitch = 33;
        // The copy, made after minPitch is changed, is compared by operator== after the failed
        // load; the error text must also be set.
        const VoiceTable before = t;
        QString error;
        EXPECT_FALSE(t.load(path(name), error)) << name.toStdString();
        EXPECT_FALSE(error.isEmpty()) << name.toStdString();
        EXPECT_EQ(t, before) << name.toStdString();
    }
}

// Save must report a reason both when the folder path does not exist and when the target name is
// taken by a folder.
TEST_F(VoiceFiles, FailedSaveReportsTheReason)
{
    const VoiceTable t = tableOf(twoStaves);
    // The folder is named like a score file, so only its being a folder can make the save fail.
    ASSERT_TRUE(QDir(dir.path()).mkdir("aFolder.mrvx"));
    for (const QString name : {"no/such/folder/a.mrvx", "aFolder.mrvx"}) {
        QString error;
        EXPECT_FALSE(t.save(path(name), true, error)) << name.toStdString();
        EXPECT_FALSE(error.isEmpty()) << name.toStdString();
    }
}

// templateName is empty outside 0 to TemplateCount - 1; group starts are 5, 8 and 10, and -1 and
// TemplateCount are no start.
TEST(VoiceTemplates, NamesAndGroups)
{
    EXPECT_TRUE(VoiceTable::templateName(-1).isEmpty());
    EXPECT_TRUE(VoiceTable::templateName(VoiceTable::TemplateCount).isEmpty());
    EXPECT_EQ(VoiceTable::templateName(0), "Klavier (eine Stimme pro Zeile)");
    EXPECT_EQ(VoiceTable::templateName(13), "Chor");
    for (int i = -1; i <= VoiceTable::TemplateCount; ++i)
        EXPECT_EQ(VoiceTable::isTemplateGroupBegin(i), i == 5 || i == 8 || i == 10) << i;
}

// Each template is checked against a row of expected staves, voices per staff, palette indices,
// lowest pitches, chord maxima and transpositions per staff.
TEST(VoiceTemplates, EveryTemplateHasItsVoicesAndValues)
{
    struct Expected
    {
        QStringList staves;
        QVector<int> voicesPerStaff;
        QVector<int> colors;
        QVector<int> minPitches;
        QVector<int> maxTones;  // 0: chords off
        QVector<int> transpositions;
    };
    const QStringList quartet = {"Violine 1", "Violine 2", "Viola", "Violoncello"};
    const QStringList piano = {"Klavier R", "Klavier L"};
    // The array is sized by TemplateCount, so its rows follow the template indices 0 to 13.
    const Expected expected[VoiceTable::TemplateCount] = {
        {piano, {1, 1}, {0, 4}, {55, 21}, {0, 0}, {0, 0}},
        {piano, {2, 2}, {0, 1, 2, 4}, {55, 55, 21, 21}, {0, 0, 0, 0}, {0, 0}},
        {piano, {1, 1}, {0, 4}, {55, 21}, {2, 0}, {0, 0}},
        {piano, {1, 1}, {0, 4}, {55, 21}, {3, 3}, {0, 0}},
        {piano, {1, 1}, {0, 4}, {55, 21}, {4, 4}, {0, 0}},
        {{"Violine", "Viola", "Violoncello"}, {1, 1, 1}, {0, 2, 4}, {55, 48, 36}, {0, 0, 0}, {0, 0, 0}},
        {quartet, {1, 1, 1, 1}, {0, 1, 2, 4}, {55, 55, 48, 36}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {quartet + QStringList{"Kontrabass"}, {1, 1, 1, 1, 1}, {0, 1, 2, 3, 4}, {55, 55, 48, 36, 24},
         {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {{"Trompete 1", "Trompete 2", "Posaune 1", "Posaune 2"}, {1, 1, 1, 1}, {0, 1, 2, 4}, {55, 55, 36, 36},
         {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{"Flöte", "Oboe", "Klarinette", "Horn", "Fagott"}, {1, 1, 1, 1, 1}, {0, 1, 2, 3, 4}, {60, 59, 50, 48, 34},
         {0, 0, 0, 0, 0}, {0, 0, -2, -7, 0}},
        {{"Stimme"}, {1}, {0}, {21}, {0}, {0}},
        {{"Gitarre"}, {2}, {0, 4}, {40, 40}, {2, 2}, {0}},
        {{"Manual R", "Manual L", "Pedal"}, {1, 1, 1}, {0, 4, 3}, {55, 36, 21}, {3, 3, 0}, {0, 0, 0}},
        {{"Sopran", "Alt", "Tenor", "Bass"}, {1, 1, 1, 1}, {0, 1, 2, 4}, {60, 55, 48, 40}, {0, 0, 0, 0},
         {0, 0, 0, 0}},
    };
    // Braced piano and organ, bracketed ensembles, nothing around a single staff.
    const int groups[VoiceTable::TemplateCount] = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0, 0, 1, 2};
    for (int i = 0; i < VoiceTable::TemplateCount; ++i) {
        const VoiceTable& t = VoiceTable::templateTab(i);
        const Expected& e = expected[i];
        // The layout text is parsed on its own to check the group symbol of the first staff and
        // that the last staff's barline does not run through.
        const ScoreLayoutInfo layout = StaffCoreLayout::parse(t.xml().toUtf8());
        ASSERT_EQ(layout.staves.size(), t.staffCount) << i;
        EXPECT_EQ(layout.staves.first().group.symbol, groups[i]) << i;
        EXPECT_FALSE(layout.staves.last().barlineThrough) << i;
        EXPECT_EQ(t.staffDescriptions, e.staves) << i;
        EXPECT_EQ(t.staffVoiceCounts, e.voicesPerStaff) << i;
        EXPECT_EQ(t.staffTranspositions, e.transpositions) << i;
        EXPECT_EQ(t.voiceColors, paletteColors(std::vector<int>(e.colors.begin(), e.colors.end()))) << i;
        ASSERT_EQ(t.values().size(), t.voiceCount) << i;
        for (int v = 0; v < t.voiceCount; ++v) {
            const NeuroRecogVoice& r = t.values()[v].recog;
            EXPECT_EQ(r.minPitch, e.minPitches[v]) << i << " voice " << v;
            EXPECT_LT(r.minPitch, r.maxPitch) << i << " voice " << v;
            // A maximum of 0 means chords off; otherwise chords must be on with that maximum and
            // limited to long durations.
            EXPECT_EQ(r.chords, e.maxTones[v] > 0) << i << " voice " << v;
            if (r.chords) {
                EXPECT_EQ(r.chordsMaxTones, e.maxTones[v]) << i << " voice " << v;
                EXPECT_TRUE(r.chordsOnlyLongDur);
            }
            EXPECT_TRUE(r.active);
            // Quantisation stays at the VoiceValues default, which defers to the document.
            EXPECT_EQ(t.values()[v].quant, VoiceValues().quant);
        }
    }
}

// templateIndex gives the template the table equals, or -1; user data and colours are ignored, but
// a changed value or voice sound breaks the match.
TEST(VoiceTemplates, SetTemplateIsRecognisedUntilItChanges)
{
    VoiceTable t;
    EXPECT_EQ(t.templateIndex(), -1);
    t.setTemplate(3);
    EXPECT_EQ(t.templateIndex(), 3);
    const QVariant userData(42);
    t.values()[0].userData = userData;
    t.setVoiceColors(paletteColors({3, 3}));
    EXPECT_EQ(t.templateIndex(), 3) << "user data and colours do not count";
    t.values()[1].recog.chordsMaxTones = 4;
    EXPECT_EQ(t.templateIndex(), -1);

    // Templates 2 to 4 share the piano layout and differ only in values.
    t.setTemplate(2);
    // Templates 2 to 4 share a layout, so only the values tell 2 from 3.
    EXPECT_EQ(t.templateIndex(), 2);
    ScoreSoundSound sound = t.voiceSounds[0];
    sound.volume = 50;
    t.setVoiceSound(0, sound);
    EXPECT_EQ(t.templateIndex(), -1);
}

// setTemplate does not take the template's colours: the organ template holds 0, 4, 3, while the
// table gets 0, 1, 4, the default for three voices.
TEST(VoiceTemplates, SetTemplateTakesDefaultColours)
{
    VoiceTable t;
    t.setTemplate(12);
    EXPECT_EQ(t.voiceColors, paletteColors({0, 1, 4}));
    EXPECT_EQ(VoiceTable::templateTab(12).voiceColors, paletteColors({0, 4, 3}));
}

// The template list is built once per process in the language then in force, so every
// language is checked in a process of its own.
class VoiceTemplatesLanguage : public ::testing::TestWithParam<std::pair<const char*, const char*>>
{
};

// EXPECT_EXIT runs the block in a child process; with the threadsafe style the child re-runs the
// test binary, so it starts with no template list built. For en the German name is expected, as
// the test name says a language falls back to German.
TEST_P(VoiceTemplatesLanguage, FilesOfTheLanguageOrGerman)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString language = GetParam().first;
    const QString firstStaff = GetParam().second;
    EXPECT_EXIT(
        {
            setResourceLanguage(language);
            const VoiceTable& organ = VoiceTable::templateTab(12);
            const bool ok = VoiceTable::templateTab(0).staffDescriptions.value(0) == firstStaff
                         && organ.voiceCount == 3;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Each pair is a language code and the expected name of the first staff of template 0.
INSTANTIATE_TEST_SUITE_P(Languages, VoiceTemplatesLanguage,
                         ::testing::Values(std::make_pair("de", "Klavier R"), std::make_pair("fi", "Piano O"),
                                           std::make_pair("en", "Klavier R")));

// Score files made to harm the reader: a layout nested deeper than the stack holds, a tempo
// that no integer holds, and one voice block repeated ten thousand times (6 MB). Each is
// refused with the damaged-file message at the fault, and the open set-up stays as it was.
TEST_F(VoiceFiles, HostileScoreFilesAreRefusedAndTheSetUpStays)
{
    // Each hostile file is spliced from a plain score saved from twoStaves, so only the planted
    // fault differs from a file that loads.
    const VoiceTable good = tableOf(twoStaves);
    QString error;
    ASSERT_TRUE(good.save(path("good.mrvx"), false, error)) << qPrintable(error);
    QFile goodFile(path("good.mrvx"));
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = goodFile.readAll();
    // Both splice points must exist, or replace would leave the bytes unchanged and the case would
    // test nothing.
    ASSERT_TRUE(bytes.contains("<staves>") && bytes.contains("</mrvScore>"));

    QByteArray chords;
    for (int i = 0; i < 10; ++i)
        chords += "  <chord start=\"0\" step=\"2\" flags=\"0\"><note pitch=\"60\" alter=\"0\"/></chord>\n";
    // One block of ten chords for staff 0, voice 0; repeated, it names the same voice many times
    // over.
    const QByteArray voice = " <voice staff=\"0\" voice=\"0\">\n" + chords + " </voice>\n";
    struct Case
    {
        const char* what;
        QByteArray bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"layout nested 50000 deep",
         QByteArray(bytes).replace("<staves>",
                                   "<staves>" + QByteArray("<a>").repeated(50000) + QByteArray("</a>").repeated(50000)),
         "verschachtelt"},
        {"tempo of -2147483648",
         QByteArray(bytes).replace("</mrvScore>",
                                   "<tempo kind=\"0\" tick=\"0\" beatUnit=\"0\" qpm=\"-2147483648\"/>\n</mrvScore>"),
         "qpm"},
        {"voice block 10000 times", QByteArray(bytes).replace("</mrvScore>", voice.repeated(10000) + "</mrvScore>"),
         "mehrfach"},
    };
    for (const Case& c : cases) {
        QFile hostile(path("hostile.mrvx"));
        ASSERT_TRUE(hostile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hostile.write(c.bytes);
        hostile.close();
        VoiceTable t = tableOf(twoStaves);
        t.values()[0].recog.minPitch = 33;
        const VoiceTable before = t;
        // The error text must hold the damaged-file message and the case's reason word, and the
        // table must equal its copy taken before the load.
        EXPECT_FALSE(t.load(path("hostile.mrvx"), error)) << c.what;
        EXPECT_TRUE(error.contains("ist keine gültige Partiturdatei")) << c.what << ": " << qPrintable(error);
        EXPECT_TRUE(error.contains(c.reason)) << c.what << ": " << qPrintable(error);
        EXPECT_EQ(t, before) << c.what;
    }
}
