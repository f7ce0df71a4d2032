/*
 * Implements the staff editor's mouse items, each editing a value the scene holds, reached through
 * a pointer: pattern characters, bar-line end rows or ambitus pitches. After a change an item asks
 * the scene to report it and repaint. The pattern and bar-line items paint only a hover highlight
 * and let the scene's background show the staff; the note and clef items paint nothing. Drags
 * record the starting state on press, derive new values from the vertical distance moved and clear
 * their drag state on release.
 */
#include "notelinesItems.h"

#include "sceneNotelines.h"
#include "staffSymbols.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace MrvHelper {

namespace {

// Uses the translation context of widgetnotelines rather than that of these items.
QString tr(const char* text) { return QCoreApplication::translate("MrvHelper::widgetnotelines", text); }

// Lets steps round symmetrically: steps(7, 4) is 2 (7/4 + 0.5 = 2.25, floored) and steps(-7, 4) is
// -2.
int sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// Whole steps of the given size in a distance, rounded.
int steps(double d, double step) { return sign(d) * int(std::floor(std::abs(d) / step + 0.5)); }

// A point where a menu of the given size fits the primary screen.
QPoint fitToScreen(QPoint p, QSize size)
{
    // Without a primary screen the point is used unchanged.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return p;
    const QRect r = screen->availableGeometry();
    // Keeps the menu's right edge on screen but never pushes it left of the screen's left edge.
    // For example, on a 1920-wide screen a 200-wide menu at x 1800 moves to 1720.
    p.setX(qBound(r.left(), p.x(), qMax(r.left(), r.right() + 1 - size.width())));
    p.setY(qBound(r.top(), p.y(), qMax(r.top(), r.bottom() + 1 - size.height())));
    return p;
}

} // namespace

ClefItemH::ClefItemH(double width, double height) : m_width(width), m_height(height)
{
    setToolTip(tr("Der Violinschlüssel dient\nnur der Orientierung."));
    setAcceptHoverEvents(true);
}

QRectF ClefItemH::boundingRect() const
{
    return QRectF(0, 0, m_width, m_height);
}

HoverItemH::HoverItemH(double width, double height) : m_width(width), m_height(height)
{
    setFlags(ItemIsSelectable | ItemIsFocusable);
    setCursor(Qt::ArrowCursor);
    setAcceptHoverEvents(true);
}

QRectF HoverItemH::boundingRect() const
{
    return QRectF(0, 0, m_width, m_height);
}

sceneNotelines* HoverItemH::notelines() const
{
    return static_cast<sceneNotelines*>(scene());
}

void HoverItemH::paintHover(QPainter* p, const QStyleOptionGraphicsItem* option)
{
    if (!(option->state & QStyle::State_MouseOver) || !notelines())
        return;
    p->save();
    // Corner radius of a third of the scene's line spacing.
    const double r = notelines()->m_unit / 3.0;
    p->setPen(QColor(221, 218, 218));
    p->setBrush(QColor(245, 240, 240));
    p->drawRoundedRect(boundingRect(), r, r);
    p->setClipRect(boundingRect());
    // Shifts by the item's position so the background, drawn in scene coordinates, lands in place.
    // Redrawing it over the highlight keeps the staff visible under the hover box, without the
    // frame's white fill.
    p->translate(-pos());
    notelines()->drawBackground(p, sceneBoundingRect(), false);
    p->restore();
}

LineItemH::LineItemH(double width, double height, char* lines) : HoverItemH(width, height), m_lines(lines) {}

void LineItemH::paint(QPainter* p, const QStyleOptionGraphicsItem* option, QWidget*)
{
    paintHover(p, option);
}

void LineItemH::setLine(char c)
{
    // An equal value reports nothing, so the scene's signal fires only on real edits.
    if (*m_lines == c)
        return;
    *m_lines = c;
    if (sceneNotelines* s = notelines()) {
        s->notelineschanged();
        s->update();
    }
}

