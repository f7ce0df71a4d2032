#pragma once
// Small pieces the pages of the work surface share.

#include <QString>

class QBoxLayout;
class QToolButton;
class QWidget;

// Appends the row every page ends with: the help button (text "Hilfe" beside the help icon,
// object name `name`) and a spacer. A click opens the help target, when help is available.
QToolButton* addHelpRow(QBoxLayout* layout, const QString& name, const QString& helpTarget);

// Marks a prominent button for the style sheet.
void markMainButton(QWidget* button);
