/*
 * Keeps a staff-template editor inside a RecogView in step with the document's voice table. The
 * editor's signals (staves or voices inserted, moved or deleted, or a free content change) become
 * undoable operations on the document that carry each voice's values and tone list to its new
 * index, refused and reloaded when they do not fit. A drag in the editor becomes one open
 * operation that is updated and then closed. m_ownChange is raised while the widget commits, so
 * on_docChanged does not reload the editor. A template combo, template files, a two-voice toggle
 * and a parallel-tones toggle act on the document or the view.
 */
#include "gui/recogView/VoiceWidget.h"

#include "gui/managers/App.h"
#include "gui/managers/IconManager.h"
#include "gui/managers/guiConstants.h"
#include "gui/managers/guiTools.h"
#include "gui/managers/messageBoxes.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ViewServices.h"

#include "kernel/Kernel.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogEdits.h"
#include "kernel/recogDoc/RecogOpVoiceTab.h"
#include "kernel/recogDoc/RecogOpVoiceTabXml.h"
#include "kernel/recogDoc/RecogOpVoiceTabXmlDrag.h"
#include "kernel/sound/SoundManager.h"

#include "identity.h"
#include "platform/mrvtunedialogs/systemTemplateEditor.h"
#include "score/VoiceTable.h"
#include "score/layoutClefs.h"

#include <QAction>
#include <QComboBox>
#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSettings>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Attribute ids shown as the editor's columns, in order.
const QVector<int> EDITOR_COLUMNS = {3, 4, 5, 6, 7, 9, 10, 11, 2, 39, 33, 34, 35, 36, 37, 12};
// Scroll flags for every selection the widget applies to the view after an edit.
constexpr RecogView::ScrollFlag SCROLL_FLAGS = RecogView::ScrollAllButAlways;

// Without an icon manager the actions get an empty icon.
QIcon namedIcon(const char* name)
{
    IconManager* icons = IconManager::current();
    return icons ? icons->icon(QString::fromLatin1(name)) : QIcon();
}

// The voices of each staff in order, as the counts of a layout give them.
bool sameVoiceCounts(const VoiceTable& a, const VoiceTable& b)
{
    // Equal counts mean every voice keeps its index, so values and tones need no reshuffling.
    return a.staffCount == b.staffCount && a.staffVoiceCounts == b.staffVoiceCounts;
}

} // namespace

// The order of the create calls matters: buildLayout places the actions, the editor and the combo
// made before it.
VoiceWidget::VoiceWidget(RecogView* view)
    : QWidget(view)
    , m_doc(view->doc())
    , m_view(view)
{
    setObjectName("VoiceWidget");
    createActions();
    createEditor();
    createWidgets();
    buildLayout();

    connect(m_doc, &AbstractDoc::si_changed, this, &VoiceWidget::on_docChanged);
    connect(m_view, &RecogView::si_displayModeChanged, this, &VoiceWidget::on_displayModeChanged);
    connect(m_view, &RecogView::si_viewSettingsChanged, this, &VoiceWidget::on_viewSettingsChanged);

    // Read before updateActions, which checks the save-type actions against m_saveFileType.
    readSettings();
    if (g_pApp)
        connect(g_pApp, &App::si_writeSettings, this, &VoiceWidget::writeSettings);

    // The editor is filled before updateActions, which takes the staff selection from it.
    updateEd();
    updateWidgets();
    updateActions();
}

VoiceWidget::~VoiceWidget() = default;

// Makes m_ed from the installed hook, else from the kernel's sound manager; with neither it stays
// null and the widget runs with a stretch in its place.
void VoiceWidget::createEditor()
{
    // The program's sound manager makes the editor; a view running without a kernel has none
    // and nothing to complain about.
    bool asked = true;
    if (ViewServices::instance().createTemplateEditor) {
        m_ed = ViewServices::instance().createTemplateEditor();
    } else if (SoundManager* sound = g_pKernel ? g_pKernel->soundManag() : nullptr) {
        m_ed = sound->createSystemTemplateEditor();
    } else {
        asked = false;
    }
    // The message appears only when a source was asked and gave nothing; without an editor
    // edSelection is empty, so the staff actions stay disabled and never reach m_ed.
    if (!m_ed) {
        if (asked)
            showMsgBoxCrit(nullptr, tr("Schwerer Fehler"),
                           tr("Fehler beim Erstellen des Mustersystem-Editors aus mrvtune-Bibliothek. "
                              "Die Software ist nur eingeschränkt lauffähig."),
                           QString(), QMessageBox::Ok);
        return;
    }
    m_ed->setParent(this);
    // Starts empty; updateEd loads the document's layout.
    m_ed->setLayoutXml(QByteArray());
    m_ed->setColumns(EDITOR_COLUMNS);
    m_ed->setViewOptions(0);
    m_ed->setStaffOptions(0);
    m_ed->setVoiceOptions(2, 0, 0);

    using Ed = MrvTune::systemTemplateEditor;
    connect(m_ed, &Ed::keyboardTooltip, this, &VoiceWidget::on_edKeyboardTooltip);
    connect(m_ed, &Ed::selectionChanged, this, &VoiceWidget::on_edSelectionChanged);
    connect(m_ed, &Ed::contentChanged, this, &VoiceWidget::on_edContentChanged);
    connect(m_ed, &Ed::contentChangedStart, this, &VoiceWidget::on_edContentChangedStart);
    connect(m_ed, &Ed::contentChangedModified, this, &VoiceWidget::on_edContentChangedModified);
    connect(m_ed, &Ed::contentChangedFinished, this, &VoiceWidget::on_edContentChangedFinished);
    connect(m_ed, &Ed::stavesInserted, this, &VoiceWidget::on_edStavesInserted);
    connect(m_ed, &Ed::stavesMoved, this, &VoiceWidget::on_edStavesMoved);
    connect(m_ed, &Ed::stavesDeleted, this, &VoiceWidget::on_edStavesDeleted);
    connect(m_ed, &Ed::askForStavesDelete, this, &VoiceWidget::on_edAskForStavesDelete);
    connect(m_ed, &Ed::voicesInserted, this, &VoiceWidget::on_edVoicesInserted);
    connect(m_ed, &Ed::voicesMoved, this, &VoiceWidget::on_edVoicesMoved);
    connect(m_ed, &Ed::voicesDeleted, this, &VoiceWidget::on_edVoicesDeleted);
}

