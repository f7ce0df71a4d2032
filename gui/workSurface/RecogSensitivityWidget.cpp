/*
 * Builds the two sensitivity sliders and routes every movement through one RecogParamsDrag. adapt
 * binds the drag to the view's document and copies the current volume threshold factor and
 * segmentation level into the sliders with their signals blocked. A slider's press and release
 * open and close the drag, and each value change runs a complete change pair inside it. A mouse
 * drag therefore collapses into one step, while a keyboard step stands alone. The static helpers
 * set up the slider ranges and convert between positions and threshold factors.
 */
#include "gui/workSurface/RecogSensitivityWidget.h"

#include "gui/managers/Gui.h"
#include "gui/recogView/RecogView.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "mrvHelper/QSliderX.h"
#include "wave/NeuroRecogParams.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Ticks at every `step` from 0 to `max`; the one at `marked` is longer and black.
QVector<MrvHelper::QSliderXTickItem> ticks(int max, int step, int marked)
{
    QVector<MrvHelper::QSliderXTickItem> items;
    // Example: max 200, step 20, marked 100 gives 11 ticks at 0, 20, …, 200 with the one at 100
    // marked. Max 4, step 1, marked 2 gives five ticks with the middle one marked.
    for (int v = 0; v <= max; v += step) {
        const bool mark = v == marked;
        items.append(MrvHelper::QSliderXTickItem(v, false, mark ? 2 : 1, mark ? QColor(0, 0, 0, 255) : QColor()));
    }
    return items;
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

RecogSensitivityWidget::RecogSensitivityWidget(QWidget* parent)
    : MrvHelper::RubricContentWidget(parent)
    , m_drag(tr("Empfindlichkeit"))
{
    buildForm();
    setRubricTitle(tr("Empfindlichkeit"));
    setRubricExpanded(true);
    setRubricToolTip(tr("Empfindlichkeit der Erkennung einstellen"));
    configSliderForVolThreshF(slVolThreshF);
    configSliderForOnsetSharpness(slSharpness);

    using S = MrvHelper::QSliderX;
    using W = RecogSensitivityWidget;
    // si_value3Changed drives the edit, and the press and release pair only brackets it. A value
    // change without a press therefore still becomes a step of its own.
    connect(slVolThreshF, &S::si_value3Changed, this, &W::_on_slVolThreshF_value);
    connect(slVolThreshF, &S::sliderPressed, this, &W::_on_slVolThreshF_pressed);
    connect(slVolThreshF, &S::sliderReleased, this, &W::_on_slVolThreshF_released);
    connect(slSharpness, &S::si_value3Changed, this, &W::_on_slSharpness_value);
    connect(slSharpness, &S::sliderPressed, this, &W::_on_slSharpness_pressed);
    connect(slSharpness, &S::sliderReleased, this, &W::_on_slSharpness_released);
    adapt(nullptr, 0);
}

void RecogSensitivityWidget::buildForm()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(this, "label_6", tr("<b>Lautstärkeschwelle:</b>")));
    slVolThreshF = new MrvHelper::QSliderX(Qt::Horizontal, this);
    slVolThreshF->setObjectName(QStringLiteral("slVolThreshF"));
    layout->addWidget(createSliderBlock(this, slVolThreshF, label(this, "label_4", tr("weniger Töne")),
                                        label(this, "label_5", tr("mehr Töne"))));
    layout->addWidget(label(this, "label", tr("<b>Details:</b>")));
    slSharpness = new MrvHelper::QSliderX(Qt::Horizontal, this);
    slSharpness->setObjectName(QStringLiteral("slSharpness"));
    layout->addWidget(createSliderBlock(this, slSharpness, label(this, "label_2", tr("nur grobe\nBewegungen")),
                                        label(this, "label_3", tr("jedes\nDetail"))));
    setTabOrder(slVolThreshF, slSharpness);
}

