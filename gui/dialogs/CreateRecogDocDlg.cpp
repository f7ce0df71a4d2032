/*
 * Sets up the new-project dialog from the caller's record and copies every change back into it
 * through updateInfo, which is tied to each choice button and to both time fields. The constructor
 * fills the fields first and calls updateInfo once, so that the record and the OK button match the
 * initial state. Cancel clears fromAudio on the record before closing, while OK leaves the record
 * as last written.
 */
#include "gui/dialogs/CreateRecogDocDlg.h"

#include "gui/dialogs/ui_CreateRecogDocDlg.h"
#include "gui/managers/Gui.h"
#include "gui/managers/HelpManager.h"
#include "gui/managers/guiTools.h"
#include "kernel/DocManager.h"
#include "kernel/recogDoc/RecogContentInfo.h"
#include "textTools.h"

#include <QFontMetrics>
#include <QKeySequence>
#include <QPushButton>

#include <algorithm>

CreateRecogDocDlg::CreateRecogDocDlg(RecogContentInfo* info, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui_CreateRecogDocDlg>()), info(info)
{
    ui->setupUi(this);
    showHelpFieldAuto(this);

    // The time fields get one and a half times the width of a full hours:minutes:seconds text in
    // their font, so a time fits with room to spare.
    const int timeWidth = qRound(1.5 * QFontMetrics(ui->edAreaTime0->font()).horizontalAdvance("00:00:00"));
    ui->edAreaTime0->setFixedWidth(timeWidth);
    ui->edAreaTime1->setFixedWidth(timeWidth);

    ui->hfModeKaraoke->setHelpText(
        tr("<p>Der Gesang wird mittels üblicher <b>Karaoke-Technik</b> unterdrückt und nur die Begleitung "
           "erkannt.</p><p>Voraussetzung ist, dass es sich um eine <b>Stereo-Aufnahme</b> handelt, bei der sich der "
           "Gesang im Unterschied zur Begleitung in der <b>Stereo-Mitte</b> befindet.</p><p>Das ist in der Regel bei "
           "<b>Pop-Songs</b> der Fall, nicht aber bei klassischen Aufnahmen.</p>"));
    ui->hfModeNormal->setHelpText(
        tr("<p>Gesang und Begleitung werden erkannt, aber dabei erfolgt <b>keine Unterscheidung</b> zwischen "
           "Gesangs- und Begleittönen (also keine Notation in verschiedenen Notenzeilen).</p><p>Gesang (starkes "
           "Vibrato u.ä.) kann zu <b>schlechterem Ergebnis</b> (ungewollte Töne und Rhythmik) führen.</p><p>Eine "
           "verbesserte Gesangserkennung ist für spätere Versionen des Programms geplant.</p>"));

    const AudioFileInfo& audio = info->audioFileInfo;
    bool exampleWithVocals = false;
    if (DocManager* docs = DocManager::current()) {
        // A negative index means the audio file is not one of the example files; only a listed
        // example with hasVocals shows the singing hint.
        const int example = docs->exampleFilesInd(audio.fileSearchPath(2, QString()));
        exampleWithVocals = example >= 0 && docs->exampleFiles().at(example).hasVocals;
    }
    ui->lbExampleHintSinging->setVisible(exampleWithVocals);

    ui->rbAreaComplete->setChecked(true);
    ui->edAreaTime0->setText(formatPlayTime(0, false));
    // Length in seconds, e.g. 441000 samples at 44100 Hz give 10.0 s; a sample rate of zero or
    // below gives 0 instead of a division.
    const double seconds = audio.sampleRate > 0 ? double(audio.numSamples) / audio.sampleRate : 0.0;
    ui->edAreaTime1->setText(formatPlayTime(seconds, false));
    (audio.numChannels == 2 ? ui->rbModeKaraoke : ui->rbModeNormal)->setChecked(true);

    updateInfo();

    connect(ui->buBox, &QDialogButtonBox::helpRequested, this, &CreateRecogDocDlg::on_help);
    ui->buBox->button(QDialogButtonBox::Help)->setShortcut(QKeySequence::HelpContents);
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(ui->rbAreaComplete),
                                    static_cast<QAbstractButton*>(ui->rbAreaSection),
                                    static_cast<QAbstractButton*>(ui->chkSinging),
                                    static_cast<QAbstractButton*>(ui->rbModeKaraoke),
                                    static_cast<QAbstractButton*>(ui->rbModeNormal)})
        connect(button, &QAbstractButton::clicked, this, &CreateRecogDocDlg::updateInfo);
    connect(ui->edAreaTime0, &QLineEdit::textChanged, this, &CreateRecogDocDlg::updateInfo);
    connect(ui->edAreaTime1, &QLineEdit::textChanged, this, &CreateRecogDocDlg::updateInfo);
}

