/*
 * setupUi fills a two-by-two grid on the form: the preset group sits top left with its help field
 * to the right, and the per-axis group sits bottom left with its own help field to the right. The
 * presets are added by addPreset in screen order and named afterwards from a parallel table. The
 * four axis rows are built in one loop, so index k of icAxis, lbAxis, slAxis and spAxis always
 * refers to grid row k. retranslateUi then sets the titles, preset labels, axis labels and percent
 * suffixes, and relies on every pointer set by setupUi.
 */
#pragma once
// Form of the zoom pop-up: nine preset buttons for the overall zoom and, per zoom axis, a row of
// icon, name, logarithmic slider and percent box.

#include "gui/managers/HelpField.h"
#include "mrvHelper/IconLabel.h"
#include "mrvHelper/QSliderX.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

class Ui_ZoomMenu
{
public:
    QGridLayout* gridLayout_2 = nullptr;
    QGroupBox* groupBox = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QToolButton* buZoom10 = nullptr;
    QToolButton* buZoom25 = nullptr;
    QToolButton* buZoom50 = nullptr;
    QToolButton* buZoom75 = nullptr;
    QToolButton* buZoom100 = nullptr;
    QToolButton* buZoom125 = nullptr;
    QToolButton* buZoom150 = nullptr;
    QToolButton* buZoom200 = nullptr;
    QToolButton* buZoom400 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    HelpField* hfTotalZoom = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QGridLayout* layoutAxes = nullptr;
    // Each array has four entries, one per axis row; the empty braces start them all as null.
    MrvHelper::IconLabel* icAxis[4] = {};
    QLabel* lbAxis[4] = {};
    MrvHelper::QSliderX* slAxis[4] = {};
    QSpinBox* spAxis[4] = {};
    QVBoxLayout* verticalLayout_2 = nullptr;
    HelpField* hfAxes = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("ZoomMenu"));
        form->resize(496, 223);
        gridLayout_2 = new QGridLayout(form);
        gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));

        groupBox = new QGroupBox(form);
        groupBox->setObjectName(QStringLiteral("groupBox"));
        horizontalLayout = new QHBoxLayout(groupBox);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        // addPreset appends to horizontalLayout, so call order is screen order: 10 to 75, a gap,
        // 100, a gap, then 125 to 400.
        for (QToolButton** bu : {&buZoom10, &buZoom25, &buZoom50, &buZoom75})
            *bu = addPreset();
        // The two fixed 10-pixel spacers set the 100% button apart from its neighbours.
        horizontalLayout->addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
        buZoom100 = addPreset();
        horizontalLayout->addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
        for (QToolButton** bu : {&buZoom125, &buZoom150, &buZoom200, &buZoom400})
            *bu = addPreset();
        // names and buttons are parallel tables: entry i names button i, and both tables and the
        // loop bound of nine must change together.
        const char* names[] = {"buZoom10", "buZoom25", "buZoom50", "buZoom75", "buZoom100",
                               "buZoom125", "buZoom150", "buZoom200", "buZoom400"};
        QToolButton* buttons[] = {buZoom10, buZoom25, buZoom50, buZoom75, buZoom100,
                                  buZoom125, buZoom150, buZoom200, buZoom400};
        for (int i = 0; i < 9; ++i)
            buttons[i]->setObjectName(QLatin1String(names[i]));
        gridLayout_2->addWidget(groupBox, 0, 0);

        verticalLayout = new QVBoxLayout;
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        hfTotalZoom = new HelpField(form, false);
        hfTotalZoom->setObjectName(QStringLiteral("hfTotalZoom"));
        hfTotalZoom->setMinimumSize(QSize(16, 16));
        verticalLayout->addWidget(hfTotalZoom);
        // The expanding spacer below keeps the help field at the top of its grid cell.
        verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        gridLayout_2->addLayout(verticalLayout, 0, 1);

        groupBox_2 = new QGroupBox(form);
        groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
        layoutAxes = new QGridLayout(groupBox_2);
        layoutAxes->setObjectName(QStringLiteral("layoutAxes"));
        for (int k = 0; k < 4; ++k) {
            icAxis[k] = new MrvHelper::IconLabel(groupBox_2);
            // arg(k) gives the names icAxis0 to icAxis3; the same pattern names the labels,
            // sliders and spin boxes.
            icAxis[k]->setObjectName(QStringLiteral("icAxis%1").arg(k));
            icAxis[k]->setMinimumSize(QSize(16, 16));
            layoutAxes->addWidget(icAxis[k], k, 0);
            lbAxis[k] = new QLabel(groupBox_2);
            lbAxis[k]->setObjectName(QStringLiteral("lbAxis%1").arg(k));
            layoutAxes->addWidget(lbAxis[k], k, 1);
            slAxis[k] = new MrvHelper::QSliderX(Qt::Horizontal, groupBox_2);
            slAxis[k]->setObjectName(QStringLiteral("slAxis%1").arg(k));
            slAxis[k]->setTickPosition(QSlider::TicksBelow);
            layoutAxes->addWidget(slAxis[k], k, 2);
            spAxis[k] = new QSpinBox(groupBox_2);
            spAxis[k]->setObjectName(QStringLiteral("spAxis%1").arg(k));
            layoutAxes->addWidget(spAxis[k], k, 3);
        }
        gridLayout_2->addWidget(groupBox_2, 1, 0);

        verticalLayout_2 = new QVBoxLayout;
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        hfAxes = new HelpField(form, false);
        hfAxes->setObjectName(QStringLiteral("hfAxes"));
        hfAxes->setMinimumSize(QSize(16, 16));
        verticalLayout_2->addWidget(hfAxes);
        verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        gridLayout_2->addLayout(verticalLayout_2, 1, 1);

        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(tr("Form"));
        groupBox->setTitle(tr("Gesamt-Zoom"));
        // texts is in the same order as buttons, so entry i is the text of button i; the bound of
        // nine must match both tables.
        const char* texts[] = {"10%", "25%", "50%", "75%", "100%", "125%", "150%", "200%", "400%"};
        QToolButton* buttons[] = {buZoom10, buZoom25, buZoom50, buZoom75, buZoom100,
                                  buZoom125, buZoom150, buZoom200, buZoom400};
        for (int i = 0; i < 9; ++i)
            buttons[i]->setText(tr(texts[i]));
        groupBox_2->setTitle(tr("Einzelne Achsen"));
        for (int k = 0; k < 4; ++k) {
            lbAxis[k]->setText(tr("XXX"));
            // The suffix makes each spin box show its value followed by %.
            spAxis[k]->setSuffix(tr("%"));
        }
    }

private:
    static QString tr(const char* text) { return QCoreApplication::translate("ZoomMenu", text); }

    // Creates an unnamed tool button with no text in groupBox and appends it to horizontalLayout.
    // It must run after that layout exists; the name and text are set later, in setupUi and
    // retranslateUi.
    QToolButton* addPreset()
    {
        auto* bu = new QToolButton(groupBox);
        horizontalLayout->addWidget(bu);
        return bu;
    }
};
