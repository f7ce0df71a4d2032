/*
 * Writes a score document as one mrvScore XML document and reads such a document back into a
 * ScoreContent, checking each number against the limits below. Writing follows a fixed order:
 * template, layout XML as CDATA, notation flags, voice events, systems, bar lines, tempos, score
 * properties, page widths and page objects. Reading resets the content, then Reader dispatches on
 * each child of the root. Every Attrs shares Reader's error string and keeps only the first
 * problem, and each reading loop stops once that string is set. The template must come before the
 * voices because it sizes the voice table they fill.
 */
#include "MrvxFile.h"
#include "StaffCoreDoc.h"
#include "StaffCoreDrawObj.h"
#include "xmlDepth.h"

#include <QCoreApplication>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Limits of what a file may ask for, so that damaged files cannot exhaust memory.
constexpr int MAX_STAVES = 200;
constexpr int MAX_VOICES_PER_STAFF = 8;
constexpr int MAX_TICKS = SCORE_TICKS_PER_WHOLE * 20000; // hours of music
// Hours of music at one bar per system; each system costs its layout, so a forged count of
// systems would keep the reader busy for minutes.
constexpr int MAX_SYSTEMS = 20000;
// Bounds a note's pitch in both directions; readEvent accepts -MAX_PITCH..MAX_PITCH.
constexpr int MAX_PITCH = 200;
// Every count below lies far above what recordings of hours give, and far below what would
// keep the reader or the engraver busy for seconds.
constexpr int MAX_EVENTS_PER_VOICE = 100000;
// Counted over all voices of a file together, through Reader::eventCount, while
// MAX_EVENTS_PER_VOICE limits each voice on its own.
constexpr int MAX_EVENTS = 400000;
constexpr int MAX_NOTES_PER_CHORD = 64;
constexpr int MAX_TEMPOS = 100000;
constexpr int MAX_BARLINES = 100000;
constexpr int MAX_DRAW_OBJS = 10000;
constexpr int MAX_PAGES = 100000;
// Codes, flags, bar numbers and distances in layout units: small numbers, bounded so that the
// sums the engraver forms of them cannot overflow.
constexpr int MAX_NUMBER = 1000000;
// Page positions and sizes in 1/100 mm: a hundred metres.
constexpr int MAX_LENGTH = 10000000;
// Tempo marks in quarter notes per minute.
constexpr double MAX_QPM = 10000.0;

// The helpers live in an anonymous namespace rather than a QObject, so texts are translated
// explicitly under the "StaffCore" context.
QString tr(const char* text)
{
    return QCoreApplication::translate("StaffCore", text);
}

// Joins the values with single spaces, e.g. {3, -1, 0} gives "3 -1 0"; an empty vector gives an
// empty string, which Attrs::list reads back as an empty list without error.
QString intList(const QVector<int>& values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(' ');
}

// Seventeen significant digits let a double survive the trip through text unchanged when Attrs::d
// parses it back.
QString number(double v)
{
    return QString::number(v, 'g', 17);
}

// Always a '#' and eight zero-padded hex digits, e.g. 0xFF0000 gives "#00ff0000"; readEvent
// rejects any colour that is not exactly nine characters long.
QString colorName(quint32 argb)
{
    return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0'));
}

// Control characters other than newline and tab, surrogate code units and U+FFFE/U+FFFF cannot
// appear as XML 1.0 character data. Text containing any of them is written as base64 of its UTF-8
// bytes, so any character outside the Basic Multilingual Plane also triggers base64.
bool needsBase64(const QString& text)
{
    for (QChar c : text) {
        if ((c.unicode() < 0x20 && c != '\n' && c != '\t') || c.isSurrogate() || c.unicode() >= 0xFFFE)
            return true;
    }
    return false;
}

