#pragma once

#include "ScoreRecords.h"

#include <QByteArray>
#include <QMargins>
#include <QString>
#include <QVector>

class StaffCoreDoc;

// The playback sound of one voice as the layout text gives it.
struct ScoreVoiceSound
{
    int instrument = 0;       // General MIDI program, 0-based
    bool percussion = false;
    int volume = 80;          // 0..127
    int panorama = 0;         // -64..63
    QString genericSound;
};

// A staff group that starts at a staff.
struct ScoreStaffGroup
{
    enum Symbol { none = 0, brace = 1, bracket = 2 };
    int symbol = none;
    int staves = 0;           // number of staves joined, the starting one included
    QString name;             // name shown for the group as a whole
    QString abbrev;
};

// One staff as the layout text describes it.
struct ScoreStaffInfo
{
    QString description;
    QString name;             // instrument name
    QString abbrev;
    Clef clef;
    int transposition = 0;    // semitones; written pitch = sounding pitch minus this
    QVector<ScoreVoiceSound> sounds;
    int distTop = 0;          // layout units
    int distBottom = 0;
    int distGroup = 0;
    bool barlineThrough = true; // bar lines run on to the next staff ("internal" mode stops them)
    ScoreStaffGroup group;
};

// What the layout text says about the score as a whole.
struct ScoreLayoutInfo
{
    bool valid = false;       // the text parsed as XML
    double staffLineDistMm = 1.8;
    int systemTop = 0;        // layout units (staff-line distances)
    int systemBetween = 0;
    QVector<ScoreStaffInfo> staves;
};

// The layout of a document: its staves, voices, clefs, sounds and page set-up. The document
// owns it; the layout text is kept unchanged and given back by content().
class StaffCoreLayout
{
public:
    explicit StaffCoreLayout(StaffCoreDoc* doc) : m_doc(doc) {}

    // Replaces the document's content by an empty score of the layout text: the staves with
    // the record's keys and meter, its voices per staff, page set-up and number of systems.
    // A text that does not parse as XML gives a score without staves (and false).
    bool createEmptyTemplate(const ScoreLayoutTemplateParams& params, const QByteArray& layoutXml);
    QByteArray content() const;

    int numStaves() const { return m_info.staves.size(); }
    int staffNumVoices(int staff) const;
    const ScoreLayoutInfo& info() const { return m_info; }
    const ScoreStaffInfo& staff(int staff) const { return m_info.staves.at(staff); }
    int staffKey(int staff) const;

    // Page set-up in 1/100 mm, in the orientation as printed.
    int pageWidth() const;
    int pageHeight() const;
    QMargins margins() const;
    // Distances before the first system and between systems, in layout units.
    int distFirstSystem() const;
    int distBetweenSystems() const;
    // Height of one system with the distance below it, in 1/100 mm.
    double systemHeight() const;

    static ScoreLayoutInfo parse(const QByteArray& layoutXml);

private:
    friend class StaffCoreDoc;
    void rederive();

    StaffCoreDoc* m_doc;
    ScoreLayoutInfo m_info;
};
