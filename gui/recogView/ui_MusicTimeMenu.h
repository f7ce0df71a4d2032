/*
 * Creates the time-signature pop-up's widgets on a caller's widget and sets their texts through
 * retranslateUi in the "MusicTimeMenu" context. setupUi sets no range for spTimeNum and adds no
 * entries to cbTimeDenom.
 */
#pragma once
// Form of the time-signature pop-up: "Takt:", numerator box, "/", denominator box in a row.

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

class Ui_MusicTimeMenu
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* label = nullptr;
    QSpinBox* spTimeNum = nullptr;
    QLabel* label_2 = nullptr;
    QComboBox* cbTimeDenom = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("MusicTimeMenu"));
        form->resize(177, 40);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        // Created without a parent; addLayout makes the vertical layout its owner.
        horizontalLayout = new QHBoxLayout;
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        label = new QLabel(form);
        label->setObjectName(QStringLiteral("label"));
        spTimeNum = new QSpinBox(form);
        spTimeNum->setObjectName(QStringLiteral("spTimeNum"));
        label_2 = new QLabel(form);
        label_2->setObjectName(QStringLiteral("label_2"));
        cbTimeDenom = new QComboBox(form);
        cbTimeDenom->setObjectName(QStringLiteral("cbTimeDenom"));
        horizontalLayout->addWidget(label);
        horizontalLayout->addWidget(spTimeNum);
        horizontalLayout->addWidget(label_2);
        horizontalLayout->addWidget(cbTimeDenom);
        verticalLayout->addLayout(horizontalLayout);
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(tr("Form"));
        // Rich text shows the caption in bold.
        label->setText(tr("<b>Takt:</b>"));
        label_2->setText(tr("/"));
    }

private:
    static QString tr(const char* text) { return QCoreApplication::translate("MusicTimeMenu", text); }
};