// A font carries either a point or a pixel size, so at most one of the two is written; the
// booleans go out as 0 or 1, the only values Attrs::b accepts.
void writeFont(QXmlStreamWriter& w, const char* name, const ScoreFont& font)
{
    const QFont& f = font.font;
    w.writeEmptyElement(name);
    w.writeAttribute("family", f.family());
    if (f.pointSizeF() > 0)
        w.writeAttribute("points", number(f.pointSizeF()));
    else if (f.pixelSize() > 0)
        w.writeAttribute("pixels", QString::number(f.pixelSize()));
    w.writeAttribute("weight", QString::number(f.weight()));
    w.writeAttribute("italic", QString::number(f.italic()));
    w.writeAttribute("underline", QString::number(f.underline()));
    w.writeAttribute("strikeOut", QString::number(f.strikeOut()));
    w.writeAttribute("sizeMode", QString::number(font.sizeMode));
}

// Pairs and the four margins are written as fixed-length space-separated lists; readTemplate
// applies each one only when it reads back exactly that many numbers. voicesInForce comes from the
// content rather than the template parameters, and the reader sizes its voice table from it.
void writeTemplate(QXmlStreamWriter& w, const ScoreContent& c)
{
    const ScoreLayoutTemplateParams& p = c.params;
    w.writeEmptyElement("template");
    w.writeAttribute("systems", QString::number(p.numSystems));
    w.writeAttribute("repeatSignatures", QString::number(p.repeatSignatures));
    w.writeAttribute("staffKeys", intList(p.staffKeys));
    w.writeAttribute("meterNumerator", QString::number(p.meter.numerator));
    w.writeAttribute("meterExponent", QString::number(p.meter.exponent));
    w.writeAttribute("staffVoices", intList(p.staffVoices));
    w.writeAttribute("pageWidth", QString::number(p.pageWidth));
    w.writeAttribute("pageHeight", QString::number(p.pageHeight));
    w.writeAttribute("landscape", QString::number(p.landscape));
    w.writeAttribute("margins", intList({p.marginLeft, p.marginTop, p.marginRight, p.marginBottom}));
    w.writeAttribute("systemPerPage", QString::number(p.systemPerPage));
    w.writeAttribute("names", intList({p.firstSystemNames, p.otherSystemNames}));
    w.writeAttribute("barNumbering", intList({p.firstBarNumber, p.barNumberOffset}));
    w.writeAttribute("noFirstIndent", QString::number(p.noFirstIndent));
    w.writeAttribute("fixedPageWidths", QString::number(p.fixedPageWidths));
    w.writeAttribute("systemDistances", intList({p.distFirstSystem, p.distBetweenSystems}));
    w.writeAttribute("voicesInForce", intList(c.staffVoices));
}

// Voices are written staff by staff with their indexes, which readVoice turns back into a flat
// index; an event without notes becomes a rest element, and a colour of 0 is left out, so it reads
// back as 0.
void writeVoices(QXmlStreamWriter& w, const StaffCoreDoc& doc)
{
    for (int staff = 0; staff < doc.numStaves(); ++staff) {
        for (int voice = 0; voice < doc.numVoices(staff); ++voice) {
            w.writeStartElement("voice");
            w.writeAttribute("staff", QString::number(staff));
            w.writeAttribute("voice", QString::number(voice));
            for (const ScoreEvent& e : doc.voiceEvents(staff, voice)) {
                w.writeStartElement(e.chord.notes.isEmpty() ? "rest" : "chord");
                w.writeAttribute("start", QString::number(e.start));
                w.writeAttribute("step", QString::number(e.chord.durStep));
                w.writeAttribute("flags", QString::number(e.chord.flags));
                if (e.color)
                    w.writeAttribute("color", colorName(e.color));
                for (const ScoreNote& n : e.chord.notes) {
                    w.writeEmptyElement("note");
                    w.writeAttribute("pitch", QString::number(n.pitch));
                    w.writeAttribute("alter", QString::number(n.alter));
                }
                w.writeEndElement();
            }
            w.writeEndElement();
        }
    }
}

