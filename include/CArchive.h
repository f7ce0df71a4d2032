#pragma once

// The archive through which every persistent record writes and reads itself.
//
// A record has one `serialize(CArchive&)`; the archive's direction decides whether
// each ser* call writes the variable or reads it back. Nothing on the stream is
// self-describing: reader and writer must call the same sequence of functions.
//
// Damaged input
// -------------
// The single primitives behave like QDataStream: reading past the end yields
// zeros and sets the stream status to ReadPastEnd. Everything that reads a
// stored count (all serializeVec* functions, serializeVecByteBool1) guards it:
//   - a negative count, or a count whose elements cannot fit into the bytes that
//     remain on a random-access device, sets the stream status to
//     QDataStream::ReadCorruptData and loads an empty container;
//   - on sequential devices, where the remaining size is unknown, the container
//     grows only as elements actually arrive, so a forged count cannot make it
//     allocate more than the data delivers;
//   - when the stream fails while the elements are read, the container is
//     emptied and the status stays set.
// Once the status is not Ok, further vector loads read nothing and give empty
// containers. Loaders test `CArchive::isOk()` after `serialize` (and may stop
// earlier on their own) and turn a failure into their "damaged file" message.
// Records that read a count of their own use `acceptLoadCount` for the same
// guard, and `setCorrupt` to flag a value they find invalid.

#include <QDataStream>
#include <QDateTime>
#include <QJsonObject>
#include <QMargins>
#include <QString>
#include <QVariant>
#include <QVector>

#include <exception>
#include <vector>

class CArchive
{
public:
  // littleEndian: sets the stream's byte order to little-endian (the program's own
  // files); false leaves the stream's order as it is.
  CArchive(QDataStream* stream, bool storing, bool littleEndian);

  bool isStoring() const { return storing; }
  QDataStream& rStr() { return *stream; }

  // Loading only: skips n raw bytes (nothing for n <= 0).
  void skip(int n);

  // True while the stream has not failed (always true on a healthy storing stream).
  bool isOk() const;
  // Marks the loaded data as damaged (keeps an earlier failure status).
  void setCorrupt();
  // Loading guard for a stored element count: false (and the status set to
  // ReadCorruptData) when the stream already failed, the count is negative, or
  // count * minBytesPerElement exceeds the bytes that remain on a random-access
  // device. Sequential devices cannot be bounded here; see the header comment.
  bool acceptLoadCount(qint64 count, qint64 minBytesPerElement);

private:
  QDataStream* stream;
  bool storing;
};

// Thrown while loading data written by a newer program version.
class WrongVersionException : public std::exception
{
public:
  const char* what() const noexcept override;
};

// Writes the current version, or on loading reads the stored one into `version` and
// throws WrongVersionException when it is newer than the value `version` held.
void PROVIDE_VERS(CArchive& ar, int& version);
void PROVIDE_VERS(CArchive& ar, unsigned char& version);

// Primitives: store the variable or load into it. The "O" forms are for storing only.
void serInt32(CArchive& ar, int& v);
void serInt32O(CArchive& ar, int v);
void serInt_as16(CArchive& ar, int& v);
void serInt_as8(CArchive& ar, int& v);
void serShort16(CArchive& ar, short& v);
void serShort16O(CArchive& ar, short v);
void serShort_as8(CArchive& ar, short& v);
void serSHORT(CArchive& ar, short& v);
void serSHORTO(CArchive& ar, short v);
void serSHORT_as8(CArchive& ar, short& v);
void serBool8(CArchive& ar, bool& v);
void serBool8O(CArchive& ar, bool v);
void serBool32(CArchive& ar, bool& v);
void serBYTE(CArchive& ar, unsigned char& v);
void serBYTEO(CArchive& ar, unsigned char v);
void serSBYTE(CArchive& ar, signed char& v);
void serWORD(CArchive& ar, unsigned short& v);
void serUINT(CArchive& ar, unsigned int& v);
void serQintptr(CArchive& ar, long long& v);
void serFloat(CArchive& ar, float& v);
void serDouble(CArchive& ar, double& v);
void serString(CArchive& ar, QString& v);
void serStringO(CArchive& ar, const QString& v);
void serByteArray(CArchive& ar, QByteArray& v);
void serDateTime(CArchive& ar, QDateTime& v);
void serMargins(CArchive& ar, QMargins& v);
void serVariant(CArchive& ar, QVariant& v);
// A variant that may hold only an invalid value or one of the named (registered) types.
// Storing is serVariant's. Loading reads the stored type first and marks the data corrupt,
// leaving v invalid, for any other type: a foreign type is never constructed from a file.
// An accepted type that this program has not registered (a GUI record read without the GUI)
// cannot be read either; unknownHere (when given) tells the caller, who may go on when nothing
// follows the variant on the stream.
void serVariant(CArchive& ar, QVariant& v, const QList<QByteArray>& acceptedTypes, bool* unknownHere = nullptr);
// Writes n raw characters of s (n < 0: up to the terminating zero), no length.
void serCharsO(CArchive& ar, const char* s, int n);

