#include "mrvHelper/msgBoxTools.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>

namespace MrvHelper {

QMessageBox::StandardButton execMsgBox(const char* translationContext, QWidget* parent, QMessageBox::Icon icon,
                                       const QString& title, const QString& text, const QString& informativeText,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton, QCheckBox* checkBox)
{
    QMessageBox box(parent);
    box.setIcon(icon);
    box.setWindowTitle(title);
    box.setText(text);
    box.setInformativeText(informativeText);
    box.setStandardButtons(buttons);
    box.setDefaultButton(defaultButton);
    if (checkBox)
        box.setCheckBox(checkBox);
    if (buttons & QMessageBox::Save)
        box.button(QMessageBox::Save)->setText(QCoreApplication::translate(translationContext, "&Speichern"));
    if (buttons & QMessageBox::Discard)
        box.button(QMessageBox::Discard)->setText(QCoreApplication::translate(translationContext, "&Verwerfen"));
    return QMessageBox::StandardButton(box.exec());
}

QMessageBox::StandardButton msgBoxHelper(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                         const QString& text, const QString& informativeText,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton)
{
    return execMsgBox("MrvHelper::msgBoxHelper", parent, icon, title, text, informativeText, buttons, defaultButton,
                      nullptr);
}

QMessageBox::StandardButton showMsgBoxCrit(QWidget* parent, const QString& title, const QString& text,
                                           const QString& informativeText, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    return msgBoxHelper(parent, QMessageBox::Critical, title, text, informativeText, buttons, defaultButton);
}

QMessageBox::StandardButton showMsgBoxInfo(QWidget* parent, const QString& title, const QString& text,
                                           const QString& informativeText, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    return msgBoxHelper(parent, QMessageBox::Information, title, text, informativeText, buttons, defaultButton);
}

QMessageBox::StandardButton showMsgBoxQuestion(QWidget* parent, const QString& title, const QString& text,
                                               const QString& informativeText, QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    return msgBoxHelper(parent, QMessageBox::Question, title, text, informativeText, buttons, defaultButton);
}

QMessageBox::StandardButton showMsgBoxWarning(QWidget* parent, const QString& title, const QString& text,
                                              const QString& informativeText, QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    return msgBoxHelper(parent, QMessageBox::Warning, title, text, informativeText, buttons, defaultButton);
}

} // namespace MrvHelper
