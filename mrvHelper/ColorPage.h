#pragma once
// The colour page: standard and custom colour grids, the current colour, transparency
// controls, quick buttons and the system colour dialog. It edits one bound QColor through a
// GuiDataSync binder.

#include <QFlags>
#include <QWidget>

namespace MrvHelper {

class GuiDataSync;
class Ui_ColorPage;

class ColorPage : public QWidget
{
    Q_OBJECT

public:
    enum LayoutMode {
        LabelsAbove = 1,    // labels above the rows
        NoCurrColor = 2,    // labels above the grids, no current-colour row
        ShowBlack = 4,
        ShowWhite = 8,
        ShowTransparent = 16,
        ShowOther = 32,
        ShowAlpha = 64,     // transparency slider; the colour button stays open after a change
        ShowAlpha128 = 128,
        DisableBase = 256,
        DisableCustom = 512,
        DisableOther = 1024
    };
    Q_DECLARE_FLAGS(LayoutModes, LayoutMode)

    explicit ColorPage(QWidget* parent = nullptr);
    ~ColorPage() override;

    // The binder and colour are borrowed and must outlive the page's use of them.
    void initSync(GuiDataSync* sync, QColor* color);
    void setLayoutModes(LayoutModes modes);
    LayoutModes layoutModes() const { return m_layoutModes; }
    // The margins of the page's main layout.
    void setContentsMargins(int left, int top, int right, int bottom);
    // Fills the standard (8 x 6) and custom (8 x 2) grids from the colour dialog's colours.
    void initColors(bool base, bool custom);
    void updateLayoutMode();

    Ui_ColorPage* ui() const { return m_ui; }

protected slots:
    void on_updateGui();
    void on_currColorChanged(const QColor& c);
    void on_alphaChanged(int alpha);
    void on_buBlack_clicked();
    void on_buWhite_clicked();
    void on_buTransparent_clicked();
    void on_buOther_clicked();
    void on_cbAlpha128_toggled(bool checked);

private:
    // Sets the bound colour and reports it through the binder.
    void changeColor(const QColor& c);

    Ui_ColorPage* m_ui;
    GuiDataSync* m_sync = nullptr;
    QColor* m_color = nullptr;
    LayoutModes m_layoutModes = LayoutModes(ShowBlack | ShowOther);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ColorPage::LayoutModes)

} // namespace MrvHelper
