/*
 * Builds the Noten page from four blocks and keeps it in step with a RecogDoc. refresh copies the
 * document's voice table, standard pitch, key and recognition parameters into the controls, and
 * each control's slot turns a user change into an edit on the document. Edits start from the
 * selection taken from the bound view and hand the resulting selection back to it; the template,
 * transposition and key edits also ask for an immediate preview. The sensitivity sliders go
 * through the RecogParamsDrag member, which adapt binds to the same document and view.
 * transpositionOfStdPitch reads back the integer that on_spTransp stored, so the spin box shows
 * what was entered.
 */
#include "gui/workSurface/ScoreTabPage.h"

#include "gui/managers/HelpField.h"
#include "gui/managers/guiTools.h"
#include "gui/managers/keyTools.h"
#include "gui/recogView/RecogView.h"
#include "gui/workSurface/CMusicKeyGuiGroup.h"
#include "gui/workSurface/ClefMenu.h"
#include "gui/workSurface/RecogSensitivityWidget.h"
#include "gui/workSurface/tabPageTools.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogEdits.h"
#include "kernel/recogDoc/RecogOpMusicKey.h"
#include "kernel/recogDoc/RecogOpStdPitchFrq.h"
#include "kernel/recogDoc/RecogOpVoiceTabXml.h"
#include "kernel/sound/SoundManager.h"
#include "mrvHelper/QMenuX.h"
#include "mrvHelper/QSliderX.h"
#include "mrvHelper/widgetTools.h"
#include "music/NoteLib.h"
#include "score/layoutClefs.h"
#include "wave/CWaveSpectrum.h"
#include "wave/pitchTools.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Names the label and, given a buddy, ties it to that control, so the ampersand shortcut in its
// text moves the focus there.
QLabel* label(const char* name, const QString& text, QWidget* buddy = nullptr)
{
    auto* l = named(new QLabel(text), name);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

} // namespace

int transpositionOfStdPitch(double stdPitchFrq, double recordingStdPitchFrq)
{
    // The small allowance keeps an exact half, computed through the logarithm, a half.
    const double shift = frqFactToPitchShift(stdPitchFrq / recordingStdPitchFrq);
    return -int(std::floor(shift + 0.5 + 1e-9));
}

ScoreTabPage::ScoreTabPage(QWidget* parent)
    : QWidget(parent)
    , m_drag(tr("Empfindlichkeit"))
{
    setObjectName(QStringLiteral("tabPageScore"));
    auto* page = new QVBoxLayout(this);
    page->addWidget(createInstrumentationGroup());
    page->addWidget(createTranspKeyGroup());
    page->addWidget(createSensitivityGroup());
    page->addStretch();
    page->addWidget(createFootRow());
    // Runs after all four blocks exist, since it connects to the controls they create.
    connectControls();
    // With no document the page starts disabled, and refresh returns at once, so the controls keep
    // the values they were built with.
    adapt(nullptr, nullptr);
}

QGroupBox* ScoreTabPage::createInstrumentationGroup()
{
    auto* group = named(new QGroupBox(tr("Instrumentierung")), "groupBox_10");
    auto* layout = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    cbTemplate = named(new QComboBox, "cbTemplate");
    // Each template is added with its index as item data, and a separator goes in front of each
    // group start. The row index in the combo therefore differs from the template index, so
    // refresh and on_cbTemplate go through the item data instead.
    for (int i = 0; i < VoiceTable::TemplateCount; ++i) {
        if (VoiceTable::isTemplateGroupBegin(i))
            cbTemplate->insertSeparator(cbTemplate->count());
        cbTemplate->addItem(VoiceTable::templateName(i), i);
    }
    // The count includes the separators, so the whole list opens without a scroll bar.
    cbTemplate->setMaxVisibleItems(cbTemplate->count());
    hfTemplate = named(new HelpField(nullptr, true), "hfTemplate");
    hfTemplate->setMinimumSize(16, 16);
    hfTemplate->setHelpText(tr("<p>Wählen Sie ein Ensemble aus, für das die Noten arrangiert werden sollen. "
                               "Das kann anders als im Original sein.</p>"));
    row->addWidget(cbTemplate);
    row->addWidget(hfTemplate);
    row->addStretch();
    layout->addLayout(row);

    // Holds the clef and sound rows; refresh shows it only while the voice table has exactly one
    // voice.
    wiSingleVoice = named(new QWidget, "wiSingleVoice");
    auto* grid = new QGridLayout(wiSingleVoice);
    grid->setContentsMargins(0, 0, 0, 0);
    buClef = named(new QPushButton, "buClef");
    buSound = named(new QPushButton, "buSound");
    grid->addWidget(label("label_27", tr("&Schlüssel:"), buClef), 1, 0);
    grid->addWidget(buClef, 1, 1);
    grid->addWidget(label("label_28", tr("&Klang:"), buSound), 2, 0);
    grid->addWidget(buSound, 2, 1);
    layout->addWidget(wiSingleVoice);

    // The clef chooser lives in a menu host parented to the page; the chooser's close request
    // closes the host, and on_buClef adapts and opens it.
    m_clefMenu = new ClefMenu;
    m_clefMenuHost = MrvHelper::createWidgetMenuX(m_clefMenu, this);
    m_clefMenuHost->suppressAdaptGeomOnEachVis();
    connect(m_clefMenu, &ClefMenu::si_closeMenu, m_clefMenuHost, &QMenu::close);
    return group;
}

