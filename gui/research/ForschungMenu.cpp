/*
 * The pop-up edits the research display settings of one RecogView. adaptToView binds it to a view;
 * for null or any other view type it leaves the pop-up disabled, and when bound, loadControls
 * copies the view's settings into the controls with their signals blocked. Each control's slot
 * changes one field through editSettings, which reads the whole settings record, applies the
 * change and writes it back, so the other fields keep their values. The two save buttons export
 * from the bound view's document.
 */
#include "gui/research/ForschungMenu.h"

#include "gui/recogView/RecogView.h"
#include "gui/research/ui_ForschungMenu.h"
#include "research/analysisExport.h"

#include <QSignalBlocker>

ForschungMenu::ForschungMenu(QWidget* parent) : MrvHelper::PopupWidget(parent), ui(new Ui_ForschungMenu)
{
    ui->setupUi(this);
    // The index range is set before any connection exists, so it triggers no slot.
    ui->spSampleMeasInd->setRange(0, 9);
    setupScaleSlider();

    connect(ui->rbPitchCorridors0, &QRadioButton::clicked, this, &ForschungMenu::on_rbPitchCorridors0);
    connect(ui->rbPitchCorridors1, &QRadioButton::clicked, this, &ForschungMenu::on_rbPitchCorridors1);
    connect(ui->rbPitchCorridors2, &QRadioButton::clicked, this, &ForschungMenu::on_rbPitchCorridors2);
    connect(ui->chkPitchPathes, &QCheckBox::toggled, this, &ForschungMenu::on_chkPitchPathes);
    connect(ui->grpSampleMeas, &QGroupBox::toggled, this, &ForschungMenu::on_grpSampleMeas);
    connect(ui->spSampleMeasInd, qOverload<int>(&QSpinBox::valueChanged), this, &ForschungMenu::on_spSampleMeasInd);
    connect(ui->slSampleMeasScale, &QSlider::valueChanged, this, &ForschungMenu::on_slSampleMeasScale);
    connect(ui->chkMarkers, &QCheckBox::toggled, this, &ForschungMenu::on_chkMarkers);
    connect(ui->buSaveSpec, &QToolButton::clicked, this, &ForschungMenu::on_buSaveSpec);
    connect(ui->buSaveCarpet, &QToolButton::clicked, this, &ForschungMenu::on_buSaveCarpet);

    // The pop-up starts with no view, so it stays disabled until adaptToView gets a RecogView.
    adaptToView(nullptr);
}

ForschungMenu::~ForschungMenu() = default;

// Position p stands for the scale 10^(p / 10): 0 is 1.0 and every ten steps multiply by ten.
void ForschungMenu::setupScaleSlider()
{
    MrvHelper::QSliderX* slider = ui->slSampleMeasScale;
    slider->setRange(-50, 50);
    slider->setLogRange(1e-5, 1e5);
    QVector<MrvHelper::QSliderXTickItem> ticks;
    // There are eleven ticks, one per factor of ten; the tick at 0, which is scale 1.0, gets its
    // own arguments (2 and black rather than 1 and a default colour).
    for (int p = -50; p <= 50; p += 10) {
        if (p == 0)
            ticks.append(MrvHelper::QSliderXTickItem(p, false, 2, QColor(0, 0, 0)));
        else
            ticks.append(MrvHelper::QSliderXTickItem(p, false, 1, QColor()));
    }
    slider->setTickItems(ticks);
}

void ForschungMenu::adaptToView(AbstractView* view)
{
    // qobject_cast yields null for any view that is not a RecogView.
    m_view = qobject_cast<RecogView*>(view);
    setEnabled(!m_view.isNull());
    if (m_view)
        loadControls();
}

void ForschungMenu::loadControls()
{
    const RecogViewForschSettings s = m_view->forschSettings();
    QRadioButton* const modes[] = {ui->rbPitchCorridors0, ui->rbPitchCorridors1, ui->rbPitchCorridors2};
    for (int i = 0; i < 3; ++i) {
        // The blocker keeps programmatic changes from reaching the slots, so loading does not
        // write the values back to the view.
        const QSignalBlocker block(modes[i]);
        // Auto-exclusive buttons cannot be unchecked one by one, so the group's exclusivity is
        // lifted while the three are set.
        modes[i]->setAutoExclusive(false);
        // Checks the button whose index equals s.pitchCorridors; a value outside 0 to 2 leaves all
        // three buttons unchecked.
        modes[i]->setChecked(i == s.pitchCorridors);
        modes[i]->setAutoExclusive(true);
    }
    {
        const QSignalBlocker block(ui->chkPitchPathes);
        ui->chkPitchPathes->setChecked(s.pitchPaths);
    }
    {
        const QSignalBlocker block(ui->grpSampleMeas);
        ui->grpSampleMeas->setChecked(s.sampleMeasure);
    }
    {
        const QSignalBlocker block(ui->spSampleMeasInd);
        ui->spSampleMeasInd->setValue(s.sampleMeasureIndex);
    }
    {
        const QSignalBlocker block(ui->slSampleMeasScale);
        // fromLog turns a scale into a slider position; for example, 100 becomes 20 by the rule
        // above setupScaleSlider.
        ui->slSampleMeasScale->setValue(ui->slSampleMeasScale->fromLog(s.sampleMeasureScale));
    }
    {
        const QSignalBlocker block(ui->chkMarkers);
        ui->chkMarkers->setChecked(s.markers);
    }
}

template <class Change>
void ForschungMenu::editSettings(Change change)
{
    // Without a bound view, a control change is dropped.
    if (!m_view)
        return;
    RecogViewForschSettings s = m_view->forschSettings();
    change(s);
    m_view->setForschSettings(s);
}

void ForschungMenu::on_rbPitchCorridors0()
{
    editSettings([](RecogViewForschSettings& s) { s.pitchCorridors = 0; });
}

void ForschungMenu::on_rbPitchCorridors1()
{
    editSettings([](RecogViewForschSettings& s) { s.pitchCorridors = 1; });
}

void ForschungMenu::on_rbPitchCorridors2()
{
    editSettings([](RecogViewForschSettings& s) { s.pitchCorridors = 2; });
}

void ForschungMenu::on_chkPitchPathes(bool bOn)
{
    editSettings([bOn](RecogViewForschSettings& s) { s.pitchPaths = bOn; });
}

void ForschungMenu::on_grpSampleMeas(bool bOn)
{
    editSettings([bOn](RecogViewForschSettings& s) { s.sampleMeasure = bOn; });
}

void ForschungMenu::on_spSampleMeasInd(int nValue)
{
    editSettings([nValue](RecogViewForschSettings& s) { s.sampleMeasureIndex = nValue; });
}

void ForschungMenu::on_slSampleMeasScale(int nValue)
{
    // toLog turns the position back into a scale: -30 gives 0.001.
    const double scale = ui->slSampleMeasScale->toLog(nValue);
    editSettings([scale](RecogViewForschSettings& s) { s.sampleMeasureScale = scale; });
}

void ForschungMenu::on_chkMarkers(bool bOn)
{
    editSettings([bOn](RecogViewForschSettings& s) { s.markers = bOn; });
}

void ForschungMenu::on_buSaveSpec()
{
    if (m_view)
        forsch_saveSpec(m_view->doc());
}

void ForschungMenu::on_buSaveCarpet()
{
    if (m_view)
        forsch_saveCarpet(m_view->doc());
}