// Vectors: int32 count, then each element in the form of its primitive.
void serializeVecInt32(CArchive& ar, std::vector<int>& v);
void serializeVecInt32(CArchive& ar, QVector<int>& v);
void serializeVecShort16(CArchive& ar, std::vector<short>& v);
void serializeVecBYTE(CArchive& ar, std::vector<unsigned char>& v);
void serializeVecSBYTE(CArchive& ar, std::vector<signed char>& v);
void serializeVecFloat(CArchive& ar, std::vector<float>& v);
void serializeVecDouble(CArchive& ar, std::vector<double>& v);
void serializeVecDouble(CArchive& ar, QVector<double>& v);
void serializeVecString(CArchive& ar, std::vector<QString>& v);
void serializeVecBool8(CArchive& ar, QVector<bool>& v);
// Flags (any non-zero byte is set) packed eight to a byte, after an int32 count.
void serializeVecByteBool1(CArchive& ar, std::vector<unsigned char>& v);
// The packed flags of a buffer of n bytes without a count; loaded flags are 0 or 1.
void serializeBufByteBool1(CArchive& ar, unsigned char* buf, int n);

// Nested vectors: outer count, then each element in the next lower form.
void serializeVec2Int32(CArchive& ar, std::vector<std::vector<int>>& v);
void serializeVec3Int32(CArchive& ar, std::vector<std::vector<std::vector<int>>>& v);
void serializeVec4Int32(CArchive& ar, std::vector<std::vector<std::vector<std::vector<int>>>>& v);
void serializeVec2Short16(CArchive& ar, std::vector<std::vector<short>>& v);
void serializeVec3Short16(CArchive& ar, std::vector<std::vector<std::vector<short>>>& v);
void serializeVec4Short16(CArchive& ar, std::vector<std::vector<std::vector<std::vector<short>>>>& v);
void serializeVec2SBYTE(CArchive& ar, std::vector<std::vector<signed char>>& v);
void serializeVec3SBYTE(CArchive& ar, std::vector<std::vector<std::vector<signed char>>>& v);
void serializeVec4SBYTE(CArchive& ar, std::vector<std::vector<std::vector<std::vector<signed char>>>>& v);
void serializeVec2Float(CArchive& ar, std::vector<std::vector<float>>& v);
void serializeVec3Float(CArchive& ar, std::vector<std::vector<std::vector<float>>>& v);
void serializeVec4Float(CArchive& ar, std::vector<std::vector<std::vector<std::vector<float>>>>& v);
void serializeVec2Double(CArchive& ar, std::vector<std::vector<double>>& v);
void serializeVec3Double(CArchive& ar, std::vector<std::vector<std::vector<double>>>& v);
void serializeVec4Double(CArchive& ar, std::vector<std::vector<std::vector<std::vector<double>>>>& v);
void serializeVec2String(CArchive& ar, std::vector<std::vector<QString>>& v);
void serializeVec3String(CArchive& ar, std::vector<std::vector<std::vector<QString>>>& v);
void serializeVec4String(CArchive& ar, std::vector<std::vector<std::vector<std::vector<QString>>>>& v);

// Settings out of JSON objects; a missing key leaves the variable unchanged.
// The integer readers round with floor(x + 0.5) and keep the low bits of the type.
void readJsonString(const QJsonObject& obj, const QString& key, QString& v);
void readJsonBool(const QJsonObject& obj, const QString& key, bool& v);
void readJsonDouble(const QJsonObject& obj, const QString& key, double& v);
void readJsonInt(const QJsonObject& obj, const QString& key, int& v);
void readJsonShort(const QJsonObject& obj, const QString& key, short& v);
void readJsonBYTE(const QJsonObject& obj, const QString& key, unsigned char& v);