// Binary data is written as base64, and the text element is always written, in plain or base64
// form, after the font; readDrawObj accepts these children in any order.
void writeDrawObj(QXmlStreamWriter& w, const StaffCoreDrawObj& obj)
{
    DrawObjProps p;
    obj.getProps(p);
    w.writeStartElement("drawObj");
    w.writeAttribute("type", QString::number(obj.objType()));
    w.writeAttribute("system", QString::number(obj.anchorSystem()));
    w.writeAttribute("name", obj.name());
    w.writeAttribute("x", number(p.x));
    w.writeAttribute("y", number(p.y));
    w.writeAttribute("align", QString::number(p.align));
    w.writeAttribute("everyPage", QString::number(p.everyPage));
    w.writeAttribute("skipFirstPage", QString::number(p.skipFirstPage));
    writeFont(w, "font", p.font);
    if (!obj.data().isEmpty())
        w.writeTextElement("data", QString::fromLatin1(obj.data().toBase64()));
    w.writeStartElement("text");
    if (needsBase64(p.text)) {
        w.writeAttribute("encoding", "base64");
        w.writeCharacters(QString::fromLatin1(p.text.toUtf8().toBase64()));
    } else {
        w.writeCharacters(p.text);
    }
    w.writeEndElement();
    w.writeEndElement();
}

// Reads attributes and collects the first problem.
class Attrs
{
public:
    // The attributes are copied from the reader's current token, so an Attrs must be built while
    // the reader stands on the element's start tag, before any of its children are read.
    Attrs(const QXmlStreamReader& r, QString& error) : m_a(r.attributes()), m_error(error) {}

    // A missing attribute yields def without complaint, while an unparsable or out-of-range one
    // records the problem and also yields def. For example, i("voice", -1, 0, 8) on "9" fails and
    // returns -1.
    int i(const char* name, int def, int min, int max) const
    {
        const QStringRef v = m_a.value(name);
        if (v.isNull())
            return def;
        bool ok = false;
        const int x = v.toInt(&ok);
        if (!ok || x < min || x > max) {
            fail(name);
            return def;
        }
        return x;
    }
    // Only the texts "0" and "1" are valid; "true" records a problem and gives the default.
    bool b(const char* name, bool def) const { return i(name, def ? 1 : 0, 0, 1) != 0; }
    // Like i, but NaN and infinities are also rejected, since the range test alone would let them
    // through or mis-compare.
    double d(const char* name, double def, double min, double max) const
    {
        const QStringRef v = m_a.value(name);
        if (v.isNull())
            return def;
        bool ok = false;
        const double x = v.toDouble(&ok);
        if (!ok || !std::isfinite(x) || x < min || x > max) {
            fail(name);
            return def;
        }
        return x;
    }
    QString s(const char* name) const { return m_a.value(name).toString(); }
    // A missing attribute gives an empty list without error. More than maxCount entries, or any
    // bad entry, records a problem and discards the whole list, e.g. "1 2 x" gives {}.
    QVector<int> list(const char* name, int min, int max, int maxCount) const
    {
        QVector<int> values;
        const QVector<QStringRef> parts = m_a.value(name).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() > maxCount) {
            fail(name);
            return values;
        }
        for (const QStringRef& p : parts) {
            bool ok = false;
            const int x = p.toInt(&ok);
            if (!ok || x < min || x > max) {
                fail(name);
                return {};
            }
            values.append(x);
        }
        return values;
    }
    // "points" takes precedence over "pixels". A point size of 0 passes the range of d but is
    // still rejected, and with neither attribute the font keeps its default size.
    ScoreFont font() const
    {
        ScoreFont f;
        f.font.setFamily(s("family"));
        if (m_a.hasAttribute("points")) {
            const double points = d("points", 12.0, 0.0, 10000.0);
            if (points > 0)
                f.font.setPointSizeF(points);
            else
                fail("points");
        } else if (m_a.hasAttribute("pixels")) {
            f.font.setPixelSize(i("pixels", 16, 1, 10000));
        }
        f.font.setWeight(i("weight", QFont::Normal, 0, 99));
        f.font.setItalic(b("italic", false));
        f.font.setUnderline(b("underline", false));
        f.font.setStrikeOut(b("strikeOut", false));
        f.sizeMode = i("sizeMode", 0, -MAX_NUMBER, MAX_NUMBER);
        return f;
    }

private:
    // Keeps the first message only; because m_error is Reader's err, setting it also ends every
    // reading loop that tests err.isEmpty().
    void fail(const char* name) const
    {
        if (m_error.isEmpty())
            m_error = tr("ungültiger Wert des Attributs \"%1\"").arg(QLatin1String(name));
    }

    QXmlStreamAttributes m_a;
    QString& m_error;
};

