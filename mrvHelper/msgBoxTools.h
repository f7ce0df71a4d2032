#pragma once
// Modal message boxes in one call; the Save and Discard buttons get German labels.

#include <QMessageBox>

class QCheckBox;

namespace MrvHelper {

// Runs the box modally and returns the button that closed it. The labels of Save and Discard
// are translated in the given context. A given check box is owned by the box from then on. An
// empty title shows the application's display name; the box is wide enough for long lines.
QMessageBox::StandardButton execMsgBox(const char* translationContext, QWidget* parent, QMessageBox::Icon icon,
                                       const QString& title, const QString& text, const QString& informativeText,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton, QCheckBox* checkBox);

QMessageBox::StandardButton msgBoxHelper(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                         const QString& text, const QString& informativeText,
                                         QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

QMessageBox::StandardButton showMsgBoxCrit(QWidget* parent, const QString& title, const QString& text,
                                           const QString& informativeText,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton showMsgBoxInfo(QWidget* parent, const QString& title, const QString& text,
                                           const QString& informativeText,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton showMsgBoxQuestion(QWidget* parent, const QString& title, const QString& text,
                                               const QString& informativeText,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton showMsgBoxWarning(QWidget* parent, const QString& title, const QString& text,
                                              const QString& informativeText,
                                              QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

} // namespace MrvHelper
