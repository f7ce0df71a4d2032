/*
 * Runs one voice's settings page in three stages. The constructor builds the form first, so every
 * control exists before it is connected. adapt binds the page to a view and document, then copies
 * the voice's stored values into the controls with their signals blocked. Each control slot sends
 * a changed copy of the voice's values through changeValues, which wraps the edit in one
 * RecogOpVoiceTabValuesDrag. The shared counter m_nesting lets a slider drag's many value changes
 * join the op opened on press. Switching recognition on or off uses its own op through
 * execSidePageOp, and the expanded state bypasses the editor entirely.
 */
#include "gui/workSurface/VoiceParamsWidget.h"

#include "gui/managers/Gui.h"
#include "gui/managers/IncludeIconProvider.h"
#include "gui/managers/MainWindow.h"
#include "gui/managers/messageBoxes.h"
#include "gui/recogView/RecogView.h"
#include "gui/workSurface/QuantWidget.h"
#include "gui/workSurface/RecogSensitivityWidget.h"
#include "gui/workSurface/sidePageEdit.h"
#include "gui/workSurface/tabPageTools.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogOpVoiceTabActive.h"
#include "kernel/recogDoc/RecogOpVoiceTabValuesDrag.h"
#include "mrvHelper/QSliderX.h"
#include "mrvHelper/Switch.h"
#include "music/CMusicChord.h"
#include "music/NoteLib.h"
#include "score/VoiceValuesUserData.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Creates a label owned by `parent` and gives it an object name, so it can be found like the other
// named controls.
QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Shows the item whose data is `data`; keeps the current item when none matches.
void selectData(QComboBox* box, int data)
{
    // findData gives -1 when no item carries `data`; the box then keeps its current item. For
    // example, a stored interval of 30 leaves the max-interval box unchanged, because that box
    // only holds 1 to 24.
    const int i = box->findData(data);
    if (i >= 0)
        box->setCurrentIndex(i);
}

// The list with the entry of `voice` replaced by `v`.
QVector<VoiceValues> withVoice(const QVector<VoiceValues>& all, int voice, const VoiceValues& v)
{
    // Builds a full copy instead of editing in place. When `voice` is outside 0..size-1 (e.g. -1),
    // no entry matches, so the result equals `all`.
    QVector<VoiceValues> result;
    result.reserve(all.size());
    for (int i = 0; i < all.size(); ++i)
        result.append(i == voice ? v : all.at(i));
    return result;
}

} // namespace

// Form building must come before the connect calls below, because they dereference the control
// pointers that buildForm assigns.
VoiceParamsWidget::VoiceParamsWidget(int voiceIndex, QWidget* parent)
    : MrvHelper::RubricContentWidget(parent)
    , m_voice(voiceIndex)
{
    VoiceValuesUserData::registerType();
    buildForm();
    // Collapsed before anything listens, so that the start state is never written to a voice.
    setRubricExpanded(false);
    setRubricToolTip(tr("Erkennungseinstellungen für diese Stimme"));
    setSaveRestoreExpEnabled(false);
    connect(this, &MrvHelper::RubricContentWidget::si_rubricExpandedChanged, this,
            &VoiceParamsWidget::on_rubricExpandedChanged);

    // The activation switch is made here rather than in buildForm and goes into the title bar, so
    // it is reachable while the rubric is collapsed.
    chkActive = new MrvHelper::Switch;
    chkActive->setObjectName(QStringLiteral("chkActive"));
    addRubricTitleElement(chkActive, false, false);

    using W = VoiceParamsWidget;
    using S = MrvHelper::Switch;
    // The chord controls all go to one slot that rereads all five chord fields. The slider's press
    // and release bracket its value changes, so that a drag becomes a single step.
    connect(chkActive, &S::toggled, this, &W::on_chkActive);
    connect(chkChords, &S::toggled, this, &W::on_chordsChanged);
    connect(chkChordsOnlyLongDur, &S::toggled, this, &W::on_chordsChanged);
    connect(spChordsMaxTones, qOverload<int>(&QSpinBox::valueChanged), this, &W::on_chordsChanged);
    connect(cbChordsMaxInterval, qOverload<int>(&QComboBox::currentIndexChanged), this, &W::on_chordsChanged);
    connect(cbChordsOnlyDurMin, qOverload<int>(&QComboBox::currentIndexChanged), this, &W::on_chordsChanged);
    connect(chkVolThreshF, &S::toggled, this, &W::on_chkVolThreshF);
    connect(slVolThreshF, &MrvHelper::QSliderX::si_value3Changed, this, &W::_on_slVolThreshF_value);
    connect(slVolThreshF, &MrvHelper::QSliderX::sliderPressed, this, &W::_on_slVolThreshF_pressed);
    connect(slVolThreshF, &MrvHelper::QSliderX::sliderReleased, this, &W::_on_slVolThreshF_released);
    connect(chkQuant, &S::toggled, this, &W::on_chkQuant);
    connect(wiQuant, &QuantWidget::si_quantChanged, this, &W::on_quantChanged);

    chkActive->setToolTip(
        tr("<p>Erkennung für diese Stimme aktiv?</p><p>Wenn <b>eingeschaltet</b> ist, werden die Töne dieser "
           "Stimme anhand der aktuellen <b>Erkennungseinstellungen</b> gebildet.</p><p>Sobald Sie einzelne Töne "
           "nachbearbeiten, geht der <b>Schalter aus</b> - das heißt: Die Töne dieser Stimme sind nun unter Ihrer "
           "direkten <b>manuellen Kontrolle</b>.</p><p><b>Wenn Sie den Schalter wieder aktivieren, geht Ihre "
           "Nachbearbeitung der Stimme verloren, und die Töne werden wieder durch die Erkennung ersetzt.</b></p>"));
    chkVolThreshF->setToolTip(tr("Andere Lautstärkeschwelle als oben?"));
    chkQuant->setToolTip(tr("Andere Quantisierung als oben?"));
    // Starts unbound, with no view, so that nothing is shown from a document before the owner
    // calls adapt.
    adapt(nullptr, 0);
}

