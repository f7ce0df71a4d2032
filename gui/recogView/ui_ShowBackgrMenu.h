/*
 * setupUi builds the whole widget tree on the form it is given and keeps each created widget and
 * layout in the public pointers, so the pop-up that owns the form can reach them. It ends by
 * calling retranslateUi for the visible texts. Every widget gets the form or one of its children
 * as parent, and every layout ends up inside one, so Qt deletes them all with the form while this
 * class only holds pointers. retranslateUi may be run again to refresh the texts, but only after
 * setupUi, because it dereferences the pointers set there.
 */
#pragma once
// Form of the show-background pop-up: a checkable group with the background intensity slider
// between its icon and help field, and, for the tone carpet only, grey levels or instrument
// colours and the onset switch.

#include "gui/managers/HelpField.h"
#include "mrvHelper/IconLabel.h"
#include "mrvHelper/QSliderX.h"
#include "mrvHelper/Switch.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

// A plain holder with no QObject base and no destructor; every pointer stays null until setupUi
// runs.
class Ui_ShowBackgrMenu
{
public:
    QVBoxLayout* verticalLayout_2 = nullptr;
    QGroupBox* grpMain = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    MrvHelper::IconLabel* icIntens = nullptr;
    MrvHelper::QSliderX* slIntens = nullptr;
    HelpField* hfIntens = nullptr;
    QWidget* wiCarpet = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QFrame* line = nullptr;
    QRadioButton* rbGray = nullptr;
    QRadioButton* rbColors = nullptr;
    QFrame* line_2 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    MrvHelper::Switch* chkOnsets = nullptr;

    void setupUi(QWidget* form)
    {
        // A name the caller set beforehand is kept; only an unnamed form gets the default name.
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("ShowBackgrMenu"));
        form->resize(185, 161);
        verticalLayout_2 = new QVBoxLayout(form);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        grpMain = new QGroupBox(form);
        grpMain->setObjectName(QStringLiteral("grpMain"));
        // Because the group box is checkable, it disables all its child widgets while unchecked,
        // including the slider and the carpet controls.
        grpMain->setCheckable(true);
        verticalLayout = new QVBoxLayout(grpMain);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        // This layout is created without a parent; addLayout below reparents it into
        // verticalLayout, which then owns it.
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

        // The carpet-only controls share one child widget, so hiding or disabling wiCarpet affects
        // all of them at once.
        wiCarpet = new QWidget(grpMain);
        wiCarpet->setObjectName(QStringLiteral("wiCarpet"));
        verticalLayout_3 = new QVBoxLayout(wiCarpet);
        verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
        // Zero margins keep the carpet controls flush with the slider row instead of indenting
        // them a second time inside the group box.
        verticalLayout_3->setContentsMargins(0, 0, 0, 0);
        line = new QFrame(wiCarpet);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        verticalLayout_3->addWidget(line);
        rbGray = new QRadioButton(wiCarpet);
        rbGray->setObjectName(QStringLiteral("rbGray"));
        verticalLayout_3->addWidget(rbGray);
        rbColors = new QRadioButton(wiCarpet);
        rbColors->setObjectName(QStringLiteral("rbColors"));
        verticalLayout_3->addWidget(rbColors);
        line_2 = new QFrame(wiCarpet);
        line_2->setObjectName(QStringLiteral("line_2"));
        line_2->setFrameShape(QFrame::HLine);
        line_2->setFrameShadow(QFrame::Sunken);
        verticalLayout_3->addWidget(line_2);
        horizontalLayout_2 = new QHBoxLayout;
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        chkOnsets = new MrvHelper::Switch(wiCarpet);
        chkOnsets->setObjectName(QStringLiteral("chkOnsets"));
        horizontalLayout_2->addWidget(chkOnsets);
        // The expanding spacer takes the free width, so the switch stays at the left edge.
        horizontalLayout_2->addItem(new QSpacerItem(2, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout_3->addLayout(horizontalLayout_2);
        verticalLayout->addWidget(wiCarpet);
        verticalLayout_2->addWidget(grpMain);

        // Only the group box, the slider and the two radio buttons are chained here; the help
        // field and the onset switch keep their default place in the focus chain.
        QWidget::setTabOrder(grpMain, slIntens);
        QWidget::setTabOrder(slIntens, rbGray);
        QWidget::setTabOrder(rbGray, rbColors);
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(tr("Form"));
        grpMain->setTitle(tr("<Backgr>"));
        // An ampersand marks the next letter as the keyboard mnemonic: G, F and T in these three
        // texts.
        rbGray->setText(tr("&Graustufen"));
        rbColors->setText(tr("&Farbig nach Instrumenten"));
        chkOnsets->setText(tr("Zeige &Tonanfänge"));
    }

private:
    // The class is not a QObject and has no tr of its own, so this looks texts up under the fixed
    // context ShowBackgrMenu.
    static QString tr(const char* text) { return QCoreApplication::translate("ShowBackgrMenu", text); }
};
