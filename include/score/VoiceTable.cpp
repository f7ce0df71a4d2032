/*
 * Keeps the voice table as layout XML text plus one VoiceValues record per voice. From the parsed
 * XML it derives staff and voice counts, staff names, transpositions, sounds, colours and vertical
 * distances. setXml parses, stores and rederives everything, so after a successful call the
 * derived fields match layoutText. setVoiceSound instead edits one sound element in place and
 * updates only that voice's sound. Voices are numbered across staves in document order, one per
 * `sound` element of a staffLayout, and the mapping helpers translate between this flat index and
 * staff plus voice-in-staff. Distances are summed in layout units and scaled to millimetres by the
 * normal staff-line distance.
 */
#include "score/VoiceTable.h"

#include "CArchive.h"
#include "ERR.h"
#include "numTools.h"
#include "score/ColorPalette.h"
#include "score/layoutXml.h"
#include "textTools.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>

#include <algorithm>

const QString VoiceTable::valuesMarker = QStringLiteral("MORVANE_SONARIUM_VOICES:");

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("VoiceTable", text);
}

// The fixed parts of the default layout are written with single quotes for readability and
// turned into double quotes; the staff names are inserted afterwards, escaped, so that a
// translation with a quote or an ampersand cannot break the XML.
QString quoted(const char* text)
{
    // Every single quote is replaced, so the fixed fragments must contain no literal apostrophe.
    return QString(text).replace('\'', '"');
}

QString defaultStaffLayout(int number)
{
    // Escaping happens after the translation and number are filled in, so the inserted text can no
    // longer break the quoting.
    const QString name = tr("Stimme %1").arg(number).toHtmlEscaped();
    const QString abbrev = tr("St. %1").arg(number).toHtmlEscaped();
    // The name fills the description, the instrument's name attribute and its name element; the
    // abbreviation fills both abbrev places.
    return quoted("        <staffLayout description='") + name
        + quoted("'>            <notation defaultClef='treble'>"
                 "                <barlines mode='internal' from='3' to='7'/>"
                 "            </notation>"
                 "            <distances top='4' bottom='4'/>"
                 "            <instrument name='")
        + name + quoted("' abbrev='") + abbrev + quoted("'>                <name>") + name
        + quoted("</name>                <abbrev>") + abbrev
        + quoted("</abbrev>            </instrument>"
                 "            <sound instr='1' volume='80' genericSound='hammer.piano.piano' DataID='Piano'/>"
                 "        </staffLayout>");
}

QString defaultLayout(int staffCount)
{
    QString text = quoted("<layout>    <distances>"
                          "        <staffLines small='1.2' normal='1.8' pageObj='1.8'/>"
                          "        <systems top='8' between='5'/>"
                          "    </distances>"
                          "    <instrumentNames>"
                          "        <font face='Times New Roman' height='12' charSet='1'/>"
                          "    </instrumentNames>"
                          "    <staves>");
    // Staves are numbered from 1 in their names. A count of 0 gives a layout with an empty staves
    // element and no voices.
    for (int i = 1; i <= staffCount; ++i)
        text += defaultStaffLayout(i);
    return text + quoted("    </staves></layout>");
}

} // namespace

VoiceTable::VoiceTable()
{
    init(1);
}

void VoiceTable::init(int n)
{
    if (n < 0)
        ERR(QString("VoiceTable::init - Invalid staff count %1").arg(n));
    // The default layout is built here, so a parse failure means the fixed fragments themselves
    // are broken.
    if (!setXml(defaultLayout(n)))
        ERR("VoiceTable::init - Default layout does not parse");
    // This must follow setXml, because voiceCount only exists once the layout is derived. For
    // example, init(3) gives three staves with one sound each and three default voice records.
    voiceValues = QVector<VoiceValues>(voiceCount);
}

bool VoiceTable::setXml(const QString& xml, QString* error)
{
    QDomDocument doc;
    // On a parse failure neither the text nor the derived fields change.
    if (!parseLayoutXml(xml, doc, error))
        return false;
    layoutText = xml;
    // The text is stored before deriving, so both always describe the same layout.
    derive(doc);
    return true;
}

