/*
 * Writes or reads each value through one function per type, the direction depending on the
 * archive. Loading never trusts stored counts: each count is checked against the bytes left on a
 * seekable device, vectors grow chunk by chunk, and damaged input sets the stream's corrupt status
 * instead of throwing. The one exception is a version newer than the program knows, which throws
 * WrongVersionException. Functions ending in O only write, and ERR ends the program if they are
 * called while loading. The JSON readers leave a value untouched when its key is absent.
 */
#include "CArchive.h"

#include "ERR.h"

#include <QIODevice>
#include <QJsonValue>

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

CArchive::CArchive(QDataStream* stream, bool storing, bool littleEndian)
  : stream(stream), storing(storing)
{
  // Only little-endian is set here; otherwise the stream keeps whatever byte order it already has.
  if (littleEndian)
    stream->setByteOrder(QDataStream::LittleEndian);
}

void CArchive::skip(int n)
{
  // Skipping applies only when loading; while storing nothing is written, so the output gets no
  // padding.
  if (!storing && n > 0)
    stream->skipRawData(n);
}

bool CArchive::isOk() const
{
  return stream->status() == QDataStream::Ok;
}

void CArchive::setCorrupt()
{
  stream->setStatus(QDataStream::ReadCorruptData); // keeps an earlier failure
}

bool CArchive::acceptLoadCount(qint64 count, qint64 minBytesPerElement)
{
  // A count read after a failure means nothing, so an earlier error rejects it with no further
  // check.
  if (!isOk())
    return false;
  if (count < 0) {
    setCorrupt();
    return false;
  }
  const QIODevice* dev = stream->device();
  // Only a random-access device reports a usable size; a sequential one is accepted here and
  // bounded by chunked loading. Dividing instead of multiplying avoids overflowing count *
  // minBytes: with 10 bytes left and 4-byte elements, at most 2 are allowed.
  if (dev && !dev->isSequential() && minBytesPerElement > 0) {
    const qint64 remaining = dev->bytesAvailable();
    if (count > remaining / minBytesPerElement) {
      setCorrupt();
      return false;
    }
  }
  return true;
}

const char* WrongVersionException::what() const noexcept
{
  return "WrongVersionException";
}

namespace {

// Writes or reads one value in QDataStream's own form for its type.
template <class T>
void transfer(CArchive& ar, T& v)
{
  if (ar.isStoring())
    ar.rStr() << v;
  else
    ar.rStr() >> v;
}

// Stores `v` as the narrower type N (its low bits) and loads it sign-extended.
template <class N, class T>
void transferAs(CArchive& ar, T& v)
{
  // When loading, the initial cast is simply overwritten; an int 200 stored as qint8 loads back as
  // -56.
  N n = static_cast<N>(v);
  transfer(ar, n);
  if (!ar.isStoring())
    v = static_cast<T>(n);
}

void requireStoring(const CArchive& ar, const char* function)
{
  if (!ar.isStoring())
    ERR(QString::fromLatin1(function) + " - Storing mode not active");
}

// A float or double keeps its own width whatever precision the stream was given.
template <class T>
void transferFloating(CArchive& ar, T& v, QDataStream::FloatingPointPrecision precision)
{
  QDataStream& s = ar.rStr();
  // The previous precision is restored afterwards, so code that streams floats directly is
  // unaffected.
  const QDataStream::FloatingPointPrecision previous = s.floatingPointPrecision();
  s.setFloatingPointPrecision(precision);
  transfer(ar, v);
  s.setFloatingPointPrecision(previous);
}

int storedCount(size_t size)
{
  // Counts are written as 32-bit ints, so a larger container cannot be stored and ends the
  // program.
  if (size > size_t(INT_MAX))
    ERR("serializeVec - Too many elements");
  return int(size);
}

// Loads n elements (n already accepted) into v. The vector grows chunk by chunk, so
// a forged count on a device of unknown size costs no more memory than the data
// that really arrives; a stream failure empties it.
template <class Vec, class SerElem>
void loadElements(CArchive& ar, Vec& v, int n, SerElem serElem)
{
  const qint64 chunk = 1 << 16;
  v.clear();
  for (qint64 done = 0; done < n;) {
    // With a count of 200000, the vector is resized to 65536, 131072, 196608, then 200000, and the
    // stream is checked after each chunk.
    const qint64 next = std::min<qint64>(n, done + chunk);
    v.resize(int(next));
    for (; done < next; ++done)
      serElem(ar, v[int(done)]);
    if (!ar.isOk()) {
      v.clear();
      return;
    }
  }
}

// Every on-disk element takes at least minBytes bytes; that bounds an accepted count.
template <class Vec, class SerElem>
void serVec(CArchive& ar, Vec& v, qint64 minBytes, SerElem serElem)
{
  if (ar.isStoring()) {
    // Stored form: a 32-bit count, then each element in its own form.
    serInt32O(ar, storedCount(size_t(v.size())));
    for (auto& e : v)
      serElem(ar, e);
    return;
  }
  int n = 0;
  serInt32(ar, n);
  // A rejected count leaves the vector empty and the stream failed, so later counts are rejected
  // too, because acceptLoadCount checks isOk first.
  if (!ar.acceptLoadCount(n, minBytes)) {
    v.clear();
    return;
  }
  loadElements(ar, v, n, serElem);
}

const qint64 countBytes = 4; // the smallest form of any vector or string is its count

} // namespace

