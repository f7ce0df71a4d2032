/*
 * Builds the style-sheet dialog. A form with a caption, a tab widget and an apply button is set up
 * in code. The constructor then swaps the form's two placeholder pages for two plain-text editors;
 * the second is read-only and grey. The apply button only re-emits si_apply, and whoever connects
 * to it does the work. setText and text reach the editors by page index, so callers must pass 0 or
 * 1.
 */
#include "gui/managers/EditStyleDlg.h"

#include "gui/managers/guiTools.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

void Ui_EditStyleDlg::setupUi(QDialog* dialog)
{
    // A name the caller already gave the dialog is kept; only an unnamed dialog gets the form's
    // name.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("EditStyleDlg"));
    dialog->resize(260, 198);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("label"));
    verticalLayout->addWidget(label);
    tabStyle = new QTabWidget(dialog);
    tabStyle->setObjectName(QStringLiteral("tabStyle"));
    tab = new QWidget();
    tab->setObjectName(QStringLiteral("tab"));
    // The tabs start without titles; retranslateUi gives them their texts.
    tabStyle->addTab(tab, QString());
    tab_2 = new QWidget();
    tab_2->setObjectName(QStringLiteral("tab_2"));
    tabStyle->addTab(tab_2, QString());
    verticalLayout->addWidget(tabStyle);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalSpacer = new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    buApply = new QPushButton(dialog);
    buApply->setObjectName(QStringLiteral("buApply"));
    horizontalLayout->addWidget(buApply);
    verticalLayout->addLayout(horizontalLayout);
    // This runs only after every widget exists, because it sets the texts of all of them.
    retranslateUi(dialog);
    // Qt looks up slots named after the object names set above and connects them.
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_EditStyleDlg::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("EditStyleDlg", "StyleSheet bearbeiten"));
    label->setText(QCoreApplication::translate("EditStyleDlg", "StyleSheet:"));
    tabStyle->setTabText(tabStyle->indexOf(tab), QCoreApplication::translate("EditStyleDlg", "Tab 1"));
    tabStyle->setTabText(tabStyle->indexOf(tab_2), QCoreApplication::translate("EditStyleDlg", "Tab 2"));
    buApply->setText(QCoreApplication::translate("EditStyleDlg", "&Anwenden"));
}

EditStyleDlg::EditStyleDlg(QWidget* parent) : QDialog(parent), m_ui(new Ui_EditStyleDlg)
{
    m_ui->setupUi(this);
    showHelpFieldAuto(this);

    // The form's placeholder pages make way for the two editors.
    while (m_ui->tabStyle->count() > 0) {
        QWidget* page = m_ui->tabStyle->widget(0);
        m_ui->tabStyle->removeTab(0);
        // removeTab only takes the page out of the tab widget, so the page is deleted here. Index
        // 0 is taken each time because each removal moves the rest down.
        delete page;
    }
    // The macro only marks the titles for translation; they are translated when the tabs are
    // added, with the same context.
    const char* titles[2] = {QT_TRANSLATE_NOOP("EditStyleDlg", "Ungefiltert"),
                             QT_TRANSLATE_NOOP("EditStyleDlg", "Gefiltert")};
    for (int i = 0; i < 2; ++i) {
        // The editors are created without a parent; addTab gives them to the tab widget, which
        // then owns them.
        m_editors[i] = new QTextEdit;
        m_ui->tabStyle->addTab(m_editors[i], QCoreApplication::translate("EditStyleDlg", titles[i]));
        m_editors[i]->setStyleSheet(QStringLiteral("font-family: 'Courier New'; font-size: 10pt"));
        m_editors[i]->setAcceptRichText(false);
    }
    // Both the palette and the current text colour are set to grey, so text already shown and text
    // inserted later both appear grey.
    m_editors[1]->setReadOnly(true);
    QPalette grey = m_editors[1]->palette();
    grey.setColor(QPalette::Text, QColor(128, 128, 128));
    m_editors[1]->setPalette(grey);
    m_editors[1]->setTextColor(QColor(128, 128, 128));

    // A signal-to-signal connection: a click only re-emits si_apply.
    connect(m_ui->buApply, &QPushButton::clicked, this, &EditStyleDlg::si_apply);
    resize(800, 600);
}

EditStyleDlg::~EditStyleDlg()
{
    // The form object is no QObject and has no parent, so the dialog deletes it; its widgets
    // belong to the dialog.
    delete m_ui;
}

// i is not checked; only 0 and 1 name an editor.
void EditStyleDlg::setText(int i, const QString& text)
{
    // A style sheet is plain text, whatever it looks like.
    m_editors[i]->setPlainText(text);
}

QString EditStyleDlg::text(int i) const
{
    return m_editors[i]->toPlainText();
}
