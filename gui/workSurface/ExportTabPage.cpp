/*
 * Builds the export page, binds its format group to the shared settings and writes the score file.
 * Typing a name and choosing one in the file dialog both go through on_edExportFileName, which
 * stores an undoable step. The editor's refresh then comes back through on_refreshed, which syncs
 * the name field with its signals blocked, enables the export button and clears a stale result.
 * The open-after-export choice lives in QSettings, not in the document.
 */
#include "gui/workSurface/ExportTabPage.h"

#include "gui/managers/App.h"
#include "gui/managers/DesktopOpener.h"
#include "gui/managers/HelpField.h"
#include "gui/managers/WaitCursor.h"
#include "gui/managers/guiConstants.h"
#include "gui/managers/guiTools.h"
#include "gui/managers/messageBoxes.h"
#include "gui/workSurface/ExportSettingsEditor.h"
#include "gui/workSurface/tabPageTools.h"
#include "mrvHelper/ActionToolButton.h"
#include "mrvHelper/GuiDataSync.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// This is the key of the open-after-export checkbox within the work surface's settings group.
const char* const kOpenAfterExport = "openAfterExport";

} // namespace

ExportTabPage::ExportTabPage(ExportSettingsEditor* editor, QWidget* parent)
    : QWidget(parent)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("tabPageExport"));
    // The controls must exist before the format group is bound and the signals are connected.
    buildForm();
    m_editor->binding().addItem(bgrpFormat, &m_editor->settings().format);
    connect(edExportFileName, &QLineEdit::textChanged, this, &ExportTabPage::on_edExportFileName);
    connect(buExportFileName, &QPushButton::clicked, this, &ExportTabPage::on_buExportFileName);
    connect(buExport, &QToolButton::clicked, this, &ExportTabPage::on_buExport);
    connect(&m_editor->binding(), &MrvHelper::GuiDataSync::si_guiChanged, this, &ExportTabPage::on_syncGuiChanged);
    connect(m_editor, &ExportSettingsEditor::si_refreshed, this, &ExportTabPage::on_refreshed);
    readSettings();
    // Without an application object, the checkbox state is read but never written back.
    if (g_pApp)
        connect(g_pApp, &App::si_writeSettings, this, &ExportTabPage::writeSettings);
    // Gives the page its initial state from the editor's current settings without waiting for a
    // refresh.
    on_refreshed();
}

void ExportTabPage::buildForm()
{
    auto* page = new QVBoxLayout(this);

    auto* groupName = new QGroupBox(tr("Dateiname"));
    auto* name = new QHBoxLayout(groupName);
    edExportFileName = new QLineEdit;
    edExportFileName->setObjectName(QStringLiteral("edExportFileName"));
    buExportFileName = new QPushButton(QStringLiteral("..."));
    buExportFileName->setObjectName(QStringLiteral("buExportFileName"));
    // Narrows the browse button to its text width plus 20 pixels, so the name field takes the rest
    // of the row.
    buExportFileName->setMaximumWidth(buExportFileName->fontMetrics().horizontalAdvance(buExportFileName->text()) + 20);
    name->addWidget(edExportFileName);
    name->addWidget(buExportFileName);
    page->addWidget(groupName);

    auto* groupFormat = new QGroupBox(tr("Format"));
    auto* formats = new QGridLayout(groupFormat);
    bgrpFormat = new QButtonGroup(this);
    bgrpFormat->setObjectName(QStringLiteral("bgrpFormat"));
    rbFormatMrvXML = addFormatRow(
        formats, RecogExportSettings::FormatScore, "rbFormatMrvXML", tr("&morvane (MrvXML)"), hfFormatMrvXML,
        tr("<p>Das Dateiformat des Notensatzprogramms morvane und seiner Leseprogramme.</p>"
           "<p>Wenn Sie morvane installiert haben, können Sie stattdessen auch ohne Angabe eines Dateinamens "
           "die Schaltfläche \"Nach morvane übernehmen\" verwenden.</p>"));
    rbFormatMusicXML = addFormatRow(formats, RecogExportSettings::FormatMusicXml, "rbFormatMusicXML", tr("&MusicXML"),
                                    hfFormatMusicXML, tr("<p>Zur Weiterverwendung mit Software anderer Hersteller</p>"));
    rbFormatPDF = addFormatRow(formats, RecogExportSettings::FormatPdf, "rbFormatPDF", tr("&PDF"), hfFormatPDF,
                               tr("<p>Zum Ausdrucken</p>"));
    // Column 2 is empty and takes all spare width, which keeps the buttons and help fields packed
    // to the left.
    formats->setColumnStretch(2, 1);
    page->addWidget(groupFormat);

    page->addStretch();
    buExport = new MrvHelper::ActionToolButton;
    buExport->setObjectName(QStringLiteral("buExport"));
    buExport->setText(tr("&Exportieren"));
    markMainButton(buExport);
    page->addWidget(buExport);
    page->addStretch();
    lbExportResult = new QLabel;
    lbExportResult->setObjectName(QStringLiteral("lbExportResult"));
    lbExportResult->setWordWrap(true);
    lbExportResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label stays hidden until an export succeeds; showResult shows it for any non-empty text.
    lbExportResult->hide();
    page->addWidget(lbExportResult);
    chkOpenAfterExport = new QCheckBox(tr("Datei &öffnen nach dem Export"));
    chkOpenAfterExport->setObjectName(QStringLiteral("chkOpenAfterExport"));
    page->addWidget(chkOpenAfterExport);
    page->addStretch();
    buHelpExport = addHelpRow(page, QStringLiteral("buHelpExport"), QStringLiteral("tabExport"));
}