void PROVIDE_VERS(CArchive& ar, int& version)
{
  // version enters as the newest version this program knows and, when loading, leaves as the one
  // read; when storing it is written unchanged.
  const int current = version;
  serInt32(ar, version);
  // Once the stream has failed, what follows is damaged data, not a version of a newer program.
  if (!ar.isStoring() && ar.isOk() && version > current)
    throw WrongVersionException();
}

void PROVIDE_VERS(CArchive& ar, unsigned char& version)
{
  const unsigned char current = version;
  // Same check for a one-byte version.
  serBYTE(ar, version);
  if (!ar.isStoring() && ar.isOk() && version > current)
    throw WrongVersionException();
}

void serInt32(CArchive& ar, int& v) { transfer(ar, v); }
// The O variants take the value by copy and only write it.
void serInt32O(CArchive& ar, int v)
{
  requireStoring(ar, "serInt32O");
  serInt32(ar, v);
}
// The narrow forms keep only the low bits on store, so values outside the qint16 or qint8 range do
// not round-trip.
void serInt_as16(CArchive& ar, int& v) { transferAs<qint16>(ar, v); }
void serInt_as8(CArchive& ar, int& v) { transferAs<qint8>(ar, v); }
void serShort16(CArchive& ar, short& v) { transfer(ar, v); }
void serShort16O(CArchive& ar, short v)
{
  requireStoring(ar, "serShort16O");
  serShort16(ar, v);
}
void serShort_as8(CArchive& ar, short& v) { transferAs<qint8>(ar, v); }
// serSHORT and its variants share the stored form of serShort16 and serShort_as8.
void serSHORT(CArchive& ar, short& v) { serShort16(ar, v); }
void serSHORTO(CArchive& ar, short v)
{
  requireStoring(ar, "serSHORTO");
  serShort16(ar, v);
}
void serSHORT_as8(CArchive& ar, short& v) { serShort_as8(ar, v); }

void serBool8(CArchive& ar, bool& v)
{
  // Stored as one byte; any nonzero byte loads as true.
  quint8 b = v ? 1 : 0;
  transfer(ar, b);
  v = b != 0;
}
void serBool8O(CArchive& ar, bool v)
{
  requireStoring(ar, "serBool8O");
  serBool8(ar, v);
}
void serBool32(CArchive& ar, bool& v)
{
  // The same flag in four bytes; the one-byte and four-byte forms are not interchangeable in a
  // stream.
  qint32 i = v ? 1 : 0;
  transfer(ar, i);
  v = i != 0;
}

