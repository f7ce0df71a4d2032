/*
 * Turns the document's XML layout text into a ScoreLayoutInfo: the staff-line distance, the system
 * distances and, per staff, the clef, distances, instrument names, bracket group, transposition
 * and sounds. It also answers page, key and voice queries. Numeric attributes go through intAttr,
 * which clamps them to ±MAX_LAYOUT_NUMBER. m_info changes only in rederive(), which reparses the
 * document's layoutXml. The page, margin, key and voice queries read the document's current data
 * on each call. Negative distance parameters fall back to the layout text's values, and
 * non-positive page sizes fall back to A4.
 */
#include "StaffCoreLayout.h"
#include "StaffCoreDoc.h"
#include "xmlDepth.h"

#include <QDomDocument>
#include <QDomElement>

namespace {

// A4 in 1/100 mm: 210 × 297 mm.
constexpr int A4_WIDTH = 21000;
constexpr int A4_HEIGHT = 29700;

// Layout numbers (distances in staff spaces, sound settings, staff counts) are small; a larger
// one from a damaged or forged layout is cut to this bound, so that sums of a few of them
// cannot overflow.
constexpr int MAX_LAYOUT_NUMBER = 100000;
// Staff-line distances beyond this many millimetres are no staff of paper.
constexpr double MAX_STAFF_LINE_DIST_MM = 100.0;

// A missing attribute gives def, but one that is present and unparsable gives 0. For example, " 12
// " gives 12, "x" gives 0 and 250000 gives 100000.
int intAttr(const QDomElement& e, const char* name, int def)
{
    if (!e.hasAttribute(name))
        return def;
    const int v = e.attribute(name).trimmed().toInt(); // a value that does not parse counts as 0
    return qBound(-MAX_LAYOUT_NUMBER, v, MAX_LAYOUT_NUMBER);
}

// Percussion is set only by "true" in any letter case. An absent volume stays 80.
ScoreVoiceSound readSound(const QDomElement& e)
{
    ScoreVoiceSound s;
    s.instrument = intAttr(e, "instr", 0);
    s.percussion = e.attribute("percussion").toLower() == QLatin1String("true");
    s.volume = intAttr(e, "volume", 80);
    s.panorama = intAttr(e, "panorama", 0);
    s.genericSound = e.attribute("genericSound");
    return s;
}

// Missing child elements are null elements whose attributes read as empty, so a staff without
// notation gets the "treble" clef name and through-running bar lines. Child name and abbrev
// elements override the instrument's attributes. An unknown bracket type gives none, and a group
// joins at least one staff. Only the first sound sets the transposition.
ScoreStaffInfo readStaff(const QDomElement& staffEl)
{
    ScoreStaffInfo st;
    st.description = staffEl.attribute("description");
    const QDomElement notation = staffEl.firstChildElement("notation");
    st.clef = Clef::fromName(notation.attribute("defaultClef", "treble"));
    st.barlineThrough = notation.firstChildElement("barlines").attribute("mode") != QLatin1String("internal");
    const QDomElement dist = staffEl.firstChildElement("distances");
    st.distTop = intAttr(dist, "top", 0);
    st.distBottom = intAttr(dist, "bottom", 0);
    st.distGroup = intAttr(dist, "group", 0);
    const QDomElement instr = staffEl.firstChildElement("instrument");
    st.name = instr.attribute("name");
    st.abbrev = instr.attribute("abbrev");
    if (!instr.firstChildElement("name").isNull())
        st.name = instr.firstChildElement("name").text();
    if (!instr.firstChildElement("abbrev").isNull())
        st.abbrev = instr.firstChildElement("abbrev").text();
    const QDomElement bracket = staffEl.firstChildElement("bracket");
    if (!bracket.isNull()) {
        const QString type = bracket.attribute("type").toLower();
        st.group.symbol = type == QLatin1String("brace") ? ScoreStaffGroup::brace
                        : type == QLatin1String("bracket") ? ScoreStaffGroup::bracket : ScoreStaffGroup::none;
        st.group.staves = qMax(1, intAttr(bracket, "staves", 1));
        st.group.name = bracket.attribute("name");
        st.group.abbrev = bracket.attribute("abbrev");
    }
    for (QDomElement s = staffEl.firstChildElement("sound"); !s.isNull(); s = s.nextSiblingElement("sound")) {
        if (st.sounds.isEmpty())
            st.transposition = intAttr(s, "transpose", 0);
        st.sounds.append(readSound(s));
    }
    return st;
}

} // namespace

