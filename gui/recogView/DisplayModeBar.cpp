/*
 * Builds a toolbar of checkable display-mode actions for one recognition view, or for whichever
 * view is current when the bar has none. adapt picks the target view, decides visibility from the
 * split count and marks the bar of a non-current view inactive. updateActions then mirrors the
 * view's mode and settings into the checked states. Mode entries call setMode, and the two
 * "always" entries, which sit in drop-down menus, call setSettingsFlag. Both write to the view and
 * then re-sync the checks.
 */
#include "gui/recogView/DisplayModeBar.h"

#include "gui/managers/Gui.h"
#include "gui/managers/GuiDocManager.h"
#include "gui/managers/guiTools.h"
#include "gui/managers/keyTools.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/RecogViewSettings.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace {

// The current view of the program and the number of split areas of the work area; without the
// GUI root (a view on its own) there is no current view and the area is not split.
RecogView* programCurrView()
{
    // Either a missing root or a missing document manager counts as having no current view.
    if (!g_pGui || !g_pGui->guiDocManag())
        return nullptr;
    return qobject_cast<RecogView*>(g_pGui->guiDocManag()->currView());
}

int programNumSplitAreas()
{
    if (!g_pGui || !g_pGui->guiDocManag())
        return 1;
    return g_pGui->guiDocManag()->numSplitAreas();
}

} // namespace

DisplayModeBar::DisplayModeBar(RecogView* view, QWidget* parent) : QToolBar(parent), m_ownView(view)
{
    // Actions exist before buttons are added. The "always", tones and spectrum entries get no
    // buttons and appear only in menus.
    createActions();
    addExpander();
    for (int i : {ActVoices, ActBarlines, ActRecog, ActPostprocessing, ActAudioEdit})
        addToolBarAction(this, m_actions[i], Qt::ToolButtonTextOnly, -1);
    // The style sheet draws checked buttons differently, so they need a re-polish on toggling.
    for (int i = 0; i < NumActions; ++i) {
        // Actions without a toolbar button give null here and are skipped.
        QWidget* button = buttonOf(i);
        if (button && g_pGui)
            connect(button, SIGNAL(toggled(bool)), g_pGui, SLOT(repolishSenderWidget()));
    }
    addExpander(); // the buttons sit centred between two expanders
    adapt();
    updateActions();
}

void DisplayModeBar::addExpander()
{
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    addWidget(spacer);
}

QAction* DisplayModeBar::action(int index) const
{
    // value() gives null for an index outside 0..NumActions-1.
    return m_actions.value(index);
}

QWidget* DisplayModeBar::buttonOf(int index) const
{
    // Unlike action(), this needs a valid index.
    return widgetForAction(m_actions[index]);
}