CreateRecogDocDlg::~CreateRecogDocDlg() = default;

void CreateRecogDocDlg::sectionRange(const QString& start, const QString& end, int numSamples, int sampleRate,
                                     int& first, int& last)
{
    RecogCreateInfo::sectionRange(parsePlayTime(start), parsePlayTime(end), numSamples, sampleRate, first, last);
}

void CreateRecogDocDlg::updateInfo()
{
    const AudioFileInfo& audio = info->audioFileInfo;
    // Written first, before any validity test, so the singing box updates the record even while
    // the time fields hold invalid text.
    info->audioFileInfo.hasVocals = ui->chkSinging->isChecked();

    int first = 0;
    // Without a section the whole recording counts, from sample 0 to numSamples - 1.
    int last = audio.numSamples - 1;
    const bool section = ui->rbAreaSection->isChecked();
    if (section)
        sectionRange(ui->edAreaTime0->text(), ui->edAreaTime1->text(), audio.numSamples, audio.sampleRate, first,
                     last);
    // sectionRange reports a bad field as -1, so an invalid section leaves the record's previous
    // range in place and only disables OK.
    const bool valid = first >= 0 && last >= 0;
    if (valid) {
        info->createInfo.firstSample = first;
        info->createInfo.lastSample = last;
    }

    RecogCreateInfo& create = info->createInfo;
    // Karaoke mode 1 applies only when singing is ticked and karaoke is chosen, otherwise 0;
    // numChannels is set to 1 in both cases.
    create.stereoMode = ui->chkSinging->isChecked() && ui->rbModeKaraoke->isChecked() ? 1 : 0;
    create.numChannels = 1;

    ui->edAreaTime0->setEnabled(section);
    ui->edAreaTime1->setEnabled(section);
    const QString invalid = tr("Ungültige Eingabe");
    Gui::showErrorState(ui->edAreaTime0, first < 0 ? invalid : QString());
    Gui::showErrorState(ui->edAreaTime1, last < 0 ? invalid : QString());
    ui->buBox->button(QDialogButtonBox::Ok)->setEnabled(valid);

    // The mode buttons only apply to recordings with more than one channel; for mono they stay
    // disabled, with normal mode checked by the constructor.
    const bool stereo = audio.numChannels > 1;
    ui->rbModeKaraoke->setEnabled(stereo);
    ui->rbModeNormal->setEnabled(stereo);
    ui->lbMode->setEnabled(stereo);
    // Visibility follows the singing box, whose state was copied into hasVocals at the top.
    ui->wiSinging->setVisible(info->audioFileInfo.hasVocals);
}

void CreateRecogDocDlg::reject()
{
    // Needed because updateInfo has already changed the record by the time Cancel is pressed, so
    // this flag is what tells the two outcomes apart.
    info->fromAudio = false;
    QDialog::reject();
}

void CreateRecogDocDlg::on_help()
{
    // Opens the help target only when the GUI and its help manager exist.
    if (HelpManager* help = g_pGui ? g_pGui->helpManag() : nullptr)
        help->openTarget(QStringLiteral("singing"));
}