// The nesting-depth check runs before DOM parsing. A rejected or malformed text returns info with
// valid false, the default 1.8 mm distance and no staves. An absent staffLines normal attribute
// keeps 1.8.
ScoreLayoutInfo StaffCoreLayout::parse(const QByteArray& layoutXml)
{
    ScoreLayoutInfo info;
    QDomDocument dom;
    if (!xmlDepthWithin(layoutXml) || !dom.setContent(layoutXml))
        return info;
    info.valid = true;
    const QDomElement root = dom.documentElement();
    const QDomElement distances = root.firstChildElement("distances");
    const QDomElement lines = distances.firstChildElement("staffLines");
    if (lines.hasAttribute("normal")) {
        // Like a value that does not parse, one outside any paper's range counts as 0.
        const double mm = lines.attribute("normal").toDouble();
        info.staffLineDistMm = mm > 0 && mm <= MAX_STAFF_LINE_DIST_MM ? mm : 0.0;
    }
    const QDomElement systems = distances.firstChildElement("systems");
    info.systemTop = intAttr(systems, "top", 0);
    info.systemBetween = intAttr(systems, "between", 0);
    const QDomElement staves = root.firstChildElement("staves");
    for (QDomElement s = staves.firstChildElement("staffLayout"); !s.isNull(); s = s.nextSiblingElement("staffLayout"))
        info.staves.append(readStaff(s));
    if (!info.staves.isEmpty())
        info.staves.last().distGroup = 0;
    return info;
}

bool StaffCoreLayout::createEmptyTemplate(const ScoreLayoutTemplateParams& params, const QByteArray& layoutXml)
{
    return m_doc->resetToTemplate(params, layoutXml);
}

QByteArray StaffCoreLayout::content() const
{
    return m_doc->data().layoutXml;
}

int StaffCoreLayout::staffNumVoices(int staff) const
{
    const QVector<int>& counts = m_doc->data().staffVoices;
    return staff >= 0 && staff < counts.size() ? counts[staff] : 0;
}

int StaffCoreLayout::staffKey(int staff) const
{
    const QVector<int>& keys = m_doc->data().params.staffKeys;
    // Out-of-range keys are clamped, so 9 reads as 7. Staves without a stored key read 0.
    return staff >= 0 && staff < keys.size() ? qBound(-7, keys[staff], 7) : 0;
}

int StaffCoreLayout::pageWidth() const
{
    const ScoreLayoutTemplateParams& p = m_doc->data().params;
    const int w = p.pageWidth > 0 ? p.pageWidth : A4_WIDTH;
    const int h = p.pageHeight > 0 ? p.pageHeight : A4_HEIGHT;
    // Landscape swaps the sides, so default A4 gives a width of 29700.
    return p.landscape ? h : w;
}

int StaffCoreLayout::pageHeight() const
{
    const ScoreLayoutTemplateParams& p = m_doc->data().params;
    const int w = p.pageWidth > 0 ? p.pageWidth : A4_WIDTH;
    const int h = p.pageHeight > 0 ? p.pageHeight : A4_HEIGHT;
    return p.landscape ? w : h;
}

QMargins StaffCoreLayout::margins() const
{
    const ScoreLayoutTemplateParams& p = m_doc->data().params;
    // Negative margins become 0.
    return QMargins(qMax(0, p.marginLeft), qMax(0, p.marginTop), qMax(0, p.marginRight), qMax(0, p.marginBottom));
}

int StaffCoreLayout::distFirstSystem() const
{
    const int d = m_doc->data().params.distFirstSystem;
    // A negative parameter means the document sets no value, so the layout text's value is used.
    return d >= 0 ? d : m_info.systemTop;
}

int StaffCoreLayout::distBetweenSystems() const
{
    const int d = m_doc->data().params.distBetweenSystems;
    return d >= 0 ? d : m_info.systemBetween;
}

double StaffCoreLayout::systemHeight() const
{
    int units = distBetweenSystems();
    for (const ScoreStaffInfo& s : m_info.staves)
        units += s.distTop + s.distBottom + s.distGroup;
    // Layout units are staff-line distances. For example, 10 between systems plus staves of 4+4+2
    // and 4+4+0 gives 28 units; 28 × 1.8 mm × 100 = 5040. At least one unit counts, but a
    // staff-line distance of 0 yields 0.
    return qMax(1, units) * m_info.staffLineDistMm * 100.0;
}

void StaffCoreLayout::rederive()
{
    // Must run whenever the document's layoutXml changes, or the staff queries keep answering from
    // the old text.
    m_info = parse(m_doc->data().layoutXml);
}
