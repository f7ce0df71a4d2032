/*
 * Sets up the program's look: a palette with its own highlight colours, MrvStyle as the
 * application style, and a style sheet expanded from a template resource. Expansion first replaces
 * named variables (palette colours, icon sizes, font sizes, platform and variant flags) with text.
 * It then walks the result line by line: IF(expression) and ENDIF lines show or hide the lines
 * between them, and EVAL(...) and INT(...) inside visible lines are replaced by the value of a
 * script expression. All expressions of one expansion share one QScriptEngine, so a variable set
 * by one expression is visible to later ones. The unexpanded template is kept so the edit dialog
 * can show it beside the expanded sheet.
 */
#include "gui/managers/StyleManager.h"

#include "gui/managers/EditStyleDlg.h"
#include "gui/managers/IconManager.h"
#include "gui/managers/MrvStyle.h"
#include "gui/managers/guiConstants.h"
#include "gui/managers/keyTools.h"
#include "gui/managers/programVariant.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QPalette>
#include <QScriptEngine>
#include <QStack>
#include <QTextEdit>
#include <QWidgetAction>

#include <cmath>

// Pulls the template resource out of the static library (outside any namespace, as Qt requires).
static void initStyleResources()
{
    Q_INIT_RESOURCE(styleManager);
}

namespace {

const QString TEMPLATE_RESOURCE = QStringLiteral(":/gui/managers/styleManager/style.css");

// The palette colours the template may use, under their own names.
const QVector<QPair<QString, QColor>>& sheetColors()
{
    // Built once, on the first call.
    static const QVector<QPair<QString, QColor>> colors = {
        {QStringLiteral("COL_PRG"), COL_PRG},
        {QStringLiteral("COL_PRG_TR1"), COL_PRG_TR1},
        {QStringLiteral("COL_PRG_TR2"), COL_PRG_TR2},
        {QStringLiteral("COL_PRG_L1"), COL_PRG_L1},
        {QStringLiteral("COL_PRG_L2"), COL_PRG_L2},
        {QStringLiteral("COL_PRG_L3"), COL_PRG_L3},
        {QStringLiteral("COL_PRG_L4"), COL_PRG_L4},
        {QStringLiteral("COL_PRG_D1"), COL_PRG_D1},
        {QStringLiteral("COL_GRAY0"), COL_GRAY0},
        {QStringLiteral("COL_GRAY1"), COL_GRAY1},
        {QStringLiteral("COL_GRAY2"), COL_GRAY2},
        {QStringLiteral("COL_GRAY3"), COL_GRAY3},
        {QStringLiteral("COL_GRAY4"), COL_GRAY4},
        {QStringLiteral("COL_GRAY5"), COL_GRAY5},
        {QStringLiteral("COL_GRAY6"), COL_GRAY6},
        {QStringLiteral("COL_GRAY2_TR"), COL_GRAY2_TR},
        {QStringLiteral("COL_WHITE_TR1"), COL_WHITE_TR1},
        {QStringLiteral("COL_BLACK"), COL_BLACK},
        {QStringLiteral("COL_UNDERZOOM_BACKR"), COL_UNDERZOOM_BACKR},
        {QStringLiteral("COL_UNDERZOOM_BORDER"), COL_UNDERZOOM_BORDER},
        {QStringLiteral("COL_HELP_FIEDLS"), COL_HELP_FIEDLS},
        {QStringLiteral("COL_WARNING_BACKGR"), COL_WARNING_BACKGR},
        {QStringLiteral("COL_WARNING_TEXT"), COL_WARNING_TEXT},
    };
    return colors;
}

// Example: a 16x16 size becomes "16px 16px".
QString sizeText(const QSize& s) { return QStringLiteral("%1px %2px").arg(s.width()).arg(s.height()); }
QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Replaces the variables, longest names first (equal lengths in ascending name order), so that
// COL_PRG_TR1 is replaced before COL_PRG could eat its beginning.
QString substituteVariables(QString text, const QMap<QString, QString>& variables)
{
    QList<QString> names = variables.keys(); // ascending
    // Each replaced value is searched again by the later, shorter names, so a value that spells a
    // variable name gets replaced too.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& name : names)
        text.replace(name, variables.value(name));
    return text;
}

// Evaluates one directive expression. A failing expression is reported on the debug output and
// counts as undefined: false for IF, "" for EVAL, 0 for INT.
QScriptValue evaluate(QScriptEngine& engine, const QString& expression)
{
    const QScriptValue result = engine.evaluate(expression, QString(), 1);
    if (engine.hasUncaughtException()) {
        qWarning().noquote() << "StyleManager - Failing expression:" << expression << "-" << result.toString();
        // Clearing matters because the engine is shared; a leftover exception would make the next
        // expression look as if it had failed as well.
        engine.clearExceptions();
        return QScriptValue();
    }
    return result;
}

QString evalText(const QScriptValue& v) { return v.isUndefined() ? QString() : v.toString(); }

QString intText(const QScriptValue& v)
{
    const double x = v.toNumber();
    // NaN and infinities, for example from 1/0, become 0; otherwise the value is rounded, so 2.5
    // gives 3.
    return QStringLiteral("%1").arg(std::isfinite(x) ? qRound(x) : 0);
}

// Replaces every "NAME(expression)" of the line by the formatted result.
template <class Format>
void expandDirective(QString& line, const QString& name, QScriptEngine& engine, Format format)
{
    const QString opening = name + QLatin1Char('(');
    int from = 0;
    for (;;) {
        const int start = line.indexOf(opening, from);
        if (start < 0)
            return;
        // Nested brackets are counted, so INT(max(1, 2) * 3) takes all of "max(1, 2) * 3"; an
        // unclosed directive ends the scan and stays in the line unchanged.
        const int close = StyleManager::findClosingBracket(line, start + opening.size());
        if (close < 0)
            return;
        const QString expression = line.mid(start + opening.size(), close - start - opening.size());
        const QString result = format(evaluate(engine, expression));
        // Replaces the text from the name through the closing bracket; example: "width:
        // INT(1.6*10)px" becomes "width: 16px".
        line.replace(start, close + 1 - start, result);
        // Searching on after the result keeps a result that spells a directive from looping.
        from = start + result.size();
    }
}

} // namespace

