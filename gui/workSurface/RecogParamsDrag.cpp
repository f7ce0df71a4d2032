/*
 * Counts nested open requests so that one editor operation spans a whole gesture. Only the
 * outermost start creates and starts the operation, and only the matching last end closes it under
 * the step name.
 */
#include "gui/workSurface/RecogParamsDrag.h"

#include "gui/recogView/RecogView.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogOpParamsDrag.h"

void RecogParamsDrag::bind(RecogDoc* doc, RecogView* view)
{
    // An open gesture keeps its document: the editor owns its operation until it is closed.
    if (isOpen() && doc != m_doc)
        return;
    m_doc = doc;
    m_view = view;
}

void RecogParamsDrag::start()
{
    if (!m_doc)
        return;
    // Example: a press gives nesting 1 and creates the operation. Each value change runs change,
    // which raises nesting to 2 and lowers it back to 1 without closing. The release brings
    // nesting to 0 and closes the step.
    if (m_nesting == 0) {
        m_op = new RecogOpParamsDrag(m_doc, m_view ? m_view->selection() : RecogSel());
        m_doc->editor->startOp(m_op);
    }
    ++m_nesting;
}

void RecogParamsDrag::update(const NeuroRecogParams& params)
{
    // Outside an open gesture m_op is null, and the update is dropped.
    if (!m_doc || !m_op)
        return;
    RecogSel sel;
    m_doc->editor->updateOp(m_op->change(params), sel);
    if (m_view)
        m_view->setSelection(sel, true, RecogView::ScrollAllButAlways);
}

void RecogParamsDrag::end()
{
    if (m_nesting == 0)
        return;
    // m_doc is not checked here. start never raises the nesting without a document, and bind
    // refuses another document while the gesture is open.
    if (--m_nesting == 0) {
        m_op = nullptr;
        m_doc->editor->endOp(m_stepName);
    }
}

void RecogParamsDrag::change(const std::function<void(NeuroRecogParams&)>& edit)
{
    if (!m_doc)
        return;
    start();
    NeuroRecogParams params = m_doc->toneTable.recogParams;
    edit(params);
    update(params);
    end();
}
