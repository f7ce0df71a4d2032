/*
 * Checks VoiceTable and VoiceValues in memory: the default piano staff, and init by voice count
 * with palette colours. The tests cover what setXml derives from layout XML (staves, voices,
 * distances, transpositions, sounds, names) and how it refuses malformed text. They also cover
 * writing one voice's sound, per-voice quantisation, recognition and keys, pitch fitting, copying
 * and equality. The JSON form of the values and the binary archive with its version checks are
 * tested too. A small DOM wrapper inspects single elements of a table's layout text, and a
 * translator supplies staff names containing XML special characters.
 */
#include "../music/archiveTestTools.h"
#include "score/ColorPalette.h"
#include "score/VoiceTable.h"
#include "voiceTestTools.h"
#include "score/VoiceValues.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTranslator>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Three staves: a piano of two voices, a clarinet in B flat of two voices whose second
// sound has a transposition of its own, and a bass with one voice.
const char* const threeStaves = R"(<score>
 <distances><staffLines normal="2"/><systems top="6" between="3"/></distances>
 <staves>
  <staffLayout description="Klavier R">
   <distances top="4" bottom="5" group="2"/>
   <sound instr="1" volume="90" genericSound="hammer.piano.piano"/>
   <sound instr="1" volume="70" panorama="-20"/>
  </staffLayout>
  <staffLayout description="Klarinette">
   <distances top="3" bottom="3"/>
   <sound instr="71" transpose="-2" DataID="Clarinet" device="Synth" preferredChannel="3"/>
   <sound instr="71" transpose="7"/>
  </staffLayout>
  <staffLayout description="Bass">
   <distances top="2" bottom="6" group="5"/>
   <sound instr="32" percussion="TRUE"/>
  </staffLayout>
 </staves>
</score>)";

// Unlike the file tests' helper, the values are not resized here, so after setXml they keep their
// prior count.
VoiceTable tableOf(const char* xml)
{
    VoiceTable t;
    QString error;
    EXPECT_TRUE(t.setXml(xml, &error)) << error.toStdString();
    return t;
}

// The parsed layout of a table, to look at single elements.
struct ParsedLayout
{
    // Parses once in the constructor; staff and sound walk siblings by index and give a null
    // element past the end.
    explicit ParsedLayout(const VoiceTable& t) { EXPECT_TRUE(doc.setContent(t.xml())); }
    QDomElement staff(int index) const
    {
        QDomElement e = doc.documentElement().firstChildElement("staves").firstChildElement("staffLayout");
        for (int i = 0; i < index; ++i)
            e = e.nextSiblingElement("staffLayout");
        return e;
    }
    QDomElement sound(int staffIndex, int index) const
    {
        QDomElement s = staff(staffIndex).firstChildElement("sound");
        for (int i = 0; i < index; ++i)
            s = s.nextSiblingElement("sound");
        return s;
    }
    QString abbrev(int staffIndex) const
    {
        // The abbreviation attribute of the staff's instrument element, empty when the element or
        // attribute is absent.
        return staff(staffIndex).firstChildElement("instrument").attribute("abbrev");
    }
    QDomDocument doc;
};

VoiceValues valuesWith(int minPitch, int raster)
{
    VoiceValues v;
    v.recog.minPitch = minPitch;
    // The cast narrows to unsigned char, so callers keep raster within 0 to 255.
    v.quant.raster = (unsigned char)raster;
    return v;
}