// ---- Form ----

QFrame* VoiceParamsWidget::switchRow(MrvHelper::Switch*& sw, const char* name, const QString& text)
{
    // Assigns the new switch through `sw`, so the caller's member pointer is set. The trailing
    // stretch keeps the switch at the left.
    auto* frame = new QFrame(this);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    sw = new MrvHelper::Switch(text, frame);
    sw->setObjectName(QString::fromLatin1(name));
    row->addWidget(sw);
    row->addStretch();
    return frame;
}

QWidget* VoiceParamsWidget::indented(QWidget* content, const char* name)
{
    // Moves `content`, which buildForm creates without a parent, into a container behind a fixed
    // 15-pixel spacer. showValues shows or hides the container as a whole.
    auto* container = new QWidget(this);
    container->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(container);
    row->setContentsMargins(0, 0, 0, 0);
    row->addSpacerItem(new QSpacerItem(15, 1, QSizePolicy::Fixed, QSizePolicy::Minimum));
    content->setParent(container);
    row->addWidget(content);
    return container;
}

void VoiceParamsWidget::buildForm()
{
    // Builds three sections. Each one is a switch row followed by a block whose visibility
    // showValues ties to that switch.
    auto* layout = new QVBoxLayout(this);

    QFrame* chordsRow = switchRow(chkChords, "chkChords", tr("Akkorde"));
    chordsRow->setObjectName(QStringLiteral("frame"));
    layout->addWidget(chordsRow);
    auto* chords = new QWidget;
    auto* chordsColumn = new QVBoxLayout(chords);
    chordsColumn->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    spChordsMaxTones = new QSpinBox(chords);
    spChordsMaxTones->setObjectName(QStringLiteral("spChordsMaxTones"));
    spChordsMaxTones->setRange(2, 10);
    cbChordsMaxInterval = new QComboBox(chords);
    cbChordsMaxInterval->setObjectName(QStringLiteral("cbChordsMaxInterval"));
    // Each item's data is its interval number 1 to 24. selectData matches stored values against
    // this data, and on_chordsChanged reads it back.
    for (int n = 1; n <= 24; ++n)
        cbChordsMaxInterval->addItem(MrvHelper::NoteLib::transposIntervalShortName(unsigned(n), false), n);
    grid->addWidget(label(chords, "label_6", tr("Max-Tonzahl:")), 0, 0);
    grid->addWidget(spChordsMaxTones, 0, 1);
    grid->addWidget(label(chords, "label_7", tr("Max-Intervall:")), 1, 0);
    grid->addWidget(cbChordsMaxInterval, 1, 1);
    grid->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    chordsColumn->addLayout(grid);
    auto* longRow = new QHBoxLayout;
    chkChordsOnlyLongDur = new MrvHelper::Switch(chords);
    chkChordsOnlyLongDur->setObjectName(QStringLiteral("chkChordsOnlyLongDur"));
    cbChordsOnlyDurMin = new QComboBox(chords);
    cbChordsOnlyDurMin->setObjectName(QStringLiteral("cbChordsOnlyDurMin"));
    // The item data is the note value's denominator, shown as 1/1 to 1/32. It is the value stored
    // in chordsOnlyDurMin.
    for (int v : {1, 2, 4, 8, 16, 32})
        cbChordsOnlyDurMin->addItem(getIncludeIcon(CMusicChord::getNoteIconName(v)), tr("1/%1").arg(v), v);
    longRow->addWidget(chkChordsOnlyLongDur);
    longRow->addWidget(label(chords, "label_8", tr("Nur bei Tönen >=")));
    longRow->addWidget(cbChordsOnlyDurMin);
    longRow->addStretch();
    chordsColumn->addLayout(longRow);
    wiChordsContainer = indented(chords, "wiChordsContainer");
    layout->addWidget(wiChordsContainer);

    QFrame* volRow = switchRow(chkVolThreshF, "chkVolThreshF", tr("Spezielle Lautstärkeschwelle"));
    volRow->setObjectName(QStringLiteral("frame_2"));
    layout->addWidget(volRow);
    slVolThreshF = new MrvHelper::QSliderX(Qt::Horizontal, this);
    slVolThreshF->setObjectName(QStringLiteral("slVolThreshF"));
    // The slider is configured by the same class that supplies volThreshFToPos and
    // posToVolThreshF, so positions and factors map through one shared scale.
    RecogSensitivityWidget::configSliderForVolThreshF(slVolThreshF);
    wiVolThreshFContainer = RecogSensitivityWidget::createSliderBlock(
        this, slVolThreshF, label(this, "label_4", tr("weniger Töne")), label(this, "label_5", tr("mehr Töne")));
    wiVolThreshFContainer->setObjectName(QStringLiteral("wiVolThreshFContainer"));
    layout->addWidget(wiVolThreshFContainer);

    QFrame* quantRow = switchRow(chkQuant, "chkQuant", tr("Spezielle Quantisierung"));
    quantRow->setObjectName(QStringLiteral("frame_3"));
    layout->addWidget(quantRow);
    auto* quant = new QWidget;
    auto* quantRowLayout = new QHBoxLayout(quant);
    quantRowLayout->setContentsMargins(0, 0, 0, 0);
    wiQuant = new QuantWidget(quant);
    wiQuant->setObjectName(QStringLiteral("wiQuant"));
    wiQuant->setMinimumSize(32, 32);
    quantRowLayout->addWidget(wiQuant);
    quantRowLayout->addStretch();
    wiQuantContainer = indented(quant, "wiQuantContainer");
    layout->addWidget(wiQuantContainer);

    setTabOrder(chkChords, spChordsMaxTones);
    setTabOrder(spChordsMaxTones, cbChordsMaxInterval);
    setTabOrder(cbChordsMaxInterval, chkChordsOnlyLongDur);
    setTabOrder(chkChordsOnlyLongDur, cbChordsOnlyDurMin);
    setTabOrder(cbChordsOnlyDurMin, chkVolThreshF);
    setTabOrder(chkVolThreshF, slVolThreshF);
    setTabOrder(slVolThreshF, chkQuant);
}

