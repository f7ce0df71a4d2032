/*
 * Binds widgets to program variables held by pointer, with one QMap for each kind of widget and
 * variable. addItem stores the pair, connects the widget's change signal once and shows the
 * variable in the widget. A user change goes through userChange, which writes the variable, emits
 * si_guiChanged and calls updateGui. updateGui redraws every bound widget with its signals blocked
 * and then emits si_updateGui. A destroyed widget is removed from all tables, and isValid asks the
 * registered validators. The variables are only borrowed and must outlive their bindings.
 */
#include "mrvHelper/GuiDataSync.h"

#include "mrvHelper/ColorButton.h"
#include "mrvHelper/QSliderX.h"
#include "mrvHelper/QSpinBoxX.h"
#include "mrvHelper/widgetTools.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>

#include <climits>

namespace MrvHelper {

namespace {

// Runs set with the object's signals blocked and restores the earlier blocking state, so that
// no refresh calls back into the binder.
template <class O, class Set>
void blocked(O* o, Set set)
{
    // QSignalBlocker restores the earlier blocked state when it leaves scope, so nested use leaves
    // a widget as it was.
    const QSignalBlocker blocker(o);
    set();
}

int comboIndexFor(const QComboBox* box, int value)
{
    // A value is first looked up as item data and only then taken as a plain index. For example,
    // with items holding data 10, 20 and 30, the value 20 selects index 1. With no data on 3
    // items, 2 selects index 2 and 5 gives -1, which selects nothing.
    const int byData = box->findData(value, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (byData >= 0)
        return byData;
    return value >= 0 && value < box->count() ? value : -1;
}

void setComboText(QComboBox* box, const QString& text)
{
    // A fixed list cannot show free text, so an empty text clears its selection. An editable box
    // takes any text as its edit text.
    if (!box->isEditable() && text.isEmpty())
        box->setCurrentIndex(-1);
    else
        box->setCurrentText(text);
}

void setListText(QListWidget* list, const QString& text)
{
    // The match is exact and case-sensitive, and the first matching row wins. No match leaves no
    // row selected.
    const QList<QListWidgetItem*> found =
        list->findItems(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (!found.isEmpty())
        list->setCurrentItem(found.first());
    else
        list->clearSelection();
}

// Rewrites a text edit without moving its caret or scroll position.
template <class Edit, class SetText>
void setEditTextKeepingPlace(Edit* edit, SetText setText)
{
    // The caret is saved as a character count from the start and restored by count, not by
    // content. Any selection is lost, because the cursor moves its anchor too.
    const int pos = edit->textCursor().position();
    const int h = edit->horizontalScrollBar()->value();
    const int v = edit->verticalScrollBar()->value();
    blocked(edit, setText);
    QTextCursor c(edit->document());
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, pos);
    edit->setTextCursor(c);
    edit->horizontalScrollBar()->setValue(h);
    edit->verticalScrollBar()->setValue(v);
}

// How each kind of widget shows its variable (signals are blocked by the caller).
void showValue(QSpinBox* w, int* v) { w->setValue(*v); }
// The short is widened to the spin box's int.
void showValue(QSpinBox* w, short* v) { w->setValue(*v); }
void showValue(QDoubleSpinBox* w, double* v) { w->setValue(*v); }
void showValue(QDoubleSpinBoxX* w, double* v) { w->setValue3(*v); }
void showValue(QSpinBoxX* w, int* v) { w->setValue3(*v); }
void showValue(QSlider* w, int* v) { w->setValue(*v); }
void showValue(QSliderX* w, int* v) { w->setValue3(*v); }
void showValue(QComboBox* w, int* v) { w->setCurrentIndex(comboIndexFor(w, *v)); }
// The box is read as two entries: index 1 for true and index 0 for false.
void showValue(QComboBox* w, bool* v) { w->setCurrentIndex(*v ? 1 : 0); }
void showValue(QComboBox* w, QString* v) { setComboText(w, *v); }
void showValue(QListWidget* w, QString* v) { setListText(w, *v); }
void showValue(ColorButton* w, QColor* v) { w->setColor(*v); }
void showValue(QTextEdit* w, QString* v) { w->setText(*v); }
void showValue(QPlainTextEdit* w, QString* v) { w->setPlainText(*v); }
void showValue(QLineEdit* w, QString* v) { w->setText(*v); }

void showValue(QButtonGroup* g, const GuiDataSync::ButtonGroupRecord& r)
{
    // The checked id is idOffset plus the masked bits, and a zero mask means the whole value. For
    // example, mask 6, offset 10 and value 11 give 11 & 6 = 2, so id 12 is checked. A bool gives
    // id 1 or 0.
    if (r.intVar) {
        const int m = r.mask ? r.mask : ~0;
        checkRadioId(g, r.idOffset + (m & *r.intVar));
    } else {
        checkRadioId(g, *r.boolVar ? 1 : 0);
    }
}

void showCheckBox(QCheckBox* box, const GuiDataSync::CheckBoxRecord& r, bool twoState)
{
    int n = 0;
    // The sources are tried in this order: bool, then tri-state, then a masked bit, then the raw
    // int. For example, mask 4 and value 5 give 1.
    if (r.boolVar)
        n = *r.boolVar ? 1 : 0;
    else if (r.tsbVar)
        n = r.tsbVar->value();
    else if (r.mask)
        n = (*r.intVar & r.mask) ? 1 : 0;
    else
        n = *r.intVar;
    setCheckBoxValue(box, negCheckBoxValue(n, r.invert), twoState);
}

void showValue(QCheckBox* box, const GuiDataSync::CheckBoxRecord& r)
{
    showCheckBox(box, r, r.twoState);
}

// Shows every entry of a snapshot of the table, each with its signals blocked. An entry whose
// widget went during the walk has left the live table and is passed over.
template <class W, class V>
void refreshBlocked(const QMap<W*, V>& table)
{
    // The copy is what the loop walks, so entries erased from the live table during the walk do
    // not disturb it.
    const QMap<W*, V> snapshot = table;
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
        W* w = it.key();
        if (table.contains(w))
            blocked(w, [&] { showValue(w, it.value()); });
    }
}

// Text edits are rewritten with only the text setting blocked, keeping caret and scrolling.
template <class Edit>
void refreshEdits(const QMap<Edit*, QString*>& table)
{
    const QMap<Edit*, QString*> snapshot = table;
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
        Edit* w = it.key();
        if (table.contains(w))
            setEditTextKeepingPlace(w, [&] { showValue(w, it.value()); });
    }
}

} // namespace