// Holds the state of one read: the stream, the content being filled and the shared error, plus the
// bookkeeping used to reject repeats and excess.
class Reader
{
public:
    Reader(QIODevice* device, ScoreContent& content, QString& error) : r(device), c(content), err(error) {}

    bool run();

private:
    void readRoot();
    void readTemplate();
    void readVoice();
    void readEvent(QVector<ScoreEvent>& events);
    void readDrawObj();
    void readProps();
    bool checkConsistency();
    bool firstOfItsKind();
    bool belowCount(int count, int max, const QString& what);
    void setError(const QString& message)
    {
        if (err.isEmpty())
            err = message;
    }

    QXmlStreamReader r;
    ScoreContent& c;
    QString& err;
    // Tells checkConsistency whether to add a default first system.
    bool haveSystems = false;
    QSet<QString> singleBlocksRead;
    // Flat voice indexes, as computed in readVoice, already read; a second block for the same
    // voice is an error.
    QSet<int> voicesRead;
    // Events read so far across all voices, checked against MAX_EVENTS.
    int eventCount = 0;
};

// The writer writes these blocks once each; a repeated one is damage, and reading it again
// would only cost time.
bool Reader::firstOfItsKind()
{
    const QString name = r.name().toString();
    if (singleBlocksRead.contains(name)) {
        setError(tr("Zeile %1: das Element \"%2\" steht mehrfach in der Datei").arg(r.lineNumber()).arg(name));
        return false;
    }
    singleBlocksRead.insert(name);
    return true;
}

// False, with the reason, when `count` blocks of a kind were read and `max` are allowed.
bool Reader::belowCount(int count, int max, const QString& what)
{
    // Called before the new block is appended, so count is the number already read: with max 3,
    // counts 0, 1 and 2 pass and the fourth block fails at 3.
    if (count < max)
        return true;
    setError(tr("Zeile %1: mehr als %2 %3").arg(r.lineNumber()).arg(max).arg(what));
    return false;
}

// Only the first start element is examined; an empty device yields no element, and the missing
// layout or the stream's own error then makes the read fail.
bool Reader::run()
{
    if (r.readNextStartElement()) {
        if (r.name() != QLatin1String("mrvScore"))
            setError(tr("das Wurzelelement ist nicht \"mrvScore\""));
        else
            readRoot();
    }
    // A stream error is reported only when nothing earlier was, so the first problem found wins.
    if (r.hasError() && err.isEmpty())
        setError(tr("Zeile %1: %2").arg(r.lineNumber()).arg(r.errorString()));
    if (err.isEmpty() && c.layoutXml.isNull())
        setError(tr("das Layout fehlt"));
    // checkConsistency runs only on a read without errors, since it relies on the layout and the
    // voice counts being present.
    return err.isEmpty() && checkConsistency();
}

