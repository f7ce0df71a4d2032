/*
 * Mirrors the tone display settings of a RecogView in a pop-up panel: tones on or off, their
 * intensity and the blobs flag. adaptToView stores the view and loads the three controls, blocking
 * each one's signals only for its own setter. The slots copy the view's settings, change one field
 * and write them back, or set the intensity of the panel's fixed kind. With no view stored, they
 * do nothing.
 */
#include "gui/recogView/ShowTonesMenu.h"

#include "gui/managers/IconManager.h"
#include "gui/managers/keyTools.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ui_ShowTonesMenu.h"

#include <QSignalBlocker>

ShowTonesMenu::ShowTonesMenu(QWidget* parent)
    : MrvHelper::PopupWidget(parent)
    , m_ui(std::make_unique<Ui_ShowTonesMenu>())
{
    m_ui->setupUi(this);
    QMetaObject::connectSlotsByName(this);
    connect(m_ui->grpMain, &QGroupBox::toggled, this, &ShowTonesMenu::on_grpMain);
    m_ui->slIntens->setRange(0, RecogView::intensitySliderRange());
    // Unlike the other panels, this slider gets a fixed minimum width of 200 rather than the
    // slider range.
    m_ui->slIntens->setMinimumWidth(200);
    m_ui->slIntens->setClickBehavior(MrvHelper::QSliderX::ClickJump);
    connect(m_ui->slIntens, &QSlider::valueChanged, this, &ShowTonesMenu::on_slIntens);
    connect(m_ui->chkBlobs, &QAbstractButton::toggled, this, &ShowTonesMenu::on_chkBlobs);
    if (IconManager* icons = IconManager::current())
        m_ui->icIntens->setIcon(icons->icon(QStringLiteral("intensity-black")));
    // The modifier key's name comes from getKeyModifierName, so the help text names the key as the
    // platform labels it.
    m_ui->hfIntens->setHelpText(tr("<p>Sie können diese Intensität auch regeln, indem Sie die <b>%1-Taste</b> drücken "
                                   "und mit der <b>rechten Maustaste</b> ziehen.</p>")
                                    .arg(getKeyModifierName(Qt::CTRL)));
    // The panel stays disabled until adaptToView gets a view whose tones are visible.
    setEnabled(false);
}

ShowTonesMenu::~ShowTonesMenu() = default;

void ShowTonesMenu::adaptToView(RecogView* view)
{
    m_view = view;
    // Unlike the other panels, this one depends on whether the view shows tones, not on its
    // display mode.
    if (!view || !view->areTonesVisible()) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    const RecogViewSettings settings = view->viewSettings();
    {
        // Each blocker lives only in its own block, so it covers just the one setter beside it.
        const QSignalBlocker blocker(m_ui->grpMain);
        m_ui->grpMain->setChecked(settings.showTones);
    }
    {
        const QSignalBlocker blocker(m_ui->slIntens);
        const auto kind = RecogView::IntensityKind(m_intensityKind);
        m_ui->slIntens->setValue(RecogView::intensityToSliderPos(kind, view->intensity(kind)));
    }
    {
        const QSignalBlocker blocker(m_ui->chkBlobs);
        m_ui->chkBlobs->setChecked(settings.showBlobs);
    }
}

void ShowTonesMenu::on_grpMain(bool bOn)
{
    if (!m_view)
        return;
    // The settings are copied whole so that only showTones changes; every other field keeps the
    // value the view holds now.
    RecogViewSettings settings = m_view->viewSettings();
    settings.showTones = bOn;
    m_view->setViewSettings(settings);
}

void ShowTonesMenu::on_slIntens(int nPos)
{
    if (!m_view)
        return;
    const auto kind = RecogView::IntensityKind(m_intensityKind);
    // The position is converted to an intensity of the panel's kind, and the view is updated while
    // the slider moves.
    m_view->setIntensity(kind, RecogView::sliderPosToIntensity(kind, nPos), true);
}

void ShowTonesMenu::on_chkBlobs(bool bOn)
{
    if (!m_view)
        return;
    // The same read-modify-write as on_grpMain, here for showBlobs.
    RecogViewSettings settings = m_view->viewSettings();
    settings.showBlobs = bOn;
    m_view->setViewSettings(settings);
}