// Staff names with characters that are special in XML, as a translation may bring them.
class QuoteTranslator : public QTranslator
{
public:
    // Answers only the VoiceTable context and two source texts; an empty result lets Qt keep the
    // untranslated text.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) != "VoiceTable")
            return QString();
        // An apostrophe, quotes, an ampersand and angle brackets, all of which must be escaped in
        // XML attributes or text.
        if (QByteArray(source) == "Stimme %1")
            return "Voix d'\"%1\" & <co>";
        if (QByteArray(source) == "St. %1")
            return "V'%1";
        return QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

TEST(ColorPalette, FiveFixedColours)
{
    const char* names[] = {"#c00000", "#00b050", "#7030a0", "#cc6600", "#0070c0"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ColorPalette::inst().color(i), QColor(names[i]));
    // inst returns the same object on every call.
    EXPECT_EQ(&ColorPalette::inst(), &ColorPalette::inst());
}

TEST(VoiceTable, DefaultIsOnePianoStaff)
{
    const VoiceTable t;
    // The layout text of a default table is compared character for character, including its
    // whitespace.
    EXPECT_EQ(t.xml(),
              "<layout>    <distances>        <staffLines small=\"1.2\" normal=\"1.8\" pageObj=\"1.8\"/>"
              "        <systems top=\"8\" between=\"5\"/>    </distances>    <instrumentNames>"
              "        <font face=\"Times New Roman\" height=\"12\" charSet=\"1\"/>    </instrumentNames>"
              "    <staves>        <staffLayout description=\"Stimme 1\">            <notation defaultClef=\"treble\">"
              "                <barlines mode=\"internal\" from=\"3\" to=\"7\"/>            </notation>"
              "            <distances top=\"4\" bottom=\"4\"/>"
              "            <instrument name=\"Stimme 1\" abbrev=\"St. 1\">                <name>Stimme 1</name>"
              "                <abbrev>St. 1</abbrev>            </instrument>"
              "            <sound instr=\"1\" volume=\"80\" genericSound=\"hammer.piano.piano\" DataID=\"Piano\"/>"
              "        </staffLayout>    </staves></layout>");
    EXPECT_EQ(t.staffCount, 1);
    EXPECT_EQ(t.voiceCount, 1);
    EXPECT_EQ(t.staffVoiceCounts, QVector<int>{1});
    EXPECT_EQ(t.staffDescriptions, QStringList{"Stimme 1"});
    EXPECT_EQ(t.voiceColors, paletteColors({4}));
    EXPECT_DOUBLE_EQ(t.staffLineDistMm, 1.8);
    EXPECT_EQ(t.systemTopDist, 8);
    EXPECT_EQ(t.systemBetweenDist, 5);
    EXPECT_EQ(t.staffTopDists, QVector<int>{4});
    EXPECT_EQ(t.staffBottomDists, QVector<int>{4});
    EXPECT_EQ(t.staffGroupDists, QVector<int>{0});
    EXPECT_EQ(t.staffTranspositions, QVector<int>{0});
    ScoreSoundSound piano;
    piano.instrument = 1;
    piano.genericSound = "hammer.piano.piano";
    EXPECT_EQ(t.voiceSounds, QVector<ScoreSoundSound>{piano});
    EXPECT_EQ(t.values(), QVector<VoiceValues>(1));
    // 37.8 mm is 21 units of 1.8 mm: top 8, the staff's 4 + 4, and between 5.
    EXPECT_DOUBLE_EQ(t.systemHeightMm(true, true), 37.8);
    EXPECT_EQ(t.voiceName(0), QString("Stimme 1"));
    EXPECT_EQ(VoiceTable::valuesMarker, QString("MORVANE_SONARIUM_VOICES:"));
}

// init(n) makes n staves of one voice each, named by a translatable pattern; in the cases below
// the voices before the last cycle through palette 0 to 4, and the last takes 4.
TEST(VoiceTable, InitNamesStavesAndColoursVoices)
{
    VoiceTable t;
    t.init(3);
    EXPECT_EQ(t.staffDescriptions, (QStringList{"Stimme 1", "Stimme 2", "Stimme 3"}));
    EXPECT_EQ(ParsedLayout(t).abbrev(2), QString("St. 3"));
    EXPECT_EQ(t.voiceColors, paletteColors({0, 1, 4}));
    EXPECT_EQ(t.values().size(), 3);

    const struct { int voices; std::vector<int> colors; } cases[] = {
        {1, {4}}, {2, {0, 4}}, {6, {0, 1, 2, 3, 4, 4}}, {7, {0, 1, 2, 3, 4, 0, 4}}};
    for (const auto& c : cases) {
        t.init(c.voices);
        EXPECT_EQ(t.voiceColors, paletteColors(c.colors)) << c.voices;
        // queryNiceColors gives the same colours init chose.
        EXPECT_EQ(t.queryNiceColors(), t.voiceColors);
    }

    // init(0) leaves no staves or voices, so the height holds only top and between distances.
    t.init(0);
    EXPECT_EQ(t.staffCount, 0);
    EXPECT_EQ(t.voiceCount, 0);
    EXPECT_TRUE(t.voiceColors.isEmpty());
    EXPECT_TRUE(t.voiceSounds.isEmpty());
    EXPECT_TRUE(t.values().isEmpty());
    EXPECT_TRUE(t.staffGroupDists.isEmpty());
    EXPECT_DOUBLE_EQ(t.systemHeightMm(true, true), (8 + 5) * 1.8);
    EXPECT_DOUBLE_EQ(t.systemHeightMm(false, false), 1.8); // at least one unit
}

// A QCoreApplication must exist for installTranslator; the translator is removed right after init,
// so the names were fixed when they were made.
TEST(VoiceTable, TranslatedNamesWithXmlCharactersStayValid)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);
    QuoteTranslator tr;
    QCoreApplication::installTranslator(&tr);
    VoiceTable t;
    t.init(2);
    QCoreApplication::removeTranslator(&tr);

    EXPECT_EQ(t.staffCount, 2);
    EXPECT_EQ(t.staffDescriptions.value(1), QString("Voix d'\"2\" & <co>"));
    // ParsedLayout parses the layout text as XML, which shows the special characters were escaped
    // in the names.
    EXPECT_EQ(ParsedLayout(t).abbrev(1), QString("V'2"));
}

