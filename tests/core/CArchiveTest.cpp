/*
 * Checks the archive layer's exact byte forms, its round trips, its version check, its handling of
 * damaged input and its JSON readers. stored runs one storing call over an in-memory stream and
 * returns the bytes; loaded runs one loading call over given bytes with a little-endian archive
 * and returns the stream status, which the damaged-input tests compare with ReadCorruptData.
 * SequentialSource gives the reader a device whose size it cannot rely on, so count checks there
 * must fall back on the data that actually arrives.
 */
#include "CArchive.h"

#include <QBuffer>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Bytes that one storing call writes on a little-endian (or big-endian) archive.
QByteArray stored(const std::function<void(CArchive&)>& write, bool littleEndian = true)
{
  QByteArray bytes;
  QDataStream s(&bytes, QIODevice::WriteOnly);
  CArchive ar(&s, true, littleEndian);
  write(ar);
  return bytes;
}

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// Loads from the given bytes with a little-endian archive; returns the stream status.
QDataStream::Status loaded(const QByteArray& bytes, const std::function<void(CArchive&)>& read)
{
  // A stream over a const byte array can only read.
  QDataStream s(bytes);
  CArchive ar(&s, false, true);
  read(ar);
  // The status is taken after the call, so an error set by any step inside read shows here.
  return s.status();
}

// A device whose size is unknown to the reader, like a pipe or a socket.
class SequentialSource : public QIODevice
{
public:
  explicit SequentialSource(const QByteArray& data) : data(data) { open(QIODevice::ReadOnly); }
  // Reporting itself sequential is what makes the reader treat the size as unknown.
  bool isSequential() const override { return true; }

protected:
  qint64 readData(char* out, qint64 max) override
  {
    // Hands out at most what is left and removes it, so reads past the end get 0 bytes.
    const qint64 n = std::min<qint64>(max, data.size());
    memcpy(out, data.constData(), size_t(n));
    data.remove(0, int(n));
    return n;
  }
  // Writing is refused with -1.
  qint64 writeData(const char*, qint64) override { return -1; }

private:
  QByteArray data;
};

} // namespace

TEST(CArchiveBytes, PrimitivesWriteTheirExactForms)
{
  // Each case pairs one storing call with the bytes it must write; "no flags" with a count of 0
  // must write nothing at all.
  const struct
  {
    const char* name;
    std::function<void(CArchive&)> write;
    const char* bytes;
  } cases[] = {
    {"int32", [](CArchive& a) { serInt32O(a, -2); }, "feffffff"},
    {"int as16", [](CArchive& a) { int v = 70000; serInt_as16(a, v); }, "7011"},
    {"int as8", [](CArchive& a) { int v = 200; serInt_as8(a, v); }, "c8"},
    {"short16", [](CArchive& a) { serShort16O(a, -3); }, "fdff"},
    {"SHORT", [](CArchive& a) { serSHORTO(a, 258); }, "0201"},
    {"short as8", [](CArchive& a) { short v = 129; serShort_as8(a, v); }, "81"},
    {"bool8", [](CArchive& a) { serBool8O(a, true); }, "01"},
    {"bool32", [](CArchive& a) { bool v = true; serBool32(a, v); }, "01000000"},
    {"BYTE", [](CArchive& a) { serBYTEO(a, 0xAB); }, "ab"},
    {"SBYTE", [](CArchive& a) { signed char v = -1; serSBYTE(a, v); }, "ff"},
    {"WORD", [](CArchive& a) { unsigned short v = 0x1234; serWORD(a, v); }, "3412"},
    {"UINT", [](CArchive& a) { unsigned v = 0xDEADBEEF; serUINT(a, v); }, "efbeadde"},
    {"qintptr", [](CArchive& a) { long long v = -2; serQintptr(a, v); }, "feffffffffffffff"},
    {"float", [](CArchive& a) { float v = 1.0f; serFloat(a, v); }, "0000803f"},
    {"double", [](CArchive& a) { double v = 1.0; serDouble(a, v); }, "000000000000f03f"},
    {"string", [](CArchive& a) { serStringO(a, "A"); }, "020000004100"},
    {"null string", [](CArchive& a) { serStringO(a, QString()); }, "ffffffff"},
    {"chars n", [](CArchive& a) { serCharsO(a, "abc", 2); }, "6162"},
    {"chars zero-terminated", [](CArchive& a) { serCharsO(a, "abc", -1); }, "616263"},
    {"empty vector", [](CArchive& a) { std::vector<double> v; serializeVecDouble(a, v); }, "00000000"},
    {"two-level vector", [](CArchive& a) { std::vector<std::vector<int>> v{{1, 2}, {}}; serializeVec2Int32(a, v); },
     "02000000020000000100000002000000" "00000000"},
    {"flags", [](CArchive& a) { std::vector<unsigned char> v{1, 0, 0, 0, 0, 0, 0, 0, 5}; serializeVecByteBool1(a, v); },
     "090000000101"},
    {"no flags", [](CArchive& a) { unsigned char b = 1; serializeBufByteBool1(a, &b, 0); }, ""},
  };
  // Both sides are compared as hex text so that a failing case prints readable bytes, followed by
  // its name.
  for (const auto& c : cases)
    EXPECT_EQ(stored(c.write).toHex(), hex(c.bytes).toHex()) << c.name;
}

