/*
 * Keeps the kernel's document manager and the tabbed, splittable MDI area in step. Each created
 * document gets a view in its own sub-window, and each closed one loses all its views. The current
 * document, each document's current view and the active sub-window follow one another in both
 * directions. m_activationGuard hides the activation reports that the manager causes itself. It
 * owns the file, recent-file and window actions. It opens and saves through dialogs, with
 * m_opening preventing one opening from starting inside another. QPointers guard every step after
 * a dialog or busy cursor, because those let events through that may close documents.
 */
#include "gui/managers/GuiDocManager.h"

#include "gui/dialogs/RecogExportDlg.h"
#include "gui/dialogs/WindowDlg.h"
#include "gui/managers/App.h"
#include "gui/managers/Gui.h"
#include "gui/managers/GuiRecogDocCom.h"
#include "gui/managers/IconManager.h"
#include "gui/managers/MainWindow.h"
#include "gui/managers/WaitCursor.h"
#include "gui/managers/WidgetHost.h"
#include "gui/managers/guiConstants.h"
#include "gui/managers/guiTools.h"
#include "gui/managers/messageBoxes.h"
#include "gui/recogView/AbstractView.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ViewServices.h"
#include "ERR.h"
#include "identity.h"
#include "kernel/DocManager.h"
#include "kernel/Kernel.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "mrvHelper/DropMdiArea.h"
#include "mrvHelper/SplitMdiArea.h"
#include "mrvHelper/keyFocusTools.h"
#include "fileTools.h"
#include "textTools.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QInputDialog>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QSettings>

namespace {

// Keys inside the manager's settings group, read in readSettings and written in writeSettings.
const QString kRecentFilesKey = QStringLiteral("recentFiles");
const QString kLastForschungKey = QStringLiteral("lastForschungDocName");

// Null both for a null document and for a document that is no recognition document.
RecogDoc* recogDoc(AbstractDoc* doc)
{
    return qobject_cast<RecogDoc*>(doc);
}

// True only while a recognition document's editor is finishing; updateActions then disables save
// and export.
bool isFinishing(AbstractDoc* doc)
{
    RecogDoc* recog = recogDoc(doc);
    return recog && recog->editor && recog->editor->isFinishing();
}

// A recognition document made from an audio file: its project needs that file beside it.
bool isFromAudio(AbstractDoc* doc)
{
    // False for non-recognition documents. saveFile uses this to replace the audio file in the
    // recent files and to show the note about keeping it.
    RecogDoc* recog = recogDoc(doc);
    return recog && recog->contentInfo.fromAudio;
}

QString docDir()
{
    return App::docDir();
}

} // namespace

GuiDocManager::GuiDocManager(QPointer<GuiDocManager>& owner)
{
    // Filling the caller's QPointer is how Gui learns of this manager; it becomes null again when
    // the manager is deleted.
    owner = this;
    // The type must be registered under this name for the queued invokeMethod in eventFilter,
    // which passes an AbstractView* argument.
    qRegisterMetaType<AbstractView*>("AbstractView*");
    m_activationGuard = false;
    // The actions must exist before readSettings and updateActions, which index m_actions and
    // m_recentFileActions.
    createActions();

    m_mdiArea = new MrvHelper::SplitMdiArea(5, hostedWidget(this));
    m_mdiArea->setViewMode(QMdiArea::TabbedView);
    m_mdiArea->setTabsMovable(true);
    m_mdiArea->setTabsClosable(true);
    m_currView = nullptr;

    // Without a kernel no document signal is connected, and most commands return at once.
    if (DocManager* docs = docManag()) {
        connect(docs, &DocManager::si_docCreated, this, &GuiDocManager::on_docCreated);
        connect(docs, &DocManager::si_docClosed, this, &GuiDocManager::on_docClosed);
        connect(docs, &DocManager::si_currDocChanged, this, &GuiDocManager::on_currDocChanged);
    }
    connect(m_mdiArea, &MrvHelper::SplitMdiArea::subWindowActivated, this, &GuiDocManager::on_subWindowActivated);
    connect(m_mdiArea, &MrvHelper::SplitMdiArea::si_structureChanged, this, &GuiDocManager::on_structureChanged);

    // The views ask through their service seam which view of a document is current.
    ViewServices& services = ViewServices::instance();
    // The lambdas capture this; the destructor clears them so the views no longer call into a
    // deleted manager.
    services.currDocView = [this](AbstractDoc* doc) { return currDocView(doc); };
    services.docViews = [this](AbstractDoc* doc) { return docViews(doc); };
    services.setCurrView = [this](AbstractView* view) { setCurrView(view); };
    connect(this, &GuiDocManager::si_currViewChanged, &services, &ViewServices::si_currViewChanged);

    m_recogDocCom = new GuiRecogDocCom;
    // This runs after the document manager is known, so that the example files can be placed at
    // the end of the recent files.
    readSettings();
    if (g_pApp)
        connect(g_pApp, &App::si_writeSettings, this, &GuiDocManager::writeSettings);
    // The last step, so that the recent-file entries read from the settings are shown at once.
    updateActions();
}

