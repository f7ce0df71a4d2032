/*
 * Creates the intensity form's widgets on a caller's widget. setupUi must run before
 * retranslateUi, because retranslateUi writes to the labels and group box that setupUi creates;
 * until then every member pointer is null. Each row is built by addRow into a grid inside the
 * group box, and the sliders are chained in tab order from background to tones. Texts are
 * translated in the "IntensityMenu" context.
 */
#pragma once
// Form of the intensity pop-up: one row of icon, name, slider and help field for the
// background, the beat elements and the recognised tones.

#include "gui/managers/HelpField.h"
#include "mrvHelper/IconLabel.h"
#include "mrvHelper/QSliderX.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

class Ui_IntensityMenu
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox = nullptr;
    QGridLayout* gridLayout = nullptr;
    MrvHelper::IconLabel* icBackgr = nullptr;
    QLabel* lbBackgr = nullptr;
    MrvHelper::QSliderX* slBackgr = nullptr;
    HelpField* hfBackgr = nullptr;
    MrvHelper::IconLabel* icBeat = nullptr;
    QLabel* lbBeat = nullptr;
    MrvHelper::QSliderX* slBeat = nullptr;
    MrvHelper::IconLabel* icTones = nullptr;
    QLabel* lbTones = nullptr;
    MrvHelper::QSliderX* slTones = nullptr;
    HelpField* hfTones = nullptr;

    void setupUi(QWidget* form)
    {
        // A name the caller already set is kept.
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("IntensityMenu"));
        form->resize(246, 120);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        groupBox = new QGroupBox(form);
        groupBox->setObjectName(QStringLiteral("groupBox"));
        gridLayout = new QGridLayout(groupBox);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        addRow(0, icBackgr, "icBackgr", lbBackgr, "lbBackgr", slBackgr, "slBackgr", &hfBackgr, "hfBackgr");
        // The beat row has no help field, so hfBeat does not exist and column 3 of row 1 stays
        // empty.
        addRow(1, icBeat, "icBeat", lbBeat, "lbBeat", slBeat, "slBeat", nullptr, nullptr);
        addRow(2, icTones, "icTones", lbTones, "lbTones", slTones, "slTones", &hfTones, "hfTones");
        verticalLayout->addWidget(groupBox);
        // Tab moves between the three sliders only in row order.
        QWidget::setTabOrder(slBackgr, slBeat);
        QWidget::setTabOrder(slBeat, slTones);
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(tr("Form"));
        groupBox->setTitle(tr("Intensität"));
        lbBackgr->setText(tr("<Backgr>:"));
        lbBeat->setText(tr("Taktelemente:"));
        lbTones->setText(tr("Erkannte Töne:"));
    }

private:
    static QString tr(const char* text) { return QCoreApplication::translate("IntensityMenu", text); }

    // The references let addRow assign the caller's members directly. The help field is created
    // only when hf is non-null, so hfName is read only in that case.
    void addRow(int row, MrvHelper::IconLabel*& ic, const char* icName, QLabel*& lb, const char* lbName,
                MrvHelper::QSliderX*& sl, const char* slName, HelpField** hf, const char* hfName)
    {
        ic = new MrvHelper::IconLabel(groupBox);
        ic->setObjectName(QLatin1String(icName));
        ic->setMinimumSize(QSize(16, 16));
        // Grid columns: 0 icon, 1 name, 2 slider, 3 help field.
        gridLayout->addWidget(ic, row, 0);
        lb = new QLabel(groupBox);
        lb->setObjectName(QLatin1String(lbName));
        gridLayout->addWidget(lb, row, 1);
        sl = new MrvHelper::QSliderX(Qt::Horizontal, groupBox);
        sl->setObjectName(QLatin1String(slName));
        gridLayout->addWidget(sl, row, 2);
        if (hf) {
            *hf = new HelpField(groupBox, false);
            (*hf)->setObjectName(QLatin1String(hfName));
            (*hf)->setMinimumSize(QSize(16, 16));
            gridLayout->addWidget(*hf, row, 3);
        }
    }
};