void LineItemH::mouseDoubleClickEvent(QGraphicsSceneMouseEvent*)
{
    // Any character other than '_' and ':', such as '?', goes to '_'.
    switch (*m_lines) {
    case '_': setLine(':'); break;
    case ':': setLine('|'); break;
    default: setLine('_'); break;
    }
}

void LineItemH::mousePressEvent(QGraphicsSceneMouseEvent* e)
{
    // Other buttons keep the base-class handling.
    if (e->button() != Qt::RightButton) {
        HoverItemH::mousePressEvent(e);
        return;
    }
    QMenu menu;
    const struct {
        const char* text;
        char line;
    } entries[] = {{"ohne Linie", '_'}, {"gestrichelt", ':'}, {"durchgezogen", '|'}};
    for (const auto& entry : entries) {
        QAction* a = menu.addAction(tr(entry.text));
        a->setCheckable(true);
        a->setChecked(entry.line == *m_lines);
        // The row character travels as an int in the action's data and is read back after exec.
        a->setData(int(entry.line));
    }
    // At the press's x and the row's top edge.
    const QPoint at(e->screenPos().x(), int(e->screenPos().y() - (e->scenePos().y() - scenePos().y())));
    // exec blocks until the menu closes; it returns null when the menu is dismissed, which leaves
    // the row unchanged.
    if (QAction* chosen = menu.exec(fitToScreen(at, menu.sizeHint())))
        setLine(char(chosen->data().toInt()));
}

BarLineItemH::BarLineItemH(double width, double height, double unit, signed char* from, signed char* to)
    : HoverItemH(width, height), m_unit(unit), m_from(from), m_to(to)
{
}

QRectF BarLineItemH::handleRect(int which) const
{
    const signed char* e = end(which);
    // The upper end's handle sits on the higher of its two rows.
    const int row = which == 0 ? e[0] : qMax(e[0], e[1]);
    // An even side, centred in the row, with row 10 at the item's top: for unit 12 the side is 12,
    // and row 7 puts the square at y 36.
    const double side = 2 * std::floor(m_unit / 2);
    return QRectF((m_width - side) / 2, (10 - row) * m_unit + (m_unit - side) / 2, side, side);
}

void BarLineItemH::paint(QPainter* p, const QStyleOptionGraphicsItem* option, QWidget*)
{
    paintHover(p, option);
    const int u = int(m_unit);
    // Integer divisions: with unit 12 the inset is 1 and the pen is 3 wide.
    const double inset = (u + 2) / 8;
    for (int which = 0; which < 2; ++which) {
        const signed char* e = end(which);
        // Blue for a single-row end; grey when an alternative row lies above the main one.
        const bool plain = e[1] == -1 || e[1] <= e[0];
        p->setPen(QPen(plain ? Qt::blue : Qt::gray, (u + 2) / 4));
        p->setBrush(Qt::NoBrush);
        p->drawRect(handleRect(which).adjusted(inset, inset, -inset, -inset));
    }
}

void BarLineItemH::changed()
{
    if (sceneNotelines* s = notelines()) {
        s->notelineschanged();
        s->update();
    }
    update();
}

void BarLineItemH::mousePressEvent(QGraphicsSceneMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The upper handle is tested first, so when both handles overlap the upper end is dragged.
    if (handleRect(1).contains(e->pos()))
        m_dragged = 1;
    else if (handleRect(0).contains(e->pos()))
        m_dragged = 0;
    else
        return;
    // Both rows are saved so Escape can restore the alternative row that dragging clears.
    m_saved[0] = end(m_dragged)[0];
    m_saved[1] = end(m_dragged)[1];
    m_pressY = e->scenePos().y();
    // Focus lets keyPressEvent receive Escape during the drag.
    setFocus(Qt::MouseFocusReason);
}

