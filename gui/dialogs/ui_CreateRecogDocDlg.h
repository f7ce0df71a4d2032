/*
 * Builds the creation dialog's form into a given QDialog. A time-range group offers "complete" or
 * "section" with two time fields. A singing group holds a hint label, a check box and a container
 * of mode choices with help fields and a link label, with OK, Cancel and Help below. Each widget
 * is created through named, which sets its object name and returns it with its own type. setupUi
 * then sets the starting state, the tab order, the texts and the accept and reject connections,
 * translating in the CreateRecogDocDlg context through the private tr.
 */
#pragma once
// The form of the creation dialog: widgets, layout and texts.

#include "gui/managers/HelpField.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

class Ui_CreateRecogDocDlg
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox = nullptr;
    QRadioButton* rbAreaComplete = nullptr;
    QRadioButton* rbAreaSection = nullptr;
    QLineEdit* edAreaTime0 = nullptr;
    QLabel* label = nullptr;
    QLineEdit* edAreaTime1 = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QLabel* lbExampleHintSinging = nullptr;
    QCheckBox* chkSinging = nullptr;
    QWidget* wiSinging = nullptr;
    QRadioButton* rbModeKaraoke = nullptr;
    HelpField* hfModeKaraoke = nullptr;
    QRadioButton* rbModeNormal = nullptr;
    HelpField* hfModeNormal = nullptr;
    QLabel* lbMode = nullptr;
    QDialogButtonBox* buBox = nullptr;

    void setupUi(QDialog* dlg)
    {
        dlg->setObjectName(QStringLiteral("CreateRecogDocDlg"));
        verticalLayout = new QVBoxLayout(dlg);
        // A fixed size makes the dialog follow its contents' size hint, so it grows or shrinks
        // when widgets inside are shown or hidden.
        verticalLayout->setSizeConstraint(QLayout::SetFixedSize);

        groupBox = named(new QGroupBox(dlg), "groupBox");
        auto* areaLayout = new QVBoxLayout(groupBox);
        rbAreaComplete = named(new QRadioButton(groupBox), "rbAreaComplete");
        rbAreaSection = named(new QRadioButton(groupBox), "rbAreaSection");
        edAreaTime0 = named(new QLineEdit(groupBox), "edAreaTime0");
        label = named(new QLabel(groupBox), "label");
        edAreaTime1 = named(new QLineEdit(groupBox), "edAreaTime1");
        auto* completeRow = new QHBoxLayout;
        completeRow->addWidget(rbAreaComplete);
        completeRow->addStretch();
        auto* sectionRow = new QHBoxLayout;
        // The casts give the braced list one element type, QWidget*; with four different pointer
        // types it could not be deduced.
        for (QWidget* w : {static_cast<QWidget*>(rbAreaSection), static_cast<QWidget*>(edAreaTime0),
                           static_cast<QWidget*>(label), static_cast<QWidget*>(edAreaTime1)})
            sectionRow->addWidget(w);
        // The stretch keeps the section row's widgets packed at the left.
        sectionRow->addStretch();
        areaLayout->addLayout(completeRow);
        areaLayout->addLayout(sectionRow);
        verticalLayout->addWidget(groupBox);

        groupBox_2 = named(new QGroupBox(dlg), "groupBox_2");
        auto* singingLayout = new QVBoxLayout(groupBox_2);
        lbExampleHintSinging = named(new QLabel(groupBox_2), "lbExampleHintSinging");
        chkSinging = named(new QCheckBox(groupBox_2), "chkSinging");
        // The mode choices and the link label share one container widget, so they can be enabled
        // or hidden together.
        wiSinging = named(new QWidget(groupBox_2), "wiSinging");
        auto* modeLayout = new QVBoxLayout(wiSinging);
        // With zero margins, the container's contents line up with the check box above it.
        modeLayout->setContentsMargins(0, 0, 0, 0);
        auto* grid = new QGridLayout;
        // The two mode radio buttons share wiSinging as parent, so they exclude each other but not
        // the area buttons in groupBox.
        rbModeKaraoke = named(new QRadioButton(wiSinging), "rbModeKaraoke");
        hfModeKaraoke = named(new HelpField(wiSinging), "hfModeKaraoke");
        rbModeNormal = named(new QRadioButton(wiSinging), "rbModeNormal");
        hfModeNormal = named(new HelpField(wiSinging), "hfModeNormal");
        grid->addWidget(rbModeKaraoke, 0, 0);
        grid->addWidget(hfModeKaraoke, 0, 1);
        grid->addWidget(rbModeNormal, 1, 0);
        grid->addWidget(hfModeNormal, 1, 1);
        modeLayout->addLayout(grid);
        lbMode = named(new QLabel(wiSinging), "lbMode");
        // Clicking the link hands its URL to the desktop services, not only to the linkActivated
        // signal; the interaction flags also allow reaching the link with the keyboard.
        lbMode->setOpenExternalLinks(true);
        lbMode->setTextInteractionFlags(Qt::TextBrowserInteraction);
        modeLayout->addWidget(lbMode);
        singingLayout->addWidget(lbExampleHintSinging);
        singingLayout->addWidget(chkSinging);
        singingLayout->addWidget(wiSinging);
        verticalLayout->addWidget(groupBox_2);

        buBox = named(new QDialogButtonBox(dlg), "buBox");
        buBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
        verticalLayout->addWidget(buBox);

        // The starting state matches "complete": both time fields stay disabled while the section
        // option is off.
        rbAreaComplete->setChecked(true);
        edAreaTime0->setEnabled(false);
        edAreaTime1->setEnabled(false);
        QWidget::setTabOrder(rbAreaComplete, rbAreaSection);
        QWidget::setTabOrder(rbAreaSection, edAreaTime0);
        QWidget::setTabOrder(edAreaTime0, edAreaTime1);
        QWidget::setTabOrder(edAreaTime1, chkSinging);
        QWidget::setTabOrder(chkSinging, rbModeKaraoke);
        // The explicit tab chain ends at the second mode button; the help fields and button box
        // follow in default order.
        QWidget::setTabOrder(rbModeKaraoke, rbModeNormal);

        retranslateUi(dlg);
        QObject::connect(buBox, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
        QObject::connect(buBox, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    }

    void retranslateUi(QDialog* dlg)
    {
        dlg->setWindowTitle(tr("Neues Projekt aus Audio-Datei"));
        groupBox->setTitle(tr("Zeitbereich"));
        rbAreaComplete->setText(tr("&Komplett"));
        rbAreaSection->setText(tr("&Ausschnitt:"));
        // The start time and the dash separator are set untranslated, and the end-time field
        // starts empty.
        edAreaTime0->setText(QStringLiteral("0:00"));
        label->setText(QStringLiteral("-"));
        groupBox_2->setTitle(tr("Gesang"));
        lbExampleHintSinging->setText(tr("↓ Tipp: Bei diesem Beispiel ankreuzen!"));
        chkSinging->setText(tr("Die Aufnahme enthält &Gesang"));
        rbModeKaraoke->setText(tr("Nur &Begleitung erkennen (empfohlen)"));
        rbModeNormal->setText(tr("Gesang &und Begleitung erkennen"));
        // The link target uses the help: scheme rather than a web address.
        lbMode->setText(tr("<p>Probieren Sie ggf. aus, welche Methode das bessere Ergebnis liefert.<br>Falls beides "
                           "nicht funktioniert - <a href='help:///useSpleeter'>was kann ich weiter tun?</a></p>"));
    }

private:
    // A private replacement for Q_DECLARE_TR_FUNCTIONS that uses the same context name.
    static QString tr(const char* text) { return QCoreApplication::translate("CreateRecogDocDlg", text); }

    // Returns the widget as its own type W, so for example the result of named(new HelpField(...),
    // ...) can be assigned straight to a HelpField*.
    template <class W>
    static W* named(W* widget, const char* name)
    {
        widget->setObjectName(QLatin1String(name));
        return widget;
    }
};
