#pragma once
// The row of numbered circles in the tap-beats dialog: one per beat of the bar, the beat tapped
// last highlighted, so the user sees where in the bar the taps have arrived.

#include <QWidget>

class RecordBeatsDisplay : public QWidget
{
public:
    explicit RecordBeatsDisplay(QWidget* parent = nullptr);

    // A current beat that no longer fits is cleared.
    void setNumBeats(int count);
    int numBeats() const { return m_beatCount; }
    // -1: none highlighted.
    void setBeat(int beat);
    int beat() const { return m_currBeat; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_margin = 2;
    int m_radius = 10;
    int m_gap = 5;
    int m_beatCount = 4;
    int m_currBeat = -1;
};
