/*
 * Builds the export dialog in code, binds its controls to a settings copy through a GuiDataSync,
 * and keeps a live score preview from a RecogExport object. Each edit writes into the copy, names
 * the changed widget to the binder and asks for a refresh. on_updateGui then writes the unbound
 * fields back, passes the settings to the exporter and, if the exporter wants a new score, starts
 * a pause timer; clicks rebuild the preview at once instead. On OK the target is checked, the
 * preview brought up to date and saved. openAndStore turns an accepted, changed copy into one
 * editor operation.
 */
#include "gui/dialogs/RecogExportDlg.h"

#include "gui/managers/App.h"
#include "gui/managers/DesktopOpener.h"
#include "gui/managers/HelpField.h"
#include "gui/managers/WaitCursor.h"
#include "gui/managers/guiConstants.h"
#include "gui/managers/guiTools.h"
#include "gui/managers/messageBoxes.h"
#include "gui/recogView/RecogView.h"
#include "gui/workSurface/ScoreMiniPreview.h"
#include "gui/workSurface/exportPageSizes.h"
#include "gui/workSurface/tabPageTools.h"
#include "identity.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogExport.h"
#include "kernel/recogDoc/RecogOpRecogExportSett.h"
#include "mrvHelper/GuiDataSync.h"
#include "mrvHelper/QSpinBoxX.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// This dialog's keys sit under this group, e.g. the geometry and openAfterExport entries written
// below.
const QString kSettingsGroup = SETTINGS_DIALOGS + QStringLiteral("/RecogExportDlg");
// Pause after the last change before the preview is rebuilt; each new change restarts the timer.
const int kPreviewPauseMs = 500;

// Page sizes and margins are stored in 1/100 mm and shown in mm, stepping by 1 mm.
MrvHelper::QDoubleSpinBoxX* lengthBox(const char* name)
{
    auto* box = named(new MrvHelper::QDoubleSpinBoxX(nullptr, 0.01), name);
    // The range is in stored hundredths: 1 to 99999 covers 0.01 mm to 999.99 mm.
    box->setRange(1, 99999);
    box->setSingleStep(100);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

QSpinBox* intBox(const char* name, int min, int max)
{
    auto* box = named(new QSpinBox, name);
    box->setRange(min, max);
    return box;
}

QRadioButton* radio(const char* name, const QString& text)
{
    return named(new QRadioButton(text), name);
}

QButtonGroup* buttonGroup(QObject* parent, const char* name, const QVector<QAbstractButton*>& buttons)
{
    auto* group = named(new QButtonGroup(parent), name);
    // Ids follow the order of the list, starting at 0, so the id of a checked button is its
    // position, e.g. 1 for rbLandscape.
    for (int id = 0; id < buttons.size(); ++id)
        group->addButton(buttons[id], id);
    return group;
}

// A label with its buddy in the next column of a grid row.
void addLabelled(QGridLayout* grid, int row, int column, const QString& text, QWidget* field)
{
    auto* label = new QLabel(text);
    // The buddy lets the label's & shortcut move the focus to the field.
    label->setBuddy(field);
    grid->addWidget(label, row, column);
    grid->addWidget(field, row, column + 1);
}

} // namespace

RecogExportDlg::RecogExportDlg(RecogDoc* doc, RecogExportSettings* settings, QWidget* parent)
    : QDialog(parent)
    , m_doc(doc)
    , m_settings(settings)
    , m_exporter(new RecogExport)
    , m_binding(new MrvHelper::GuiDataSync)
    , m_previewTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("RecogExportDlg"));
    // Single-shot, so a run of changes ends in one rebuild once the changes pause.
    m_previewTimer->setSingleShot(true);
    connect(m_previewTimer, &QTimer::timeout, this, &RecogExportDlg::updatePreview);

    // Order matters: buildForm creates the widgets that setTexts, bindControls and the connections
    // below all use.
    buildForm();
    setTexts();
    showHelpFieldAuto(this);
    bindControls();

    connect(edFileName, &QLineEdit::textEdited, this, &RecogExportDlg::on_edFileName);
    connect(buFileName, &QPushButton::clicked, this, &RecogExportDlg::on_buFileName);
    connect(cbPageFormat, QOverload<int>::of(&QComboBox::activated), this, &RecogExportDlg::on_cbPageFormat);
    for (MrvHelper::QDoubleSpinBoxX* box : {dspMarginTop, dspMarginBottom, dspMarginLeft, dspMarginRight})
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &RecogExportDlg::on_marginsChanged);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &RecogExportDlg::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &RecogExportDlg::reject);
    connect(m_binding, &MrvHelper::GuiDataSync::si_updateGui, this, &RecogExportDlg::on_updateGui);
    connect(m_binding, &MrvHelper::GuiDataSync::si_guiChanged, this, &RecogExportDlg::on_syncGuiChanged);
    // This first refresh also hands the settings to the exporter through on_updateGui, which
    // updatePreview needs just after.
    m_binding->updateGui();

    updatePreview();
    readSettings();
    // sizeHint gives the default size; readGeometry overrides it when a saved geometry exists.
    resize(sizeHint());
    readGeometry();
}