void DisplayModeBar::createActions()
{
    struct Def {
        const char* text;
        const char* shortcut;
        const char* statusTip;
    };
    // QT_TRANSLATE_NOOP only marks the strings; tr translates them below. The row order must match
    // the action indexes: voices, voices always, barlines, barlines always, recognise,
    // postprocess, audio edit, tones, spectrum.
    static const Def defs[NumActions] = {
        {QT_TRANSLATE_NOOP("DisplayModeBar", "&Stimmen einrichten"), QT_TRANSLATE_NOOP("DisplayModeBar", "Ctrl+1"),
         QT_TRANSLATE_NOOP("DisplayModeBar", "Stimmen im Projekt einrichten")},
        {QT_TRANSLATE_NOOP("DisplayModeBar", "&Immer sichtbar"), nullptr,
         QT_TRANSLATE_NOOP("DisplayModeBar", "Einrichtung der Stimmen immer anzeigen")},
        {QT_TRANSLATE_NOOP("DisplayModeBar", "&Taktstriche"), QT_TRANSLATE_NOOP("DisplayModeBar", "Ctrl+2"),
         QT_TRANSLATE_NOOP("DisplayModeBar", "Taktstriche im Projekt einrichten")},
        {QT_TRANSLATE_NOOP("DisplayModeBar", "&Immer editierbar"), nullptr,
         QT_TRANSLATE_NOOP("DisplayModeBar", "Taktstriche und Schläge immer editierbar machen")},
        {QT_TRANSLATE_NOOP("DisplayModeBar", "&Erkennen"), QT_TRANSLATE_NOOP("DisplayModeBar", "Ctrl+3"),
         QT_TRANSLATE_NOOP("DisplayModeBar", "Die Erkennung für das Projekt ausführen")},
        {QT_TRANSLATE_NOOP("DisplayModeBar", "&Nachbearbeiten"), QT_TRANSLATE_NOOP("DisplayModeBar", "Ctrl+4"),
         QT_TRANSLATE_NOOP("DisplayModeBar", "Das Projekt nachbearbeiten")},
        {QT_TRANSLATE_NOOP("DisplayModeBar", "&Audio-Bearbeitung"), QT_TRANSLATE_NOOP("DisplayModeBar", "Ctrl+5"),
         QT_TRANSLATE_NOOP("DisplayModeBar", "Audio-Bearbeitung durchführen")},
        {QT_TRANSLATE_NOOP("DisplayModeBar", "&Töne"), QT_TRANSLATE_NOOP("DisplayModeBar", "Ctrl+6"),
         QT_TRANSLATE_NOOP("DisplayModeBar", "Audio-Bearbeitung durchführen (Töne)")},
        {QT_TRANSLATE_NOOP("DisplayModeBar", "&Spektrum"), QT_TRANSLATE_NOOP("DisplayModeBar", "Ctrl+7"),
         QT_TRANSLATE_NOOP("DisplayModeBar", "Audio-Bearbeitung durchführen (Spektrum)")},
    };
    // Cleared so that indexes start at 0 and follow the table.
    m_actions.clear();
    for (const Def& def : defs) {
        auto* act = new QAction(tr(def.text), this);
        act->setCheckable(true);
        if (def.shortcut)
            act->setShortcut(QKeySequence(tr(def.shortcut)));
        act->setStatusTip(tr(def.statusTip));
        // The mnemonic ampersand is removed, so "&Taktstriche" becomes the tooltip "Taktstriche".
        act->setToolTip(act->text().remove(QLatin1Char('&')));
        appendShortcutsToTooltip(act, QString(), -1);
        m_actions.append(act);
    }
    // Mode entries use triggered. The two flags use toggled to receive the new state, and
    // updateActions blocks signals, so re-syncing the checks does not land back here.
    connect(m_actions[ActVoices], &QAction::triggered, this, &DisplayModeBar::on_modeVoices);
    connect(m_actions[ActVoicesAlways], &QAction::toggled, this, &DisplayModeBar::on_modeVoicesAlways);
    connect(m_actions[ActBarlines], &QAction::triggered, this, &DisplayModeBar::on_modeBarlines);
    connect(m_actions[ActBarlinesAlways], &QAction::toggled, this, &DisplayModeBar::on_modeBarlinesAlways);
    connect(m_actions[ActRecog], &QAction::triggered, this, &DisplayModeBar::on_modeRecog);
    connect(m_actions[ActPostprocessing], &QAction::triggered, this, &DisplayModeBar::on_modePostprocessing);
    connect(m_actions[ActAudioEdit], &QAction::triggered, this, &DisplayModeBar::on_modeAudioEdit);
    connect(m_actions[ActAudioEditTones], &QAction::triggered, this, &DisplayModeBar::on_modeAudioEditTones);
    connect(m_actions[ActAudioEditSpec], &QAction::triggered, this, &DisplayModeBar::on_modeAudioEditSpec);

    // Each owner's button gets a drop-down of its sub-entries, held in a menu owned by the bar.
    auto attachMenu = [this](int owner, std::initializer_list<int> items) {
        auto* menu = new QMenu(this);
        for (int i : items)
            menu->addAction(m_actions[i]);
        m_actions[owner]->setMenu(menu);
    };
    attachMenu(ActVoices, {ActVoicesAlways});
    attachMenu(ActBarlines, {ActBarlinesAlways});
    attachMenu(ActAudioEdit, {ActAudioEditTones, ActAudioEditSpec});
}