GuiDocManager::~GuiDocManager()
{
    ViewServices& services = ViewServices::instance();
    // Views that ask after this get empty services instead of calling into this object.
    services.currDocView = nullptr;
    services.docViews = nullptr;
    services.setCurrView = nullptr;
    delete m_recogDocCom;
}

DocManager* GuiDocManager::docManag() const
{
    return g_pKernel ? g_pKernel->docManag() : nullptr;
}

QWidget* GuiDocManager::mainWindow() const
{
    return g_pGui ? g_pGui->mainWindow() : nullptr;
}

void GuiDocManager::createActions()
{
    struct Spec {
        const char* text;
        QKeySequence::StandardKey shortcut;
        const char* icon;
        const char* statusTip;
        void (GuiDocManager::*slot)();
    };
    const QKeySequence::StandardKey none = QKeySequence::UnknownKey;
    // The table is indexed by the action enumeration. Its order must match ActOpen to NumActions,
    // because makeAction appends in index order and m_actions[ActX] must be the action of
    // specs[ActX].
    const Spec specs[NumActions] = {
        {QT_TR_NOOP("Projekt &öffnen..."), QKeySequence::Open, "fileOpen",
         QT_TR_NOOP("Ein vorhandenes Projekt öffnen, oder ein neues aus Audio-Datei erstellen"),
         &GuiDocManager::on_fileOpen},
        {QT_TR_NOOP("Projekt s&chließen"), QKeySequence::Close, nullptr, QT_TR_NOOP("Das aktive Projekt schließen"),
         &GuiDocManager::on_fileClose},
        {QT_TR_NOOP("Projekt &speichern"), QKeySequence::Save, "fileSave",
         QT_TR_NOOP("Das aktive Projekt (unter vorhandenem Namen) speichern"), &GuiDocManager::on_fileSave},
        {QT_TR_NOOP("Projekt speichern &unter..."), QKeySequence::SaveAs, nullptr,
         QT_TR_NOOP("Das aktive Projekt unter neuem Namen speichern"), &GuiDocManager::on_fileSaveAs},
        {QT_TR_NOOP("Forschungs-Dok öffnen..."), none, nullptr, QT_TR_NOOP("Ein Forschungs-Dok öffnen"),
         &GuiDocManager::on_fileOpenForschung},
        {QT_TR_NOOP("&Noten..."), none, nullptr, QT_TR_NOOP("Das Notenbild exportieren"),
         &GuiDocManager::on_exportScore},
        {QT_TR_NOOP("&Neues Fenster"), none, nullptr, QT_TR_NOOP("Ein weiteres Fenster für das aktive Projekt öffnen"),
         &GuiDocManager::on_windowNew},
        {QT_TR_NOOP("N&ebeneinander teilen"), none, "windowSplitH",
         QT_TR_NOOP("Die Arbeitsfläche oder aktive Teilfläche in zwei Hälften nebeneinander aufteilen"),
         &GuiDocManager::on_windowSplitH},
        {QT_TR_NOOP("&Untereinander teilen"), none, "windowSplitV",
         QT_TR_NOOP("Die Arbeitsfläche oder aktive Teilfläche in zwei Hälften untereinander aufteilen"),
         &GuiDocManager::on_windowSplitV},
        {QT_TR_NOOP("&Teilung aufheben"), none, nullptr,
         QT_TR_NOOP("Die Teilung aufheben. Die aktive Teilfläche bleibt dabei bestehen."),
         &GuiDocManager::on_windowUnsplit},
        {"", none, nullptr, QT_TR_NOOP("Dialog zum Verwalten aller Fenster"), &GuiDocManager::on_windowDlg},
    };
    // When there is no icon manager, the actions simply have no icons.
    IconManager* icons = IconManager::current();
    auto makeAction = [&](const Spec& spec) {
        auto* action = new QAction(tr(spec.text), this);
        if (spec.shortcut != none)
            action->setShortcut(spec.shortcut);
        if (spec.icon && icons)
            action->setIcon(icons->icon(QLatin1String(spec.icon)));
        action->setStatusTip(tr(spec.statusTip));
        MrvHelper::appendShortcutsToTooltip(action, QString());
        connect(action, &QAction::triggered, this, spec.slot);
        m_actions.append(action);
    };
    // The recent-file entries come between the research entry and the export entry.
    for (int i = ActOpen; i <= ActOpenForschung; ++i)
        makeAction(specs[i]);
    // Hidden until updateRecentFileActions gives each a path. They live in their own list, so the
    // indices of m_actions stay those of the enumeration.
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        auto* action = new QAction(this);
        action->setVisible(false);
        connect(action, &QAction::triggered, this, &GuiDocManager::on_recentFile);
        m_recentFileActions.append(action);
    }
    // Appended after the research entry, so m_actions stays contiguous with the enumeration.
    for (int i = ActExportScore; i < NumActions; ++i)
        makeAction(specs[i]);
    // Checkable, so the entry of the current view shows a check mark; on_window reads the
    // sub-window from the action's data.
    for (int i = 0; i < kNumWindowActions; ++i) {
        auto* action = new QAction(this);
        action->setCheckable(true);
        action->setVisible(false);
        action->setStatusTip(tr("Dieses Fenster aktivieren"));
        connect(action, &QAction::triggered, this, &GuiDocManager::on_window);
        m_windowActions.append(action);
    }
}

