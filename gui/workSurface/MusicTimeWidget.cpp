/*
 * Shows a side-panel row for the document's time signature, with a numerator spin box (1 to 32)
 * and a denominator combo whose items carry 1, 2, 4, 8, 16 and 32 as data. adapt binds the row to
 * a view and copies the beat table's time into the controls without firing their slots. Each user
 * edit goes through setMusicTime, which builds a beat-table drag operation and hands it to
 * execSidePageDragOp as one step.
 */
#include "gui/workSurface/MusicTimeWidget.h"

#include "gui/workSurface/sidePageEdit.h"
#include "gui/workSurface/tabPageTools.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogOpBeatTabDrag.h"
#include "mrvHelper/widgetTools.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

MusicTimeWidget::MusicTimeWidget(QWidget* parent) : MrvHelper::RubricContentWidget(parent)
{
    setObjectName(QStringLiteral("MusicTimeWidget"));
    setWindowTitle(QStringLiteral("Form"));
    auto* row = new QHBoxLayout(this);
    row->addWidget(named(new QLabel(tr("Takt:"), this), "label"));
    spTimeNum = named(new QSpinBox(this), "spTimeNum");
    spTimeNum->setRange(1, 32);
    row->addWidget(spTimeNum);
    row->addWidget(named(new QLabel(QStringLiteral("/"), this), "label_2"));
    cbTimeDenom = named(new QComboBox(this), "cbTimeDenom");
    for (int denom : {1, 2, 4, 8, 16, 32})
        cbTimeDenom->addItem(QString::number(denom), denom);
    row->addWidget(cbTimeDenom);
    row->addStretch(1);
    connect(spTimeNum, qOverload<int>(&QSpinBox::valueChanged), this, &MusicTimeWidget::on_spTimeNum);
    connect(cbTimeDenom, qOverload<int>(&QComboBox::currentIndexChanged), this, &MusicTimeWidget::on_cbTimeDenom);
    setRubricTitle(tr("Takt"));
    setRubricToolTip(tr("Takt einstellen"));
    setRubricExpanded(true);
    hide();
}

void MusicTimeWidget::adapt(RecogView* view, int /*changeFlags*/)
{
    // The controls are filled only when bindSidePage succeeds for the bar-line display mode.
    if (!bindSidePage(this, view, RecogView::DisplayBarLines, m_view, m_doc))
        return;
    const CMusicTime& time = m_doc->beatTable.musicTime;
    {
        // Blocking keeps setValue from reaching on_spTimeNum and recording a history step.
        const QSignalBlocker block(spTimeNum);
        spTimeNum->setValue(time.numerator);
    }
    MrvHelper::setCurrentDataBL(cbTimeDenom, time.denominator, false);
}

void MusicTimeWidget::on_spTimeNum()
{
    setMusicTime(Numerator);
}

void MusicTimeWidget::on_cbTimeDenom()
{
    setMusicTime(Denominator);
}

void MusicTimeWidget::setMusicTime(Part part)
{
    const QVariant denom = cbTimeDenom->currentData();
    // Nothing happens without a bound document and view, or when the combo has no current item
    // whose data could be read.
    if (!m_doc || !m_view || !denom.isValid())
        return;
    // Only the part the user changed comes from its control: the other one may show a stand-in
    // for a value it cannot hold (a numerator above its range, a denominator not in its list),
    // which must not replace the document's.
    CMusicTime time = m_doc->beatTable.musicTime;
    // Example: the document is at 3/4 and the user sets 5; the copy becomes 5/4, and the
    // denominator stays 4 whatever the combo shows.
    if (part == Numerator)
        time.numerator = spTimeNum->value();
    else
        time.denominator = denom.toInt();
    auto* op = new RecogOpBeatTabDrag(m_doc, viewSelection(m_view));
    const bool changed = op->change(&time, nullptr, nullptr);
    execSidePageDragOp(m_doc, m_view, op, tr("Takt"), changed);
}
