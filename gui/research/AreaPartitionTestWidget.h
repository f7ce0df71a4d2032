#pragma once
// Developer view of an area partition: sliders set each point's lower and upper limit, and the
// buttons step through the correction or finish it, so the partition's behaviour can be watched.
#include "wave/AreaPartition.h"

#include <QVector>
#include <QWidget>

class QPushButton;
class QSlider;

class AreaPartitionTestWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AreaPartitionTestWidget(QWidget* parent = nullptr);

    // Restarts the partition with the limits the sliders show.
    void init();

    const AreaPartition& partition() const { return m_partition; }
    QSlider* lowerSlider(int area) const { return m_lower[area]; }
    QSlider* upperSlider(int area) const { return m_upper[area]; }

    static constexpr int numAreas = 3;

public slots:
    void on_slider();
    void on_buIterate();
    void on_buFinish();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSlider* addSlider(const QString& name, int y, int value);

    AreaPartition m_partition;
    QVector<QSlider*> m_lower;
    QVector<QSlider*> m_upper;
    QPushButton* m_buIterate = nullptr;
    QPushButton* m_buFinish = nullptr;
};
