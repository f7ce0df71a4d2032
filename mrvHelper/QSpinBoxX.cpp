/*
 * Adds a tri-state mode to Qt's integer and double spin boxes: one stored position below the user
 * minimum is reserved for a special value, so a box can stand for several differing objects.
 * setRange3 turns the mode on and widens the stored range by one, setMinimum3 and minimum3 hide
 * that shift, and setValue3 puts the special value on the reserved position. Stepping and step
 * enabling share templates for both box types. The double box also shows values multiplied by a
 * display factor and parses typed text back through a hidden box holding the shown range.
 */
#include "mrvHelper/QSpinBoxX.h"

#include "ERR.h"

#include <cmath>

namespace MrvHelper {

namespace {

// The step logic shared by both boxes (Box is QSpinBoxX or QDoubleSpinBoxX, T its value type).
template <class Box, class Base, class T>
void stepBy3(Box& box, int steps)
{
    if (steps == 0)
        return;
    // From the reserved position any step, up or down, goes to the exit value clamped into the
    // user range; user range 0..10 with exit value 5 gives 5 in either direction.
    if (box.value3() == box.triStateValue()) {
        // Any step leaves the differing state to the exit value.
        box.setValue(qBound(box.minimum3(), box.triStateExitValue(), box.maximum()));
        return;
    }
    const T before = box.value();
    {
        // The caller's own blocking of the box's signals outlasts the step.
        const QSignalBlocker blocker(&box);
        // The base step runs blocked, so its intermediate values emit nothing; one valueChanged
        // for the net result follows.
        box.Base::stepBy(steps);
        // With user range 0..10 (stored -1..10), stepping down from 0 reaches -1 and is set back
        // to 0, or to 10 when wrapping.
        if (box.value() < box.minimum3()) {
            // Stepping never lands on the reserved position.
            box.setValue(box.wrapping() && steps < 0 ? box.maximum() : box.minimum3());
        }
    }
    // A step that ends where it began emits nothing.
    if (box.value() != before)
        emit box.valueChanged(box.value());
}

// In mode, the reserved position allows both directions, and the user minimum disables stepping
// down unless wrapping, since the only position below is reserved.
template <class Box>
QAbstractSpinBox::StepEnabled stepEnabled3(const Box& box, QAbstractSpinBox::StepEnabled plain)
{
    if (!box.isTriStateMode())
        return plain;
    if (box.value3() == box.triStateValue())
        return QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    if (!box.wrapping() && box.value3() == box.minimum3())
        plain &= ~QAbstractSpinBox::StepDownEnabled;
    return plain;
}

} // namespace

// ---------------------------------------------------------------------------------------------

QSpinBoxX::QSpinBoxX(QWidget* parent)
    : QSpinBox(parent)
{
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, &QSpinBoxX::on_valueChanged);
}

void QSpinBoxX::setMinimum3(int v)
{
    // In mode the stored minimum lies one below the user minimum, keeping the reserved position.
    setMinimum(m_triStateMode ? v - 1 : v);
}

int QSpinBoxX::minimum3() const
{
    return m_triStateMode ? minimum() + 1 : minimum();
}

void QSpinBoxX::setRange3(int min, int max, int triStateValue, int exitValue)
{
    m_triStateMode = true;
    m_triStateValue = triStateValue;
    m_exitValue = exitValue;
    // Example: setRange3(0, 10, -99, 5) stores the range -1..10, and setValue3(-99) then sets -1.
    setRange(min - 1, max);
}

void QSpinBoxX::setValue3(int v)
{
    // Only the special value is redirected; other values are set as given and clamped by the
    // range.
    setValue(m_triStateMode && v == m_triStateValue ? minimum() : v);
}

int QSpinBoxX::value3() const
{
    return toValue3(value());
}

void QSpinBoxX::on_valueChanged(int value)
{
    emit si_value3Changed(toValue3(value));
}

QString QSpinBoxX::textFromValue(int value) const
{
    return isReserved(value) ? QString() : QSpinBox::textFromValue(value);
}

int QSpinBoxX::valueFromText(const QString& text) const
{
    // Empty text reads as the reserved position and validate accepts it, so clearing the field
    // selects it.
    if (m_triStateMode && text.isEmpty())
        return minimum();
    return QSpinBox::valueFromText(text);
}

QValidator::State QSpinBoxX::validate(QString& text, int& pos) const
{
    if (m_triStateMode && text.isEmpty()) {
        pos = 0;
        return QValidator::Acceptable;
    }
    return QSpinBox::validate(text, pos);
}

QAbstractSpinBox::StepEnabled QSpinBoxX::stepEnabled() const
{
    return stepEnabled3(*this, QSpinBox::stepEnabled());
}

