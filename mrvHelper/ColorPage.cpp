/*
 * Builds the colour page from its generated form and fills the two ColorGrid widgets from
 * QColorDialog's standard and custom colours. It edits one QColor that initSync borrows. Every
 * user action goes through changeColor: a grid pick, the slider, a quick button, the alpha-128 box
 * or the dialog. changeColor writes the colour, reports it through the binder and asks the binder
 * to refresh. The binder's si_updateGui comes back to on_updateGui, which shows the colour on all
 * controls with their signals blocked. Until initSync runs, m_color is null and every handler
 * returns at once.
 */
#include "mrvHelper/ColorPage.h"

#include "mrvHelper/GuiDataSync.h"
#include "mrvHelper/Ui_ColorPage.h"

#include <QColorDialog>

namespace MrvHelper {

ColorPage::ColorPage(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui_ColorPage)
{
    m_ui->setupUi(this);
    m_ui->buWhite->hide();
    updateLayoutMode();
    // An invalid colour equals no cell, so neither grid marks a cell before a real colour is
    // bound.
    m_ui->colgrBase->setCurrColor(QColor());
    m_ui->colgrCustom->setCurrColor(QColor());
    // This runs after the current colours are cleared. The grids are resized and filled while no
    // cell can be marked.
    initColors(true, true);
    connect(m_ui->colgrBase, &ColorGrid::si_currColorChanged, this, &ColorPage::on_currColorChanged);
    connect(m_ui->colgrCustom, &ColorGrid::si_currColorChanged, this, &ColorPage::on_currColorChanged);
    connect(m_ui->slAlpha, &QSlider::valueChanged, this, &ColorPage::on_alphaChanged);
    connect(m_ui->buBlack, &QPushButton::clicked, this, &ColorPage::on_buBlack_clicked);
    connect(m_ui->buWhite, &QPushButton::clicked, this, &ColorPage::on_buWhite_clicked);
    connect(m_ui->buTransparent, &QPushButton::clicked, this, &ColorPage::on_buTransparent_clicked);
    connect(m_ui->buOther, &QPushButton::clicked, this, &ColorPage::on_buOther_clicked);
    connect(m_ui->cbAlpha128, &QCheckBox::toggled, this, &ColorPage::on_cbAlpha128_toggled);
}

ColorPage::~ColorPage()
{
    // The form object is created in the constructor and owned by the page alone.
    delete m_ui;
}

void ColorPage::initSync(GuiDataSync* sync, QColor* color)
{
    m_sync = sync;
    m_color = color;
    // The connection comes first and the call follows, so the controls show the bound colour at
    // once and stay in step with later refreshes.
    connect(sync, &GuiDataSync::si_updateGui, this, &ColorPage::on_updateGui);
    on_updateGui();
}

void ColorPage::setLayoutModes(LayoutModes modes)
{
    // Equal modes skip the visibility and enable pass.
    if (modes == m_layoutModes)
        return;
    m_layoutModes = modes;
    updateLayoutMode();
}

void ColorPage::setContentsMargins(int left, int top, int right, int bottom)
{
    m_ui->mainLayout->setContentsMargins(left, top, right, bottom);
}

void ColorPage::updateLayoutMode()
{
    // The two low bits choose the label style. 0 shows the left-hand labels, 1 shows all three top
    // labels, and 2 or 3 show only the top labels of the two grids. For example, NoCurrColor |
    // ShowBlack is 6, so labels is 2. lbTBMode0 and colbCurr hide, while lbTBMode1 and lbTBMode2
    // show.
    const int m = int(m_layoutModes);
    const int labels = m & 3;
    Ui_ColorPage& ui = *m_ui;
    ui.lbLRMode0->setVisible(labels == 0);
    ui.lbLRMode1->setVisible(labels == 0);
    ui.lbLRMode2->setVisible(labels == 0);
    ui.lbTBMode0->setVisible(labels == 1);
    ui.lbTBMode1->setVisible(labels != 0);
    ui.lbTBMode2->setVisible(labels != 0);
    ui.colbCurr->setVisible(!(m & NoCurrColor));

    ui.buBlack->setVisible(m & ShowBlack);
    ui.buWhite->setVisible(m & ShowWhite);
    ui.buTransparent->setVisible(m & ShowTransparent);
    ui.buOther->setVisible(m & ShowOther);
    ui.lbTranparenz->setVisible(m & ShowAlpha);
    ui.slAlpha->setVisible(m & ShowAlpha);
    ui.cbAlpha128->setVisible(m & ShowAlpha128);
    // The spacer is needed only when both the slider and the current-colour row are on the page.
    ui.wiSpace->setVisible((m & ShowAlpha) && !(m & NoCurrColor));

    // Disabling a grid also greys out its labels in both label styles.
    const bool base = !(m & DisableBase);
    ui.lbLRMode1->setEnabled(base);
    ui.lbTBMode1->setEnabled(base);
    ui.colgrBase->setEnabled(base);
    const bool custom = !(m & DisableCustom);
    ui.lbLRMode2->setEnabled(custom);
    ui.lbTBMode2->setEnabled(custom);
    ui.colgrCustom->setEnabled(custom);
    ui.buOther->setEnabled(!(m & DisableOther));
}

void ColorPage::initColors(bool base, bool custom)
{
    if (base) {
        // The 48 standard colours fill the grid column by column. Colour i goes to column i / 6,
        // row i % 6. For example, i = 7 lands in column 1, row 1, and i = 47 lands in column 7,
        // row 5.
        m_ui->colgrBase->setNumXY(8, 6);
        for (int i = 0; i < 48; ++i)
            m_ui->colgrBase->setCellColor(i / 6, i % 6, QColorDialog::standardColor(i));
    }
    if (custom) {
        m_ui->colgrCustom->setNumXY(8, 2);
        // The loop stops at whichever is smaller: the dialog's custom count or the 16 cells of the
        // 8 x 2 grid. Colour i goes to column i / 2, row i % 2.
        for (int i = 0; i < QColorDialog::customCount() && i < 16; ++i)
            m_ui->colgrCustom->setCellColor(i / 2, i % 2, QColorDialog::customColor(i));
    }
}

void ColorPage::on_updateGui()
{
    // This is reached before initSync, when there is nothing to show.
    if (!m_color)
        return;
    const QColor c = *m_color;
    m_ui->colbCurr->setCurrColor(c);
    // The blockers keep these setters from calling back into on_currColorChanged, on_alphaChanged
    // or on_cbAlpha128_toggled. Such calls would write and report the colour again. Each blocker
    // ends with the function.
    const QSignalBlocker blockBase(m_ui->colgrBase);
    const QSignalBlocker blockCustom(m_ui->colgrCustom);
    const QSignalBlocker blockAlpha(m_ui->slAlpha);
    const QSignalBlocker blockAlpha128(m_ui->cbAlpha128);
    m_ui->colgrBase->setCurrColor(c);
    m_ui->colgrCustom->setCurrColor(c);
    m_ui->slAlpha->setValue(c.alpha());
    // Any partial alpha checks the box, not only 128. For example, alpha 64 shows it checked,
    // while 0 and 255 leave it clear.
    m_ui->cbAlpha128->setChecked(c.alpha() != 0 && c.alpha() != 255);
}

// The caller must have bound a colour. m_color and m_sync are set together in initSync. updateGui
// refreshes all bound widgets and then emits si_updateGui, which reaches on_updateGui here.
void ColorPage::changeColor(const QColor& c)
{
    *m_color = c;
    m_sync->emitGuiChanged(this);
    m_sync->updateGui();
}

void ColorPage::on_currColorChanged(const QColor& c)
{
    if (m_color)
        changeColor(c);
}

void ColorPage::on_alphaChanged(int alpha)
{
    // A slider move back to the current alpha writes and reports nothing.
    if (!m_color || alpha == m_color->alpha())
        return;
    QColor c = *m_color;
    c.setAlpha(alpha);
    changeColor(c);
}

void ColorPage::on_buBlack_clicked()
{
    if (m_color)
        changeColor(QColor(0, 0, 0, 255));
}

void ColorPage::on_buWhite_clicked()
{
    if (m_color)
        changeColor(QColor(255, 255, 255, 255));
}

void ColorPage::on_buTransparent_clicked()
{
    // Transparent is stored as white with alpha 0.
    if (m_color)
        changeColor(QColor(255, 255, 255, 0));
}

void ColorPage::on_cbAlpha128_toggled(bool checked)
{
    if (!m_color)
        return;
    QColor c = *m_color;
    // Unchecking gives full opacity, not the alpha held before the box was checked.
    c.setAlpha(checked ? 128 : 255);
    changeColor(c);
}

void ColorPage::on_buOther_clicked()
{
    if (!m_color)
        return;
    // Qt's own dialog is used rather than the platform one. The alpha channel is offered only when
    // the page shows its slider.
    QColorDialog::ColorDialogOptions options = QColorDialog::DontUseNativeDialog;
    if (m_layoutModes & ShowAlpha)
        options |= QColorDialog::ShowAlphaChannel;
    const QColor chosen = QColorDialog::getColor(*m_color, this, QString(), options);
    // The user may have edited the custom colours in the dialog.
    initColors(false, true);
    // A cancelled dialog returns an invalid colour and leaves the bound colour as it was.
    if (chosen.isValid())
        changeColor(chosen);
}

} // namespace MrvHelper