void VoiceTable::clearDerived()
{
    staffCount = 0;
    voiceCount = 0;
    staffVoiceCounts.clear();
    staffDescriptions.clear();
    staffTranspositions.clear();
    voiceColors.clear();
    voiceSounds.clear();
    staffLineDistMm = 0;
    systemTopDist = 0;
    systemBetweenDist = 0;
    staffTopDists.clear();
    staffBottomDists.clear();
    staffGroupDists.clear();
}

void VoiceTable::derive(const QDomDocument& doc)
{
    // derive appends to the lists with <<, so they must be emptied first or a second layout would
    // add to the first.
    clearDerived();
    const QDomElement root = doc.documentElement();
    const QDomElement distances = root.firstChildElement("distances");
    // For the default layout this reads 1.8 mm, with systems top 8 and between 5 in units of that
    // distance.
    staffLineDistMm = layoutAttrDouble(distances.firstChildElement("staffLines"), "normal", 0.0);
    const QDomElement systems = distances.firstChildElement("systems");
    systemTopDist = layoutAttrInt(systems, "top", 0);
    systemBetweenDist = layoutAttrInt(systems, "between", 0);

    const QDomElement staves = root.firstChildElement("staves");
    for (QDomElement staff = staves.firstChildElement("staffLayout"); !staff.isNull();
         staff = staff.nextSiblingElement("staffLayout")) {
        ++staffCount;
        staffDescriptions << staff.attribute("description");
        const QDomElement staffDist = staff.firstChildElement("distances");
        staffTopDists << layoutAttrInt(staffDist, "top", 0);
        staffBottomDists << layoutAttrInt(staffDist, "bottom", 0);
        staffGroupDists << layoutAttrInt(staffDist, "group", 0);

        int sounds = 0;
        int transposition = 0;
        for (QDomElement sound = staff.firstChildElement("sound"); !sound.isNull();
             sound = sound.nextSiblingElement("sound")) {
            // Only the first sound of a staff sets its transposition. A staff without sounds gets
            // transposition 0 and no voices.
            if (sounds == 0)
                transposition = layoutAttrInt(sound, "transpose", 0);
            voiceSounds << ScoreSoundSound::fromElement(sound);
            ++sounds;
        }
        staffTranspositions << transposition;
        staffVoiceCounts << sounds;
        voiceCount += sounds;
    }
    // The group distance joins a staff to the next one; the last has none.
    if (staffCount > 0)
        staffGroupDists.last() = 0;
    // Colours are picked only after voiceCount is known, one per voice.
    voiceColors = queryNiceColors();
}

void VoiceTable::copyFrom(const VoiceTable& other)
{
    // Going through setXml rebuilds the derived fields instead of copying them.
    if (!setXml(other.layoutText))
        ERR("VoiceTable::copyFrom - Layout does not parse");
    voiceValues = other.voiceValues;
}

void VoiceTable::makeValid(int docMinPitch, int docMaxPitch)
{
    for (VoiceValues& v : voiceValues) {
        // Both pitch limits are clamped into the document range. For example, with 36..96 a
        // minPitch of 20 becomes 36 and a maxPitch of 110 becomes 96; if docMinPitch exceeds
        // docMaxPitch, both limits become docMinPitch.
        v.recog.minPitch = std::max(docMinPitch, std::min(v.recog.minPitch, docMaxPitch));
        v.recog.maxPitch = std::max(docMinPitch, std::min(v.recog.maxPitch, docMaxPitch));
    }
}

void VoiceTable::serialize(CArchive& ar)
{
    int version = 1;
    PROVIDE_VERS(ar, version);
    if (ar.isStoring()) {
        // Stored order: layout text, record count, then each voice record.
        serString(ar, layoutText);
        int n = voiceValues.size();
        serInt32(ar, n);
        for (VoiceValues& v : voiceValues)
            v.serialize(ar);
        return;
    }
    if (version < 1) {
        ar.setCorrupt();
        return;
    }
    // Everything goes into a fresh table first, so that damaged data changes nothing here.
    QString text;
    serString(ar, text);
    if (!ar.isOk())
        return;
    // A fresh table starts from the one-staff default; setXml then replaces its layout.
    VoiceTable table;
    if (!table.setXml(text)) {
        ar.setCorrupt();
        return;
    }
    int n = 0;
    serInt32(ar, n);
    // acceptLoadCount judges whether n records of at least MinArchiveBytes each can be loaded; if
    // it refuses, this table stays unchanged.
    if (!ar.acceptLoadCount(n, VoiceValues::MinArchiveBytes))
        return;
    // Grows only as records arrive: on a sequential device the count cannot be checked.
    QVector<VoiceValues> values;
    for (int i = 0; i < n; ++i) {
        VoiceValues v;
        v.serialize(ar);
        if (!ar.isOk())
            return;
        values.append(v);
    }
    table.voiceValues = values;
    *this = table;
}

