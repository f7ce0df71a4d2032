/*
 * Builds the bar-line page from two group boxes, a help row and the page's own invalid-beat hint,
 * then binds it to a document and view through adapt. Reading flows from the document's beat table
 * into the controls in refresh, which runs on every si_changed of the bound document. Writing
 * flows from a control's slot through setMusicTime or deleteMarkers into a RecogOpBeatTabDrag that
 * the document's editor executes. Document, view and hint are held by QPointer, so a deleted one
 * reads as null rather than dangling.
 */
#include "gui/workSurface/BarlineTabPage.h"

#include "gui/managers/IconManager.h"
#include "gui/recogView/RecogView.h"
#include "gui/workSurface/tabPageTools.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogEdits.h"
#include "kernel/recogDoc/RecogOpBeatTabDrag.h"
#include "mrvHelper/IconLabel.h"
#include "mrvHelper/widgetTools.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Gives an empty icon when no icon manager exists, so the page can still be built.
QIcon namedIcon(const char* name)
{
    IconManager* icons = IconManager::current();
    return icons ? icons->icon(QString::fromLatin1(name)) : QIcon();
}

// The icon of the sound-bar button a step refers to.
MrvHelper::IconLabel* stepIcon(const char* objectName, const char* iconName)
{
    auto* icon = named(new MrvHelper::IconLabel, objectName);
    icon->setMinimumSize(16, 16);
    icon->setIconSize(QSize(16, 16));
    icon->setIcon(namedIcon(iconName));
    return icon;
}

QLabel* wrapped(const char* name, const QString& text)
{
    auto* label = named(new QLabel(text), name);
    label->setWordWrap(true);
    return label;
}

} // namespace

BarlineTabPage::BarlineTabPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tabPageBarlines"));
    // The horizontal size hint is ignored, so the page takes whatever width its container gives
    // it, however long its wrapped texts are.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_layout = named(new QVBoxLayout(this), "layoutBarlines");
    m_layout->addWidget(createMusicTimeGroup());
    m_layout->addWidget(createBarlinesGroup());
    m_layout->addStretch();
    buHelpBarlines = addHelpRow(m_layout, QStringLiteral("buHelpBarlines"), QStringLiteral("tabBarlines"));

    // This hint is owned by the page until setInvalidBeatHint puts another owner's hint in its
    // place.
    auto* hint = named(new QLabel(tr("Die Klopfer widersprechen sich. Bitte korrigieren.")), "hintInvalidBeatWidget");
    hint->setWordWrap(true);
    m_hint = hint;
    m_layout->addWidget(hint);

    connect(spMusicTimeNum, qOverload<int>(&QSpinBox::valueChanged), this, &BarlineTabPage::on_spMusicTimeNum);
    connect(cbMusicTimeDenom, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &BarlineTabPage::on_cbMusicTimeDenom);
    connect(buDeleteMarkers, &QToolButton::clicked, this, &BarlineTabPage::on_buDeleteMarkers);
    // Starts unbound, so the page is disabled and its hint hidden until a caller passes a
    // document.
    adapt(nullptr, nullptr);
}

QWidget* BarlineTabPage::createMusicTimeGroup()
{
    auto* group = named(new QGroupBox(tr("Takt")), "groupBox_12");
    auto* row = new QHBoxLayout(group);
    spMusicTimeNum = named(new QSpinBox, "spMusicTimeNum");
    // A document numerator outside 1 to 32 is clamped by the spin box when shown, which is why
    // setMusicTime takes only the changed part from the controls.
    spMusicTimeNum->setRange(1, 32);
    cbMusicTimeDenom = named(new QComboBox, "cbMusicTimeDenom");
    // Each item's data is the denominator as an int. setMusicTime reads it back through
    // currentData, and refresh selects the item by this value.
    for (int denom : {1, 2, 4, 8, 16, 32})
        cbMusicTimeDenom->addItem(QString::number(denom), denom);
    row->addWidget(spMusicTimeNum);
    row->addWidget(named(new QLabel(QStringLiteral("/")), "label_14"));
    row->addWidget(cbMusicTimeDenom);
    row->addStretch();
    return group;
}

