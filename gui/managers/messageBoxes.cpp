/*
 * Thin wrappers over the helper library's message box. Each show function fixes only the icon and
 * forwards everything else to msgBoxHelper, which returns the button the user pressed.
 * plainMsgText prepares literal text for those boxes.
 */
#include "gui/managers/messageBoxes.h"

#include "mrvHelper/msgBoxTools.h"

#include <QTextDocument>

QString plainMsgText(const QString& text)
{
    // Escapes the markup characters and turns line breaks into HTML breaks, so a name containing
    // "<" stays visible verbatim inside a rich-text box.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QMessageBox::StandardButton msgBoxHelper(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                         const QString& text, const QString& informativeText,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton, QCheckBox* checkBox)
{
    // Every box goes through this one helper call with the same fixed first argument; the four
    // show functions differ only in the icon passed here.
    return MrvHelper::execMsgBox("Tools_msgBoxHelper", parent, icon, title, text, informativeText, buttons,
                                 defaultButton, checkBox);
}

QMessageBox::StandardButton showMsgBoxCrit(QWidget* parent, const QString& title, const QString& text,
                                           const QString& informativeText, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton, QCheckBox* checkBox)
{
    // With the header's defaults the box has only an Ok button and no chosen default button.
    return msgBoxHelper(parent, QMessageBox::Critical, title, text, informativeText, buttons, defaultButton, checkBox);
}

QMessageBox::StandardButton showMsgBoxInfo(QWidget* parent, const QString& title, const QString& text,
                                           const QString& informativeText, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton, QCheckBox* checkBox)
{
    return msgBoxHelper(parent, QMessageBox::Information, title, text, informativeText, buttons, defaultButton,
                        checkBox);
}

QMessageBox::StandardButton showMsgBoxQuestion(QWidget* parent, const QString& title, const QString& text,
                                               const QString& informativeText, QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton, QCheckBox* checkBox)
{
    // The Question icon alone adds no Yes or No buttons; callers must pass them, since the default
    // is Ok only.
    return msgBoxHelper(parent, QMessageBox::Question, title, text, informativeText, buttons, defaultButton, checkBox);
}

QMessageBox::StandardButton showMsgBoxWarning(QWidget* parent, const QString& title, const QString& text,
                                              const QString& informativeText, QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton, QCheckBox* checkBox)
{
    return msgBoxHelper(parent, QMessageBox::Warning, title, text, informativeText, buttons, defaultButton, checkBox);
}