void serBYTE(CArchive& ar, unsigned char& v) { transfer(ar, v); }
void serBYTEO(CArchive& ar, unsigned char v)
{
  requireStoring(ar, "serBYTEO");
  serBYTE(ar, v);
}
void serSBYTE(CArchive& ar, signed char& v) { transfer(ar, v); }
void serWORD(CArchive& ar, unsigned short& v) { transfer(ar, v); }
void serUINT(CArchive& ar, unsigned int& v) { transfer(ar, v); }
void serQintptr(CArchive& ar, long long& v) { transferAs<qint64>(ar, v); }
// A float stays 4 bytes and a double 8, whatever precision the stream was set to.
void serFloat(CArchive& ar, float& v) { transferFloating(ar, v, QDataStream::SinglePrecision); }
void serDouble(CArchive& ar, double& v) { transferFloating(ar, v, QDataStream::DoublePrecision); }

void serString(CArchive& ar, QString& v) { transfer(ar, v); }
void serStringO(CArchive& ar, const QString& v)
{
  requireStoring(ar, "serStringO");
  ar.rStr() << v;
}
void serByteArray(CArchive& ar, QByteArray& v) { transfer(ar, v); }
void serDateTime(CArchive& ar, QDateTime& v) { transfer(ar, v); }
void serMargins(CArchive& ar, QMargins& v) { transfer(ar, v); }
void serVariant(CArchive& ar, QVariant& v)
{
  // Qt reserves the stored count of a list inside a variant before reading it, so a
  // forged count can exhaust memory: that is damaged data, not a reason to crash.
  try {
    transfer(ar, v);
  } catch (const std::bad_alloc&) {
    // The variant is reset and the stream is marked corrupt, so the caller sees the failure
    // through isOk.
    v = QVariant();
    ar.setCorrupt();
  }
}

// Loading accepts only the type names in acceptedTypes; anything else marks the stream corrupt.
// unknownHere becomes true only when the name is accepted but not registered in this program,
// which tells a foreign type apart from damaged data.
void serVariant(CArchive& ar, QVariant& v, const QList<QByteArray>& acceptedTypes, bool* unknownHere)
{
  if (unknownHere)
    *unknownHere = false;
  if (ar.isStoring()) {
    serVariant(ar, v);
    return;
  }
  // The stream form of a variant: type id, null flag, for user types the type's name, then
  // the value in its own form. The name decides before anything of the value is read.
  v = QVariant();
  QDataStream& s = ar.rStr();
  quint32 typeId = 0;
  qint8 isNull = 0;
  s >> typeId >> isNull;
  QByteArray name;
  if (typeId == quint32(QMetaType::User)) {
    // The name is read as a byte array; a trailing NUL is dropped so that it matches the names in
    // acceptedTypes.
    s >> name;
    if (name.endsWith('\0'))
      name.chop(1);
  } else if (typeId != quint32(QMetaType::UnknownType)) {
    // A built-in type is named through its id, so both kinds are checked against the same list.
    name = QMetaType::typeName(int(typeId));
  }
  // A type id of UnknownType stands for an invalid variant, which stays an empty QVariant with no
  // error.
  if (!ar.isOk() || typeId == quint32(QMetaType::UnknownType))
    return;
  const int type = QMetaType::type(name.constData());
  if (!acceptedTypes.contains(name) || type == QMetaType::UnknownType) {
    if (unknownHere)
      *unknownHere = acceptedTypes.contains(name);
    ar.setCorrupt();
    return;
  }
  // A default-constructed value of the accepted type is the target; QMetaType::load fills it in
  // place and answers false when it cannot read it.
  QVariant loaded(type, nullptr);
  try {
    if (!QMetaType::load(s, type, loaded.data()))
      ar.setCorrupt();
  } catch (const std::bad_alloc&) {
    ar.setCorrupt();
  }
  // v changes only on success; on failure it stays the empty variant set above.
  if (ar.isOk())
    v = loaded;
}

void serCharsO(CArchive& ar, const char* s, int n)
{
  // A negative n writes up to the terminating NUL but not the NUL itself; no count is stored, so
  // the reader must know the length.
  if (n < 0)
    n = int(qstrlen(s));
  ar.rStr().writeRawData(s, n);
}

