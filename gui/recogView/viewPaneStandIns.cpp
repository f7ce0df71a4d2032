/*
 * The panes here paint only their name. VoiceWidget reads each staff's clef from the document's
 * voice-table XML, turns a clef change into one undoable editor operation, and then restores the
 * view's selection.
 */
#include "gui/recogView/viewPaneStandIns.h"

#include "gui/recogView/RecogView.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogOpVoiceTabXml.h"
#include "score/layoutClefs.h"

#include <QPainter>

namespace {

// The border rectangle is shrunk by one pixel on the right and bottom so that its outline stays
// inside rect.
void paintName(QPainter* painter, const QRect& rect, const QString& name, const QColor& backgr)
{
    painter->fillRect(rect, backgr);
    painter->setPen(QColor(90, 90, 90));
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, name);
}

} // namespace

StandInPane::StandInPane(const QString& name, const QSize& sizeHint, ScrollZoomWidget* xAxis,
                         ScrollZoomWidget* yAxis, RecogView* view)
    : ScrollZoomBackgrWidget(xAxis, yAxis, view)
    , m_view(view)
    , m_sizeHint(sizeHint)
{
    setObjectName(name);
}

void StandInPane::paintBackgr(QPainter* painter, const QRect&)
{
    paintName(painter, rect(), objectName(), QColor(235, 238, 242));
}

VoiceWidget::VoiceWidget(RecogView* view)
    : QWidget(view)
    , m_view(view)
{
    setObjectName("VoiceWidget");
}

Clef VoiceWidget::clef(int staff) const { return layoutStaffClef(m_view->doc()->voiceTable.xml(), staff); }

void VoiceWidget::setClef(int staff, const Clef& clef)
{
    RecogDoc* doc = m_view->doc();
    QString xml = doc->voiceTable.xml();
    // No operation is recorded when the clef is already set or setLayoutStaffClef returns false,
    // so an unchanged clef adds no step to the editor.
    if (clef == this->clef(staff) || !setLayoutStaffClef(xml, staff, clef))
        return;
    // The same selection goes into the operation and back into the view afterwards.
    RecogSel sel = m_view->selection();
    doc->editor->execOp(new RecogOpVoiceTabXml(doc, sel, xml), tr("Stimmen einrichten"), sel);
    m_view->setSelection(sel, true, RecogView::ScrollAllButAlways);
}

void VoiceWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintName(&painter, rect(), objectName(), QColor(242, 238, 230));
}