// ---- Binding ----

bool VoiceParamsWidget::isBoundVoice() const
{
    // Bound only with a document and an index inside the voice values list.
    return m_doc && m_voice >= 0 && m_voice < m_doc->voiceTable.values().size();
}

void VoiceParamsWidget::adapt(RecogView* view, int /*changeFlags*/)
{
    // Returns early whenever bindSidePage declines this view for the recognition display mode.
    if (!bindSidePage(this, view, RecogView::DisplayRecog, m_view, m_doc))
        return;
    // Also requires the index to be below voiceCount, which can be smaller than the values list.
    // The page hides for a voice that does not currently exist.
    if (!isBoundVoice() || m_voice >= m_doc->voiceTable.voiceCount) {
        hide();
        return;
    }
    showValues(m_doc->voiceTable.values()[m_voice]);
}

void VoiceParamsWidget::showValues(const VoiceValues& v)
{
    // Every control write below happens with its signals blocked. Without the blockers, showing
    // values would fire the slots and record edits.
    const NeuroRecogVoice& recog = v.recog;
    // The title switch sits in the title bar and stays usable while the content is disabled.
    setEnabled(true);
    // Only direct children are switched. Their descendants follow the parent's enabled state, and
    // chkActive is skipped so recognition can be turned back on.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != chkActive)
            w->setEnabled(recog.active);

    const VoiceTable& voices = m_doc->voiceTable;
    const QColor color = voices.voiceColors.value(m_voice);
    setRubricTitle(voices.voiceName(m_voice));
    setRubricTitleStyle(QStringLiteral("QLabel { color: %1; }").arg(color.name(QColor::HexArgb)));
    {
        // Blocking this page's own signals keeps on_rubricExpandedChanged from writing the
        // restored state straight back into the document.
        const QSignalBlocker block(this);
        setRubricExpanded(VoiceValuesUserData::fromVariant(v.userData).expanded);
    }
    {
        const QSignalBlocker block(chkActive);
        chkActive->setChecked(recog.active);
        chkActive->setBrush(QBrush(color));
        chkActive->setBrushOff(QBrush(color));
        chkActive->update();
    }

    const QSignalBlocker b1(chkChords), b2(spChordsMaxTones), b3(cbChordsMaxInterval), b4(chkChordsOnlyLongDur),
        b5(cbChordsOnlyDurMin), b6(chkVolThreshF), b7(slVolThreshF), b8(chkQuant), b9(wiQuant);
    chkChords->setChecked(recog.chords);
    wiChordsContainer->setVisible(recog.chords);
    spChordsMaxTones->setValue(recog.chordsMaxTones);
    selectData(cbChordsMaxInterval, recog.chordsMaxInterval);
    chkChordsOnlyLongDur->setChecked(recog.chordsOnlyLongDur);
    selectData(cbChordsOnlyDurMin, recog.chordsOnlyDurMin);
    cbChordsOnlyDurMin->setEnabled(recog.chordsOnlyLongDur);

    // A negative factor means the voice uses the document-wide threshold; on_chkVolThreshF writes
    // -1.0 for that case. When the factor is negative, the slider keeps its previous position.
    const bool ownThresh = recog.volThreshF >= 0;
    chkVolThreshF->setChecked(ownThresh);
    wiVolThreshFContainer->setVisible(ownThresh);
    if (ownThresh)
        slVolThreshF->setValue(RecogSensitivityWidget::volThreshFToPos(slVolThreshF, recog.volThreshF));

    // A raster of 255 is read as "no own quantisation", and the quantisation widget then keeps its
    // previous setting.
    const bool ownQuant = v.quant.raster != 255;
    chkQuant->setChecked(ownQuant);
    wiQuantContainer->setVisible(ownQuant);
    if (ownQuant)
        wiQuant->setQuant(v.quant);
}

