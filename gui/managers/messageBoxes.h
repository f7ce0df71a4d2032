#pragma once
// The program's modal message boxes in one call. The usual pattern: an empty title, the action as
// the main text ("Datei öffnen") and the detailed reason as the informative text. The Save and
// Discard buttons get German labels; a given check box is owned by the box from then on.

#include <QMessageBox>

class QCheckBox;

// A plain text (a message holding file names or error texts) in the form a message box shows
// as it stands: the boxes guess rich text from a leading tag, and a name may contain one.
QString plainMsgText(const QString& text);

QMessageBox::StandardButton msgBoxHelper(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                         const QString& text, const QString& informativeText,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton, QCheckBox* checkBox);

QMessageBox::StandardButton showMsgBoxCrit(QWidget* parent, const QString& title, const QString& text,
                                           const QString& informativeText,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                           QCheckBox* checkBox = nullptr);
QMessageBox::StandardButton showMsgBoxInfo(QWidget* parent, const QString& title, const QString& text,
                                           const QString& informativeText,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                           QCheckBox* checkBox = nullptr);
QMessageBox::StandardButton showMsgBoxQuestion(QWidget* parent, const QString& title, const QString& text,
                                               const QString& informativeText,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                               QCheckBox* checkBox = nullptr);
QMessageBox::StandardButton showMsgBoxWarning(QWidget* parent, const QString& title, const QString& text,
                                              const QString& informativeText,
                                              QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                              QCheckBox* checkBox = nullptr);
