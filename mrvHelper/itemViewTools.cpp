/*
 * Shared painting state and helpers for item views: one global liststyle whose fonts and colour
 * are made by the first init() and freed at program end, header painting driven by the model's
 * header data, the hit test of the context button at the right end of a selected row, and a hover
 * refresh for tool buttons. drawHeader reads the bold font and text colour of myliststyle, so
 * init() must have run before any header is drawn.
 */
#include "itemViewTools.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QToolButton>

namespace MrvHelper {

liststyle myliststyle;

liststyle::~liststyle()
{
    delete normalFont;
    delete boldFont;
    delete textColor;
}

void liststyle::init(QWidget* w)
{
    // A non-zero lineHeight marks the style as filled, so later calls, with any widget, change
    // nothing and allocate no second set of fonts.
    if (lineHeight != 0)
        return;
    boldFont = new QFont(QApplication::font());
    boldFont->setWeight(QFont::Bold);
    const QPalette& pal = w->palette();
    const QColor t = pal.color(QPalette::WindowText);
    const QColor b = pal.color(QPalette::Base);
    // 70% text and 30% base per channel: black text on white gives (76, 76, 76).
    textColor = new QColor((7 * t.red() + 3 * b.red()) / 10, (7 * t.green() + 3 * b.green()) / 10,
                           (7 * t.blue() + 3 * b.blue()) / 10);
    normalFont = new QFont(QApplication::font());
    const int bold = QFontMetrics(*boldFont).boundingRect(QStringLiteral("Ag")).height();
    // E.g. a bold text height of 16 gives 24.
    headerTextHeight = bold * 2 * 3 / 4;
    const int normal = QFontMetrics(*normalFont).boundingRect(QStringLiteral("Ag")).height();
    // E.g. a normal text height of 16 gives 16 + 4 + 2 = 22, and halfLineHeight 11.
    lineHeight = normal + normal / 4 + 2;
    halfLineHeight = lineHeight / 2;
}

QColor mixcolor(int wa, QColor a, int wb, QColor b)
{
    // Without any weight neither colour dominates: the even mix.
    if (wa + wb == 0)
        wa = wb = 1;
    const int s = wa + wb;
    return QColor((wa * a.red() + wb * b.red()) / s, (wa * a.green() + wb * b.green()) / s,
                  (wa * a.blue() + wb * b.blue()) / s);
}

void fillStyleOptionHeaderFromModel(QStyleOptionHeader& option, QFont& font, const QAbstractItemModel* model, int section)
{
    option.section = section;
    if (model) {
        const QVariant f = model->headerData(section, Qt::Horizontal, Qt::FontRole);
        if (f.isValid()) {
            // The model's font replaces the caller's font, which the caller then sets on the
            // painter.
            font = f.value<QFont>();
            option.fontMetrics = QFontMetrics(font);
        }
        // Text already in the option wins over the model's display text.
        if (option.text.isEmpty()) {
            const QVariant text = model->headerData(section, Qt::Horizontal, Qt::DisplayRole);
            if (text.isValid())
                option.text = text.toString();
        }
        const QVariant align = model->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole);
        if (align.isValid())
            option.textAlignment = Qt::Alignment(align.toInt());
        const QVariant deco = model->headerData(section, Qt::Horizontal, Qt::DecorationRole);
        if (deco.isValid())
            option.icon = deco.canConvert<QIcon>() && deco.userType() == QMetaType::QIcon
                              ? deco.value<QIcon>() : QIcon(deco.value<QPixmap>());
    }
    // Without a model, section 0 is OnlyOneSection and every other section is Middle.
    const int last = model ? model->columnCount() - 1 : 0;
    if (section == last)
        option.position = section == 0 ? QStyleOptionHeader::OnlyOneSection : QStyleOptionHeader::End;
    else
        option.position = section == 0 ? QStyleOptionHeader::Beginning : QStyleOptionHeader::Middle;
}

void drawHeader(QPainter* p, const QStyleOptionHeader& option, const QWidget* w, const QAbstractItemModel* model, int section)
{
    QStyleOptionHeader opt = option;
    opt.iconAlignment = Qt::AlignCenter;
    opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QFont font = *myliststyle.boldFont;
    fillStyleOptionHeaderFromModel(opt, font, model, section);
    p->setFont(font);
    p->fillRect(opt.rect, w->palette().color(QPalette::Base));
    // Text takes precedence: the icon is painted only for a section without text, centred in the
    // whole section.
    if (!opt.text.isEmpty()) {
        const int m = QApplication::style()->pixelMetric(QStyle::PM_HeaderGripMargin);
        p->setPen(*myliststyle.textColor);
        p->drawText(opt.rect.adjusted(m, 0, -m, 0), int(opt.textAlignment), opt.text);
    } else {
        opt.icon.paint(p, opt.rect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    }
}

QRect contextButtonRect(QRect r)
{
    const int extent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A strip at the right end, one pixel narrower than a scroll bar is thick: r.right() 199 with
    // an extent of 16 gives x 185 to 199.
    return QRect(QPoint(r.right() + 2 - extent, r.top()), QPoint(r.right(), r.bottom()));
}

bool contextButtonClicked(QAbstractItemView& view, QMouseEvent* e, QRect*)
{
    const QPoint pos = e->localPos().toPoint();
    const QModelIndex index = view.indexAt(pos);
    // Only selected items have a context button.
    if (!index.isValid() || !view.selectionModel() || !view.selectionModel()->isSelected(index))
        return false;
    QRect area = view.visualRect(index);
    // A right press or a double click anywhere on the item counts, any other press only inside the
    // strip, and other event types never.
    if (e->type() == QEvent::MouseButtonPress) {
        if (e->button() != Qt::RightButton)
            area = contextButtonRect(area);
    } else if (e->type() != QEvent::MouseButtonDblClick) {
        return false;
    }
    if (!area.contains(pos))
        return false;
    e->accept();
    return true;
}

void updateToolButtonHovering(QWidget* w)
{
    QList<QToolButton*> buttons = w->findChildren<QToolButton*>();
    if (auto* self = qobject_cast<QToolButton*>(w))
        buttons.prepend(self);
    const QPoint cursor = QCursor::pos();
    for (QToolButton* b : buttons) {
        const bool inside = b->rect().contains(b->mapFromGlobal(cursor));
        const bool marked = b->testAttribute(Qt::WA_UnderMouse);
        // Buttons whose under-mouse flag already matches the cursor get no event.
        if (inside == marked)
            continue;
        QEvent e(inside ? QEvent::Enter : QEvent::Leave);
        QCoreApplication::sendEvent(b, &e);
        // repaint rather than update, so the new hover look is drawn at once.
        b->repaint();
    }
}

} // namespace MrvHelper
