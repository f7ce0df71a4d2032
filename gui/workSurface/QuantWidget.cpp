/*
 * Builds the raster, smallest rest and triplet controls and leaves their contents and logic to a
 * CQuantGuiGroup built over them. The group's si_quantChanged is forwarded unchanged as this
 * widget's own signal. setQuant and quant just pass through to the group, so the group must exist
 * before either is called; the constructor creates it after the form.
 */
#include "gui/workSurface/QuantWidget.h"

#include "gui/workSurface/CQuantGuiGroup.h"
#include "mrvHelper/Switch.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QuantWidget::QuantWidget(QWidget* parent) : QWidget(parent)
{
    buildForm();
    const QString rasterTip = tr(
        "<p><b>Raster</b>, auf das alle Tongrenzen <b>verschoben (gerundet)</b> werden.</p><p>Wenn mehr Töne "
        "erkannt wurden, als ins Raster passen, wird das Raster an diesen Stellen automatisch verfeinert.</p>");
    const QString restTip = tr(
        "<p>Kleinste Pause, die notiert werden darf (bewirkt <b>künstliche Verlängerung von Tönen</b>).</p>"
        "<p>Pausen <b>am Anfang von Takten</b> werden <b>immer</b> notiert, unabhängig von dieser Einstellung.</p>");
    // The label and the combo box get the same tip, so it shows wherever the pointer rests on the
    // row.
    lbRaster->setToolTip(rasterTip);
    cbRaster->setToolTip(rasterTip);
    lbRest0->setToolTip(restTip);
    cbRest0->setToolTip(restTip);

    CQuantGuiGroupOptions options;
    // The group is told not to set icon sizes; every other option keeps its default.
    options.setIconSizes = false;
    m_group = new CQuantGuiGroup(cbRaster, cbRest0, chkTriplet, this, &options);
    // Signal-to-signal connection: each group change reaches this widget's listeners with the same
    // settings value.
    connect(m_group, &CQuantGuiGroup::si_quantChanged, this, &QuantWidget::si_quantChanged);
}

void QuantWidget::buildForm()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The widget never shrinks below what its controls need.
    column->setSizeConstraint(QLayout::SetMinimumSize);
    auto* grid = new QGridLayout;
    lbRaster = new QLabel(tr("Raster:"), this);
    lbRaster->setObjectName(QStringLiteral("lbRaster"));
    cbRaster = new QComboBox(this);
    cbRaster->setObjectName(QStringLiteral("cbRaster"));
    lbRest0 = new QLabel(tr("Kleinste Pause:"), this);
    lbRest0->setObjectName(QStringLiteral("lbRest0"));
    cbRest0 = new QComboBox(this);
    cbRest0->setObjectName(QStringLiteral("cbRest0"));
    grid->addWidget(lbRaster, 0, 0);
    grid->addWidget(cbRaster, 0, 1);
    grid->addWidget(lbRest0, 1, 0);
    grid->addWidget(cbRest0, 1, 1);
    column->addLayout(grid);
    auto* row = new QHBoxLayout;
    chkTriplet = new MrvHelper::Switch(tr("Triolen erlaubt"), this);
    chkTriplet->setObjectName(QStringLiteral("chkTriplet"));
    row->addWidget(chkTriplet);
    row->addStretch();
    column->addLayout(row);
    setTabOrder(cbRaster, cbRest0);
}

// Both accessors rely on the constructor having run, since m_group is created there and is null
// before.
void QuantWidget::setQuant(const CQuantSettings& q) { m_group->setQuant(q); }

CQuantSettings QuantWidget::quant() const { return m_group->quant(); }
