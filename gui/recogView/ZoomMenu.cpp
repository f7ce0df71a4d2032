/*
 * Builds the zoom pop-up from its form and connects each control to the current RecogView. The
 * constructor collects the preset buttons and the four axis rows into vectors indexed alike, so a
 * slot finds its preset or zoom kind by the sender's index. adaptToView reads the view's zooms
 * into every control with signals blocked, while user edits call setZoom or setAllZooms on the
 * view. After a preset click the menu adapts itself again; slider and spin-box edits do not
 * trigger that refresh here.
 */
#include "gui/recogView/ZoomMenu.h"

#include "gui/managers/IconManager.h"
#include "gui/managers/keyTools.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ui_ZoomMenu.h"

#include <QRegularExpression>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// The widest zoom range of an axis of the view (Gui::configScrollZoomWidget).
constexpr double kMaxZoom = 9.99;
// Integer slider positions 0 to 1000, spread logarithmically over 1/kMaxZoom to kMaxZoom by
// setLogRange.
constexpr int kSliderRange = 1000;

} // namespace

ZoomMenu::ZoomMenu(QWidget* parent)
    : MrvHelper::PopupWidget(parent)
    , m_ui(std::make_unique<Ui_ZoomMenu>())
{
    m_ui->setupUi(this);
    setUpPresets();
    setUpAxisRows();
    const QString ctrl = getKeyModifierName(Qt::CTRL);
    m_ui->hfTotalZoom->setHelpText(tr("<p>Sie können den Gesamt-Zoom auch ändern, indem Sie im Hauptfenster "
                                      "<b>%1+Mausrad</b> betätigen.</p>")
                                       .arg(ctrl));
    m_ui->hfAxes->setHelpText(tr("<p>Sie können den Zoom einzelner Achsen auch so ändern:</p><p>- Ziehen Sie die "
                                 "<b>Ränder</b> eines Scrollbalkens, oder</p><p>- Bewegen Sie die Maus in eine "
                                 "Scrollleiste und betätigen Sie dort <b>%1+Mausrad</b>.</p>")
                                  .arg(ctrl));
    adaptToView(nullptr);
}

ZoomMenu::~ZoomMenu() = default;

void ZoomMenu::setUpPresets()
{
    // Any child tool button whose object name starts with "buZoom" is a preset; m_presetPercents
    // receives one entry per button at the same index.
    m_presets = findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^buZoom"))).toVector();
    int width = 0;
    for (QToolButton* button : qAsConst(m_presets)) {
        QString text = button->text();
        // A text such as "150 %" becomes 150; a text that is not a number gives 0.
        while (text.endsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char('%')))
            text.chop(1);
        m_presetPercents.append(text.toInt());
        button->setCheckable(true);
        connect(button, &QToolButton::clicked, this, &ZoomMenu::on_buZoom);
        width = std::max(width, button->sizeHint().width());
    }
    // Every preset gets the width of the widest one so the buttons line up.
    for (QToolButton* button : qAsConst(m_presets))
        button->setFixedWidth(width);
}

void ZoomMenu::setUpAxisRows()
{
    IconManager* icons = IconManager::current();

    // Kind indices 0 to 3 are the RecogView::ZoomKind values; on_slAxis and on_spAxis rely on the
    // vector index matching the kind.
    for (int kind = 0; kind < 4; ++kind) {
        const auto k = RecogView::ZoomKind(kind);
        m_icons.append(m_ui->icAxis[kind]);
        m_names.append(m_ui->lbAxis[kind]);
        m_sliders.append(m_ui->slAxis[kind]);
        m_spinBoxes.append(m_ui->spAxis[kind]);
        if (icons)
            m_icons[kind]->setIcon(icons->icon(RecogView::orientationForZoom(k) == Qt::Horizontal
                                                   ? QStringLiteral("directionH")
                                                   : QStringLiteral("directionV")));
        m_names[kind]->setText(RecogView::nameForZoom(k) + QLatin1Char(':'));

        MrvHelper::QSliderX* slider = m_sliders[kind];
        slider->setClickBehavior(MrvHelper::QSliderX::ClickJump);
        slider->setRange(0, kSliderRange);
        slider->setLogRange(1 / kMaxZoom, kMaxZoom);
        QVector<MrvHelper::QSliderXTickItem> items;
        // Ticks are placed through fromLog, so the steps 1/9 to 9 sit at equal log spacing on the
        // slider.
        for (double z : {1 / 9.0, 1 / 8.0, 1 / 7.0, 1 / 6.0, 1 / 5.0, 1 / 4.0, 1 / 3.0, 1 / 2.0, 1.0, 2.0, 3.0, 4.0,
                         5.0, 6.0, 7.0, 8.0, 9.0}) {
            // The tick at 1.0 reaches over the whole tick band and is black.
            if (z == 1.0)
                items.append(MrvHelper::QSliderXTickItem(slider->fromLog(z), true, 1, QColor(0, 0, 0)));
            else
                items.append(MrvHelper::QSliderXTickItem(slider->fromLog(z), false, 1, QColor()));
        }
        slider->setTickItems(items);
        connect(slider, &QSlider::valueChanged, this, &ZoomMenu::on_slAxis);

        QSpinBox* spin = m_spinBoxes[kind];
        // Percent from 1 to 999. Without keyboard tracking, valueChanged fires only when typing is
        // finished, not on each digit.
        spin->setRange(1, 999);
        spin->setKeyboardTracking(false);
        connect(spin, qOverload<int>(&QSpinBox::valueChanged), this, &ZoomMenu::on_spAxis);

        for (QWidget* w : {static_cast<QWidget*>(m_icons[kind]), static_cast<QWidget*>(m_names[kind]),
                           static_cast<QWidget*>(spin)})
            m_ui->layoutAxes->setAlignment(w, Qt::AlignLeft | Qt::AlignTop);
    }
}

