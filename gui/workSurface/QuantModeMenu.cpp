/*
 * Builds the pop-up panel for the tone editing mode and ties it to one view at a time. adaptToView
 * stores the view and copies two of its settings into the controls with their signals blocked: the
 * midiQuant sound setting into the radio buttons, and the editBothTimes tone edit setting into the
 * switch. User clicks go the other way, through setViewQuantised or on_chkSync, which read the
 * view's settings, change one field and write them back. Without a view the panel is disabled and
 * the slots do nothing.
 */
#include "gui/workSurface/QuantModeMenu.h"

#include "gui/managers/HelpField.h"
#include "gui/managers/IconManager.h"
#include "gui/recogView/RecogView.h"
#include "mrvHelper/Switch.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Without an icon manager the result is a null QIcon, so the radio buttons show no icon.
QIcon quantModeIcon(bool quantised)
{
    IconManager* icons = IconManager::current();
    if (!icons)
        return QIcon();
    return icons->icon(quantised ? QStringLiteral("soundMidiQuant-black") : QStringLiteral("soundMidiNotQuant-black"));
}

void setViewQuantised(RecogView* view, bool quantised)
{
    if (!view)
        return;
    // Reads the settings, changes one field and writes them back, so the view's other sound
    // settings stay as they were.
    SoundSettings settings = view->soundSettings();
    settings.midiQuant = quantised;
    view->setSoundSettings(settings);
}

QuantModeMenu::QuantModeMenu(QWidget* parent) : MrvHelper::PopupWidget(parent)
{
    buildForm();
    // clicked fires only on a user action, not on setChecked. It also fires when the button was
    // already checked, and in that case the view gets the same value again.
    connect(rbUnquant, &QRadioButton::clicked, this, &QuantModeMenu::on_rbUnquant);
    connect(rbQuant, &QRadioButton::clicked, this, &QuantModeMenu::on_rbQuant);
    connect(chkSync, &MrvHelper::Switch::toggled, this, &QuantModeMenu::on_chkSync);
    rbUnquant->setIcon(quantModeIcon(false));
    rbQuant->setIcon(quantModeIcon(true));
    hfMode->setHelpText(tr(
        "<p>Im Prinzip können Sie die unquantisierten und die quantisierten Töne (Tonkästchen) "
        "<b>unabhängig</b> voneinander bearbeiten; beide werden separat gespeichert.</p><p>Die unquantisierten "
        "Töne wirken z.B. beim <b>Midi-Export</b> (Klang), die quantisierten Töne sehen Sie im "
        "<b>Notenbild</b>.</p><p>Für normale Anwendungsfälle (Nachbearbeitung Noten) sollten Sie 'Quantisiert' "
        "wählen.</p>"));
    hfSync->setHelpText(tr(
        "<p>Für normale Anwendungsfälle sollte dieser Schalter <b>aktiv</b> sein. Dann werden bei Bearbeitung der "
        "quantisierten Tonkästchen die unqantisierten <b>automatisch angeglichen</b> - und umgekehrt.</p><p>Für "
        "Spezialfälle (z.B. Realisierung eines klanglichen Arpeggios in den unquantisierten Tönen, das nicht im "
        "Notenbild dargestellt werden soll) können Sie den Synhronisierungs-Schalter gezielt deaktivieren und sind "
        "dann in der Lage, beide Kästchen-Arten völlig unabhängig voneinander zu formen.</p>"));
    // The panel starts unbound and disabled until a view is handed in.
    adaptToView(nullptr);
}

void QuantModeMenu::buildForm()
{
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    groupBox = new QGroupBox(tr("Bearbeite die Töne:"), this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto* radios = new QVBoxLayout(groupBox);
    rbUnquant = new QRadioButton(tr("&Unquantisiert"), groupBox);
    rbUnquant->setObjectName(QStringLiteral("rbUnquant"));
    rbQuant = new QRadioButton(tr("&Quantisiert"), groupBox);
    rbQuant->setObjectName(QStringLiteral("rbQuant"));
    radios->addWidget(rbUnquant);
    radios->addWidget(rbQuant);
    // Stretch factor 1 gives the group box the spare width. The help field's column takes only
    // what it needs, and the stretch below it keeps the field at the top.
    top->addWidget(groupBox, 1);
    auto* helpColumn = new QVBoxLayout;
    hfMode = new HelpField(this);
    hfMode->setObjectName(QStringLiteral("hfMode"));
    helpColumn->addWidget(hfMode);
    helpColumn->addStretch();
    top->addLayout(helpColumn);
    column->addLayout(top);

    auto* syncRow = new QHBoxLayout;
    chkSync = new MrvHelper::Switch(tr("Beides &synchronisieren"), this);
    chkSync->setObjectName(QStringLiteral("chkSync"));
    syncRow->addWidget(chkSync);
    syncRow->addStretch();
    hfSync = new HelpField(this);
    hfSync->setObjectName(QStringLiteral("hfSync"));
    syncRow->addWidget(hfSync);
    column->addLayout(syncRow);
    setTabOrder(rbUnquant, rbQuant);
    setTabOrder(rbQuant, chkSync);
}

void QuantModeMenu::adaptToView(RecogView* view)
{
    m_view = view;
    // The pointer is stored even when it is null, so the slots below see no view and return.
    setEnabled(view != nullptr);
    if (!view)
        return;
    const bool quantised = view->soundSettings().midiQuant;
    // Blocked so that showing the view's state cannot run the slots and write the same values back
    // into the view.
    const QSignalBlocker blockUnquant(rbUnquant);
    const QSignalBlocker blockQuant(rbQuant);
    const QSignalBlocker blockSync(chkSync);
    rbUnquant->setChecked(!quantised);
    rbQuant->setChecked(quantised);
    chkSync->setChecked(view->toneEditSettings().editBothTimes);
}

void QuantModeMenu::on_rbUnquant() { setViewQuantised(m_view, false); }

void QuantModeMenu::on_rbQuant() { setViewQuantised(m_view, true); }

void QuantModeMenu::on_chkSync(bool bOn)
{
    if (!m_view)
        return;
    // The same read-modify-write as setViewQuantised, here for the tone edit settings.
    ToneEditSettings settings = m_view->toneEditSettings();
    settings.editBothTimes = bOn;
    m_view->setToneEditSettings(settings);
}