bool VoiceTable::operator==(const VoiceTable& o) const
{
    // Only the text and the voice records are compared; every derived field follows from the text.
    return layoutText == o.layoutText && voiceValues == o.voiceValues;
}

void VoiceTable::setVoiceSound(int voice, const ScoreSoundSound& sound)
{
    checkVoice(voice, "setVoiceSound");
    QDomDocument doc;
    // The stored text is parsed anew on each call, because only the text, not a document, is kept.
    if (!parseLayoutXml(layoutText, doc, nullptr))
        ERR("VoiceTable::setVoiceSound - Layout does not parse");
    int counter = 0;
    const QDomElement staves = doc.documentElement().firstChildElement("staves");
    for (QDomElement staff = staves.firstChildElement("staffLayout"); !staff.isNull();
         staff = staff.nextSiblingElement("staffLayout")) {
        for (QDomElement e = staff.firstChildElement("sound"); !e.isNull(); e = e.nextSiblingElement("sound")) {
            // The counter runs over sound elements in the same order as derive, so the flat voice
            // index points to the same element as voiceSounds.
            if (counter++ == voice) {
                sound.writeToElement(e);
                // setXml is not called, so only this voice's entry in voiceSounds is refreshed;
                // the other derived fields stay as they were.
                layoutText = toCanonString(doc, 1);
                voiceSounds[voice] = sound;
                return;
            }
        }
    }
    ERR("VoiceTable::setVoiceSound - Voice element not found");
}

void VoiceTable::getStaffFromVoice(int voice, int& staff, int& voiceInStaff) const
{
    // For example, with voice counts [2, 1, 3], voice 4 passes staff 0 (first 0) and staff 1
    // (first 2) and lands in staff 2 (first 3) as voice-in-staff 1.
    int first = 0;
    for (int s = 0; s < staffCount; ++s) {
        const int n = staffVoiceCounts[s];
        if (voice >= first && voice < first + n) {
            staff = s;
            voiceInStaff = voice - first;
            return;
        }
        first += n;
    }
    // A voice past the end gives staff = staffCount and voiceInStaff = the last staff's voice
    // count, for example staff 3 and 3 for [2, 1, 3]. With no staves, voiceInStaff is left
    // untouched.
    staff = staffCount;
    if (staffCount > 0)
        voiceInStaff = staffVoiceCounts.last();
}

int VoiceTable::voiceFromStaff(int staff, int voiceInStaff) const
{
    // Staff 0 starts at voice 0, and a negative staff is treated the same way.
    if (staff <= 0)
        return voiceInStaff;
    // One past the last staff is where voices appended to the layout begin.
    if (staff != staffCount)
        checkStaff(staff, "voiceFromStaff");
    int voice = voiceInStaff;
    // For example, with [2, 1, 3], staff 2 and voice-in-staff 1 give 1 + 2 + 1 = 4, the inverse of
    // getStaffFromVoice.
    for (int s = 0; s < staff; ++s)
        voice += staffVoiceCounts[s];
    return voice;
}

qint64 VoiceTable::staffUnitsBefore(int staff) const
{
    qint64 units = 0;
    // Each earlier staff adds its top, bottom and group distance; the sum is taken in qint64
    // against overflow. Staff is not range-checked here, so callers must pass 0..staffCount.
    for (int s = 0; s < staff; ++s)
        units += qint64(staffTopDists[s]) + staffBottomDists[s] + staffGroupDists[s];
    return units;
}