// ---- Opening, closing, saving -------------------------------------------------------------------

AbstractDoc* GuiDocManager::openFile(QString path)
{
    DocManager* docs = docManag();
    // m_opening stops a file handed over during this opening's dialogs from starting an opening of
    // its own; that call returns null.
    if (!docs || m_opening)
        return nullptr;
    // The rollback resets m_opening on every return below.
    const QScopedValueRollback<bool> opening(m_opening, true);
    // An already open document is only made current and moved to the top of the recent files; it
    // is not loaded again.
    if (AbstractDoc* open = docs->findDoc(path, nullptr, true)) {
        docs->setCurrDoc(open);
        addToRecentFiles(path);
        return open;
    }
    // The question and the busy cursor let events through, which may close the current document
    // before this does.
    if (const QPointer<AbstractDoc> current = docs->currDoc()) {
        // Cancel keeps the current document and opens nothing.
        if (!askForSave(current))
            return nullptr;
        WaitCursor wait;
        // The QPointer is checked again because askForSave may have let the document be closed.
        if (current)
            docs->closeDoc(current);
    }

    AbstractDoc* doc = nullptr;
    {
        WaitCursor wait;
        doc = docs->openDoc(path);
    }
    if (doc) {
        addToRecentFiles(path);
        return doc;
    }
    // A last error of exactly "CANCEL" means the user called off the opening: no box is shown and
    // the recent entry stays. Any other failure, such as a path that no longer exists, shows the
    // error and drops the path from the recent files.
    const QString error = docs->lastError();
    if (error != QLatin1String("CANCEL")) {
        showMsgBoxCrit(mainWindow(), QString(), tr("Datei öffnen"), plainMsgText(error));
        removeFromRecentFiles(path);
    }
    return nullptr;
}

void GuiDocManager::on_fileOpen()
{
    QStringList exts;
    QStringList filters;
    // Both recognition projects and sound files can be opened from one dialog.
    for (int type : {AbstractDoc::DocTypeRecog, AbstractDoc::DocTypeSound}) {
        const DocFileInfo info = AbstractDoc::docFileInfo(type, false);
        exts += info.loadExts;
        filters += info.loadFilters;
    }
    QStringList patterns;
    for (const QString& ext : qAsConst(exts))
        patterns << QStringLiteral("*.") + ext;
    // A combined filter comes first. For example, extensions x and y give the entry "… (*.x *.y)",
    // followed by each type's own filters.
    filters.prepend(tr("Alle ladbaren Dateien") + QStringLiteral(" (") + patterns.join(' ') + QStringLiteral(")"));
    // The dialog starts in the directory remembered under SETTINGS_APP_DOC_DIR, or in the document
    // folder; an empty path means it was cancelled.
    const QString path = openFileDlgRememb(mainWindow(), QString(), QString(), filters.join(";;"), SETTINGS_APP_DOC_DIR,
                                           docDir(), nullptr);
    if (!path.isEmpty())
        openFile(path);
}

void GuiDocManager::on_fileClose()
{
    DocManager* docs = docManag();
    if (docs && docs->currDoc())
        closeDoc(docs->currDoc());
}

// Returns false only when the user cancels or a wanted save fails. It returns true even when the
// document was already closed by someone else during the question.
bool GuiDocManager::closeDoc(AbstractDoc* doc)
{
    // The question and the busy cursor let events through: a file handed over meanwhile closes
    // the document on its own, and a second close would delete it again.
    const QPointer<AbstractDoc> alive(doc);
    if (!askForSave(doc))
        return false;
    WaitCursor wait;
    DocManager* docs = docManag();
    if (docs && alive)
        docs->closeDoc(alive);
    return true;
}

bool GuiDocManager::askForSave(AbstractDoc* doc)
{
    // Nothing to ask for a null or unmodified document.
    if (!doc || !doc->isModified())
        return true;
    const QPointer<AbstractDoc> alive(doc);
    const QMessageBox::StandardButton answer =
        showMsgBoxQuestion(mainWindow(), PRG_NAME_VERSION, plainMsgText(tr("Das Projekt '%1' wurde verändert.").arg(doc->title())),
                           tr("Möchten Sie die Änderungen speichern?"),
                           QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Cancel)
        return false;
    // A document closed while the question ran has nothing left to save.
    if (answer == QMessageBox::Discard || !alive)
        return true;
    // A failed save returns false, so the caller stops closing just as on Cancel.
    return saveFile(doc, false);
}

