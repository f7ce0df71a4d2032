#pragma once
// Keeps the widgets of a dialog or panel and the plain variables of a settings record in step.
// Every user change of a bound widget is written into its variable at once, announced with
// si_guiChanged and followed by a refresh of all bound widgets from their variables, so that
// widgets sharing a variable stay consistent. After changing variables itself, the owner calls
// updateGui (and emitGuiChanged to report the change like a user change).
//
// The binder owns neither widgets, variables nor validators. A bound widget that is destroyed
// leaves the binder's tables at once; variables and validators must outlive the binder.

#include "mrvHelper/TriStateBool.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSlider;
class QSpinBox;
class QTextEdit;

namespace MrvHelper {

class ColorButton;
class QDoubleSpinBoxX;
class QSliderX;
class QSpinBoxX;

// Judges a whole record; asked in the order of adding by GuiDataSync::isValid.
class GuiDataValidator
{
public:
    virtual bool isDataValid() const = 0;
    virtual ~GuiDataValidator() = default;
};

class GuiDataSync : public QObject
{
    Q_OBJECT

public:
    struct ButtonGroupRecord
    {
        int* intVar = nullptr;
        bool* boolVar = nullptr;
        int idOffset = 0;
        int mask = 0;
    };
    struct CheckBoxRecord
    {
        int* intVar = nullptr;
        TriStateBool* tsbVar = nullptr;
        bool* boolVar = nullptr;
        bool twoState = false;
        bool invert = false;
        int mask = 0;
    };

    explicit GuiDataSync(QObject* parent = nullptr);

    void addItem(QSpinBox* w, int* var);
    // Values beyond the range of a short are clamped into it.
    void addItem(QSpinBox* w, short* var);
    void addItem(QDoubleSpinBox* w, double* var);
    void addItem(QDoubleSpinBoxX* w, double* var);
    void addItem(QSpinBoxX* w, int* var);
    void addItem(QSlider* w, int* var);
    void addItem(QSliderX* w, int* var);
    // Items with Qt::UserRole data bind their data, items without bind their index.
    void addItem(QComboBox* w, int* var);
    // Index 1 is true, index 0 false.
    void addItem(QComboBox* w, bool* var);
    void addItem(QComboBox* w, QString* var);
    void addItem(QListWidget* w, QString* var);
    // Button id = offset + (var AND mask); a mask of 0 takes all bits. Masked bits are not shifted.
    void addItem(QButtonGroup* w, int* var, int idOffset = 0, int mask = 0);
    // Button id 1 is true, 0 false.
    void addItem(QButtonGroup* w, bool* var);
    // A negative value shows partially checked. With a mask the box shows and sets those bits
    // only; twoState turns the box back into a two-state box for a definite value; invert shows
    // the negation.
    void addItem(QCheckBox* w, int* var, bool twoState = false, bool invert = false, int mask = 0);
    void addItem(QCheckBox* w, bool* var, bool invert = false);
    void addItem(QCheckBox* w, TriStateBool* var, bool twoState = false, bool invert = false);
    void addItem(ColorButton* w, QColor* var);
    // The variable holds rich text (HTML).
    void addItem(QTextEdit* w, QString* var);
    void addItem(QPlainTextEdit* w, QString* var);
    void addItem(QLineEdit* w, QString* var);

    void addValidator(GuiDataValidator* validator);
    bool isValid() const;

public slots:
    // Sets every bound widget from its variable (no widget signal reaches the binder), then
    // emits si_updateGui.
    void updateGui();
    void emitGuiChanged(QObject* pItem);

signals:
    void si_guiChanged(QObject* pItem);
    void si_updateGui();

protected slots:
    void on_spinBox_valueChanged(int nValue);
    void on_spinBox_valueChanged_short(int nValue);
    void on_doubleSpinBox_valueChanged(double dValue);
    void on_doubleSpinBoxX_value3Changed(double value);
    void on_spinBoxX_value3Changed(int nValue);
    void on_slider_valueChanged(int nValue);
    void on_sliderX_value3Changed(int nValue);
    void on_comboBox_currentIndexChanged(int nInd);
    void on_comboBox_currentIndexChanged_bool(int nInd);
    void on_comboBox_currentTextChanged(const QString& sText);
    void on_listBox_currentTextChanged(const QString& sText);
    void on_buttonGroup_buttonClicked(int nId);
    void on_checkBox_stateChanged(int nState);
    void on_colorButton_colorChanged(const QColor& col);
    void on_textEdit_textChanged();
    void on_plainTextEdit_textChanged();
    void on_lineEdit_textChanged();

private slots:
    void on_itemDestroyed(QObject* item);

private:
    // Connects a widget's change signal at most once and watches the widget's end.
    template <class W, class Signal, class Slot>
    void connectOnce(W* w, Signal signal, Slot slot);

    // Writes the sender's new value through write (which answers whether anything changed),
    // then reports and refreshes. Senders of another class or not in table are ignored.
    template <class W, class V, class Write>
    void userChange(const QMap<W*, V>& table, Write write);

    // Records the binding and shows the variable once in the widget.
    template <class W, class V>
    void bind(QMap<W*, V>& table, W* w, const V& var);

    QMap<QSpinBox*, int*> m_spinBoxes;
    QMap<QSpinBox*, short*> m_spinBoxesShort;
    QMap<QDoubleSpinBox*, double*> m_doubleSpinBoxes;
    QMap<QDoubleSpinBoxX*, double*> m_doubleSpinBoxesX;
    QMap<QSpinBoxX*, int*> m_spinBoxesX;
    QMap<QSlider*, int*> m_sliders;
    QMap<QSliderX*, int*> m_slidersX;
    QMap<QComboBox*, int*> m_comboBoxes;
    QMap<QComboBox*, bool*> m_comboBoxesBool;
    QMap<QComboBox*, QString*> m_comboBoxesText;
    QMap<QListWidget*, QString*> m_listBoxes;
    QMap<QButtonGroup*, ButtonGroupRecord> m_buttonGroups;
    QMap<QCheckBox*, CheckBoxRecord> m_checkBoxes;
    QMap<ColorButton*, QColor*> m_colorButtons;
    QMap<QTextEdit*, QString*> m_textEdits;
    QMap<QPlainTextEdit*, QString*> m_plainTextEdits;
    QMap<QLineEdit*, QString*> m_lineEdits;
    QList<GuiDataValidator*> m_validators;
};

} // namespace MrvHelper
