/*
 * Mirrors the beat display settings of a RecogView in a pop-up panel and writes each edit back.
 * adaptToView stores the view and fills the group box, slider and three check boxes with their
 * signals blocked. Each check box slot changes one flag of a copy of the view's settings through
 * setFlag, and the slider slot sets the intensity of the panel's fixed kind. With no view stored,
 * every slot returns without effect.
 */
#include "gui/recogView/ShowBeatMenu.h"

#include "gui/managers/IconManager.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ui_ShowBeatMenu.h"

#include <QSignalBlocker>

ShowBeatMenu::ShowBeatMenu(QWidget* parent)
    : MrvHelper::PopupWidget(parent)
    , m_ui(std::make_unique<Ui_ShowBeatMenu>())
{
    m_ui->setupUi(this);
    connect(m_ui->grpMain, &QGroupBox::toggled, this, &ShowBeatMenu::on_grpMain);
    connect(m_ui->slIntens, &QSlider::valueChanged, this, &ShowBeatMenu::on_slIntens);
    connect(m_ui->chkBarNumbers, &QAbstractButton::toggled, this, &ShowBeatMenu::on_chkBarNumbers);
    connect(m_ui->chkBarLines, &QAbstractButton::toggled, this, &ShowBeatMenu::on_chkBarLines);
    connect(m_ui->chkBeatLines, &QAbstractButton::toggled, this, &ShowBeatMenu::on_chkBeatLines);
    m_ui->slIntens->setRange(0, RecogView::intensitySliderRange());
    m_ui->slIntens->setMinimumWidth(RecogView::intensitySliderRange());
    m_ui->slIntens->setClickBehavior(MrvHelper::QSliderX::ClickJump);
    if (IconManager* icons = IconManager::current())
        m_ui->icIntens->setIcon(icons->icon(QStringLiteral("intensity-black")));
    // The panel stays disabled until adaptToView gets a view outside the voices mode.
    setEnabled(false);
}

ShowBeatMenu::~ShowBeatMenu() = default;

void ShowBeatMenu::adaptToView(RecogView* view)
{
    m_view = view;
    // A null view is stored too, which makes the later slot calls return early.
    if (!view || view->displayMode() == RecogView::DisplayVoices) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    const RecogViewSettings s = view->viewSettings();
    const auto kind = RecogView::IntensityKind(m_intensityKind);
    // The blockers last until the end of the method, so none of the setters below reaches a slot.
    const QSignalBlocker b1(m_ui->grpMain), b2(m_ui->slIntens), b3(m_ui->chkBarNumbers), b4(m_ui->chkBarLines),
        b5(m_ui->chkBeatLines);
    m_ui->grpMain->setChecked(s.showBeatElems);
    m_ui->slIntens->setValue(RecogView::intensityToSliderPos(kind, view->intensity(kind)));
    m_ui->chkBarNumbers->setChecked(s.showBarNumbers);
    m_ui->chkBarLines->setChecked(s.showBarLines);
    m_ui->chkBeatLines->setChecked(s.showBeatLines);
}

// A read-modify-write of the full settings: only the given flag changes, and setViewSettings
// receives every other flag unchanged.
void ShowBeatMenu::setFlag(bool RecogViewSettings::*flag, bool on)
{
    if (!m_view)
        return;
    RecogViewSettings settings = m_view->viewSettings();
    settings.*flag = on;
    m_view->setViewSettings(settings);
}

void ShowBeatMenu::on_grpMain(bool bOn) { setFlag(&RecogViewSettings::showBeatElems, bOn); }

void ShowBeatMenu::on_slIntens(int nValue)
{
    if (!m_view)
        return;
    const auto kind = RecogView::IntensityKind(m_intensityKind);
    // The slider position is mapped back to an intensity, so the view follows the slider while it
    // is dragged.
    m_view->setIntensity(kind, RecogView::sliderPosToIntensity(kind, nValue), true);
}

void ShowBeatMenu::on_chkBarNumbers(bool bOn) { setFlag(&RecogViewSettings::showBarNumbers, bOn); }

void ShowBeatMenu::on_chkBarLines(bool bOn) { setFlag(&RecogViewSettings::showBarLines, bOn); }

void ShowBeatMenu::on_chkBeatLines(bool bOn) { setFlag(&RecogViewSettings::showBeatLines, bOn); }
