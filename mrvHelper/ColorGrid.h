#pragma once
// A keyboard-operable grid of colour cells. The current colour is marked on the first cell
// holding it; a click or Space/Return on a cell makes its colour current.

#include "mrvHelper/TooltipForColor.h"

#include <QVector>
#include <QWidget>

namespace MrvHelper {

class ColorGrid : public QWidget, public TooltipForColor
{
    Q_OBJECT

public:
    explicit ColorGrid(QWidget* parent = nullptr);
    ColorGrid(int numX, int numY, QWidget* parent = nullptr);

    // Re-initialises like a constructor.
    void init(int numX, int numY);

    // A change of the dimensions makes every cell opaque white.
    void setNumX(int n);
    int numX() const { return m_numX; }
    void setNumY(int n);
    int numY() const { return m_numY; }
    void setNumXY(int nx, int ny);
    void setCellSize(const QSize& s);
    QSize cellSize() const { return m_cellSize; }
    void setCellColor(int x, int y, const QColor& c);
    QColor cellColor(int x, int y) const { return m_cells[x][y]; }
    QColor currColor() const { return m_currColor; }
    int cellXAt(int px) const { return px / m_cellSize.width(); }
    int cellYAt(int py) const { return py / m_cellSize.height(); }
    // The keyboard cell, which is marked when it holds the current colour.
    void makeCurrXY(int x, int y);
    int currX() const { return m_currX; }
    int currY() const { return m_currY; }

    QSize sizeHint() const override;

public slots:
    void setCurrColor(const QColor& c);

signals:
    void si_currColorChanged(const QColor& c);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void resetCells();
    void adaptCurrCell();
    void chooseCell(int x, int y);
    bool isInGrid(int x, int y) const { return x >= 0 && x < m_numX && y >= 0 && y < m_numY; }

    int m_numX = 8;
    int m_numY = 2;
    QSize m_cellSize{28, 24};
    QVector<QVector<QColor>> m_cells; // one list per column
    QColor m_currColor{255, 255, 255};
    int m_currX = 0;
    int m_currY = 0;
};

} // namespace MrvHelper
