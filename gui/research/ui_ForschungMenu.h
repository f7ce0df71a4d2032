/*
 * Builds the research panel form in code. setupUi creates each widget as a child of the form or of
 * a group box and stacks them in one vertical layout, separated by sunken horizontal lines. It
 * then calls retranslateUi to set every visible text. Each widget's object name is the same string
 * as its member name. setupUi must run before retranslateUi, because retranslateUi dereferences
 * the widget pointers, which start out null.
 */
#pragma once
// The form of the research panel: widgets, layout and texts.

#include "mrvHelper/QSliderX.h"
#include "mrvHelper/Switch.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

// The class holds plain pointers to the widgets and deletes none of them; Qt's parent ownership
// deletes them together with the form.
class Ui_ForschungMenu
{
public:
    // The form's top-level layout; addLine and addSwitchRow append to it, so setupUi creates it
    // before calling either one.
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QFrame* line = nullptr;
    QGroupBox* groupBox = nullptr;
    // The three radio buttons share groupBox as their parent, so Qt makes them mutually exclusive.
    QRadioButton* rbPitchCorridors0 = nullptr;
    QRadioButton* rbPitchCorridors1 = nullptr;
    QRadioButton* rbPitchCorridors2 = nullptr;
    QFrame* line_2 = nullptr;
    MrvHelper::Switch* chkPitchPathes = nullptr;
    QFrame* line_3 = nullptr;
    // Because this group is checkable, its title carries a check box, and unchecking it disables
    // the number and scale controls inside.
    QGroupBox* grpSampleMeas = nullptr;
    QLabel* label_2 = nullptr;
    QSpinBox* spSampleMeasInd = nullptr;
    QLabel* label_3 = nullptr;
    MrvHelper::QSliderX* slSampleMeasScale = nullptr;
    QFrame* line_4 = nullptr;
    MrvHelper::Switch* chkMarkers = nullptr;
    QFrame* line_5 = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QToolButton* buSaveSpec = nullptr;
    QToolButton* buSaveCarpet = nullptr;

    void setupUi(QWidget* form)
    {
        form->setObjectName(QStringLiteral("ForschungMenu"));
        verticalLayout = new QVBoxLayout(form);

        label = new QLabel(form);
        label->setObjectName(QStringLiteral("label"));
        verticalLayout->addWidget(label);
        line = addLine(form, "line");

        groupBox = new QGroupBox(form);
        groupBox->setObjectName(QStringLiteral("groupBox"));
        // The group's own layout; the radio buttons stack in it in the order 0, 1, 2.
        auto* corridors = new QVBoxLayout(groupBox);
        rbPitchCorridors0 = addRadio(groupBox, corridors, "rbPitchCorridors0");
        rbPitchCorridors1 = addRadio(groupBox, corridors, "rbPitchCorridors1");
        rbPitchCorridors2 = addRadio(groupBox, corridors, "rbPitchCorridors2");
        verticalLayout->addWidget(groupBox);
        line_2 = addLine(form, "line_2");

        chkPitchPathes = addSwitchRow(form, "chkPitchPathes");
        line_3 = addLine(form, "line_3");

        grpSampleMeas = new QGroupBox(form);
        grpSampleMeas->setObjectName(QStringLiteral("grpSampleMeas"));
        grpSampleMeas->setCheckable(true);
        // Row 0 holds a label, the spin box and an expanding spacer; in row 1 the slider spans
        // columns 1 and 2, so it also takes the spacer's width.
        auto* grid = new QGridLayout(grpSampleMeas);
        label_2 = new QLabel(grpSampleMeas);
        label_2->setObjectName(QStringLiteral("label_2"));
        grid->addWidget(label_2, 0, 0);
        spSampleMeasInd = new QSpinBox(grpSampleMeas);
        spSampleMeasInd->setObjectName(QStringLiteral("spSampleMeasInd"));
        grid->addWidget(spSampleMeasInd, 0, 1);
        grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
        label_3 = new QLabel(grpSampleMeas);
        label_3->setObjectName(QStringLiteral("label_3"));
        grid->addWidget(label_3, 1, 0);
        slSampleMeasScale = new MrvHelper::QSliderX(Qt::Horizontal, grpSampleMeas);
        slSampleMeasScale->setObjectName(QStringLiteral("slSampleMeasScale"));
        slSampleMeasScale->setTickPosition(QSlider::TicksBelow);
        grid->addWidget(slSampleMeasScale, 1, 1, 1, 2);
        verticalLayout->addWidget(grpSampleMeas);
        line_4 = addLine(form, "line_4");

        chkMarkers = addSwitchRow(form, "chkMarkers");
        line_5 = addLine(form, "line_5");

        groupBox_2 = new QGroupBox(form);
        groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
        auto* saveRow = new QHBoxLayout(groupBox_2);
        buSaveSpec = new QToolButton(groupBox_2);
        buSaveSpec->setObjectName(QStringLiteral("buSaveSpec"));
        saveRow->addWidget(buSaveSpec);
        buSaveCarpet = new QToolButton(groupBox_2);
        buSaveCarpet->setObjectName(QStringLiteral("buSaveCarpet"));
        saveRow->addWidget(buSaveCarpet);
        // The trailing spacer keeps both save buttons on the left.
        saveRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addWidget(groupBox_2);

        // Texts are set last, once every widget they refer to exists.
        retranslateUi(form);
    }

