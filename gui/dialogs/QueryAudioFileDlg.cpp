/*
 * Fills the dialog's texts from the query record and shows the force button only when the record
 * allows forcing. Each way of closing maps to one answer string that is written into that record.
 */
#include "gui/dialogs/QueryAudioFileDlg.h"

#include "gui/dialogs/ui_QueryAudioFileDlg.h"
#include "gui/managers/guiTools.h"
#include "kernel/recogDoc/RecogDocComQueryAudioFile.h"

#include <algorithm>

QueryAudioFileDlg::QueryAudioFileDlg(RecogDocComQueryAudioFile* query, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui_QueryAudioFileDlg>()), query(query)
{
    ui->setupUi(this);
    showHelpFieldAuto(this);

    ui->lbInfo->setText(query->text);
    ui->hfDetails->setHelpText(query->details);
    ui->buSelect->setText(query->selectText);
    ui->buForce->setVisible(query->forcePossible);

    connect(ui->buSelect, &QPushButton::clicked, this, &QueryAudioFileDlg::on_buSelect);
    connect(ui->buForce, &QPushButton::clicked, this, &QueryAudioFileDlg::on_buForce);

    // Both big buttons share one size, so that the choice reads as a pair.
    QSize size = ui->buSelect->sizeHint();
    // A hidden force button is left out, so its size hint cannot widen the select button.
    if (query->forcePossible)
        size = size.expandedTo(ui->buForce->sizeHint());
    // At least 300 pixels wide and 5 pixels taller than the hint; e.g. a 220×30 hint becomes
    // 300×35.
    size = QSize(std::max(size.width(), 300), size.height() + 5);
    ui->buSelect->setFixedSize(size);
    ui->buForce->setFixedSize(size);
}

QueryAudioFileDlg::~QueryAudioFileDlg() = default;

void QueryAudioFileDlg::on_buSelect()
{
    query->answer = QStringLiteral("SELECT");
    accept();
}

void QueryAudioFileDlg::on_buForce()
{
    query->answer = QStringLiteral("FORCE");
    accept();
}

void QueryAudioFileDlg::reject()
{
    // Escape and the window's close button end here too, so every way of closing leaves an answer.
    query->answer = QStringLiteral("CANCEL");
    QDialog::reject();
}