void QSpinBoxX::stepBy(int steps)
{
    if (!m_triStateMode)
        QSpinBox::stepBy(steps);
    else
        stepBy3<QSpinBoxX, QSpinBox, int>(*this, steps);
}

// ---------------------------------------------------------------------------------------------

QDoubleSpinBoxX::QDoubleSpinBoxX(QWidget* parent, double factor)
    : QDoubleSpinBox(parent)
    , m_factor(factor)
{
    // m_factor already equals factor, so this only sets the single step and skips the suffix
    // refresh.
    setDisplayFactor(factor);
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &QDoubleSpinBoxX::on_valueChanged);
}

QDoubleSpinBoxX::~QDoubleSpinBoxX() = default;

void QDoubleSpinBoxX::setDisplayFactor(double factor)
{
    if (factor == 0.0 || !std::isfinite(factor))
        MrvHelper::ERR(QStringLiteral("QDoubleSpinBoxX::setDisplayFactor - Invalid display factor"));
    const bool changed = factor != m_factor;
    m_factor = factor;
    // Factor 1000 gives a stored step of 0.001.
    setSingleStep(1.0 / factor); // one shown unit per step
    if (changed) {
        // Changing the suffix makes the box rebuild its text with the new factor.
        const QString s = suffix();
        setSuffix(s + "X");
        setSuffix(s);
        update();
    }
}

void QDoubleSpinBoxX::setMinimum3(double v)
{
    setMinimum(m_triStateMode ? v - 1 : v);
}

double QDoubleSpinBoxX::minimum3() const
{
    return m_triStateMode ? minimum() + 1 : minimum();
}

void QDoubleSpinBoxX::setRange3(double min, double max, double triStateValue, double exitValue)
{
    m_triStateMode = true;
    m_triStateValue = triStateValue;
    m_exitValue = exitValue;
    setRange(min - 1, max);
}

void QDoubleSpinBoxX::setValue3(double v)
{
    setValue(m_triStateMode && v == m_triStateValue ? minimum() : v);
}

double QDoubleSpinBoxX::value3() const
{
    return toValue3(value());
}

void QDoubleSpinBoxX::on_valueChanged(double value)
{
    emit si_value3Changed(toValue3(value));
}

QString QDoubleSpinBoxX::textFromValue(double value) const
{
    // Stored values are scaled only for display: stored 0.25 with factor 1000 shows as 250.
    return isReserved(value) ? QString() : QDoubleSpinBox::textFromValue(value * m_factor);
}

double QDoubleSpinBoxX::valueFromText(const QString& text) const
{
    if (m_triStateMode && text.isEmpty())
        return minimum();
    if (m_factor == 1.0)
        return QDoubleSpinBox::valueFromText(text);
    // The shown number is parsed by the hidden box and divided back: typed 250 with factor 1000
    // stores 0.25.
    return shownBox().valueFromText(text) / m_factor;
}

QValidator::State QDoubleSpinBoxX::validate(QString& text, int& pos) const
{
    if (m_triStateMode && text.isEmpty()) {
        pos = 0;
        return QValidator::Acceptable;
    }
    if (m_factor == 1.0)
        return QDoubleSpinBox::validate(text, pos);
    return shownBox().validate(text, pos);
}

// The user types shown numbers, which the plain validation would judge against the stored
// range. A hidden box with the shown range, decimals, affixes and locale judges them instead.
const QDoubleSpinBox& QDoubleSpinBoxX::shownBox() const
{
    // Created on first use and refreshed on every call, so it follows later changes of range,
    // decimals, affixes and locale.
    if (!m_shownBox)
        m_shownBox = std::make_unique<QDoubleSpinBox>();
    const double a = minimum() * m_factor;
    const double b = maximum() * m_factor;
    m_shownBox->setDecimals(decimals());
    // qMin and qMax keep the range ordered when a negative factor swaps the bounds.
    m_shownBox->setRange(qMin(a, b), qMax(a, b));
    m_shownBox->setPrefix(prefix());
    m_shownBox->setSuffix(suffix());
    m_shownBox->setLocale(locale());
    return *m_shownBox;
}

QAbstractSpinBox::StepEnabled QDoubleSpinBoxX::stepEnabled() const
{
    return stepEnabled3(*this, QDoubleSpinBox::stepEnabled());
}

void QDoubleSpinBoxX::stepBy(int steps)
{
    if (!m_triStateMode)
        QDoubleSpinBox::stepBy(steps);
    else
        stepBy3<QDoubleSpinBoxX, QDoubleSpinBox, double>(*this, steps);
}

} // namespace MrvHelper
