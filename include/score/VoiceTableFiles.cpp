// Voice files of VoiceTable: saving a set-up as an empty score and reading one back.

#include "score/VoiceTable.h"

#include "platform/staffcore/StaffCore.h"
#include "platform/staffcore/StaffCoreDoc.h"
#include "platform/staffcore/StaffCoreDrawObj.h"
#include "score/layoutXml.h"
#include "score/scoreLibrary.h"
#include "textTools.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Position of the score-wide text objects: no system, so no page of its own.
const TPos ScoreWidePos(-1, 0, 0, 0, 0, 0, 0);
// Where the values text sits on the first page (1/100 mm); it is small print nobody reads.
const double ValuesTextX = 5000;
const double ValuesTextY = 1000;
// A staff takes at most this many voices from a score file.
const int MaxVoicesPerStaff = 2;

// Closes the score library's document on every way out.
class OpenScore
{
public:
    OpenScore(StaffCore& library, StaffCoreDoc* doc) : lib(library), doc(doc) {}
    ~OpenScore()
    {
        if (doc)
            lib.closeDoc(doc);
    }
    OpenScore(const OpenScore&) = delete;
    OpenScore& operator=(const OpenScore&) = delete;

    StaffCore& lib;
    StaffCoreDoc* doc;
};

ScoreLayoutTemplateParams voiceFileParams(const QVector<int>& staffVoices)
{
    ScoreLayoutTemplateParams p;
    p.numSystems = 1;
    p.repeatSignatures = true;
    p.meter.numerator = 4;
    p.meter.exponent = 2;
    p.staffVoices = staffVoices;
    return p;
}

QVector<QDomElement> childElements(const QDomElement& parent, const QString& name)
{
    QVector<QDomElement> list;
    for (QDomElement e = parent.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name))
        list.append(e);
    return list;
}

// Gives a staff exactly `voices` sound elements: surplus ones go from the end, missing ones
// are copies of the last. A staff without any sound element stays without.
void fitSoundElements(QDomElement& staff, int voices)
{
    QVector<QDomElement> sounds = childElements(staff, "sound");
    while (!sounds.isEmpty() && sounds.size() < voices) {
        const QDomElement copy = sounds.last().cloneNode(true).toElement();
        staff.insertAfter(copy, sounds.last());
        sounds.append(copy);
    }
    while (sounds.size() > voices)
        staff.removeChild(sounds.takeLast());
}

// Removes what describes another program's use of the layout (single-part display, input
// and output routing, percussion mapping), which this program neither shows nor keeps up.
void removeForeignSettings(QDomElement& root)
{
    root.removeAttribute("singlePart");
    const QDomElement staves = root.firstChildElement("staves");
    for (QDomElement staff : childElements(staves, "staffLayout")) {
        QDomElement notation = staff.firstChildElement("notation");
        if (!notation.isNull()) {
            notation.removeAttribute("suppressSingle");
            notation.removeAttribute("suppressSingleVoices");
        }
        for (QDomElement sound : childElements(staff, "sound")) {
            sound.removeAttribute("percussion");
            for (const char* name : {"entryAssignment", "outputAssignment"}) {
                for (const QDomElement& child : childElements(sound, name))
                    sound.removeChild(child);
            }
        }
    }
}

// The JSON text after the marker of the first score-wide text object that carries values;
// empty when there is none.
QString findValuesJson(const StaffCoreDoc* doc)
{
    for (const StaffCoreDrawObj* obj : ScoreWidePos.DrawObjs(doc)) {
        if (obj->objType() != StaffCoreDrawObj::typeText)
            continue;
        DrawObjProps props;
        obj->getProps(props);
        if (props.text.startsWith(VoiceTable::valuesMarker))
            return props.text.mid(VoiceTable::valuesMarker.size());
    }
    return QString();
}

} // namespace

bool VoiceTable::save(const QString& fileName, bool withValues, QString& errorText) const
{
    StaffCore& lib = scoreLibrary();
    OpenScore score(lib, lib.createEmptyDoc("doc"));
    score.doc->layout()->createEmptyTemplate(voiceFileParams(staffVoiceCounts), layoutText.toUtf8());

    if (withValues) {
        QJsonArray voices;
        for (int j = 0; j < voiceCount; ++j) {
            QJsonObject voice;
            voice.insert("color", voiceColors.value(j).name(QColor::HexRgb));
            voice.insert("voiceValues", voiceValues.value(j).toJson(false));
            voices.append(voice);
        }
        TSelection sel(ScoreWidePos);
        sel.Reset();
        QString insertError;
        StaffCoreDrawObj* obj =
            score.doc->insertNewDrawObj(sel, StaffCoreDrawObj::typeText, QString(), QByteArray(), &insertError);
        if (!obj) {
            errorText = insertError;
            return false;
        }
        DrawObjProps props;
        obj->getProps(props);
        props.text = valuesMarker + "\n" + QString::fromUtf8(QJsonDocument(voices).toJson(QJsonDocument::Indented));
        props.x = ValuesTextX;
        props.y = ValuesTextY;
        obj->setProps(props, QString());
    }

    const bool saved = lib.saveDoc(score.doc, fileName, StaffCore::fileTypeMrvx, nullptr, false, true);
    if (!saved)
        errorText = lib.lastError();
    return saved;
}

bool VoiceTable::load(const QString& fileName, QString& errorText)
{
    StaffCore& lib = scoreLibrary();
    OpenScore score(lib, lib.openDoc(fileName, ".mrvx"));
    if (!score.doc) {
        errorText = lib.lastError();
        return false;
    }

    QByteArray layoutBytes = score.doc->layout()->content();
    const int zero = layoutBytes.indexOf('\0');
    if (zero >= 0)
        layoutBytes.truncate(zero);
    QDomDocument dom;
    QString parseError;
    if (!parseLayoutXml(QString::fromUtf8(layoutBytes), dom, &parseError)) {
        errorText = QCoreApplication::translate("VoiceTable", "Die Datei \"%1\" enthält kein lesbares Layout: %2")
                        .arg(fileName, parseError);
        return false;
    }

    QDomElement root = dom.documentElement();
    const QVector<QDomElement> staves = childElements(root.firstChildElement("staves"), "staffLayout");
    for (int i = 0; i < staves.size(); ++i) {
        QDomElement staff = staves[i];
        fitSoundElements(staff, std::min(score.doc->layout()->staffNumVoices(i), MaxVoicesPerStaff));
    }
    removeForeignSettings(root);

    VoiceTable loaded;
    if (!loaded.setXml(toCanonString(dom, 1), &parseError)) {
        errorText = parseError;
        return false;
    }
    const QString json = findValuesJson(score.doc);
    if (json.isEmpty()) {
        loaded.voiceValues = QVector<VoiceValues>(loaded.voiceCount);
    } else {
        // Damaged or short JSON gives invalid colours and default values, voice by voice.
        const QJsonArray voices = QJsonDocument::fromJson(json.toUtf8()).array();
        loaded.voiceColors.resize(loaded.voiceCount);
        loaded.voiceValues.resize(loaded.voiceCount);
        for (int j = 0; j < loaded.voiceCount; ++j) {
            const QJsonObject voice = voices.at(j).toObject();
            loaded.voiceColors[j] = QColor(voice.value("color").toString());
            loaded.voiceValues[j].setFromJson(voice.value("voiceValues"));
        }
    }
    *this = loaded;
    return true;
}