RecogExportDlg::~RecogExportDlg()
{
    // The binder and the exporter are created without a parent, so they are deleted here by hand.
    delete m_binding;
    // The preview may show a score of the engine, which closes its scores when it ends.
    viewPreview->changeDoc(nullptr);
    delete m_exporter;
}

bool RecogExportDlg::openAndStore(RecogDoc* doc, RecogView* view, QWidget* parent)
{
    if (!doc)
        return false;
    // The dialog edits a local copy; the document changes only below, and only when the copy was
    // accepted and differs from the current settings.
    RecogExportSettings settings = doc->exportSettings;
    {
        RecogExportDlg dialog(doc, &settings, parent);
        // The dialog lives in its own block, so it is destroyed and its preview released before
        // the document is changed.
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // An unchanged copy leaves the document untouched and returns false.
    if (settings == doc->exportSettings)
        return false;
    // The view's selection is taken before the operation and shown again after it.
    RecogSel sel = viewSelection(view);
    doc->editor->execOp(new RecogOpRecogExportSett(doc, sel, settings),
                        QCoreApplication::translate("RecogExportDlg", "Exporteinstellungen"), sel);
    showViewSelection(view, sel);
    return true;
}

// ---- Form ------------------------------------------------------------------------------------

void RecogExportDlg::buildForm()
{
    tabMain = named(new QTabWidget, "tabMain");
    // With the scroll buttons off, every tab title stays visible.
    tabMain->setUsesScrollButtons(false);
    tabMain->addTab(buildFilePage(), tr("Datei"));
    tabMain->addTab(buildLayoutPage(), tr("Layout"));
    tabMain->addTab(buildSystemsPage(), tr("Systemaufteilung"));
    tabMain->addTab(buildTempoPage(), tr("Tempo"));
    tabMain->setCurrentIndex(0);

    viewPreview = named(new ScoreMiniPreview, "viewPreview");
    auto* previewColumn = new QVBoxLayout;
    auto* previewTitle = new QLabel(tr("<b>Vorschau</b>"));
    previewTitle->setAlignment(Qt::AlignCenter);
    previewColumn->addWidget(previewTitle);
    previewColumn->addWidget(viewPreview, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(tabMain);
    // The preview column takes the stretch, so widening the dialog widens the preview rather than
    // the tabs.
    top->addLayout(previewColumn, 1);

    chkOpenAfterExport = named(new QCheckBox(tr("Datei &öffnen nach dem Export")), "chkOpenAfterExport");
    hfDlg = named(new HelpField, "hfDlg");
    buttonBox = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel), "buttonBox");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkOpenAfterExport);
    bottom->addStretch();
    bottom->addWidget(hfDlg);
    bottom->addWidget(buttonBox);

    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(bottom);

    // The tab bar comes first, then the explicit chain below; each pair makes the later widget
    // follow the earlier one.
    QWidget::setTabOrder(tabMain, edFileName);
    QWidget* order[] = {edFileName,      buFileName,        rbFormatMrvXML,   rbFormatMusicXML, rbFormatPDF,
                        edTitle,         cbPageFormat,      dspPageW,         dspPageH,         rbPortrait,
                        rbLandscape,     dspMarginTop,      dspMarginBottom,  dspMarginLeft,    dspMarginRight,
                        chkPageNumbers,  chkBarNumbers,     rbFillOpt,        rbFillUniform,    spBarsPerSys,
                        spSysDistTop1,   spSysDistBetween,  rbTempoUniform,   rbTempoDynamic,   chkOpenAfterExport,
                        viewPreview};
    // Starts at 1 so that each widget is linked to its predecessor: 25 links for 26 widgets.
    for (size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

QWidget* RecogExportDlg::buildFilePage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);

    auto* groupName = new QGroupBox(tr("&Dateiname"));
    auto* nameRow = new QHBoxLayout(groupName);
    edFileName = named(new QLineEdit, "edFileName");
    buFileName = named(new QPushButton(QStringLiteral("...")), "buFileName");
    // The button width is capped at its text width plus 20 pixels, so the file-name field takes
    // the rest of the row.
    buFileName->setMaximumWidth(buFileName->fontMetrics().horizontalAdvance(buFileName->text()) + 20);
    nameRow->addWidget(edFileName);
    nameRow->addWidget(buFileName);
    column->addWidget(groupName);

    auto* groupFormat = new QGroupBox(tr("Format"));
    auto* formats = new QGridLayout(groupFormat);
    rbFormatMrvXML = radio("rbFormatMrvXML", tr("&morvane (MrvXML)"));
    rbFormatMusicXML = radio("rbFormatMusicXML", tr("&MusicXML"));
    rbFormatPDF = radio("rbFormatPDF", tr("&PDF"));
    hfFormatMrvXML = named(new HelpField, "hfFormatMrvXML");
    hfFormatMusicXML = named(new HelpField, "hfFormatMusicXML");
    hfFormatPDF = named(new HelpField, "hfFormatPDF");
    const QVector<QAbstractButton*> buttons = {rbFormatMrvXML, rbFormatMusicXML, rbFormatPDF};
    HelpField* const helps[] = {hfFormatMrvXML, hfFormatMusicXML, hfFormatPDF};
    for (int row = 0; row < buttons.size(); ++row) {
        formats->addWidget(buttons[row], row, 0);
        formats->addWidget(helps[row], row, 1);
    }
    // An empty third column takes the extra width, which keeps the buttons and help fields on the
    // left.
    formats->setColumnStretch(2, 1);
    bgrpFormat = buttonGroup(this, "bgrpFormat", buttons);
    column->addWidget(groupFormat);
    column->addStretch();
    return page;
}