void Reader::readRoot()
{
    // A missing version counts as 0; a newer format is refused before anything else is read.
    const int version = Attrs(r, err).i("version", 0, 0, INT_MAX);
    if (version > MrvxFile::VERSION) {
        setError(tr("die Datei stammt von einer neueren Programmversion (Format %1)").arg(version));
        return;
    }
    c.upbeatTicks = Attrs(r, err).i("upbeat", 0, 0, MAX_TICKS);
    // Any return from this loop leaves the reader inside the document; run then reports err
    // without looking further.
    while (err.isEmpty() && r.readNextStartElement()) {
        const QStringRef n = r.name();
        // These blocks may appear once each, while voice, system, barline, tempo and drawObj
        // elements repeat up to their limits.
        const bool single = n == QLatin1String("template") || n == QLatin1String("layout")
                            || n == QLatin1String("notation") || n == QLatin1String("scoreProps")
                            || n == QLatin1String("pageWidths");
        if (single && !firstOfItsKind())
            return;
        if (n == QLatin1String("template")) {
            readTemplate();
        } else if (n == QLatin1String("layout")) {
            // The writer stores the layout as CDATA, so the element's text is the layout XML
            // itself; its nesting depth is checked before anything parses it.
            c.layoutXml = r.readElementText().toUtf8();
            if (!xmlDepthWithin(c.layoutXml))
                setError(tr("das Layout ist tiefer als %1 Ebenen verschachtelt").arg(MaxXmlDepth));
        } else if (n == QLatin1String("notation")) {
            Attrs a(r, err);
            c.notation.bracketTriplets = a.b("bracketTriplets", false);
            c.notation.autoBeam = a.b("autoBeam", false);
            c.notation.splitAtBarlines = a.b("splitAtBarlines", false);
            // Moves past the end of the element so that the next readNextStartElement reads its
            // next sibling.
            r.skipCurrentElement();
        } else if (n == QLatin1String("voice")) {
            readVoice();
        } else if (n == QLatin1String("system")) {
            if (!belowCount(c.systems.size(), MAX_SYSTEMS, tr("Systeme")))
                return;
            Attrs a(r, err);
            c.systems.append(ScoreSystem{a.i("start", 0, 0, MAX_TICKS), a.b("newPage", false)});
            haveSystems = true;
            r.skipCurrentElement();
        } else if (n == QLatin1String("barline")) {
            if (!belowCount(c.barlines.size(), MAX_BARLINES, tr("Taktstriche")))
                return;
            Attrs a(r, err);
            ScorePropsFixedBarline b;
            b.type = a.i("type", b.type, -MAX_NUMBER, MAX_NUMBER);
            b.flags = a.i("flags", 0, -MAX_NUMBER, MAX_NUMBER);
            // Bar lines are keyed by their tick; the map's size, not the number of elements read,
            // is what belowCount checks.
            c.barlines.insert(a.i("tick", 0, 0, MAX_TICKS), b);
            r.skipCurrentElement();
        } else if (n == QLatin1String("tempo")) {
            if (!belowCount(c.tempos.size(), MAX_TEMPOS, tr("Tempoangaben")))
                return;
            Attrs a(r, err);
            ScoreTempoRecord t;
            t.kind = a.i("kind", 0, -MAX_NUMBER, MAX_NUMBER);
            t.ticks = a.i("tick", 0, 0, MAX_TICKS);
            t.beatUnit = a.i("beatUnit", 0, -MAX_NUMBER, MAX_NUMBER);
            // A missing tempo falls back to 120 quarter notes per minute, and values below 1 are
            // refused.
            t.quarterPerMin = a.d("qpm", 120.0, 1.0, MAX_QPM);
            c.tempos.append(t);
            r.skipCurrentElement();
        } else if (n == QLatin1String("scoreProps")) {
            readProps();
        } else if (n == QLatin1String("pageWidths")) {
            c.pageWidths = Attrs(r, err).list("values", 0, MAX_LENGTH, MAX_PAGES);
            r.skipCurrentElement();
        } else if (n == QLatin1String("drawObj")) {
            if (!belowCount(c.drawObjs.size(), MAX_DRAW_OBJS, tr("Seitenobjekte")))
                return;
            readDrawObj();
        } else {
            r.skipCurrentElement(); // later versions may add elements
        }
    }
}

