#pragma once
// Gives the application its look: adjusts the palette's highlight colours, installs MrvStyle,
// expands the style-sheet template ":/gui/managers/styleManager/style.css" and sets the result as
// the application style sheet. A developer action (Ctrl+Alt+Shift+Y) opens an editor in which the
// template can be changed and applied while the program runs.
//
// The template language works on lines:
// - variables (the sheet colours, icon sizes, SCF, font sizes, DPR, platform and variant flags)
//   are replaced first, longest names first, wherever they stand;
// - a line "IF(expression)" opens a block that is output only while the expression is true (and
//   every enclosing block is); a line "ENDIF" closes the innermost block;
// - "EVAL(expression)" inside a line is replaced by the result as text, "INT(expression)" by the
//   result rounded to an integer.
// Expressions are ECMAScript; one engine serves a whole expansion.

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

class EditStyleDlg;
class IconManager;
class QAction;
class QWidgetAction;

class StyleManager : public QObject {
    Q_OBJECT
public:
    // Builds the look: action, palette, style (with the current icon manager), style sheet.
    explicit StyleManager(QPointer<StyleManager>& ptr);
    ~StyleManager() override;

    // Index 0: the style-sheet edit action.
    QAction* action(int i) const { return m_actions[i]; }
    // Hides the edit dialog; it stays alive for the next opening.
    void closeEditDlg();
    EditStyleDlg* editDlg() const { return m_editDlg; }
    // The unexpanded template most recently applied.
    QString styleTemplate() const { return m_template; }

    // The template variables with their text values, computed now.
    static QMap<QString, QString> templateVariables(const IconManager* iconManager);
    // The template expanded with the variables (see the template language above).
    static QString expandStyleSheet(const QString& styleTemplate, const QMap<QString, QString>& variables);
    // Index of the ")" that closes a bracket opened just before nStartPos, or -1.
    static int findClosingBracket(const QString& s, int nStartPos);
    // A bold caption for a menu, as a widget action.
    static QWidgetAction* createMenuCaption(const QString& text, QObject* parent);

public slots:
    // Stores the template, expands it and sets the result as the application style sheet.
    void applyStyleSheet(const QString& sStyle0);
    void on_editStyle();
    void on_editDlgApply();

protected slots:
    void createActions();
    void fixQtBug22572() {}

private:
    QVector<QAction*> m_actions;
    QString m_template;
    EditStyleDlg* m_editDlg = nullptr;
};