QWidget* RecogExportDlg::buildLayoutPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);

    auto* groupTitle = new QGroupBox(tr("&Titel"));
    edTitle = named(new QLineEdit, "edTitle");
    (new QVBoxLayout(groupTitle))->addWidget(edTitle);
    column->addWidget(groupTitle);

    auto* groupPaper = new QGroupBox(tr("Papierformat"));
    auto* paper = new QGridLayout(groupPaper);
    cbPageFormat = named(new QComboBox, "cbPageFormat");
    // The rows follow the order of exportPageSizes(), which on_cbPageFormat relies on when it maps
    // a row back to a size.
    for (const QPageSize& size : exportPageSizes())
        cbPageFormat->addItem(size.name());
    dspPageW = lengthBox("dspPageW");
    dspPageH = lengthBox("dspPageH");
    rbPortrait = radio("rbPortrait", tr("Ho&chformat"));
    rbLandscape = radio("rbLandscape", tr("&Querformat"));
    paper->addWidget(cbPageFormat, 0, 0, 1, 2);
    addLabelled(paper, 1, 0, tr("&Breite:"), dspPageW);
    addLabelled(paper, 2, 0, tr("&Höhe:"), dspPageH);
    paper->addWidget(rbPortrait, 1, 2);
    paper->addWidget(rbLandscape, 2, 2);
    bgrpOrientation = buttonGroup(this, "bgrpOrientation", {rbPortrait, rbLandscape});
    column->addWidget(groupPaper);

    auto* groupMargins = new QGroupBox(tr("Ränder"));
    auto* margins = new QGridLayout(groupMargins);
    dspMarginTop = lengthBox("dspMarginTop");
    dspMarginBottom = lengthBox("dspMarginBottom");
    dspMarginLeft = lengthBox("dspMarginLeft");
    dspMarginRight = lengthBox("dspMarginRight");
    addLabelled(margins, 0, 0, tr("&Oben:"), dspMarginTop);
    addLabelled(margins, 1, 0, tr("&Unten:"), dspMarginBottom);
    addLabelled(margins, 0, 2, tr("&Links:"), dspMarginLeft);
    addLabelled(margins, 1, 2, tr("&Rechts:"), dspMarginRight);
    column->addWidget(groupMargins);

    auto* groupAids = new QGroupBox(tr("Lesehilfen"));
    auto* aids = new QVBoxLayout(groupAids);
    chkPageNumbers = named(new QCheckBox(tr("&Seitenzahlen")), "chkPageNumbers");
    chkBarNumbers = named(new QCheckBox(tr("Takt&nummern")), "chkBarNumbers");
    aids->addWidget(chkPageNumbers);
    aids->addWidget(chkBarNumbers);
    column->addWidget(groupAids);
    column->addStretch();
    return page;
}

