#pragma once
// Developer view of fuzzy areas: a fixed set of pi-shaped areas, their summed membership and
// the sharp positions that combining them gives each area.
#include "wave/FuzzyArea.h"

#include <QColor>
#include <QVector>
#include <QWidget>

class FuzzyAreaTestWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FuzzyAreaTestWidget(QWidget* parent = nullptr);

    static constexpr int numIndices = 1000;
    static constexpr int originX = 20;
    static constexpr int baselineY = 200;
    static constexpr int unitHeight = 50;

    static QVector<FuzzyArea> areas();
    static QVector<QColor> colours();
    // Memberships of all areas added up per index in 0 .. numIndices - 1.
    static QVector<double> summedMembership(const QVector<FuzzyArea>& areas);
    // The position combineAreasToSharp gives each area.
    static QVector<int> sharpPositions(const QVector<FuzzyArea>& areas);

protected:
    void paintEvent(QPaintEvent* event) override;
};