TEST(CArchiveBytes, ByteOrderBelongsToTheStream)
{
  // The same call writes reversed bytes when the archive is made big-endian, so the byte order
  // comes from the archive's flag.
  EXPECT_EQ(stored([](CArchive& a) { serInt32O(a, 1); }, true), hex("01000000"));
  EXPECT_EQ(stored([](CArchive& a) { serInt32O(a, 1); }, false), hex("00000001"));
}

TEST(CArchiveBytes, FloatKeepsItsWidthAndTheStreamsPrecision)
{
  QByteArray bytes;
  QDataStream s(&bytes, QIODevice::WriteOnly);
  s.setFloatingPointPrecision(QDataStream::DoublePrecision);
  CArchive ar(&s, true, true);
  float f = 0.5f;
  serFloat(ar, f);
  // serFloat writes 4 bytes although the stream is set to double precision, and the stream's
  // setting is the same afterwards.
  EXPECT_EQ(bytes.size(), 4);
  EXPECT_EQ(s.floatingPointPrecision(), QDataStream::DoublePrecision);

  s.setFloatingPointPrecision(QDataStream::SinglePrecision);
  double d = 0.25;
  serDouble(ar, d);
  // serDouble adds 8 bytes while single precision is set: 4 + 8 = 12.
  EXPECT_EQ(bytes.size(), 12);
  EXPECT_EQ(s.floatingPointPrecision(), QDataStream::SinglePrecision);
}

TEST(CArchiveLoad, NarrowFormsSignExtendAndBoolsAcceptAnyNonZero)
{
  int as8 = 200, as16 = 70000;
  short s8 = 200;
  const QByteArray bytes = stored([&](CArchive& a) {
    serInt_as8(a, as8);
    serInt_as16(a, as16);
    serShort_as8(a, s8);
  });
  as8 = as16 = 0;
  s8 = 0;
  loaded(bytes, [&](CArchive& a) {
    serInt_as8(a, as8);
    serInt_as16(a, as16);
    serShort_as8(a, s8);
  });
  // Narrow forms keep the low bits and load sign-extended: 200 in 8 bits reads -56 (200 - 256),
  // and 70000 in 16 bits reads 4464 (70000 - 65536), which is below 32768 and so stays positive.
  EXPECT_EQ(as8, -56);
  EXPECT_EQ(as16, 4464);
  EXPECT_EQ(s8, -56);

  bool b8 = false, b32 = false;
  // Bool values other than 1 must still load as true.
  loaded(hex("0207000000"), [&](CArchive& a) {
    serBool8(a, b8);
    serBool32(a, b32);
  });
  EXPECT_TRUE(b8);
  EXPECT_TRUE(b32);
}