TEST(VoiceTable, DerivesStavesVoicesAndDistances)
{
    const VoiceTable t = tableOf(threeStaves);
    // threeStaves gives 2 + 2 + 1 = 5 voices.
    EXPECT_EQ(t.staffCount, 3);
    EXPECT_EQ(t.voiceCount, 5);
    EXPECT_EQ(t.staffVoiceCounts, (QVector<int>{2, 2, 1}));
    // The second sound's transposition plays no part.
    EXPECT_EQ(t.staffTranspositions, (QVector<int>{0, -2, 0}));
    EXPECT_EQ(t.staffTopDists, (QVector<int>{4, 3, 2}));
    EXPECT_EQ(t.staffBottomDists, (QVector<int>{5, 3, 6}));
    EXPECT_EQ(t.staffGroupDists, (QVector<int>{2, 0, 0})); // the last staff's 5 is dropped
    EXPECT_EQ(t.voiceColors, paletteColors({0, 1, 2, 3, 4}));
    EXPECT_EQ(t.values().size(), 1); // values are not resized by the layout

    EXPECT_EQ(t.voiceSounds[1].volume, 70);
    EXPECT_EQ(t.voiceSounds[1].panorama, -20);
    EXPECT_EQ(t.voiceSounds[2].device, QString("Synth"));
    EXPECT_EQ(t.voiceSounds[2].preferredChannel, 3);
    // The clarinet's first sound has no volume attribute, so the default 80 is taken.
    EXPECT_EQ(t.voiceSounds[2].volume, 80);
    EXPECT_TRUE(t.voiceSounds[4].percussion);
    EXPECT_FALSE(t.voiceSounds[0].percussion);

    // A staff with several voices numbers them in brackets; a single voice takes the staff name
    // alone.
    const char* names[] = {"Klavier R (1)", "Klavier R (2)", "Klarinette (1)", "Klarinette (2)", "Bass"};
    for (int v = 0; v < 5; ++v)
        EXPECT_EQ(t.voiceName(v), QString(names[v]));

    // Voice to staff and back.
    const struct { int voice, staff, inStaff; } places[] = {
        {0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {4, 2, 0}, {5, 3, 1}, {-1, 3, 1}};
    for (const auto& p : places) {
        int staff = -9, inStaff = -9;
        t.getStaffFromVoice(p.voice, staff, inStaff);
        EXPECT_EQ(staff, p.staff) << p.voice;
        EXPECT_EQ(inStaff, p.inStaff) << p.voice;
        if (p.voice >= 0 && p.voice < 5) {
            EXPECT_EQ(t.voiceFromStaff(staff, inStaff), p.voice);
        }
    }
    // voiceFromStaff adds the index in staff to the staff's first voice without a bound: staff 0
    // with 7 gives 0 + 7 = 7.
    EXPECT_EQ(t.voiceFromStaff(2, 0), 4);
    EXPECT_EQ(t.voiceFromStaff(0, 7), 7);
    // Just past the last staff: where voices appended to the layout begin.
    EXPECT_EQ(t.voiceFromStaff(3, 0), 5);

    VoiceTable empty;
    empty.init(0);
    int staff = -9, inStaff = -9;
    // With no voices, staff is set to 0 and inStaff keeps the caller's -9.
    empty.getStaffFromVoice(0, staff, inStaff);
    EXPECT_EQ(staff, 0);
    EXPECT_EQ(inStaff, -9);

    // Geometry in units of 2 mm: staves take 4+5+2, 3+3+0 and 2+6+0 units.
    EXPECT_DOUBLE_EQ(t.systemHeightMm(true, true), (6 + 3 + 11 + 6 + 8) * 2.0);
    EXPECT_DOUBLE_EQ(t.systemHeightMm(false, true), (3 + 11 + 6 + 8) * 2.0);
    EXPECT_DOUBLE_EQ(t.systemHeightMm(true, false), (6 + 11 + 6 + 8) * 2.0);
    // Staff 2 begins below the top 6 and staves 0 and 1 (11 + 6), 23 units or 46 mm, and ends
    // after its own 2 + 6, 31 units or 62 mm; staff 0 without the top spans 0 to 4 + 5 = 9 units,
    // 18 mm.
    double top = 0, bottom = 0;
    t.getStaffYAreaMm(2, top, bottom, true);
    EXPECT_DOUBLE_EQ(top, (6 + 11 + 6) * 2.0);
    EXPECT_DOUBLE_EQ(bottom, (6 + 11 + 6 + 2 + 6) * 2.0);
    t.getStaffYAreaMm(0, top, bottom, false);
    EXPECT_DOUBLE_EQ(top, 0.0);
    EXPECT_DOUBLE_EQ(bottom, 18.0);
}

TEST(VoiceTable, AttributesParseWithDefaultsAndWithoutLocale)
{
    // A German default locale is set around setXml to show that numbers parse in C form only; it
    // is reset to C at once so later tests are not affected.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const VoiceTable t = tableOf(R"(<x>
        <distances><staffLines normal="1,5"/><systems top="drei" between=" 7 "/></distances>
        <staves>
          <staffLayout><distances top="2.5"/><sound volume="laut" percussion="yes" transpose="x"/></staffLayout>
          <staffLayout description="B"><sound instr="9"/></staffLayout>
          <staffLayout description="Leer"/>
        </staves></x>)");
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(t.staffLineDistMm, 0.0); // a decimal comma does not parse
    EXPECT_EQ(t.systemTopDist, 0);
    // Surrounding spaces are accepted ("7" parses), but a word gives 0; a missing volume gives 80,
    // and "yes" for percussion is false, while "TRUE" in threeStaves counts as true.
    EXPECT_EQ(t.systemBetweenDist, 7);
    EXPECT_EQ(t.staffDescriptions, (QStringList{"", "B", "Leer"}));
    EXPECT_EQ(t.staffTopDists, (QVector<int>{0, 0, 0}));
    EXPECT_EQ(t.staffBottomDists, (QVector<int>{0, 0, 0}));
    EXPECT_EQ(t.staffVoiceCounts, (QVector<int>{1, 1, 0}));
    EXPECT_EQ(t.staffTranspositions, (QVector<int>{0, 0, 0}));
    EXPECT_EQ(t.voiceSounds[0].volume, 0);
    EXPECT_FALSE(t.voiceSounds[0].percussion);
    EXPECT_EQ(t.voiceSounds[1].instrument, 9);
    EXPECT_EQ(t.voiceSounds[1].volume, 80);

    const struct { const char* normal; double mm; } numbers[] = {
        {"1.8", 1.8}, {"nan", 0.0}, {"inf", 0.0}, {"1e400", 0.0}, {"", 0.0}};
    for (const auto& n : numbers) {
        const QString xml = QString("<l><distances><staffLines normal=\"%1\"/></distances></l>").arg(n.normal);
        VoiceTable u;
        ASSERT_TRUE(u.setXml(xml));
        EXPECT_EQ(u.staffLineDistMm, n.mm) << n.normal;
    }
}

