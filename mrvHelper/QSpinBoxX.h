#pragma once
// Spin boxes for dialogs that edit one setting of several objects at once. In tri-state mode
// the position one below the lowest real value stands for "the objects differ": the field is
// then empty and value3() returns the tri-state value.

#include <QDoubleSpinBox>
#include <QSpinBox>

#include <climits>
#include <limits>
#include <memory>

namespace MrvHelper {

class QSpinBoxX : public QSpinBox
{
    Q_OBJECT

public:
    explicit QSpinBoxX(QWidget* parent = nullptr);

    void setTriStateMode(bool on) { m_triStateMode = on; }
    bool isTriStateMode() const { return m_triStateMode; }
    void setTriStateValue(int v) { m_triStateValue = v; }
    int triStateValue() const { return m_triStateValue; }
    // The value taken when the user steps out of the differing state.
    void setTriStateExitValue(int v) { m_exitValue = v; }
    int triStateExitValue() const { return m_exitValue; }

    // The lowest real value; in tri-state mode the underlying minimum is one lower.
    void setMinimum3(int v);
    int minimum3() const;
    void setMaximum3(int v) { setMaximum(v); }
    int maximum3() const { return maximum(); }
    void setRange3(int min, int max, int triStateValue, int exitValue);

    void setValue3(int v);
    int value3() const;

    QValidator::State validate(QString& text, int& pos) const override;
    void stepBy(int steps) override;

signals:
    void si_value3Changed(int nValue);

protected:
    StepEnabled stepEnabled() const override;
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;

protected slots:
    void on_valueChanged(int value);

private:
    bool isReserved(int u) const { return m_triStateMode && u == minimum(); }
    int toValue3(int u) const { return isReserved(u) ? m_triStateValue : u; }

    bool m_triStateMode = false;
    int m_triStateValue = INT_MIN;
    int m_exitValue = 0;
};

class QDoubleSpinBoxX : public QDoubleSpinBox
{
    Q_OBJECT

public:
    // The field shows the stored value times factor; typed numbers are divided by it and judged
    // against the shown range.
    explicit QDoubleSpinBoxX(QWidget* parent = nullptr, double factor = 1.0);
    ~QDoubleSpinBoxX() override;

    // A factor of 0 (or not finite) is a broken invariant.
    void setDisplayFactor(double factor);
    double displayFactor() const { return m_factor; }

    void setTriStateMode(bool on) { m_triStateMode = on; }
    bool isTriStateMode() const { return m_triStateMode; }
    void setTriStateValue(double v) { m_triStateValue = v; }
    double triStateValue() const { return m_triStateValue; }
    void setTriStateExitValue(double v) { m_exitValue = v; }
    double triStateExitValue() const { return m_exitValue; }

    void setMinimum3(double v);
    double minimum3() const;
    void setMaximum3(double v) { setMaximum(v); }
    double maximum3() const { return maximum(); }
    void setRange3(double min, double max, double triStateValue, double exitValue);

    void setValue3(double v);
    double value3() const;

    QValidator::State validate(QString& text, int& pos) const override;
    void stepBy(int steps) override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;

signals:
    void si_value3Changed(double value);

protected:
    StepEnabled stepEnabled() const override;

protected slots:
    void on_valueChanged(double value);

private:
    // Every underlying value below minimum + 1 means "differing".
    bool isReserved(double u) const { return m_triStateMode && u < minimum() + 1; }
    double toValue3(double u) const { return isReserved(u) ? m_triStateValue : u; }
    const QDoubleSpinBox& shownBox() const;

    double m_factor = 1.0;
    bool m_triStateMode = false;
    double m_triStateValue = std::numeric_limits<double>::min();
    double m_exitValue = 0.0;
    mutable std::unique_ptr<QDoubleSpinBox> m_shownBox;
};

} // namespace MrvHelper
