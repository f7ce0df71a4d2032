/*
 * Tests the settings records of the neuro recognition. NeuroRecogParams and NeuroRecogVoice go
 * through binary CArchive round trips, and a voice also through its JSON form, checking how
 * out-of-range or damaged stored values are pulled back into range. NeuroRecogVoicesGrouper is
 * checked for clustering voices by instrument group, ordering them by pitch mean and trimming
 * their effective ranges against neighbours. The tone and cluster records are checked for their
 * defaults. Each record has a single serialize method, and stored and loaded run it in write and
 * then read mode over an in-memory buffer.
 */
#include "wave/NeuroRecogParams.h"
#include "wave/NeuroRecogVoice.h"
#include "wave/NeuroRecogVoicesGrouper.h"
#include "wave/NeuroRecogForsch.h"
#include "wave/NeuroRecogTone.h"

#include "CArchive.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTranslator>

#include <cmath>
#include <functional>
#include <limits>

namespace {

template <class T>
QByteArray stored(T record)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QDataStream s(&buf);
    // The second argument selects writing here; loaded passes false to read with the same
    // serialize method.
    CArchive ar(&s, true, true);
    record.serialize(ar);
    return bytes;
}

template <class T>
T loaded(const QByteArray& bytes)
{
    // QBuffer needs a non-const QByteArray, hence the copy.
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    QDataStream s(&buf);
    CArchive ar(&s, false, true);
    T record;
    record.serialize(ar);
    return record;
}

NeuroRecogVoice fromJson(const char* json)
{
    NeuroRecogVoice v;
    v.setFromJson(QJsonDocument::fromJson(json).object());
    return v;
}

NeuroRecogVoice voice(int group, int minPitch, int maxPitch)
{
    NeuroRecogVoice v;
    v.instrGroup = group;
    v.minPitch = minPitch;
    v.maxPitch = maxPitch;
    return v;
}

// Writes a voice record field by field, so that the test can store values the record
// itself would never hold.
QByteArray rawVoice(int group, int minPitch, int maxPitch, double volThreshF)
{
    // The field layout totals 39 bytes and starts with an int32 1, a true flag and the group,
    // matching the stored default voice, so loading reads these values through the record's own
    // serialize.
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QDataStream s(&buf);
    CArchive ar(&s, true, true);
    serInt32O(ar, 1);
    serBool8O(ar, true);
    serInt32O(ar, group);
    serInt32O(ar, minPitch);
    serInt32O(ar, maxPitch);
    serDouble(ar, volThreshF);
    serBool8O(ar, false);
    serInt32O(ar, 3);
    serInt32O(ar, 9);
    serBool8O(ar, true);
    serInt32O(ar, 8);
    return bytes;
}

} // namespace

TEST(NeuroRecogParams, ArchiveFormEqualityAndValidation)
{
    NeuroRecogParams p;
    EXPECT_EQ(p.volThreshF, 1.0);
    EXPECT_EQ(p.sharpness, 2);
    // 16 bytes fits the leading int32 1 plus an 8-byte double and a 4-byte int. The hex shows the
    // int32 stored least significant byte first.
    EXPECT_EQ(stored(p).size(), 16);
    EXPECT_EQ(stored(p).left(4).toHex(), QByteArray("01000000"));

    p.volThreshF = 0.7;
    p.sharpness = 4;
    EXPECT_EQ(loaded<NeuroRecogParams>(stored(p)), p);

    NeuroRecogParams nan;
    nan.volThreshF = std::numeric_limits<double>::quiet_NaN();
    // NaN compares unequal to itself, so a record holding NaN is unequal even to itself.
    EXPECT_NE(nan, nan);
    EXPECT_FALSE(nan.isValid());

    // Stored settings outside the levels are clamped on loading.
    for (int sharpness : {-3, 5, 1000}) {
        NeuroRecogParams bad;
        bad.sharpness = sharpness;
        EXPECT_FALSE(bad.isValid());
        NeuroRecogParams back = loaded<NeuroRecogParams>(stored(bad));
        EXPECT_TRUE(back.isValid()) << sharpness;
        // -3 is raised to 0, and 5 and 1000 are lowered to 4.
        EXPECT_EQ(back.sharpness, sharpness < 0 ? 0 : 4);
    }
}