// One table row per action: id, translatable text, icon name (none for the two save-type entries),
// checkability and slot.
void VoiceWidget::createActions()
{
    struct Def {
        ActionId id;
        const char* text;
        const char* icon;
        bool checkable;
        void (VoiceWidget::*slot)();
    };
    const Def defs[ActCount] = {
        {ActInsertAbove, QT_TR_NOOP("Neue Notenzeile (duplizieren nach &oben)"), "staffInsertAbove", false,
         &VoiceWidget::on_actInsertAbove},
        {ActInsertBelow, QT_TR_NOOP("Neue Notenzeile (duplizieren nach &unten)"), "staffInsertBelow", false,
         &VoiceWidget::on_actInsertBelow},
        {ActMoveUp, QT_TR_NOOP("Notenzeile(n) nach o&ben verschieben"), "moveUp", false, &VoiceWidget::on_actMoveUp},
        {ActMoveDown, QT_TR_NOOP("Notenzeile(n) nach u&nten verschieben"), "moveDown", false,
         &VoiceWidget::on_actMoveDown},
        {ActDelete, QT_TR_NOOP("Notenzeile(n) &löschen"), "delete", false, &VoiceWidget::on_actDelete},
        {ActTwoVoices, QT_TR_NOOP("Notenzeile &zweistimmig machen (an/aus)"), "twoVoices", true,
         &VoiceWidget::on_actTwoVoices},
        {ActLoad, QT_TR_NOOP("Vorlage &laden..."), "fileOpen-black", false, &VoiceWidget::on_actLoad},
        {ActSave, QT_TR_NOOP("Als Vorlage &speichern..."), "fileSave-black", false, &VoiceWidget::on_actSave},
        {ActSaveSonarium, QT_TR_NOOP("Als &sonarium-Vorlage (Stimmen komplett mit Erkennungs-Einstellungen)"), nullptr,
         true, &VoiceWidget::on_actSaveSonarium},
        {ActSaveMorvane, QT_TR_NOOP("Als &morvane-Datei (ohne Erkennungs-Einstellungen und Farben)"), nullptr, true,
         &VoiceWidget::on_actSaveMorvane},
    };
    for (const Def& def : defs) {
        // QT_TR_NOOP only marks the text; tr translates it here in this class's context.
        QAction* a = new QAction(def.icon ? namedIcon(def.icon) : QIcon(), tr(def.text), this);
        a->setCheckable(def.checkable);
        connect(a, &QAction::triggered, this, def.slot);
        m_actions[def.id] = a;
    }
    // The two checkable save-type entries hang under the save button; updateActions checks the one
    // matching m_saveFileType.
    QMenu* saveMenu = new QMenu(this);
    saveMenu->addAction(m_actions[ActSaveSonarium]);
    saveMenu->addAction(m_actions[ActSaveMorvane]);
    m_actions[ActSave]->setMenu(saveMenu);
}

void VoiceWidget::createWidgets()
{
    m_cbTemplate = new QComboBox(this);
    m_cbTemplate->setObjectName("cbTemplate");
    // Each combo item carries its template index as data; the separators shift the combo's own
    // indexes, so lookups go through findData.
    for (int i = 0; i < VoiceTable::TemplateCount; ++i) {
        if (VoiceTable::isTemplateGroupBegin(i))
            m_cbTemplate->insertSeparator(m_cbTemplate->count());
        m_cbTemplate->addItem(VoiceTable::templateName(i), i);
    }
    // Lets the popup show every item and separator without scrolling.
    m_cbTemplate->setMaxVisibleItems(m_cbTemplate->count());
    m_cbTemplate->setToolTip(tr("Vorlage auswählen"));
    connect(m_cbTemplate, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &VoiceWidget::on_cbTemplate);

    m_buShowParallelTones = new QToolButton(this);
    m_buShowParallelTones->setObjectName("buShowParallelTones");
    m_buShowParallelTones->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_buShowParallelTones->setCheckable(true);
    m_buShowParallelTones->setText(tr("Gleichzeitig Töne sehen"));
    connect(m_buShowParallelTones, &QToolButton::toggled, this, &VoiceWidget::on_buShowParallelTones);
}