TEST(CArchiveLoad, RecordRoundTripRestoresEveryField)
{
  // Both directions run through one function, the way records serialise themselves.
  struct Record
  {
    int i = 0;
    double d = 0;
    float f = 0;
    QString nullText, text;
    QByteArray raw;
    QDateTime when;
    QMargins margins;
    QVariant variant;
    std::vector<QString> names;
    std::vector<std::vector<std::vector<double>>> cube;
    std::vector<std::vector<std::vector<std::vector<signed char>>>> deep;
    QVector<bool> flags8;
    QVector<int> qints;
    std::vector<unsigned char> flags1;
    // One function both writes and reads, so the two directions always use the same field order.
    void serialize(CArchive& ar)
    {
      serInt32(ar, i);
      serDouble(ar, d);
      serFloat(ar, f);
      serString(ar, nullText);
      serString(ar, text);
      serByteArray(ar, raw);
      serDateTime(ar, when);
      serMargins(ar, margins);
      serVariant(ar, variant);
      serializeVecString(ar, names);
      serializeVec3Double(ar, cube);
      serializeVec4SBYTE(ar, deep);
      serializeVecBool8(ar, flags8);
      serializeVecInt32(ar, qints);
      serializeVecByteBool1(ar, flags1);
    }
  };
  Record out;
  out.i = -7;
  out.d = 1.0 / 3;
  out.f = 2.5f;
  out.text = QString::fromUtf8("Stimme \xc3\xa4");
  out.raw = QByteArray("\0\1\2", 3);
  out.when = QDateTime(QDate(2024, 2, 29), QTime(12, 30), Qt::UTC);
  out.margins = QMargins(1, 2, 3, 4);
  out.variant = QVariant(42);
  out.names = {"a", "", "c"};
  out.cube = {{{1.5}, {}}, {}};
  out.deep = {{{{-1, 2}}}};
  out.flags8 = {true, false, true};
  out.qints = {3, -4};
  out.flags1 = {0, 1, 1, 0, 0, 0, 0, 0, 0, 1};

  const QByteArray bytes = stored([&](CArchive& a) { out.serialize(a); });
  Record in;
  in.names = {"stale"}; // loading replaces whatever the record held
  EXPECT_EQ(loaded(bytes, [&](CArchive& a) { in.serialize(a); }), QDataStream::Ok);

  EXPECT_EQ(in.i, out.i);
  EXPECT_EQ(in.d, out.d);
  EXPECT_EQ(in.f, out.f);
  // A null string must come back null, not merely empty.
  EXPECT_TRUE(in.nullText.isNull());
  EXPECT_EQ(in.text, out.text);
  EXPECT_EQ(in.raw, out.raw);
  EXPECT_EQ(in.when, out.when);
  EXPECT_EQ(in.margins, out.margins);
  EXPECT_EQ(in.variant, out.variant);
  EXPECT_EQ(in.names, out.names);
  EXPECT_EQ(in.cube, out.cube);
  EXPECT_EQ(in.deep, out.deep);
  EXPECT_EQ(in.flags8, out.flags8);
  EXPECT_EQ(in.qints, out.qints);
  EXPECT_EQ(in.flags1, out.flags1);
}

TEST(CArchiveLoad, EmptyVectorEmptiesTheTarget)
{
  // Starts non-empty so that a zero count is seen to clear it.
  std::vector<double> v{1, 2, 3};
  EXPECT_EQ(loaded(hex("00000000"), [&](CArchive& a) { serializeVecDouble(a, v); }), QDataStream::Ok);
  EXPECT_TRUE(v.empty());
}

TEST(CArchiveLoad, PackedFlagsLoadAsZeroOrOneAndIgnoreSpareBits)
{
  std::vector<unsigned char> flags;
  // Three flags are announced; whatever the packed byte's other bits hold, exactly three entries
  // of 0 or 1 result.
  loaded(hex("03000000ff"), [&](CArchive& a) { serializeVecByteBool1(a, flags); });
  EXPECT_EQ(flags, (std::vector<unsigned char>{1, 1, 1}));

  unsigned char buf[2] = {7, 7};
  EXPECT_EQ(loaded(QByteArray(), [&](CArchive& a) { serializeBufByteBool1(a, buf, 0); }), QDataStream::Ok);
  EXPECT_EQ(buf[0], 7); // n = 0 reads nothing
}

