/*
 * Spin box behaviour: the text selection is dropped after each value change, Return hands the
 * focus on, and the width can be derived from the range.
 */
#include "mySpinBox.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace MrvHelper {

mySpinBox::mySpinBox(QWidget* parent) : QSpinBox(parent)
{
    // Queued: the spin box selects the text itself after emitting the change.
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, &mySpinBox::deselectText,
            Qt::QueuedConnection);
}

void mySpinBox::deselectText()
{
    if (auto* edit = findChild<QLineEdit*>())
        edit->deselect();
}

void mySpinBox::keyPressEvent(QKeyEvent* e)
{
    if (m_returnFocus && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        m_returnFocus->setFocus(Qt::OtherFocusReason);
        return;
    }
    QAbstractSpinBox::keyPressEvent(e);
}

void mySpinBox::adjustWidthToMinMax()
{
    ensurePolished();
    const QFontMetrics fm(font());
    // Example: for a range of 0 to 100 the width of "100" counts twice, plus the width of "... "
    // and the frame.
    const int w = qMax(fm.boundingRect(QString::number(minimum())).width(),
                       fm.boundingRect(QString::number(maximum())).width());
    const int d = fm.boundingRect(QStringLiteral("... ")).width();
    // The 6 is used only when no line edit child is found; otherwise the frame is the spin box's
    // width outside its line edit plus that edit's contents and text margins.
    int frame = 6;
    if (auto* edit = findChild<QLineEdit*>()) {
        const QMargins contents = edit->contentsMargins();
        const QMargins text = edit->textMargins();
        frame = width() - edit->width() + contents.left() + contents.right() + text.left() + text.right();
    }
    setFixedWidth(2 * w + d + frame);
}

} // namespace MrvHelper
