/*
 * Builds the help row that ends each page, marks main buttons for the style sheet, and moves
 * selections between a view and a page's edits, accepting a null view.
 */
#include "gui/workSurface/tabPageTools.h"

#include "gui/managers/Gui.h"
#include "gui/managers/HelpManager.h"
#include "gui/managers/IconManager.h"
#include "gui/managers/guiTools.h"
#include "gui/recogView/RecogView.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QToolButton>

QToolButton* addHelpRow(QBoxLayout* layout, const QString& name, const QString& helpTarget)
{
    auto* row = new QHBoxLayout;
    auto* button = new QToolButton;
    button->setObjectName(name);
    // The text is translated in the "MainWidgetLight" context, so its translation entry must live
    // under that context.
    button->setText(QCoreApplication::translate("MainWidgetLight", "Hilfe"));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (IconManager* icons = IconManager::current())
        button->setIcon(icons->icon(QStringLiteral("helpField")));
    // The button is the connection's context object, so the connection ends with it; helpTarget is
    // captured by value, and the help manager is looked up at click time, so a click without one
    // does nothing.
    QObject::connect(button, &QToolButton::clicked, button, [helpTarget] {
        if (g_pGui && g_pGui->helpManag())
            g_pGui->helpManag()->openTarget(helpTarget);
    });
    row->addWidget(button);
    row->addStretch();
    layout->addLayout(row);
    return button;
}

void markMainButton(QWidget* button)
{
    setPropertyAndRepolish(button, "mainButton", true, false);
}

RecogSel viewSelection(const RecogView* view) { return view ? view->selection() : RecogSel(); }

void showViewSelection(RecogView* view, const RecogSel& sel)
{
    if (view)
        view->setSelection(sel, true, RecogView::ScrollAllButAlways);
}
