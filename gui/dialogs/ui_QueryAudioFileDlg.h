/*
 * Builds the missing-audio dialog's form into a given QDialog. A word-wrapped info label has a
 * help field at its top right, two action buttons are stacked below it, and a button box with only
 * Cancel closes the column. setupUi creates and lays out the widgets and then sets texts through
 * retranslateUi. Only the title and the force button's text are translated there, in the
 * QueryAudioFileDlg context through the private tr.
 */
#pragma once
// The form of the missing-audio dialog: widgets, layout and texts.

#include "gui/managers/HelpField.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

class Ui_QueryAudioFileDlg
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* lbInfo = nullptr;
    HelpField* hfDetails = nullptr;
    QPushButton* buSelect = nullptr;
    QPushButton* buForce = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dlg)
    {
        dlg->setObjectName(QStringLiteral("QueryAudioFileDlg"));
        verticalLayout = new QVBoxLayout(dlg);
        // A fixed size lets the dialog follow the height of the wrapped info text.
        verticalLayout->setSizeConstraint(QLayout::SetFixedSize);

        auto* infoRow = new QHBoxLayout;
        lbInfo = new QLabel(dlg);
        lbInfo->setObjectName(QStringLiteral("lbInfo"));
        lbInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lbInfo->setWordWrap(true);
        // Expanding horizontally, the label takes the row's width and pushes the help field to the
        // right edge.
        lbInfo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        infoRow->addWidget(lbInfo);
        auto* helpColumn = new QVBoxLayout;
        hfDetails = new HelpField(dlg);
        hfDetails->setObjectName(QStringLiteral("hfDetails"));
        hfDetails->setMinimumSize(16, 16);
        helpColumn->addWidget(hfDetails);
        // The spacer under the help field pins it to the top of its column, beside the first line
        // of the info text.
        helpColumn->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
        infoRow->addLayout(helpColumn);
        verticalLayout->addLayout(infoRow);

        buSelect = new QPushButton(dlg);
        buSelect->setObjectName(QStringLiteral("buSelect"));
        verticalLayout->addWidget(buSelect);
        buForce = new QPushButton(dlg);
        buForce->setObjectName(QStringLiteral("buForce"));
        verticalLayout->addWidget(buForce);
        // Cancel is the only standard button, and it ends the dialog through reject.
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Cancel, dlg);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        verticalLayout->addWidget(buttonBox);

        retranslateUi(dlg);
        QObject::connect(buttonBox, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
        QObject::connect(buttonBox, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    }

    void retranslateUi(QDialog* dlg)
    {
        dlg->setWindowTitle(tr("Projekt laden"));
        lbInfo->setText(QStringLiteral("INFO"));
        buSelect->setText(QStringLiteral("SELECT"));
        // The line break gives the button a two-line caption.
        buForce->setText(tr("Datei trotzdem verwenden\n(Abweichungen in Kauf nehmen)"));
    }

private:
    static QString tr(const char* text) { return QCoreApplication::translate("QueryAudioFileDlg", text); }
};