TEST(VoiceTable, MalformedLayoutIsRefusedAndChangesNothing)
{
    VoiceTable t = tableOf(threeStaves);
    t.values() = QVector<VoiceValues>(5, valuesWith(40, 16));
    const VoiceTable before = t;

    // Nesting 100000 elements deep must be refused like the broken texts.
    QString deep = "<l><staves><staffLayout><sound/>";
    for (int i = 0; i < 100000; ++i)
        deep += "<d>";
    for (int i = 0; i < 100000; ++i)
        deep += "</d>";
    deep += "</staffLayout></staves></l>";

    const QString bad[] = {"", "<layout><staves>", "no xml at all", "<a></b>", deep};
    for (const QString& xml : bad) {
        QString error;
        EXPECT_FALSE(t.setXml(xml, &error)) << xml.left(40).toStdString();
        EXPECT_FALSE(error.isEmpty());
        // Each refused text leaves the table equal to before, still with five voices and five
        // sounds.
        EXPECT_EQ(t, before);
        EXPECT_EQ(t.voiceCount, 5);
        EXPECT_EQ(t.voiceSounds.size(), 5);
    }

    // Well-formed XML without staves is a table without voices.
    EXPECT_TRUE(t.setXml("<layout/>"));
    EXPECT_EQ(t.staffCount, 0);
    EXPECT_EQ(t.voiceCount, 0);
    // The values keep their count of five, as after any setXml.
    EXPECT_EQ(t.values().size(), 5);
}