TEST(NeuroRecogVoice, ArchiveFormRoundTrip)
{
    NeuroRecogVoice def;
    QByteArray bytes = stored(def);
    EXPECT_EQ(bytes.size(), 39);
    // An int32 1, a true flag byte and the default group 2.
    EXPECT_EQ(bytes.left(9).toHex(), QByteArray("010000000102000000"));
    EXPECT_EQ(loaded<NeuroRecogVoice>(bytes), def);

    NeuroRecogVoice v = voice(1, 40, 70);
    v.active = false;
    v.volThreshF = 1.5;
    v.chords = true;
    v.chordsMaxTones = 4;
    v.chordsMaxInterval = 12;
    v.chordsOnlyLongDur = false;
    v.chordsOnlyDurMin = 16;
    EXPECT_EQ(loaded<NeuroRecogVoice>(stored(v)), v);
}

TEST(NeuroRecogVoice, DamagedArchiveValuesAreMadeValid)
{
    struct Case {
        int group, minPitch, maxPitch;
        double volThreshF;
        int wantGroup, wantMin, wantMax;
        double wantVol;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {9, 60, 40, 0.5, 2, 40, 60, 0.5},                 // unknown group, reversed range
        {-1, -500, 1000000, nan, 2, 0, 127, -1.0},        // range beyond MIDI, NaN factor
        {6, 200, 300, 2.0, 6, 127, 127, 2.0},
    };
    // The third case shows that group 6 is kept and that both ends above 127 come back as 127.
    // Every loaded voice must pass isValid.
    for (const Case& c : cases) {
        NeuroRecogVoice v = loaded<NeuroRecogVoice>(rawVoice(c.group, c.minPitch, c.maxPitch, c.volThreshF));
        EXPECT_TRUE(v.isValid());
        EXPECT_EQ(v.instrGroup, c.wantGroup);
        EXPECT_EQ(v.minPitch, c.wantMin);
        EXPECT_EQ(v.maxPitch, c.wantMax);
        EXPECT_EQ(v.volThreshF, c.wantVol);
    }
}

TEST(NeuroRecogVoice, JsonForm)
{
    NeuroRecogVoice def;
    // Without the flag, the "active" key is left out (9 keys instead of 10), and reading such JSON
    // leaves active true. The group is written as an id string, not a number.
    EXPECT_EQ(def.toJson(false).toObject().size(), 9);
    EXPECT_FALSE(def.toJson(false).toObject().contains("active"));
    EXPECT_EQ(def.toJson(true).toObject().size(), 10);
    EXPECT_EQ(def.toJson(true).toObject().value("instrGroup").toString(), QString("INSTRGROUP_NEUTRAL1"));

    NeuroRecogVoice v = voice(1, 36, 84);
    v.active = false;
    v.volThreshF = 0.25;
    v.chords = true;
    v.chordsMaxTones = 2;
    v.chordsMaxInterval = 7;
    v.chordsOnlyLongDur = false;
    v.chordsOnlyDurMin = 4;
    NeuroRecogVoice back;
    back.setFromJson(v.toJson(true));
    EXPECT_EQ(back, v);
    back.setFromJson(v.toJson(false));
    EXPECT_TRUE(back.active);

    // Through the text form of a voice file, too.
    QByteArray text = QJsonDocument(v.toJson(true).toObject()).toJson();
    back.setFromJson(QJsonDocument::fromJson(text).object());
    EXPECT_EQ(back, v);
}

TEST(NeuroRecogVoice, JsonReadingTakesDefaultsAndValidates)
{
    struct Case {
        const char* json;
        int group, minPitch, maxPitch;
    };
    // Absent pitches default to 21..108. 40.5 becomes 41. Ids match only their exact spelling:
    // "wind", a number or a non-object falls back to group 2. Reversed ends are swapped, and
    // ±1e300 and 3e9 are clamped into 0..127 before the swap. A string pitch reads as 0.
    const Case cases[] = {
        {"{\"minPitch\": 40.5}", 2, 41, 108},
        {"{\"instrGroup\": \"WIND\"}", 1, 21, 108},
        {"{\"instrGroup\": \"PIANO\"}", 0, 21, 108},
        {"{\"instrGroup\": \"INSTRGROUP_NEUTRAL5\"}", 6, 21, 108},
        {"{\"instrGroup\": \"wind\"}", 2, 21, 108},
        {"{\"instrGroup\": 1}", 2, 21, 108},
        {"[1, 2, 3]", 2, 21, 108},
        {"{\"minPitch\": 80, \"maxPitch\": 50}", 2, 50, 80},
        {"{\"minPitch\": 1e300, \"maxPitch\": -1e300}", 2, 0, 127},
        {"{\"maxPitch\": 3e9}", 2, 21, 127},
        {"{\"minPitch\": \"x\"}", 2, 0, 108},
    };
    for (const Case& c : cases) {
        NeuroRecogVoice v;
        v.minPitch = 99; // every field is reset first
        QJsonDocument doc = QJsonDocument::fromJson(c.json);
        v.setFromJson(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()));
        EXPECT_EQ(v.instrGroup, c.group) << c.json;
        EXPECT_EQ(v.minPitch, c.minPitch) << c.json;
        EXPECT_EQ(v.maxPitch, c.maxPitch) << c.json;
        EXPECT_TRUE(v.active) << c.json;
        EXPECT_EQ(v.chordsOnlyDurMin, 8) << c.json;
    }
    // These two fields are not held to a range, but values beyond int saturate at the int limits.
    NeuroRecogVoice huge = fromJson("{\"chordsMaxTones\": 1e40, \"chordsOnlyDurMin\": -1e40}");
    EXPECT_EQ(huge.chordsMaxTones, std::numeric_limits<int>::max());
    EXPECT_EQ(huge.chordsOnlyDurMin, std::numeric_limits<int>::min());
}