// Places one format's radio button and help field in the grid row numbered by the format value. It
// also assigns the new help field to the member passed by reference.
QRadioButton* ExportTabPage::addFormatRow(QGridLayout* grid, int format, const char* name, const QString& text,
                                          HelpField*& help, const QString& helpText)
{
    auto* button = new QRadioButton(text);
    button->setObjectName(name);
    help = new HelpField;
    help->setMinimumSize(16, 16);
    help->setHelpText(helpText);
    grid->addWidget(button, format, 0);
    grid->addWidget(help, format, 1);
    // The button's id in the group is the format value, the same number the group's binding to
    // settings().format uses.
    bgrpFormat->addButton(button, format);
    return button;
}

void ExportTabPage::readSettings()
{
    QSettings settings;
    settings.beginGroup(SETTINGS_MAIN_WIDGET_LIGHT);
    chkOpenAfterExport->setChecked(settings.value(kOpenAfterExport, false).toBool());
}

void ExportTabPage::writeSettings()
{
    QSettings settings;
    settings.beginGroup(SETTINGS_MAIN_WIDGET_LIGHT);
    settings.setValue(kOpenAfterExport, chkOpenAfterExport->isChecked());
}

// Runs on every text change and after the file dialog, so each edit becomes its own undoable step.
// correctFileNameAndSetFormat may rewrite the settings before storing. The resulting refresh puts
// the name back into the field only if it differs.
void ExportTabPage::on_edExportFileName(const QString& s)
{
    RecogExportSettings& settings = m_editor->settings();
    settings.fileName = s;
    settings.correctFileNameAndSetFormat();
    m_editor->store(tr("Exportname"));
}

void ExportTabPage::on_buExportFileName()
{
    const RecogExportSettings& settings = m_editor->settings();
    QStringList filters;
    // Offers one filter per format, in format order, and preselects the filter of the current
    // format.
    for (int format = 0; format < RecogExportSettings::NumFormats; ++format)
        filters << RecogExportSettings::fileFilterForFormat(format);
    QString selected = RecogExportSettings::fileFilterForFormat(settings.format);
    const QString path = saveFileDlgRememb(this, tr("Exportdatei auswählen"), settings.completeFileName(),
                                           filters.join(QStringLiteral(";;")), SETTINGS_APP_EXPORT_DIR,
                                           App::exportDir(), &selected, tr("Auswählen"));
    // An empty path leaves the settings untouched; any other path takes the same route as typing.
    if (!path.isEmpty())
        on_edExportFileName(path);
}

void ExportTabPage::on_buExport()
{
    const QString file = m_editor->settings().completeFileName();
    // An empty name skips the question and leaves the outcome to the engine. Cancel is the default
    // answer, so only an explicit OK overwrites the file.
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        const QMessageBox::StandardButton answer =
            showMsgBoxQuestion(this, tr("Notenexport"), tr("Datei existiert bereits."),
                               plainMsgText(tr("Zieldatei '%1' ist bereits vorhanden.\n\nÜberschreiben?").arg(file)),
                               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
        if (answer != QMessageBox::Ok)
            return;
    }
    QString error;
    bool saved = false;
    {
        // The wait cursor lives only for the save call, so it is gone before any message box
        // appears.
        WaitCursor wait(false);
        saved = m_editor->exporter().saveExportDoc(m_editor->printView(), error);
    }
    if (!saved) {
        showMsgBoxCrit(this, QString(), tr("Notenexport"), plainMsgText(error), QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    // The status line is hidden in this edition: the page itself says what was written.
    m_exportedFile = file;
    const QString written = tr("Gespeichert: %1").arg(QDir::toNativeSeparators(file));
    showResult(written);
    // The callback appends the opener's message only while the label still shows this export's
    // text, so it never overwrites a newer export's result.
    if (chkOpenAfterExport->isChecked())
        DesktopOpener::openFile(file, this, [this, written](const QString& message) {
            // A later export has said its own result meanwhile.
            if (lbExportResult->text() == written)
                showResult(written + QLatin1Char('\n') + message);
        });
}

void ExportTabPage::showResult(const QString& text)
{
    lbExportResult->setText(text);
    // An empty text hides the label instead of leaving an empty frame.
    lbExportResult->setVisible(!text.isEmpty());
}

void ExportTabPage::on_syncGuiChanged(QObject* pItem)
{
    // The binding reports changes of every page's controls; this page stores only a change of its
    // format group.
    if (pItem == bgrpFormat)
        m_editor->store(tr("Exportformat"));
}

void ExportTabPage::on_refreshed()
{
    // Without a document, the whole page is disabled: controls and button alike.
    setEnabled(m_editor->doc());
    const QString& name = m_editor->settings().fileName;
    // Comparing first leaves the field untouched when the refresh only echoes what the user typed.
    if (m_editor->doc() && edExportFileName->text() != name) {
        // Blocking keeps setText from firing textChanged, which would store another undo step.
        const QSignalBlocker block(edExportFileName);
        edExportFileName->setText(name);
    }
    buExport->setEnabled(m_editor->canExport());
    // For example, after a file is written, losing the document or any change that yields a
    // different completeFileName clears the label. Other refreshes keep it.
    if (!m_editor->doc() || m_editor->settings().completeFileName() != m_exportedFile)
        showResult(QString());
}
