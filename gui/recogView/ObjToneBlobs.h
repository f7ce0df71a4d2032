#pragma once
// Pulsing discs over the notes that sound during playback, in their voice's colour: a disc
// starts large with the note's velocity and shrinks towards the row height. The list follows
// the sound manager's note signals; the 50 ms tick repaints the discs' areas only.

#include "gui/recogView/ManagedObj.h"

#include <QPointF>
#include <QVector>

class QWidget;
class RecogDoc;
class RecogView;

// One sounding note.
class ToneBlob
{
public:
    ToneBlob() = default;
    ToneBlob(double startTick, int voice, int pitch, int velocity, double time, int toneIndex)
        : startTick(startTick), voice(voice), pitch(pitch), velocity(velocity), time(time), toneIndex(toneIndex)
    {
    }

    double startTick = 0;  // tick clock at the note's start
    int voice = 0;
    int pitch = 60;
    int velocity = 0;
    double time = 0;       // the note's place in the recording, seconds
    int toneIndex = -1;    // in its voice, or negative
};

class ObjToneBlobs : public ManagedObj
{
    Q_OBJECT

public:
    ObjToneBlobs(RecogView* view, QWidget* host);

    double blobRadiusMin(int numSlices) const;
    double blobRadiusMax() const;
    double blobRadiusForTimeAndVel(double age, int velocity, int numSlices) const;
    bool isShowingBlobs() const;
    QPointF blobCenter(int index, int* numSlices = nullptr) const;
    void updateBlob(int index);
    const QVector<ToneBlob>& blobs() const { return m_blobs; }

    void paint(QPainter* painter, const QRect& rect) override;

public slots:
    void on_noteOn(int voice, int pitch, int velocity, double time, int toneIndex);
    void on_noteOff(int voice, int pitch);
    void on_timer();

private:
    bool areBlobsShown() const;

    const double m_radiusMinF = 0.5;
    const double m_radiusMaxF = 3.0;
    const double m_decay = -3.0;

    RecogDoc* m_doc;
    RecogView* m_view;
    QWidget* m_host;
    QVector<ToneBlob> m_blobs;
};
