/*
 * Manages the post-processing side page. Its work raster and triplet choice are stored in the
 * bound view's view settings, not as undoable document edits. adapt copies the view's settings
 * into the controls with their signals blocked, then labels the quant-mode button from the view's
 * sound settings. The quant-mode pop-up is a QuantModeMenu wrapped as a menu, and adapt keeps it
 * bound to the same view as the page.
 */
#include "gui/workSurface/WorkRasterWidget.h"

#include "gui/managers/HelpField.h"
#include "gui/recogView/RecogView.h"
#include "gui/workSurface/CQuantGuiGroup.h"
#include "gui/workSurface/QuantModeMenu.h"
#include "gui/workSurface/sidePageEdit.h"
#include "mrvHelper/QMenuX.h"
#include "mrvHelper/Switch.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>

WorkRasterWidget::WorkRasterWidget(QWidget* parent) : MrvHelper::RubricContentWidget(parent)
{
    buildForm();
    setRubricTitle(tr("Zeitliche Bearbeitung"));
    setRubricExpanded(true);
    setRubricToolTip(tr("Einstellungen zum Bearbeiten der Tongrenzen"));
    m_quantMode = new QuantModeMenu(nullptr);
    m_quantModeMenu = MrvHelper::createWidgetMenuX(m_quantMode, this);
    // The raster items are added before the connect below, so filling the box does not call
    // on_raster.
    addNoteValueItems(cbRaster, "WorkRasterWidget");
    connect(cbRaster, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WorkRasterWidget::on_raster);
    connect(chkTriplet, &MrvHelper::Switch::toggled, this, &WorkRasterWidget::on_triplet);
    buQuantMode->setMenu(m_quantModeMenu);
    buQuantMode->setPopupMode(QToolButton::MenuButtonPopup);
    // Both parts of the button open the pop-up.
    connect(buQuantMode, &QToolButton::clicked, buQuantMode, &QToolButton::showMenu);
    hfWorkRaster->setHelpText(tr(
        "<p>Das <b>Arbeitsraster</b> bestimmt, an welchen zeitlichen Stellen die (quantisierten) Tongrenzen "
        "einrasten, wenn Sie sie nachbearbeiten.</p><p>An diese Stellen können Sie auch den Toncursor per "
        "Mausklick versetzen.</p><p>Das Raster wird automatisch um die vorhandenen Tongrenzen verfeinert.</p><p>Das "
        "Raster wird bei Mausbewegungen im Hauptfenster eingeblendet (unterer Fensterrand), auf Wunsch zusätzlich "
        "triolisch (oberer Fensterrand).</p>"));
    hfQuantMode->setHelpText(tr("<p>Für normale Anwendungsfälle sollte 'Quantisiert' gewählt sein.</p>"));
    // Starts unbound, which also detaches the quant-mode pop-up from any view.
    adapt(nullptr, 0);
}

void WorkRasterWidget::buildForm()
{
    // Uses four grid rows: the raster, the triplet switch, a vertical spacer, and the quant mode.
    auto* grid = new QGridLayout(this);
    auto* rasterLabel = new QLabel(tr("Arbeitsraster:"), this);
    rasterLabel->setObjectName(QStringLiteral("label"));
    cbRaster = new QComboBox(this);
    cbRaster->setObjectName(QStringLiteral("cbRaster"));
    hfWorkRaster = new HelpField(this);
    hfWorkRaster->setObjectName(QStringLiteral("hfWorkRaster"));
    hfWorkRaster->setMinimumSize(16, 16);
    grid->addWidget(rasterLabel, 0, 0);
    grid->addWidget(cbRaster, 0, 1);
    grid->addWidget(hfWorkRaster, 0, 2);
    grid->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);

    chkTriplet = new MrvHelper::Switch(tr("auch triolisch"), this);
    chkTriplet->setObjectName(QStringLiteral("chkTriplet"));
    grid->addWidget(chkTriplet, 1, 1);
    grid->addItem(new QSpacerItem(1, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);

    auto* modeLabel = new QLabel(tr("Bearbeitung:"), this);
    modeLabel->setObjectName(QStringLiteral("label_2"));
    buQuantMode = new QToolButton(this);
    buQuantMode->setObjectName(QStringLiteral("buQuantMode"));
    buQuantMode->setText(QStringLiteral("..."));
    buQuantMode->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    hfQuantMode = new HelpField(this);
    hfQuantMode->setObjectName(QStringLiteral("hfQuantMode"));
    grid->addWidget(modeLabel, 3, 0);
    grid->addWidget(buQuantMode, 3, 1);
    grid->addWidget(hfQuantMode, 3, 2);
}

void WorkRasterWidget::adapt(RecogView* view, int /*changeFlags*/)
{
    // Unbound, the pop-up would otherwise keep writing into a view that may be gone.
    if (!view)
        m_quantMode->adaptToView(nullptr);
    // Returns early whenever bindSidePage declines this view for the post-processing display mode.
    if (!bindSidePage(this, view, RecogView::DisplayPostProcess, m_view, m_doc))
        return;
    const QuantRaster raster = view->viewSettings().workRaster;
    {
        const QSignalBlocker blockRaster(cbRaster);
        const QSignalBlocker blockTriplet(chkTriplet);
        // A raster that is not in the list leaves the box on its current item.
        const int i = cbRaster->findData(raster.raster);
        if (i >= 0)
            cbRaster->setCurrentIndex(i);
        chkTriplet->setChecked(raster.triplet);
    }
    // The button's text and icon follow the view's midiQuant sound setting.
    const bool quantised = view->soundSettings().midiQuant;
    buQuantMode->setText(quantised ? tr("Quantisiert") : tr("Unquantisiert"));
    buQuantMode->setIcon(quantModeIcon(quantised));
    m_quantMode->adaptToView(view);
}

void WorkRasterWidget::on_raster()
{
    if (!m_view)
        return;
    // Copies the view settings, changes only the raster, and writes them back; no undo step is
    // recorded.
    RecogViewSettings settings = m_view->viewSettings();
    settings.workRaster.raster = cbRaster->currentData().toInt();
    m_view->setViewSettings(settings);
}

void WorkRasterWidget::on_triplet(bool bOn)
{
    if (!m_view)
        return;
    // Same pattern as on_raster, for the triplet flag.
    RecogViewSettings settings = m_view->viewSettings();
    settings.workRaster.triplet = bOn;
    m_view->setViewSettings(settings);
}
