/*
 * Exercises the text helpers: joining with a separator and per-item wrapping, trimming a set of
 * leading characters, shortening with a marker in the middle, generating unique names within an
 * index range, letter-or-number character classes, decoding bytes as UTF-8 with a Latin-1
 * fallback, canonical XML text, and formatting and parsing play times.
 */
#include "textTools.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Views a literal as the unsigned bytes that the decoding functions take.
const unsigned char* bytes(const char* s)
{
    return reinterpret_cast<const unsigned char*>(s);
}

} // namespace

TEST(TextToolsStrings, JoinTrimAndShorten)
{
    // An empty list gives a null string, and each item is wrapped in the prefix and suffix before
    // the items are joined.
    EXPECT_EQ(sepString({}, ", ", "<", ">"), QString());
    EXPECT_EQ(sepString({"a"}, ", ", "<", ">"), QString("<a>"));
    EXPECT_EQ(sepString({"a", "b", "c"}, ", ", "<", ">"), QString("<a>, <b>, <c>"));

    struct TrimCase { const char* s; const char* chars; const char* expected; };
    // Every character in chars is stripped from the front until another character comes; an empty
    // set strips nothing, and a string made only of such characters ends up empty.
    for (const TrimCase& c : {TrimCase{"00 12", " 0", "12"}, TrimCase{"000", " 0", ""}, TrimCase{"", "0", ""},
                              TrimCase{"1 0", "", "1 0"}}) {
        QString s = c.s;
        trimLeft(s, c.chars);
        EXPECT_EQ(s, QString(c.expected)) << c.s;
    }

    struct LimitCase { const char* s; int maxLen; const char* expected; };
    // The result keeps a head and a tail around the marker: for 7, 7 - 3 leaves 4, split 2 in
    // front and 2 behind; for 8, the 5 left split 3 and 2, with the odd one in front; for 4, only
    // "a" remains. If maxLen is at most the marker's length, only the marker is left, and a string
    // that fits is returned unchanged.
    for (const LimitCase& c : {LimitCase{"abcdefghij", 7, "ab...ij"}, LimitCase{"abcdefghij", 8, "abc...ij"},
                               LimitCase{"abcdefghij", 2, "..."}, LimitCase{"abcdefghij", 10, "abcdefghij"},
                               LimitCase{"abcdefghij", 4, "a..."}, LimitCase{"", 0, ""}}) {
        EXPECT_EQ(limitString(c.s, c.maxLen, "..."), QString(c.expected)) << c.s << " " << c.maxLen;
    }

    std::vector<QString> vec{"old"};
    // The vector's old content is replaced, not appended to.
    setStringVecFromList(vec, {"x", "y"});
    EXPECT_EQ(vec, (std::vector<QString>{"x", "y"}));
}

TEST(TextToolsStrings, UniqueNamesSkipTakenOnesWithinTheRange)
{
    const std::vector<QString> taken{"Voice", "Voice (2)", "Other"};
    // Numbering starts at the given 2. The bare base is used whenever it is free, unless the last
    // flag forces a number, as "New (2)" shows.
    EXPECT_EQ(calcUniqueStr("Voice", {"Voice"}, " (", ")", 2, -1, -1, false), QString("Voice (2)"));
    // "Voice" and "Voice (2)" are both taken, so the next free number, 3, is used.
    EXPECT_EQ(calcUniqueStr("Voice", taken, " (", ")", 2, -1, -1, false), QString("Voice (3)"));
    EXPECT_EQ(calcUniqueStr("New", taken, " (", ")", 2, -1, -1, false), QString("New"));
    EXPECT_EQ(calcUniqueStr("New", taken, " (", ")", 2, -1, -1, true), QString("New (2)"));
    // Only taken[1..2] counts, so the plain base is free.
    EXPECT_EQ(calcUniqueStr("Voice", taken, " (", ")", 2, 1, 2, false), QString("Voice"));
    // An empty range or one reaching past the vector is no fault.
    EXPECT_EQ(calcUniqueStr("Voice", taken, " (", ")", 2, 2, 1, false), QString("Voice"));
    // The range 0..10 is cut to the vector's three entries, so the result matches the whole-vector
    // case.
    EXPECT_EQ(calcUniqueStr("Voice", taken, " (", ")", 2, 0, 10, false), QString("Voice (3)"));
    EXPECT_EQ(calcUniqueStr("Voice", {}, " (", ")", 2, -1, -1, false), QString("Voice"));
}

TEST(TextToolsStrings, CharacterClasses)
{
    EXPECT_TRUE(containsOneOf("Hello", "xyzo", Qt::CaseSensitive));
    EXPECT_TRUE(containsOneOf("Hello", "H", Qt::CaseSensitive));
    EXPECT_FALSE(containsOneOf("Hello", "xyzO", Qt::CaseSensitive));
    EXPECT_TRUE(containsOneOf("Hello", "xyzO", Qt::CaseInsensitive));
    EXPECT_FALSE(containsOneOf("Hello", "", Qt::CaseSensitive));

    struct ClassCase { QString s; QString extra; bool all; bool none; };
    // Empty strings count as both all and none. The extra argument adds characters that count like
    // letters, so "_" turns "a_b" into all and "_-. " into neither. A non-ASCII letter such as ä
    // counts as a letter, while § does not.
    const ClassCase cases[] = {
        {"", "", true, true},
        {"abc09XZ", "", true, false},
        {QString::fromUtf8("ä"), "", true, false},
        {"a_b", "", false, false},
        {"a_b", "_", true, false},
        {"_-. ", "", false, true},
        {"_-. ", "_", false, false},
        {QString::fromUtf8("§"), "", false, true},
    };
    for (const ClassCase& c : cases) {
        EXPECT_EQ(isAllLetterOrNumber(c.s, c.extra), c.all) << c.s.toStdString();
        EXPECT_EQ(isAllNoLetterOrNumber(c.s, c.extra), c.none) << c.s.toStdString();
    }
}

