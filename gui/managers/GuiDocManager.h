#pragma once
// The GUI's one manager of documents and their views. Document side: the file actions, opening
// a file under the one-document rule (ask to save and close the open document first), the
// question to save, saving with the view state, and the recent-files list with its settings.
// View side: every document has its views, each in a sub-window of one split MDI area, which in
// this edition is kept on a hidden host and never shown; the manager tracks each document's
// current view and the program's current view (that of the current document) and announces it.

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

class AbstractDoc;
class AbstractView;
class DocManager;
class GuiRecogDocCom;
class QAction;
class QMdiArea;
class QMdiSubWindow;

namespace MrvHelper {
class SplitMdiArea;
}

class GuiDocManager : public QObject
{
    Q_OBJECT

public:
    enum Action {
        ActOpen = 0,
        ActClose = 1,
        ActSave = 2,
        ActSaveAs = 3,
        ActOpenForschung = 4,
        ActExportScore = 5,
        ActWindowNew = 6,
        ActWindowSplitH = 7,
        ActWindowSplitV = 8,
        ActWindowUnsplit = 9,
        ActWindowDlg = 10,
        NumActions = 11
    };
    static const int kMaxRecentFiles = 20;
    static const int kNumWindowActions = 9;
    static const int kMaxTitleLength = 40;
    static const int kMaxRecentNameLength = 60;

    explicit GuiDocManager(QPointer<GuiDocManager>& owner);
    ~GuiDocManager() override;

    // ---- Documents ----
    QAction* action(int i) const { return m_actions.value(i); }
    QList<QAction*> recentFileActions() const { return m_recentFileActions; }
    QStringList recentFiles() const { return m_recentFiles; }

    // Opens a project or audio file as the only open document; null when nothing was opened. An
    // opening never starts inside another (from events that the busy cursor lets through): it would
    // close the document under the one under way. The path is taken by value: the opening runs
    // dialogs and event loops, during which whatever the caller named it by may change.
    AbstractDoc* openFile(QString path);
    // Whether an opening is under way: a file handed over now cannot be opened.
    bool isOpening() const { return m_opening; }
    // True when the caller may go on: saved, discarded or not modified.
    bool askForSave(AbstractDoc* doc);
    bool askForSave();
    // Through the save dialog with saveAs or when the document has no name it can be saved under.
    bool saveFile(AbstractDoc* doc, bool saveAs);
    bool closeDoc(AbstractDoc* doc);

    void addToRecentFiles(const QString& path);
    void removeFromRecentFiles(const QString& path);
    void provideExFilesInRecentFiles();
    void updateActions();

    // ---- Views ----
    MrvHelper::SplitMdiArea* mdiArea() const { return m_mdiArea; }
    AbstractView* currView() const { return m_currView; }
    AbstractView* currDocView(AbstractDoc* doc) const { return m_docCurrView.value(doc); }
    QVector<AbstractView*> docViews(AbstractDoc* doc) const { return m_docViews.value(doc); }
    void setCurrView(AbstractView* view);
    int numSplitAreas() const;
    QList<QAction*> windowActions() const { return m_windowActions; }
    QMdiSubWindow* createView(AbstractDoc* doc, QMdiArea* area);
    bool closeView(AbstractView* view);
    void updateViewTitles(AbstractDoc* doc);
    void updateCurrView();
    void doSplit(Qt::Orientation orientation);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void si_viewCreated(AbstractView* pView);
    void si_currViewChanged(AbstractView* pView);
    void si_numSplitAreasChanged(int nNum);
    void si_recentFilesChanged(QStringList files);

public slots:
    void on_fileOpen();
    void on_fileClose();
    void on_fileSave();
    void on_fileSaveAs();
    void on_fileOpenForschung();
    void on_recentFile();
    void on_exportScore();
    void on_windowNew();
    void on_windowSplitH();
    void on_windowSplitV();
    void on_windowUnsplit();
    void on_windowDlg();
    void on_window();
    void on_docCreated(AbstractDoc* pDoc);
    void on_docClosed(AbstractDoc* pDoc);
    void on_currDocChanged(AbstractDoc* pDoc);
    void on_docNameChanged();
    void on_docModifiedChanged(bool bModified);
    void on_docFinishingChanged(bool bFinishing);
    void on_docFinishingFailed(const QString& message);
    void on_subWindowActivated(QMdiSubWindow* pWnd);
    void on_structureChanged();
    void on_viewClose(AbstractView* pView);
    void readSettings();
    void writeSettings();

private:
    void createActions();
    void setRecentFiles(const QStringList& files);
    void updateRecentFileActions();
    void updateWindowActions();
    // Makes the view its document's current view and the document the current one.
    void takeActiveView(AbstractView* view);
    QMdiSubWindow* subWindowOf(AbstractView* view) const;
    void activateSubWindowGuarded(QMdiSubWindow* window);
    DocManager* docManag() const;
    QWidget* mainWindow() const;

    QVector<QAction*> m_actions;
    QList<QAction*> m_recentFileActions;
    QList<QAction*> m_windowActions;
    QStringList m_recentFiles;
    QString m_lastForschungDocName;
    GuiRecogDocCom* m_recogDocCom = nullptr;

    MrvHelper::SplitMdiArea* m_mdiArea = nullptr;
    QMap<AbstractDoc*, QVector<AbstractView*>> m_docViews;
    QMap<AbstractDoc*, AbstractView*> m_docCurrView;
    AbstractView* m_currView = nullptr;
    // Set while the manager itself adds or deletes sub-windows: their activations are its own.
    bool m_activationGuard = false;
    // Set while openFile or the opening of a research document runs.
    bool m_opening = false;
};