void DisplayModeBar::adapt()
{
    m_currView = programCurrView();
    // A bar with its own view always acts on that view; a view-less bar follows the current view.
    m_view = m_ownView ? m_ownView : m_currView;

    // Per-view bars show only while the work area is split; a view-less bar only while it is not.
    const int numAreas = programNumSplitAreas();
    setVisibleX(this, m_ownView ? numAreas > 1 : numAreas == 1);
    // True only for a per-view bar whose view is not the current one.
    setPropertyAndRepolish(this, "inactive", bool(m_ownView) && m_ownView != m_currView, true);

    // Without a view, default settings are used, but the m_view test still forces both
    // half-checked marks off.
    const RecogViewSettings settings = m_view ? m_view->viewSettings() : RecogViewSettings();
    if (QWidget* button = buttonOf(ActVoices))
        setPropertyAndRepolish(button, "halfChecked", m_view && settings.voicesAlwaysVisible, false);
    if (QWidget* button = buttonOf(ActBarlines))
        setPropertyAndRepolish(button, "halfChecked", m_view && settings.barLinesAlwaysEditable, false);
    updateActions();
}

void DisplayModeBar::updateActions()
{
    // -1 matches no mode, so without a view no mode entry is checked, and every action is
    // disabled.
    const int mode = m_view ? int(m_view->displayMode()) : -1;
    const int lastAudio = m_view ? int(m_view->lastAudioEditMode()) : -1;
    const RecogViewSettings settings = m_view ? m_view->viewSettings() : RecogViewSettings();
    // Entries follow the action order. Audio edit stays checked for both mode 4 and mode 5, while
    // tones and spectrum show which one was used last; for example, mode 5 with last audio mode 5
    // checks audio edit and spectrum.
    const bool checked[NumActions] = {mode == 0,
                                      settings.voicesAlwaysVisible,
                                      mode == 1,
                                      settings.barLinesAlwaysEditable,
                                      mode == 2,
                                      mode == 3,
                                      mode == 4 || mode == 5,
                                      lastAudio == 4,
                                      lastAudio == 5};
    for (int i = 0; i < NumActions; ++i) {
        QAction* act = m_actions[i];
        act->setEnabled(m_view != nullptr);
        // Signals are blocked so that setting a check fires no toggled back into setSettingsFlag;
        // the previous block state is then restored.
        const bool wasBlocked = act->blockSignals(true);
        act->setChecked(checked[i]);
        act->blockSignals(wasBlocked);
    }
}

void DisplayModeBar::setMode(int mode)
{
    // Mode numbers follow the checked table: 0 voices, 1 barlines, 2 recognise, 3 postprocess, 4
    // tones, 5 spectrum.
    if (m_view)
        m_view->setDisplayMode(RecogView::DisplayMode(mode));
    // Clicking a checkable action flips its check by itself, for example unchecking a mode that is
    // already active, so the checks are re-synced from the view afterwards.
    updateActions();
}

void DisplayModeBar::on_modeVoices()
{
    setMode(0);
}

void DisplayModeBar::on_modeBarlines()
{
    setMode(1);
}

void DisplayModeBar::on_modeRecog()
{
    setMode(2);
}

void DisplayModeBar::on_modePostprocessing()
{
    setMode(3);
}

void DisplayModeBar::on_modeAudioEdit()
{
    // Re-enters the audio sub-mode that was used last; without a view, setMode ignores the 4 it is
    // given here.
    setMode(m_view ? int(m_view->lastAudioEditMode()) : 4);
}

void DisplayModeBar::on_modeAudioEditTones()
{
    setMode(4);
}

void DisplayModeBar::on_modeAudioEditSpec()
{
    setMode(5);
}

void DisplayModeBar::setSettingsFlag(bool bOn, bool voices)
{
    if (m_view) {
        // The settings are copied, one flag is changed through a ternary that yields a reference,
        // and the whole set is written back.
        RecogViewSettings settings = m_view->viewSettings();
        (voices ? settings.voicesAlwaysVisible : settings.barLinesAlwaysEditable) = bOn;
        m_view->setViewSettings(settings);
    }
    updateActions();
}

void DisplayModeBar::on_modeVoicesAlways(bool bOn)
{
    setSettingsFlag(bOn, true);
}

void DisplayModeBar::on_modeBarlinesAlways(bool bOn)
{
    setSettingsFlag(bOn, false);
}