// ---- Expanded state ----

void VoiceParamsWidget::on_rubricExpandedChanged(bool bExp)
{
    if (!isBoundVoice())
        return;
    // GUI state only: stored with the next save, without a step or a modified flag.
    const QVector<VoiceValues>& values = m_doc->voiceTable.values();
    // Changes only the expanded flag inside the voice's user data and writes the whole list back
    // with withVoice.
    VoiceValues v = values.at(m_voice);
    VoiceValuesUserData data = VoiceValuesUserData::fromVariant(v.userData);
    data.expanded = bExp;
    v.userData = data.toVariant();
    m_doc->voiceTable.setValues(withVoice(values, m_voice, v));
}

// ---- Edit protocol ----

void VoiceParamsWidget::startOpValues()
{
    if (!m_doc)
        return;
    // Only the outermost start creates the op. For a drag, the press brings m_nesting to 1 and
    // opens the op. Each value change then raises it to 2, updates the op and drops it back to 1.
    // The release brings it to 0, and only then does endOp record one step.
    if (m_nesting == 0) {
        m_op = new RecogOpVoiceTabValuesDrag(m_doc, m_view ? m_view->selection() : RecogSel());
        m_doc->editor->startOp(m_op);
    }
    ++m_nesting;
}

void VoiceParamsWidget::updateOpValues(VoiceValues& values)
{
    // Does nothing without an open op. The op gets the complete values list with this voice
    // replaced, and the editor then returns the selection to show in the view.
    if (!m_doc || !m_op || !isBoundVoice())
        return;
    RecogSel sel;
    m_doc->editor->updateOp(m_op->change(withVoice(m_doc->voiceTable.values(), m_voice, values)), sel);
    showViewSelection(m_view, sel);
}

void VoiceParamsWidget::endOpValues(const QString& stepName)
{
    // An end without a matching start is ignored.
    if (m_nesting == 0)
        return;
    if (--m_nesting == 0) {
        // The pointer is cleared before endOp, because from startOp on the editor owns the op.
        m_op = nullptr;
        m_doc->editor->endOp(stepName);
    }
}