TEST(CArchiveLoad, SkipMovesOnlyWhenLoading)
{
  int v = 0;
  loaded(hex("aabbccdd05000000"), [&](CArchive& a) {
    // Zero and negative skips do nothing, and skip(4) passes the first four bytes, so the int read
    // next is 5.
    a.skip(0);
    a.skip(-3);
    a.skip(4);
    serInt32(a, v);
  });
  EXPECT_EQ(v, 5);
  // A storing archive writes nothing for a skip.
  EXPECT_EQ(stored([](CArchive& a) { a.skip(4); }), QByteArray());
}

TEST(CArchiveVersion, NewerStoredVersionThrows)
{
  // PROVIDE_VERS with a current version of 3: stored versions 2 and 3 load, 4 throws
  // WrongVersionException.
  for (int storedVersion : {2, 3, 4}) {
    const QByteArray bytes = stored([&](CArchive& a) { int v = storedVersion; PROVIDE_VERS(a, v); });
    int version = 3;
    if (storedVersion > 3) {
      EXPECT_THROW(loaded(bytes, [&](CArchive& a) { PROVIDE_VERS(a, version); }), WrongVersionException);
    } else {
      loaded(bytes, [&](CArchive& a) { PROVIDE_VERS(a, version); });
    }
    EXPECT_EQ(version, storedVersion); // the stored version is read even when it throws
  }

  unsigned char small = 5;
  // The one-byte form reads 200 into an unsigned char whose current value is 5, and throws because
  // 200 is newer.
  EXPECT_THROW(loaded(hex("c8"), [&](CArchive& a) { PROVIDE_VERS(a, small); }), WrongVersionException);
  EXPECT_EQ(small, 200);
  // The exception's what() is its class name.
  EXPECT_STREQ(WrongVersionException().what(), "WrongVersionException");
}

TEST(CArchiveVersion, DamagedStreamGivesNoVersionException)
{
  // A refused count leaves the stream failed; the bytes after it are no version number.
  QVector<double> v;
  int version = 1;
  // After the refused count PROVIDE_VERS must not throw, although the next bytes would read as a
  // newer version.
  EXPECT_NO_THROW(loaded(hex("ffffffff07000000"), [&](CArchive& a) {
    serializeVecDouble(a, v);
    PROVIDE_VERS(a, version);
    EXPECT_FALSE(a.isOk());
  }));
}

TEST(CArchiveDeathTest, StoreOnlyFunctionsRefuseALoadingArchive)
{
  const struct
  {
    std::function<void(CArchive&)> call;
    const char* message;
  } cases[] = {
    {[](CArchive& a) { serInt32O(a, 1); }, "serInt32O - Storing mode not active"},
    {[](CArchive& a) { serShort16O(a, 1); }, "serShort16O - Storing mode not active"},
    {[](CArchive& a) { serBool8O(a, true); }, "serBool8O - Storing mode not active"},
    {[](CArchive& a) { serBYTEO(a, 1); }, "serBYTEO - Storing mode not active"},
    {[](CArchive& a) { serSHORTO(a, 1); }, "serSHORTO - Storing mode not active"},
    {[](CArchive& a) { serStringO(a, "x"); }, "serStringO - Storing mode not active"},
  };
  // Each store-only function, given a loading archive, must exit with code 1 and print its name
  // with "Storing mode not active"; EXPECT_EXIT runs each call in a child process.
  for (const auto& c : cases)
    EXPECT_EXIT(loaded(hex("00000000"), c.call), testing::ExitedWithCode(1), c.message);
}