QGroupBox* ScoreTabPage::createTranspKeyGroup()
{
    auto* group = named(new QGroupBox(tr("Transponierung und Tonart")), "groupBox_2");
    auto* grid = new QGridLayout(group);
    spTransp = named(new QSpinBox, "spTransp");
    spTransp->setRange(-24, 24);
    // Without keyboard tracking the value is reported only when typing is confirmed or the arrows
    // are used, so typing 12 makes one transposition step, not one for 1 and another for 12.
    spTransp->setKeyboardTracking(false);
    auto* transpRow = new QHBoxLayout;
    transpRow->addWidget(spTransp);
    transpRow->addWidget(label("label_24", tr("Halbtöne")));
    transpRow->addStretch();
    grid->addWidget(label("label_23", tr("&Transponierung:"), spTransp), 0, 0);
    grid->addLayout(transpRow, 0, 1);

    cbKeyAccs = named(new QComboBox, "cbKeyAccs");
    cbKeyMajMin = named(new QComboBox, "cbKeyMajMin");
    auto* keyRow = new QHBoxLayout;
    keyRow->setSpacing(2);
    keyRow->addWidget(cbKeyAccs);
    keyRow->addWidget(label("label_26", QStringLiteral("-")));
    keyRow->addWidget(cbKeyMajMin);
    keyRow->addStretch();
    grid->addWidget(label("label_25", tr("To&nart:"), cbKeyAccs), 2, 0);
    grid->addLayout(keyRow, 2, 1);
    // The key group drives the two key combo boxes and reports a chosen key through si_keyChanged,
    // which on_keyChanged turns into an edit.
    m_keyGroup = new CMusicKeyGuiGroup(cbKeyAccs, cbKeyMajMin, this);
    return group;
}

QGroupBox* ScoreTabPage::createSensitivityGroup()
{
    auto* group = named(new QGroupBox(tr("Empfindlichkeit")), "groupBox_11");
    auto* layout = new QVBoxLayout(group);
    slVolThreshF = named(new MrvHelper::QSliderX(Qt::Horizontal), "slVolThreshF");
    slSharpness = named(new MrvHelper::QSliderX(Qt::Horizontal), "slSharpness");
    // The volume threshold slider works in positions that RecogSensitivityWidget maps to and from
    // volThreshF; the sharpness slider's value is stored as it is.
    RecogSensitivityWidget::configSliderForVolThreshF(slVolThreshF);
    RecogSensitivityWidget::configSliderForOnsetSharpness(slSharpness);
    layout->addWidget(label("label_7", tr("Lautstärkeschwelle:")));
    layout->addWidget(RecogSensitivityWidget::createSliderBlock(group, slVolThreshF, label("label_6", tr("weniger Töne")),
                                                                label("label_9", tr("mehr Töne"))));
    layout->addSpacing(6);
    layout->addWidget(label("label_8", tr("Details:")));
    layout->addWidget(RecogSensitivityWidget::createSliderBlock(group, slSharpness,
                                                                label("label_3", tr("nur grobe\nBewegungen")),
                                                                label("label_11", tr("jedes\nDetail"))));
    return group;
}

QWidget* ScoreTabPage::createFootRow()
{
    auto* foot = new QWidget;
    auto* row = new QHBoxLayout(foot);
    row->setContentsMargins(0, 0, 0, 0);
    buHelpScore = addHelpRow(row, QStringLiteral("buHelpScore"), QStringLiteral("tabScore"));
    lbTune = named(new QLabel(QStringLiteral("Stimmung: XXX.X Hz")), "lbTune");
    hfTune = named(new HelpField(nullptr, true), "hfTune");
    row->addWidget(lbTune);
    row->addWidget(hfTune);
    return foot;
}

