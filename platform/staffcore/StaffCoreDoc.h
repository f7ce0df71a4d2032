#pragma once

#include "ScoreContent.h"
#include "StaffCoreLayout.h"
#include "TSelection.h"

#include <QColor>
#include <QObject>

// A score document: staves of voices holding chords and rests, systems and pages, bar lines,
// tempo, score properties and page texts. Score time is in ticks of 1/1536 whole note.
// Every voice of a staff is a row of objects per system (see TPos).
class StaffCoreDoc : public QObject
{
    Q_OBJECT
public:
    explicit StaffCoreDoc(const QString& name, QObject* parent = nullptr);
    ~StaffCoreDoc() override;

    QString name() const { return m_content.name; }
    StaffCoreLayout* layout() { return &m_layout; }
    const StaffCoreLayout* layout() const { return &m_layout; }
    // Everything the document holds, for files and drawing.
    const ScoreContent& data() const { return m_content; }
    // Replaces everything (the name stays) and derives the layout again.
    void setData(const ScoreContent& content);

    // Structure.
    int numSystems() const { return m_content.systems.size(); }
    int numStaves() const { return m_content.staffVoices.size(); }
    int numVoices(int staff) const { return m_layout.staffNumVoices(staff); }
    // Index of a voice among all voices (staff by staff); -1 when there is no such voice.
    int voiceIndex(int staff, int voice) const;
    const QVector<ScoreEvent>& voiceEvents(int staff, int voice) const;
    // Signature objects at the start of a system's voices: clef, key and (first system) meter.
    int numSignatureObjs(int system) const;
    int numNoteObjs(const TPos& pos) const;
    // The chord or rest a position addresses, or null (signature objects, the end, no voice).
    const ScoreEvent* eventAt(const TPos& pos) const;
    // Staff-line distance in 1/100 mm.
    double staffLineDist(const TPos& pos) const;

    // Time. Systems cover [systemAbsTime0(s), systemAbsTime0(s + 1)); the last is open.
    int systemAbsTime0(int system) const;
    // The system of an absolute time and the time within it. With atEndOfPrevious a time on a
    // system boundary belongs to the end of the system before. No systems: system -1.
    void absTimeToSysTime(int ticks, int& system, int& timeInSys, bool atEndOfPrevious) const;
    // Gives a system a fixed duration; the systems after it move along.
    void setExplSystemDuration(int system, int ticks);
    // One width per page in 1/100 mm; pages beyond the list keep the layout's width.
    void setSpecialPageWidths(const QVector<int>& widths);
    // End of the music: the latest end of any voice or fixed bar line.
    int endTicks() const;
    int upbeatTicks() const { return m_content.upbeatTicks; }
    // Start ticks of every bar up to the end (at least one bar starting at 0): the meter's bar
    // grid after the pickup, also broken at fixed bar lines.
    QVector<int> barStarts() const;

    // Music. Inserts per voice the chords at the given positions (one position and one list per
    // voice; colours per voice may be empty). With overwrite the chords replace what sounds in
    // their time span; otherwise later chords move back as far as needed. With upbeat the
    // inserted music makes the pickup bar. Positions without a voice are skipped.
    bool insertChordSequence(const QVector<TPos>& positions, const QVector<QVector<ScoreChord>>& chords,
                             const ScorePropsChordsTupletsMeta& meta, const QVector<QColor>& colors,
                             const QString& changeName, bool overwrite, bool upbeat);
    // A bar line at the time of the selection's position (every staff).
    bool insertFixedBarline(const TSelection& sel, const ScorePropsFixedBarline& barline, bool allStaves);
    void setTempoRecords(const QVector<ScoreTempoRecord>& records, const QString& changeName);
    // Tempo in force at the start of the selection's system.
    void getSysProps(const TSelection& sel, ScoreSysProps& props) const;
    // Puts the tempo at the start of the selection's system.
    void setSysProps(const TSelection& sel, const ScoreSysProps& props, const QString& changeName);
    // Divides the music into systems by bars (a fixed number or as many as fit the width) and
    // the systems into pages by height.
    void divideScore(const TSelection& sel, const ScoreDivisionParams& params, bool onlyFromSelection);
    void getScoreProps(ScoreProps& props) const { props = m_content.props; }
    void setScoreProps(const ScoreProps& props, const QString& changeName);
    // Tempo in quarter notes per minute at a time (120 before the first record).
    double tempoAt(int ticks) const;

    // Page objects. The anchor is the selection's system (-1 for the whole score).
    StaffCoreDrawObj* insertNewDrawObj(const TSelection& sel, int type, const QString& name,
                                       const QByteArray& data, QString* errorText);
    QVector<StaffCoreDrawObj*> drawObjs(int anchorSystem) const;

    // Pages: index of the first system of every page.
    QVector<int> pageFirstSystems() const;

signals:
    void si_docChanging();
    void si_docChanged();
    void si_destroying();

private:
    friend class StaffCoreLayout;
    bool resetToTemplate(const ScoreLayoutTemplateParams& params, const QByteArray& layoutXml);
    // First and one-past-last event index of a voice within a system.
    void systemEventRange(const QVector<ScoreEvent>& events, int system, int& first, int& last) const;
    void insertIntoVoice(QVector<ScoreEvent>& events, const TPos& pos, const QVector<ScoreChord>& chords,
                         quint32 color, bool overwrite, int& insertedTicks);
    double estimatedBarWidth(int barStart, int barEnd) const;
    QVector<int> systemBreaksByWidth(const QVector<int>& bars) const;
    void dividePages();

    ScoreContent m_content;
    StaffCoreLayout m_layout;
};
