/*
 * Declares the wedge slider. Its width hint switches between a minimum and a normal width, and
 * m_numAreas sets how many equal areas the wedge is cut into.
 */
#pragma once
// A wedge-shaped horizontal volume slider, optionally cut into equal areas.

#include <QSlider>

class VolumeSlider : public QSlider {
    Q_OBJECT
public:
    explicit VolumeSlider(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void setNumAreas(int n);
    int numAreas() const { return m_numAreas; }
    void enableMinWidth(bool on);
    bool isMinWidth() const { return m_minWidthMode; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_minWidth = 50;
    int m_normalWidth = 70;
    int m_numAreas = 1;
    bool m_minWidthMode = false;
};