// Asks for every open document in turn and stops at the first Cancel. Documents handled before
// that stay saved or discarded.
bool GuiDocManager::askForSave()
{
    DocManager* docs = docManag();
    if (!docs)
        return true;
    // Each question and save lets events through, which may close documents further down the list.
    QList<QPointer<AbstractDoc>> open;
    for (AbstractDoc* doc : docs->docs())
        open.append(doc);
    for (const QPointer<AbstractDoc>& doc : qAsConst(open))
        if (doc && !askForSave(doc))
            return false;
    return true;
}

bool GuiDocManager::saveFile(AbstractDoc* doc, bool saveAs)
{
    DocManager* docs = docManag();
    if (!doc || !docs)
        return false;
    const DocFileInfo info = AbstractDoc::docFileInfo(doc->docType(), false);
    // A document type with no save extension cannot be saved at all.
    if (info.saveExts.isEmpty()) {
        showMsgBoxCrit(mainWindow(), QString(), tr("Speichern"), tr("Nicht unterstützt."));
        return false;
    }

    QString name;
    bool needsDialog = true;
    if (doc->hasRealFileName()) {
        name = doc->fileName();
        // The index of the file among the example files, or a negative value. An example is saved
        // into the document folder under the example's name, not over the shipped file.
        const int example = docs->exampleFilesInd(name);
        if (example >= 0)
            name = docDir() + QStringLiteral("/") + docs->exampleFiles().at(example).name;
        // The dialog is skipped only for a plain Save whose suffix can be saved. Otherwise the
        // suffix is replaced: a file whose suffix cannot be saved, such as an audio file, is
        // proposed under its base name plus the first save extension.
        if (info.canSave(QFileInfo(name).suffix()) && !saveAs)
            needsDialog = false;
        else
            name = fileNameWithoutSuffix(name) + QStringLiteral(".") + info.saveExts.first();
    } else {
        // A document without a real file name always goes through the dialog, with its name plus
        // the first save extension proposed.
        name = doc->fileName() + QStringLiteral(".") + info.saveExts.first();
    }

    // The save dialog and the busy cursor let events through: a file handed over meanwhile closes
    // the document, which is then no longer saved.
    const QPointer<AbstractDoc> alive(doc);
    if (needsDialog) {
        name = saveFileDlgRememb(mainWindow(), QString(), name, info.saveFilters.join(";;"), SETTINGS_APP_DOC_DIR,
                                 docDir(), nullptr);
        if (name.isEmpty() || !alive)
            return false;
    }

    // The current view's state is stored in the document first, so that it is written into the
    // project.
    if (AbstractView* view = currDocView(doc))
        doc->setGuiData(view->queryGuiData());

    bool saved = false;
    {
        WaitCursor wait;
        // Checked once more after the busy cursor has started, since that may let the document be
        // closed.
        if (!alive)
            return false;
        saved = docs->saveDoc(doc, name);
    }
    if (!saved) {
        showMsgBoxCrit(mainWindow(), QString(), tr("Speichern"), plainMsgText(docs->lastError()));
        return false;
    }

    // The new project takes the place of its audio file in the recent files.
    if (isFromAudio(doc))
        removeFromRecentFiles(recogDoc(doc)->contentInfo.audioFileInfo.fileSearchPath(2, QString()));
    // The saved name moves to the top of the recent files, as after an opening.
    addToRecentFiles(name);

    // The note appears only when a new project file was named for a document made from audio.
    if (needsDialog && isFromAudio(doc)) {
        const QString audioName = recogDoc(doc)->contentInfo.audioFileInfo.fileName;
        showMsgBoxInfo(mainWindow(), QString(), tr("Wichtiger Hinweis zum Projekt"),
                       tr("<p>Zur gespeicherten Projektdatei <b>%1</b> gehört auch die Audio-Datei <b>%2</b>.</p>"
                          "<p>Sie können das Projekt später nur öffnen, wenn auch die Audio-Datei vorhanden ist. "
                          "Heben Sie also die Audio-Datei mit der Projektdatei auf!</p>")
                           .arg(doc->title().toHtmlEscaped(), audioName.toHtmlEscaped()));
    }
    return true;
}

void GuiDocManager::on_fileSave()
{
    if (DocManager* docs = docManag())
        saveFile(docs->currDoc(), false);
}

void GuiDocManager::on_fileSaveAs()
{
    if (DocManager* docs = docManag())
        saveFile(docs->currDoc(), true);
}