QWidget* BarlineTabPage::createBarlinesGroup()
{
    auto* group = named(new QGroupBox(tr("Taktstriche")), "groupBox");
    auto* layout = new QVBoxLayout(group);

    struct Step {
        QString text;
        const char* iconObject;
        const char* iconName;
    };
    // Rows with a null icon object get no icon; the icon is that of the sound-bar button the step
    // refers to.
    const Step steps[] = {
        {tr("Kontrollieren Sie die Taktstriche und Schläge akustisch mit dem <b>Metronom</b>."), "icPlay",
         "soundPlay-green"},
        {tr("Navigieren Sie zu einer <b>fehlerhaften Stelle</b>."), nullptr, nullptr},
        {tr("Starten Sie das <b>Taktschläge-Klopfen</b> und folgen Sie den Anweisungen."), "icRecordBeats",
         "soundRecordBeats"},
        {tr("<b>Wiederholen</b> Sie die Schritte, bis alles stimmt."), nullptr, nullptr},
    };
    auto* grid = new QGridLayout;
    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    // Four is the number of entries in steps: the number goes in column 0, the text in column 1
    // and the optional icon in column 2.
    for (int row = 0; row < 4; ++row) {
        grid->addWidget(new QLabel(QStringLiteral("%1.").arg(row + 1)), row, 0, topLeft);
        // The text fills its cell: aligned in the layout it would keep its one-line size hint
        // and show only the first line of its wrapped text.
        auto* text = new QLabel(steps[row].text);
        text->setWordWrap(true);
        text->setAlignment(topLeft);
        grid->addWidget(text, row, 1);
        if (steps[row].iconObject)
            grid->addWidget(stepIcon(steps[row].iconObject, steps[row].iconName), row, 2, topLeft);
    }
    // Only the text column stretches, so the numbers and icons keep their width.
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    layout->addWidget(wrapped("label_21", tr("Meist ist es ausreichend, einige wenige Takte zu klopfen. "
                                             "Z.B. einen Takt in der Nähe des Stückanfangs, einen in der Mitte "
                                             "und einen am Ende.")));
    auto* tempoRow = new QHBoxLayout;
    tempoRow->addWidget(
        wrapped("label_22", tr("Tipp: Wenn Ihnen das Klopfen zu schnell oder langsam geht, ändern Sie das Tempo.")),
        1);
    tempoRow->addWidget(stepIcon("icTempo", "tempo-green"), 0, Qt::AlignTop);
    layout->addLayout(tempoRow);

    auto* deleteRow = new QHBoxLayout;
    buDeleteMarkers = named(new QToolButton, "buDeleteMarkers");
    buDeleteMarkers->setText(tr("Alle Klopfer &löschen"));
    buDeleteMarkers->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    buDeleteMarkers->setIcon(namedIcon("delete"));
    deleteRow->addStretch();
    deleteRow->addWidget(buDeleteMarkers);
    layout->addLayout(deleteRow);
    return group;
}

void BarlineTabPage::setInvalidBeatHint(QWidget* hint)
{
    // Null, or the hint already in place, changes nothing.
    if (!hint || hint == m_hint)
        return;
    // Only the page's own hint is ever deleted here. Once a foreign hint is taken, m_ownHint stays
    // false and refreshHint leaves its visibility alone.
    if (m_ownHint)
        delete m_hint;
    m_ownHint = false;
    m_hint = hint;
    // Adding the hint to the layout reparents it to the page and places it at the bottom.
    m_layout->addWidget(hint);
}

void BarlineTabPage::adapt(RecogDoc* doc, RecogView* view)
{
    // Reconnects only when the document changes, so repeated calls with the same document do not
    // stack connections. The disconnect removes every connection from the old document to this
    // page.
    if (m_doc != doc) {
        if (m_doc)
            disconnect(m_doc, nullptr, this, nullptr);
        if (doc)
            connect(doc, &AbstractDoc::si_changed, this, &BarlineTabPage::on_docChanged);
    }
    m_doc = doc;
    m_view = view;
    // A null document disables the whole page.
    setEnabled(doc);
    refresh();
}

void BarlineTabPage::on_docChanged() { refresh(); }