void BarLineItemH::mouseMoveEvent(QGraphicsSceneMouseEvent* e)
{
    if (m_dragged < 0)
        return;
    // The drag starts from the row the handle was drawn at.
    const int startRow = m_dragged == 0 ? m_saved[0] : qMax(m_saved[0], m_saved[1]);
    // Upward raises the row.
    const int row = startRow - steps(e->scenePos().y() - m_pressY, m_unit);
    // Rows outside 0..10 are ignored, leaving the end at its last valid row.
    if (row < 0 || row > 10)
        return;
    signed char* target = end(m_dragged);
    // Dragging collapses the end to one row (alternative -1); nothing is reported when it is
    // already in that state.
    if (target[0] == row && target[1] == -1)
        return;
    target[0] = static_cast<signed char>(row);
    target[1] = -1;
    changed();
}

void BarLineItemH::mouseReleaseEvent(QGraphicsSceneMouseEvent*)
{
    if (m_dragged < 0)
        return;
    m_dragged = -1;
    // A drag can leave the lower end above the upper one. With no alternative rows the two are
    // swapped so that from stays the lower end.
    if (m_from[1] == -1 && m_to[1] == -1 && m_from[0] > m_to[0]) {
        std::swap(m_from[0], m_to[0]);
        changed();
    }
}

void BarLineItemH::keyPressEvent(QKeyEvent* e)
{
    // Escape during a drag restores both saved rows and ends the drag, so the later release does
    // nothing.
    if (e->key() != Qt::Key_Escape || m_dragged < 0)
        return;
    end(m_dragged)[0] = m_saved[0];
    end(m_dragged)[1] = m_saved[1];
    m_dragged = -1;
    changed();
}

NoteHoverItem::NoteHoverItem(double width, double height, signed char* pitch, signed char* range)
    : m_width(width), m_height(height), m_pitch(pitch), m_range(range)
{
    setCursor(Qt::SizeVerCursor);
    setAcceptHoverEvents(true);
}

QRectF NoteHoverItem::boundingRect() const
{
    return QRectF(-m_width / 2, -m_height / 2, m_width, m_height);
}

void NoteHoverItem::mousePressEvent(QGraphicsSceneMouseEvent* e)
{
    auto* s = static_cast<sceneNotelines*>(scene());
    if (e->button() != Qt::LeftButton || !s)
        return;
    int accidental = 0;
    m_pressY = e->scenePos().y();
    // m_pressPos also marks the drag as started, because isDragging compares it with NOT_DRAGGING.
    m_pressPitch = *m_pitch;
    m_pressPos = midi2npos(s->m_clef, m_pressPitch, accidental);
}

void NoteHoverItem::mouseMoveEvent(QGraphicsSceneMouseEvent* e)
{
    auto* s = static_cast<sceneNotelines*>(scene());
    if (!isDragging() || !s)
        return;
    // Downward positive, in half line spacings.
    const int step = steps(e->scenePos().y() - m_pressY, qMax(1, s->m_unit / 2));
    // Upward movement (a negative step) raises the pitch by semitones.
    int pitch = m_pressPitch - step;
    if (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        pitch = step == 0 ? m_pressPitch : npos2midi(s->m_clef, m_pressPos + step, 0);
    // Kept within range[0]..range[1].
    pitch = qBound<int>(m_range[0], pitch, m_range[1]);
    if (pitch == *m_pitch)
        return;
    *m_pitch = static_cast<signed char>(pitch);
    // The inner limits and the note points are recomputed before the scene repaints and signals
    // the new lowest and highest pitches.
    ambituspainter& a = s->m_ambitus;
    a.calcinnerlimits();
    s->calcAmbitusNotePt();
    s->update();
    emit s->ambitusChanged(a.m_ambitus.lowest, a.m_ambitus.highest);
}

void NoteHoverItem::mouseReleaseEvent(QGraphicsSceneMouseEvent*)
{
    // The drag ends before recomputing, so calcAmbitusNotePt now moves this item to its computed
    // point as well.
    m_pressPos = NOT_DRAGGING;
    if (auto* s = static_cast<sceneNotelines*>(scene()))
        s->calcAmbitusNotePt();
}

} // namespace MrvHelper