void GuiDocManager::on_fileOpenForschung()
{
    bool ok = false;
    // The dialog proposes the last name entered.
    const QString name = QInputDialog::getText(mainWindow(), tr("Forschungs-Dok öffnen"), tr("Name:"),
                                               QLineEdit::Normal, m_lastForschungDocName, &ok);
    if (!ok || name.isEmpty())
        return;
    // The name is remembered even when the opening below is refused or fails.
    m_lastForschungDocName = name;
    DocManager* docs = docManag();
    if (!docs || m_opening)
        return;
    // Like openFile: no file handed over meanwhile starts an opening inside this one.
    const QScopedValueRollback<bool> opening(m_opening, true);
    // Only one document is open at a time. The question and the busy cursor let events through,
    // which may close the current document before this does.
    if (const QPointer<AbstractDoc> current = docs->currDoc()) {
        if (!askForSave(current))
            return;
        WaitCursor wait;
        if (current)
            docs->closeDoc(current);
    }
    AbstractDoc* doc = nullptr;
    {
        WaitCursor wait;
        doc = docs->openForschungDoc(name);
    }
    // Unlike openFile, a failure here names no file to drop, and research documents never enter
    // the recent files.
    if (!doc)
        showMsgBoxCrit(mainWindow(), QString(), tr("Datei öffnen"), plainMsgText(docs->lastError()));
}

void GuiDocManager::on_exportScore()
{
    DocManager* docs = docManag();
    auto* doc = qobject_cast<RecogDoc*>(docs ? docs->currDoc() : nullptr);
    // The view passed is the document's current view, or null when that is no RecogView.
    RecogExportDlg::openAndStore(doc, qobject_cast<RecogView*>(currDocView(doc)), mainWindow());
}

// ---- Recent files -------------------------------------------------------------------------------

void GuiDocManager::setRecentFiles(const QStringList& files)
{
    // The signal is emitted only when the list, with the example files already placed, differs
    // from before.
    const QStringList before = m_recentFiles;
    m_recentFiles = files;
    provideExFilesInRecentFiles();
    updateActions();
    if (m_recentFiles != before)
        emit si_recentFilesChanged(m_recentFiles);
}

void GuiDocManager::addToRecentFiles(const QString& path)
{
    // Moves the path to the front without duplicates. For example, [a, b, c] plus b gives [b, a,
    // c]; the cap applies afterwards.
    QStringList files = m_recentFiles;
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kMaxRecentFiles)
        files.removeLast();
    setRecentFiles(files);
}

void GuiDocManager::removeFromRecentFiles(const QString& path)
{
    // All copies of the path are removed; the example files are then appended again by
    // setRecentFiles.
    QStringList files = m_recentFiles;
    files.removeAll(path);
    setRecentFiles(files);
}

void GuiDocManager::provideExFilesInRecentFiles()
{
    DocManager* docs = docManag();
    const QList<ExampleFile> examples = docs ? docs->exampleFiles() : QList<ExampleFile>();
    // The error is reported when the examples would leave no entry for a user file.
    if (examples.size() > kMaxRecentFiles - 1)
        ERR("GuiDocManager::provideExFilesInRecentFiles - Not enough recent-file-entries");
    for (const ExampleFile& example : examples)
        m_recentFiles.removeAll(example.path);
    // The example files always take the last entries, and user files are cut to make room. For
    // example, with 10 entries, 2 examples and 9 user files, the last user file is dropped, giving
    // 8 user files and then the 2 examples.
    while (m_recentFiles.size() > kMaxRecentFiles - examples.size())
        m_recentFiles.removeLast();
    for (const ExampleFile& example : examples)
        m_recentFiles.append(example.path);
}

void GuiDocManager::on_recentFile()
{
    // The path was stored in the action's data by updateRecentFileActions.
    if (auto* action = qobject_cast<QAction*>(sender()))
        openFile(action->data().toString());
}

void GuiDocManager::readSettings()
{
    QSettings settings;
    settings.beginGroup(SETTINGS_GUI_DOC_MANAGER);
    m_lastForschungDocName = settings.value(kLastForschungKey, QString()).toString();
    m_recentFiles = settings.value(kRecentFilesKey, QStringList()).toStringList();
    // A stored list may be longer than the current maximum, so it is cut before the example files
    // are placed.
    while (m_recentFiles.size() > kMaxRecentFiles)
        m_recentFiles.removeLast();
    provideExFilesInRecentFiles();
}

// Called when the application object asks all parts to write their settings.
void GuiDocManager::writeSettings()
{
    QSettings settings;
    settings.beginGroup(SETTINGS_GUI_DOC_MANAGER);
    settings.setValue(kLastForschungKey, m_lastForschungDocName);
    settings.setValue(kRecentFilesKey, m_recentFiles);
}

// ---- Actions ------------------------------------------------------------------------------------

