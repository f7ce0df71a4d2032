/*
 * Shows a millisecond value as text in a combo box and replaces the drop-down list with a
 * transient menu holding a spin box and a slider. showPopup reads the number the current text
 * begins with and opens popupSlider at the box's global rectangle. Each slider move calls
 * setValue, which rewrites the text as the number plus " ms".
 */
#include "QSliderComboBox.h"

#include "menuPopup.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QWidgetAction>

namespace MrvHelper {

namespace {

// Text without a leading optional sign and digits gives 0; "250 ms" gives 250 and "  -3x" gives
// -3.
int leadingInteger(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

void QSliderComboBox::setValue(int val)
{
    const QString text = QString::number(val) + QStringLiteral(" ms");
    if (isEditable()) {
        setEditText(text);
        return;
    }
    // A non-editable box shows its current item, so that item takes the text.
    if (count() == 0)
        addItem(text);
    // A box with items but no current one first selects item 0, so the text always lands on a
    // valid index.
    if (currentIndex() < 0)
        setCurrentIndex(0);
    setItemText(currentIndex(), text);
}

void QSliderComboBox::showPopup()
{
    QRect r(mapToGlobal(QPoint(0, 0)), size());
    popupSlider(m_sliderMin, m_sliderMax, leadingInteger(currentText()), r, this, SLOT(setValue(int)));
}

void popupSlider(int min, int max, int value, QRect& r, QWidget* receiver, const char* slot)
{
    // Held in a QPointer so the delete after menuPopup becomes a delete of null if the menu is
    // already gone.
    QPointer<QMenu> menu = new QMenu(receiver);
    auto* panel = new QWidget(menu);
    auto* slider = new QSlider(Qt::Horizontal, panel);
    slider->setRange(min, max);
    slider->setMinimumWidth(300);
    auto* spin = new QSpinBox(panel);
    spin->setRange(min, max);
    slider->setValue(value);
    spin->setValue(value);
    // The two connections keep slider and spin box equal without looping, because setting an equal
    // value emits nothing.
    QObject::connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
    QObject::connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), slider, &QSlider::setValue);
    QObject::connect(slider, SIGNAL(valueChanged(int)), receiver, slot);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(spin);
    layout->addWidget(slider);
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(panel);
    menu->addAction(action);
    menuPopup(menu, r);
    delete menu.data();
}

} // namespace MrvHelper
