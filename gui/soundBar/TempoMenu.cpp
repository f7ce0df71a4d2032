/*
 * Maps the tempo factor onto three controls: a logarithmic slider whose 0 to 1000 positions span
 * 1/8 to 8, a percent box from 1 to 800, and a reset button. Every edit in a control goes through
 * setTempoF into the view's sound settings. adaptToView writes the controls with their signals
 * blocked, so showing a value never edits it again.
 */
#include "gui/soundBar/TempoMenu.h"

#include "gui/managers/IconManager.h"
#include "gui/recogView/RecogView.h"
#include "gui/soundBar/ui_TempoMenu.h"

#include <QSignalBlocker>

#include <cmath>

namespace {

const double MinTempoF = 0.125;
const double MaxTempoF = 8.0;

// Rounds to whole percent, halves upward: the factor 0.125 shows as 13.
int percent(double factor) { return int(std::floor(factor * 100 + 0.5)); }

} // namespace

TempoMenu::TempoMenu(QWidget* parent) : SoundSettingsPopup(parent), m_ui(std::make_unique<Ui_TempoMenu>())
{
    m_ui->setupUi(this);
    m_ui->buTempoReset->setToolTip(tr("Tempo auf 100% zurück"));
    if (IconManager* icons = IconManager::current())
        m_ui->buTempoReset->setIcon(icons->icon(QStringLiteral("reset")));

    MrvHelper::QSliderX* slider = m_ui->slTempo;
    slider->setFixedWidth(500);
    slider->setClickBehavior(MrvHelper::QSliderX::ClickJump);
    slider->setRange(0, 1000);
    slider->setLogRange(MinTempoF, MaxTempoF);

    // A tick at every whole ratio 1/8 .. 8; the one at the recorded tempo longer and black.
    QVector<MrvHelper::QSliderXTickItem> ticks;
    // n = -1 is skipped because it would repeat the tick at n = 1; negative n give 1/-n, so there
    // are 15 ticks, 1/8 to 1/2 and 1 to 8.
    for (int n = -8; n <= 8; ++n) {
        if (n == 0 || n == -1)
            continue;
        const double factor = n < 0 ? 1.0 / -n : n;
        MrvHelper::QSliderXTickItem tick;
        tick.value = slider->fromLog(factor);
        tick.longTick = false;
        if (n == 1) {
            tick.width *= 2;
            tick.color = QColor(0, 0, 0, 255);
        }
        ticks.append(tick);
    }
    slider->setTickItems(ticks);

    connect(slider, &QSlider::valueChanged, this, &TempoMenu::on_slTempo);
    m_ui->spTempo->setRange(1, 800);
    connect(m_ui->spTempo, QOverload<int>::of(&QSpinBox::valueChanged), this, &TempoMenu::on_spTempo);
    connect(m_ui->buTempoReset, &QToolButton::clicked, this, &TempoMenu::on_buTempoReset);
    adaptToView(nullptr);
}

TempoMenu::~TempoMenu() = default;

void TempoMenu::adaptToView(AbstractView* view)
{
    // Without a recognition view the controls keep their last values, but the panel is disabled.
    if (!bindToView(view))
        return;
    const double f = m_recogView->soundSettings().tempoF;
    {
        // Blocked so that the two slots do not write the shown value back.
        const QSignalBlocker b1(m_ui->slTempo), b2(m_ui->spTempo);
        m_ui->slTempo->setValue(m_ui->slTempo->fromLog(f));
        m_ui->spTempo->setValue(percent(f));
    }
    // Enabled only when the factor differs from exactly 1.0.
    m_ui->buTempoReset->setEnabled(f != 1.0);
}

void TempoMenu::setTempoF(double factor)
{
    editSettings([factor](SoundSettings& s) { s.tempoF = factor; });
}

void TempoMenu::on_slTempo(int nValue)
{
    const double f = m_ui->slTempo->toLog(nValue);
    // The middle of the slider snaps to the recorded tempo.
    setTempoF(percent(f) == 100 ? 1.0 : f);
}

// A box value of 150 gives the factor 1.5.
void TempoMenu::on_spTempo(int nValue) { setTempoF(nValue / 100.0); }

void TempoMenu::on_buTempoReset() { setTempoF(1.0); }
