/*
 * Turns the flat item list of a combo box into a menu tree when any item text holds the '>'
 * separator. A builder walks the items in order. It opens submenus for new leading path parts and
 * reuses the open ones while consecutive items share them. It also records the menu positions
 * leading to the current item, which go with the root menu to menuPopup. Each action carries its
 * item index in its data, so the chosen action sets the current index. Painting swaps the full
 * path for its last part.
 */
#include "QSubComboBox.h"

#include "menuPopup.h"

#include <QMenu>
#include <QPointer>
#include <QStylePainter>

namespace MrvHelper {

namespace {

constexpr QChar PATH_SEPARATOR('>');
constexpr int MAX_LEVELS = 10;
// Ends a selection path, so a recorded entry position is capped at 254 to stay distinct from it.
constexpr unsigned char PATH_END = 255;

QStringList splitPath(const QString& text)
{
    QStringList parts = text.split(PATH_SEPARATOR);
    for (QString& part : parts)
        part = part.trimmed();
    return parts;
}

// The menu tree of the items, built level by level. Consecutive items sharing leading path parts
// share submenus; the selection path to the current item is recorded along the way.
class MenuTreeBuilder
{
public:
    explicit MenuTreeBuilder(QMenu* root) { m_menus[0] = root; }

    void addItem(const QString& text, int data, bool isCurrent)
    {
        QStringList parts = splitPath(text);
        const QString entry = parts.takeLast();
        int l = 0;
        // Counts the leading parts shared with the open submenu chain; stale m_path entries past
        // m_depth are never compared.
        while (l < m_depth && l < parts.size() && parts[l] == m_path[l])
            ++l;
        m_depth = l;
        // Submenus are opened only below the depth limit; past it, the entry lands in the menu at
        // the shared depth.
        if (l < parts.size() && l <= MAX_LEVELS - 2)
            openSubmenus(parts, l);
        if (isCurrent)
            recordSelection();
        m_menus[m_depth]->addAction(entry)->setData(data);
        ++m_entries[m_depth];
    }

    unsigned char* selectionPath() { return m_selection; }

private:
    void openSubmenus(const QStringList& parts, int level)
    {
        m_path = m_path.mid(0, level);
        while (level < parts.size() && level + 1 < MAX_LEVELS) {
            m_openedAt[level] = m_entries[level];
            m_menus[level + 1] = m_menus[level]->addMenu(parts[level]);
            ++m_entries[level];
            m_entries[level + 1] = 0;
            m_path.append(parts[level]);
            ++level;
        }
        m_depth = level;
    }

    void recordSelection()
    {
        for (int level = 0; level < m_depth; ++level)
            m_selection[level] = static_cast<unsigned char>(m_openedAt[level]);
        // Example: "A>x" then the current "A>y": "A" opens at root position 0 and x becomes its
        // entry 0, so the path is 0, 1, 255.
        m_selection[m_depth] = static_cast<unsigned char>(qMin(m_entries[m_depth], 254));
        m_selection[m_depth + 1] = PATH_END;
    }

    QMenu* m_menus[MAX_LEVELS] = {};
    int m_entries[MAX_LEVELS] = {};
    // Position of the open submenu of each level within its parent menu.
    int m_openedAt[MAX_LEVELS] = {};
    QStringList m_path;
    int m_depth = 0;
    unsigned char m_selection[MAX_LEVELS + 1] = {PATH_END};
};

} // namespace

QString QSubComboBox::displayText() const
{
    return splitPath(currentText()).last();
}

bool QSubComboBox::hasPaths() const
{
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).contains(PATH_SEPARATOR))
            return true;
    }
    return false;
}

void QSubComboBox::showPopup()
{
    if (!hasPaths()) {
        QComboBox::showPopup();
        return;
    }
    QPointer<QMenu> root = new QMenu(this);
    MenuTreeBuilder builder(root);
    for (int i = 0; i < count(); ++i)
        builder.addItem(itemText(i), i, i == currentIndex());
    // Without a current item no path is passed.
    unsigned char* path = currentIndex() >= 0 ? builder.selectionPath() : nullptr;
    QAction* chosen = menuPopup(root, QRect(mapToGlobal(QPoint(0, 0)), size()), path);
    if (chosen)
        setCurrentIndex(chosen->data().toInt());
    // QPointer turns null if the menu was destroyed meanwhile, so this delete then does nothing.
    delete root.data();
    hidePopup();
}

void QSubComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // Drawn as QComboBox draws itself, but the label is the last path part instead of the full
    // text.
    opt.currentText = displayText();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

} // namespace MrvHelper