void VoiceWidget::buildLayout()
{
    auto* box = new QVBoxLayout(this);
    auto* staffBar = new QToolBar(this);
    for (ActionId id : {ActInsertAbove, ActInsertBelow, ActMoveUp, ActMoveDown, ActDelete, ActTwoVoices})
        staffBar->addAction(m_actions[id]);
    box->addWidget(staffBar);
    // Without an editor a stretch takes its space so the template rows stay at the bottom.
    if (m_ed)
        box->addWidget(m_ed, 1);
    else
        box->addStretch(1);

    auto* templateGroup = new QVBoxLayout;
    templateGroup->setSpacing(0);
    auto* templateBar = new QToolBar(this);
    templateBar->addWidget(new QLabel(tr("Vorlage:"), templateBar));
    templateBar->addAction(m_actions[ActLoad]);
    templateBar->addAction(m_actions[ActSave]);
    templateGroup->addWidget(templateBar);
    auto* templateRow = new QHBoxLayout;
    templateRow->addWidget(m_cbTemplate);
    templateRow->addStretch();
    templateGroup->addLayout(templateRow);
    box->addLayout(templateGroup);
    box->addSpacing(5);
    auto* tonesRow = new QHBoxLayout;
    tonesRow->addWidget(m_buShowParallelTones);
    tonesRow->addStretch();
    box->addLayout(tonesRow);
}

// ---- Clefs ---------------------------------------------------------------------------------------

void VoiceWidget::setClef(int staff, const Clef& clef)
{
    // With no editor the clef is written into the document's XML directly; an unchanged clef or a
    // failed write leaves the document untouched, so no empty undo step is made.
    if (!m_ed) {
        // Without the editor the clef still reaches the document's layout.
        QString xml = m_doc->voiceTable.xml();
        if (clef == this->clef(staff) || !setLayoutStaffClef(xml, staff, clef))
            return;
        commitXml(xml);
        return;
    }
    QVariant code;
    m_ed->staffAttribute(staff, 0, MrvTune::systemTemplateEditor::ATTR_CLEF, code);
    // Only the low byte of the editor's attribute is compared with the clef code.
    if ((code.toInt() & 0xFF) == clef.code)
        return;
    if (!m_ed->setStaffAttribute(staff, 0, MrvTune::systemTemplateEditor::ATTR_CLEF, int(clef.code)))
        return;
    // The set keeps the voice counts, so on_edContentChanged commits the editor's XML through
    // commitXml.
    on_edContentChanged();
}

Clef VoiceWidget::clef(int staff) const
{
    if (!m_ed)
        return layoutStaffClef(m_doc->voiceTable.xml(), staff);
    QVariant code;
    // When the editor cannot answer, a fixed G clef is returned.
    if (!m_ed->staffAttribute(staff, 0, MrvTune::systemTemplateEditor::ATTR_CLEF, code))
        return Clef(Clef::G, Clef::LINE_4, Clef::OCT_NONE);
    return Clef(static_cast<unsigned char>(code.toInt() & 0xFF));
}

// ---- Reflecting the document -------------------------------------------------------------------

void VoiceWidget::on_docChanged(int nFlags)
{
    updateWidgets();
    updateActions();
    // The editor is reloaded only for changes with bit 0x08 set that the widget did not make
    // itself; its own changes are already shown by the editor.
    if ((nFlags & 0x08) && !m_ownChange)
        updateEd();
}

void VoiceWidget::on_displayModeChanged() { updateWidgets(); }

void VoiceWidget::on_viewSettingsChanged() { updateWidgets(); }

void VoiceWidget::updateWidgets()
{
    {
        // Blocked so setting the index does not call on_cbTemplate and replace the voice table; an
        // index not in the combo gives -1 and no current item.
        const QSignalBlocker blocker(m_cbTemplate);
        m_cbTemplate->setCurrentIndex(m_cbTemplate->findData(m_doc->voiceTable.templateIndex()));
    }
    // Blocked likewise, so on_buShowParallelTones does not change the view settings or the display
    // mode.
    const QSignalBlocker blocker(m_buShowParallelTones);
    m_buShowParallelTones->setChecked(m_view->viewSettings().voicesAlwaysVisible);
}

void VoiceWidget::updateEd()
{
    if (!m_ed)
        return;
    // The selection survives the reload; staves past the new staff count are dropped from the end,
    // e.g. {1,3,4} with four staves becomes {1,3}.
    MrvTune::ScoreLayoutSel sel = m_ed->selectedStaves();
    m_ed->setLayoutXml(m_doc->voiceTable.xml().toUtf8());
    for (int i = sel.size() - 1; i >= 0; --i)
        if (sel[i] >= m_doc->voiceTable.staffCount)
            sel.remove(i);
    m_ed->setSelectedStaves(sel);
}

MrvTune::ScoreLayoutSel VoiceWidget::edSelection() const
{
    // An empty selection without the editor disables every staff action in updateActions.
    return m_ed ? m_ed->selectedStaves() : MrvTune::ScoreLayoutSel();
}