TEST(VoiceTable, SetVoiceSoundWritesOnlyThatVoice)
{
    VoiceTable t = tableOf(threeStaves);
    ScoreSoundSound s;
    s.instrument = 200; // beyond the MIDI programs
    s.volume = 100;
    s.panorama = 0;
    s.sample = "Oboe 2";
    s.preferredChannel = 9;
    // Voice 2 is the clarinet's first sound, staff 1 sound 0.
    t.setVoiceSound(2, s);

    const ParsedLayout written(t);
    const QDomElement e = written.sound(1, 0);
    // The out-of-range instrument is written as 0, while voiceSounds keeps 200 as given.
    EXPECT_EQ(e.attribute("instr"), QString("0"));
    EXPECT_EQ(e.attribute("volume"), QString("100"));
    EXPECT_EQ(e.attribute("sample"), QString("Oboe 2"));
    EXPECT_EQ(e.attribute("preferredChannel"), QString("9"));
    // Attributes not set in the new sound are removed, but transpose and DataID, which
    // setVoiceSound leaves alone, stay.
    EXPECT_FALSE(e.hasAttribute("device"));
    EXPECT_FALSE(e.hasAttribute("panorama"));
    EXPECT_FALSE(e.hasAttribute("percussion"));
    EXPECT_FALSE(e.hasAttribute("genericSound"));
    EXPECT_EQ(e.attribute("transpose"), QString("-2"));
    EXPECT_EQ(e.attribute("DataID"), QString("Clarinet"));
    EXPECT_EQ(t.voiceSounds[2], s);
    // The canonical text lists attributes by name.
    EXPECT_TRUE(t.xml().contains(R"(<sound DataID="Clarinet" instr="0" preferredChannel="9" sample="Oboe 2" transpose="-2" volume="100"/>)"))
        << t.xml().toStdString();

    // The neighbours keep their sounds, also when derived afresh.
    const VoiceTable original = tableOf(threeStaves);
    VoiceTable rederived;
    ASSERT_TRUE(rederived.setXml(t.xml()));
    for (int v : {0, 1, 3, 4})
        EXPECT_EQ(rederived.voiceSounds[v], original.voiceSounds[v]) << v;
    EXPECT_EQ(rederived.staffTranspositions, original.staffTranspositions);

    // Percussion, panorama and device are written when set, and removed again.
    ScoreSoundSound drums;
    drums.percussion = true;
    drums.panorama = -64;
    drums.device = "Synth";
    t.setVoiceSound(4, drums);
    const QDomElement set = ParsedLayout(t).sound(2, 0);
    EXPECT_EQ(set.attribute("percussion"), QString("true"));
    EXPECT_EQ(set.attribute("panorama"), QString("-64"));
    EXPECT_EQ(set.attribute("device"), QString("Synth"));
    // Writing a default sound removes the three attributes again.
    t.setVoiceSound(4, ScoreSoundSound());
    const ParsedLayout reset(t);
    for (const char* name : {"percussion", "panorama", "device"})
        EXPECT_FALSE(reset.sound(2, 0).hasAttribute(name)) << name;
}

