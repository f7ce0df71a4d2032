#pragma once
// The mouse-sensitive items of the staff-line editor's scene: a row of the pattern, the bar line's
// two ends, an ambitus note and the clef (which only explains itself).

#include <QGraphicsItem>

namespace MrvHelper {

class sceneNotelines;

// Paints nothing; its tool tip says that the clef is only for orientation.
class ClefItemH : public QGraphicsItem
{
public:
    ClefItemH(double width, double height);
    QRectF boundingRect() const override;
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

private:
    double m_width;
    double m_height;
};

// Base of the items that show a hover highlight under the scene's own painting.
class HoverItemH : public QGraphicsItem
{
public:
    HoverItemH(double width, double height);
    QRectF boundingRect() const override;

protected:
    sceneNotelines* notelines() const;
    // While hovered: a highlight, then the scene background again, clipped to the item.
    void paintHover(QPainter* p, const QStyleOptionGraphicsItem* option);
    void keyPressEvent(QKeyEvent*) override {}
    void focusInEvent(QFocusEvent*) override {}

    double m_width;
    double m_height;
};

// One row of the pattern: a double click steps '_' -> ':' -> '|' -> '_', the right button offers
// a menu of the three.
class LineItemH : public HoverItemH
{
public:
    LineItemH(double width, double height, char* lines);
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;
    // Stores c when it differs; reports the change.
    void setLine(char c);
    char line() const { return *m_lines; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* e) override;

private:
    char* m_lines;
};

// The two ends of the bar line, each dragged by its handle from row to row.
class BarLineItemH : public HoverItemH
{
public:
    BarLineItemH(double width, double height, double unit, signed char* from, signed char* to);
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;
    // The handle of an end (0 lower, 1 upper) in item coordinates.
    QRectF handleRect(int end) const;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    signed char* end(int which) const { return which == 0 ? m_from : m_to; }
    void changed();

    double m_unit;
    signed char* m_from;
    signed char* m_to;
    double m_pressY = 0;
    int m_dragged = -1;
    signed char m_saved[2] = {0, -1};
};

// An ambitus note, dragged up and down by semitones (or, with a modifier, by staff positions).
class NoteHoverItem : public QGraphicsItem
{
public:
    NoteHoverItem(double width, double height, signed char* pitch, signed char* range);
    QRectF boundingRect() const override;
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
    bool isDragging() const { return m_pressPos != NOT_DRAGGING; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override;

private:
    static constexpr int NOT_DRAGGING = 9999;
    double m_width;
    double m_height;
    double m_pressY = 0;
    int m_pressPos = NOT_DRAGGING;
    signed char* m_pitch;
    int m_pressPitch = 0;
    signed char* m_range;
};

} // namespace MrvHelper
