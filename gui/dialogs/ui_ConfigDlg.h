/*
 * Builds the options dialog's form into a given QDialog: a page list beside a page stack, with OK,
 * Cancel and Help below. setupUi creates and lays out the widgets and sets the title through
 * retranslateUi. It then routes the button box's accepted and rejected signals to the dialog's
 * accept and reject. Only one empty page is created here, and texts are translated in the
 * ConfigDlg context.
 */
#pragma once
// The form of the options dialog: the page list on the left, the page stack on the right and
// the buttons below.

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

class Ui_ConfigDlg
{
    // Gives this plain class a tr that translates in the "ConfigDlg" context, although it is not a
    // QObject.
    Q_DECLARE_TR_FUNCTIONS(ConfigDlg)

public:
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QListWidget* liPages = nullptr;
    QStackedWidget* wiBase = nullptr;
    QWidget* wiBasePage1 = nullptr;
    QDialogButtonBox* buBox = nullptr;

    void setupUi(QDialog* dlg)
    {
        dlg->setObjectName(QStringLiteral("ConfigDlg"));
        verticalLayout = new QVBoxLayout(dlg);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        // The dialog always takes the size its largest page asks for.
        verticalLayout->setSizeConstraint(QLayout::SetFixedSize);

        horizontalLayout = new QHBoxLayout;
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        liPages = new QListWidget(dlg);
        liPages->setObjectName(QStringLiteral("liPages"));
        horizontalLayout->addWidget(liPages);
        wiBase = new QStackedWidget(dlg);
        wiBase->setObjectName(QStringLiteral("wiBase"));
        wiBasePage1 = new QWidget;
        wiBasePage1->setObjectName(QStringLiteral("wiBasePage1"));
        // The page is created without a parent; addWidget reparents it into the stack, which then
        // owns it.
        wiBase->addWidget(wiBasePage1);
        horizontalLayout->addWidget(wiBase);
        verticalLayout->addLayout(horizontalLayout);

        buBox = new QDialogButtonBox(dlg);
        buBox->setObjectName(QStringLiteral("buBox"));
        buBox->setOrientation(Qt::Horizontal);
        buBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
        // The Help button also reacts to the platform's standard help key.
        buBox->button(QDialogButtonBox::Help)->setShortcut(QKeySequence::HelpContents);
        verticalLayout->addWidget(buBox);

        // retranslateUi holds every translated text, so calling it again re-applies the title
        // after a language change.
        retranslateUi(dlg);
        QObject::connect(buBox, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
        QObject::connect(buBox, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    }

    void retranslateUi(QDialog* dlg) { dlg->setWindowTitle(tr("Einstellungen")); }
};
