#pragma once
// The output voices of a recognition document: the staff layout, held as the score library's
// layout XML, and one VoiceValues record per voice. Everything else (counts, names,
// transpositions, distances, sounds, colours) is derived from the layout text whenever it
// changes. A plain copyable value.
//
// Voices are numbered through all staves in staff order, and within a staff in the order of
// its `sound` elements.

#include "music/CMusicKey.h"
#include "music/CQuantSettings.h"
#include "score/ScoreSoundSound.h"
#include "score/VoiceValues.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

class CArchive;
class QDomDocument;

class VoiceTable
{
public:
    // One treble staff with one piano voice.
    VoiceTable();

    // The default layout of n one-voice staves named "Stimme 1".."Stimme n", with default values.
    void init(int n);

    const QString& xml() const { return layoutText; }
    // Replaces the layout text and derives the table from it; the values stay as they are.
    // A text that is no well-formed XML is refused: false, the table unchanged, and the
    // parser's reason in `error` when given.
    bool setXml(const QString& xml, QString* error = nullptr);

    QVector<VoiceValues>& values() { return voiceValues; }
    const QVector<VoiceValues>& values() const { return voiceValues; }
    void setValues(const QVector<VoiceValues>& values) { voiceValues = values; }

    // The other table's layout and values; the colours become the default colours.
    void copyFrom(const VoiceTable& other);

    // Fits every voice's recognition pitch range into the analysed range docMin..docMax.
    void makeValid(int docMinPitch, int docMaxPitch);

    // Version 1: layout text, value count, the values. Loading refuses a layout text that is
    // no XML and a count that cannot be in the data (archive marked corrupt); a newer version
    // throws WrongVersionException. In both cases the table stays as it was.
    void serialize(CArchive& ar);

    // Layout texts equal as strings and values equal one by one (colours and user data aside).
    bool operator==(const VoiceTable& o) const;
    bool operator!=(const VoiceTable& o) const { return !(*this == o); }

    // Writes the sound into the voice's `sound` element and into voiceSounds.
    void setVoiceSound(int voice, const ScoreSoundSound& sound);

    // The staff of a voice and its index within the staff. A voice beyond the last gives
    // staff = staffCount and voiceInStaff = the voice count of the last staff; without
    // staves, staff = 0 and voiceInStaff stays untouched.
    void getStaffFromVoice(int voice, int& staff, int& voiceInStaff) const;
    // The global index of a voice of a staff; a staff index equal to the staff count gives the
    // number of all voices plus voiceInStaff.
    int voiceFromStaff(int staff, int voiceInStaff) const;

    // Height of one system in mm, at least one layout unit.
    double systemHeightMm(bool withSystemTop, bool withSystemBetween) const;
    // Vertical extent of a staff within the system, in mm from the system's top.
    void getStaffYAreaMm(int staff, double& areaTop, double& areaBottom, bool withSystemTop) const;

    // The voice's own quantisation when its raster is set, else the document's as a whole.
    CQuantSettings effVoiceQuant(int voice, const CQuantSettings& docQuant) const;
    QVector<NeuroRecogVoice> recogVoices() const;
    // The staff's description, with " (k)" for voice k (from 1) of a staff of several voices.
    QString voiceName(int voice) const;
    // The key in which the staff is written for the given sounding key.
    CMusicKey staffKey(int staff, const CMusicKey& concertKey) const;

    void setVoiceColors(const QVector<QColor>& colors) { voiceColors = colors; }
    // Palette colours 0, 1, 2, ... for all voices but the last, which always gets colour 4.
    QVector<QColor> queryNiceColors() const;

    // First line of the text that carries the voice values in a voice file.
    static const QString valuesMarker;

    // Voice files: an empty score in the score library's own format whose layout is this
    // set-up's; with values it also carries every voice's colour and values as JSON in a
    // text object. Failures give false with the score library's reason in errorText.
    bool save(const QString& fileName, bool withValues, QString& errorText) const;
    // Takes layout, colours and values from any score file (at most two voices per staff).
    // On failure the table stays as it was.
    bool load(const QString& fileName, QString& errorText);

    // The built-in ensemble templates, one score resource per ensemble and language.
    static constexpr int TemplateCount = 14;
    // Translated display name; empty for an index outside 0..TemplateCount-1.
    static QString templateName(int i);
    // True where the template lists begin a new group.
    static bool isTemplateGroupBegin(int i);
    // Template i, the list being built on first use; callers copy what they need.
    static const VoiceTable& templateTab(int i);
    // Layout and values of template i with the default colours of its voice count.
    void setTemplate(int i);
    // The first template with this layout and these values (colours and user data aside), or -1.
    int templateIndex() const;

    // Derived from the layout text; read them, change them only through the operations above.
    int staffCount = 0;
    QVector<int> staffVoiceCounts;
    int voiceCount = 0;
    QStringList staffDescriptions;
    QVector<int> staffTranspositions; // semitones; written pitch = sounding pitch minus this
    QVector<QColor> voiceColors;
    QVector<ScoreSoundSound> voiceSounds;
    double staffLineDistMm = 0;       // mm per layout distance unit
    int systemTopDist = 0;            // layout units
    int systemBetweenDist = 0;
    QVector<int> staffTopDists;
    QVector<int> staffBottomDists;
    QVector<int> staffGroupDists;     // the last staff's is always 0

private:
    // Fills the derived fields from a parsed layout.
    void derive(const QDomDocument& doc);
    void clearDerived();
    // Sum of top, bottom and group distance of the staves before `staff`.
    qint64 staffUnitsBefore(int staff) const;
    void checkVoice(int voice, const char* method) const;
    void checkStaff(int staff, const char* method) const;

    QString layoutText;
    QVector<VoiceValues> voiceValues;
};