void VoiceWidget::updateActions()
{
    const MrvTune::ScoreLayoutSel sel = edSelection();
    const int n = sel.size();
    const int staves = m_doc->voiceTable.staffCount;
    const int first = n > 0 ? sel.first() : -1, last = n > 0 ? sel.last() : -1;
    // A sorted selection is contiguous when its size equals its span: {2,3,4} gives 3 = 4-2+1,
    // {2,4} gives 2 ≠ 3.
    const bool contiguous = n > 0 && n == last - first + 1;
    m_actions[ActInsertAbove]->setEnabled(n == 1);
    m_actions[ActInsertBelow]->setEnabled(n == 1);
    m_actions[ActMoveUp]->setEnabled(contiguous && first > 0);
    // Moving down needs a staff below the block: with 5 staves the last selected must be below 4.
    m_actions[ActMoveDown]->setEnabled(contiguous && last < staves - 1);
    m_actions[ActDelete]->setEnabled(n > 0);
    m_actions[ActTwoVoices]->setEnabled(n == 1);
    // staffVoiceCounts.value gives 0 out of range, so a missing staff leaves the two-voice toggle
    // unchecked.
    const struct {
        ActionId id;
        bool checked;
    } checks[] = {
        {ActTwoVoices, n == 1 && first < staves && m_doc->voiceTable.staffVoiceCounts.value(first) > 1},
        {ActSaveSonarium, m_saveFileType == QLatin1String("mrvsnt")},
        {ActSaveMorvane, m_saveFileType == QLatin1String("mrvx")},
    };
    // Blocked so the state change reaches no listener of the actions.
    for (const auto& check : checks) {
        const QSignalBlocker blocker(m_actions[check.id]);
        m_actions[check.id]->setChecked(check.checked);
    }
}

void VoiceWidget::on_edKeyboardTooltip(const QString& text)
{
    // Repeated tips from the editor are not passed to the status line again.
    if (text == m_lastKeyboardTip)
        return;
    m_lastKeyboardTip = text;
    ViewServices::instance().showStatusInfo(text);
}

void VoiceWidget::on_edSelectionChanged() { updateActions(); }

// ---- Templates and the tones toggle ----------------------------------------------------------------

void VoiceWidget::on_cbTemplate()
{
    // An item without data counts as template 0.
    const int index = m_cbTemplate->currentData().isValid() ? m_cbTemplate->currentData().toInt() : 0;
    // An open drag operation is closed before the voice table is replaced.
    closePendingDrag();
    RecogSel sel = m_view->selection();
    // The view's selection is handed to the edit and then applied back to the view.
    m_doc->edits->replaceVoiceTab(VoiceTable::templateTab(index), sel, tr("Vorlage wählen"));
    m_view->setSelection(sel, true, SCROLL_FLAGS);
}

void VoiceWidget::on_buShowParallelTones(bool on)
{
    RecogViewSettings settings = m_view->viewSettings();
    settings.voicesAlwaysVisible = on;
    m_view->setViewSettings(settings);
    // Showing parallel tones switches to the recognition display; turning it off goes back to the
    // voice display.
    m_view->setDisplayMode(on ? RecogView::DisplayRecog : RecogView::DisplayVoices);
}

// ---- Staff actions -------------------------------------------------------------------------------

void VoiceWidget::on_actInsertAbove()
{
    const MrvTune::ScoreLayoutSel sel = edSelection();
    // The second argument picks the side: 0 above, 1 below the selected staff.
    if (sel.size() == 1)
        m_ed->insertStaff(sel.first(), 0);
}

void VoiceWidget::on_actInsertBelow()
{
    const MrvTune::ScoreLayoutSel sel = edSelection();
    if (sel.size() == 1)
        m_ed->insertStaff(sel.first(), 1);
}

void VoiceWidget::on_actMoveUp()
{
    const MrvTune::ScoreLayoutSel sel = edSelection();
    // The selected block moves one staff; updateActions enables this only for a contiguous
    // selection.
    if (!sel.isEmpty())
        m_ed->moveStaves(sel.first(), sel.last(), -1);
}

void VoiceWidget::on_actMoveDown()
{
    const MrvTune::ScoreLayoutSel sel = edSelection();
    if (!sel.isEmpty())
        m_ed->moveStaves(sel.first(), sel.last(), 1);
}

void VoiceWidget::on_actDelete()
{
    const MrvTune::ScoreLayoutSel sel = edSelection();
    if (!sel.isEmpty())
        m_ed->deleteStaves(sel);
}

void VoiceWidget::on_actTwoVoices()
{
    const MrvTune::ScoreLayoutSel sel = edSelection();
    const VoiceTable& voices = m_doc->voiceTable;
    // When the selection no longer fits, the checked state toggled by the trigger is reset to the
    // document's.
    if (sel.size() != 1 || sel.first() >= voices.staffCount) {
        updateActions();
        return;
    }
    const int staff = sel.first();
    const int v = voices.staffVoiceCounts[staff];
    // One voice becomes two; any other count goes back to one by removing all voices after the
    // first.
    if (v == 1)
        m_ed->addVoices(staff, 0, 1, 1, 1);
    else
        m_ed->removeVoices(staff, 1, v - 1, 1);
    // The editor is reloaded from the document the signals above have changed.
    updateEd();
}