void BarlineTabPage::refresh()
{
    // Runs before the null check so that unbinding also hides the page's own hint.
    refreshHint();
    if (!m_doc)
        return;
    const BeatTable& beats = m_doc->beatTable;
    {
        // Blocking keeps setValue from firing on_spMusicTimeNum, which would turn a refresh into
        // an edit.
        const QSignalBlocker block(spMusicTimeNum);
        spMusicTimeNum->setValue(beats.musicTime.numerator);
    }
    MrvHelper::setCurrentDataBL(cbMusicTimeDenom, beats.musicTime.denominator, false);
    // With no markers there is nothing to delete, so the button is disabled.
    buDeleteMarkers->setEnabled(!beats.markers.isEmpty());
}

void BarlineTabPage::refreshHint()
{
    // Once another owner placed its hint here, that owner decides when it shows.
    if (m_ownHint && m_hint)
        m_hint->setVisible(m_doc && m_view && !m_doc->beatTable.markersConsistent);
}

RecogSel BarlineTabPage::currentSel() const { return viewSelection(m_view); }

void BarlineTabPage::showSel(const RecogSel& sel) { showViewSelection(m_view, sel); }

void BarlineTabPage::setMusicTime(Part part)
{
    // An invalid value means the combo box has no current item.
    const QVariant denom = cbMusicTimeDenom->currentData();
    if (!m_doc || !denom.isValid())
        return;
    // Only the part the user changed comes from its control: the other control may show a
    // stand-in for a value it cannot hold (a numerator above its range, a denominator not in
    // its list), which must not replace the document's.
    CMusicTime time = m_doc->beatTable.musicTime;
    // Example: the document holds 3/4 and the user picks 8 in the combo box. The time becomes 3/8,
    // with the numerator taken from the document even if the spin box shows something else.
    if (part == Numerator)
        time.numerator = spMusicTimeNum->value();
    else
        time.denominator = denom.toInt();
    RecogSel sel = currentSel();
    auto* op = new RecogOpBeatTabDrag(m_doc, sel);
    // change answers whether the time signature differs from before. execDragOp receives that flag
    // with the label, so the editor can skip the step when nothing changed.
    const bool changed = op->change(&time, nullptr, nullptr);
    m_doc->editor->execDragOp(op, tr("Takt"), changed, sel);
    // The selection is shown again after the edit so the view keeps what was selected.
    showSel(sel);
}

void BarlineTabPage::deleteMarkers()
{
    if (!m_doc)
        return;
    RecogSel sel = currentSel();
    // The op is built with the current selection but given an empty copy as the selection after
    // the change.
    RecogSel none = sel;
    none.setNone();
    auto* op = new RecogOpBeatTabDrag(m_doc, sel);
    // The empty list replaces all markers. The null time pointer passes no new time signature,
    // just as setMusicTime passes null for markers and selection.
    const QVector<BeatMarker> noMarkers;
    const bool changed = op->change(nullptr, &noMarkers, &none);
    m_doc->editor->execDragOp(op, tr("Klopfer löschen"), changed, none);
    showSel(none);
}

bool BarlineTabPage::applyTappedBeats(const QVector<double>& beatTimes)
{
    // Without a document, or with no taps, nothing is recorded and false comes back.
    if (!m_doc || beatTimes.isEmpty())
        return false;
    RecogSel sel = currentSel();
    // The conversion from tap times to markers happens inside setRecordedBeats; the page only
    // supplies the selection and shows it afterwards.
    const bool met = m_doc->edits->setRecordedBeats(beatTimes, sel);
    showSel(sel);
    return met;
}

// The numerator's changes reach the preview through the surface's refresh timer, as each
// keystroke in the box is a change of its own.
void BarlineTabPage::on_spMusicTimeNum() { setMusicTime(Numerator); }

void BarlineTabPage::on_cbMusicTimeDenom()
{
    setMusicTime(Denominator);
    // A denominator change is a single pick, so the preview is rebuilt at once instead of waiting
    // for the refresh timer.
    emit si_previewNow();
}

void BarlineTabPage::on_buDeleteMarkers()
{
    deleteMarkers();
    // Deleting is a single click, so the preview is rebuilt at once as well.
    emit si_previewNow();
}