void GuiDocManager::updateActions()
{
    DocManager* docs = docManag();
    AbstractDoc* current = docs ? docs->currDoc() : nullptr;
    m_actions[ActOpen]->setEnabled(true);
    m_actions[ActClose]->setEnabled(current != nullptr);
    const bool savable = current && !isFinishing(current);
    m_actions[ActSave]->setEnabled(savable);
    m_actions[ActSaveAs]->setEnabled(savable);
    // The research entry is shown only while the application says it is in research mode.
    m_actions[ActOpenForschung]->setVisible(g_pApp && g_pApp->isForschung());
    // Export needs a recognition document that is not finishing.
    m_actions[ActExportScore]->setEnabled(recogDoc(current) && !isFinishing(current));
    updateRecentFileActions();
    updateWindowActions();
}

void GuiDocManager::updateRecentFileActions()
{
    DocManager* docs = docManag();
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        QAction* action = m_recentFileActions[i];
        if (i >= m_recentFiles.size()) {
            action->setVisible(false);
            continue;
        }
        const QString& path = m_recentFiles[i];
        // Without a document manager, the plain file name is shown.
        const QString name = docs ? docs->fileNameWithoutPath(path, true) : QFileInfo(path).fileName();
        // Long names are cut to kMaxRecentNameLength with "..." at the end.
        QString text = limitString(name, kMaxRecentNameLength, QStringLiteral("..."));
        // The digits 1 to 9 become the mnemonics of the first nine entries.
        if (i < 9)
            text = QStringLiteral("&%1 ").arg(i + 1) + text;
        action->setText(text);
        action->setStatusTip(tr("Öffnen: %1").arg(QDir::toNativeSeparators(path)));
        // The full path is kept in the data for on_recentFile.
        action->setData(path);
        action->setVisible(true);
    }
}

void GuiDocManager::updateWindowActions()
{
    DocManager* docs = docManag();
    const bool hasDoc = docs && docs->currDoc();
    m_actions[ActWindowNew]->setEnabled(hasDoc);
    // Splitting needs a document to put into the new half, and an area that can still be split.
    m_actions[ActWindowSplitH]->setEnabled(hasDoc && m_mdiArea->canSplit());
    m_actions[ActWindowSplitV]->setEnabled(hasDoc && m_mdiArea->canSplit());
    m_actions[ActWindowUnsplit]->setEnabled(m_mdiArea->canUnsplit());

    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    m_actions[ActWindowDlg]->setEnabled(!windows.isEmpty());
    // The entry is renamed when there are more windows than entries.
    m_actions[ActWindowDlg]->setText(windows.size() > kNumWindowActions ? tr("Weitere &Fenster...") : tr("&Fenster..."));

    for (QAction* action : qAsConst(m_windowActions))
        action->setVisible(false);
    // The current view always has an entry: beyond the ninth window it takes the last slot.
    for (int i = 0; i < windows.size(); ++i) {
        const bool isCurrent = m_currView && windows[i]->widget() == m_currView;
        // Windows past the last entry are left out, except the current one, which overwrites the
        // last entry. With 9 entries and 12 windows, and the current one eleventh, window 9 fills
        // entry 9 first and the current window then replaces it.
        const int slot = i >= kNumWindowActions && isCurrent ? kNumWindowActions - 1 : i;
        if (slot >= kNumWindowActions)
            continue;
        QAction* action = m_windowActions[slot];
        action->setText(QStringLiteral("&%1 ").arg(slot + 1) + correctedWindowTitle(windows[i]));
        // Stored as a QObject so that on_window can cast it back to the sub-window.
        action->setData(QVariant::fromValue(static_cast<QObject*>(windows[i])));
        action->setChecked(isCurrent);
        action->setVisible(true);
    }
}

// ---- Views --------------------------------------------------------------------------------------

int GuiDocManager::numSplitAreas() const
{
    return m_mdiArea->numSplitAreas();
}

QMdiSubWindow* GuiDocManager::subWindowOf(AbstractView* view) const
{
    // The view's parent widget is its sub-window, because createView set the view as the
    // sub-window's widget.
    return view ? qobject_cast<QMdiSubWindow*>(view->parentWidget()) : nullptr;
}

void GuiDocManager::activateSubWindowGuarded(QMdiSubWindow* window)
{
    // On its own, the activation would report back through on_subWindowActivated and change the
    // current view.
    m_activationGuard = true;
    m_mdiArea->setActiveSubWindow(window);
    m_activationGuard = false;
}

