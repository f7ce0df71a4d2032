/*
 * The constructor places two sliders per area and the two buttons at fixed pixel positions, then
 * builds the partition from the slider values. Any slider move restarts the partition through
 * init, Iterate advances it one step and Finish completes it. Each of these repaints, and
 * paintEvent draws the partition's points on a unit box plus one bar per lower/upper limit pair.
 */
#include "gui/research/AreaPartitionTestWidget.h"

#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include <cmath>

namespace {

const int originX = 20;
const int originY = 20;
const int unitWidth = 200;
const int boxHeight = 30;
const int firstBarY = 55;
const int barStep = 5;
const int barHeight = 2;
const int firstSliderY = 90;
const int sliderRowsPerArea = 50;
const int upperSliderOffset = 20;

// Maps the unit interval onto the box: 0.5 gives 20 + 0.5·200 = 120 pixels.
double toPixelX(double unitPos)
{
    return originX + unitPos * unitWidth;
}

} // namespace

AreaPartitionTestWidget::AreaPartitionTestWidget(QWidget* parent)
    : QWidget(parent)
{
    for (int i = 0; i < numAreas; ++i) {
        // Area 0 gets its sliders at y 90 and 110, area 1 at 140 and 160, and area 2 at 190 and
        // 210.
        const int y = firstSliderY + i * sliderRowsPerArea;
        m_lower << addSlider(QStringLiteral("slLower%1").arg(i), y, 0);
        m_upper << addSlider(QStringLiteral("slUpper%1").arg(i), y + upperSliderOffset, 100);
    }
    // With three areas this is 90 + 100 + 20 = 210, the row of the last upper slider; the buttons
    // sit at 230 and 250, and the widget is 240 by 290.
    const int belowSliders = firstSliderY + (numAreas - 1) * sliderRowsPerArea + upperSliderOffset;

    m_buIterate = new QPushButton(tr("Iterate"), this);
    m_buIterate->setObjectName(QStringLiteral("buIterate"));
    m_buIterate->move(originX, belowSliders + 20);
    connect(m_buIterate, &QPushButton::clicked, this, &AreaPartitionTestWidget::on_buIterate);

    m_buFinish = new QPushButton(tr("Finish"), this);
    m_buFinish->setObjectName(QStringLiteral("buFinish"));
    m_buFinish->move(originX, belowSliders + 40);
    connect(m_buFinish, &QPushButton::clicked, this, &AreaPartitionTestWidget::on_buFinish);

    resize(originX * 2 + unitWidth, belowSliders + 80);
    // addSlider sets each start value before connecting valueChanged, so construction fires no
    // on_slider. This single init therefore builds the partition, with limits 0.0 and 1.0 for
    // every area.
    init();
}

QSlider* AreaPartitionTestWidget::addSlider(const QString& name, int y, int value)
{
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(name);
    slider->setRange(0, 100);
    slider->setValue(value);
    slider->setGeometry(originX, y, unitWidth, 20);
    connect(slider, &QSlider::valueChanged, this, &AreaPartitionTestWidget::on_slider);
    return slider;
}

void AreaPartitionTestWidget::init()
{
    QVector<double> lower;
    QVector<double> upper;
    for (int i = 0; i < numAreas; ++i) {
        lower << m_lower[i]->value() / 100.0;
        upper << m_upper[i]->value() / 100.0;
    }
    m_partition.init(lower, upper);
}

void AreaPartitionTestWidget::on_slider()
{
    init();
    update();
}

void AreaPartitionTestWidget::on_buIterate()
{
    const bool finished = m_partition.iterate();
    update();
    if (finished)
        QMessageBox::information(this, tr("Iterate"), tr("Fertig!"));
}

void AreaPartitionTestWidget::on_buFinish()
{
    m_partition.finish();
    update();
}

void AreaPartitionTestWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor shade(0, 0, 0, 50);

    painter.fillRect(QRectF(originX, originY, unitWidth, boxHeight), shade);
    for (double point : m_partition.points) {
        // Taking the floor of x + 0.5 rounds to the nearest pixel column.
        const int x = int(std::floor(toPixelX(point) + 0.5));
        painter.drawLine(x, originY, x, originY + boxHeight);
    }
    // A lower limit above its upper limit still gets its bar, between the two values.
    for (int i = 0; i < m_partition.numPoints; ++i) {
        const double a = toPixelX(m_partition.lowerLimits[i]);
        const double b = toPixelX(m_partition.upperLimits[i]);
        // Bar i lies at y 55 + 5·i and is 2 pixels high.
        const QRectF bar(std::min(a, b), firstBarY + i * barStep, std::fabs(b - a), barHeight);
        painter.fillRect(bar, shade);
    }
}