double VoiceTable::systemHeightMm(bool withSystemTop, bool withSystemBetween) const
{
    qint64 units = staffUnitsBefore(staffCount);
    if (withSystemTop)
        units += systemTopDist;
    if (withSystemBetween)
        units += systemBetweenDist;
    // At least one unit is counted. For the default one-staff layout: 4 + 4 + 0 + top 8 + between
    // 5 = 21 units, times 1.8 gives 37.8 mm.
    return double(std::max<qint64>(units, 1)) * staffLineDistMm;
}

void VoiceTable::getStaffYAreaMm(int staff, double& areaTop, double& areaBottom, bool withSystemTop) const
{
    checkStaff(staff, "getStaffYAreaMm");
    // The area covers the staff's own top and bottom distances, not its group distance. For
    // example, staff 0 of the default layout with the system top gives 8 × 1.8 = 14.4 mm to 16 ×
    // 1.8 = 28.8 mm.
    const qint64 before = staffUnitsBefore(staff) + (withSystemTop ? systemTopDist : 0);
    areaTop = double(before) * staffLineDistMm;
    areaBottom = double(before + staffTopDists[staff] + staffBottomDists[staff]) * staffLineDistMm;
}

CQuantSettings VoiceTable::effVoiceQuant(int voice, const CQuantSettings& docQuant) const
{
    // The range is checked against voiceValues, not against voiceCount from the layout.
    if (voice < 0 || voice >= voiceValues.size())
        ERR(QString("VoiceTable::effVoiceQuant - Invalid voice %1").arg(voice));
    const CQuantSettings& own = voiceValues[voice].quant;
    // A raster of GLOBAL_BYTE means the voice follows the document settings.
    return own.raster == CQuantSettings::GLOBAL_BYTE ? docQuant : own;
}

QVector<NeuroRecogVoice> VoiceTable::recogVoices() const
{
    QVector<NeuroRecogVoice> voices;
    voices.reserve(voiceValues.size());
    for (const VoiceValues& v : voiceValues)
        voices.append(v.recog);
    return voices;
}

QString VoiceTable::voiceName(int voice) const
{
    checkVoice(voice, "voiceName");
    int staff = 0, voiceInStaff = 0;
    getStaffFromVoice(voice, staff, voiceInStaff);
    QString name = staffDescriptions[staff];
    // A voice number, counted from 1, is appended only when the staff holds more than one voice,
    // for example description + " (2)".
    if (staffVoiceCounts[staff] > 1)
        name += QString(" (%1)").arg(voiceInStaff + 1);
    return name;
}

CMusicKey VoiceTable::staffKey(int staff, const CMusicKey& concertKey) const
{
    checkStaff(staff, "staffKey");
    // Keys repeat every octave; reducing first keeps a wild transposition from overflowing.
    CMusicKey key = concertKey;
    // The written key is the concert key moved by minus the staff's transposition.
    key.transpose(-modPos(staffTranspositions[staff], 12), 0);
    return key;
}

QVector<QColor> VoiceTable::queryNiceColors() const
{
    const ColorPalette& palette = ColorPalette::inst();
    QVector<QColor> colors;
    colors.reserve(voiceCount);
    // All voices but the last cycle through the palette, and the last one always gets the final
    // palette colour. For example, 7 voices get colours 0, 1, 2, 3, 4, 0 and 4; a single voice
    // gets colour 4.
    for (int i = 0; i < voiceCount - 1; ++i)
        colors.append(palette.color(i % ColorPalette::NumColors));
    if (voiceCount > 0)
        colors.append(palette.color(ColorPalette::NumColors - 1));
    return colors;
}

void VoiceTable::checkVoice(int voice, const char* method) const
{
    // Checked against the count derived from the layout, not against voiceValues.
    if (voice < 0 || voice >= voiceCount)
        ERR(QString("VoiceTable::%1 - Invalid voice %2").arg(method).arg(voice));
}

void VoiceTable::checkStaff(int staff, const char* method) const
{
    // Valid staves are 0..staffCount-1; voiceFromStaff allows staffCount by skipping this check.
    if (staff < 0 || staff >= staffCount)
        ERR(QString("VoiceTable::%1 - Invalid staff %2").arg(method).arg(staff));
}
