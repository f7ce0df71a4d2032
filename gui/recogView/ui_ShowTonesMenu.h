/*
 * setupUi creates the widgets and layouts on the form it is given, keeps each in a public pointer
 * for the owning pop-up, and ends with retranslateUi, which sets the title and switch text.
 * retranslateUi can be called again for a language change, but never before setupUi, since it uses
 * the pointers set there. Parent widgets and layouts tie everything to the form, so Qt deletes it
 * all together.
 */
#pragma once
// Form of the show-tones pop-up: a checkable group with the tone intensity slider between its
// icon and help field, a line, and the blobs switch.

#include "gui/managers/HelpField.h"
#include "mrvHelper/IconLabel.h"
#include "mrvHelper/QSliderX.h"
#include "mrvHelper/Switch.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

class Ui_ShowTonesMenu
{
public:
    QVBoxLayout* verticalLayout_2 = nullptr;
    QGroupBox* grpMain = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    MrvHelper::IconLabel* icIntens = nullptr;
    MrvHelper::QSliderX* slIntens = nullptr;
    HelpField* hfIntens = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    MrvHelper::Switch* chkBlobs = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("ShowTonesMenu"));
        form->resize(210, 106);
        verticalLayout_2 = new QVBoxLayout(form);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        grpMain = new QGroupBox(form);
        grpMain->setObjectName(QStringLiteral("grpMain"));
        // A checkable group box disables its children while unchecked, so the slider and the blobs
        // switch are disabled with it.
        grpMain->setCheckable(true);
        verticalLayout = new QVBoxLayout(grpMain);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        // This layout is created without a parent and handed to verticalLayout by addLayout below,
        // which takes ownership.
        horizontalLayout = new QHBoxLayout;
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        icIntens = new MrvHelper::IconLabel(grpMain);
        icIntens->setObjectName(QStringLiteral("icIntens"));
        icIntens->setMinimumSize(QSize(16, 16));
        horizontalLayout->addWidget(icIntens);
        slIntens = new MrvHelper::QSliderX(Qt::Horizontal, grpMain);
        slIntens->setObjectName(QStringLiteral("slIntens"));
        horizontalLayout->addWidget(slIntens);
        hfIntens = new HelpField(grpMain, false);
        hfIntens->setObjectName(QStringLiteral("hfIntens"));
        hfIntens->setMinimumSize(QSize(16, 16));
        horizontalLayout->addWidget(hfIntens);
        verticalLayout->addLayout(horizontalLayout);

        line = new QFrame(grpMain);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        verticalLayout->addWidget(line);

        horizontalLayout_2 = new QHBoxLayout;
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        chkBlobs = new MrvHelper::Switch(grpMain);
        chkBlobs->setObjectName(QStringLiteral("chkBlobs"));
        horizontalLayout_2->addWidget(chkBlobs);
        // The expanding spacer keeps the switch at the left of its row.
        horizontalLayout_2->addItem(new QSpacerItem(2, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(horizontalLayout_2);
        verticalLayout_2->addWidget(grpMain);

        // Only the group box and the slider are chained explicitly; the help field and the switch
        // keep the default focus order.
        QWidget::setTabOrder(grpMain, slIntens);
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(tr("Form"));
        grpMain->setTitle(tr("Erkannte Töne"));
        // The escaped quotes show Blobs in quotation marks on screen.
        chkBlobs->setText(tr("Zeige \"Blobs\" beim Vorspielen"));
    }

private:
    // Uses the translation context ShowTonesMenu, since the class has no QObject tr.
    static QString tr(const char* text) { return QCoreApplication::translate("ShowTonesMenu", text); }
};