StyleManager::StyleManager(QPointer<StyleManager>& ptr) : QObject(nullptr)
{
    // Must run before the template is opened, or the resource path does not exist.
    initStyleResources();
    ptr = this;
    createActions();

    QPalette palette = QApplication::palette();
    // Only the highlight colours change; every other role keeps the platform palette's value.
    palette.setBrush(QPalette::Active, QPalette::Highlight, QBrush(COL_PRG_L3));
    palette.setBrush(QPalette::Inactive, QPalette::Highlight, QBrush(COL_GRAY3));
    palette.setBrush(QPalette::Active, QPalette::HighlightedText, QBrush(Qt::black));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText, QBrush(Qt::black));
    QApplication::setPalette(palette);

    // QApplication takes ownership of the style; with no current icon manager, MrvStyle answers as
    // its base.
    QApplication::setStyle(new MrvStyle(IconManager::current()));

    QString styleTemplate;
    QFile file(TEMPLATE_RESOURCE);
    // A template that cannot be read leaves the text empty, and the sheet then holds only a
    // newline.
    if (file.open(QIODevice::ReadOnly))
        styleTemplate = QString::fromUtf8(file.readAll());
    // Drops a leading byte-order mark if the decoded text still has one, so it cannot prefix the
    // first selector.
    if (styleTemplate.startsWith(QChar(0xfeff)))
        styleTemplate.remove(0, 1);
    applyStyleSheet(styleTemplate);
}

StyleManager::~StyleManager()
{
    delete m_editDlg;
}

void StyleManager::createActions()
{
    // One action, at index 0.
    m_actions.resize(1);
    QAction* edit = new QAction(tr("StyleSheet bearbeiten..."), this);
    // PortableText reads the translated text in the platform-neutral form, so Ctrl maps to Command
    // on macOS.
    edit->setShortcut(QKeySequence(tr("Ctrl+Alt+Shift+Y"), QKeySequence::PortableText));
    appendShortcutsToTooltip(edit, QString(), -1);
    connect(edit, &QAction::triggered, this, &StyleManager::on_editStyle);
    m_actions[0] = edit;
}

void StyleManager::closeEditDlg()
{
    if (m_editDlg)
        m_editDlg->close();
}

QMap<QString, QString> StyleManager::templateVariables(const IconManager* iconManager)
{
    QMap<QString, QString> vars;
    for (const auto& c : sheetColors())
        vars.insert(c.first, c.second.name(QColor::HexArgb));
    // Without an icon manager the size and scale names are not replaced and stay in the sheet as
    // written.
    if (iconManager) {
        vars.insert(QStringLiteral("NORMAL_ICON_SIZE"), sizeText(iconManager->normalIconSize()));
        vars.insert(QStringLiteral("TOOLBAR_ICON_SIZE"), sizeText(iconManager->toolBarIconSize()));
        vars.insert(QStringLiteral("LARGE_TOOLBAR_ICON_SIZE"), sizeText(iconManager->largeToolBarIconSize()));
        vars.insert(QStringLiteral("LARGE_ICON_SIZE"), sizeText(iconManager->largeIconSize()));
        vars.insert(QStringLiteral("SCF"), QString::number(iconManager->scaleF(), 'f', 3));
    }
    const QFont font = QApplication::font();
    vars.insert(QStringLiteral("DEF_FONT_PT_SIZE"), QString::number(font.pointSizeF(), 'f', 3));
    vars.insert(QStringLiteral("DEF_FONT_PX_SIZE"), QString::number(QFontMetricsF(font).height(), 'f', 3));
    // Rounded to a whole number: a ratio of 1.5 gives 2.
    vars.insert(QStringLiteral("DPR"), QStringLiteral("%1").arg(qRound(qApp->devicePixelRatio())));
#ifdef Q_OS_WIN
    vars.insert(QStringLiteral("IS_WIN"), boolText(true));
#else
    vars.insert(QStringLiteral("IS_WIN"), boolText(false));
#endif
#ifdef Q_OS_MACOS
    vars.insert(QStringLiteral("IS_MAC"), boolText(true));
#else
    vars.insert(QStringLiteral("IS_MAC"), boolText(false));
#endif
    // The flags are the words true and false, so after substitution a condition such as IF(IS_MAC)
    // is a script boolean.
    vars.insert(QStringLiteral("IS_BIGSUR"), boolText(isMacBigSurOrLater()));
    vars.insert(QStringLiteral("IS_VARIANT_FULL"), boolText(isVariantFull()));
    vars.insert(QStringLiteral("IS_VARIANT_LIGHT"), boolText(isVariantLight()));
    return vars;
}

