/*
 * Shows the background display settings of a RecogView in a pop-up panel and writes each edit back
 * to that view. adaptToView stores the view and copies its settings and intensity into the
 * controls while their signals are blocked, so showing values fires no slot. Each slot then
 * changes one setting through setFlag, or sets the intensity from the slider. Every slot needs
 * adaptToView to have been called first; with no view stored, the slots return without effect.
 */
#include "gui/recogView/ShowBackgrMenu.h"

#include "gui/managers/IconManager.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ui_ShowBackgrMenu.h"

#include <QSignalBlocker>

ShowBackgrMenu::ShowBackgrMenu(QWidget* parent)
    : MrvHelper::PopupWidget(parent)
    , m_ui(std::make_unique<Ui_ShowBackgrMenu>())
{
    // setupUi creates the child widgets, so it must run before any of them is connected or
    // configured.
    m_ui->setupUi(this);
    connect(m_ui->grpMain, &QGroupBox::toggled, this, &ShowBackgrMenu::on_grpMain);
    connect(m_ui->slIntens, &QSlider::valueChanged, this, &ShowBackgrMenu::on_slIntens);
    connect(m_ui->rbGray, &QAbstractButton::clicked, this, &ShowBackgrMenu::on_rbGray);
    connect(m_ui->rbColors, &QAbstractButton::clicked, this, &ShowBackgrMenu::on_rbColors);
    connect(m_ui->chkOnsets, &QAbstractButton::toggled, this, &ShowBackgrMenu::on_chkOnsets);
    // The minimum width is set to the same number as the slider's top position, which gives the
    // slider at least one pixel per step.
    m_ui->slIntens->setRange(0, RecogView::intensitySliderRange());
    m_ui->slIntens->setMinimumWidth(RecogView::intensitySliderRange());
    m_ui->slIntens->setClickBehavior(MrvHelper::QSliderX::ClickJump);
    if (IconManager* icons = IconManager::current())
        m_ui->icIntens->setIcon(icons->icon(QStringLiteral("intensity-black")));
    m_ui->hfIntens->setHelpText(tr("<p>Sie können diese Intensität auch regeln, indem Sie mit gedrückter <b>rechter "
                                   "Maustaste</b> ziehen.</p>"));
    // The panel stays disabled until adaptToView receives a view that is not in the voices mode.
    setEnabled(false);
}

ShowBackgrMenu::~ShowBackgrMenu() = default;

void ShowBackgrMenu::adaptToView(RecogView* view)
{
    m_view = view;
    // A null view is stored as well, so later slot calls find no view and do nothing.
    if (!view || view->displayMode() == RecogView::DisplayVoices) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    const bool spectrum = view->displayMode() == RecogView::DisplayAudioEditSpec;
    const RecogViewSettings s = view->viewSettings();
    const auto kind = RecogView::IntensityKind(m_intensityKind);
    // Blocking the five controls keeps the setters below from calling the slots, which would write
    // the shown values straight back to the view.
    const QSignalBlocker b1(m_ui->grpMain), b2(m_ui->slIntens), b3(m_ui->rbGray), b4(m_ui->rbColors),
        b5(m_ui->chkOnsets);
    m_ui->grpMain->setTitle(spectrum ? tr("Spektrum") : tr("Tonteppich"));
    m_ui->grpMain->setChecked(s.showBackgr);
    m_ui->slIntens->setValue(RecogView::intensityToSliderPos(kind, view->intensity(kind)));
    // The spectrum has neither instrument colours nor onset marks.
    m_ui->wiCarpet->setVisible(!spectrum);
    // The two radio buttons always show opposite states of the one flag backgrInstrColors.
    m_ui->rbGray->setChecked(!s.backgrInstrColors);
    m_ui->rbColors->setChecked(s.backgrInstrColors);
    m_ui->chkOnsets->setChecked(s.showOnsets);
}

// Copying the whole settings and writing them back keeps the other flags as the view holds them
// now; for example, on_rbColors sets only backgrInstrColors to true and leaves showBackgr and
// showOnsets as they were.
void ShowBackgrMenu::setFlag(bool RecogViewSettings::*flag, bool on)
{
    if (!m_view)
        return;
    RecogViewSettings settings = m_view->viewSettings();
    settings.*flag = on;
    m_view->setViewSettings(settings);
}

void ShowBackgrMenu::on_grpMain(bool bOn) { setFlag(&RecogViewSettings::showBackgr, bOn); }

void ShowBackgrMenu::on_slIntens(int nValue)
{
    if (!m_view)
        return;
    const auto kind = RecogView::IntensityKind(m_intensityKind);
    // The slider position is converted back into an intensity of the panel's fixed kind, so
    // dragging the slider changes the view as it moves.
    m_view->setIntensity(kind, RecogView::sliderPosToIntensity(kind, nValue), true);
}

// The radio buttons are connected to clicked, which user clicks emit and setChecked in adaptToView
// does not.
void ShowBackgrMenu::on_rbGray() { setFlag(&RecogViewSettings::backgrInstrColors, false); }

void ShowBackgrMenu::on_rbColors() { setFlag(&RecogViewSettings::backgrInstrColors, true); }

void ShowBackgrMenu::on_chkOnsets(bool bOn) { setFlag(&RecogViewSettings::showOnsets, bOn); }