QWidget* RecogExportDlg::buildSystemsPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);

    auto* groupBars = new QGroupBox(tr("Takte je System"));
    auto* bars = new QGridLayout(groupBars);
    rbFillOpt = radio("rbFillOpt", tr("&Optimale Füllung"));
    rbFillUniform = radio("rbFillUniform", tr("&Einheitlich"));
    // 1 to 999 bars per system; the box is enabled only with the uniform fill choice (see
    // on_updateGui).
    spBarsPerSys = intBox("spBarsPerSys", 1, 999);
    bars->addWidget(rbFillOpt, 0, 0);
    bars->addWidget(rbFillUniform, 1, 0);
    bars->addWidget(spBarsPerSys, 1, 1);
    bars->setColumnStretch(2, 1);
    bgrpFill = buttonGroup(this, "bgrpFill", {rbFillOpt, rbFillUniform});
    column->addWidget(groupBars);

    auto* groupDist = new QGroupBox(tr("Zusätzliche Abstände"));
    auto* dist = new QGridLayout(groupDist);
    // The extra distances range from -99 to 99 and may be negative.
    spSysDistTop1 = intBox("spSysDistTop1", -99, 99);
    spSysDistBetween = intBox("spSysDistBetween", -99, 99);
    addLabelled(dist, 0, 0, tr("Vor dem &ersten System:"), spSysDistTop1);
    addLabelled(dist, 1, 0, tr("&Zwischen Systemen:"), spSysDistBetween);
    hfDist = named(new HelpField, "hfDist");
    dist->addWidget(hfDist, 0, 2);
    dist->setColumnStretch(3, 1);
    column->addWidget(groupDist);
    column->addStretch();
    return page;
}

QWidget* RecogExportDlg::buildTempoPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* group = new QGroupBox(tr("Tempo"));
    auto* tempo = new QVBoxLayout(group);
    rbTempoUniform = radio("rbTempoUniform", tr("&Gleichförmig (Mittelwert des Originals)"));
    rbTempoDynamic = radio("rbTempoDynamic", tr("Mit &Schwankungen (wie Original)"));
    tempo->addWidget(rbTempoUniform);
    tempo->addWidget(rbTempoDynamic);
    bgrpTempo = buttonGroup(this, "bgrpTempo", {rbTempoUniform, rbTempoDynamic});
    column->addWidget(group);
    column->addStretch();
    return page;
}

void RecogExportDlg::setTexts()
{
    setWindowTitle(tr("Notenexport"));
    hfDlg->setHelpText(
        tr("<h3>Hinweise:</h3><p>- Alle <b>Exporteinstellungen</b> werden in der <b>sonarium-Projektdatei</b> mit "
           "abgespeichert. Sie können also später ohne Probleme einen identischen Export wiederholen.</p><p>- Die "
           "<b>Größe der Noten</b> (Notenlinienabstand) stellen Sie unter 'Stimmen einrichten' (Spalte "
           "'Notenlinien') ein.</p>"));
    hfFormatMrvXML->setHelpText(
        tr("<p>Zum Weiterbearbeiten im Notensatzprogramm morvane und in den anderen morvane-Programmen</p>"));
    hfFormatMusicXML->setHelpText(tr("<p>Zur Weiterverwendung mit Software anderer Hersteller</p>"));
    hfFormatPDF->setHelpText(tr("<p>Zum Ausdrucken</p>"));
    hfDist->setHelpText(
        tr("<p>Diese Abstände wirken zusätzlich zu denen, die Sie unter 'Stimmen einrichten' einstellen.</p>"));
}