GuiDataSync::GuiDataSync(QObject* parent)
    : QObject(parent)
{
}

template <class W, class V>
void GuiDataSync::bind(QMap<W*, V>& table, W* w, const V& var)
{
    // A repeated binding overwrites the variable pointer. The blocked show keeps the initial
    // display from writing back.
    table[w] = var;
    blocked(w, [&] { showValue(w, var); });
}

template <class W, class Signal, class Slot>
void GuiDataSync::connectOnce(W* w, Signal signal, Slot slot)
{
    // Binding a widget again only replaces its variable: each change is written, reported and
    // refreshed once.
    connect(w, signal, this, slot, Qt::UniqueConnection);
    // When destroyed is emitted the object is only a QObject, which is why on_itemDestroyed
    // compares plain pointers.
    connect(w, &QObject::destroyed, this, &GuiDataSync::on_itemDestroyed, Qt::UniqueConnection);
}

// A widget may go before its binder (a page rebuilt, a dialog closed early): its entries go with
// it, so that no later refresh or signal reaches it.
void GuiDataSync::on_itemDestroyed(QObject* item)
{
    auto forget = [item](auto& table) {
        for (auto it = table.begin(); it != table.end();) {
            // The key is compared as a QObject pointer because qobject_cast on a dying widget
            // would no longer find its class. erase returns the next position, so no entry is
            // skipped.
            if (static_cast<QObject*>(it.key()) == item)
                it = table.erase(it);
            else
                ++it;
        }
    };
    forget(m_spinBoxes);
    forget(m_spinBoxesShort);
    forget(m_doubleSpinBoxes);
    forget(m_doubleSpinBoxesX);
    forget(m_spinBoxesX);
    forget(m_sliders);
    forget(m_slidersX);
    forget(m_comboBoxes);
    forget(m_comboBoxesBool);
    forget(m_comboBoxesText);
    forget(m_listBoxes);
    forget(m_buttonGroups);
    forget(m_checkBoxes);
    forget(m_colorButtons);
    forget(m_textEdits);
    forget(m_plainTextEdits);
    forget(m_lineEdits);
}

// ---------------------------------------------------------------------------------------------
// Binding

void GuiDataSync::addItem(QSpinBox* w, int* var)
{
    connectOnce(w, QOverload<int>::of(&QSpinBox::valueChanged), &GuiDataSync::on_spinBox_valueChanged);
    // The signal is connected before bind shows the value, and bind blocks signals, so the first
    // display writes nothing back.
    bind(m_spinBoxes, w, var);
}

