#pragma once
// The play-position slider of the sound bar and the time text beside it. Both hold a time and a
// total time in seconds and know nothing of documents or playback: the sound bar feeds them.
// The slider's positions are hundredths of a second; it marks the beat markers (short lines)
// and the play start (a dashed line over the full height).

#include "mrvHelper/QSliderX.h"

#include <QLabel>
#include <QVector>

struct SoundSliderMarker
{
    SoundSliderMarker() = default;
    SoundSliderMarker(double time, bool playStart) : time(time), playStart(playStart) {}
    bool operator==(const SoundSliderMarker& o) const { return time == o.time && playStart == o.playStart; }

    double time = 0;
    bool playStart = false;
};

class SoundSlider : public MrvHelper::QSliderX
{
    Q_OBJECT

public:
    SoundSlider();

    void setTime(double seconds);
    double time() const { return m_time; }
    void setTotalTime(double seconds);
    double totalTime() const { return m_totalTime; }
    // Repaints only when the list differs from the one shown.
    void setMarkers(const QVector<SoundSliderMarker>& markers);
    QVector<SoundSliderMarker> markers() const { return m_markers; }
    // Range and position from the two times, without signals.
    void adapt();

signals:
    void si_timeChanged(double dTime);
    void si_pressed(bool bDown);

protected slots:
    void on_valueChanged(int nValue);
    void on_sliderPressed();
    void on_sliderReleased();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_time = 0;
    double m_totalTime = 0;
    QVector<SoundSliderMarker> m_markers;
};

// "m:ss / m:ss" (hours once needed), as wide as the total time's template asks, so that the
// text does not jitter while the time runs.
class SoundTimeLabel : public QLabel
{
    Q_OBJECT

public:
    SoundTimeLabel();

    void setTime(double seconds);
    double time() const { return m_time; }
    void setTotalTime(double seconds);
    double totalTime() const { return m_totalTime; }
    void adaptWidth();
    void adaptText();
    QSize sizeHint() const override;

private:
    QString textFor(double time, double total, bool asTemplate) const;

    double m_time = 0;
    double m_totalTime = 0;
    int m_width = 0;
};