void RecogExportDlg::bindControls()
{
    // File name, page format and margins are not bound here; their own slots write them, and
    // on_updateGui writes them back to the controls.
    RecogExportSettings& s = *m_settings;
    m_binding->addItem(bgrpFormat, &s.format);
    m_binding->addItem(edTitle, &s.title);
    m_binding->addItem(dspPageW, &s.pageWidth);
    m_binding->addItem(dspPageH, &s.pageHeight);
    m_binding->addItem(bgrpOrientation, &s.landscape);
    m_binding->addItem(chkPageNumbers, &s.pageNumbers);
    m_binding->addItem(chkBarNumbers, &s.barNumbers);
    m_binding->addItem(bgrpFill, &s.uniformBars);
    m_binding->addItem(spBarsPerSys, &s.barsPerSystem);
    m_binding->addItem(spSysDistTop1, &s.extraDistFirst);
    m_binding->addItem(spSysDistBetween, &s.extraDistBetween);
    m_binding->addItem(bgrpTempo, &s.tempoFluctuating);
}

// ---- Editing ---------------------------------------------------------------------------------

void RecogExportDlg::on_edFileName(const QString& s)
{
    // Typed text is stored as typed; with edFileName as the source, on_syncGuiChanged leaves the
    // preview to the pause timer.
    takeFileName(s, edFileName);
}

void RecogExportDlg::on_buFileName()
{
    QStringList filters;
    // One filter per export format, in format order, joined with ";;" into a single filter string.
    for (int format = 0; format < RecogExportSettings::NumFormats; ++format)
        filters << RecogExportSettings::fileFilterForFormat(format);
    // Preselects the filter of the current format.
    QString selected = RecogExportSettings::fileFilterForFormat(m_settings->format);
    const QString name =
        saveFileDlgRememb(this, tr("Exportdatei auswählen"), m_settings->completeFileName(), filters.join(";;"),
                          SETTINGS_APP_EXPORT_DIR, App::exportDir(), &selected, tr("Auswählen"));
    // An empty result leaves the settings as they are.
    if (!name.isEmpty())
        takeFileName(name, buFileName);
}

void RecogExportDlg::takeFileName(const QString& name, QObject* source)
{
    // The raw name is stored first and then passed through correctFileNameAndSetFormat;
    // on_updateGui shows the result.
    m_settings->fileName = name;
    m_settings->correctFileNameAndSetFormat();
    // The source decides in on_syncGuiChanged whether the preview waits: edFileName waits for the
    // timer, while buFileName rebuilds it at once.
    m_binding->emitGuiChanged(source);
    m_binding->updateGui();
}

void RecogExportDlg::on_cbPageFormat(int nInd)
{
    // Ignores a row outside exportPageSizes().
    if (nInd < 0 || nInd >= exportPageSizes().size())
        return;
    const QSizeF size = pageSizeHundredthsMm(exportPageSizes()[nInd]);
    m_settings->pageWidth = size.width();
    m_settings->pageHeight = size.height();
    // The combo box counts as a click in on_syncGuiChanged, so the preview follows a new page
    // format at once.
    m_binding->emitGuiChanged(cbPageFormat);
    m_binding->updateGui();
}

void RecogExportDlg::on_marginsChanged()
{
    // Each box's value is rounded to the nearest integer for QMargins, e.g. 1234.6 becomes 1235.
    auto rounded = [](const MrvHelper::QDoubleSpinBoxX* box) { return int(std::lround(box->value())); };
    // QMargins takes left, top, right and bottom, hence this order.
    m_settings->margins = QMargins(rounded(dspMarginLeft), rounded(dspMarginTop), rounded(dspMarginRight),
                                   rounded(dspMarginBottom));
    // sender() is null when the slot is called directly, and then dspMarginTop is named as the
    // changed widget; either way it is a spin box, so the preview waits for the timer.
    m_binding->emitGuiChanged(sender() ? sender() : dspMarginTop);
    m_binding->updateGui();
}

void RecogExportDlg::on_updateGui()
{
    const RecogExportSettings& s = *m_settings;
    // Only a differing text is replaced, so the cursor is not reset while the user types.
    if (edFileName->text() != s.fileName) {
        const QSignalBlocker block(edFileName);
        edFileName->setText(s.fileName);
    }
    {
        const QSignalBlocker block(cbPageFormat);
        cbPageFormat->setCurrentIndex(exportPageSizeIndex(s.pageWidth, s.pageHeight));
    }
    const std::pair<MrvHelper::QDoubleSpinBoxX*, int> margins[] = {{dspMarginTop, s.margins.top()},
                                                                  {dspMarginBottom, s.margins.bottom()},
                                                                  {dspMarginLeft, s.margins.left()},
                                                                  {dspMarginRight, s.margins.right()}};
    for (const auto& margin : margins) {
        // Blocked so that writing the values back does not re-enter on_marginsChanged and start
        // another refresh.
        const QSignalBlocker block(margin.first);
        margin.first->setValue(margin.second);
    }
    spBarsPerSys->setEnabled(s.uniformBars);
    // Every refresh passes the settings to the exporter; the pause timer is (re)started only when
    // the exporter then reports needsUpdate.
    m_exporter->setSettings(s);
    if (m_exporter->needsUpdate())
        m_previewTimer->start(kPreviewPauseMs);
}

