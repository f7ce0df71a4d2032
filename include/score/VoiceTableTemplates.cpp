// The built-in ensemble templates of VoiceTable.

#include "score/VoiceTable.h"

#include "ERR.h"
#include "score/ColorPalette.h"
#include "score/scoreLibrary.h"

#include <QCoreApplication>
#include <QFile>

#include <vector>

// The template scores are compiled into the static score library; its resources must be
// registered by name, at global scope, before the first use.
static void initTemplateResources()
{
    // Called only from templateTab's one-time initialiser, so the resources are registered once,
    // just before the first template file is opened.
    Q_INIT_RESOURCE(ensembleTemplates);
}

namespace {

// Template files are found as this folder plus file id, language and ".mrvx", e.g.
// ":/kernel/recogDoc/templates/piano-de.mrvx".
const QString ResourceFolder = QStringLiteral(":/kernel/recogDoc/templates/");
// Languages with template files; any other language uses the first.
const QStringList TemplateLanguages = {QStringLiteral("de"), QStringLiteral("fi")};

// Copied unchanged into a voice's recog.minPitch and recog.maxPitch.
struct PitchRange
{
    int min;
    int max;
};

// Chord recognition of a voice: on, with these limits, and only on long notes.
struct Chords
{
    // Written to chordsMaxTones, chordsMaxInterval and chordsOnlyDurMin; buildTemplate also
    // switches chords and chordsOnlyLongDur on.
    int maxTones;
    int maxInterval;
    int minDuration;
};

// Every vector is indexed by voice. paletteColors and ranges must have as many entries as the
// loaded file has voices, or buildTemplate reports an error; chords may be shorter.
struct TemplateDef
{
    const char* name;
    const char* fileId;
    std::vector<int> paletteColors;
    std::vector<PitchRange> ranges;
    std::vector<const Chords*> chords;  // per voice, null (or missing) for the defaults
};

const Chords ChordsSimple2{2, 4, 4};
const Chords Chords3{3, 9, 8};
const Chords Chords4{4, 12, 8};
const Chords Guitar2{2, 12, 8};

// Shared by the piano and organ templates.
const PitchRange Treble{55, 108};
const PitchRange Bass{21, 60};

// The order of this list is the template index: templateName, templateTab and isTemplateGroupBegin
// all count through it, and TemplateCount must equal its length of 14.
const std::vector<TemplateDef>& templateDefs()
{
    static const std::vector<TemplateDef> defs = {
        {QT_TRANSLATE_NOOP("VoiceTable", "Klavier (eine Stimme pro Zeile)"), "piano", {0, 4}, {Treble, Bass}, {}},
        {QT_TRANSLATE_NOOP("VoiceTable", "Klavier (zwei Stimmen pro Zeile)"), "pianoFourVoices", {0, 1, 2, 4},
         {Treble, Treble, Bass, Bass}, {}},
        {QT_TRANSLATE_NOOP("VoiceTable", "Klavier (akkordisch, einfach)"), "piano", {0, 4}, {Treble, Bass},
         {&ChordsSimple2}},
        {QT_TRANSLATE_NOOP("VoiceTable", "Klavier (akkordisch, mittel)"), "piano", {0, 4}, {Treble, Bass},
         {&Chords3, &Chords3}},
        {QT_TRANSLATE_NOOP("VoiceTable", "Klavier (akkordisch, anspruchsvoll)"), "piano", {0, 4}, {Treble, Bass},
         {&Chords4, &Chords4}},
        {QT_TRANSLATE_NOOP("VoiceTable", "Streichtrio"), "stringTrio", {0, 2, 4}, {{55, 107}, {48, 77}, {36, 65}}, {}},
        {QT_TRANSLATE_NOOP("VoiceTable", "Streichquartett"), "stringQuartet", {0, 1, 2, 4},
         {{55, 107}, {55, 84}, {48, 77}, {36, 65}}, {}},
        {QT_TRANSLATE_NOOP("VoiceTable", "Streichorchester"), "stringOrchestra", {0, 1, 2, 3, 4},
         {{55, 107}, {55, 84}, {48, 77}, {36, 65}, {24, 48}}, {}},
        {QT_TRANSLATE_NOOP("VoiceTable", "Blechbläserquartett"), "brassQuartet", {0, 1, 2, 4},
         {{55, 84}, {55, 84}, {36, 60}, {36, 60}}, {}},
        {QT_TRANSLATE_NOOP("VoiceTable", "Bläserquintett"), "windQuintet", {0, 1, 2, 3, 4},
         {{60, 96}, {59, 89}, {50, 82}, {48, 77}, {34, 60}}, {}},
        {QT_TRANSLATE_NOOP("VoiceTable", "Einstimmig"), "singleVoice", {0}, {{21, 108}}, {}},
        {QT_TRANSLATE_NOOP("VoiceTable", "Gitarre"), "guitar", {0, 4}, {{40, 83}, {40, 83}}, {&Guitar2, &Guitar2}},
        {QT_TRANSLATE_NOOP("VoiceTable", "Orgel"), "organ", {0, 4, 3}, {Treble, {36, 60}, Bass},
         {&Chords3, &Chords3}},
        {QT_TRANSLATE_NOOP("VoiceTable", "Chor"), "choir", {0, 1, 2, 4}, {{60, 81}, {55, 76}, {48, 69}, {40, 64}}, {}},
    };
    return defs;
}

QString templatePath(const char* fileId)
{
    // A language without template files falls back to "de", the first entry.
    const QString language = TemplateLanguages.contains(resourceLanguage()) ? resourceLanguage()
                                                                            : TemplateLanguages.first();
    return ResourceFolder + fileId + "-" + language + ".mrvx";
}

// Loads the template's score file for its layout, colours and values, then overrides colours,
// pitch ranges and chord settings from the definition.
VoiceTable buildTemplate(const TemplateDef& def)
{
    const QString path = templatePath(def.fileId);
    VoiceTable table;
    QString error;
    if (!table.load(path, error))
        ERR(QString("LOAD_TEMPL - Error during loading template file '%1'").arg(path));
    const int voices = table.voiceCount;
    if (int(def.paletteColors.size()) != voices || int(def.ranges.size()) != voices)
        ERR(QString("LOAD_TEMPL - Template file '%1' has %2 voices").arg(path).arg(voices));

    const ColorPalette& palette = ColorPalette::inst();
    QVector<QColor> colors;
    for (int i = 0; i < voices; ++i) {
        colors.append(palette.color(def.paletteColors[size_t(i)]));
        NeuroRecogVoice& recog = table.values()[i].recog;
        recog.minPitch = def.ranges[size_t(i)].min;
        recog.maxPitch = def.ranges[size_t(i)].max;
        // A shorter chords list leaves the remaining voices at their defaults, e.g. "Klavier
        // (akkordisch, einfach)" gives chords to voice 0 only.
        const Chords* chords = size_t(i) < def.chords.size() ? def.chords[size_t(i)] : nullptr;
        if (chords) {
            recog.chords = true;
            recog.chordsMaxTones = chords->maxTones;
            recog.chordsMaxInterval = chords->maxInterval;
            recog.chordsOnlyLongDur = true;
            recog.chordsOnlyDurMin = chords->minDuration;
        }
    }
    // Set after the loop because load already took colours from the file, and these palette
    // colours replace them.
    table.setVoiceColors(colors);
    return table;
}

void checkTemplateIndex(int i, const char* method)
{
    if (i < 0 || i >= VoiceTable::TemplateCount)
        ERR(QString("VoiceTable::%1 - Invalid template %2").arg(method).arg(i));
}

} // namespace