// ---- Template files --------------------------------------------------------------------------------

QString VoiceWidget::filterForFileType(const QString& sFileType) const
{
    // An empty type gives the filter for both kinds; an unknown type gives an empty string.
    if (sFileType.isEmpty())
        return tr("Alle Vorlagen (*.mrvsnt *.mrvx)");
    if (sFileType == QLatin1String("mrvsnt"))
        return tr("sonarium-Vorlagen (*.mrvsnt)");
    if (sFileType == QLatin1String("mrvx"))
        return tr("morvane-Dateien (*.mrvx)");
    return QString();
}

void VoiceWidget::on_actLoad()
{
    // Qt's file dialogs take several filters joined by ";;".
    const QString filter = QStringList{filterForFileType(QString()), filterForFileType("mrvsnt"),
                                       filterForFileType("mrvx")}.join(";;");
    const QString file = openFileDlgRememb(this, tr("Vorlage laden"), QString(), filter, SETTINGS_APP_TEMPLATE_DIR,
                                           App::templateDir(), nullptr);
    if (file.isEmpty())
        return;
    // The file is loaded into a local table first, so a failed load leaves the document as it was.
    VoiceTable table;
    QString error;
    if (!table.load(file, error)) {
        showMsgBoxCrit(this, QString(), tr("Vorlage laden"), error);
        return;
    }
    closePendingDrag();
    RecogSel sel = m_view->selection();
    m_doc->edits->replaceVoiceTab(table, sel, tr("Vorlage laden"));
    m_view->setSelection(sel, true, SCROLL_FLAGS);
}

void VoiceWidget::on_actSave()
{
    const QString filter = QStringList{filterForFileType("mrvsnt"), filterForFileType("mrvx")}.join(";;");
    // Preselects the filter of the type chosen in the save menu; the dialog writes the filter
    // picked back into it.
    QString chosenFilter = filterForFileType(m_saveFileType);
    const QString file = saveFileDlgRememb(this, tr("Als Vorlage speichern"), QString(), filter,
                                           SETTINGS_APP_TEMPLATE_DIR, App::templateDir(), &chosenFilter);
    if (file.isEmpty())
        return;
    const QString suffix = QFileInfo(file).suffix().toLower();
    // The lowercased suffix must map to the chosen filter: x.MRVX under the mrvx filter passes,
    // x.mrvx under the mrvsnt filter is refused.
    if (filterForFileType(suffix) != chosenFilter) {
        showMsgBoxCrit(this, QString(), tr("Vorlage speichern"),
                       tr("Die Dateiendung passt nicht zum gewählten Dateityp."));
        return;
    }
    QString error;
    // True saves the mrvsnt kind, false the mrvx kind.
    if (!m_doc->voiceTable.save(file, suffix == QLatin1String("mrvsnt"), error))
        showMsgBoxCrit(this, QString(), tr("Vorlage speichern"), error);
}

void VoiceWidget::on_actSaveSonarium()
{
    m_saveFileType = QStringLiteral("mrvsnt");
    updateActions();
}

void VoiceWidget::on_actSaveMorvane()
{
    m_saveFileType = QStringLiteral("mrvx");
    updateActions();
}

void VoiceWidget::readSettings()
{
    QSettings settings;
    settings.beginGroup(SETTINGS_VOICE_WIDGET);
    // Without a stored value the mrvsnt type is used.
    m_saveFileType = settings.value("saveFileType", QStringLiteral("mrvsnt")).toString();
}

void VoiceWidget::writeSettings()
{
    QSettings settings;
    settings.beginGroup(SETTINGS_VOICE_WIDGET);
    settings.setValue("saveFileType", m_saveFileType);
}

