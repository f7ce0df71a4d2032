/*
 * Implements the shared text helpers: joining and shortening strings, unique names, character
 * classes, byte decoding, canonical XML and play-time texts. Several functions only adapt a
 * std::vector argument to the MrvHelper version that takes a QStringList. Byte decoding runs
 * fromUtf8OrLatin1 through testCodec. The XML path walks a QDomDocument recursively into a
 * QXmlStreamWriter. No function keeps state between calls.
 */
#include "textTools.h"

#include "fileTools.h"

#include <QByteArray>
#include <QDomDocument>
#include <QTextCodec>
#include <QTime>
#include <QXmlStreamWriter>

#include <cmath>
#include <cstring>
#include <map>

void setStringVecFromList(std::vector<QString>& vec, const QStringList& list)
{
    vec.assign(list.begin(), list.end());
}

QString sepString(const std::vector<QString>& items, const QString& sep, const QString& prefix,
                  const QString& suffix)
{
    QString result;
    for (size_t i = 0; i < items.size(); ++i) {
        // The separator goes before every item but the first, so items {"a","b"} with sep ", " and
        // prefix and suffix "'" give "'a', 'b'".
        if (i > 0)
            result += sep;
        result += prefix + items[i] + suffix;
    }
    return result;
}

void trimLeft(QString& s, const QString& chars)
{
    MrvHelper::trimLeft(s, chars);
}

QString limitString(const QString& s, int maxLen, const QString& ellipsis)
{
    return MrvHelper::limitString(s, maxLen, ellipsis);
}

QString calcUniqueStr(const QString& base, const std::vector<QString>& taken, const QString& before,
                      const QString& after, int firstNo, int from, int to, bool numberAlways)
{
    // MrvHelper takes a QStringList, so taken is copied into one in the same order, and from and
    // to index it as before.
    const QStringList list(taken.begin(), taken.end());
    return MrvHelper::calcUniqueStr(base, list, before, after, firstNo, from, to, numberAlways);
}

bool containsOneOf(const QString& s, const QString& chars, Qt::CaseSensitivity cs)
{
    // An empty chars gives false; each character is searched on its own with cs, and the first hit
    // ends the scan.
    for (const QChar c : chars)
        if (s.contains(c, cs))
            return true;
    return false;
}

namespace {

bool isLetterOrNumber(QChar c)
{
    const ushort u = c.unicode();
    // Below 128 only the three ASCII ranges count, so '_' (95) is no letter; from 128 on, QChar's
    // Unicode category decides, so 'é' counts.
    if (u >= 128)
        return c.isLetterOrNumber();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool countsAsLetter(QChar c, const QString& extra)
{
    // Both isAll functions use this test, so a character listed in extra lets isAllLetterOrNumber
    // pass and makes isAllNoLetterOrNumber fail.
    return isLetterOrNumber(c) || extra.contains(c);
}

} // namespace

bool isAllLetterOrNumber(const QString& s, const QString& extra)
{
    for (const QChar c : s)
        if (!countsAsLetter(c, extra))
            return false;
    // An empty s never enters the loop, so both functions give true for it.
    return true;
}

bool isAllNoLetterOrNumber(const QString& s, const QString& extra)
{
    for (const QChar c : s)
        if (countsAsLetter(c, extra))
            return false;
    return true;
}

bool testCodec(const char* codecName, const unsigned char* data, int len, QString* out)
{
    if (out)
        out->clear();
    // A null or unknown codec name gives false, with out already emptied.
    QTextCodec* codec = codecName ? QTextCodec::codecForName(codecName) : nullptr;
    if (!codec)
        return false;
    QTextCodec::ConverterState state;
    // Null data is decoded as zero bytes and a negative len as 0, which yields true with an empty
    // text.
    const QString text = codec->toUnicode(reinterpret_cast<const char*>(data), data ? std::max(len, 0) : 0, &state);
    if (state.invalidChars != 0)
        return false;
    if (out)
        *out = text;
    return true;
}

QString fromUtf8OrLatin1(const unsigned char* data, int len)
{
    if (!data)
        return QString();
    // Any negative len measures the bytes up to the terminating zero.
    if (len < 0)
        len = int(std::strlen(reinterpret_cast<const char*>(data)));
    QString text;
    // UTF-8 is tried first because Latin-1 accepts every byte. The two bytes of a UTF-8 'é' decode
    // to one character here, but would give two characters as Latin-1.
    if (testCodec("UTF-8", data, len, &text))
        return text;
    return QString::fromLatin1(reinterpret_cast<const char*>(data), len);
}

namespace {

void writeCanonNode(QXmlStreamWriter& writer, const QDomNode& node)
{
    // The recursion mirrors the DOM tree; node kinds other than element, comment and text or CDATA
    // match no branch and are left out.
    if (node.isElement()) {
        const QDomElement element = node.toElement();
        writer.writeStartElement(element.tagName());
        const QDomNamedNodeMap attributes = element.attributes();
        // The std::map orders attributes by name, so their order in the source has no effect on
        // the output.
        std::map<QString, QString> sorted;
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomAttr attr = attributes.item(i).toAttr();
            sorted[attr.name()] = attr.value();
        }
        for (const auto& [name, value] : sorted)
            writer.writeAttribute(name, value);
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            writeCanonNode(writer, child);
        writer.writeEndElement();
    } else if (node.isComment()) {
        writer.writeComment(node.nodeValue());
    } else if (node.isText()) { // also a CDATA section
        writer.writeCharacters(node.nodeValue());
    }
}

} // namespace

QString toCanonString(const QDomDocument& doc, int indent)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    // The writer produces UTF-8 so that fromUtf8 below reads the bytes back unchanged.
    writer.setCodec("UTF-8");
    // A negative indent turns formatting off, so the whole tree is written on one line; indent 2
    // nests each level by two spaces.
    writer.setAutoFormatting(indent >= 0);
    if (indent >= 0)
        writer.setAutoFormattingIndent(indent);
    const QDomElement root = doc.documentElement();
    // A document without a root element gives an empty string.
    if (!root.isNull())
        writeCanonNode(writer, root);
    return QString::fromUtf8(bytes);
}

QString formatPlayTime(double secs, bool zeros)
{
    // QTime wraps around midnight, so a negative time would read as nearly a day.
    const double ms = std::trunc(secs * 1000);
    // Milliseconds wrap at one day. For example, 90061.5 s becomes 90061500 ms, then 3661500 ms,
    // which shows as "1:01:01"; zero or negative input gives 0.
    const int msOfDay = ms > 0 ? int(std::fmod(ms, 86400000.0)) : 0;
    const QTime t = QTime(0, 0, 0, 0).addMSecs(msOfDay);
    // Without an hour the layout is "m:ss", so 75 s gives "1:15" and 3600 s gives "1:00:00".
    QString text = t.toString(t.hour() != 0 ? QStringLiteral("h:mm:ss") : QStringLiteral("m:ss"));
    if (zeros) {
        // For example, "1:15" becomes "0:00" and "1:00:00" becomes "0:00:00".
        for (QChar& c : text)
            if (c != QLatin1Char(':'))
                c = QLatin1Char('0');
    }
    return text;
}

int parsePlayTime(const QString& s)
{
    // "1:15" matches "m:ss" and gives 75; "1:00:00" fails that format and gives 3600 with
    // "h:mm:ss".
    for (const QString& format : {QStringLiteral("m:ss"), QStringLiteral("h:mm:ss")}) {
        const QTime t = QTime::fromString(s, format);
        if (t.isValid())
            return t.msecsSinceStartOfDay() / 1000;
    }
    return -1;
}
