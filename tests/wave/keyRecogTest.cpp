/*
 * Checks RecogKey, a key given by a type and a signature in fifths: by the names, type 0 is major,
 * 1 is minor and 2 has no tonic name. It covers the tonic, name, scale tones and conversion to
 * CMusicKey. It then checks KeyRecog, which ranks the 26 candidate keys for a 12-value pitch-class
 * amplitude vector and returns the best ones with scores divided by the top score. init has to run
 * before analyzeKey, and broken calls exit with code 1.
 */
#include "music/CMusicKey.h"
#include "wave/KeyRecog.h"
#include "wave/RecogKey.h"

#include <gtest/gtest.h>

namespace {

// Pitch-class profile of a key: its scale weights on its scale tones.
std::vector<double> profileOf(const RecogKey& key)
{
    // Each scale tone gets its weight and the other pitch classes get 0, so the profile fits its
    // own key best.
    std::vector<int> tones;
    std::vector<double> weights;
    key.getKeyTones(tones, &weights);
    std::vector<double> ampl(12, 0.0);
    for (size_t i = 0; i < tones.size(); ++i)
        ampl[size_t(tones[i])] = weights[i];
    return ampl;
}

} // namespace

TEST(RecogKey, TonicsScaleTonesAndNames)
{
    struct Case { int type, fifths, tonic; const char* name; };
    // The tonic is 7·fifths mod 12, plus 9 for minor. For example, G-Dur gives 7, fis-Moll gives
    // 7·3 + 9 = 30 → 6, and b-Moll gives -35 + 9 = -26 → 10. Type 2 takes the major tonic with an
    // empty name.
    const Case cases[] = {
        {0, 0, 0, "C-Dur (kein Vorz.)"},  {0, 1, 7, "G-Dur (1#)"},   {0, -1, 5, "F-Dur (1b)"},
        {0, -3, 3, "Es-Dur (3b)"},        {0, 5, 11, "H-Dur (5#)"},  {0, -6, 6, "Ges-Dur (6b)"},
        {0, 6, 6, "Fis-Dur (6#)"},        {1, 0, 9, "a-Moll (kein Vorz.)"}, {1, 3, 6, "fis-Moll (3#)"},
        {1, -5, 10, "b-Moll (5b)"},       {1, 6, 3, "dis-Moll (6#)"}, {1, -2, 7, "g-Moll (2b)"},
        {2, 0, 0, " (kein Vorz.)"},       {2, -4, 8, " (4b)"},
    };
    for (const Case& c : cases) {
        const RecogKey key(c.type, c.fifths);
        EXPECT_EQ(key.getTone0(), c.tonic) << c.name;
        EXPECT_EQ(key.getString(), QString::fromUtf8(c.name));
    }
    // Signatures without a tonic name still show the signature.
    EXPECT_EQ(RecogKey(0, 9).getString(), " (9#)");

    std::vector<int> tones;
    std::vector<double> weights;
    RecogKey(1, 0).getKeyTones(tones, &weights);
    // Minor lists the natural scale from its tonic plus the raised seventh (8), and both sevenths
    // weigh 0.75.
    EXPECT_EQ(tones, (std::vector<int>{9, 11, 0, 2, 4, 5, 7, 8}));
    EXPECT_EQ(weights, (std::vector<double>{1, 1, 1, 1, 1, 1, 0.75, 0.75}));
    // Without a weights vector only the tones come back; D major starts at its tonic 2.
    RecogKey(0, 2).getKeyTones(tones);
    EXPECT_EQ(tones, (std::vector<int>{2, 4, 6, 7, 9, 11, 1}));
    // An unknown type clears both vectors.
    RecogKey(5, 0).getKeyTones(tones, &weights);
    EXPECT_TRUE(tones.empty());
    EXPECT_TRUE(weights.empty());
}

TEST(RecogKey, MusicKeyConversionAndCandidates)
{
    CMusicKey key;
    RecogKey(1, -2).toMusicKey(key);
    EXPECT_EQ(key, CMusicKey(-2, true));
    RecogKey back;
    back.fromMusicKey(CMusicKey(4, false));
    EXPECT_EQ(back, RecogKey(0, 4));

    std::vector<RecogKey> keys(3);
    // The vector is replaced, not appended to: 13 major signatures from -6 to 6, then 13 minor
    // ones.
    RecogKey::buildKeyVector(keys);
    ASSERT_EQ(keys.size(), 26u);
    EXPECT_EQ(keys[0], RecogKey(0, -6));
    EXPECT_EQ(keys[12], RecogKey(0, 6));
    EXPECT_EQ(keys[13], RecogKey(1, -6));
    EXPECT_EQ(keys[25], RecogKey(1, 6));
}