void VoiceWidget::paintEvent(QPaintEvent*)
{
    // Lets the style, and so a style sheet, paint the background of this plain QWidget subclass.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// ---- Mirroring the editor's changes ----------------------------------------------------------------

QString VoiceWidget::edContent() const
{
    if (!m_ed)
        return QString();
    const QByteArray xml = m_ed->layoutXml();
    if (xml.isNull())
        return QString();
    // Everything from the first NUL byte on is dropped before decoding; a null array gives an
    // empty string.
    const int end = xml.indexOf('\0');
    return QString::fromUtf8(end < 0 ? xml : xml.left(end));
}

void VoiceWidget::closePendingDrag()
{
    if (!m_dragOp)
        return;
    // The operation is ended only while it is still the editor's open one; otherwise it is already
    // closed and the pointer is just forgotten.
    if (m_doc->editor->openOp() == m_dragOp) {
        // Ending the operation changes the document; the raised flag keeps on_docChanged from
        // reloading the editor, and the rollback restores the flag afterwards.
        QScopedValueRollback<bool> own(m_ownChange, true);
        m_doc->editor->endOp(tr("Stimmen einrichten"));
    }
    m_dragOp = nullptr;
}

void VoiceWidget::refuseEdit(const char* handler)
{
    // The editor's change is discarded by loading the document's layout into it again.
    qWarning() << handler << "- the editor's layout does not fit the document's voices; shown again";
    updateEd();
    updateActions();
}

void VoiceWidget::commitXml(const QString& xml)
{
    // Every commit first closes an open drag so the new operation is not taken into it.
    closePendingDrag();
    QScopedValueRollback<bool> own(m_ownChange, true);
    RecogSel sel = m_view->selection();
    m_doc->editor->execOp(new RecogOpVoiceTabXml(m_doc, sel, xml), tr("Stimmen einrichten"), sel);
    m_view->setSelection(sel, true, SCROLL_FLAGS);
}

void VoiceWidget::commitVoiceTab(const QString& xml, const QVector<VoiceValues>& values, const ToneLists& tones,
                                 const QString& name)
{
    VoiceTable layout;
    // The layout must parse and hold exactly one value set and one tone list per voice; otherwise
    // nothing is committed.
    if (!layout.setXml(xml) || layout.voiceCount != values.size() || values.size() != tones.size()) {
        refuseEdit("VoiceWidget::commitVoiceTab");
        return;
    }
    closePendingDrag();
    // The operation gets the selection before and a copy it may change, which is then applied to
    // the view.
    const RecogSel before = m_view->selection();
    RecogSel after = before;
    QScopedValueRollback<bool> own(m_ownChange, true);
    m_doc->editor->execOp(new RecogOpVoiceTab(m_doc, before, after, xml, values, tones), name, after);
    m_view->setSelection(after, true, SCROLL_FLAGS);
}

void VoiceWidget::on_edContentChanged()
{
    qDebug() << "VoiceWidget::on_edContentChanged";
    const QString xml = edContent();
    VoiceTable layout;
    const VoiceTable& doc = m_doc->voiceTable;
    // A layout without staves has no place for the document's voices (deleting the last staff
    // is refused for the same reason).
    if (!layout.setXml(xml) || layout.staffCount < 1) {
        refuseEdit("VoiceWidget::on_edContentChanged");
        return;
    }
    // Same counts per staff: only the XML changes, the values and tones stay where they are.
    if (sameVoiceCounts(layout, doc)) {
        commitXml(xml);
        return;
    }
    QVector<VoiceValues> values = doc.values();
    ToneLists tones = m_doc->toneTable.tones;
    // Same staff count: each staff's voices are added or removed at its end; e.g. staff 1 going
    // from 1 to 2 voices gets one default value set and an empty tone list at the index of its
    // voice 1.
    if (layout.staffCount == doc.staffCount) {
        // Staves are walked from the last, so the indexes of staves not yet visited are not
        // shifted by earlier inserts or removals.
        for (int i = layout.staffCount - 1; i >= 0; --i) {
            const int n = layout.staffVoiceCounts[i], o = doc.staffVoiceCounts[i];
            if (n > o) {
                const int at = layout.voiceFromStaff(i, o);
                values.insert(at, n - o, VoiceValues());
                tones.insert(at, n - o, QVector<ToneTableTone>());
            } else if (n < o) {
                const int at = layout.voiceFromStaff(i, n);
                values.remove(at, o - n);
                tones.remove(at, o - n);
            }
        }
    } else {
        // Staves joined or split: the voices keep their order through the staves, so they keep
        // their values and tones; voices beyond the old count are new, missing ones go.
        values.resize(layout.voiceCount);
        // Growing appends default values and empty tone lists; shrinking drops from the end.
        tones.resize(layout.voiceCount);
    }
    commitVoiceTab(xml, values, tones, tr("Stimmen einrichten"));
}

void VoiceWidget::on_edContentChangedStart()
{
    qDebug() << "VoiceWidget::on_edContentChanged - start";
    // A drag that never reported its end is over when the next one begins.
    closePendingDrag();
    const RecogSel sel = m_view->selection();
    // The drag operation starts from the editor's current content; startOp hands it to the
    // document's editor, which owns it from then on.
    m_dragOp = new RecogOpVoiceTabXmlDrag(m_doc, sel, edContent());
    m_doc->editor->startOp(m_dragOp);
}

void VoiceWidget::on_edContentChangedModified()
{
    qDebug() << "VoiceWidget::on_edContentChanged - modified";
    // The document's editor owns the operation; once it is no longer the open one, the
    // pointer is stale.
    if (!m_dragOp || m_doc->editor->openOp() != m_dragOp) {
        m_dragOp = nullptr;
        return;
    }
    QScopedValueRollback<bool> own(m_ownChange, true);
    // change reports whether the new content differs; updateOp receives that and fills the
    // selection applied to the view.
    const bool changed = m_dragOp->change(edContent());
    RecogSel sel;
    m_doc->editor->updateOp(changed, sel);
    m_view->setSelection(sel, true, SCROLL_FLAGS);
}

void VoiceWidget::on_edContentChangedFinished()
{
    qDebug() << "VoiceWidget::on_edContentChanged - finished";
    closePendingDrag();
}

void VoiceWidget::on_edStavesInserted(int nStaff, int nStaffCount, int nStaffFrom)
{
    qDebug() << "VoiceWidget::on_edStavesInserted" << nStaff << nStaffCount << nStaffFrom;
    const VoiceTable& doc = m_doc->voiceTable;
    // nStaff may equal the staff count, which appends below the last staff.
    if (nStaff < 0 || nStaff > doc.staffCount || nStaffCount < 1) {
        refuseEdit("VoiceWidget::on_edStavesInserted");
        return;
    }
    // The insertion point is the document index of the first voice of nStaff.
    const int at = doc.voiceFromStaff(nStaff, 0);
    // The source index comes in the editor's new numbering; a source at or past the inserted block
    // is moved back by the block size, e.g. one staff inserted above staff 2 from staff 3 copies
    // document staff 2.
    if (nStaffFrom >= 0 && nStaffFrom >= nStaff)
        nStaffFrom -= nStaffCount;
    if (nStaffFrom >= doc.staffCount) {
        refuseEdit("VoiceWidget::on_edStavesInserted");
        return;
    }
    // Without a source the new staves' voice counts are read from the editor's layout and all
    // their voices start with defaults.
    if (nStaffFrom < 0) {
        VoiceTable layout;
        layout.setXml(edContent());
        int count = 0;
        for (int s = nStaff; s < nStaff + nStaffCount; ++s)
            count += layout.staffVoiceCounts.value(s);
        insertVoices(at, count, -1, 1, tr("Notenzeile(n) einfügen"));
        return;
    }
    const int v = doc.staffVoiceCounts[nStaffFrom];
    // Each copy repeats the source staff's v voices in order, so nFromMod is v.
    insertVoices(at, v * nStaffCount, doc.voiceFromStaff(nStaffFrom, 0), v, tr("Notenzeile(n) einfügen"));
}

void VoiceWidget::insertVoices(int nInd, int nCount, int nFrom, int nFromMod, const QString& sUndoName)
{
    const QVector<VoiceValues>& docValues = m_doc->voiceTable.values();
    const ToneLists& docTones = m_doc->toneTable.tones;
    // The insertion point must lie within the voices, and a source must start a whole block of
    // nFromMod voices inside them.
    if (nInd < 0 || nInd > docValues.size() || nCount < 0 ||
        (nFrom >= 0 && (nFromMod < 1 || nFrom + nFromMod > docValues.size()))) {
        refuseEdit("VoiceWidget::insertVoices");
        return;
    }
    QVector<VoiceValues> values = docValues.mid(0, nInd);
    ToneLists tones = docTones.mid(0, nInd);
    // Copies of a staff with several voices repeat its voices in order; new voices without a
    // source start with the defaults and no tones.
    for (int j = 0; j < nCount; ++j) {
        // j % nFromMod cycles through the source block: two copies of a two-voice staff at index 4
        // take voices 4, 5, 4, 5.
        values.append(nFrom >= 0 ? docValues[nFrom + j % nFromMod] : VoiceValues());
        tones.append(nFrom >= 0 ? docTones.value(nFrom + j % nFromMod) : QVector<ToneTableTone>());
    }
    // The voices from the insertion point on follow the new block.
    values += docValues.mid(nInd);
    tones += docTones.mid(nInd);
    commitVoiceTab(edContent(), values, tones, sUndoName);
}

void VoiceWidget::on_edStavesMoved(int nStaff0, int nStaff1, int nStaffStep)
{
    qDebug() << "VoiceWidget::on_edStavesMoved" << nStaff0 << nStaff1 << nStaffStep;
    const VoiceTable& doc = m_doc->voiceTable;
    // The moved block and its target must stay within the document's staves.
    if (nStaff0 < 0 || nStaff1 < nStaff0 || nStaffStep == 0 || nStaff0 + nStaffStep < 0 ||
        nStaff1 + nStaffStep >= doc.staffCount) {
        refuseEdit("VoiceWidget::on_edStavesMoved");
        return;
    }
    const int first = doc.voiceFromStaff(nStaff0, 0);
    // The block runs from the first voice of nStaff0 to the last voice of nStaff1.
    const int last = doc.voiceFromStaff(nStaff1, doc.staffVoiceCounts[nStaff1] - 1);
    // The block passes over the staves on the side of the step, with all their voices.
    int voiceStep = 0;
    // The voice step sums the voices of the staves passed over: with counts {1,2,1}, moving staff
    // 2 up by one gives -2.
    if (nStaffStep < 0)
        for (int s = nStaff0 + nStaffStep; s < nStaff0; ++s)
            voiceStep -= doc.staffVoiceCounts[s];
    else
        for (int s = nStaff1 + 1; s <= nStaff1 + nStaffStep; ++s)
            voiceStep += doc.staffVoiceCounts[s];
    moveVoices(first, last, voiceStep, tr("Notenzeile(n) verschieben"));
}

void VoiceWidget::moveVoices(int nInd0, int nInd1, int nStep, const QString& sUndoName)
{
    QVector<VoiceValues> values = m_doc->voiceTable.values();
    ToneLists tones = m_doc->toneTable.tones;
    const int n = values.size();
    // The block and the voices it passes must lie inside the list, and there must be as many tone
    // lists as voices.
    if (nInd0 < 0 || nInd1 < nInd0 || nInd1 >= n || nInd0 + std::min(nStep, 0) < 0 || nInd1 + std::max(nStep, 0) >= n ||
        tones.size() != n) {
        refuseEdit("VoiceWidget::moveVoices");
        return;
    }
    // The voices the block passes over end up on its other side, in their order.
    for (int k = 0; k < std::abs(nStep); ++k) {
        // Each passed voice is moved to the other side of the block: [A,B,C,D] with block 2..3 and
        // step -1 moves B to index 3, giving [A,C,D,B].
        const int from = nStep < 0 ? nInd0 - 1 - k : nInd1 + k + 1;
        const int to = nStep < 0 ? nInd1 - k : nInd0 + k;
        values.move(from, to);
        tones.move(from, to);
    }
    commitVoiceTab(edContent(), values, tones, sUndoName);
}

void VoiceWidget::on_edAskForStavesDelete(MrvTune::ScoreLayoutSel staves, bool& ok)
{
    // Deleting as many staves as the document has is refused by clearing ok; otherwise ok is left
    // as the editor set it.
    if (staves.size() >= m_doc->voiceTable.staffCount) {
        showMsgBoxCrit(this, QString(), tr("Notenzeile löschen"), tr("Die letzte Zeile kann nicht gelöscht werden."));
        ok = false;
    }
}

void VoiceWidget::on_edStavesDeleted(MrvTune::ScoreLayoutSel staves)
{
    qDebug() << "VoiceWidget::on_edStavesDeleted" << staves;
    const VoiceTable& doc = m_doc->voiceTable;
    QVector<int> voices;
    // Voice indexes are collected staff by staff; deleteVoices refuses a list that is not strictly
    // ascending, so the staves must come in ascending order.
    for (int staff : staves) {
        if (staff < 0 || staff >= doc.staffCount) {
            refuseEdit("VoiceWidget::on_edStavesDeleted");
            return;
        }
        for (int v = 0; v < doc.staffVoiceCounts[staff]; ++v)
            voices.append(doc.voiceFromStaff(staff, v));
    }
    deleteVoices(voices, tr("Notenzeile(n) löschen"));
}

void VoiceWidget::deleteVoices(const QVector<int>& nInds, const QString& sUndoName)
{
    QVector<VoiceValues> values = m_doc->voiceTable.values();
    ToneLists tones = m_doc->toneTable.tones;
    // Walking from the end keeps the earlier indexes of the ascending list valid.
    for (int i = nInds.size() - 1; i >= 0; --i) {
        const int v = nInds[i];
        // A repeated or descending index is refused like one out of range.
        if (v < 0 || v >= values.size() || v >= tones.size() || (i > 0 && nInds[i - 1] >= v)) {
            refuseEdit("VoiceWidget::deleteVoices");
            return;
        }
        values.remove(v);
        tones.remove(v);
    }
    commitVoiceTab(edContent(), values, tones, sUndoName);
}

void VoiceWidget::on_edVoicesInserted(int nStaff, int nStaffVoice, int nCount, int nStaffVoiceFrom)
{
    qDebug() << "VoiceWidget::on_edVoicesInserted" << nStaff << nStaffVoice << nCount << nStaffVoiceFrom;
    const VoiceTable& doc = m_doc->voiceTable;
    if (nStaff < 0 || nStaff >= doc.staffCount) {
        refuseEdit("VoiceWidget::on_edVoicesInserted");
        return;
    }
    // The insertion point is the document index of voice nStaffVoice of nStaff.
    const int at = doc.voiceFromStaff(nStaff, nStaffVoice);
    // As with staves, a source at or past the insertion point is moved back by the inserted count
    // to its document index.
    if (nStaffVoiceFrom >= 0 && nStaffVoiceFrom >= nStaffVoice)
        nStaffVoiceFrom -= nCount;
    const int from = nStaffVoiceFrom < 0 ? -1 : doc.voiceFromStaff(nStaff, nStaffVoiceFrom);
    // nFromMod 1 makes every inserted voice a copy of the one source voice.
    insertVoices(at, nCount, from, 1, tr("Stimme(n) einfügen"));
}

void VoiceWidget::on_edVoicesMoved(int nStaff, int nStaffVoice, int nCount, int nStep)
{
    qDebug() << "VoiceWidget::on_edVoicesMoved" << nStaff << nStaffVoice << nCount << nStep;
    if (nStaff < 0 || nStaff >= m_doc->voiceTable.staffCount || nCount < 1) {
        refuseEdit("VoiceWidget::on_edVoicesMoved");
        return;
    }
    const int first = m_doc->voiceTable.voiceFromStaff(nStaff, nStaffVoice);
    // nStep counts voices, so it goes to moveVoices as it is.
    moveVoices(first, first + nCount - 1, nStep, tr("Stimme(n) verschieben"));
}

void VoiceWidget::on_edVoicesDeleted(int nStaff, int nStaffVoice, int nCount)
{
    qDebug() << "VoiceWidget::on_edVoicesDeleted" << nStaff << nStaffVoice << nCount;
    if (nStaff < 0 || nStaff >= m_doc->voiceTable.staffCount) {
        refuseEdit("VoiceWidget::on_edVoicesDeleted");
        return;
    }
    QVector<int> voices;
    // The nCount deleted voices follow one another within the staff, so their indexes come out
    // ascending.
    for (int k = 0; k < nCount; ++k)
        voices.append(m_doc->voiceTable.voiceFromStaff(nStaff, nStaffVoice + k));
    deleteVoices(voices, tr("Stimme(n) löschen"));
}
