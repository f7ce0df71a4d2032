/*
 * Builds the options page's form into a given widget in three parts. The first row holds a check
 * box for several program instances, and the second a check box for the system proxy with a help
 * field beside it. Below them is a restart notice, centred vertically between two expanding
 * spacers. setupUi creates the widgets row by row and then sets their texts through retranslateUi,
 * which can be called again to re-apply them in the ConfigExpertPage context.
 */
#pragma once
// The form of the options page for program instances and the network proxy.

#include "gui/managers/HelpField.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

class Ui_ConfigExpertPage
{
    Q_DECLARE_TR_FUNCTIONS(ConfigExpertPage)

public:
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout_7 = nullptr;
    QCheckBox* chkSeveralInst = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QCheckBox* chkProxy = nullptr;
    HelpField* hfProxy = nullptr;
    QLabel* lbRestart = nullptr;

    void setupUi(QWidget* page)
    {
        page->setObjectName(QStringLiteral("ConfigExpertPage"));
        verticalLayout = new QVBoxLayout(page);

        horizontalLayout_7 = new QHBoxLayout;
        horizontalLayout_7->setObjectName(QStringLiteral("horizontalLayout_7"));
        chkSeveralInst = new QCheckBox(page);
        chkSeveralInst->setObjectName(QStringLiteral("chkSeveralInst"));
        horizontalLayout_7->addWidget(chkSeveralInst);
        // The expanding spacer keeps the check box at the left edge of its row.
        horizontalLayout_7->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(horizontalLayout_7);

        horizontalLayout_3 = new QHBoxLayout;
        horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
        chkProxy = new QCheckBox(page);
        chkProxy->setObjectName(QStringLiteral("chkProxy"));
        horizontalLayout_3->addWidget(chkProxy);
        hfProxy = new HelpField(page);
        hfProxy->setObjectName(QStringLiteral("hfProxy"));
        // Keeps the help field at least 16 × 16 pixels in its row.
        hfProxy->setMinimumSize(16, 16);
        horizontalLayout_3->addWidget(hfProxy);
        horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(horizontalLayout_3);

        // Equal expanding spacers above and below the label keep the notice vertically centred in
        // the spare height.
        verticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
        lbRestart = new QLabel(page);
        lbRestart->setObjectName(QStringLiteral("lbRestart"));
        verticalLayout->addWidget(lbRestart);
        verticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));

        // Only the two check boxes take part in the explicit tab order.
        QWidget::setTabOrder(chkSeveralInst, chkProxy);
        retranslateUi(page);
    }

    void retranslateUi(QWidget* page)
    {
        page->setWindowTitle(tr("Form"));
        chkSeveralInst->setText(tr("&Mehrere Instanzen des Programms erlauben"));
        chkProxy->setText(tr("&Proxy-Konfiguration des Systems verwenden"));
        // The line break splits the notice into two lines.
        lbRestart->setText(tr("Bitte starten Sie das Programm neu,\ndamit sich die Änderung auswirkt."));
    }
};
