/*
 * Builds the layout page and binds most of its controls directly to the shared export settings.
 * The paper-size combo is handled by hand: a choice becomes page width and height, and a refresh
 * maps them back to an index. Every change is stored as a "Layout" step. Clicks and paper choices
 * also ask for an immediate preview, while typing and spinning wait for the pause.
 */
#include "gui/workSurface/LayoutTabPage.h"

#include "gui/workSurface/ExportSettingsEditor.h"
#include "gui/workSurface/exportPageSizes.h"
#include "gui/workSurface/tabPageTools.h"
#include "mrvHelper/GuiDataSync.h"
#include "mrvHelper/QSpinBoxX.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds a named spin box clamped to min..max, for example 1..999 bars per system.
MrvHelper::QSpinBoxX* spinBox(const char* name, int min, int max)
{
    auto* box = new MrvHelper::QSpinBoxX;
    box->setObjectName(name);
    box->setRange(min, max);
    return box;
}

QRadioButton* radio(const char* name, const QString& text)
{
    auto* button = new QRadioButton(text);
    button->setObjectName(name);
    return button;
}

} // namespace

LayoutTabPage::LayoutTabPage(ExportSettingsEditor* editor, QWidget* parent)
    : QWidget(parent)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("tabPageLayout"));
    // The controls must exist before bindControls registers them and before the signals are
    // connected. Calling on_refreshed last gives the combo and spin box their initial state.
    buildForm();
    bindControls();
    connect(cbPageFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &LayoutTabPage::on_cbPageFormat);
    connect(&m_editor->binding(), &MrvHelper::GuiDataSync::si_guiChanged, this, &LayoutTabPage::on_syncGuiChanged);
    connect(m_editor, &ExportSettingsEditor::si_refreshed, this, &LayoutTabPage::on_refreshed);
    on_refreshed();
}

void LayoutTabPage::buildForm()
{
    auto* page = new QVBoxLayout(this);

    auto* groupTitle = new QGroupBox(tr("Titel"));
    edTitle = new QLineEdit;
    edTitle->setObjectName(QStringLiteral("edTitle"));
    (new QVBoxLayout(groupTitle))->addWidget(edTitle);
    page->addWidget(groupTitle);

    auto* groupPaper = new QGroupBox(tr("Papierformat"));
    auto* paper = new QGridLayout(groupPaper);
    cbPageFormat = new QComboBox;
    cbPageFormat->setObjectName(QStringLiteral("cbPageFormat"));
    // The combo's index equals the position in exportPageSizes(), which on_cbPageFormat and
    // on_refreshed rely on.
    for (const QPageSize& size : exportPageSizes())
        cbPageFormat->addItem(size.name());
    rbPortrait = radio("rbPortrait", tr("Ho&chformat"));
    rbLandscape = radio("rbLandscape", tr("&Querformat"));
    paper->addWidget(cbPageFormat, 0, 0);
    paper->setColumnStretch(1, 1);
    paper->addWidget(rbPortrait, 0, 2);
    paper->addWidget(rbLandscape, 1, 2);
    paper->setColumnStretch(3, 1);
    bgrpOrientation = new QButtonGroup(this);
    bgrpOrientation->setObjectName(QStringLiteral("bgrpOrientation"));
    // Portrait gets id 0 and landscape id 1; the group is bound to the landscape setting.
    bgrpOrientation->addButton(rbPortrait, 0);
    bgrpOrientation->addButton(rbLandscape, 1);
    page->addWidget(groupPaper);

    auto* groupBars = new QGroupBox(tr("Takte je System"));
    auto* bars = new QVBoxLayout(groupBars);
    bars->setSpacing(4);
    rbFillOpt = radio("rbFillOpt", tr("&Optimale Füllung"));
    rbFillUniform = radio("rbFillUniform", tr("&Einheitlich"));
    spBarsPerSys = spinBox("spBarsPerSys", 1, 999);
    auto* rowOpt = new QHBoxLayout;
    rowOpt->addWidget(rbFillOpt);
    rowOpt->addStretch();
    auto* rowUniform = new QHBoxLayout;
    rowUniform->addWidget(rbFillUniform);
    rowUniform->addWidget(spBarsPerSys);
    rowUniform->addStretch();
    bars->addLayout(rowOpt);
    bars->addLayout(rowUniform);
    bgrpFill = new QButtonGroup(this);
    bgrpFill->setObjectName(QStringLiteral("bgrpFill"));
    // Optimal filling gets id 0 and uniform filling id 1. The group is bound to uniformBars, which
    // also decides whether spBarsPerSys is enabled.
    bgrpFill->addButton(rbFillOpt, 0);
    bgrpFill->addButton(rbFillUniform, 1);
    page->addWidget(groupBars);

    auto* groupDist = new QGroupBox(tr("Abstände"));
    auto* dist = new QGridLayout(groupDist);
    dist->setVerticalSpacing(4);
    // The extra distances may be negative, from -99 to 99.
    spSysDistTop1 = spinBox("spSysDistTop1", -99, 99);
    spSysDistBetween = spinBox("spSysDistBetween", -99, 99);
    auto* labelTop = new QLabel(tr("Vor dem e&rsten System:"));
    auto* labelBetween = new QLabel(tr("&Zwischen Systemen:"));
    labelTop->setBuddy(spSysDistTop1);
    labelBetween->setBuddy(spSysDistBetween);
    dist->addWidget(labelTop, 0, 0);
    dist->addWidget(spSysDistTop1, 0, 1);
    dist->addWidget(labelBetween, 1, 0);
    dist->addWidget(spSysDistBetween, 1, 1);
    dist->setColumnStretch(2, 1);
    page->addWidget(groupDist);

    auto* groupAids = new QGroupBox(tr("Lesehilfen"));
    auto* aids = new QVBoxLayout(groupAids);
    chkPageNumbers = new QCheckBox(tr("&Seitenzahlen"));
    chkPageNumbers->setObjectName(QStringLiteral("chkPageNumbers"));
    chkBarNumbers = new QCheckBox(tr("Takt&nummern"));
    chkBarNumbers->setObjectName(QStringLiteral("chkBarNumbers"));
    aids->addWidget(chkPageNumbers);
    aids->addWidget(chkBarNumbers);
    page->addWidget(groupAids);

    page->addStretch();
    buHelpLayout = addHelpRow(page, QStringLiteral("buHelpLayout"), QStringLiteral("tabLayout"));
}

