/*
 * Holds the path and display-name lists and rebuilds all rows from them whenever either changes.
 * Each row keeps its full path under Qt::UserRole, and on_itemClicked reports that path through
 * si_fileClicked. Mouse tracking lets mouseMoveEvent show the optional item cursor over rows and
 * the default cursor elsewhere.
 */
#include "FileListWidget.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMouseEvent>
#include <QScrollBar>

namespace MrvHelper {

FileListWidget::FileListWidget(QWidget* parent) : QListWidget(parent)
{
    // Without tracking, move events arrive only while a button is held, so the row cursor would
    // not follow the pointer.
    setMouseTracking(true);
    connect(this, &QListWidget::itemClicked, this, &FileListWidget::on_itemClicked);
    // The lists are still empty here, so the list starts empty.
    updateItems();
}

void FileListWidget::setFiles(const QStringList& files, const QStringList& names, bool scrollToTop)
{
    if (files == m_files && names == m_names)
        return;
    m_files = files;
    m_names = names;
    updateItems();
    if (scrollToTop)
        this->scrollToTop();
}

void FileListWidget::setItemCursor(const QCursor& cursor)
{
    m_itemCursor = cursor;
    m_itemCursorOn = true;
}

void FileListWidget::unsetItemCursor()
{
    m_itemCursorOn = false;
    unsetCursor();
}

void FileListWidget::on_itemClicked(QListWidgetItem* item)
{
    emit si_fileClicked(item->data(Qt::UserRole).toString());
}

void FileListWidget::updateItems()
{
    // Clearing deletes every row, so the selection is lost on any change.
    clear();
    QFileIconProvider icons;
    for (int i = 0; i < m_files.size(); ++i) {
        const QFileInfo info(m_files[i]);
        auto* item = new QListWidgetItem;
        // A names list shorter than the files (or an empty name) leaves the file name shown.
        const QString name = m_names.value(i);
        item->setText(name.isEmpty() ? info.fileName() : name);
        item->setToolTip(m_files[i]);
        item->setIcon(icons.icon(info));
        // The path stored here is what a click reports, whatever name the row shows.
        item->setData(Qt::UserRole, m_files[i]);
        addItem(item);
    }
}

void FileListWidget::mouseMoveEvent(QMouseEvent* e)
{
    QListWidget::mouseMoveEvent(e);
    if (!m_itemCursorOn)
        return;
    // Off any row, the list and both scroll bars go back to their default cursors.
    if (!itemAt(e->localPos().toPoint())) {
        unsetCursor();
        horizontalScrollBar()->unsetCursor();
        verticalScrollBar()->unsetCursor();
        return;
    }
    setCursor(m_itemCursor);
    // The scroll bars would otherwise inherit the item cursor from the list, so they are given an
    // arrow.
    horizontalScrollBar()->setCursor(Qt::ArrowCursor);
    verticalScrollBar()->setCursor(Qt::ArrowCursor);
}

} // namespace MrvHelper
