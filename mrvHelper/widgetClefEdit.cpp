/*
 * Edits a one-byte clef code through three drop-down part buttons and an optional tool bar, with a
 * staff preview and a name label. Every change ends in setClef, which stores the clef either as
 * committed or as a preview, updates the preview, the part buttons, the tool bar groups and the
 * label, and then emits signals. The button slots read a clef code from the sender and combine it
 * with the clef currently shown, which is the preview while one is active.
 */
#include "widgetClefEdit.h"

#include "clefButtons.h"
#include "myToolButton.h"
#include "staffSymbols.h"
#include "widgetMenus.h"
#include "widgetTools.h"
#include "widgetnotelines.h"

#include "music/NoteLib.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpacerItem>
#include <QToolButton>

namespace MrvHelper {

namespace {

// Each option is a whole clef code; a part's slot reads only its own field from it.
constexpr unsigned char FORM_OPTIONS[] = {80, 81, 82, 83, 84};
constexpr unsigned char LINE_OPTIONS[] = {71, 79, 87, 95, 103};
constexpr unsigned char OCTAVE_OPTIONS[] = {22, 86, 150};
// The index of the form option that stands for no clef.
constexpr int FORM_NONE_OPTION = 4;
// Masks of the form (bits 0-2), line (bits 3-5) and octave (bits 6-7) fields.
constexpr int FIELD_FORM = 0x07;
constexpr int FIELD_LINE = 0x38;
constexpr int FIELD_OCTAVE = 0xC0;

QSpacerItem* spacer() { return new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum); }

QGroupBox* headerBox(const QString& title, QWidget* parent, bool flat)
{
    auto* box = new QGroupBox(title, parent);
    box->setFlat(flat);
    return box;
}

// The code with one field replaced by the same field of another code.
int withField(int code, int field, int from) { return (code & ~field) | (from & field); }

} // namespace

widgetClefEdit::widgetClefEdit(QWidget* parent, int layoutType) : QWidget(parent)
{
    NoteLib::ensureTransl();
    m_clef = Clef(0, 3, 1);
    m_previewClef = Clef(0, 3, 1);
    // Both clefs start with code 0, whatever the constructor above set.
    m_clef.code = 0;
    m_previewClef.code = 0;
    m_preview = new widgetnotelines(NOTELINES_C1_MARKER, this);
    m_preview->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* parts = new QVBoxLayout;
    const QStringList& headers = NoteLib::m_clefDialogHeaders;
    if (layoutType == 1) {
        QGroupBox* details = headerBox(headers[2], this, false);
        details->setLayout(parts);
        parts->setSpacing(0);
        QMargins m = parts->contentsMargins();
        m.setTop(m.top() / 3);
        parts->setContentsMargins(m);
        grid->addItem(spacer(), 0, 0);
        grid->addWidget(m_preview, 0, 1);
        grid->addItem(spacer(), 0, 2);
        grid->addWidget(details, 0, 3);
        grid->addItem(spacer(), 0, 4);
    } else if (layoutType == 2) {
        grid->addWidget(headerBox(headers[1], this, true), 0, 0, 1, 3);
        grid->addWidget(headerBox(headers[2], this, true), 0, 3, 1, 2);
        grid->addItem(spacer(), 1, 0);
        grid->addWidget(m_preview, 1, 1);
        grid->addItem(spacer(), 1, 2);
        grid->addLayout(parts, 1, 3);
        grid->addItem(spacer(), 1, 4);
    } else {
        grid->addItem(spacer(), 0, 0);
        grid->addWidget(m_preview, 0, 1);
        grid->addLayout(parts, 0, 2);
        grid->addItem(spacer(), 0, 3);
    }
    m_clefName = new QLabel(this);
    m_clefName->setFocusPolicy(Qt::NoFocus);
    // In every layout, the name label sits in row 2 from column 1 onward.
    grid->addWidget(m_clefName, 2, 1, 1, 4);
    buildPartButtons(parts);
}

widgetClefEdit::~widgetClefEdit() = default;