void serializeVecInt32(CArchive& ar, std::vector<int>& v) { serVec(ar, v, 4, serInt32); }
void serializeVecInt32(CArchive& ar, QVector<int>& v) { serVec(ar, v, 4, serInt32); }
void serializeVecShort16(CArchive& ar, std::vector<short>& v) { serVec(ar, v, 2, serShort16); }
void serializeVecBYTE(CArchive& ar, std::vector<unsigned char>& v) { serVec(ar, v, 1, serBYTE); }
void serializeVecSBYTE(CArchive& ar, std::vector<signed char>& v) { serVec(ar, v, 1, serSBYTE); }
void serializeVecFloat(CArchive& ar, std::vector<float>& v) { serVec(ar, v, 4, serFloat); }
void serializeVecDouble(CArchive& ar, std::vector<double>& v) { serVec(ar, v, 8, serDouble); }
void serializeVecDouble(CArchive& ar, QVector<double>& v) { serVec(ar, v, 8, serDouble); }
void serializeVecString(CArchive& ar, std::vector<QString>& v) { serVec(ar, v, countBytes, serString); }
void serializeVecBool8(CArchive& ar, QVector<bool>& v) { serVec(ar, v, 1, serBool8); }

void serializeBufByteBool1(CArchive& ar, unsigned char* buf, int n)
{
  // Eight flags go into each byte, element j*8+k in bit k, lowest bit first; n = 10 uses two
  // bytes, and flags {1, 0, 1} give the first byte the value 5. Any nonzero entry counts as set,
  // and loaded entries are 0 or 1.
  for (int j = 0; j * 8 < n; ++j) {
    unsigned char packed = 0;
    if (ar.isStoring()) {
      for (int k = 0; k < 8 && j * 8 + k < n; ++k)
        if (buf[j * 8 + k])
          packed |= (unsigned char)(1u << k);
      serBYTEO(ar, packed);
    } else {
      serBYTE(ar, packed);
      for (int k = 0; k < 8 && j * 8 + k < n; ++k)
        buf[j * 8 + k] = (packed >> k) & 1;
    }
  }
}

void serializeVecByteBool1(CArchive& ar, std::vector<unsigned char>& v)
{
  if (ar.isStoring()) {
    const int n = storedCount(v.size());
    serInt32O(ar, n);
    serializeBufByteBool1(ar, v.data(), n);
    return;
  }
  int n = 0;
  serInt32(ar, n);
  // The element count becomes a byte count rounded up, so n = 10 gives 2; a negative n is passed
  // through so that acceptLoadCount rejects it.
  const qint64 packedBytes = n < 0 ? n : (qint64(n) + 7) / 8;
  std::vector<unsigned char> packed;
  if (ar.acceptLoadCount(packedBytes, 1))
    loadElements(ar, packed, int(packedBytes), serBYTE);
  // A rejected count leaves isOk false, so packed is indexed only after a full load.
  if (!ar.isOk()) {
    v.clear();
    return;
  }
  v.resize(size_t(n));
  // Element i comes from bit i % 8 of byte i / 8, the inverse of serializeBufByteBool1.
  for (int i = 0; i < n; ++i)
    v[size_t(i)] = (packed[size_t(i / 8)] >> (i % 8)) & 1;
}