void GuiDataSync::addItem(QSpinBox* w, short* var)
{
    connectOnce(w, QOverload<int>::of(&QSpinBox::valueChanged), &GuiDataSync::on_spinBox_valueChanged_short);
    bind(m_spinBoxesShort, w, var);
}

void GuiDataSync::addItem(QDoubleSpinBox* w, double* var)
{
    connectOnce(w, QOverload<double>::of(&QDoubleSpinBox::valueChanged), &GuiDataSync::on_doubleSpinBox_valueChanged);
    bind(m_doubleSpinBoxes, w, var);
}

void GuiDataSync::addItem(QDoubleSpinBoxX* w, double* var)
{
    connectOnce(w, &QDoubleSpinBoxX::si_value3Changed, &GuiDataSync::on_doubleSpinBoxX_value3Changed);
    bind(m_doubleSpinBoxesX, w, var);
}

void GuiDataSync::addItem(QSpinBoxX* w, int* var)
{
    connectOnce(w, &QSpinBoxX::si_value3Changed, &GuiDataSync::on_spinBoxX_value3Changed);
    bind(m_spinBoxesX, w, var);
}

void GuiDataSync::addItem(QSlider* w, int* var)
{
    connectOnce(w, &QSlider::valueChanged, &GuiDataSync::on_slider_valueChanged);
    bind(m_sliders, w, var);
}

void GuiDataSync::addItem(QSliderX* w, int* var)
{
    connectOnce(w, &QSliderX::si_value3Changed, &GuiDataSync::on_sliderX_value3Changed);
    bind(m_slidersX, w, var);
}

void GuiDataSync::addItem(QComboBox* w, int* var)
{
    connectOnce(w, QOverload<int>::of(&QComboBox::currentIndexChanged), &GuiDataSync::on_comboBox_currentIndexChanged);
    bind(m_comboBoxes, w, var);
}

void GuiDataSync::addItem(QComboBox* w, bool* var)
{
    connectOnce(w, QOverload<int>::of(&QComboBox::currentIndexChanged), &GuiDataSync::on_comboBox_currentIndexChanged_bool);
    bind(m_comboBoxesBool, w, var);
}

void GuiDataSync::addItem(QComboBox* w, QString* var)
{
    connectOnce(w, &QComboBox::currentTextChanged, &GuiDataSync::on_comboBox_currentTextChanged);
    bind(m_comboBoxesText, w, var);
}

void GuiDataSync::addItem(QListWidget* w, QString* var)
{
    connectOnce(w, &QListWidget::currentTextChanged, &GuiDataSync::on_listBox_currentTextChanged);
    bind(m_listBoxes, w, var);
}

void GuiDataSync::addItem(QButtonGroup* w, int* var, int idOffset, int mask)
{
    ButtonGroupRecord r;
    r.intVar = var;
    r.idOffset = idOffset;
    r.mask = mask;
    // idClicked comes from clicks, not from the programmatic checks made during a refresh.
    connectOnce(w, &QButtonGroup::idClicked, &GuiDataSync::on_buttonGroup_buttonClicked);
    bind(m_buttonGroups, w, r);
}

void GuiDataSync::addItem(QButtonGroup* w, bool* var)
{
    ButtonGroupRecord r;
    r.boolVar = var;
    connectOnce(w, &QButtonGroup::idClicked, &GuiDataSync::on_buttonGroup_buttonClicked);
    bind(m_buttonGroups, w, r);
}

void GuiDataSync::addItem(QCheckBox* w, int* var, bool twoState, bool invert, int mask)
{
    CheckBoxRecord r;
    r.intVar = var;
    r.twoState = twoState || mask != 0; // a masked bit is always definite
    r.invert = invert;
    r.mask = mask;
    // This is stored directly rather than through bind, because the first display uses the
    // caller's two-state flag instead of the record's forced one.
    m_checkBoxes[w] = r;
    connectOnce(w, &QCheckBox::stateChanged, &GuiDataSync::on_checkBox_stateChanged);
    blocked(w, [&] { showCheckBox(w, r, twoState); }); // the given flag, not the stored one
}

void GuiDataSync::addItem(QCheckBox* w, bool* var, bool invert)
{
    CheckBoxRecord r;
    r.boolVar = var;
    // A bool variable is always shown as a two-state box.
    r.twoState = true;
    r.invert = invert;
    connectOnce(w, &QCheckBox::stateChanged, &GuiDataSync::on_checkBox_stateChanged);
    bind(m_checkBoxes, w, r);
}

void GuiDataSync::addItem(QCheckBox* w, TriStateBool* var, bool twoState, bool invert)
{
    CheckBoxRecord r;
    r.tsbVar = var;
    r.twoState = twoState;
    r.invert = invert;
    connectOnce(w, &QCheckBox::stateChanged, &GuiDataSync::on_checkBox_stateChanged);
    bind(m_checkBoxes, w, r);
}