void ScoreTabPage::connectControls()
{
    using P = ScoreTabPage;
    using S = MrvHelper::QSliderX;
    connect(cbTemplate, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &P::on_cbTemplate);
    connect(buClef, &QPushButton::clicked, this, &P::on_buClef);
    connect(buSound, &QPushButton::clicked, this, &P::on_buSound);
    connect(spTransp, QOverload<int>::of(&QSpinBox::valueChanged), this, &P::on_spTransp);
    connect(m_keyGroup, &CMusicKeyGuiGroup::si_keyChanged, this, &P::on_keyChanged);
    // Each slider reports its values, its press and its release separately; press and release
    // bracket the drag in m_drag.
    connect(slVolThreshF, &S::si_value3Changed, this, &P::_on_slVolThreshF_value);
    connect(slVolThreshF, &S::sliderPressed, this, &P::_on_slVolThreshF_pressed);
    connect(slVolThreshF, &S::sliderReleased, this, &P::_on_slVolThreshF_released);
    connect(slSharpness, &S::si_value3Changed, this, &P::_on_slSharpness_value);
    connect(slSharpness, &S::sliderPressed, this, &P::_on_slSharpness_pressed);
    connect(slSharpness, &S::sliderReleased, this, &P::_on_slSharpness_released);
}

// ---- Binding and refresh ---------------------------------------------------------------------

void ScoreTabPage::adapt(RecogDoc* doc, RecogView* view)
{
    // The document connection is redone only when the document changes, so calling adapt again
    // with the same document adds no second si_changed connection. Every connection from the old
    // document to this page is dropped.
    if (m_doc != doc) {
        if (m_doc)
            disconnect(m_doc, nullptr, this, nullptr);
        if (doc)
            connect(doc, &AbstractDoc::si_changed, this, &ScoreTabPage::on_docChanged);
    }
    m_doc = doc;
    m_view = view;
    // The drag helper is rebound on every call, also when only the view changed.
    m_drag.bind(doc, view);
    // A null document disables the whole page.
    setEnabled(doc);
    refresh();
}

void ScoreTabPage::setSoundManager(SoundManager* sound)
{
    m_sound = sound;
    refresh();
}

void ScoreTabPage::on_docChanged() { refresh(); }

void ScoreTabPage::refresh()
{
    if (!m_doc)
        return;
    const VoiceTable& voices = m_doc->voiceTable;
    const int t = voices.templateIndex();
    // A single voice that matches no template (index -1) shows as SingleVoiceTemplate, 10; with
    // more voices, -1 is passed on as it is.
    const int shown = voices.voiceCount == 1 && t == -1 ? SingleVoiceTemplate : t;
    MrvHelper::setCurrentDataBL(cbTemplate, shown, true);
    wiSingleVoice->setVisible(voices.voiceCount == 1);
    if (voices.voiceCount == 1)
        refreshSingleVoice();
    {
        // Each blocker sits in its own scope and ends with it. Here it keeps setValue from running
        // on_spTransp and pushing a new transposition step.
        const QSignalBlocker block(spTransp);
        spTransp->setValue(transpositionOfStdPitch(m_doc->stdPitchFrq, m_doc->onsetValues.stdPitchFrq()));
    }
    {
        // Blocking the key group keeps setKey from emitting si_keyChanged, which would run
        // on_keyChanged and create a key step.
        const QSignalBlocker block(m_keyGroup);
        m_keyGroup->setKey(m_doc->toneTable.key);
    }
    {
        const NeuroRecogParams& params = m_doc->toneTable.recogParams;
        // Both sliders are blocked so that setting their positions does not reach m_drag.change.
        const QSignalBlocker blockVol(slVolThreshF);
        const QSignalBlocker blockSharp(slSharpness);
        slVolThreshF->setValue(RecogSensitivityWidget::volThreshFToPos(slVolThreshF, params.volThreshF));
        slSharpness->setValue(params.sharpness);
    }
    refreshTuning();
}

void ScoreTabPage::refreshSingleVoice()
{
    // The clef comes from the view when one is bound; otherwise staff 0 is laid out from the voice
    // table's XML.
    const Clef clef = m_view ? m_view->clef(0) : layoutStaffClef(m_doc->voiceTable.xml(), 0);
    const QString clefName = MrvHelper::NoteLib::clefName(clef.code);
    buClef->setText(clefName.isEmpty() ? QStringLiteral("...") : clefName);
    QString first, second;
    // Without a sound manager or without voice sounds both texts stay empty and the button shows
    // the ellipsis; only the second text is shown.
    if (m_sound && !m_doc->voiceTable.voiceSounds.isEmpty())
        m_sound->formatScoreSoundSound(m_doc->voiceTable.voiceSounds[0], first, second);
    buSound->setText(second.isEmpty() ? QStringLiteral("...") : second);
}