TEST(CArchiveDamaged, BadCountsGiveAnEmptyVectorAndACorruptStatus)
{
  const struct
  {
    const char* name;
    QByteArray bytes;
  } cases[] = {
    {"negative count", hex("ffffffff")},
    {"count beyond the data", hex("ffffff7f0000000000000000")},
    {"count one above the data", hex("02000000" "000000000000f03f")},
  };
  // Each case must end with ReadCorruptData and empty a vector that started with one element.
  for (const auto& c : cases) {
    std::vector<double> v{9};
    EXPECT_EQ(loaded(c.bytes, [&](CArchive& a) { serializeVecDouble(a, v); }), QDataStream::ReadCorruptData)
      << c.name;
    EXPECT_TRUE(v.empty()) << c.name;
  }
}

TEST(CArchiveDamaged, EveryCountReaderIsGuarded)
{
  // A forged count of 2^31 - 1 for each kind of container.
  const QByteArray forged = hex("ffffff7f01020304");
  const struct
  {
    const char* name;
    std::function<bool(CArchive&)> loadIsEmpty;
  } cases[] = {
    {"int", [](CArchive& a) { std::vector<int> v; serializeVecInt32(a, v); return v.empty(); }},
    {"QVector int", [](CArchive& a) { QVector<int> v; serializeVecInt32(a, v); return v.empty(); }},
    {"short", [](CArchive& a) { std::vector<short> v; serializeVecShort16(a, v); return v.empty(); }},
    {"byte", [](CArchive& a) { std::vector<unsigned char> v; serializeVecBYTE(a, v); return v.empty(); }},
    {"sbyte", [](CArchive& a) { std::vector<signed char> v; serializeVecSBYTE(a, v); return v.empty(); }},
    {"float", [](CArchive& a) { std::vector<float> v; serializeVecFloat(a, v); return v.empty(); }},
    {"QVector double", [](CArchive& a) { QVector<double> v; serializeVecDouble(a, v); return v.empty(); }},
    {"string", [](CArchive& a) { std::vector<QString> v; serializeVecString(a, v); return v.empty(); }},
    {"bool8", [](CArchive& a) { QVector<bool> v; serializeVecBool8(a, v); return v.empty(); }},
    {"flags", [](CArchive& a) { std::vector<unsigned char> v; serializeVecByteBool1(a, v); return v.empty(); }},
    {"nested", [](CArchive& a) { std::vector<std::vector<std::vector<std::vector<QString>>>> v; serializeVec4String(a, v); return v.empty(); }},
  };
  // Every container reader must report corrupt data and end empty, a four-level nested vector
  // included.
  for (const auto& c : cases) {
    bool empty = false;
    EXPECT_EQ(loaded(forged, [&](CArchive& a) { empty = c.loadIsEmpty(a); }), QDataStream::ReadCorruptData) << c.name;
    EXPECT_TRUE(empty) << c.name;
  }
}

TEST(CArchiveDamaged, ForgedListInsideAVariantFailsCleanly)
{
  // A variant list (type 9, not null) that announces 2^31 - 16 entries and holds none.
  QVariant v(5);
  // Any non-Ok status is accepted; the variant must not end up holding a list with entries.
  EXPECT_NE(loaded(hex("09000000" "00" "f0ffff7f"), [&](CArchive& a) { serVariant(a, v); }), QDataStream::Ok);
  EXPECT_TRUE(v.toList().isEmpty());
}

TEST(CArchiveDamaged, DamageInsideANestedVectorEmptiesTheWhole)
{
  // Outer count 2: a good inner vector [1], then one with a negative count.
  std::vector<std::vector<int>> v;
  const QDataStream::Status status =
    loaded(hex("02000000" "0100000001000000" "feffffff"), [&](CArchive& a) { serializeVec2Int32(a, v); });
  EXPECT_EQ(status, QDataStream::ReadCorruptData);
  // Damage in the second inner vector empties the outer one as well, dropping the good first inner
  // vector.
  EXPECT_TRUE(v.empty());
}