void GuiDataSync::addItem(ColorButton* w, QColor* var)
{
    connectOnce(w, &ColorButton::colorChanged, &GuiDataSync::on_colorButton_colorChanged);
    bind(m_colorButtons, w, var);
}

void GuiDataSync::addItem(QTextEdit* w, QString* var)
{
    connectOnce(w, &QTextEdit::textChanged, &GuiDataSync::on_textEdit_textChanged);
    bind(m_textEdits, w, var);
}

void GuiDataSync::addItem(QPlainTextEdit* w, QString* var)
{
    connectOnce(w, &QPlainTextEdit::textChanged, &GuiDataSync::on_plainTextEdit_textChanged);
    bind(m_plainTextEdits, w, var);
}

void GuiDataSync::addItem(QLineEdit* w, QString* var)
{
    connectOnce(w, &QLineEdit::textChanged, &GuiDataSync::on_lineEdit_textChanged);
    bind(m_lineEdits, w, var);
}

void GuiDataSync::addValidator(GuiDataValidator* validator)
{
    // Validators are asked in the order they were added.
    m_validators.append(validator);
}

bool GuiDataSync::isValid() const
{
    // The first invalid validator ends the check. With no validators the data counts as valid.
    for (const GuiDataValidator* v : m_validators)
        if (!v->isDataValid())
            return false;
    return true;
}

void GuiDataSync::emitGuiChanged(QObject* pItem)
{
    // This lets a widget that is not bound here, such as ColorPage, report a change it made
    // itself.
    emit si_guiChanged(pItem);
}

// ---------------------------------------------------------------------------------------------
// Refresh

void GuiDataSync::updateGui()
{
    // In the order of the binding kinds.
    refreshBlocked(m_spinBoxes);
    refreshBlocked(m_spinBoxesShort);
    refreshBlocked(m_doubleSpinBoxes);
    refreshBlocked(m_doubleSpinBoxesX);
    refreshBlocked(m_spinBoxesX);
    refreshBlocked(m_sliders);
    refreshBlocked(m_slidersX);
    refreshBlocked(m_comboBoxes);
    refreshBlocked(m_comboBoxesBool);
    refreshBlocked(m_comboBoxesText);
    refreshBlocked(m_listBoxes);
    refreshBlocked(m_buttonGroups);
    refreshBlocked(m_checkBoxes);
    refreshBlocked(m_colorButtons);
    // Text edits are refreshed apart from the rest so that the caret and scroll positions survive.
    refreshEdits(m_textEdits);
    refreshEdits(m_plainTextEdits);
    // Line edits also get a snapshot walk, and their caret position is restored after the blocked
    // rewrite.
    const QMap<QLineEdit*, QString*> lineEdits = m_lineEdits;
    for (auto it = lineEdits.cbegin(); it != lineEdits.cend(); ++it) {
        QLineEdit* w = it.key();
        if (!m_lineEdits.contains(w))
            continue;
        const int pos = w->cursorPosition();
        blocked(w, [&] { showValue(w, it.value()); });
        w->setCursorPosition(pos);
    }
    // This is emitted after all bound widgets show their values, so listeners such as
    // ColorPage::on_updateGui refresh against the updated variables.
    emit si_updateGui();
}

// ---------------------------------------------------------------------------------------------
// User changes

template <class W, class V, class Write>
void GuiDataSync::userChange(const QMap<W*, V>& table, Write write)
{
    // A call that does not come from a widget of this kind returns here.
    W* w = qobject_cast<W*>(sender());
    if (!w)
        return;
    // A widget that is no longer bound, or was never bound in this table, is ignored.
    const auto it = table.constFind(w);
    if (it == table.constEnd())
        return;
    // A false return means nothing changed, so there is no report and no refresh.
    if (!write(w, it.value()))
        return;
    // The full refresh afterwards lets other widgets bound to the same variable follow the change.
    emit si_guiChanged(w);
    updateGui();
}

void GuiDataSync::on_spinBox_valueChanged(int)
{
    userChange(m_spinBoxes, [](QSpinBox* w, int* v) { *v = w->value(); return true; });
}

void GuiDataSync::on_spinBox_valueChanged_short(int)
{
    // A spin box may offer more than a short holds: the value is clamped, never wrapped.
    userChange(m_spinBoxesShort, [](QSpinBox* w, short* v) {
        *v = short(qBound<int>(SHRT_MIN, w->value(), SHRT_MAX));
        return true;
    });
}

