#pragma once

#include "ScoreRecords.h"

#include <QByteArray>
#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class StaffCoreDrawObj;

// One chord or rest of a voice at its start time.
struct ScoreEvent
{
    int start = 0;          // ticks from the start of the score
    ScoreChord chord;
    quint32 color = 0;      // display colour 0xAARRGGBB; 0 for none

    int end() const { return start + scoreChordTicks(chord); }
};

// A system of the score: where its music starts and whether it opens a page.
struct ScoreSystem
{
    int start = 0;
    bool newPage = false;
};

// Everything a score document holds. The layout information derived from the layout text
// lives in StaffCoreLayout; this record holds only what is stored.
struct ScoreContent
{
    QString name;
    ScoreLayoutTemplateParams params;      // as the layout was created
    QByteArray layoutXml;
    QVector<int> staffVoices;              // voices per staff in force
    QVector<QVector<ScoreEvent>> voices;   // all voices, staff by staff, sorted by start
    QVector<ScoreSystem> systems;
    int upbeatTicks = 0;                   // length of the pickup bar; 0 without one
    QMap<int, ScorePropsFixedBarline> barlines; // by tick
    QVector<ScoreTempoRecord> tempos;      // sorted by tick
    ScoreProps props;
    ScorePropsChordsTupletsMeta notation; // how inserted chords are notated
    QVector<int> pageWidths;               // special page widths, 1/100 mm
    QVector<QSharedPointer<StaffCoreDrawObj>> drawObjs;
};