TEST(VoiceTable, QuantisationRecognitionAndKeysPerVoice)
{
    // A raster of 255 makes a voice take the document's settings whole; any other raster keeps the
    // voice's own quantisation.
    VoiceTable t = tableOf(threeStaves);
    CQuantSettings doc;
    doc.raster = 16;
    doc.minChordTimeMs = 50;
    VoiceValues own = valuesWith(30, 8);
    own.quant.minChordTimeMs = -1; // a marker in another field does not defer
    VoiceValues deferring = valuesWith(50, 255);
    deferring.quant.rest0 = 4;
    // Only two values are set for five voices, and only voices 0 and 1 are asked.
    t.setValues({own, deferring});
    EXPECT_EQ(t.effVoiceQuant(0, doc), own.quant);
    EXPECT_EQ(t.effVoiceQuant(1, doc), doc);

    // recogVoices gives one entry per value, not per voice.
    const QVector<NeuroRecogVoice> recog = t.recogVoices();
    ASSERT_EQ(recog.size(), 2);
    EXPECT_EQ(recog[0].minPitch, 30);
    EXPECT_EQ(recog[1].minPitch, 50);

    // The clarinet sounds two semitones below its notes: C major is written in D major.
    EXPECT_EQ(t.staffKey(1, CMusicKey(0, false)).fifths, 2);
    EXPECT_EQ(t.staffKey(0, CMusicKey(-3, true)), CMusicKey(-3, true));
    // A transpose at the int minimum still yields a key, by reducing the semitones mod 12.
    const VoiceTable far = tableOf(R"(<l><staves><staffLayout><sound transpose="-2147483648"/></staffLayout></staves></l>)");
    EXPECT_EQ(far.staffKey(0, CMusicKey(0, false)).fifths, -4); // -2^31 is 4 semitones up, mod 12
}

TEST(VoiceTable, MakeValidFitsPitchRanges)
{
    VoiceTable t;
    t.init(2);
    t.values()[0].recog.minPitch = 21;
    t.values()[0].recog.maxPitch = 108;
    t.values()[1].recog.minPitch = 100;
    t.values()[1].recog.maxPitch = 110;
    // makeValid clamps both bounds into 30 to 90: 21 to 108 becomes 30 to 90, and 100 to 110
    // collapses to 90 to 90.
    t.makeValid(30, 90);
    EXPECT_EQ(t.values()[0].recog.minPitch, 30);
    EXPECT_EQ(t.values()[0].recog.maxPitch, 90);
    EXPECT_EQ(t.values()[1].recog.minPitch, 90);
    EXPECT_EQ(t.values()[1].recog.maxPitch, 90);
}

