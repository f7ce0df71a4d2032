/*
 * A rich-text hint whose link resolves the score difference in the bound view's document, and
 * whose hover lights the differing tones.
 */
#include "gui/workSurface/HintScoreDiffWidget.h"

#include "gui/managers/guiConstants.h"
#include "gui/recogView/RecogView.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEdits.h"

HintScoreDiffWidget::HintScoreDiffWidget(QWidget* parent) : QLabel(parent)
{
    setText(tr("Abweichung zwischen Tonkästchen und Notenbild. <a href='XXX'>Kästchen angleichen</a>"));
    setTextFormat(Qt::RichText);
    // The link target does not matter: there is only one thing the link can do.
    connect(this, &QLabel::linkActivated, this, &HintScoreDiffWidget::on_resolve);
}

void HintScoreDiffWidget::setView(RecogView* view)
{
    m_view = view;
    // The document is taken from the view once, when the view is bound.
    m_doc = view ? view->doc() : nullptr;
}

RecogView* HintScoreDiffWidget::view() const
{
    return m_view;
}

void HintScoreDiffWidget::on_resolve()
{
    if (!m_view || !m_doc || !m_doc->edits)
        return;
    // The same selection variable is passed to resolveScoreDiff and then set back on the view.
    RecogSel sel = m_view->selection();
    if (!m_doc->edits->canResolveScoreDiff(sel))
        return;
    m_doc->edits->resolveScoreDiff(m_view->toneEditSettings().editBothTimes, sel);
    m_view->setSelection(sel, true, RecogView::ScrollAllButAlways);
}

void HintScoreDiffWidget::enterEvent(QEvent* event)
{
    QLabel::enterEvent(event);
    // Lights the document's score-difference tones in the hover-difference colour while the
    // pointer is on the hint.
    if (m_view && m_doc)
        m_view->setLightingTones(m_doc->toneTable.scoreDiffTones(), COL_HOVER_DIFF);
}

void HintScoreDiffWidget::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    // Whoever lit the tones, leaving the hint clears them.
    if (m_view)
        m_view->setLightingTones({}, COL_HOVER);
}
