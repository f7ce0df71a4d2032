/*
 * Builds the clef-choice widgets. clefIcon renders one icon into a pixmap sized from the style's
 * button icon size and scaled by the device pixel ratio. createClefButton wraps that icon in a
 * tool button that carries the clef code. createClefToolbar lines up the standard clefs and adds a
 * final "..." button whose drop-down menu holds the further clefs. When an editor is given, clicks
 * and double clicks are wired to it. When groups are given, each button is made checkable and
 * joins a button group with its clef code as id, and the editor receives both groups.
 */
#include "clefButtons.h"

#include "itemViewTools.h"
#include "musicGlyphs.h"
#include "myToolButton.h"
#include "staffSymbols.h"
#include "widgetClefEdit.h"
#include "widgetMenus.h"

#include "music/NoteLib.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolBar>

namespace MrvHelper {

namespace {

constexpr unsigned GLYPH_CLEF8 = 72;
constexpr unsigned short GLYPH_OCTAVE_UP = 0x7D;
constexpr unsigned short GLYPH_OCTAVE_DOWN = 0x6D;
constexpr int FORM_OCTAVE_CHOICE = 6;
constexpr int FORM_LINE_CHOICE = 7;
// Toolbar order; the first entry also sets the toolbar's icon size and focus proxy.
constexpr unsigned char STANDARD_CLEFS[] = {88, 152, 81, 73, 74, 83, 92};
constexpr unsigned char FURTHER_CLEFS[] = {24, 96, 97, 89, 65, 82, 138, 66};

void paintStaffIcon(QPainter& p, Clef clef, int w, int h, qreal dpr)
{
    // Five lines d = w / 5 apart, centred vertically. With w = 36 and h = 72: x0 = 3, d = 7, and
    // the lines run from y 22 to 50.
    const int x0 = qMax(1, w / 10);
    const int d = w / 5;
    const int y0 = h / 2 - 2 * d;
    // Only the line-choice form gets black staff lines; any other form is grey. The pen width is
    // one logical pixel at the device ratio.
    p.setPen(QPen(clef.form() == FORM_LINE_CHOICE ? Qt::black : Qt::gray, int(dpr)));
    for (int i = 0; i < 5; ++i)
        p.drawLine(x0, y0 + i * d, w - x0, y0 + i * d);
    drawClef(&p, w / 2, y0, 4 * d, clef, true);
}

// The octave choice: the 8 crossed out for no octave, else the 8 beside an octave mark.
void paintOctaveIcon(QPainter& p, int octave, int w, int h)
{
    // The glyph size is about 5/3 of the width: w = 36 gives f = 60.
    const int f = w + 2 * w / 3;
    if (octave == Clef::OCT_NONE) {
        // g is the drawn 8's width and sets the length of the crossing stroke.
        const int g = drawmorvanechar(&p, QRect(0, 0, w, h), w, h, GLYPH_CLEF8, QString(), nullptr, f);
        const QPoint c(w / 2, h / 2);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(mixcolor(1, Qt::red, 1, Qt::black), qMax(2, f / 20)));
        p.drawLine(c + QPoint(6 * g / 8, -f / 5), c + QPoint(-6 * g / 8, f / 5));
        return;
    }
    // This call passes no painter; its result g serves only as the 8's width for the layout below.
    const int g = drawmorvanechar(nullptr, QRect(0, 0, w, h), w, h, GLYPH_CLEF8, QString(), nullptr, f);
    const unsigned short mark[] = {octave == Clef::OCT_UP ? GLYPH_OCTAVE_UP : GLYPH_OCTAVE_DOWN, 0};
    const QString markText = musicGlyphText(mark);
    QFont markFont = musicFont(13 * f / 10);
    int t = QFontMetrics(markFont).boundingRect(markText).width();
    // The score font's octave marks are wide ("8va"): shrink the mark until 8, gap and mark fit.
    if (t > 0 && g + t + t / 2 > w) {
        // Scaling by 2(w - g) / (3t) makes the mark about 2(w - g) / 3 wide, so the mark plus its
        // half-width gap fill the room beside the 8. With w = 36, g = 14 and t = 40 the size is
        // scaled by 44 / 120.
        markFont.setPixelSize(qMax(1, markFont.pixelSize() * 2 * (w - g) / (3 * t)));
        t = QFontMetrics(markFont).boundingRect(markText).width();
    }
    // Centres the group of 8, gap and mark horizontally.
    const int start = (w - g - t - t / 2) / 2;
    drawmorvanechar(&p, QRect(start, 0, w - start, h), 0, h, GLYPH_CLEF8, QString(), nullptr, f);
    p.setFont(markFont);
    p.drawText(QRect(start + g + t / 2, 0, w, h), Qt::AlignLeft | Qt::AlignVCenter, markText);
}

void connectToEditor(myToolButton* b, widgetClefEdit* editor)
{
    // Without an editor the buttons stay unconnected.
    if (!editor)
        return;
    QObject::connect(b, &QAbstractButton::clicked, editor, &widgetClefEdit::setClefFromButton);
    QObject::connect(b, &DblToolButton::doubleClicked, editor, &widgetClefEdit::acceptSelectedClef);
}

void addToGroup(myToolButton* b, QButtonGroup* group, unsigned char code)
{
    if (!group)
        return;
    b->setCheckable(true);
    // The clef code becomes the button's id in the group.
    group->addButton(b, code);
}

} // namespace