void serializeVec2Int32(CArchive& ar, std::vector<std::vector<int>>& v)
{
  // The lambda is needed because serializeVecInt32 is overloaded for std::vector and QVector;
  // serializeVec2Double wraps serializeVecDouble for the same reason.
  serVec(ar, v, countBytes, [](CArchive& a, std::vector<int>& e) { serializeVecInt32(a, e); });
}
void serializeVec3Int32(CArchive& ar, std::vector<std::vector<std::vector<int>>>& v)
{
  // Each level checks its own count with the 4-byte minimum, since an inner vector may be empty.
  serVec(ar, v, countBytes, serializeVec2Int32);
}
void serializeVec4Int32(CArchive& ar, std::vector<std::vector<std::vector<std::vector<int>>>>& v)
{
  serVec(ar, v, countBytes, serializeVec3Int32);
}
void serializeVec2Short16(CArchive& ar, std::vector<std::vector<short>>& v)
{
  serVec(ar, v, countBytes, serializeVecShort16);
}
void serializeVec3Short16(CArchive& ar, std::vector<std::vector<std::vector<short>>>& v)
{
  serVec(ar, v, countBytes, serializeVec2Short16);
}
void serializeVec4Short16(CArchive& ar, std::vector<std::vector<std::vector<std::vector<short>>>>& v)
{
  serVec(ar, v, countBytes, serializeVec3Short16);
}
void serializeVec2SBYTE(CArchive& ar, std::vector<std::vector<signed char>>& v)
{
  serVec(ar, v, countBytes, serializeVecSBYTE);
}
void serializeVec3SBYTE(CArchive& ar, std::vector<std::vector<std::vector<signed char>>>& v)
{
  serVec(ar, v, countBytes, serializeVec2SBYTE);
}
void serializeVec4SBYTE(CArchive& ar, std::vector<std::vector<std::vector<std::vector<signed char>>>>& v)
{
  serVec(ar, v, countBytes, serializeVec3SBYTE);
}
void serializeVec2Float(CArchive& ar, std::vector<std::vector<float>>& v)
{
  serVec(ar, v, countBytes, serializeVecFloat);
}
void serializeVec3Float(CArchive& ar, std::vector<std::vector<std::vector<float>>>& v)
{
  serVec(ar, v, countBytes, serializeVec2Float);
}
void serializeVec4Float(CArchive& ar, std::vector<std::vector<std::vector<std::vector<float>>>>& v)
{
  serVec(ar, v, countBytes, serializeVec3Float);
}
void serializeVec2Double(CArchive& ar, std::vector<std::vector<double>>& v)
{
  serVec(ar, v, countBytes, [](CArchive& a, std::vector<double>& e) { serializeVecDouble(a, e); });
}
void serializeVec3Double(CArchive& ar, std::vector<std::vector<std::vector<double>>>& v)
{
  serVec(ar, v, countBytes, serializeVec2Double);
}
void serializeVec4Double(CArchive& ar, std::vector<std::vector<std::vector<std::vector<double>>>>& v)
{
  serVec(ar, v, countBytes, serializeVec3Double);
}
void serializeVec2String(CArchive& ar, std::vector<std::vector<QString>>& v)
{
  serVec(ar, v, countBytes, serializeVecString);
}
void serializeVec3String(CArchive& ar, std::vector<std::vector<std::vector<QString>>>& v)
{
  serVec(ar, v, countBytes, serializeVec2String);
}
void serializeVec4String(CArchive& ar, std::vector<std::vector<std::vector<std::vector<QString>>>>& v)
{
  serVec(ar, v, countBytes, serializeVec3String);
}

namespace {

// floor(x + 0.5): halves go upward. Values beyond 64 bits (and NaN) give 0.
qint64 roundHalfUp(double x)
{
  // 2.5 gives 3 and -2.5 gives -2; the 9.2e18 bound keeps the cast to qint64 in range.
  const double r = std::floor(x + 0.5);
  return (std::isfinite(r) && std::fabs(r) < 9.2e18) ? qint64(r) : 0;
}

} // namespace

void readJsonString(const QJsonObject& obj, const QString& key, QString& v)
{
  // A key that is present with a non-string value reads as an empty string.
  if (obj.contains(key))
    v = obj.value(key).toString();
}

void readJsonBool(const QJsonObject& obj, const QString& key, bool& v)
{
  if (obj.contains(key))
    v = obj.value(key).toBool(false);
}

void readJsonDouble(const QJsonObject& obj, const QString& key, double& v)
{
  if (obj.contains(key))
    v = obj.value(key).toDouble(0);
}

void readJsonInt(const QJsonObject& obj, const QString& key, int& v)
{
  // A non-number reads as 0; otherwise the value is rounded half up, so 2.5 reads as 3, and the
  // result is then narrowed to int.
  if (obj.contains(key))
    v = int(roundHalfUp(obj.value(key).toDouble(0)));
}

void readJsonShort(const QJsonObject& obj, const QString& key, short& v)
{
  // Same rounding, then narrowed to short.
  if (obj.contains(key))
    v = short(roundHalfUp(obj.value(key).toDouble(0)));
}

void readJsonBYTE(const QJsonObject& obj, const QString& key, unsigned char& v)
{
  // Same rounding, then narrowed to unsigned char, so 255.6 becomes 256 and then 0.
  if (obj.contains(key))
    v = (unsigned char)(roundHalfUp(obj.value(key).toDouble(0)));
}