TEST(VoiceTable, CopiesAndComparison)
{
    VoiceTable source = tableOf(threeStaves);
    source.setValues(QVector<VoiceValues>(5, valuesWith(40, 16)));
    source.setVoiceColors(paletteColors({4, 4, 4, 4, 4}));

    VoiceTable copy;
    // copyFrom copies layout and values, but the colours become palette 0 to 4 for five voices,
    // not the source's five 4s.
    copy.copyFrom(source);
    EXPECT_EQ(copy, source);
    EXPECT_EQ(copy.voiceColors, paletteColors({0, 1, 2, 3, 4}));

    // User data and colours are no part of equality; layout text and values are.
    VoiceValues withUserData = valuesWith(40, 16);
    withUserData.userData.setValue(true);
    copy.setValues(QVector<VoiceValues>(5, withUserData));
    EXPECT_EQ(copy, source);
    copy.values()[0].recog.chords = true;
    EXPECT_NE(copy, source);
    copy.copyFrom(source);
    copy.values().removeLast();
    EXPECT_NE(copy, source);
    copy.copyFrom(source);
    // A trailing space alone makes the layout text differ, which is enough for inequality.
    copy.setXml(QString(threeStaves) + " ");
    EXPECT_NE(copy, source);
}

TEST(VoiceValues, DefaultsDeferQuantisationToTheDocument)
{
    // A default voice has global quantisation settings, default recognition and no user data.
    const VoiceValues v;
    CQuantSettings glob;
    glob.setGlob();
    EXPECT_EQ(v.quant, glob);
    EXPECT_EQ(v.recog, NeuroRecogVoice());
    EXPECT_FALSE(v.userData.isValid());
}

