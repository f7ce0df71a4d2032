/*
 * Loads the music font and its JSON metadata from the compiled-in resources once, through a lazily
 * built singleton, and hands out glyph outlines, bounding boxes and stem anchors for a staff space
 * of one unit with y downwards. Each code point's record is built on its first request and cached
 * under a mutex, so later lookups return the stored record. The engraving defaults come from the
 * metadata's engravingDefaults object, and each keeps its built-in value when its key is absent.
 * Every public function goes through FontData::instance(), so the first call of any of them
 * registers the resources and loads the font. A separate table maps the older music font's
 * character codes to SMuFL code points.
 */
#include "StaffCoreGlyphs.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRawFont>

// Kept outside the namespaces because Qt's Q_INIT_RESOURCE macro has to be used at global scope.
// It is called from the FontData constructor, which runs once.
static void initEngraverFontResource()
{
    // The library is static: its resources must be registered by name once.
    Q_INIT_RESOURCE(engraverFont);
}

namespace StaffCoreGlyphs {
namespace {

// Outlines are taken at this pixel size (one em = four staff spaces) and scaled down.
constexpr double PATH_PIXEL_SIZE = 1000.0;

// Cached record of one code point. The path is in y-down font coordinates scaled to staff spaces.
// The box and anchors come from the y-up metadata and are flipped by point().
struct GlyphInfo
{
    QPainterPath path;   // for a staff space of 1
    QRectF bbox;
    QPointF stemUpSE;
    QPointF stemDownNW;
};

// SMuFL glyph names of the code points, for the metadata.
const QHash<char16_t, QString>& glyphNames()
{
    // Built once on first use. The loops rely on consecutive code points. Rests run from restWhole
    // to restWhole + 7. Flags alternate, so k = 1 gives flag8thUp + 2 = "flag16thUp" and
    // flag8thDown + 2 = "flag16thDown". Digits run from timeSig0 + d.
    static const QHash<char16_t, QString> names = [] {
        QHash<char16_t, QString> n{
            {brace, "brace"}, {bracketTop, "bracketTop"}, {bracketBottom, "bracketBottom"},
            {gClef, "gClef"}, {gClef8vb, "gClef8vb"}, {gClef8va, "gClef8va"}, {cClef, "cClef"},
            {cClef8vb, "cClef8vb"}, {fClef, "fClef"}, {fClef8vb, "fClef8vb"}, {fClef8va, "fClef8va"},
            {percussionClef, "unpitchedPercussionClef1"}, {noteheadWhole, "noteheadWhole"},
            {noteheadHalf, "noteheadHalf"}, {noteheadBlack, "noteheadBlack"},
            {metNoteQuarterUp, "metNoteQuarterUp"}, {augmentationDot, "augmentationDot"},
            {accidentalFlat, "accidentalFlat"}, {accidentalNatural, "accidentalNatural"},
            {accidentalSharp, "accidentalSharp"}, {accidentalDoubleSharp, "accidentalDoubleSharp"},
            {accidentalDoubleFlat, "accidentalDoubleFlat"}, {tuplet3, "tuplet3"}};
        const char* const restNames[] = {"restWhole", "restHalf", "restQuarter", "rest8th", "rest16th",
                                         "rest32nd", "rest64th", "rest128th"};
        for (int k = 0; k < 8; ++k)
            n.insert(char16_t(restWhole + k), restNames[k]);
        const char* const flagNames[] = {"8th", "16th", "32nd", "64th", "128th"};
        for (int k = 0; k < 5; ++k) {
            n.insert(char16_t(flag8thUp + 2 * k), QString("flag%1Up").arg(flagNames[k]));
            n.insert(char16_t(flag8thDown + 2 * k), QString("flag%1Down").arg(flagNames[k]));
        }
        for (int d = 0; d < 10; ++d)
            n.insert(char16_t(timeSig0 + d), QString("timeSig%1").arg(d));
        return n;
    }();
    return names;
}

// Reads a metadata [x, y] pair and negates y to turn it from y-up to y-down, so [1, 0.5] becomes
// (1, -0.5). A value that is not a two-element array gives (0, 0).
QPointF point(const QJsonValue& v)
{
    const QJsonArray a = v.toArray();
    return a.size() == 2 ? QPointF(a[0].toDouble(), -a[1].toDouble()) : QPointF();
}

// Process-wide holder of the raw font, its registered family name, the metadata objects and the
// glyph cache. It is created on the first instance() call.
class FontData
{
public:
    static FontData& instance()
    {
        static FontData data;
        return data;
    }