void GuiDataSync::on_doubleSpinBox_valueChanged(double)
{
    userChange(m_doubleSpinBoxes, [](QDoubleSpinBox* w, double* v) { *v = w->value(); return true; });
}

void GuiDataSync::on_doubleSpinBoxX_value3Changed(double)
{
    userChange(m_doubleSpinBoxesX, [](QDoubleSpinBoxX* w, double* v) {
        *v = w->value3();
        return true;
    });
}

void GuiDataSync::on_spinBoxX_value3Changed(int)
{
    userChange(m_spinBoxesX, [](QSpinBoxX* w, int* v) { *v = w->value3(); return true; });
}

void GuiDataSync::on_slider_valueChanged(int)
{
    userChange(m_sliders, [](QSlider* w, int* v) { *v = w->value(); return true; });
}

void GuiDataSync::on_sliderX_value3Changed(int)
{
    userChange(m_slidersX, [](QSliderX* w, int* v) { *v = w->value3(); return true; });
}

void GuiDataSync::on_comboBox_currentIndexChanged(int)
{
    userChange(m_comboBoxes, [](QComboBox* w, int* v) {
        // This mirrors comboIndexFor. Item data wins; without data the index is stored, which is
        // -1 for an empty box.
        const QVariant data = w->currentData(Qt::UserRole);
        *v = data.isValid() ? data.toInt() : w->currentIndex();
        return true;
    });
}

void GuiDataSync::on_comboBox_currentIndexChanged_bool(int)
{
    userChange(m_comboBoxesBool, [](QComboBox* w, bool* v) {
        *v = w->currentIndex() > 0;
        return true;
    });
}

void GuiDataSync::on_comboBox_currentTextChanged(const QString& sText)
{
    // The new text comes from the signal argument, not from the widget.
    userChange(m_comboBoxesText, [&](QComboBox*, QString* v) { *v = sText; return true; });
}

void GuiDataSync::on_listBox_currentTextChanged(const QString& sText)
{
    userChange(m_listBoxes, [&](QListWidget*, QString* v) { *v = sText; return true; });
}

void GuiDataSync::on_buttonGroup_buttonClicked(int)
{
    userChange(m_buttonGroups, [](QButtonGroup* g, const ButtonGroupRecord& r) {
        // Only the masked bits change, set to the id less the offset. For example, with mask 6,
        // offset 10 and value 11, a click on id 14 gives (11 & ~6) | (6 & 4) = 9 | 4 = 13. A click
        // on the id already shown, 12, changes nothing.
        const int c = g->checkedId();
        if (r.intVar) {
            const int m = r.mask ? r.mask : ~0;
            if (c == (m & *r.intVar) + r.idOffset)
                return false;
            *r.intVar = (*r.intVar & ~m) | (m & (c - r.idOffset));
            return true;
        }
        // Any id above 0 means true, and a click that keeps the value is not reported.
        if ((c > 0) == *r.boolVar)
            return false;
        *r.boolVar = c > 0;
        return true;
    });
}

void GuiDataSync::on_checkBox_stateChanged(int)
{
    userChange(m_checkBoxes, [](QCheckBox* box, const CheckBoxRecord& r) {
        // The box's value is inverted first if the binding asks for it, then written to whichever
        // variable the record holds.
        const int k = negCheckBoxValue(checkBoxValue(box), r.invert);
        if (r.boolVar)
            *r.boolVar = k != 0; // a partial box counts as true
        else if (r.tsbVar)
            r.tsbVar->setValue(TriStateBool::TsbValue(k));
        else if (r.mask == 0)
            *r.intVar = k;
        else if (k != 0)
            *r.intVar |= r.mask;
        else
            *r.intVar &= ~r.mask;
        // Every state change is reported, even when the variable already held that value.
        return true;
    });
}

void GuiDataSync::on_colorButton_colorChanged(const QColor&)
{
    userChange(m_colorButtons, [](ColorButton* w, QColor* v) { *v = w->color(); return true; });
}

void GuiDataSync::on_textEdit_textChanged()
{
    // The variable holds the edit's HTML, not its plain text.
    userChange(m_textEdits, [](QTextEdit* w, QString* v) { *v = w->toHtml(); return true; });
}

void GuiDataSync::on_plainTextEdit_textChanged()
{
    userChange(m_plainTextEdits, [](QPlainTextEdit* w, QString* v) {
        *v = w->document()->toPlainText();
        return true;
    });
}

void GuiDataSync::on_lineEdit_textChanged()
{
    userChange(m_lineEdits, [](QLineEdit* w, QString* v) { *v = w->text(); return true; });
}

} // namespace MrvHelper