TEST(KeyRecog, WhiteKeysRankWithTieBreakOrder)
{
    KeyRecog recog;
    // A second init has to leave the results as they are after one.
    recog.init();
    recog.init();
    // Only the white keys sound, which are the pitch classes of C major.
    std::vector<double> ampl = {1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1};
    std::vector<RecogKey> keys;
    std::vector<double> scores;
    ASSERT_TRUE(recog.analyzeKey(ampl, 5, keys, scores));
    const std::vector<RecogKey> expectedKeys = {RecogKey(0, 0), RecogKey(1, 0), RecogKey(0, -1), RecogKey(0, 1),
                                                RecogKey(1, -1)};
    EXPECT_EQ(keys, expectedKeys);
    // Each key's tonic, and for a minor key its two sevenths, weigh differently from its other tones.
    const double t = KeyRecog::TonicWeight;
    const double c = 6 + t;
    // Each key sums its tone weights times the amplitudes, with its tonic weighing t. C major gets
    // 6 + t. a minor gets 5 + 0.75 (G) + t, since G# is silent. F and G major each miss one black
    // key and get 5 + t. d minor gets 4 + 0.75 + t. All are divided by the top sum c, and F
    // precedes G in the candidate order, so it ranks first in their tie.
    const double expectedScores[] = {1.0, (5.75 + t) / c, (5 + t) / c, (5 + t) / c, (4.75 + t) / c};
    ASSERT_EQ(scores.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(scores[i], expectedScores[i]) << i;
    EXPECT_EQ(keys[0].getString(), "C-Dur (kein Vorz.)");
    EXPECT_EQ(keys[1].getString(), "a-Moll (kein Vorz.)");
}

TEST(KeyRecog, EveryKeyIsFoundFromItsProfile)
{
    KeyRecog recog;
    recog.init();
    std::vector<RecogKey> candidates;
    RecogKey::buildKeyVector(candidates);
    for (const RecogKey& key : candidates) {
        std::vector<RecogKey> keys;
        std::vector<double> scores;
        // A louder recording scores the same keys.
        std::vector<double> ampl = profileOf(key);
        for (double& a : ampl)
            a *= 37.5;
        // Scaling by 37.5 leaves the scores unchanged, because they are divided by the top one.
        ASSERT_TRUE(recog.analyzeKey(ampl, 2, keys, scores));
        EXPECT_DOUBLE_EQ(scores[0], 1.0);
        if (std::abs(key.fifths) == 6) {
            // G flat and F sharp sound alike: the earlier candidate (flats) comes first.
            EXPECT_EQ(keys[0], RecogKey(key.keyType, -6));
            EXPECT_EQ(keys[1], RecogKey(key.keyType, 6));
            EXPECT_DOUBLE_EQ(scores[1], 1.0);
            continue;
        }
        EXPECT_EQ(keys[0], key) << key.getString().toStdString();
        EXPECT_EQ(keys[0].getString(), key.getString());
        // Every other key scores below the key whose profile this is.
        EXPECT_LT(scores[1], 1.0);
    }
}

TEST(KeyRecog, NoPositiveScoreAndShortLists)
{
    KeyRecog recog;
    recog.init();
    std::vector<RecogKey> keys = {RecogKey(0, 3)};
    std::vector<double> scores = {0.5};
    // All-zero or negative amplitudes give no positive score. The call returns false and empties
    // both output vectors, although they held values.
    EXPECT_FALSE(recog.analyzeKey(std::vector<double>(12, 0.0), 3, keys, scores));
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(scores.empty());
    EXPECT_FALSE(recog.analyzeKey(std::vector<double>(12, -1.0), 3, keys, scores));
    EXPECT_TRUE(keys.empty());

    // Only C sounds: the list stops after the keys that contain C.
    std::vector<double> onlyC(12, 0.0);
    onlyC[0] = 2.0;
    ASSERT_TRUE(recog.analyzeKey(onlyC, 26, keys, scores));
    size_t withC = 0;
    std::vector<RecogKey> candidates;
    RecogKey::buildKeyVector(candidates);
    for (const RecogKey& k : candidates) {
        std::vector<int> tones;
        k.getKeyTones(tones);
        // Counts the occurrences of C over all candidate scales. The returned list has to be
        // exactly that long, since only those keys score above 0.
        withC += std::count(tones.begin(), tones.end(), 0);
    }
    EXPECT_EQ(keys.size(), withC);
    EXPECT_LT(withC, 26u);
    for (size_t i = 1; i < scores.size(); ++i)
        EXPECT_LE(scores[i], scores[i - 1]);
}

TEST(KeyRecogDeathTest, BrokenCallsAreFatal)
{
    std::vector<RecogKey> keys;
    std::vector<double> scores;
    KeyRecog fresh;
    // A KeyRecog without init exits with code 1.
    EXPECT_EXIT(fresh.analyzeKey(std::vector<double>(12, 1.0), 1, keys, scores), ::testing::ExitedWithCode(1),
                "Not init");
    KeyRecog recog;
    recog.init();
    EXPECT_EXIT(recog.analyzeKey(std::vector<double>(11, 1.0), 1, keys, scores), ::testing::ExitedWithCode(1),
                "Invalid tone-ampl vector size");
    EXPECT_EXIT(recog.analyzeKey(std::vector<double>(12, 1.0), 0, keys, scores), ::testing::ExitedWithCode(1),
                "Invalid suggestion count");
}