void ScoreTabPage::refreshTuning()
{
    const double frq = m_doc->stdPitchFrq;
    // The label rounds the frequency to one decimal; the help field repeats that text next to the
    // form formatStdPitchFrq gives.
    const QString frqText = QStringLiteral("%1 Hz").arg(uiNumber(frq, 1));
    lbTune->setText(tr("Stimmung:") + QLatin1Char(' ') + frqText);
    hfTune->setHelpText(QStringLiteral("<p style='white-space:pre'>") + tr("Kammerton a'") + QStringLiteral("<br> = ")
                        + uiDecimals(formatStdPitchFrq(frq, QString())) + QStringLiteral("<br> = ") + frqText
                        + QStringLiteral("</p>")
                        + tr("<p>Sie können diesen Wert verwenden, wenn Sie Ihr Instrument zur Begleitung der "
                             "Aufnahme umstimmen wollen.</p>"));
}

// ---- Edits -----------------------------------------------------------------------------------

RecogSel ScoreTabPage::currentSel() const { return viewSelection(m_view); }

void ScoreTabPage::showSel(const RecogSel& sel) { showViewSelection(m_view, sel); }

void ScoreTabPage::on_cbTemplate()
{
    const QVariant data = cbTemplate->currentData();
    // An item without valid data, as when no row is current, makes no edit.
    if (!m_doc || !data.isValid())
        return;
    RecogSel sel = currentSel();
    // sel goes into the edit and comes back as the selection to show after it.
    m_doc->edits->replaceVoiceTab(VoiceTable::templateTab(data.toInt()), sel, tr("Instrumentierung"));
    showSel(sel);
    emit si_previewNow();
}

void ScoreTabPage::on_buClef()
{
    // Without a document the menu is adapted to no view.
    m_clefMenu->adapt(m_doc ? m_view.data() : nullptr, 0);
    execWidgetMenuTimeLock(buClef, m_clefMenuHost, true, 1);
}

void ScoreTabPage::on_buSound()
{
    if (!m_doc || !m_sound || m_doc->voiceTable.voiceSounds.isEmpty())
        return;
    // The menu works on a copy of voice 0's sound; only a choice it reports with true becomes an
    // edit.
    ScoreSoundSound sound = m_doc->voiceTable.voiceSounds[0];
    if (m_sound->trackSoundMenu(sound, buSound, false, true))
        applySound(sound);
}

void ScoreTabPage::applySound(const ScoreSoundSound& sound)
{
    // At least one voice is needed, as voice 0 is the one changed.
    if (!m_doc || m_doc->voiceTable.voiceCount < 1)
        return;
    // The edit replaces the whole voice-table XML, with a copy that differs from the document's
    // only in voice 0's sound. Unlike the template, transposition and key edits, this one asks for
    // no immediate preview.
    VoiceTable voices;
    voices.copyFrom(m_doc->voiceTable);
    voices.setVoiceSound(0, sound);
    RecogSel sel = currentSel();
    m_doc->editor->execOp(new RecogOpVoiceTabXml(m_doc, sel, voices.xml()), tr("Klang"), sel);
    showSel(sel);
}

void ScoreTabPage::on_spTransp(int nValue)
{
    if (!m_doc)
        return;
    // The reference pitch becomes the recording's tuning times the factor for -nValue semitones.
    // Example: nValue 3 gives the factor for -3, and transpositionOfStdPitch turns that back into
    // 3 when refresh runs.
    const double frq = pitchShiftToFrqFact(-nValue) * m_doc->onsetValues.stdPitchFrq();
    RecogSel sel = currentSel();
    m_doc->editor->execOp(new RecogOpStdPitchFrq(m_doc, sel, frq), tr("Transponierung"), sel);
    showSel(sel);
    emit si_previewNow();
}

void ScoreTabPage::on_keyChanged(CMusicKey key)
{
    if (!m_doc)
        return;
    RecogSel sel = currentSel();
    // The key edit starts from the current selection like the others and is named Tonart.
    m_doc->editor->execOp(new RecogOpMusicKey(m_doc, sel, key), tr("Tonart"), sel);
    showSel(sel);
    emit si_previewNow();
}

// ---- Sensitivity -----------------------------------------------------------------------------

void ScoreTabPage::_on_slVolThreshF_value(int nValue)
{
    // Each reported position is mapped back to a volThreshF value and applied through m_drag,
    // between the start at the press and the end at the release.
    m_drag.change([&](NeuroRecogParams& params) {
        params.volThreshF = RecogSensitivityWidget::posToVolThreshF(slVolThreshF, nValue);
    });
}

// Both sliders share one drag helper: it starts at the press and ends at the release.
void ScoreTabPage::_on_slVolThreshF_pressed() { m_drag.start(); }

void ScoreTabPage::_on_slVolThreshF_released() { m_drag.end(); }

void ScoreTabPage::_on_slSharpness_value(int nValue)
{
    // The sharpness value is stored unmapped.
    m_drag.change([&](NeuroRecogParams& params) { params.sharpness = nValue; });
}

void ScoreTabPage::_on_slSharpness_pressed() { m_drag.start(); }

void ScoreTabPage::_on_slSharpness_released() { m_drag.end(); }
