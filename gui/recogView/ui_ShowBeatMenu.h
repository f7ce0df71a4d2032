/*
 * setupUi builds the widget tree on the given form and stores every widget and layout in the
 * public pointers. The three switch rows are made by addSwitchRow, which writes into the member
 * pointers passed to it by reference. setupUi ends by calling retranslateUi, which sets the texts
 * and may be called again later, but only once setupUi has filled the pointers. All widgets and
 * layouts end up under the form, so Qt deletes them with it.
 */
#pragma once
// Form of the show-beat pop-up: a checkable group with the beat-element intensity slider and the
// switches for bar numbers, bar lines and beats.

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

class Ui_ShowBeatMenu
{
public:
    QVBoxLayout* verticalLayout_2 = nullptr;
    QGroupBox* grpMain = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    MrvHelper::IconLabel* icIntens = nullptr;
    MrvHelper::QSliderX* slIntens = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    MrvHelper::Switch* chkBarNumbers = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    MrvHelper::Switch* chkBarLines = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    MrvHelper::Switch* chkBeatLines = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("ShowBeatMenu"));
        form->resize(146, 156);
        verticalLayout_2 = new QVBoxLayout(form);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        grpMain = new QGroupBox(form);
        grpMain->setObjectName(QStringLiteral("grpMain"));
        grpMain->setCheckable(true);
        verticalLayout = new QVBoxLayout(grpMain);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        horizontalLayout = new QHBoxLayout;
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        icIntens = new MrvHelper::IconLabel(grpMain);
        icIntens->setObjectName(QStringLiteral("icIntens"));
        icIntens->setMinimumSize(QSize(16, 16));
        horizontalLayout->addWidget(icIntens);
        slIntens = new MrvHelper::QSliderX(Qt::Horizontal, grpMain);
        slIntens->setObjectName(QStringLiteral("slIntens"));
        horizontalLayout->addWidget(slIntens);
        verticalLayout->addLayout(horizontalLayout);

        line = new QFrame(grpMain);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        verticalLayout->addWidget(line);

        // addSwitchRow reads grpMain and verticalLayout, so it must run after both exist; the
        // order of the three calls is the top-to-bottom order of the rows.
        addSwitchRow(horizontalLayout_2, "horizontalLayout_2", chkBarNumbers, "chkBarNumbers");
        addSwitchRow(horizontalLayout_3, "horizontalLayout_3", chkBarLines, "chkBarLines");
        addSwitchRow(horizontalLayout_4, "horizontalLayout_4", chkBeatLines, "chkBeatLines");
        verticalLayout_2->addWidget(grpMain);

        // Only the group box and the slider are linked explicitly; the switches follow in Qt's
        // default focus order.
        QWidget::setTabOrder(grpMain, slIntens);
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(tr("Form"));
        grpMain->setTitle(tr("Taktelemente"));
        chkBarNumbers->setText(tr("Taktnummern"));
        chkBarLines->setText(tr("Taktstriche"));
        chkBeatLines->setText(tr("Schläge"));
    }

private:
    static QString tr(const char* text) { return QCoreApplication::translate("ShowBeatMenu", text); }

    // Taking the member pointers by reference lets one helper fill both the row layout and its
    // switch field; QLatin1String turns the plain char names into object names.
    void addSwitchRow(QHBoxLayout*& row, const char* rowName, MrvHelper::Switch*& sw, const char* name)
    {
        row = new QHBoxLayout;
        row->setObjectName(QLatin1String(rowName));
        sw = new MrvHelper::Switch(grpMain);
        sw->setObjectName(QLatin1String(name));
        row->addWidget(sw);
        // The expanding spacer pushes the switch to the left edge of its row.
        row->addItem(new QSpacerItem(2, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(row);
    }
};