TEST(TextToolsEncodings, Utf8IsPreferredAndLatin1IsTheFallback)
{
    const char* utf8 = "Gr\xc3\xb6\xc3\x9f" "e";
    const char* latin1 = "Gr\xf6\xdf" "e";
    const QString expected = QString::fromUtf8("Größe");

    QString out = "stale";
    // On success the decoded text replaces out's stale content.
    EXPECT_TRUE(testCodec("UTF-8", bytes(utf8), int(std::strlen(utf8)), &out));
    EXPECT_EQ(out, expected);
    EXPECT_FALSE(testCodec("UTF-8", bytes(latin1), int(std::strlen(latin1)), &out));
    // On failure out is cleared rather than left holding its old text.
    EXPECT_TRUE(out.isEmpty());
    out = "stale";
    EXPECT_FALSE(testCodec("no-such-codec", bytes(utf8), 3, &out));
    EXPECT_TRUE(out.isEmpty());
    // A zero length decodes as valid, and out may be null.
    EXPECT_TRUE(testCodec("UTF-8", bytes(utf8), 0, nullptr));

    // A length of -1 takes the whole zero-terminated string.
    EXPECT_EQ(fromUtf8OrLatin1(bytes(utf8), -1), expected);
    // Bytes that are not valid UTF-8 are read as Latin-1 instead, which gives the same text here.
    EXPECT_EQ(fromUtf8OrLatin1(bytes(latin1), -1), expected);
    EXPECT_EQ(fromUtf8OrLatin1(bytes(utf8), 2), QString("Gr"));
    // A null pointer gives a null string.
    EXPECT_EQ(fromUtf8OrLatin1(nullptr, -1), QString());
    // A sequence cut off at the end still counts as UTF-8.
    EXPECT_TRUE(testCodec("UTF-8", bytes(utf8), 3, &out));
    // The incomplete last byte is dropped from the result rather than replaced.
    EXPECT_EQ(out, QString("Gr"));
}

TEST(TextToolsXml, CanonicalTextIgnoresAttributeOrderAndFormatting)
{
    QDomDocument a;
    ASSERT_TRUE(a.setContent(QString("<?xml version=\"1.0\"?><root b=\"2\" a=\"1\"><!--note--><x z=\"&lt;\" y=\"\">"
                                     "t&amp;<![CDATA[c<d]]></x><?pi data?></root>")));
    QDomDocument b;
    ASSERT_TRUE(b.setContent(QString("<root a=\"1\"   b=\"2\"><!--note--><x y=\"\" z=\"&lt;\">t&amp;<![CDATA[c<d]]></x></root>")));

    // The canonical text sorts attributes by name, leaves out the XML declaration and processing
    // instructions, keeps comments, and writes CDATA content as escaped text.
    const QString expected = "<root a=\"1\" b=\"2\"><!--note--><x y=\"\" z=\"&lt;\">t&amp;c&lt;d</x></root>";
    EXPECT_EQ(toCanonString(a, -1), expected);
    EXPECT_EQ(toCanonString(b, -1), expected);
    // A non-negative argument indents the output; with 1 the comment sits on its own line, one
    // space in.
    EXPECT_EQ(toCanonString(a, 1), toCanonString(b, 1));
    EXPECT_TRUE(toCanonString(a, 1).contains("\n <!--note-->"));
    // An empty document gives an empty string.
    EXPECT_EQ(toCanonString(QDomDocument(), -1), QString());
}

TEST(TextToolsPlayTime, FormatAndParse)
{
    struct FormatCase { double secs; bool zeros; const char* expected; };
    for (const FormatCase& c : {FormatCase{3725.9, false, "1:02:05"}, FormatCase{65, false, "1:05"},
                                FormatCase{0, false, "0:00"}, FormatCase{205.7, false, "3:25"},
                                FormatCase{75.4, true, "0:00"}, FormatCase{3725.9, true, "0:00:00"},
                                FormatCase{0.9999, false, "0:00"}, FormatCase{-1.5, false, "0:00"}}) {
        // Seconds are cut, not rounded: 3725.9 is 1 h 2 min 5 s, and 0.9999 stays 0:00. Hours
        // appear only when they are not zero, and negative times show 0:00. With the zeros flag
        // every digit is 0 but the layout of the value is kept, so 75.4 gives 0:00 and 3725.9
        // gives 0:00:00.
        EXPECT_EQ(formatPlayTime(c.secs, c.zeros), QString(c.expected)) << c.secs;
    }

    struct ParseCase { const char* s; int expected; };
    for (const ParseCase& c : {ParseCase{"1:05", 65}, ParseCase{"1:02:05", 3725}, ParseCase{"x", -1},
                               ParseCase{"", -1}, ParseCase{"0:00", 0}, ParseCase{"1:75", -1}}) {
        // Seconds above 59 ("1:75"), empty text and non-numeric text are all rejected with -1.
        EXPECT_EQ(parsePlayTime(c.s), c.expected) << c.s;
    }
}