void ZoomMenu::adaptToView(AbstractView* view)
{
    m_view = view;
    m_recogView = qobject_cast<RecogView*>(view);
    if (!m_recogView) {
        setEnabled(false);
        return;
    }
    QVector<int> percents;
    int mean = -1;
    bool differ = false;
    m_recogView->getZoomPercValues(percents, mean, differ);
    // A disabled menu keeps the last values it showed.
    if (mean < 0) { // no axis visible
        setEnabled(false);
        return;
    }
    setEnabled(true);
    for (int i = 0; i < m_presets.size(); ++i) {
        const QSignalBlocker blocker(m_presets[i]);
        // A preset is checked only when all axes share one zoom equal to its percent; for example,
        // axes at 100% and 200% leave every preset unchecked.
        m_presets[i]->setChecked(!differ && m_presetPercents[i] == mean);
    }
    for (int kind = 0; kind < 4; ++kind) {
        const auto k = RecogView::ZoomKind(kind);
        const bool visible = m_recogView->isZoomVisible(k);
        for (QWidget* w : {static_cast<QWidget*>(m_icons[kind]), static_cast<QWidget*>(m_names[kind]),
                           static_cast<QWidget*>(m_sliders[kind]), static_cast<QWidget*>(m_spinBoxes[kind])})
            w->setVisible(visible);
        {
            // Blocked so that setting the control does not call setZoom back into the view.
            const QSignalBlocker blocker(m_sliders[kind]);
            m_sliders[kind]->setValue(m_sliders[kind]->fromLog(m_recogView->zoom(k)));
        }
        const QSignalBlocker blocker(m_spinBoxes[kind]);
        // value() gives 0 for a missing kind, which the spin box clamps to its minimum of 1.
        m_spinBoxes[kind]->setValue(percents.value(kind));
    }
}

void ZoomMenu::on_buZoom()
{
    const int i = m_presets.indexOf(qobject_cast<QToolButton*>(sender()));
    if (i < 0 || !m_recogView)
        return;
    m_recogView->setAllZooms(m_presetPercents[i] / 100.0);
    // Clicking toggled the checkable button; adapting again resets every check to match the new
    // zooms.
    adaptToView(m_view);
}

void ZoomMenu::on_slAxis()
{
    const int kind = m_sliders.indexOf(qobject_cast<MrvHelper::QSliderX*>(sender()));
    if (kind < 0 || !m_recogView)
        return;
    // toLog turns the slider position back into a zoom factor, 1.0 meaning 100%.
    m_recogView->setZoom(RecogView::ZoomKind(kind), m_sliders[kind]->toLog(m_sliders[kind]->value()));
}

void ZoomMenu::on_spAxis()
{
    const int kind = m_spinBoxes.indexOf(qobject_cast<QSpinBox*>(sender()));
    if (kind < 0 || !m_recogView)
        return;
    // Example: 150 in the box sets a zoom of 1.5.
    m_recogView->setZoom(RecogView::ZoomKind(kind), m_spinBoxes[kind]->value() / 100.0);
}
