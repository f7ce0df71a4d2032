/*
 * A QGraphicsView that shows a staff of note lines held in its sceneNotelines, with editable line
 * rows, a bar line and ambitus notes added according to the flags. The line state is a char buffer
 * of NOTELINES_ROWS characters in m_scene->m_lines that the row items point into; copyLines writes
 * it from outside, and linesChanged carries it as a string. Buttons registered with
 * connectStdButton each carry a line pattern, or none for the custom button: a click copies the
 * pattern and resets the bar line to its default rows, and checkStdButton checks the button that
 * fits the current state.
 */
#include "widgetnotelines.h"

#include "notelinesItems.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QScrollBar>

#include <cmath>
#include <cstring>

namespace MrvHelper {

namespace {

// The default rows of the bar line's two ends, set by setStdNotelines and tested by
// checkStdButton.
constexpr signed char DEFAULT_FROM = 3;
constexpr signed char DEFAULT_TO = 7;

// Also inside an exclusive group, which would keep its checked button.
void uncheck(QAbstractButton* b)
{
    if (!b->isCheckable())
        return;
    QButtonGroup* group = b->group();
    const bool exclusive = group && group->exclusive();
    if (exclusive)
        group->setExclusive(false);
    b->setChecked(false);
    if (exclusive)
        group->setExclusive(true);
}

} // namespace

widgetnotelines::widgetnotelines(int flags, QWidget* parent) : QGraphicsView(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scene = new sceneNotelines(flags, this);
    setScene(m_scene);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_scene, &sceneNotelines::sceneLinesChanged, this, &widgetnotelines::emitLinesChanged);