void GuiDocManager::on_docCreated(AbstractDoc* pDoc)
{
    // Window titles follow the document's name and modified state.
    connect(pDoc, &AbstractDoc::si_nameChanged, this, &GuiDocManager::on_docNameChanged);
    connect(pDoc, &AbstractDoc::si_modifiedChanged, this, &GuiDocManager::on_docModifiedChanged);
    if (RecogDoc* recog = recogDoc(pDoc))
        if (recog->editor) {
            // Save and export are enabled or disabled as the finishing starts and ends.
            connect(recog->editor.get(), &RecogEditor::si_finishingChanged, this,
                    &GuiDocManager::on_docFinishingChanged);
            // Queued: the message box must not run its loop inside the end of the finishing.
            connect(recog->editor.get(), &RecogEditor::si_finishingFailed, this,
                    &GuiDocManager::on_docFinishingFailed, Qt::QueuedConnection);
        }
    // Each created document gets its first view at once.
    createView(pDoc, nullptr);
}

QMdiSubWindow* GuiDocManager::createView(AbstractDoc* doc, QMdiArea* area)
{
    // Read before the new view is added, so it is the view that stood current until now.
    AbstractView* previous = currDocView(doc);
    AbstractView* view = AbstractView::createView(doc);
    if (!view)
        return nullptr;
    m_docViews[doc].append(view);
    // The first view of a document becomes its current view.
    if (!previous)
        m_docCurrView[doc] = view;

    auto* window = new QMdiSubWindow;
    window->setWindowIcon(QIcon());
    // Closing is redirected through eventFilter; the sub-window is deleted only by closeView or
    // on_docClosed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWidget(view);
    window->installEventFilter(this);

    updateViewTitles(doc);
    emit si_viewCreated(view);

    // The new window is added without becoming active: the active window goes back to the current
    // view's, under the guard. on_windowNew activates the new one explicitly.
    m_activationGuard = true;
    m_mdiArea->addSubWindow(window, Qt::WindowFlags(), area, -1);
    window->show();
    m_mdiArea->setActiveSubWindow(subWindowOf(m_currView));
    m_activationGuard = false;

    // A further view starts where the document's current one stands; the first one from the
    // state stored with the document.
    view->applyGuiData(previous ? previous->queryGuiData() : doc->guiData());
    updateActions();
    return window;
}

void GuiDocManager::on_currDocChanged(AbstractDoc* pDoc)
{
    // Guarded, so that the activation does not feed back into takeActiveView.
    activateSubWindowGuarded(subWindowOf(currDocView(pDoc)));
    updateCurrView();
    updateActions();
}

void GuiDocManager::updateCurrView()
{
    DocManager* docs = docManag();
    AbstractView* view = docs && docs->currDoc() ? currDocView(docs->currDoc()) : nullptr;
    // si_currViewChanged is emitted only on a real change.
    if (view == m_currView)
        return;
    m_currView = view;
    emit si_currViewChanged(view);
}

void GuiDocManager::takeActiveView(AbstractView* view)
{
    AbstractDoc* doc = view->doc();
    // Views of documents that are not known here, for example ones already closed, are ignored.
    if (!m_docViews.contains(doc))
        return;
    m_docCurrView[doc] = view;
    if (DocManager* docs = docManag())
        docs->setCurrDoc(doc);
    // The document manager is made to follow the view, then the current view is brought into step.
    updateCurrView();
}

void GuiDocManager::on_subWindowActivated(QMdiSubWindow* pWnd)
{
    // Activations caused by this manager itself are ignored.
    if (m_activationGuard)
        return;
    if (auto* view = pWnd ? qobject_cast<AbstractView*>(pWnd->widget()) : nullptr)
        takeActiveView(view);
    updateActions();
}

void GuiDocManager::setCurrView(AbstractView* view)
{
    if (!view || view == m_currView)
        return;
    // Normally the area reports this activation, and on_subWindowActivated already makes the view
    // current.
    m_mdiArea->setActiveSubWindow(subWindowOf(view));
    // A hidden area need not report the activation; the view becomes current all the same.
    if (m_currView != view) {
        takeActiveView(view);
        updateActions();
    }
}

