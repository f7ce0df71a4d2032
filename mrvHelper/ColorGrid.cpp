/*
 * Shows a numX×numY palette of colour cells and lets the user pick one with the mouse or keys.
 * Cells are stored as m_cells[x][y]. Choosing a cell makes its colour current and emits
 * si_currColorChanged when that colour changes. A separate keyboard cell (m_currX, m_currY) is
 * moved by the arrow keys and kept by adaptCurrCell on a cell holding the current colour. It is
 * framed while focused and filled blue while it holds the current colour.
 */
#include "mrvHelper/ColorGrid.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QToolTip>

namespace MrvHelper {

ColorGrid::ColorGrid(QWidget* parent)
    : ColorGrid(8, 2, parent)
{
}

ColorGrid::ColorGrid(int numX, int numY, QWidget* parent)
    : QWidget(parent)
{
    init(numX, numY);
}

void ColorGrid::init(int numX, int numY)
{
    m_numX = numX;
    m_numY = numY;
    m_cellSize = QSize(28, 24);
    m_currColor = QColor(255, 255, 255);
    m_currX = 0;
    m_currY = 0;
    resetCells();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::WheelFocus);
    updateGeometry();
    update();
}

void ColorGrid::resetCells()
{
    // Every cell is reset to white, so resizing the grid drops all cell colours.
    m_cells = QVector<QVector<QColor>>(m_numX, QVector<QColor>(m_numY, QColor(255, 255, 255)));
}

void ColorGrid::setNumX(int n)
{
    setNumXY(n, m_numY);
}

void ColorGrid::setNumY(int n)
{
    setNumXY(m_numX, n);
}

void ColorGrid::setNumXY(int nx, int ny)
{
    if (nx == m_numX && ny == m_numY)
        return;
    m_numX = nx;
    m_numY = ny;
    resetCells();
    adaptCurrCell();
    updateGeometry();
    update();
}

void ColorGrid::setCellSize(const QSize& s)
{
    if (s == m_cellSize)
        return;
    m_cellSize = s;
    updateGeometry();
    update();
}

void ColorGrid::setCellColor(int x, int y, const QColor& c)
{
    if (!isInGrid(x, y) || m_cells[x][y] == c)
        return;
    m_cells[x][y] = c;
    adaptCurrCell();
    update();
}

void ColorGrid::setCurrColor(const QColor& c)
{
    if (c == m_currColor)
        return;
    m_currColor = c;
    adaptCurrCell();
    update();
    emit si_currColorChanged(c);
}

void ColorGrid::makeCurrXY(int x, int y)
{
    // Unlike chooseCell, this takes the coordinates as given and leaves the current colour alone.
    m_currX = x;
    m_currY = y;
    update();
}

// With the fixed size policy this hint sets the widget's size; for example, 8×2 cells of 28×24
// give 224×48.
QSize ColorGrid::sizeHint() const
{
    return QSize(m_cellSize.width() * m_numX, m_cellSize.height() * m_numY);
}

// Keeps the keyboard cell inside the grid and on the first cell (in reading order) holding the
// current colour, if any does.
void ColorGrid::adaptCurrCell()
{
    // With numX 0 the clamp gives qMax(0, -1) = 0, and the loops below do not run.
    m_currX = qMax(0, qMin(m_currX, m_numX - 1));
    m_currY = qMax(0, qMin(m_currY, m_numY - 1));
    if (isInGrid(m_currX, m_currY) && m_cells[m_currX][m_currY] == m_currColor)
        return;
    for (int y = 0; y < m_numY; ++y) {
        for (int x = 0; x < m_numX; ++x) {
            if (m_cells[x][y] == m_currColor) {
                m_currX = x;
                m_currY = y;
                return;
            }
        }
    }
}

void ColorGrid::chooseCell(int x, int y)
{
    m_currX = x;
    m_currY = y;
    update();
    // The signal fires only if the cell's colour differs from the current one.
    setCurrColor(m_cells[x][y]);
}

void ColorGrid::mousePressEvent(QMouseEvent* e)
{
    const int x = cellXAt(qRound(e->localPos().x()));
    const int y = cellYAt(qRound(e->localPos().y()));
    // Points left of or above the widget are rejected even where their cell index would come out
    // in range.
    if (e->localPos().x() < 0 || e->localPos().y() < 0 || !isInGrid(x, y))
        return;
    chooseCell(x, y);
}

void ColorGrid::keyPressEvent(QKeyEvent* e)
{
    int dx = 0;
    int dy = 0;
    switch (e->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Space and Enter choose the keyboard cell. The arrow keys only move it, never past the
        // grid's edge, and do not choose.
        if (isInGrid(m_currX, m_currY))
            chooseCell(m_currX, m_currY);
        return;
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    if (isInGrid(m_currX + dx, m_currY + dy)) {
        m_currX += dx;
        m_currY += dy;
        update();
    }
}

void ColorGrid::focusInEvent(QFocusEvent* e)
{
    // Repaints so the focus frame appears or goes.
    update();
    QWidget::focusInEvent(e);
}

void ColorGrid::focusOutEvent(QFocusEvent* e)
{
    update();
    QWidget::focusOutEvent(e);
}

bool ColorGrid::event(QEvent* e)
{
    if (e->type() != QEvent::ToolTip)
        return QWidget::event(e);
    auto* he = static_cast<QHelpEvent*>(e);
    const int x = he->pos().x() >= 0 ? cellXAt(he->pos().x()) : -1;
    const int y = he->pos().y() >= 0 ? cellYAt(he->pos().y()) : -1;
    if (isInGrid(x, y)) {
        QToolTip::showText(he->globalPos(), tooltipForColor(m_cells[x][y]), this);
    } else {
        // Outside the grid the tooltip is hidden and the event ignored, though true is still
        // returned.
        QToolTip::hideText();
        e->ignore();
    }
    return true;
}

void ColorGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int L = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int cw = m_cellSize.width();
    const int ch = m_cellSize.height();
    for (int x = 0; x < m_numX; ++x) {
        for (int y = 0; y < m_numY; ++y) {
            const QRect cell(x * cw, y * ch, cw, ch);
            const bool isCurr = x == m_currX && y == m_currY;
            if (isCurr && m_cells[x][y] == m_currColor)
                p.fillRect(QRect(cell.left(), cell.top(), cw - 1, ch - 1), QColor(0, 0, 255));

            QStyleOptionFrame frame;
            // With the 28×24 default and a frame width L of 1, the frame spans 22×18 from (3, 3),
            // and the swatch spans 21×17 from (3, 3) to (23, 19).
            frame.rect = cell.adjusted(3, 3, -3, -3);
            frame.lineWidth = L;
            frame.midLineWidth = 1;
            frame.palette = palette();
            style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, this);

            if (isCurr && hasFocus()) {
                const QPen oldPen = p.pen();
                p.setPen(QPen(QColor(0, 129, 227), 1));
                p.setBrush(Qt::NoBrush);
                p.drawRect(QRect(cell.left(), cell.top(), cw - 2, ch - 2));
                p.setPen(oldPen);
            }

            const QRect swatch(QPoint(cell.left() + L + 2, cell.top() + L + 2),
                               QPoint(cell.right() - L - 3, cell.bottom() - L - 3));
            p.fillRect(swatch, m_cells[x][y]);
            // A disabled grid veils each swatch in translucent grey.
            if (!isEnabled())
                p.fillRect(swatch, QColor(200, 200, 200, 200));
        }
    }
}

} // namespace MrvHelper
