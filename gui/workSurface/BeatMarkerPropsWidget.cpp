/*
 * Builds the marker form and ties each control to an action of the current EditManager. The two
 * radio buttons trigger the bar and beat marker actions, and the push button carries the delete
 * action. The edit manager holds the marker state; this form only reads the actions' check states
 * in showMarkerType and triggers the actions on click. adapt decides visibility from the view's
 * selection and resyncs the buttons whenever beat markers are selected.
 */
#include "gui/workSurface/BeatMarkerPropsWidget.h"

#include "gui/managers/HelpField.h"
#include "gui/managers/IconManager.h"
#include "gui/managers/guiTools.h"
#include "gui/recogView/RecogView.h"
#include "gui/workSurface/EditManager.h"
#include "gui/workSurface/tabPageTools.h"
#include "mrvHelper/ActionPushButton.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QAction* editAction(int i)
{
    // Null when no edit manager exists.
    EditManager* edit = EditManager::current();
    return edit ? edit->action(i) : nullptr;
}

QIcon namedIcon(const char* name)
{
    IconManager* icons = IconManager::current();
    return icons ? icons->icon(QLatin1String(name)) : QIcon();
}

} // namespace

BeatMarkerPropsWidget::BeatMarkerPropsWidget(QWidget* parent) : MrvHelper::RubricContentWidget(parent)
{
    buildForm();
    connect(rbTypeBar, &QRadioButton::clicked, this, &BeatMarkerPropsWidget::on_rbTypeBar);
    connect(rbTypeBeat, &QRadioButton::clicked, this, &BeatMarkerPropsWidget::on_rbTypeBeat);
    buDelete->setAltHotkeyEnabled(false);
    // The delete button is bound to the edit manager's delete action instead of having code of its
    // own.
    buDelete->setAction(editAction(EditManager::ActDelete));
    setRubricTitle(tr("Eigenschaften"));
    setRubricToolTip(tr("Eigenschafen der markierten Schlagmarke(n)"));
    setRubricExpanded(true);
}

void BeatMarkerPropsWidget::buildForm()
{
    setObjectName(QStringLiteral("BeatMarkerPropsWidget"));
    setWindowTitle(QStringLiteral("Form"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(named(new QLabel(tr("Marke legt fest:"), this), "label"));
    auto* grid = new QGridLayout;
    // The fixed 15-pixel spacer in column 0 indents the radio buttons under the label, and the
    // expanding spacer in column 3 keeps them at the left.
    grid->addItem(new QSpacerItem(15, 1, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 0);
    rbTypeBar = named(new QRadioButton(tr("Taktstrich"), this), "rbTypeBar");
    rbTypeBar->setIcon(namedIcon("beatMarkerBar"));
    rbTypeBeat = named(new QRadioButton(tr("Beliebigen Schlag"), this), "rbTypeBeat");
    rbTypeBeat->setIcon(namedIcon("beatMarkerBeat"));
    // Both may be off (a mixed selection): the buttons must not force one of them on.
    rbTypeBar->setAutoExclusive(false);
    rbTypeBeat->setAutoExclusive(false);
    hfTypeBeat = named(new HelpField(this), "hfTypeBeat");
    hfTypeBeat->setMinimumSize(16, 16);
    hfTypeBeat->setHelpText(tr("<p>Kann auch ein Taktstrich sein</p>"));
    grid->addWidget(rbTypeBar, 0, 1);
    grid->addWidget(rbTypeBeat, 1, 1);
    grid->addWidget(hfTypeBeat, 1, 2);
    grid->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 3);
    layout->addLayout(grid);
    layout->addSpacing(5);
    auto* row = new QHBoxLayout;
    buDelete = named(new MrvHelper::ActionPushButton(this), "buDelete");
    row->addWidget(buDelete);
    row->addStretch(1);
    layout->addLayout(row);
    // Tab moves through bar, beat and delete in that order.
    setTabOrder(rbTypeBar, rbTypeBeat);
    setTabOrder(rbTypeBeat, buDelete);
}

void BeatMarkerPropsWidget::adapt(RecogView* view, int /*changeFlags*/)
{
    m_view = view;
    // The pointers are updated even for a null view, before any visibility decision.
    m_doc = view ? view->doc() : nullptr;
    // Unbinding leaves the page shown or hidden as it was.
    if (!view)
        return;
    const RecogSel sel = view->selection();
    if (sel.isTones()) {
        hide();
        return;
    }
    // Any other selection leaves the page's visibility and the buttons unchanged.
    if (!sel.isBeatMarkers())
        return;
    show();
    showMarkerType();
}

void BeatMarkerPropsWidget::showMarkerType()
{
    // The edit manager has set the actions' check states for this selection already.
    QAction* bar = editAction(EditManager::ActBeatMarkerBar);
    QAction* beat = editAction(EditManager::ActBeatMarkerBeat);
    // The blockers keep the buttons' signals from going out while they mirror the actions.
    const QSignalBlocker blockBar(rbTypeBar);
    const QSignalBlocker blockBeat(rbTypeBeat);
    // Both buttons end unchecked when their actions are missing or unchecked, as for a mixed
    // selection.
    rbTypeBar->setChecked(bar && bar->isChecked());
    rbTypeBeat->setChecked(beat && beat->isChecked());
}

void BeatMarkerPropsWidget::on_rbTypeBar()
{
    // clicked comes only from the user, not from setChecked, so the mirroring in showMarkerType
    // cannot retrigger the action.
    if (QAction* action = editAction(EditManager::ActBeatMarkerBar))
        triggerAction(action);
    // A click the action did not take must not leave the button in a state the markers lack.
    showMarkerType();
}

void BeatMarkerPropsWidget::on_rbTypeBeat()
{
    if (QAction* action = editAction(EditManager::ActBeatMarkerBeat))
        triggerAction(action);
    // A click the action did not take must not leave the button in a state the markers lack.
    showMarkerType();
}