bool GuiDocManager::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QMdiSubWindow*>(watched);
    // The close of a sub-window holding a view is refused, and closing goes through closeView,
    // which may ask to save or be cancelled.
    if (event->type() == QEvent::Close && window && window->widget()) {
        event->ignore();
        auto* view = qobject_cast<AbstractView*>(window->widget());
        // Queued, so that the sub-window is never deleted inside its own close event.
        QMetaObject::invokeMethod(this, "on_viewClose", Qt::QueuedConnection, Q_ARG(AbstractView*, view));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void GuiDocManager::on_viewClose(AbstractView* pView)
{
    closeView(pView);
}

bool GuiDocManager::closeView(AbstractView* view)
{
    AbstractDoc* doc = view ? view->doc() : nullptr;
    if (!doc || !m_docViews.contains(doc))
        return false;
    QVector<AbstractView*>& views = m_docViews[doc];
    // Closing a document's last view closes the document, with the question to save; on_docClosed
    // then deletes its window.
    if (views.size() == 1)
        return closeDoc(doc);

    // At least two views remain here. The first other view takes over: the first view, or the
    // second when the first is the one closing.
    if (view == m_currView)
        setCurrView(views.first() != view ? views.first() : views.at(1));
    if (m_docCurrView.value(doc) == view)
        m_docCurrView[doc] = views.first() != view ? views.first() : views.at(1);
    views.removeAll(view);
    // Deleting the active sub-window makes the area activate another; the guard keeps that from
    // changing the current view.
    m_activationGuard = true;
    delete subWindowOf(view);
    m_activationGuard = false;
    // The remaining titles are numbered anew, for example ":1 :2 :3" becomes ":1 :2"; a single
    // view has no number.
    updateViewTitles(doc);
    updateActions();
    return true;
}

void GuiDocManager::on_docClosed(AbstractDoc* pDoc)
{
    // take removes the document's entry, so later activations of its views are ignored.
    const QVector<AbstractView*> views = m_docViews.take(pDoc);
    m_docCurrView.remove(pDoc);
    m_activationGuard = true;
    for (AbstractView* view : views)
        delete subWindowOf(view);
    // The active window is set back to the current view's, as long as that view still has one.
    if (QMdiSubWindow* current = subWindowOf(m_currView))
        m_mdiArea->setActiveSubWindow(current);
    m_activationGuard = false;
    // The document manager made another document current (or none) before it deleted this one.
    updateCurrView();
    updateActions();
}

void GuiDocManager::on_docNameChanged()
{
    if (auto* doc = qobject_cast<AbstractDoc*>(sender()))
        updateViewTitles(doc);
    updateActions();
}

void GuiDocManager::on_docModifiedChanged(bool)
{
    on_docNameChanged();
}

void GuiDocManager::on_docFinishingFailed(const QString& message)
{
    showMsgBoxWarning(mainWindow(), QString(), tr("Erkennung"), plainMsgText(message));
}

void GuiDocManager::on_docFinishingChanged(bool)
{
    updateActions();
}

void GuiDocManager::updateViewTitles(AbstractDoc* doc)
{
    // A copy, so the loop does not depend on the map while titles change.
    const QVector<AbstractView*> views = m_docViews.value(doc);
    for (int i = 0; i < views.size(); ++i) {
        auto* window = qobject_cast<QMdiSubWindow*>(views[i]->parentWidget());
        if (!window)
            continue;
        QString title = limitString(doc->title(), kMaxTitleLength, QStringLiteral("..."));
        // The number tells apart several views of one document.
        if (views.size() != 1)
            title += QStringLiteral(":%1").arg(i + 1);
        // Qt replaces "[*]" with its modified mark while the window is marked modified, and hides
        // it otherwise.
        title += QStringLiteral(" [*]");
        window->setWindowTitle(title);
        const QString path = doc->hasRealFileName() ? doc->fileName() : QString();
        if (path != window->windowFilePath()) {
            window->setWindowFilePath(path);
            // A title set before the path would hide it; setting it again shows the new path.
            window->setWindowTitle(QString());
            window->setWindowTitle(title);
        }
        window->setWindowModified(doc->isModified());
    }
}

void GuiDocManager::on_structureChanged()
{
    updateActions();
    emit si_numSplitAreasChanged(numSplitAreas());
}

void GuiDocManager::on_windowNew()
{
    DocManager* docs = docManag();
    if (!docs || !docs->currDoc())
        return;
    // createView leaves the active window unchanged, so the new window is activated here.
    // setCurrView also covers an area that reports no activation.
    if (QMdiSubWindow* window = createView(docs->currDoc(), nullptr)) {
        m_mdiArea->setActiveSubWindow(window);
        if (auto* view = qobject_cast<AbstractView*>(window->widget()))
            setCurrView(view);
    }
}

void GuiDocManager::doSplit(Qt::Orientation orientation)
{
    DocManager* docs = docManag();
    if (!docs || !docs->currDoc())
        return;
    // The new view goes into the half that the split returns.
    createView(docs->currDoc(), m_mdiArea->split(orientation));
}

void GuiDocManager::on_windowSplitH()
{
    doSplit(Qt::Horizontal);
}

void GuiDocManager::on_windowSplitV()
{
    doSplit(Qt::Vertical);
}

void GuiDocManager::on_windowUnsplit()
{
    m_mdiArea->unsplit();
}

void GuiDocManager::on_windowDlg()
{
    WindowDlg dlg(this, mainWindow());
    // Modal; the dialog works on the windows through this manager.
    dlg.exec();
}

void GuiDocManager::on_window()
{
    auto* action = qobject_cast<QAction*>(sender());
    // The sub-window was stored in the action's data by updateWindowActions.
    auto* window = action ? qobject_cast<QMdiSubWindow*>(action->data().value<QObject*>()) : nullptr;
    if (auto* view = window ? qobject_cast<AbstractView*>(window->widget()) : nullptr)
        setCurrView(view);
}
