/*
 * Builds the tempo pop-up's widgets into a given form and keeps pointers to them. The widgets are
 * created with the form as parent, so the form owns them. Each object name matches its member
 * name. setupUi ends with retranslateUi, which sets every visible text and can be run again.
 */
#pragma once
// Form of the tempo pop-up: label, logarithmic slider, percent box and reset button in a row.

#include "mrvHelper/QSliderX.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QWidget>

class Ui_TempoMenu
{
public:
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* label = nullptr;
    MrvHelper::QSliderX* slTempo = nullptr;
    QSpinBox* spTempo = nullptr;
    QToolButton* buTempoReset = nullptr;

    void setupUi(QWidget* form)
    {
        form->setObjectName(QStringLiteral("TempoMenu"));
        form->resize(248, 42);
        horizontalLayout = new QHBoxLayout(form);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        label = new QLabel(form);
        label->setObjectName(QStringLiteral("label"));
        slTempo = new MrvHelper::QSliderX(Qt::Horizontal, form);
        slTempo->setObjectName(QStringLiteral("slTempo"));
        // The tick positions themselves are supplied later by TempoMenu.
        slTempo->setTickPosition(QSlider::TicksBelow);
        spTempo = new QSpinBox(form);
        spTempo->setObjectName(QStringLiteral("spTempo"));
        buTempoReset = new QToolButton(form);
        buTempoReset->setObjectName(QStringLiteral("buTempoReset"));
        horizontalLayout->addWidget(label);
        horizontalLayout->addWidget(slTempo);
        horizontalLayout->addWidget(spTempo);
        horizontalLayout->addWidget(buTempoReset);
        // Runs last because it dereferences every widget created above.
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(tr("Form"));
        label->setText(tr("<b>Tempo:</b>"));
        spTempo->setSuffix(tr("%"));
        buTempoReset->setText(tr("reset"));
    }

private:
    // The context "TempoMenu" matches the TempoMenu class, so the form and the class share their
    // translations.
    static QString tr(const char* text) { return QCoreApplication::translate("TempoMenu", text); }
};