TEST(CArchiveDamaged, TruncatedElementsAndLaterLoadsFail)
{
  // Two shorts announced, one and a half present.
  std::vector<short> v;
  std::vector<int> later{1};
  const QDataStream::Status status = loaded(hex("02000000" "0100" "02"), [&](CArchive& a) {
    serializeVecShort16(a, v);
    // Once the archive has failed it stays failed, so the later int vector load also fails and
    // empties its target.
    EXPECT_FALSE(a.isOk());
    serializeVecInt32(a, later);
  });
  EXPECT_NE(status, QDataStream::Ok);
  EXPECT_TRUE(v.empty());
  EXPECT_TRUE(later.empty());
}

TEST(CArchiveDamaged, SequentialDeviceWithForgedCountLoadsOnlyWhatArrives)
{
  // The device cannot tell its size, so the count passes; the vector must still
  // end empty with a failed status instead of holding 2^31 - 1 zeros.
  SequentialSource device(hex("ffffff7f" "000000000000f03f"));
  QDataStream s(&device);
  CArchive ar(&s, false, true);
  std::vector<double> v;
  serializeVecDouble(ar, v);
  EXPECT_FALSE(ar.isOk());
  EXPECT_TRUE(v.empty());
}

TEST(CArchiveDamaged, AcceptLoadCountForRecordsWithTheirOwnCounts)
{
  QDataStream s(hex("0102030405060708"));
  CArchive ar(&s, false, true);
  // Eight bytes remain: two records of 4 fit exactly and zero always fits, while three of 4 (12
  // bytes) do not; the refusal sets ReadCorruptData.
  EXPECT_TRUE(ar.acceptLoadCount(2, 4));
  EXPECT_TRUE(ar.acceptLoadCount(0, 4));
  EXPECT_TRUE(ar.isOk());
  EXPECT_FALSE(ar.acceptLoadCount(3, 4));
  EXPECT_EQ(s.status(), QDataStream::ReadCorruptData);
  EXPECT_FALSE(ar.acceptLoadCount(1, 1)); // a failed stream accepts nothing more
}

TEST(CArchiveJson, ReadersRoundHalvesUpAndKeepTheLowBits)
{
  QJsonObject o;
  o["half"] = 2.5;
  o["negHalf"] = -2.5;
  o["neg"] = -2.6;
  o["text"] = "7";
  o["big"] = 300;
  o["wide"] = 70000;
  o["flag"] = true;
  o["num"] = 1.25;

  const struct
  {
    const char* key;
    int expected;
  } ints[] = {{"half", 3}, {"negHalf", -2}, {"neg", -3}, {"text", 0}, {"big", 300}};
  for (const auto& c : ints) {
    int v = 99;
    readJsonInt(o, c.key, v);
    EXPECT_EQ(v, c.expected) << c.key;
  }

  int untouched = 99;
  // A missing key leaves the target unchanged.
  readJsonInt(o, "missing", untouched);
  EXPECT_EQ(untouched, 99);

  unsigned char byte = 0;
  readJsonBYTE(o, "big", byte);
  // The byte keeps the low 8 bits (300 - 256 = 44) and the short keeps the low 16 bits (70000 -
  // 65536 = 4464).
  EXPECT_EQ(byte, 44);
  short sh = 0;
  readJsonShort(o, "wide", sh);
  EXPECT_EQ(sh, 4464);

  bool flag = false;
  readJsonBool(o, "flag", flag);
  EXPECT_TRUE(flag);
  // A number read as bool sets false rather than keeping the earlier true.
  readJsonBool(o, "num", flag); // not a bool
  EXPECT_FALSE(flag);
  double d = 0;
  readJsonDouble(o, "num", d);
  EXPECT_EQ(d, 1.25);
  readJsonDouble(o, "text", d);
  // A string read as double gives 0.
  EXPECT_EQ(d, 0);
  QString s = "old";
  readJsonString(o, "text", s);
  EXPECT_EQ(s, "7");
  readJsonString(o, "num", s);
  // A number read as string gives an empty string.
  EXPECT_EQ(s, "");
  readJsonString(o, "missing", s);
  EXPECT_EQ(s, "");
}