QIcon clefIcon(Clef clef, bool big, bool withStaff, QSize& size, QString& toolTip)
{
    const int s = QApplication::style()->pixelMetric(QStyle::PM_ButtonIconSize);
    const int s15 = int(1.5 * s);
    // With an icon size of 16, a big icon is 24 × 48 and a small one 16 × 24. The pixmap is that
    // size times the device pixel ratio.
    size = big ? QSize(s15, 2 * s15) : QSize(s, s15);
    const qreal dpr = qApp->devicePixelRatio();
    const int w = int(size.width() * dpr);
    const int h = int(size.height() * dpr);
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    if (withStaff) {
        paintStaffIcon(p, clef, w, h, dpr);
        // The tooltip is set only here and for the "..." button; otherwise the caller's string is
        // left unchanged.
        toolTip = NoteLib::clefName(clef.code);
    } else if (clef.code == CLEF_MORE_BUTTON) {
        p.setFont(QApplication::font());
        p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QStringLiteral("..."));
        toolTip = QCoreApplication::translate("MrvHelper::widgetclefedit", "Mehr...");
    } else if (clef.form() == FORM_OCTAVE_CHOICE) {
        paintOctaveIcon(p, clef.oct(), w, h);
    } else {
        // Forms without a glyph (no clef) give an empty icon.
        drawmorvanechar(&p, QRect(0, 0, w, h), w, h, clefform2sym(clef) & 0xFF, QString(), nullptr, w);
    }
    p.end();
    // With the ratio set, the high-resolution pixmap shows at the logical size.
    pixmap.setDevicePixelRatio(dpr);
    return QIcon(pixmap);
}

myToolButton* createClefButton(Clef clef, bool big, bool withStaff, QWidget* parent)
{
    auto* b = new myToolButton(parent);
    // The sizeHint value is only a starting value; clefIcon overwrites size.
    QSize size = b->sizeHint();
    QString toolTip;
    b->setIcon(clefIcon(clef, big, withStaff, size, toolTip));
    b->setIconSize(size);
    // Other code reads the clef code back from this "data" property.
    b->setProperty("data", int(clef.code));
    b->setToolTip(toolTip);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

QGroupBox* createClefToolbarHeader(QWidget* parent)
{
    NoteLib::ensureTransl();
    // The translations must be loaded before the header text is read.
    auto* box = new QGroupBox(NoteLib::m_clefDialogHeaders[0], parent);
    box->setFlat(true);
    return box;
}

QToolBar* createClefToolbar(QWidget* parent, widgetClefEdit* editor, QAction*, QButtonGroup** groups)
{
    auto* toolBar = new QToolBar(parent);
    toolBar->setObjectName(QStringLiteral("ClefToolbar"));
    toolBar->setFloatable(false);
    toolBar->setFocusPolicy(Qt::StrongFocus);
    addMacFocusMargin(toolBar);
    if (groups)
        groups[0] = new QButtonGroup(toolBar);
    for (const unsigned char code : STANDARD_CLEFS) {
        myToolButton* b = createClefButton(Clef(code), true, true, toolBar);
        b->setFocusPolicy(Qt::StrongFocus);
        toolBar->addWidget(b);
        if (code == STANDARD_CLEFS[0]) {
            toolBar->setIconSize(b->iconSize());
            toolBar->setFocusProxy(b);
        }
        connectToEditor(b, editor);
        addToGroup(b, groups ? groups[0] : nullptr, code);
    }

    myToolButton* more = createClefButton(Clef(CLEF_MORE_BUTTON), true, false, toolBar);
    more->setPopupMode(QToolButton::InstantPopup);
    toolBar->addWidget(more);
    // The menu belongs to the button; the wrapper is needed only while filling it.
    barsMenu rows(more, 1);
    more->setMenu(rows.m_menu);
    if (groups)
        groups[1] = new QButtonGroup(rows.m_menu);
    for (const unsigned char code : FURTHER_CLEFS) {
        // These buttons are created on parent and then placed in the menu rows.
        myToolButton* b = createClefButton(Clef(code), true, true, parent);
        b->setFocusPolicy(Qt::StrongFocus);
        rows.addWidget(b, 0);
        connectToEditor(b, editor);
        addToGroup(b, groups ? groups[1] : nullptr, code);
    }
    // The editor gets the groups only when both an editor and a group array were passed.
    if (editor && groups) {
        editor->m_toolbarGroups[0] = groups[0];
        editor->m_toolbarGroups[1] = groups[1];
    }
    return toolBar;
}

} // namespace MrvHelper
