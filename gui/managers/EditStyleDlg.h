#pragma once
// A developer's window for working on the application's look while the program runs: the
// style-sheet template on an editable page, the expanded sheet in force on a read-only page, and
// an apply button that asks the style-sheet manager to expand and apply the edited template.

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QTabWidget;
class QTextEdit;
class QVBoxLayout;

// The dialog's form.
class Ui_EditStyleDlg {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QTabWidget* tabStyle = nullptr;
    QWidget* tab = nullptr;
    QWidget* tab_2 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QPushButton* buApply = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

class EditStyleDlg : public QDialog {
    Q_OBJECT
public:
    explicit EditStyleDlg(QWidget* parent = nullptr);
    ~EditStyleDlg() override;

    // Page 0 is the template, page 1 the expanded sheet.
    void setText(int i, const QString& text);
    QString text(int i) const;
    QTextEdit* editor(int i) const { return m_editors[i]; }

signals:
    void si_apply();

private:
    Ui_EditStyleDlg* m_ui;
    QTextEdit* m_editors[2];
};