int StyleManager::findClosingBracket(const QString& s, int nStartPos)
{
    // An empty remainder, as in a line that ends with "IF(", has no closing bracket.
    if (nStartPos >= s.size())
        return -1;
    // nStartPos is just past an opening bracket, so depth starts at 1; for "IF(a(b))" from 3,
    // depth rises to 2 at 4, falls to 1 at 6 and to 0 at 7, and 7 is returned.
    int depth = 1;
    for (int i = nStartPos; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('('))
            ++depth;
        else if (s[i] == QLatin1Char(')') && --depth == 0)
            return i;
    }
    return -1;
}

QString StyleManager::expandStyleSheet(const QString& styleTemplate, const QMap<QString, QString>& variables)
{
    const QString text = substituteVariables(styleTemplate, variables);
    QScriptEngine engine;
    QStack<bool> shown;
    // The bottom entry stands for the top level and stays shown; each IF pushes one entry and each
    // matching ENDIF pops it.
    shown.push(true);
    QString result;
    const QString ifOpening = QStringLiteral("IF(");
    for (QString line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(ifOpening)) {
            // Searched in the trimmed line, so indentation before IF( is allowed; any text after
            // the closing bracket on that line is dropped.
            const int close = findClosingBracket(trimmed, ifOpening.size());
            // An IF( line without a closing bracket falls through and is treated as an ordinary
            // line.
            if (close >= 0) {
                // Evaluated also inside a hidden block; the block stays hidden all the same.
                const bool condition = evaluate(engine, trimmed.mid(ifOpening.size(), close - ifOpening.size())).toBool();
                // A nested block is shown only if every enclosing block is; IF(true) inside a
                // hidden block pushes false.
                shown.push(condition && shown.top());
                continue;
            }
        }
        // An ENDIF with no open IF is not popped; it is kept as an ordinary line.
        if (trimmed == QLatin1String("ENDIF") && shown.size() >= 2) {
            shown.pop();
            continue;
        }
        if (!shown.top())
            continue;
        // EVAL runs before INT, so an EVAL result that spells INT(...) is expanded as well.
        expandDirective(line, QStringLiteral("EVAL"), engine, evalText);
        expandDirective(line, QStringLiteral("INT"), engine, intText);
        // Every kept line gets a newline, so the result ends with one even when the template did
        // not.
        result += line + QLatin1Char('\n');
    }
    return result;
}

void StyleManager::applyStyleSheet(const QString& sStyle0)
{
    m_template = sStyle0;
    qApp->setStyleSheet(expandStyleSheet(sStyle0, templateVariables(IconManager::current())));
}

void StyleManager::on_editStyle()
{
    QRect geometry;
    // An existing dialog keeps its texts, including edits that were not applied.
    if (m_editDlg) {
        geometry = m_editDlg->geometry();
    } else {
        // Without a parent it is its own top-level window; the destructor deletes it.
        m_editDlg = new EditStyleDlg(nullptr);
        m_editDlg->setText(0, m_template);
        m_editDlg->setText(1, qApp->styleSheet());
        connect(m_editDlg, &EditStyleDlg::si_apply, this, &StyleManager::on_editDlgApply);
    }
    m_editDlg->show();
    if (geometry.isValid())
        m_editDlg->setGeometry(geometry);
    m_editDlg->activateWindow();
}

void StyleManager::on_editDlgApply()
{
    applyStyleSheet(m_editDlg->text(0));
    // Shows the expansion of the template that was just applied.
    m_editDlg->setText(1, qApp->styleSheet());
}

QWidgetAction* StyleManager::createMenuCaption(const QString& text, QObject* parent)
{
    QWidgetAction* action = new QWidgetAction(parent);
    QLabel* label = new QLabel(text);
    QFont bold = label->font();
    // Weight 75 is bold on Qt 5's weight scale.
    bold.setWeight(75);
    label->setFont(bold);
    // The margin is 0.8 of the bold line height on every side; a 16 px line gives qRound(12.8) =
    // 13 px.
    const int margin = qRound(0.8 * QFontMetrics(bold).height());
    label->setContentsMargins(margin, margin, margin, margin);
    // The action takes ownership of the label as its default widget.
    action->setDefaultWidget(label);
    return action;
}