namespace {

// A language in which the instrument ids are translated.
class IdTranslator : public QTranslator {
public:
    // The empty QString for all other texts leaves them untranslated.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) == "RecogInstr" && QByteArray(source) == "WIND")
            return QString::fromUtf8("BLÄSER");
        if (QByteArray(context) == "RecogInstr" && QByteArray(source) == "PIANO")
            return "KLAVIER";
        return QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

TEST(NeuroRecogVoice, VoiceFilesReadTheSameUnderAnyLanguage)
{
    // The translator needs an application object. It stays alive: destroying it would also end
    // the global thread pool, which the later tests of this program still use.
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    // One application object is created only if none exists, and it is never deleted. argc and
    // argv are static because QCoreApplication keeps referring to them.
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    IdTranslator tr;
    QCoreApplication::installTranslator(&tr);

    // Written under the translation, the ids stay plain.
    EXPECT_EQ(NeuroRecogVoice::instrGroupToId(1), QString("WIND"));
    NeuroRecogVoice wind = voice(1, 50, 70);
    EXPECT_EQ(wind.toJson(false).toObject().value("instrGroup").toString(), QString("WIND"));
    // Plain ids and ids that an earlier program wrote translated both read back.
    EXPECT_EQ(fromJson("{\"instrGroup\": \"WIND\"}").instrGroup, 1);
    // Translated ids still map back to their groups, so the reader recognises both forms.
    EXPECT_EQ(fromJson("{\"instrGroup\": \"BLÄSER\"}").instrGroup, 1);
    EXPECT_EQ(fromJson("{\"instrGroup\": \"KLAVIER\"}").instrGroup, 0);
    // Removing the translator lets later tests run untranslated.
    QCoreApplication::removeTranslator(&tr);
}

TEST(NeuroRecogVoice, GroupTextsEqualityAndMean)
{
    EXPECT_EQ(NeuroRecogVoice::instrGroupToString(0), QString("Klavier"));
    EXPECT_EQ(NeuroRecogVoice::instrGroupToString(3), QString("Neutral (Gruppe 2)"));
    // Groups 0..6 have display texts and ids; 7 and -1 give empty strings.
    EXPECT_TRUE(NeuroRecogVoice::instrGroupToString(7).isEmpty());
    EXPECT_EQ(NeuroRecogVoice::instrGroupToId(4), QString("INSTRGROUP_NEUTRAL3"));
    EXPECT_TRUE(NeuroRecogVoice::instrGroupToId(-1).isEmpty());

    NeuroRecogVoice a, b;
    b.chordsOnlyDurMin = 16;
    EXPECT_NE(a, b);
    // (40 + 71) / 2 = 55.5.
    EXPECT_EQ(voice(2, 40, 71).pitchMean(), 55.5);

    // An out-of-range group is written as an empty id, which reads back as the default.
    NeuroRecogVoice bad = voice(9, 40, 50);
    NeuroRecogVoice back;
    back.setFromJson(bad.toJson(true));
    // Group 9 has no id, and the empty id reads back as the default group 2.
    EXPECT_EQ(back.instrGroup, 2);
}

TEST(NeuroRecogVoicesGrouper, ClustersInstrumentsAndOrder)
{
    NeuroRecogVoicesGrouper g;
    g.init({voice(2, 60, 80), voice(0, 30, 50), voice(2, 70, 90)});
    ASSERT_EQ(g.numClusters, 2);
    EXPECT_EQ(g.clusterInstrGroup, QVector<int>({0, 2}));
    // Clusters follow ascending group. Within a cluster, voices follow descending pitch mean:
    // voice 2 (mean 80) comes before voice 0 (mean 70). In these cases clusterInstrs holds 0..n-1
    // for a cluster of n voices.
    EXPECT_EQ(g.clusterVoices, (std::vector<std::vector<int>>{{1}, {2, 0}}));
    EXPECT_EQ(g.clusterInstrs, (std::vector<std::vector<int>>{{0}, {0, 1}}));

    NeuroRecogVoicesGrouper all5;
    all5.init({voice(5, 40, 60), voice(5, 60, 80)});
    EXPECT_EQ(all5.numClusters, 1);
    EXPECT_EQ(all5.clusterInstrGroup, QVector<int>({5}));
    EXPECT_EQ(all5.clusterInstrs, (std::vector<std::vector<int>>{{0, 1}}));
    EXPECT_EQ(all5.clusterVoices, (std::vector<std::vector<int>>{{1, 0}}));

    // Equal means keep ascending voice index order.
    NeuroRecogVoicesGrouper equal;
    equal.init({voice(3, 50, 70), voice(3, 40, 80), voice(3, 60, 60)});
    // The means are 60, 60 and 60, so the order stays 0, 1, 2.
    EXPECT_EQ(equal.clusterVoices, (std::vector<std::vector<int>>{{0, 1, 2}}));

    NeuroRecogVoicesGrouper none;
    none.init({});
    EXPECT_EQ(none.numClusters, 0);
    EXPECT_TRUE(none.clusterVoices.empty());
}

TEST(NeuroRecogVoicesGrouper, EffectiveRangesDoNotReachPastNeighbours)
{
    NeuroRecogVoicesGrouper g;
    g.init({voice(2, 40, 100), voice(2, 65, 72)});
    EXPECT_EQ(g.clusterVoices, (std::vector<std::vector<int>>{{0, 1}}));
    // Voice 0's minimum 40 is raised to the lower voice's 65. Voice 1's maximum 72 is already
    // below 100 and is kept.
    EXPECT_EQ(g.voiceMinPitch, QVector<int>({65, 65}));
    EXPECT_EQ(g.voiceMaxPitch, QVector<int>({100, 72}));

    // Three voices: top down the maxima fall, bottom up the minima rise; another cluster
    // keeps its own range.
    NeuroRecogVoicesGrouper three;
    three.init({voice(2, 55, 70), voice(2, 60, 90), voice(2, 30, 75), voice(0, 20, 100)});
    EXPECT_EQ(three.clusterVoices[1], std::vector<int>({1, 0, 2}));
    // Voice order by mean is 1 (75), 0 (62.5), 2 (52.5). Maxima top down: 90, then min(70, 90) =
    // 70, then min(75, 70) = 70. Minima bottom up: 30, then max(55, 30) = 55, then max(60, 55) =
    // 60. Voice 3, in group 0, keeps 20..100.
    EXPECT_EQ(three.voiceMaxPitch, QVector<int>({70, 90, 70, 100}));
    EXPECT_EQ(three.voiceMinPitch, QVector<int>({55, 60, 30, 20}));

    // A voice with an unknown group joins the default group.
    NeuroRecogVoicesGrouper unknown;
    unknown.init({voice(12, 40, 60), voice(2, 70, 80)});
    EXPECT_EQ(unknown.numClusters, 1);
    // Group 12 joins group 2's cluster, and voice 1 (mean 75) comes before voice 0 (mean 50).
    EXPECT_EQ(unknown.clusterVoices, (std::vector<std::vector<int>>{{1, 0}}));
}

TEST(NeuroRecogRecords, Defaults)
{
    NeuroRecogTone t;
    EXPECT_EQ(t, NeuroRecogTone(60, 1, 0, 1));
    NeuroRecogForschCluster c;
    c.partitionVoices = {{1}};
    c.noteVoices = {{2}};
    EXPECT_EQ(&c.segmVoice(1), &c.noteVoices);
    // 1 selects noteVoices; 0, 2 and -1 select partitionVoices.
    for (int which : {0, 2, -1})
        EXPECT_EQ(&c.segmVoice(which), &c.partitionVoices);
    EXPECT_EQ(c.minPitch, 0);
    EXPECT_EQ(c.numIntervals, 0);
    EXPECT_TRUE(NeuroRecogForsch().clusters.isEmpty());
}
