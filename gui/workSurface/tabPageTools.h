#pragma once
// Small pieces the pages of the work surface share.

#include <QString>

class QBoxLayout;
class QToolButton;
class QWidget;
class RecogSel;
class RecogView;

// Appends the row every page ends with: the help button (text "Hilfe" beside the help icon,
// object name `name`) and a spacer. A click opens the help target, when help is available.
QToolButton* addHelpRow(QBoxLayout* layout, const QString& name, const QString& helpTarget);

// Marks a prominent button for the style sheet.
void markMainButton(QWidget* button);

// Gives a new widget its object name and returns it, so that forms read as one expression.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The selection a page's edit starts from: the view's, or none without a view.
RecogSel viewSelection(const RecogView* view);
// Hands the selection an edit returned back to the view (adapting it, all scroll flags).
void showViewSelection(RecogView* view, const RecogSel& sel);
