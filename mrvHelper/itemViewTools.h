#pragma once
// Shared pieces of the library's item views: the list style (fonts, colour and heights of the
// header views), colour mixing, header painting from the model's header data, the context button
// at the end of a selected row, and the hover refresh of tool buttons.

#include <QColor>
#include <QRect>

class QAbstractItemModel;
class QAbstractItemView;
class QFont;
class QMouseEvent;
class QPainter;
class QStyleOptionHeader;
class QWidget;

namespace MrvHelper {

struct liststyle
{
    int lineHeight = 0;        // height of a header and a list line; 0 until initialised
    int headerTextHeight = 0;  // 3/2 of the bold font's text height
    int halfLineHeight = 0;
    QFont* normalFont = nullptr;
    QFont* boldFont = nullptr;
    QColor* textColor = nullptr;  // muted text colour of the header views

    ~liststyle();
    // Fills the style from the application font and w's palette, once.
    void init(QWidget* w);
    static int dummy_function(int a) { return a * a; }
};

extern liststyle myliststyle;

// (wa * a + wb * b) / (wa + wb) per RGB channel, integer division, opaque; weights summing to 0
// give the even mix.
QColor mixcolor(int wa, QColor a, int wb, QColor b);
// Fills section, text, font, alignment, icon and section position from the model's header data.
void fillStyleOptionHeaderFromModel(QStyleOptionHeader& option, QFont& font, const QAbstractItemModel* model, int section);
// Paints a header section flat on the base colour, in the list style's bold font and text colour.
void drawHeader(QPainter* p, const QStyleOptionHeader& option, const QWidget* w, const QAbstractItemModel* model, int section);
// Whether e hits the context button of a selected item (any part of it for a double click or a
// right press; the strip at its right end for other presses); accepts e when it does.
bool contextButtonClicked(QAbstractItemView& view, QMouseEvent* e, QRect* = nullptr);
QRect contextButtonRect(QRect r);
// Sends Enter or Leave to the tool buttons in w whose hover state lags behind the cursor.
void updateToolButtonHovering(QWidget* w);

} // namespace MrvHelper
