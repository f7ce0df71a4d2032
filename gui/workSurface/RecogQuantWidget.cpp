/*
 * Side page that binds to the recognition view through bindSidePage and then mirrors two things.
 * The Aktiv switch shows the view's midiQuant sound setting, and the embedded QuantWidget shows
 * the document's global quantisation. Toggling the switch changes only the view setting. A changed
 * quantisation becomes a RecogOpQuantDrag, handed to execSidePageDragOp with the step name.
 */
#include "gui/workSurface/RecogQuantWidget.h"

#include "gui/managers/HelpField.h"
#include "gui/recogView/RecogView.h"
#include "gui/workSurface/QuantModeMenu.h"
#include "gui/workSurface/QuantWidget.h"
#include "gui/workSurface/sidePageEdit.h"
#include "gui/workSurface/tabPageTools.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogOpQuantDrag.h"
#include "mrvHelper/Switch.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

RecogQuantWidget::RecogQuantWidget(QWidget* parent) : MrvHelper::RubricContentWidget(parent)
{
    buildForm();
    setRubricTitle(tr("Quantisierung"));
    setRubricExpanded(true);
    setRubricToolTip(tr("Abbildung der Tonlängen auf Rhythmuswerte"));
    // Only user changes reach these slots, because adapt blocks both controls while it copies
    // state in.
    connect(wiQuant, &QuantWidget::si_quantChanged, this, &RecogQuantWidget::on_quantChanged);
    connect(chkActive, &MrvHelper::Switch::toggled, this, &RecogQuantWidget::on_quantActive);
    hfInfo->setHelpText(tr(
        "<p>Unter <b>Quantisierung</b> versteht man die Abbildung der Tongrenzen auf ein zeitliches Raster, um sie "
        "als Rhythmus im Notenbild notieren zu können.</p><p>Die Einstellungen sind ein <b>Kompromiss</b> aus "
        "Detailnähe zum Original und Lesbarkeit im Notenbild.</p><p>Indem Sie die Quantisierung <b>(vorübergehend) "
        "ausschalten</b>, können Sie die originalen unquantisierten Töne (Tonkästchen) sehen, hören und "
        "bearbeiten.</p>"));
    // The page starts with no view or document, so the slots return or do nothing until adapt
    // binds one.
    adapt(nullptr, 0);
}

void RecogQuantWidget::buildForm()
{
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    chkActive = new MrvHelper::Switch(tr("Aktiv"), this);
    chkActive->setObjectName(QStringLiteral("chkActive"));
    hfInfo = new HelpField(this);
    hfInfo->setObjectName(QStringLiteral("hfInfo"));
    hfInfo->setMinimumSize(16, 16);
    top->addWidget(chkActive);
    top->addWidget(hfInfo);
    top->addStretch();
    column->addLayout(top);
    auto* indented = new QHBoxLayout;
    indented->addSpacerItem(new QSpacerItem(15, 1, QSizePolicy::Fixed, QSizePolicy::Minimum));
    wiQuant = new QuantWidget(this);
    wiQuant->setObjectName(QStringLiteral("wiQuant"));
    wiQuant->setMinimumSize(32, 32);
    indented->addWidget(wiQuant);
    indented->addStretch();
    column->addLayout(indented);
}

void RecogQuantWidget::adapt(RecogView* view, int /*changeFlags*/)
{
    // The lines below dereference view and m_doc, so they rely on a true result meaning both are
    // set.
    if (!bindSidePage(this, view, RecogView::DisplayRecog, m_view, m_doc))
        return;
    {
        const QSignalBlocker block(chkActive);
        // The switch shows the same view setting that the radio buttons of the quantisation mode
        // menu change.
        chkActive->setChecked(view->soundSettings().midiQuant);
    }
    const QSignalBlocker block(wiQuant);
    wiQuant->setQuant(m_doc->toneTable.globalQuant);
}

void RecogQuantWidget::on_quantActive(bool bActive) { setViewQuantised(m_view, bActive); }

void RecogQuantWidget::on_quantChanged(CQuantSettings quant)
{
    if (!m_doc)
        return;
    auto* op = new RecogOpQuantDrag(m_doc, viewSelection(m_view));
    // The operation is built and given the new settings first. The flag saying whether change
    // reported a difference travels with the operation to execSidePageDragOp.
    const bool changed = op->change(quant);
    execSidePageDragOp(m_doc, m_view, op, tr("Quantisierung"), changed);
}