void RecogExportDlg::on_syncGuiChanged(QObject* pItem)
{
    // Typing and spinning wait for the timer's pause; a click shows its effect at once.
    if (qobject_cast<QLineEdit*>(pItem) || qobject_cast<QAbstractSpinBox*>(pItem))
        return;
    // A zero-delay call runs after the current refresh has finished, so on_updateGui has already
    // passed the new settings to the exporter.
    QTimer::singleShot(0, this, &RecogExportDlg::updatePreview);
}

void RecogExportDlg::updatePreview()
{
    // Called from the timer, the zero-delay shot, the constructor and accept; it does nothing
    // without a document or when the exporter has nothing new.
    if (!m_doc || !m_exporter->needsUpdate())
        return;
    WaitCursor wait(false);
    // The exporter's new score replaces the preview's document.
    viewPreview->changeDoc(m_exporter->updateExportDoc(m_doc));
}

// ---- Closing ---------------------------------------------------------------------------------

void RecogExportDlg::accept()
{
    // An empty name skips both the target check and the overwrite question.
    const QString file = m_settings->completeFileName();
    // A folder that is missing or a target that cannot be written is told before the score is built.
    QString error;
    // checkTarget fills error with the reason, and the dialog stays open.
    if (!file.isEmpty() && !RecogExport::checkTarget(file, error)) {
        showMsgBoxCrit(this, QString(), tr("Notenexport"), plainMsgText(error), QMessageBox::Ok);
        return;
    }
    // Brought up to date here because the save below is given the preview widget.
    updatePreview();
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        const QString question =
            tr("Zieldatei '%1' ist bereits vorhanden.").arg(QDir::toNativeSeparators(file)) + "\n\n" + tr("Überschreiben?");
        // Any answer other than OK keeps the dialog open.
        if (showMsgBoxQuestion(this, tr("Notenexport"), tr("Datei existiert bereits."), plainMsgText(question),
                               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
            return;
    }
    bool saved;
    {
        WaitCursor wait(false);
        // The wait cursor lasts only for the save, so it is gone before any error box appears.
        saved = m_exporter->saveExportDoc(viewPreview, error);
    }
    // After a failed save the dialog stays open with the settings copy as it was, for another try.
    if (!saved) {
        showMsgBoxCrit(this, QString(), tr("Notenexport"), plainMsgText(error), QMessageBox::Ok);
        return;
    }
    // The dialog closes now: a failure to open is told over the main window.
    if (chkOpenAfterExport->isChecked()) {
        QWidget* window = parentWidget();
        // The path is made absolute before opening, and the message callback keeps the parent
        // window pointer, not the dialog.
        DesktopOpener::openFile(QFileInfo(file).absoluteFilePath(), window, [window](const QString& message) {
            showMsgBoxWarning(window, QString(), tr("Notenexport"), message);
        });
    }
    // Both are written only after a successful export.
    writeSettings();
    writeGeometry();
    QDialog::accept();
}

void RecogExportDlg::reject()
{
    // Cancel keeps the window's size and position but not the open-after-export choice.
    writeGeometry();
    QDialog::reject();
}

// ---- Settings --------------------------------------------------------------------------------

void RecogExportDlg::readSettings()
{
    QSettings settings;
    // Defaults to off when nothing is stored.
    chkOpenAfterExport->setChecked(settings.value(kSettingsGroup + QStringLiteral("/openAfterExport"), false).toBool());
}

void RecogExportDlg::writeSettings()
{
    QSettings().setValue(kSettingsGroup + QStringLiteral("/openAfterExport"), chkOpenAfterExport->isChecked());
}

void RecogExportDlg::readGeometry()
{
    const QByteArray geometry = QSettings().value(kSettingsGroup + QStringLiteral("/geometry")).toByteArray();
    // An empty value means no geometry has been saved yet, and the size from sizeHint stays.
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
}

void RecogExportDlg::writeGeometry()
{
    QSettings().setValue(kSettingsGroup + QStringLiteral("/geometry"), saveGeometry());
}
