/*
 * Creates the key pop-up's widgets on a caller's widget: a group box holding the accidentals box,
 * a "-" label and the major/minor box in one row, with a word-wrapped hint under it. setupUi
 * builds the layouts and then calls retranslateUi, which needs the labels and group box to exist
 * already. Texts are translated in the "MusicKeyMenu" context, and setupUi adds no items to either
 * combo box.
 */
#pragma once
// Form of the key pop-up: the key boxes in a group box and a hint below.

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

class Ui_MusicKeyMenu
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QComboBox* cbAccs = nullptr;
    QLabel* label_2 = nullptr;
    QComboBox* cbMajMin = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QLabel* label_3 = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("MusicKeyMenu"));
        form->resize(206, 129);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        groupBox = new QGroupBox(form);
        groupBox->setObjectName(QStringLiteral("groupBox"));
        horizontalLayout_2 = new QHBoxLayout(groupBox);
        // A spacing of 2 keeps the two boxes and the dash close together.
        horizontalLayout_2->setSpacing(2);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        cbAccs = new QComboBox(groupBox);
        cbAccs->setObjectName(QStringLiteral("cbAccs"));
        label_2 = new QLabel(groupBox);
        label_2->setObjectName(QStringLiteral("label_2"));
        cbMajMin = new QComboBox(groupBox);
        cbMajMin->setObjectName(QStringLiteral("cbMajMin"));
        // The expanding spacer after the three widgets pushes them to the left edge; the layout
        // owns it after addItem.
        horizontalSpacer = new QSpacerItem(2, 10, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout_2->addWidget(cbAccs);
        horizontalLayout_2->addWidget(label_2);
        horizontalLayout_2->addWidget(cbMajMin);
        horizontalLayout_2->addItem(horizontalSpacer);
        verticalLayout->addWidget(groupBox);
        label_3 = new QLabel(form);
        label_3->setObjectName(QStringLiteral("label_3"));
        // Wrapping lets the long hint fit the pop-up's narrow width instead of widening it.
        label_3->setWordWrap(true);
        verticalLayout->addWidget(label_3);
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(tr("Form"));
        groupBox->setTitle(tr("Tonart (global, klingend)"));
        label_2->setText(tr("-"));
        label_3->setText(tr("Hinweis: Abweichende Tonarten für einzelne Zeilen (transponierende Instrumente) stellen "
                            "Sie unter 'Stimmen einrichten' ein."));
    }

private:
    static QString tr(const char* text) { return QCoreApplication::translate("MusicKeyMenu", text); }
};