// Must come before any voice element: readVoice checks staff and voice against c.staffVoices and
// fills c.voices, which stay empty until this runs. A voice read earlier is therefore reported as
// nonexistent.
void Reader::readTemplate()
{
    Attrs a(r, err);
    ScoreLayoutTemplateParams& p = c.params;
    p.numSystems = a.i("systems", 1, 0, MAX_SYSTEMS);
    p.repeatSignatures = a.b("repeatSignatures", false);
    p.staffKeys = a.list("staffKeys", -7, 7, MAX_STAVES);
    // The casts come after the range checks, so the values always fit the narrower fields.
    p.meter.numerator = ushort(a.i("meterNumerator", 4, 1, 255));
    p.meter.exponent = uchar(a.i("meterExponent", 2, 0, 7));
    p.staffVoices = a.list("staffVoices", 0, MAX_VOICES_PER_STAFF, MAX_STAVES);
    p.pageWidth = a.i("pageWidth", -1, -1, 1000000);
    p.pageHeight = a.i("pageHeight", -1, -1, 1000000);
    p.landscape = a.b("landscape", false);
    const QVector<int> m = a.list("margins", -1000000, 1000000, 4);
    if (m.size() == 4) {
        p.marginLeft = m[0];
        p.marginTop = m[1];
        p.marginRight = m[2];
        p.marginBottom = m[3];
    }
    p.systemPerPage = a.b("systemPerPage", false);
    const QVector<int> names = a.list("names", -MAX_NUMBER, MAX_NUMBER, 2);
    if (names.size() == 2) {
        p.firstSystemNames = names[0];
        p.otherSystemNames = names[1];
    }
    const QVector<int> bars = a.list("barNumbering", -MAX_NUMBER, MAX_NUMBER, 2);
    if (bars.size() == 2) {
        p.firstBarNumber = bars[0];
        p.barNumberOffset = bars[1];
    }
    p.noFirstIndent = a.b("noFirstIndent", false);
    p.fixedPageWidths = a.b("fixedPageWidths", false);
    const QVector<int> dist = a.list("systemDistances", -1, 100000, 2);
    if (dist.size() == 2) {
        p.distFirstSystem = dist[0];
        p.distBetweenSystems = dist[1];
    }
    // At least one voice per staff is required. The total is at most MAX_STAVES *
    // MAX_VOICES_PER_STAFF, so the resize below stays bounded; for example, "2 1" gives 3 voice
    // slots.
    c.staffVoices = a.list("voicesInForce", 1, MAX_VOICES_PER_STAFF, MAX_STAVES);
    int total = 0;
    for (int n : c.staffVoices)
        total += n;
    c.voices.resize(total);
    r.skipCurrentElement();
}

void Reader::readVoice()
{
    Attrs a(r, err);
    // A missing staff or voice defaults to -1 and fails the bounds test below, whose message names
    // the values read.
    const int staff = a.i("staff", -1, 0, MAX_STAVES);
    const int voice = a.i("voice", -1, 0, MAX_VOICES_PER_STAFF);
    if (staff < 0 || staff >= c.staffVoices.size() || voice < 0 || voice >= c.staffVoices[staff]) {
        setError(tr("Zeile %1: Stimme %2 der Notenzeile %3 gibt es nicht").arg(r.lineNumber()).arg(voice).arg(staff));
        return;
    }
    // Flat index into c.voices: with staffVoices {2, 1}, staff 1 voice 0 gives 0 + 2 = 2.
    int index = voice;
    for (int s = 0; s < staff; ++s)
        index += c.staffVoices[s];
    if (voicesRead.contains(index)) {
        setError(tr("Zeile %1: Stimme %2 der Notenzeile %3 steht mehrfach in der Datei")
                     .arg(r.lineNumber())
                     .arg(voice)
                     .arg(staff));
        return;
    }
    voicesRead.insert(index);
    QVector<ScoreEvent>& events = c.voices[index];
    while (err.isEmpty() && r.readNextStartElement()) {
        if (r.name() == QLatin1String("chord") || r.name() == QLatin1String("rest")) {
            // The post-increment hands belowCount the count before this event; when the per-voice
            // check fails first, the total is not advanced, which is harmless since reading stops.
            if (!belowCount(events.size(), MAX_EVENTS_PER_VOICE, tr("Akkorde und Pausen in einer Stimme"))
                || !belowCount(eventCount++, MAX_EVENTS, tr("Akkorde und Pausen")))
                return;
            readEvent(events);
        } else
            r.skipCurrentElement();
    }
    // The stable sort orders events by start tick and keeps file order among events starting on
    // the same tick.
    std::stable_sort(events.begin(), events.end(), [](const ScoreEvent& x, const ScoreEvent& y) { return x.start < y.start; });
}