// All pages share one binding, so these items sit in it alongside the other pages' items.
void LayoutTabPage::bindControls()
{
    MrvHelper::GuiDataSync& sync = m_editor->binding();
    RecogExportSettings& s = m_editor->settings();
    sync.addItem(edTitle, &s.title);
    sync.addItem(bgrpOrientation, &s.landscape);
    sync.addItem(bgrpFill, &s.uniformBars);
    sync.addItem(spBarsPerSys, &s.barsPerSystem);
    sync.addItem(spSysDistTop1, &s.extraDistFirst);
    sync.addItem(spSysDistBetween, &s.extraDistBetween);
    sync.addItem(chkPageNumbers, &s.pageNumbers);
    sync.addItem(chkBarNumbers, &s.barNumbers);
}

// The binding signals changes of every page's controls. This filter keeps the page from storing a
// "Layout" step for another page's edit.
bool LayoutTabPage::isOwnItem(QObject* item) const
{
    return item == edTitle || item == bgrpOrientation || item == bgrpFill || item == spBarsPerSys ||
           item == spSysDistTop1 || item == spSysDistBetween || item == chkPageNumbers || item == chkBarNumbers;
}

void LayoutTabPage::on_syncGuiChanged(QObject* pItem)
{
    if (!isOwnItem(pItem))
        return;
    m_editor->store(tr("Layout"));
    // Typing and spinning wait for the preview's pause; a click shows its effect at once.
    if (!qobject_cast<QLineEdit*>(pItem) && !qobject_cast<QAbstractSpinBox*>(pItem))
        emit m_editor->si_previewNow();
}

void LayoutTabPage::on_cbPageFormat(int nInd)
{
    // An index of -1, as when the combo is emptied, or one beyond the list changes nothing.
    if (nInd < 0 || nInd >= exportPageSizes().size())
        return;
    // Sizes are kept in hundredths of a millimetre. Both dimensions are written before the single
    // store, so they form one undo step.
    const QSizeF size = pageSizeHundredthsMm(exportPageSizes()[nInd]);
    m_editor->settings().pageWidth = size.width();
    m_editor->settings().pageHeight = size.height();
    m_editor->store(tr("Layout"));
    emit m_editor->si_previewNow();
}

void LayoutTabPage::on_refreshed()
{
    setEnabled(m_editor->doc());
    const RecogExportSettings& s = m_editor->settings();
    {
        // Blocked so that setting the index from the stored size does not call on_cbPageFormat and
        // store a step.
        const QSignalBlocker block(cbPageFormat);
        cbPageFormat->setCurrentIndex(exportPageSizeIndex(s.pageWidth, s.pageHeight));
    }
    // The bar count applies only when filling is uniform.
    spBarsPerSys->setEnabled(s.uniformBars);
}