TEST(VoiceValues, JsonForm)
{
    VoiceValues v = valuesWith(33, 16);
    v.recog.active = false;
    // toJson(true) writes recog.active and toJson(false) leaves it out; both write only the quant
    // and recog members.
    const QJsonObject withActive = v.toJson(true).toObject();
    EXPECT_EQ(withActive.keys(), (QStringList{"quant", "recog"}));
    EXPECT_TRUE(withActive.value("recog").toObject().contains("active"));
    EXPECT_FALSE(v.toJson(false).toObject().value("recog").toObject().contains("active"));
    EXPECT_EQ(withActive.value("quant").toObject().value("raster").toInt(), 16);

    VoiceValues back;
    back.userData = QVariant(42);
    // setFromJson resets the voice before reading, so the user data set above is cleared.
    back.setFromJson(withActive);
    EXPECT_EQ(back, v);
    EXPECT_FALSE(back.recog.active);
    EXPECT_FALSE(back.userData.isValid()); // reset with the rest

    // Missing members keep the voice defaults; the quantisation's markers stay in force.
    const struct { const char* json; int minPitch; int raster; } cases[] = {
        {"{}", 21, 255},
        {R"({"recog": {"minPitch": 40}})", 40, 255},
        {R"({"quant": {"raster": 4}})", 21, 4},
        {"[1, 2]", 21, 255},
    };
    // Each case starts from 60 and 32, so a kept old value would show; an array instead of an
    // object also gives defaults.
    for (const auto& c : cases) {
        VoiceValues r = valuesWith(60, 32);
        const QJsonDocument doc = QJsonDocument::fromJson(c.json);
        r.setFromJson(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
        EXPECT_EQ(r.recog.minPitch, c.minPitch) << c.json;
        EXPECT_EQ(r.quant.raster, c.raster) << c.json;
    }
}

TEST(VoiceValues, ArchiveKeepsUserDataAndRefusesNewerVersions)
{
    VoiceValues v = valuesWith(45, 4);
    v.userData = testUserData(1);
    const QByteArray bytes = storeRecord(v);
    // The record begins with version 1 as four little-endian bytes.
    EXPECT_EQ(bytes.left(4), QByteArray::fromHex("01000000"));
    VoiceValues back;
    EXPECT_TRUE(loadRecord(bytes, back));
    EXPECT_EQ(back, v);
    EXPECT_EQ(testUserDataValue(back.userData), 1);

    // User data of any other type is never made from a file: the record counts as damaged.
    for (const QVariant& foreign : {QVariant(QString("aufgeklappt")), QVariant(QStringList{"a"}), QVariant(7)}) {
        VoiceValues other = v;
        other.userData = foreign;
        VoiceValues untouched;
        EXPECT_FALSE(loadRecord(storeRecord(other), untouched)) << foreign.typeName();
        EXPECT_EQ(untouched, VoiceValues()) << foreign.typeName();
        EXPECT_FALSE(untouched.userData.isValid()) << foreign.typeName();
    }

    // Version 2 throws WrongVersionException and leaves the target default; a record one byte
    // short is refused the same way.
    QByteArray newer = bytes;
    newer[0] = 2;
    VoiceValues untouched;
    EXPECT_THROW(loadRecord(newer, untouched), WrongVersionException);
    EXPECT_EQ(untouched, VoiceValues());
    EXPECT_FALSE(loadRecord(bytes.left(bytes.size() - 1), untouched));
    EXPECT_EQ(untouched, VoiceValues());
}

TEST(VoiceTable, ArchiveRoundTrip)
{
    VoiceTable t = tableOf(threeStaves);
    // The count of values is stored as it is, even when it differs from the voices.
    VoiceValues withUserData = valuesWith(50, 16);
    withUserData.userData = testUserData(1);
    t.setValues({valuesWith(50, 16), withUserData});
    t.setVoiceColors(paletteColors({3, 3, 3, 3, 3}));

    const QByteArray bytes = storeRecord(t);
    VoiceTable back;
    EXPECT_TRUE(loadRecord(bytes, back));
    EXPECT_EQ(back, t);
    EXPECT_EQ(testUserDataValue(back.values()[1].userData), 1);
    // voiceCount comes from the layout, 5, not from the two stored values; colours again fall to
    // palette 0 to 4.
    EXPECT_EQ(back.voiceCount, 5);
    EXPECT_EQ(back.voiceColors, paletteColors({0, 1, 2, 3, 4}));
}

TEST(VoiceTable, DamagedOrNewerArchivesLeaveTheTableUnchanged)
{
    VoiceTable t = tableOf(threeStaves);
    t.setValues(QVector<VoiceValues>(5, valuesWith(50, 16)));
    const QByteArray bytes = storeRecord(t);
    // The value count sits after the version, a four-byte length and two bytes per character of
    // the layout text.
    const int countAt = 4 + 4 + 2 * int(t.xml().size());
    const VoiceTable before;

    QByteArray newer = bytes;
    newer[0] = 2;
    QByteArray newerValue = bytes;
    // countAt + 4 is the first byte of the first stored value, its own version, so a newer value
    // version throws like a newer table version.
    newerValue[countAt + 4] = 2;
    for (const QByteArray& data : {newer, newerValue}) {
        VoiceTable r;
        EXPECT_THROW(loadRecord(data, r), WrongVersionException);
        EXPECT_EQ(r, before);
    }

    auto withCount = [&](const char* hex) {
        QByteArray b = bytes;
        b.replace(countAt, 4, QByteArray::fromHex(hex));
        return b;
    };
    // A record with version 1, layout text that is no XML, and no values.
    const QByteArray badXml = writeBytes([](CArchive& ar) {
        int version = 1, n = 0;
        serInt32(ar, version);
        QString text = "<layout><staves>";
        serString(ar, text);
        serInt32(ar, n);
    });
    // Truncation, a version of 0, a huge or negative count, and one more value than stored (6
    // where 5 follow) must all be refused.
    const struct { const char* what; QByteArray data; } damaged[] = {
        {"truncated", bytes.left(bytes.size() - 3)},
        {"text cut", bytes.left(countAt - 2)},
        {"version 0", QByteArray(4, '\0') + bytes.mid(4)},
        {"huge count", withCount("ffffff7f")},
        {"negative count", withCount("ffffffff")},
        {"one more value than stored", withCount("06000000")},
        {"layout no XML", badXml},
    };
    for (const auto& d : damaged) {
        VoiceTable r;
        EXPECT_FALSE(loadRecord(d.data, r)) << d.what;
        EXPECT_EQ(r, before) << d.what;
        // The refused load leaves r as the default one-voice table.
        EXPECT_EQ(r.voiceCount, 1) << d.what;
    }
}