    const double u = m_scene->m_unit;
    const int w = m_scene->m_width;
    const int h = m_scene->m_height;
    // With h = 200 and u = 10, y0 = 100 - 50 - 5 = 45; h / 2 is integer division.
    const double y0 = h / 2 - 5 * u - u / 2;
    if (flags & NOTELINES_EDIT) {
        // Row i is placed at y0 + (10 - i) * u, so row 0 is lowest; each item edits the scene's
        // own character for its row.
        for (int i = NOTELINES_ROWS - 1; i >= 0; --i) {
            auto* row = new LineItemH(w - 10 * u, u, &m_scene->m_lines[i]);
            row->setPos(5 * u, y0 + (10 - i) * u);
            m_scene->addItem(row);
        }
    }
    if (flags & NOTELINES_BARLINE) {
        auto* bar = new BarLineItemH(2 * u, 11 * u, u, m_scene->m_barFrom, m_scene->m_barTo);
        bar->setPos(w - 4 * u, y0);
        m_scene->addItem(bar);
    }
    if (flags & NOTELINES_AMBITUS) {
        ambituspainter& a = m_scene->m_ambitus;
        m_scene->m_lowItem = new NoteHoverItem(2 * u, 2 * u, &a.m_ambitus.lowest, a.m_lowRange);
        m_scene->m_highItem = new NoteHoverItem(2 * u, 2 * u, &a.m_ambitus.highest, a.m_highRange);
        m_scene->addItem(m_scene->m_lowItem);
        m_scene->addItem(m_scene->m_highItem);
        // The ambitus note positions are computed only after both note items exist in the scene.
        m_scene->calcAmbitusNotePt();
    }
    auto* clef = new ClefItemH(std::floor(2.5 * u), 6 * u);
    clef->setPos(2 * u, h / 2 - 3 * u);
    m_scene->addItem(clef);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QSize widgetnotelines::sizeHint() const
{
    return QSize(m_scene->m_width, m_scene->m_height);
}

void widgetnotelines::resizeEvent(QResizeEvent* e)
{
    QGraphicsView::resizeEvent(e);
    // The staff sits in the middle of a larger view.
    horizontalScrollBar()->setValue(1 - (viewport()->width() - m_scene->m_width) / 2);
    // With a viewport 300 high and a scene 200 high the value is 1 - 50 = -49.
    verticalScrollBar()->setValue(1 - (viewport()->height() - m_scene->m_height) / 2);
}

bool widgetnotelines::copyLines(const char* lines)
{
    // Null input, fewer than NOTELINES_ROWS characters, or no change returns false, so callers
    // emit nothing.
    if (!lines || std::strlen(lines) < NOTELINES_ROWS || std::strncmp(lines, m_scene->m_lines, NOTELINES_ROWS) == 0)
        return false;
    std::memcpy(m_scene->m_lines, lines, NOTELINES_ROWS);
    // The terminating zero lets the buffer be searched as a C string, as in checkStdButton.
    m_scene->m_lines[NOTELINES_ROWS] = 0;
    m_scene->m_ambitus.m_dirty = true;
    m_scene->update();
    return true;
}

bool widgetnotelines::setNotelines(const char* lines)
{
    if (!copyLines(lines))
        return false;
    emitLinesChanged();
    return true;
}

void widgetnotelines::getNotelines(char* out) const
{
    // out must hold NOTELINES_ROWS characters; no terminating zero is written.
    std::memcpy(out, m_scene->m_lines, NOTELINES_ROWS);
}

void widgetnotelines::setClef(Clef clef)
{
    m_scene->m_clef = clef;
    m_scene->update();
}

void widgetnotelines::setClef2(Clef clef)
{
    m_scene->m_clef2 = clef;
    m_scene->update();
}

void widgetnotelines::setAmbitus(Ambitus ambitus)
{
    ambituspainter& a = m_scene->m_ambitus;
    a.m_ambitus = ambitus;
    // The inner limits are recomputed before the note positions that depend on them.
    a.calcinnerlimits();
    m_scene->calcAmbitusNotePt();
    m_scene->update();
}

bool widgetnotelines::setBarlineEnd(signed char* end, int row, int alternative)
{
    signed char main = static_cast<signed char>(row);
    signed char alt = static_cast<signed char>(alternative);
    // The lower row comes first: row 5 with alternative 2 stores {2, 5}; -1 means no alternative.
    // Nothing is repainted here.
    if (alternative != -1 && alternative < row)
        std::swap(main, alt);
    if (end[0] == main && end[1] == alt)
        return false;
    end[0] = main;
    end[1] = alt;
    return true;
}

bool widgetnotelines::setBarlineFrom(int row, int alternative)
{
    return setBarlineEnd(m_scene->m_barFrom, row, alternative);
}

bool widgetnotelines::setBarlineTo(int row, int alternative)
{
    return setBarlineEnd(m_scene->m_barTo, row, alternative);
}

void widgetnotelines::connectStdButton(QAbstractButton* button, const char* lines)
{
    m_stdButtons.append(button);
    // A null pattern marks the custom button, checked when no standard pattern fits.
    m_stdLines.append(lines ? QByteArray(lines) : QByteArray());
    // Every standard button goes to the same slot, which tells them apart by sender.
    connect(button, &QAbstractButton::clicked, this, &widgetnotelines::setStdNotelines);
}

void widgetnotelines::checkStdButton()
{
    const char* lines = m_scene->m_lines;
    m_scene->m_lines[NOTELINES_ROWS] = 0;
    auto altAbove = [](const signed char* e) { return e[1] != -1 && e[1] > e[0]; };
    // An alternative end above the main end, or a '?' in the lines, fits no standard button, so
    // all of them are unchecked.
    if (altAbove(m_scene->m_barFrom) || altAbove(m_scene->m_barTo) || std::strchr(lines, '?')) {
        for (QAbstractButton* b : m_stdButtons)
            uncheck(b);
        return;
    }
    // The bar line fits the patterns when the scene has none or its main ends sit on the default
    // rows.
    const bool barDefault = !m_scene->m_barLines
                            || (m_scene->m_barFrom[0] == DEFAULT_FROM && m_scene->m_barTo[0] == DEFAULT_TO);
    QAbstractButton* custom = nullptr;
    for (int i = 0; i < m_stdButtons.size(); ++i) {
        if (m_stdLines[i].isNull()) {
            custom = m_stdButtons[i];
        } else if (barDefault && std::strncmp(m_stdLines[i].constData(), lines, NOTELINES_ROWS) == 0) {
            if (m_stdButtons[i]->isCheckable())
                m_stdButtons[i]->setChecked(true);
            return;
        }
    }
    if (custom && custom->isCheckable())
        custom->setChecked(true);
}

void widgetnotelines::setStdNotelines()
{
    const int i = m_stdButtons.indexOf(qobject_cast<QAbstractButton*>(sender()));
    if (i < 0 || m_stdLines[i].isNull())
        return;
    // linesChanged is emitted only when the lines really change, but the bar line is reset to its
    // defaults either way.
    if (copyLines(m_stdLines[i].constData()))
        emitLinesChanged();
    m_scene->m_barFrom[0] = DEFAULT_FROM;
    m_scene->m_barFrom[1] = -1;
    m_scene->m_barTo[0] = DEFAULT_TO;
    m_scene->m_barTo[1] = -1;
    m_scene->update();
}

void widgetnotelines::emitLinesChanged()
{
    // Exactly NOTELINES_ROWS characters are sent, whatever the buffer holds beyond them.
    emit linesChanged(QString::fromLatin1(m_scene->m_lines, NOTELINES_ROWS));
}

} // namespace MrvHelper
