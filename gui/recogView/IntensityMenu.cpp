/*
 * Drives the intensity panel: it sets up the form and keeps the three sliders in step with a bound
 * recognition view. adaptToView() binds a view and copies its intensities onto the sliders with
 * their signals blocked. on_slider() turns a slider move back into an intensity on that view. A
 * slider's position in m_sliders is its intensity kind, and both directions depend on that.
 */
#include "gui/recogView/IntensityMenu.h"

#include "gui/managers/IconManager.h"
#include "gui/managers/keyTools.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ui_IntensityMenu.h"

#include <QSignalBlocker>

IntensityMenu::IntensityMenu(QWidget* parent)
    : MrvHelper::PopupWidget(parent)
    , m_ui(std::make_unique<Ui_IntensityMenu>())
{
    m_ui->setupUi(this);
    // The order must match RecogView::IntensityKind, because adaptToView and on_slider treat the
    // index in this list as the kind.
    m_sliders = {m_ui->slBackgr, m_ui->slBeat, m_ui->slTones};
    for (MrvHelper::QSliderX* slider : qAsConst(m_sliders)) {
        slider->setRange(0, RecogView::intensitySliderRange());
        // The width equals the range value, so the slider's length follows its number of steps.
        slider->setFixedWidth(RecogView::intensitySliderRange());
        slider->setClickBehavior(MrvHelper::QSliderX::ClickJump);
        connect(slider, &QSlider::valueChanged, this, &IntensityMenu::on_slider);
    }
    if (IconManager* icons = IconManager::current()) {
        m_ui->icBackgr->setIcon(icons->icon(QStringLiteral("specCarpet")));
        m_ui->icBeat->setIcon(icons->icon(QStringLiteral("beat")));
        m_ui->icTones->setIcon(icons->icon(QStringLiteral("tones")));
    }
    m_ui->hfBackgr->setHelpText(tr("<p>Sie können diese Intensität auch regeln, indem Sie mit gedrückter <b>rechter "
                                   "Maustaste</b> im Hauptfenster ziehen.</p>"));
    m_ui->hfTones->setHelpText(tr("<p>Sie können diese Intensität auch regeln, indem Sie die <b>%1-Taste</b> drücken "
                                  "und mit der <b>rechten Maustaste</b> im Hauptfenster ziehen.</p>")
                                   .arg(getKeyModifierName(Qt::CTRL)));
    // Starts unbound and disabled until a view is passed in.
    adaptToView(nullptr);
}

IntensityMenu::~IntensityMenu() = default;

void IntensityMenu::adaptToView(AbstractView* view)
{
    m_view = qobject_cast<RecogView*>(view);
    // In the voices mode no intensity applies, so the panel is disabled just as it is without a
    // view.
    if (!m_view || m_view->displayMode() == RecogView::DisplayVoices) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    const bool spectrum = m_view->displayMode() == RecogView::DisplayAudioEditSpec;
    m_ui->lbBackgr->setText(spectrum ? tr("Spektrum:") : tr("Tonteppich:"));
    const bool tones = m_view->areTonesVisible();
    // The whole tone row is hidden when the view shows no tones.
    for (QWidget* w : {static_cast<QWidget*>(m_ui->icTones), static_cast<QWidget*>(m_ui->lbTones),
                       static_cast<QWidget*>(m_ui->slTones), static_cast<QWidget*>(m_ui->hfTones)})
        w->setVisible(tones);
    // A hidden element keeps its row but cannot be changed.
    const RecogViewSettings s = m_view->viewSettings();
    m_ui->lbBackgr->setEnabled(s.showBackgr);
    m_ui->slBackgr->setEnabled(s.showBackgr);
    m_ui->lbBeat->setEnabled(s.showBeatElems);
    m_ui->slBeat->setEnabled(s.showBeatElems);
    m_ui->lbTones->setEnabled(s.showTones);
    m_ui->slTones->setEnabled(s.showTones);
    for (int kind = 0; kind < m_sliders.size(); ++kind) {
        const auto k = RecogView::IntensityKind(kind);
        // Blocking stops setValue from reaching on_slider, which would write the shown value back
        // to the view as a change.
        const QSignalBlocker blocker(m_sliders[kind]);
        m_sliders[kind]->setValue(RecogView::intensityToSliderPos(k, m_view->intensity(k)));
    }
}

void IntensityMenu::on_slider(int nValue)
{
    // The sender decides the kind; a sender that is not one of the sliders, or a missing view,
    // does nothing.
    const int kind = m_sliders.indexOf(qobject_cast<MrvHelper::QSliderX*>(sender()));
    if (kind < 0 || !m_view)
        return;
    const auto k = RecogView::IntensityKind(kind);
    m_view->setIntensity(k, RecogView::sliderPosToIntensity(k, nValue), true);
}