// Reads the voice's current stored values each time, so `edit` needs to set only the fields it
// changes.
template <class Edit> void VoiceParamsWidget::changeValues(const QString& stepName, Edit edit)
{
    if (!isBoundVoice())
        return;
    // The bound check above makes this index valid.
    VoiceValues v = m_doc->voiceTable.values()[m_voice];
    edit(v);
    startOpValues();
    updateOpValues(v);
    endOpValues(stepName);
}

// ---- Controls ----

void VoiceParamsWidget::on_chordsChanged()
{
    // Writes all five chord fields from the controls, whichever control fired. The stored chord
    // state then always matches the form.
    changeValues(tr("Akkorde"), [this](VoiceValues& v) {
        v.recog.chords = chkChords->isChecked();
        v.recog.chordsMaxTones = spChordsMaxTones->value();
        v.recog.chordsMaxInterval = cbChordsMaxInterval->currentData().toInt();
        v.recog.chordsOnlyLongDur = chkChordsOnlyLongDur->isChecked();
        v.recog.chordsOnlyDurMin = cbChordsOnlyDurMin->currentData().toInt();
    });
}

void VoiceParamsWidget::on_chkVolThreshF(bool bOn)
{
    // Switching on seeds the voice with the document's factor, or with 1.0 when there is no
    // document. Switching off stores -1.0, the "use document value" marker.
    const double docFactor = m_doc ? m_doc->toneTable.recogParams.volThreshF : 1.0;
    changeValues(tr("Lautstärkeschwelle"), [&](VoiceValues& v) { v.recog.volThreshF = bOn ? docFactor : -1.0; });
}

void VoiceParamsWidget::_on_slVolThreshF_value(int nValue)
{
    changeValues(tr("Lautstärkeschwelle"), [&](VoiceValues& v) {
        // nValue is a slider position; it is converted to a factor with the slider's own scale.
        // The info line shows the raw position as a percentage.
        v.recog.volThreshF = RecogSensitivityWidget::posToVolThreshF(slVolThreshF, nValue);
    });
    if (m_doc && g_pGui)
        g_pGui->showInfo(tr("Lautstärkeschwelle: %1%").arg(nValue));
}

// Opens the drag's op; the value changes during the drag only update it.
void VoiceParamsWidget::_on_slVolThreshF_pressed() { startOpValues(); }

// Closes the drag and records the whole drag as one step named after the threshold.
void VoiceParamsWidget::_on_slVolThreshF_released() { endOpValues(tr("Lautstärkeschwelle")); }

void VoiceParamsWidget::on_chkQuant(bool bOn)
{
    // Switching on copies the document's global quantisation as the starting point. Switching off
    // resets the voice through setGlob.
    const CQuantSettings docQuant = m_doc ? m_doc->toneTable.globalQuant : CQuantSettings();
    changeValues(tr("Quantisierung"), [&](VoiceValues& v) {
        if (bOn)
            v.quant = docQuant;
        else
            v.quant.setGlob();
    });
}

void VoiceParamsWidget::on_quantChanged(CQuantSettings quant)
{
    changeValues(tr("Quantisierung"), [&](VoiceValues& v) { v.quant = quant; });
}

// ---- Recognition on and off ----

void VoiceParamsWidget::on_chkActive(bool bOn)
{
    if (!isBoundVoice())
        return;
    // If canDo refuses, adapt puts the switch back to the stored state and no op runs.
    const RecogSel sel = m_view ? m_view->selection() : RecogSel();
    if (!RecogOpVoiceTabActive::canDo(m_doc, sel, m_voice, bOn)) {
        adapt(m_view, 0);
        return;
    }
    if (bOn) {
        // The switch shows the stored state while the user decides.
        adapt(m_view, 0);
        // Only switching on asks for confirmation; cancelling leaves the stored state that adapt
        // has already shown.
        const auto answer = showMsgBoxWarning(
            g_pGui ? static_cast<QWidget*>(g_pGui->mainWindow()) : nullptr, QString(),
            tr("Erkennung aktivieren"),
            tr("Durch Einschalten der Erkennung wird Ihre Nachbearbeitung dieser Stimme überschrieben."),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton);
        if (answer != QMessageBox::Ok)
            return;
    }
    // Turning recognition on or off is its own op, separate from the values drag, with a step name
    // for each direction.
    execSidePageOp(m_doc, m_view, new RecogOpVoiceTabActive(m_doc, sel, m_voice, bOn),
                   bOn ? tr("Erkennung anschalten") : tr("Erkennung ausschalten"));
}