    bool ok() const { return m_raw.isValid(); }
    const EngravingDefaults& defaults() const { return m_defaults; }
    QString family() const { return m_family; }

    // Returns a reference into the cache, so the outline, box and anchors are read from the font
    // and metadata only once per code point.
    const GlyphInfo& glyph(char16_t cp)
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_glyphs.find(cp);
        if (it != m_glyphs.end())
            return *it;
        GlyphInfo g;
        if (m_raw.isValid()) {
            const QVector<quint32> indexes = m_raw.glyphIndexesForString(QString(QChar(cp)));
            // Glyph index 0 is the font's missing-glyph slot, so a code point the font lacks keeps
            // an empty path instead of drawing that placeholder.
            if (!indexes.isEmpty() && indexes[0] != 0) {
                QTransform unit;
                // The raw font is loaded at 1000 pixels per em and one em is four staff spaces, so
                // scaling by 4/1000 gives one unit per staff space. A point 250 pixels from the
                // origin ends up at 1.0.
                unit.scale(4.0 / PATH_PIXEL_SIZE, 4.0 / PATH_PIXEL_SIZE);
                g.path = unit.map(m_raw.pathForGlyph(indexes[0]));
            }
        }
        const QString name = glyphNames().value(cp);
        // The metadata is keyed by glyph name, so a code point missing from glyphNames() has no
        // box or anchors of its own.
        const QJsonObject box = m_boxes.value(name).toObject();
        if (!box.isEmpty()) {
            const QPointF ne = point(box.value("bBoxNE")), sw = point(box.value("bBoxSW"));
            // After the y flip, the NE corner holds the top (smaller y) and SW the bottom. For
            // example, NE [2, 1] and SW [0, -1] become a rectangle spanning x 0..2 and y -1..1.
            g.bbox = QRectF(QPointF(sw.x(), ne.y()), QPointF(ne.x(), sw.y()));
        } else {
            // Without a metadata box, the outline's bounds are used, and these are empty when the
            // path is empty too.
            g.bbox = g.path.boundingRect();
        }
        const QJsonObject anchors = m_anchors.value(name).toObject();
        // Missing anchors come back as (0, 0) from point().
        g.stemUpSE = point(anchors.value("stemUpSE"));
        g.stemDownNW = point(anchors.value("stemDownNW"));
        return *m_glyphs.insert(cp, g);
    }

private:
    // Loads the raw font without hinting so that outlines are not snapped to pixels. The same
    // bytes are registered with QFontDatabase so that font() can build QFonts of this family. If
    // the resource cannot be opened, m_raw stays invalid, ok() is false, paths are empty and the
    // defaults keep their built-in values.
    FontData()
    {
        initEngraverFontResource();
        QFile fontFile(":/staffcore/fonts/bravura.otf");
        if (fontFile.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = fontFile.readAll();
            m_raw.loadFromData(bytes, PATH_PIXEL_SIZE, QFont::PreferNoHinting);
            const int id = QFontDatabase::addApplicationFontFromData(bytes);
            m_family = QFontDatabase::applicationFontFamilies(id).value(0, "Bravura");
        }
        QFile meta(":/staffcore/fonts/bravura_metadata.json");
        if (meta.open(QIODevice::ReadOnly)) {
            const QJsonObject root = QJsonDocument::fromJson(meta.readAll()).object();
            m_boxes = root.value("glyphBBoxes").toObject();
            m_anchors = root.value("glyphsWithAnchors").toObject();
            readDefaults(root.value("engravingDefaults").toObject());
        }
    }

    void readDefaults(const QJsonObject& d)
    {
        auto read = [&d](const char* key, double& value) {
            if (d.contains(key))
                value = d.value(key).toDouble(value);
        };
        read("staffLineThickness", m_defaults.staffLineThickness);
        read("stemThickness", m_defaults.stemThickness);
        read("beamThickness", m_defaults.beamThickness);
        read("beamSpacing", m_defaults.beamSpacing);
        read("legerLineThickness", m_defaults.legerLineThickness);
        read("legerLineExtension", m_defaults.legerLineExtension);
        read("thinBarlineThickness", m_defaults.thinBarlineThickness);
        read("thickBarlineThickness", m_defaults.thickBarlineThickness);
        read("barlineSeparation", m_defaults.barlineSeparation);
        read("bracketThickness", m_defaults.bracketThickness);
        read("tieMidpointThickness", m_defaults.tieMidpointThickness);
        read("tupletBracketThickness", m_defaults.tupletBracketThickness);
    }