QWidget* RecogSensitivityWidget::createSliderBlock(QWidget* parent, MrvHelper::QSliderX* slider, QLabel* leftLabel,
                                                   QLabel* rightLabel)
{
    auto* block = new QWidget(parent);
    auto* indent = new QHBoxLayout(block);
    indent->setContentsMargins(0, 0, 0, 0);
    indent->addSpacerItem(new QSpacerItem(15, 1, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    // The slider and labels are moved into the block whatever parent they had before. The slider
    // is forced horizontal with ticks below, so every caller gets the same look.
    slider->setParent(block);
    slider->setOrientation(Qt::Horizontal);
    slider->setTickPosition(QSlider::TicksBelow);
    column->addWidget(slider);
    auto* ends = new QHBoxLayout;
    leftLabel->setParent(block);
    rightLabel->setParent(block);
    leftLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rightLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ends->addWidget(leftLabel);
    ends->addStretch();
    ends->addWidget(rightLabel);
    column->addLayout(ends);
    indent->addLayout(column);
    return block;
}

void RecogSensitivityWidget::configSliderForVolThreshF(MrvHelper::QSliderX* slider)
{
    slider->setClickBehavior(MrvHelper::QSliderX::ClickJump);
    // Positions are whole numbers, so the factor can take only the 201 values that positions 0 to
    // 200 give on the log scale.
    slider->setRange(0, 200);
    slider->setLogRange(0.02, 50);
    slider->setTickItems(ticks(200, 20, 100));
}

void RecogSensitivityWidget::configSliderForOnsetSharpness(MrvHelper::QSliderX* slider)
{
    slider->setClickBehavior(MrvHelper::QSliderX::ClickJump);
    slider->setRange(0, 4);
    slider->setTickItems(ticks(4, 1, 2));
}

int RecogSensitivityWidget::volThreshFToPos(const MrvHelper::QSliderX* slider, double factor)
{
    // A factor of 0 or below would have no reciprocal; it stands for "every tone".
    return factor > 0 ? slider->fromLog(1.0 / factor) : slider->maximum();
}

double RecogSensitivityWidget::posToVolThreshF(const MrvHelper::QSliderX* slider, int pos)
{
    // The inverse of volThreshFToPos up to the rounding to a whole position, so a factor read back
    // from a position can differ slightly from the one stored.
    return 1.0 / slider->toLog(pos);
}

void RecogSensitivityWidget::adapt(RecogView* view, int /*changeFlags*/)
{
    // Unbinding also unbinds the drag, unless a gesture is still open; then RecogParamsDrag keeps
    // its document.
    if (!view) {
        m_view = nullptr;
        m_doc = nullptr;
        m_drag.bind(nullptr, nullptr);
        hide();
        return;
    }
    m_view = view;
    m_doc = view->doc();
    m_drag.bind(m_doc, m_view);
    // In other display modes the page is hidden and its sliders are left untouched.
    const bool serves = view->displayMode() == RecogView::DisplayRecog;
    setVisible(serves);
    if (!serves)
        return;
    const NeuroRecogParams& params = m_doc->toneTable.recogParams;
    // Blocked so that any signal setValue emits cannot reach the value slots and turn this display
    // update into an edit.
    const QSignalBlocker blockVol(slVolThreshF);
    const QSignalBlocker blockSharp(slSharpness);
    slVolThreshF->setValue(volThreshFToPos(slVolThreshF, params.volThreshF));
    slSharpness->setValue(params.sharpness);
}

void RecogSensitivityWidget::_on_slVolThreshF_value(int nValue)
{
    // change calls the lambda before it returns, so the reference capture only has to last for
    // that call.
    m_drag.change([&](NeuroRecogParams& params) { params.volThreshF = posToVolThreshF(slVolThreshF, nValue); });
    // The info line shows the slider position, 0 to 200, not the factor. It appears only when a
    // document is bound and the global GUI object exists.
    if (m_doc && g_pGui)
        g_pGui->showInfo(tr("Lautstärkeschwelle: %1%").arg(nValue));
}

void RecogSensitivityWidget::_on_slVolThreshF_pressed() { m_drag.start(); }

void RecogSensitivityWidget::_on_slVolThreshF_released() { m_drag.end(); }

void RecogSensitivityWidget::_on_slSharpness_value(int nValue)
{
    // The level is the slider position itself, with no conversion.
    m_drag.change([&](NeuroRecogParams& params) { params.sharpness = nValue; });
}

void RecogSensitivityWidget::_on_slSharpness_pressed() { m_drag.start(); }

void RecogSensitivityWidget::_on_slSharpness_released() { m_drag.end(); }