void widgetClefEdit::buildPartButtons(QVBoxLayout* layout)
{
    struct PartSpec {
        const unsigned char* codes;
        int count;
        bool withStaff;
        void (widgetClefEdit::*slot)();
        const QStringList* hints;
    };
    // Of the three parts, only the line options are drawn with a staff.
    const PartSpec specs[PART_COUNT] = {
        {FORM_OPTIONS, 5, false, &widgetClefEdit::setClefFormFromButton, &NoteLib::m_clefShapeHints},
        {LINE_OPTIONS, 5, true, &widgetClefEdit::setClefPosFromButton, &NoteLib::m_clefPositionHints},
        {OCTAVE_OPTIONS, 3, false, &widgetClefEdit::setClefOctFromButton, &NoteLib::m_clefOctaveHints},
    };
    // All the options are created first, because the second loop takes each part button's icon
    // size from that part's first option.
    for (int part = 0; part < PART_COUNT; ++part) {
        for (int i = 0; i < specs[part].count; ++i) {
            m_options[part][i] = createClefButton(Clef(specs[part].codes[i]), false, specs[part].withStaff, this);
            connect(m_options[part][i], &QAbstractButton::clicked, this, specs[part].slot);
        }
    }
    for (int part = 0; part < PART_COUNT; ++part) {
        auto* button = new QToolButton(this);
        button->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(button);
        button->setToolTip(NoteLib::m_clefPartNames[part]);
        button->setText(QStringLiteral(" "));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setIconSize(m_options[part][0]->iconSize());
        m_partButtons[part] = button;
        m_rowsMenus[part] = std::make_unique<barsMenu>(button, 1);
        button->setMenu(m_rowsMenus[part]->m_menu);
        m_partGroups[part] = new QButtonGroup(this);
        // The group is exclusive, so checking one option in showPart unchecks the others of the
        // same part.
        m_partGroups[part]->setExclusive(true);
        for (int i = 0; i < specs[part].count; ++i) {
            myToolButton* option = m_options[part][i];
            m_rowsMenus[part]->addWidget(option, 0);
            option->setCheckable(true);
            option->setToolTip((*specs[part].hints)[i]);
            m_partGroups[part]->addButton(option);
        }
    }
    setFocusProxy(m_partButtons[PART_FORM]);
    m_invisible = new QCheckBox(tr("unsichtbar"), this);
    // The check box stays hidden until setInvisible is called, but invisible() still reads it.
    m_invisible->hide();
    connect(m_invisible, &QCheckBox::stateChanged, this, &widgetClefEdit::chkInvisible_stateChanged);
    layout->addWidget(m_invisible);
}

void widgetClefEdit::showPart(Part part, myToolButton* option)
{
    m_partButtons[part]->setIcon(option->icon());
    option->setChecked(true);
    // Keyboard focus in the drop-down starts on the option being shown.
    m_rowsMenus[part]->setFocusProxy(option, 0);
}

void widgetClefEdit::showNoClef(bool mixed)
{
    myToolButton* none = m_options[PART_FORM][FORM_NONE_OPTION];
    for (QToolButton* b : m_partButtons)
        b->setIcon(none->icon());
    none->setChecked(true);
    if (mixed)
        uncheckAll(m_partGroups[PART_FORM]);
    m_partButtons[PART_LINE]->setEnabled(false);
    m_partButtons[PART_OCTAVE]->setEnabled(false);
}

void widgetClefEdit::checkToolbarGroups(int code)
{
    // A group is null when no tool bar was built for this editor, and such groups are skipped.
    for (QButtonGroup* group : m_toolbarGroups) {
        if (!group)
            continue;
        // An exclusive group keeps one button checked, so exclusivity is lifted while the buttons
        // are set; a code that matches no button then leaves none checked.
        group->setExclusive(false);
        for (QAbstractButton* b : group->buttons()) {
            // Tool bar buttons carry their clef code as their group id, and the matching button
            // becomes its container's focus proxy.
            const bool match = group->id(b) == code;
            b->setChecked(match);
            if (match && b->parentWidget())
                b->parentWidget()->setFocusProxy(b);
        }
        group->setExclusive(true);
    }
}