    QRawFont m_raw;
    QString m_family = "Bravura";
    QJsonObject m_boxes;
    QJsonObject m_anchors;
    EngravingDefaults m_defaults;
    QHash<char16_t, GlyphInfo> m_glyphs;
    QMutex m_mutex;
};

} // namespace

bool available()
{
    return FontData::instance().ok();
}

const EngravingDefaults& defaults()
{
    return FontData::instance().defaults();
}

QPainterPath path(char16_t codePoint)
{
    return FontData::instance().glyph(codePoint).path;
}

QRectF bbox(char16_t codePoint)
{
    return FontData::instance().glyph(codePoint).bbox;
}

QPointF stemUpSE(char16_t codePoint)
{
    return FontData::instance().glyph(codePoint).stemUpSE;
}

QPointF stemDownNW(char16_t codePoint)
{
    return FontData::instance().glyph(codePoint).stemDownNW;
}

// A pixel size of 0 or less becomes 1, so the QFont always gets a positive size.
QFont font(int pixelSize)
{
    QFont f(familyName());
    f.setPixelSize(qMax(1, pixelSize));
    return f;
}

QString familyName()
{
    return FontData::instance().family();
}

// The offset check must come before the U+E000 test, because codes from U+F000 lie above U+E000
// and would otherwise pass through unchanged. For example, 0xF041 becomes 65, which the table maps
// to gClef.
char16_t smuflForMusicFontCode(unsigned code)
{
    if (code >= 0xF000 && code <= 0xF0FF)
        code -= 0xF000;
    if (code >= 0xE000)
        return char16_t(code);
    // The codes the program draws: clefs, the octave mark, rests, accidentals and heads.
    struct Entry { unsigned code; char16_t smufl; };
    static const Entry table[] = {
        {65, gClef}, {67, cClef}, {69, fClef}, {72, 0xE07D /* clef8 */},
        {73, restWhole}, {74, char16_t(restWhole + 1)}, {75, char16_t(restWhole + 2)},
        {76, char16_t(restWhole + 3)}, {77, char16_t(restWhole + 4)}, {78, char16_t(restWhole + 5)},
        {79, char16_t(restWhole + 6)},
        {80, accidentalDoubleFlat}, {81, accidentalFlat}, {82, accidentalNatural}, {83, accidentalSharp},
        {84, accidentalDoubleSharp},
        {109, 0xE51C /* ottavaBassaVb */}, {125, 0xE511 /* ottavaAlta */},
        {227, noteheadWhole}, {228, noteheadHalf}, {229, noteheadBlack},
        // Percussion clef, and the octave and line choices of the clef editor's icons.
        {71, percussionClef}, {118, 0xE07D /* clef8 */}, {176, 0xEB62 /* arrowBlackRight */},
        // The gap between the two heads of a note-head icon.
        {35, 0x0020},
        // Other note-head shapes.
        {216, 0xE105 /* noteheadSlashHorizontalEnds */}, {217, 0xE0AB /* noteheadHeavyXHat */},
        {238, 0xE0BD /* noteheadTriangleUpWhite */}, {239, 0xE0BE /* noteheadTriangleUpBlack */},
        {240, 0xE0DD /* noteheadDiamondWhite */}, {241, 0xE0DB /* noteheadDiamondBlack */},
        {242, 0xE0A9 /* noteheadXBlack */}, {243, 0xE0B3 /* noteheadCircleX */},
        {244, 0xE0B8 /* noteheadSquareWhite */}, {245, 0xE0B9 /* noteheadSquareBlack */},
        // Digits 0..9 (octave marks, the 8 of octave clefs).
        {246, 0xE880}, {247, 0xE881}, {248, 0xE882}, {249, 0xE883}, {250, 0xE884},
        {251, 0xE885}, {252, 0xE886}, {253, 0xE887}, {254, 0xE888}, {255, 0xE889},
    };
    // Linear scan of the fixed table. Any code not listed falls through to 0.
    for (const Entry& e : table) {
        if (e.code == code)
            return e.smufl;
    }
    return 0;
}

} // namespace StaffCoreGlyphs