    // Each text goes through tr, so calling this again re-reads all of them in the current
    // translation.
    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(tr("Form"));
        label->setText(tr("<b>Forschung</b>"));
        groupBox->setTitle(tr("Tonhöhen-Korridore"));
        rbPitchCorridors0->setText(tr("Aus"));
        rbPitchCorridors1->setText(tr("Roh-Zustand (echte Korridore)"));
        rbPitchCorridors2->setText(tr("Fertig-Zustand (zerpflückt)"));
        chkPitchPathes->setText(tr("Zeige Tonhöhen-Pfade"));
        grpSampleMeas->setTitle(tr("Zeige Sample-Maß"));
        label_2->setText(tr("Nummer:"));
        label_3->setText(tr("Skalierung:"));
        chkMarkers->setText(tr("Zeige Marker"));
        groupBox_2->setTitle(tr("Speichern"));
        buSaveSpec->setText(tr("spec"));
        buSaveCarpet->setText(tr("carpet"));
    }

private:
    // Translates in the "ForschungMenu" context, the same string as the form's object name.
    static QString tr(const char* text) { return QCoreApplication::translate("ForschungMenu", text); }

    // Appends a sunken horizontal separator to verticalLayout, which must already exist.
    QFrame* addLine(QWidget* form, const char* name)
    {
        auto* f = new QFrame(form);
        f->setObjectName(QString::fromLatin1(name));
        f->setFrameShape(QFrame::HLine);
        f->setFrameShadow(QFrame::Sunken);
        verticalLayout->addWidget(f);
        return f;
    }

    // Unlike the other helpers, this one is static and never touches verticalLayout; it adds the
    // button only to the layout it is given.
    static QRadioButton* addRadio(QWidget* parent, QVBoxLayout* layout, const char* name)
    {
        auto* rb = new QRadioButton(parent);
        rb->setObjectName(QString::fromLatin1(name));
        layout->addWidget(rb);
        return rb;
    }

    // The switch is parented to the form but placed in a row with a trailing spacer, which keeps
    // it at its natural width on the left. addLayout makes verticalLayout the owner of the row.
    MrvHelper::Switch* addSwitchRow(QWidget* form, const char* name)
    {
        auto* row = new QHBoxLayout;
        auto* sw = new MrvHelper::Switch(form);
        sw->setObjectName(QString::fromLatin1(name));
        row->addWidget(sw);
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(row);
        return sw;
    }
};