void widgetClefEdit::setClef(Clef clef, bool preview)
{
    // A preview goes into m_previewClef and leaves the committed clef unchanged; any committed
    // call ends the preview.
    m_previewActive = preview;
    (preview ? m_previewClef : m_clef) = clef;
    m_preview->setClef(clef);
    // Code 255 and forms from Clef::NONE up are shown as no clef, with line and octave disabled.
    if (clef.code == CLEF_MIXED || clef.form() >= Clef::NONE) {
        showNoClef(clef.code == CLEF_MIXED);
    } else {
        showPart(PART_FORM, m_options[PART_FORM][clef.form()]);
        // The line and octave indexes are clamped to the last option of their part: 4 for line and
        // 2 for octave.
        showPart(PART_LINE, m_options[PART_LINE][qMin(clef.line(), OPTIONS_PER_PART - 1)]);
        showPart(PART_OCTAVE, m_options[PART_OCTAVE][qMin<int>(clef.oct(), 2)]);
        m_partButtons[PART_LINE]->setEnabled(true);
        m_partButtons[PART_OCTAVE]->setEnabled(true);
    }
    checkToolbarGroups(clef.code);
    m_clefName->setText(NoteLib::clefName(clef.code));
    // Only commits emit the one-argument signal; the two-argument signal, which carries the
    // invisible state, also fires for previews.
    if (!preview)
        emit si_clefChanged(clef.code);
    emit si_clefChanged(clef.code, invisible());
}

void widgetClefEdit::setInvisible(int value)
{
    m_invisible->show();
    setCheckBoxValue(m_invisible, value, true);
}

int widgetClefEdit::invisible() const
{
    return checkBoxValue(m_invisible);
}

int widgetClefEdit::senderCode(bool fromAction) const
{
    if (fromAction) {
        auto* action = qobject_cast<QAction*>(sender());
        return action ? action->data().toInt() : 0;
    }
    // Buttons carry their code in a "data" property. Without a sender, as on a direct call, the
    // code is 0.
    return sender() ? sender()->property("data").toInt() : 0;
}

void widgetClefEdit::setClefFromSender(bool fromAction, bool preview)
{
    const int code = senderCode(fromAction);
    // A low byte of 0 means the sender carries no clef, so nothing changes.
    if (code & 0xFF)
        setClef(Clef(static_cast<unsigned char>(code)), preview);
}

void widgetClefEdit::setClefFromAction()
{
    setClefFromSender(true, false);
}

void widgetClefEdit::setTemporaryClefFromAction()
{
    setClefFromSender(true, true);
}

void widgetClefEdit::setTemporaryClefFromButton()
{
    setClefFromSender(false, true);
}

void widgetClefEdit::hideTemporaryClef()
{
    // setClef with preview false also clears m_previewActive, so a second call does nothing.
    if (m_previewActive)
        setClef(m_clef, false);
}

void widgetClefEdit::setClefFromButton()
{
    setClefFromSender(false, false);
}

void widgetClefEdit::setClefFormFromButton()
{
    const Clef shown = shownClef();
    const int form = senderCode(false) & FIELD_FORM;
    // Choosing the form that is already shown does nothing.
    if (form == shown.form())
        return;
    int code;
    if (form >= Clef::NONE) {
        code = CLEF_NONE;
    } else if (shown.code == CLEF_MIXED) {
        // Each form's usual clef: treble, tenor, bass, percussion.
        static constexpr unsigned char DEFAULTS[] = {88, 73, 74, 83};
        code = DEFAULTS[form];
    } else {
        // Line and octave are kept; for example, from no clef (92), form 0 gives (92 & ~7) | 0 =
        // 88.
        code = withField(shown.code, FIELD_FORM, form);
    }
    // Form changes always commit, which ends any preview.
    setClef(Clef(static_cast<unsigned char>(code)), false);
}

void widgetClefEdit::setClefFieldFromButton(int field)
{
    const Clef shown = shownClef();
    const int code = senderCode(false);
    // Without a single clef there is no line or octave to change.
    if (shown.code == CLEF_NONE || shown.code == CLEF_MIXED || (code & field) == (shown.code & field))
        return;
    // For example, shown clef 88 and a button whose line field is 0x20 give (88 & ~0x38) | 0x20 =
    // 64 | 32 = 96.
    setClef(Clef(static_cast<unsigned char>(withField(shown.code, field, code))), false);
}

void widgetClefEdit::setClefPosFromButton()
{
    setClefFieldFromButton(FIELD_LINE);
}

void widgetClefEdit::setClefOctFromButton()
{
    setClefFieldFromButton(FIELD_OCTAVE);
}

void widgetClefEdit::acceptSelectedClef()
{
    // The clef is committed before the signal, so receivers already see it through clef().
    setClefFromButton();
    emit si_clefDoubleClicked();
}

void widgetClefEdit::chkInvisible_stateChanged(int)
{
    // Re-applying the committed clef sends the two-argument signal with the new invisible state,
    // and it also drops any preview.
    setClef(m_clef, false);
}

} // namespace MrvHelper
