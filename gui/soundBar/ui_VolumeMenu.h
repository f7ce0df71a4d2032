/*
 * Creates the volume pop-up's widgets inside a titled group box. addRow builds three rows of
 * label, volume slider and percent box in grid columns 0 to 2. The helper fills the members
 * through references, so one routine serves every row. Every widget has a parent in the form's
 * tree, which owns it. retranslateUi sets the texts in the VolumeMenu translation context and can
 * be run again.
 */
#pragma once
// Form of the volume pop-up: one row of label, slider and percent box per playback volume.

#include "mrvHelper/VolumeSlider.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

class Ui_VolumeMenu
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
    MrvHelper::VolumeSlider* slWave = nullptr;
    QSpinBox* spWave = nullptr;
    QLabel* lbMidi = nullptr;
    MrvHelper::VolumeSlider* slMidi = nullptr;
    QSpinBox* spMidi = nullptr;
    QLabel* lbMetronome = nullptr;
    MrvHelper::VolumeSlider* slMetronome = nullptr;
    QSpinBox* spMetronome = nullptr;

    void setupUi(QWidget* form)
    {
        form->setObjectName(QStringLiteral("VolumeMenu"));
        form->resize(237, 123);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        groupBox = new QGroupBox(form);
        groupBox->setObjectName(QStringLiteral("groupBox"));
        gridLayout = new QGridLayout(groupBox);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        // The original row's label keeps the plain name "label"; VolumeMenu never hides this row.
        addRow(0, label, "label", slWave, "slWave", spWave, "spWave");
        addRow(1, lbMidi, "lbMidi", slMidi, "slMidi", spMidi, "spMidi");
        addRow(2, lbMetronome, "lbMetronome", slMetronome, "slMetronome", spMetronome, "spMetronome");
        verticalLayout->addWidget(groupBox);
        // Tab order is chained through the original and recognition pairs in reading order.
        QWidget::setTabOrder(slWave, spWave);
        QWidget::setTabOrder(spWave, slMidi);
        QWidget::setTabOrder(slMidi, spMidi);
        // Runs only after addRow has created every widget it dereferences.
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(tr("Form"));
        groupBox->setTitle(tr("Lautstärke"));
        label->setText(tr("Original:"));
        lbMidi->setText(tr("Erkennung:"));
        lbMetronome->setText(tr("Metronom:"));
        // All three boxes get the same translated suffix.
        for (QSpinBox* sp : {spWave, spMidi, spMetronome})
            sp->setSuffix(tr("%"));
    }

private:
    static QString tr(const char* text) { return QCoreApplication::translate("VolumeMenu", text); }

    // The pointer references write into the caller's members, so the row's widgets can be reached
    // by name afterwards.
    void addRow(int row, QLabel*& lb, const char* lbName, MrvHelper::VolumeSlider*& sl, const char* slName,
                QSpinBox*& sp, const char* spName)
    {
        // Parented to the group box so that each row sits inside the titled frame.
        lb = new QLabel(groupBox);
        lb->setObjectName(QLatin1String(lbName));
        sl = new MrvHelper::VolumeSlider(groupBox);
        sl->setObjectName(QLatin1String(slName));
        sl->setOrientation(Qt::Horizontal);
        sp = new QSpinBox(groupBox);
        sp->setObjectName(QLatin1String(spName));
        // Column 0 holds the label, column 1 the slider and column 2 the box, at the same row
        // index.
        gridLayout->addWidget(lb, row, 0);
        gridLayout->addWidget(sl, row, 1);
        gridLayout->addWidget(sp, row, 2);
    }
};
