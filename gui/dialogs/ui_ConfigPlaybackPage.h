/*
 * Builds the playback options page's form into a given widget as two group boxes stacked from the
 * top. The first holds a labelled device combo box for playing the original. The second holds a
 * grid with a setup button and its help field, and a soundfont button below. setupUi creates and
 * lays out the widgets and then sets titles and texts through retranslateUi, which can be called
 * again to re-apply them in the ConfigPlaybackPage context.
 */
#pragma once
// The form of the options page for playing the recording and the recognised notes.

#include "gui/managers/HelpField.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

class Ui_ConfigPlaybackPage
{
    Q_DECLARE_TR_FUNCTIONS(ConfigPlaybackPage)

public:
    QVBoxLayout* verticalLayout_3 = nullptr;
    QGroupBox* groupBox = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* label = nullptr;
    QComboBox* cbWaveDev = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QPushButton* buMidi = nullptr;
    HelpField* hfMidi = nullptr;
    QPushButton* buSoundFont = nullptr;

    void setupUi(QWidget* page)
    {
        page->setObjectName(QStringLiteral("ConfigPlaybackPage"));
        verticalLayout_3 = new QVBoxLayout(page);
        verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));

        groupBox = new QGroupBox(page);
        groupBox->setObjectName(QStringLiteral("groupBox"));
        verticalLayout = new QVBoxLayout(groupBox);
        horizontalLayout = new QHBoxLayout;
        label = new QLabel(groupBox);
        label->setObjectName(QStringLiteral("label"));
        horizontalLayout->addWidget(label);
        cbWaveDev = new QComboBox(groupBox);
        cbWaveDev->setObjectName(QStringLiteral("cbWaveDev"));
        horizontalLayout->addWidget(cbWaveDev);
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(horizontalLayout);
        // The label's "&G" mnemonic moves focus to the device combo box, since the combo box is
        // its buddy.
        label->setBuddy(cbWaveDev);
        verticalLayout_3->addWidget(groupBox);

        // A fixed 10-pixel gap separates the two groups, whatever the page height.
        verticalLayout_3->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));

        groupBox_2 = new QGroupBox(page);
        groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
        verticalLayout_2 = new QVBoxLayout(groupBox_2);
        gridLayout = new QGridLayout;
        buMidi = new QPushButton(groupBox_2);
        buMidi->setObjectName(QStringLiteral("buMidi"));
        // Row 0 holds the setup button, its help field and an expanding spacer. The soundfont
        // button goes in row 1 of column 0, so the two buttons share one column width.
        gridLayout->addWidget(buMidi, 0, 0);
        hfMidi = new HelpField(groupBox_2);
        hfMidi->setObjectName(QStringLiteral("hfMidi"));
        hfMidi->setMinimumSize(16, 16);
        gridLayout->addWidget(hfMidi, 0, 1);
        gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
        buSoundFont = new QPushButton(groupBox_2);
        buSoundFont->setObjectName(QStringLiteral("buSoundFont"));
        gridLayout->addWidget(buSoundFont, 1, 0);
        verticalLayout_2->addLayout(gridLayout);
        verticalLayout_3->addWidget(groupBox_2);

        // The trailing expanding spacer keeps both groups at the top of the page.
        verticalLayout_3->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
        retranslateUi(page);
    }

    void retranslateUi(QWidget* page)
    {
        page->setWindowTitle(tr("Form"));
        groupBox->setTitle(tr("Vorspiel des Originals"));
        label->setText(tr("&Gerät:"));
        groupBox_2->setTitle(tr("Vorspiel der Erkennung"));
        buMidi->setText(tr("&Einrichten..."));
        buSoundFont->setText(tr("&Soundfont herunterladen..."));
    }
};