void Reader::readEvent(QVector<ScoreEvent>& events)
{
    Attrs a(r, err);
    ScoreEvent e;
    e.start = a.i("start", 0, 0, MAX_TICKS);
    // A missing duration step defaults to 2; flags are limited to six bits.
    e.chord.durStep = a.i("step", 2, 0, SCORE_MAX_DUR_STEP);
    e.chord.flags = a.i("flags", 0, 0, 0x3F);
    const QString color = a.s("color");
    if (!color.isEmpty()) {
        // A colour must be '#' plus eight hex digits; any other form records an error and leaves
        // the colour at 0.
        bool ok = color.startsWith('#') && color.size() == 9;
        e.color = ok ? color.mid(1).toUInt(&ok, 16) : 0;
        if (!ok)
            setError(tr("Zeile %1: ungültige Farbe").arg(r.lineNumber()));
    }
    while (err.isEmpty() && r.readNextStartElement()) {
        if (r.name() == QLatin1String("note")) {
            if (!belowCount(e.chord.notes.size(), MAX_NOTES_PER_CHORD, tr("Noten in einem Akkord")))
                return;
            Attrs n(r, err);
            e.chord.notes.append(ScoreNote{n.i("pitch", 0, -MAX_PITCH, MAX_PITCH), n.i("alter", 0, -3, 3)});
        }
        // A note element is also skipped once its attributes are read, to consume its end tag
        // before the next sibling.
        r.skipCurrentElement();
    }
    events.append(e);
}

void Reader::readProps()
{
    Attrs a(r, err);
    c.props.barNumberMode = a.i("barNumberMode", 0, -MAX_NUMBER, MAX_NUMBER);
    c.props.barNumberDist = a.i("barNumberDist", 0, -MAX_NUMBER, MAX_NUMBER);
    while (err.isEmpty() && r.readNextStartElement()) {
        if (r.name() == QLatin1String("barNumberFont"))
            c.props.barNumberFont = Attrs(r, err).font();
        else if (r.name() == QLatin1String("instrumentFont"))
            c.props.instrumentFont = Attrs(r, err).font();
        // The font elements are empty, so skipping consumes their end tags; unknown children are
        // skipped the same way.
        r.skipCurrentElement();
    }
}

void Reader::readDrawObj()
{
    Attrs a(r, err);
    const int type = a.i("type", StaffCoreDrawObj::typeText, 0, 1000);
    // Anchors from -1 up to MAX_SYSTEMS pass here; checkConsistency then rejects any anchor beyond
    // the systems actually read.
    const int system = a.i("system", -1, -1, MAX_SYSTEMS);
    const QString name = a.s("name");
    DrawObjProps p;
    p.x = a.d("x", 0.0, -MAX_LENGTH, MAX_LENGTH);
    p.y = a.d("y", 0.0, -MAX_LENGTH, MAX_LENGTH);
    p.align = a.i("align", 0, -MAX_NUMBER, MAX_NUMBER);
    p.everyPage = a.i("everyPage", 0, -MAX_NUMBER, MAX_NUMBER);
    p.skipFirstPage = a.i("skipFirstPage", 0, -MAX_NUMBER, MAX_NUMBER);
    QByteArray data;
    while (err.isEmpty() && r.readNextStartElement()) {
        if (r.name() == QLatin1String("font")) {
            p.font = Attrs(r, err).font();
            r.skipCurrentElement();
        } else if (r.name() == QLatin1String("data")) {
            data = QByteArray::fromBase64(r.readElementText().toLatin1());
        } else if (r.name() == QLatin1String("text")) {
            // The encoding attribute must be read before readElementText, which moves the reader
            // past the element.
            const bool base64 = r.attributes().value("encoding") == QLatin1String("base64");
            const QString text = r.readElementText();
            p.text = base64 ? QString::fromUtf8(QByteArray::fromBase64(text.toLatin1())) : text;
        } else {
            r.skipCurrentElement();
        }
    }
    QSharedPointer<StaffCoreDrawObj> obj(new StaffCoreDrawObj(type, system, name, data));
    obj->setProps(p);
    c.drawObjs.append(obj);
}

