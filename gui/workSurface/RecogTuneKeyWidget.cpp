/*
 * Side page for the document's tuning and key. adapt binds it to the recognition view and shows
 * the tuning analysed from the onsets. It shows the document's standard pitch twice: as semitones
 * counted from that analysed value, and in hertz. The document's key appears in a
 * CMusicKeyGuiGroup over two combo boxes. A spin box change becomes a RecogOpStdPitchFrq with the
 * new frequency, and a key change becomes a RecogOpMusicKey; both run through execSidePageOp with
 * the view's selection.
 */
#include "gui/workSurface/RecogTuneKeyWidget.h"

#include "gui/managers/HelpField.h"
#include "gui/managers/guiTools.h"
#include "gui/recogView/RecogView.h"
#include "gui/workSurface/CMusicKeyGuiGroup.h"
#include "gui/workSurface/ScoreTabPage.h"
#include "gui/workSurface/sidePageEdit.h"
#include "gui/workSurface/tabPageTools.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogOpMusicKey.h"
#include "kernel/recogDoc/RecogOpStdPitchFrq.h"
#include "mrvHelper/QSpinBoxX.h"
#include "wave/CWaveSpectrum.h"
#include "wave/pitchTools.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QHBoxLayout* indentedRow()
{
    auto* row = new QHBoxLayout;
    row->addSpacerItem(new QSpacerItem(15, 1, QSizePolicy::Fixed, QSizePolicy::Minimum));
    return row;
}

} // namespace

RecogTuneKeyWidget::RecogTuneKeyWidget(QWidget* parent) : MrvHelper::RubricContentWidget(parent)
{
    buildForm();
    setRubricTitle(tr("Stimmung und Tonart"));
    setRubricExpanded(true);
    setRubricToolTip(tr("Stimmung und Tonart einstellen"));
    // Two octaves either way from the analysed tuning.
    spTuneSemitones->setRange(-24, 24);
    // A typed value counts once confirmed; every intermediate digit would be a transposition.
    spTuneSemitones->setKeyboardTracking(false);
    connect(spTuneSemitones, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &RecogTuneKeyWidget::on_spTuneSemitones);
    // The page never reads the two key combo boxes itself; it sets and receives the key only
    // through the group.
    m_keyGroup = new CMusicKeyGuiGroup(cbKeyAccs, cbKeyMajMin, this);
    connect(m_keyGroup, &CMusicKeyGuiGroup::si_keyChanged, this, &RecogTuneKeyWidget::on_keyChanged);
    hfTune->setHelpText(QStringLiteral(
        "<p>HT = Halbtöne</p><p>Indem Sie die Stimmung ändern, können Sie das gesamte Notenbild transponieren.</p>"));
    adapt(nullptr, 0);
}

void RecogTuneKeyWidget::buildForm()
{
    auto* column = new QVBoxLayout(this);

    auto* tuneTitle = new QHBoxLayout;
    tuneTitle->addWidget(label(this, "label_6", tr("<b>Stimmung:</b>")));
    tuneTitle->addWidget(label(this, "label_2", tr("Kammerton a'")));
    tuneTitle->addStretch();
    hfTune = new HelpField(this);
    hfTune->setObjectName(QStringLiteral("hfTune"));
    hfTune->setMinimumSize(16, 16);
    tuneTitle->addWidget(hfTune);
    column->addLayout(tuneTitle);

    auto* semitones = indentedRow();
    semitones->addWidget(label(this, "label_10", QStringLiteral("=")));
    // Placeholder texts, replaced in adapt by the analysed tuning and the standard pitch once a
    // view is bound.
    lbTuneSemitones = label(this, "lbTuneSemitones", QStringLiteral("440 Hz + X.XX HT"));
    semitones->addWidget(lbTuneSemitones);
    semitones->addWidget(label(this, "label_12", QStringLiteral("+")));
    spTuneSemitones = new MrvHelper::QSpinBoxX(this);
    spTuneSemitones->setObjectName(QStringLiteral("spTuneSemitones"));
    semitones->addWidget(spTuneSemitones);
    semitones->addWidget(label(this, "label_13", tr("HT")));
    semitones->addStretch();
    column->addLayout(semitones);

    auto* frq = indentedRow();
    frq->addWidget(label(this, "label_3", QStringLiteral("=")));
    lbTuneFrq = label(this, "lbTuneFrq", QStringLiteral("XXX.X Hz"));
    frq->addWidget(lbTuneFrq);
    frq->addStretch();
    column->addLayout(frq);

    column->addWidget(label(this, "label", tr("<b>Tonart:</b>")));
    auto* key = indentedRow();
    auto* keyBoxes = new QHBoxLayout;
    keyBoxes->setSpacing(2);
    cbKeyAccs = new QComboBox(this);
    cbKeyAccs->setObjectName(QStringLiteral("cbKeyAccs"));
    cbKeyMajMin = new QComboBox(this);
    cbKeyMajMin->setObjectName(QStringLiteral("cbKeyMajMin"));
    keyBoxes->addWidget(cbKeyAccs);
    keyBoxes->addWidget(label(this, "label_4", QStringLiteral("-")));
    keyBoxes->addWidget(cbKeyMajMin);
    key->addLayout(keyBoxes);
    key->addStretch();
    column->addLayout(key);
}

void RecogTuneKeyWidget::adapt(RecogView* view, int /*changeFlags*/)
{
    if (!bindSidePage(this, view, RecogView::DisplayRecog, m_view, m_doc))
        return;
    // The analysed tuning is the reference for the spin box, both here and in on_spTuneSemitones,
    // so the displayed value and the applied shift agree.
    const double analysed = m_doc->onsetValues.stdPitchFrq();
    lbTuneSemitones->setText(uiDecimals(formatStdPitchFrq(analysed, tr("HT"))));
    {
        const QSignalBlocker block(spTuneSemitones);
        // The shift is counted upwards here, the transposition of the score tab downwards.
        spTuneSemitones->setValue(-transpositionOfStdPitch(m_doc->stdPitchFrq, analysed));
    }
    // One decimal, matching the placeholder's format.
    lbTuneFrq->setText(tr("%1 Hz").arg(uiNumber(m_doc->stdPitchFrq, 1)));
    // Blocked so that showing the stored key does not come back as a key change and a new step.
    const QSignalBlocker block(m_keyGroup);
    m_keyGroup->setKey(m_doc->toneTable.key);
}

void RecogTuneKeyWidget::on_spTuneSemitones(int nValue)
{
    if (!m_doc)
        return;
    // Counted from the analysed tuning, whatever the standard pitch was before.
    const double frq = m_doc->onsetValues.stdPitchFrq() * pitchShiftToFrqFact(nValue);
    // Every confirmed spin box value is its own step, since keyboard tracking is off and each
    // valueChanged creates a new operation.
    execSidePageOp(m_doc, m_view, new RecogOpStdPitchFrq(m_doc, viewSelection(m_view), frq), tr("Stimmung"));
}

void RecogTuneKeyWidget::on_keyChanged(CMusicKey key)
{
    // Before the first binding there is no document, and the key change is dropped.
    if (!m_doc)
        return;
    execSidePageOp(m_doc, m_view, new RecogOpMusicKey(m_doc, viewSelection(m_view), key), tr("Tonart"));
}
