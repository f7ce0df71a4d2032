/*
 * Creates the tap-beats dialog's widgets in vertical order: the four hints, a line, the centred
 * display, a second line and the button box. addLabel and addLine append to verticalLayout, so the
 * order of their calls is the order on screen. setupUi calls retranslateUi after all widgets exist
 * and then wires OK and Cancel to accept and reject. The help button gets no connection here.
 */
#pragma once
// Form of the tap-beats dialog: four hint lines, the beat display centred between two lines,
// and the OK, Cancel and Help buttons.

#include "gui/recogView/RecordBeatsDisplay.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

class Ui_RecordBeatsDlg
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* lbHint1 = nullptr;
    QLabel* lbHint2 = nullptr;
    QLabel* lbHint3 = nullptr;
    QLabel* lbHint4 = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    RecordBeatsDisplay* wiDisplay = nullptr;
    QFrame* line_2 = nullptr;
    QDialogButtonBox* buBox = nullptr;

    void setupUi(QDialog* dialog)
    {
        dialog->setObjectName(QStringLiteral("RecordBeatsDlg"));
        dialog->resize(376, 166);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        // With a fixed-size constraint the dialog takes the layout's size hint and cannot be
        // resized, so the resize above is superseded.
        verticalLayout->setSizeConstraint(QLayout::SetFixedSize);
        lbHint1 = addLabel(dialog, "lbHint1");
        lbHint2 = addLabel(dialog, "lbHint2");
        lbHint3 = addLabel(dialog, "lbHint3");
        lbHint4 = addLabel(dialog, "lbHint4");
        line = addLine(dialog, "line");

        horizontalLayout = new QHBoxLayout;
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        // Expanding spacers on both sides keep the beat display centred at its own width.
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        wiDisplay = new RecordBeatsDisplay(dialog);
        wiDisplay->setObjectName(QStringLiteral("wiDisplay"));
        horizontalLayout->addWidget(wiDisplay);
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(horizontalLayout);

        line_2 = addLine(dialog, "line_2");
        buBox = new QDialogButtonBox(dialog);
        buBox->setObjectName(QStringLiteral("buBox"));
        buBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
        verticalLayout->addWidget(buBox);

        retranslateUi(dialog);
        // OK closes the dialog as accepted and Cancel as rejected.
        QObject::connect(buBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    }

    void retranslateUi(QDialog* dialog)
    {
        dialog->setWindowTitle(tr("Taktschläge klopfen"));
        // The %1 placeholders in this hint and in lbHint4 stay in the text as set here, because
        // setupUi fills neither of them.
        lbHint1->setText(tr("<b>Hören</b> Sie auf die Musik, und klopfen Sie mit der <b>Leertaste</b> einen<br>"
                            "zusammenhängenden Bereich von Taktschlägen (mindestens %1 Schläge)."));
        lbHint2->setText(tr("<b>Also: Schläge klopfen, nicht nur die Taktstriche!</b>"));
        lbHint3->setText(tr("Beginnen Sie auf der <b>Eins</b> eines Takts."));
        lbHint4->setText(tr("Bei jedem %1. Klopfer wird ein Taktstrich gesetzt."));
    }

private:
    static QString tr(const char* text) { return QCoreApplication::translate("RecordBeatsDlg", text); }

    // The label is appended to verticalLayout, so it must be called after that layout exists.
    QLabel* addLabel(QDialog* dialog, const char* name)
    {
        auto* label = new QLabel(dialog);
        label->setObjectName(QLatin1String(name));
        verticalLayout->addWidget(label);
        return label;
    }

    // A sunken horizontal line that separates the hints, the display and the buttons.
    QFrame* addLine(QDialog* dialog, const char* name)
    {
        auto* frame = new QFrame(dialog);
        frame->setObjectName(QLatin1String(name));
        frame->setFrameShape(QFrame::HLine);
        frame->setFrameShadow(QFrame::Sunken);
        verticalLayout->addWidget(frame);
        return frame;
    }
};