// The context "VoiceTable" must match the one given to QT_TRANSLATE_NOOP in templateDefs so that
// the names are found in the translations.
QString VoiceTable::templateName(int i)
{
    if (i < 0 || i >= TemplateCount)
        return QString();
    return QCoreApplication::translate("VoiceTable", templateDefs()[size_t(i)].name);
}

bool VoiceTable::isTemplateGroupBegin(int i)
{
    // Indices 5, 8 and 10 are the string trio, the brass quartet and the single voice in
    // templateDefs' order.
    return i == 5 || i == 8 || i == 10;
}

// The index is checked before the list is built. The static list is built once on the first call,
// so the first call loads all 14 files.
const VoiceTable& VoiceTable::templateTab(int i)
{
    checkTemplateIndex(i, "templateTab");
    static const QVector<VoiceTable> templates = [] {
        initTemplateResources();
        QVector<VoiceTable> list;
        for (const TemplateDef& def : templateDefs())
            list.append(buildTemplate(def));
        return list;
    }();
    return templates[i];
}

void VoiceTable::setTemplate(int i)
{
    // copyFrom replaces the template's palette colours with the default colours of the voice
    // count.
    copyFrom(templateTab(i));
}

int VoiceTable::templateIndex() const
{
    // Compared with operator==, which ignores colours and user data; the first match wins, and the
    // first call builds the whole list.
    for (int i = 0; i < TemplateCount; ++i) {
        if (templateTab(i) == *this)
            return i;
    }
    return -1;
}