bool Reader::checkConsistency()
{
    // The template's voice counts must cover exactly the layout's staves; a file without a
    // template has no counts and fails here unless its layout has no staves.
    const int staves = StaffCoreLayout::parse(c.layoutXml).staves.size();
    if (staves != c.staffVoices.size()) {
        err = tr("die Stimmenzahlen passen nicht zu den %1 Notenzeilen des Layouts").arg(staves);
        return false;
    }
    // A file with no system elements gets one system at tick 0 on a new page, so c.systems is
    // never empty below.
    if (!haveSystems)
        c.systems.append(ScoreSystem{0, true});
    std::stable_sort(c.systems.begin(), c.systems.end(), [](const ScoreSystem& x, const ScoreSystem& y) { return x.start < y.start; });
    // The first system is always forced to start at tick 0 on a new page, whatever the file said.
    c.systems[0].start = 0;
    c.systems[0].newPage = true;
    for (const QSharedPointer<StaffCoreDrawObj>& o : c.drawObjs) {
        // Only anchors past the end fail; -1 passes, as does any anchor below the number of
        // systems.
        if (o->anchorSystem() >= c.systems.size()) {
            err = tr("ein Seitenobjekt gehört zu einem fehlenden System");
            return false;
        }
    }
    // Tempos are sorted by tick with a stable sort, so marks on the same tick keep their file
    // order.
    std::stable_sort(c.tempos.begin(), c.tempos.end(),
                     [](const ScoreTempoRecord& x, const ScoreTempoRecord& y) { return x.ticks < y.ticks; });
    return true;
}

} // namespace

// Without division only the first system is written, and page objects anchored on later systems
// are dropped. For example, with three systems, anchors -1 and 0 are kept and 2 is dropped; with
// no systems only negative anchors stay.
void MrvxFile::write(const StaffCoreDoc& doc, QIODevice* device, bool withDivision)
{
    const ScoreContent& c = doc.data();
    QXmlStreamWriter w(device);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement("mrvScore");
    w.writeAttribute("version", QString::number(VERSION));
    w.writeAttribute("upbeat", QString::number(c.upbeatTicks));
    writeTemplate(w, c);
    w.writeStartElement("layout");
    // CDATA keeps the layout's markup as plain text inside this document, and readRoot reads it
    // back with readElementText.
    w.writeCDATA(QString::fromUtf8(c.layoutXml));
    w.writeEndElement();
    w.writeEmptyElement("notation");
    w.writeAttribute("bracketTriplets", QString::number(c.notation.bracketTriplets));
    w.writeAttribute("autoBeam", QString::number(c.notation.autoBeam));
    w.writeAttribute("splitAtBarlines", QString::number(c.notation.splitAtBarlines));
    writeVoices(w, doc);
    const int systems = withDivision ? c.systems.size() : qMin(1, c.systems.size());
    for (int s = 0; s < systems; ++s) {
        w.writeEmptyElement("system");
        w.writeAttribute("start", QString::number(c.systems[s].start));
        w.writeAttribute("newPage", QString::number(c.systems[s].newPage));
    }
    for (auto it = c.barlines.begin(); it != c.barlines.end(); ++it) {
        w.writeEmptyElement("barline");
        w.writeAttribute("tick", QString::number(it.key()));
        w.writeAttribute("type", QString::number(it->type));
        w.writeAttribute("flags", QString::number(it->flags));
    }
    for (const ScoreTempoRecord& t : c.tempos) {
        w.writeEmptyElement("tempo");
        w.writeAttribute("kind", QString::number(t.kind));
        w.writeAttribute("tick", QString::number(t.ticks));
        w.writeAttribute("beatUnit", QString::number(t.beatUnit));
        w.writeAttribute("qpm", number(t.quarterPerMin));
    }
    w.writeStartElement("scoreProps");
    w.writeAttribute("barNumberMode", QString::number(c.props.barNumberMode));
    w.writeAttribute("barNumberDist", QString::number(c.props.barNumberDist));
    writeFont(w, "barNumberFont", c.props.barNumberFont);
    writeFont(w, "instrumentFont", c.props.instrumentFont);
    w.writeEndElement();
    // Left out when empty; the reader then leaves pageWidths empty.
    if (!c.pageWidths.isEmpty()) {
        w.writeEmptyElement("pageWidths");
        w.writeAttribute("values", intList(c.pageWidths));
    }
    for (const QSharedPointer<StaffCoreDrawObj>& o : c.drawObjs) {
        if (withDivision || o->anchorSystem() < systems)
            writeDrawObj(w, *o);
    }
    w.writeEndElement();
    w.writeEndDocument();
}

// Content and error are reset first. On failure, content holds whatever was read before the
// problem, and error holds the first problem found.
bool MrvxFile::read(QIODevice* device, ScoreContent& content, QString& error)
{
    content = ScoreContent();
    error.clear();
    return Reader(device, content, error).run();
}
