/*
 * Lists the document editor's undo history newest first, with a closing row for the oldest state,
 * and lets the user jump to any step. Row r stands for undo index m_numSteps minus r, so row 0
 * means every step is done and the last row means index 0. Rows from the current row downward are
 * coloured as done, the rows above it as undone. The undo and redo buttons and row clicks all go
 * through changeIndex, which moves the editor's index, passes the selection on to a fitting view,
 * then recolours the list and updates the buttons.
 */
#include "gui/workSurface/OpProtocolDlg.h"

#include "gui/managers/IconManager.h"
#include "gui/managers/guiConstants.h"
#include "gui/managers/guiTools.h"
#include "gui/recogView/RecogView.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QIcon namedIcon(const char* name)
{
    IconManager* icons = IconManager::current();
    return icons ? icons->icon(QLatin1String(name)) : QIcon();
}

} // namespace

OpProtocolDlg::OpProtocolDlg(RecogDoc* pDoc, QWidget* pParent) : QDialog(pParent), m_doc(pDoc)
{
    setupForm();
    fillList();
    updateItems();
    updateButtons();
    showHelpFieldAuto(this);
    const QSize hint = sizeHint();
    // Opens 20% wider and 50% taller than the layout's size hint.
    resize(int(hint.width() * 1.2), int(hint.height() * 1.5));
}

void OpProtocolDlg::setupForm()
{
    setObjectName(QStringLiteral("OpProtocolDlg"));
    setWindowTitle(tr("Bearbeitungsprotokoll"));
    auto* layout = new QVBoxLayout(this);

    auto* label = new QLabel(
        tr("Klicken Sie auf den Schritt, bis zu dem Sie die Bearbeitung rückgängig machen oder wiederherstellen "
           "möchten."),
        this);
    label->setObjectName(QStringLiteral("label"));
    label->setWordWrap(true);
    layout->addWidget(label);

    m_listOps = new QListWidget(this);
    m_listOps->setObjectName(QStringLiteral("listOps"));
    // Rows are only made current, never selected: the colours carry the state.
    m_listOps->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_listOps);

    auto* buttons = new QHBoxLayout;
    auto makeToolButton = [this, buttons](const char* name, const char* icon, const QString& toolTip) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setText(QStringLiteral("..."));
        button->setIcon(namedIcon(icon));
        button->setToolTip(toolTip);
        buttons->addWidget(button);
        return button;
    };
    m_buUndo = makeToolButton("buUndo", "undo", tr("1 Schritt rückgängig"));
    m_buRedo = makeToolButton("buRedo", "redo", tr("1 Schritt wiederherstellen"));
    buttons->addStretch(1);
    m_buClose = new QPushButton(tr("Schließen"), this);
    m_buClose->setObjectName(QStringLiteral("buClose"));
    m_buClose->setDefault(true);
    buttons->addWidget(m_buClose);
    layout->addLayout(buttons);

    connect(m_buClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_buUndo, &QToolButton::clicked, this, &OpProtocolDlg::on_buUndo_clicked);
    connect(m_buRedo, &QToolButton::clicked, this, &OpProtocolDlg::on_buRedo_clicked);
    connect(m_listOps, &QListWidget::currentRowChanged, this, &OpProtocolDlg::on_listOps_currentRowChanged);
}

int OpProtocolDlg::currIndex() const
{
    // Without a document or editor the index is 0, which disables undo.
    return m_doc && m_doc->editor ? m_doc->editor->undoRedoIndex() : 0;
}

void OpProtocolDlg::fillList()
{
    // Blocked so adding rows cannot trigger on_listOps_currentRowChanged and move the index.
    const QSignalBlocker blocker(m_listOps);
    const QStringList names = m_doc && m_doc->editor ? m_doc->editor->undoRedoNames() : QStringList();
    m_numSteps = names.size();
    const int openedAt = currIndex();
    // Example: three steps with the dialog opened at index 2 give rows step 3 "[Neuester Stand]",
    // step 2 "[Stand vor Dialog]", step 1, then "[Ältester Stand]"; when opened at the newest step
    // only that marker shows.
    for (int step = m_numSteps; step >= 1; --step) {
        QString text = names[step - 1];
        if (step == m_numSteps)
            text += tr(" [Neuester Stand]");
        else if (step == openedAt)
            text += tr(" [Stand vor Dialog]");
        m_listOps->addItem(text);
    }
    m_listOps->addItem(tr("[Ältester Stand]"));
}

void OpProtocolDlg::updateItems()
{
    const int index = currIndex();
    for (int row = 0; row < m_listOps->count(); ++row) {
        // Example: 3 steps at index 1; row 2 gives 3 minus 2 = 1, which is not above 1, so it is
        // done, while rows 0 and 1 are undone.
        const bool done = m_numSteps - row <= index;
        m_listOps->item(row)->setBackground(done ? COL_OK_BACKGR : COL_ERROR_BACKGR);
    }
    // Blocked so making the row current does not feed back into changeIndex.
    const QSignalBlocker blocker(m_listOps);
    m_listOps->setCurrentRow(m_numSteps - index);
}

void OpProtocolDlg::updateButtons()
{
    const int index = currIndex();
    // Undo needs an index above 0; redo needs an index below the step count.
    m_buUndo->setEnabled(index > 0);
    m_buRedo->setEnabled(index < m_numSteps);
}

void OpProtocolDlg::changeIndex(int index)
{
    // A request for the index already set does nothing.
    if (!m_doc || !m_doc->editor || index == currIndex())
        return;
    RecogSel sel;
    m_doc->editor->setUndoRedoIndex(index, sel);
    RecogView::setSelectionToFittingView(m_doc, sel);
    updateItems();
    updateButtons();
}

void OpProtocolDlg::on_buUndo_clicked()
{
    changeIndex(currIndex() - 1);
}

void OpProtocolDlg::on_buRedo_clicked()
{
    changeIndex(currIndex() + 1);
}

void OpProtocolDlg::on_listOps_currentRowChanged(int nRow)
{
    // Row -1, meaning no current row, is ignored; with 3 steps, row 1 gives index 2 and undoes the
    // newest step.
    if (nRow >= 0)
        changeIndex(m_numSteps - nRow);
}
