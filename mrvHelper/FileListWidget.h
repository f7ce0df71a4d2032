#pragma once
// A list of files opened with a single click: each row shows the file's system icon and a display
// name, the full path is its tool tip, and a click reports the path.

#include <QCursor>
#include <QListWidget>
#include <QStringList>

namespace MrvHelper {

class FileListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit FileListWidget(QWidget* parent = nullptr);

    // names is empty (rows show the file names) or as long as files. Unchanged lists keep the
    // rows, their selection and the scroll position.
    void setFiles(const QStringList& files, const QStringList& names, bool scrollToTop);
    QStringList files() const { return m_files; }
    QStringList names() const { return m_names; }
    // The cursor shown over a row, from the next mouse move on.
    void setItemCursor(const QCursor& cursor);
    void unsetItemCursor();

signals:
    void si_fileClicked(const QString& path);

public slots:
    void on_itemClicked(QListWidgetItem* item);

protected:
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void updateItems();

    QStringList m_files;
    QStringList m_names;
    QCursor m_itemCursor;
    bool m_itemCursorOn = false;
};

} // namespace MrvHelper
