/*
 * Tests the colour-picking widgets by what they show and emit: tooltip strings, the
 * wavelength-to-colour mapping, pixels rendered by ColorBox and ColorButton, cell choice in
 * ColorGrid by mouse and keys, and which controls ColorPage shows for its layout modes. Pixel
 * checks go through renderWidget, which paints a widget onto a transparent image so single pixels
 * can be sampled. The binding tests tie a QColor to a ColorButton or ColorPage through
 * GuiDataSync. They show that choices on the page write into the variable and that updateGui
 * pushes code changes back without emitting colorChanged.
 */
#include "tests/guiTestApp.h"
#include "mrvHelper/ColorBox.h"
#include "mrvHelper/ColorButton.h"
#include "mrvHelper/ColorGrid.h"
#include "mrvHelper/ColorPage.h"
#include "mrvHelper/GuiDataSync.h"
#include "mrvHelper/QMenuX.h"
#include "mrvHelper/Ui_ColorPage.h"

#include <QColorDialog>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

using namespace MrvHelper;

namespace {

class ColorPickersTest : public ::testing::Test
{
protected:
    static QImage renderWidget(QWidget& w)
    {
        // A transparent ARGB32 image leaves every pixel the widget does not paint at alpha 0, so
        // sampled pixels come only from the widget's own painting.
        QImage img(w.size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        // An empty QRegion renders the whole widget; DrawChildren without DrawWindowBackground
        // skips the window background fill, so only what the widget paints itself shows.
        w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    }
};

TEST_F(ColorPickersTest, TooltipTexts)
{
    TooltipForColor t;
    struct Case
    {
        QColor color;
        const char* text;
    };
    // Alpha is appended to both the hex name and the number list only when it is below 255; fully
    // transparent and invalid colours give an empty tooltip.
    const Case cases[] = {{QColor(255, 0, 0), "#ff0000 (255, 0, 0)"},
                          {QColor(255, 0, 0, 128), "#ff000080 (255, 0, 0, 128)"},
                          {QColor(1, 2, 3, 5), "#01020305 (1, 2, 3, 5)"},
                          {QColor(255, 0, 0, 0), ""},
                          {QColor(), ""}};
    for (const Case& c : cases)
        EXPECT_EQ(t.tooltipForColor(c.color), c.text);
}

TEST_F(ColorPickersTest, WavelengthColours)
{
    struct Case
    {
        double nm;
        QColor color;
    };
    // 379 nm and 800 nm lie outside the mapped range and give black; 760 nm gives a dimmed red
    // (141) against full red at 700 nm.
    const Case cases[] = {{400, QColor(131, 0, 181)}, {450, QColor(0, 70, 255)},
                          {550, QColor(163, 255, 0)}, {600, QColor(255, 190, 0)},
                          {700, QColor(255, 0, 0)},   {760, QColor(141, 0, 0)},
                          {800, QColor(0, 0, 0)},     {379, QColor(0, 0, 0)}};
    // Streaming the wavelength names the failing case in the test output.
    for (const Case& c : cases)
        EXPECT_EQ(ColorButton::wavelengthToColor(c.nm), c.color) << c.nm;
}

TEST_F(ColorPickersTest, ColorBoxTextsAndToolTip)
{
    ColorBox box;
    box.setCurrColor(QColor());
    EXPECT_TRUE(box.toolTip().isEmpty());
    box.setCurrColor(QColor(255, 0, 0, 128));
    EXPECT_EQ(box.toolTip(), "#ff000080 (255, 0, 0, 128)");
    box.setCurrColor(QColor(0, 0, 255, 0));
    EXPECT_TRUE(box.toolTip().isEmpty());
    // Only lower bounds are checked, so a larger style-dependent hint still passes.
    EXPECT_GE(box.sizeHint().width(), 120);
    EXPECT_GE(box.sizeHint().height(), 30);

    // Invalid and transparent colours paint light grey behind their text.
    box.resize(160, 40);
    const QColor cases[] = {QColor(), QColor(0, 0, 255, 0)};
    for (const QColor& c : cases) {
        box.setCurrColor(c);
        const QImage img = renderWidget(box);
        // The test expects (8, 8) to fall on the grey background rather than on the frame or the
        // text.
        EXPECT_EQ(img.pixelColor(8, 8), QColor(240, 240, 240));
    }
}

// The board under a translucent colour: black cells at 0 and 2q in the upper row, at q and 3q
// in the lower row, each W - 3q wide, so that odd widths make the rows' cells overlap by one.
TEST_F(ColorPickersTest, ColorBoxBoardTilesTheInnerArea)
{
    ColorBox box;
    box.setCurrColor(QColor(255, 255, 255, 1)); // nearly transparent: the board shows
    // Reading the frame width from the style keeps the inner-area coordinates right under any
    // platform style.
    const int frame = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box);
    // Traced: for 100, q = 25 and cellW = 25, so upper black is 0-24 and 50-74 and lower black is
    // 25-49 and 75-99, an exact tiling. For 101, cellW = 26, so upper is 0-25 and 50-75 and lower
    // is 25-50 and 75-100, sharing x = 25, 50 and 75.
    for (int innerW : {100, 101}) {
        box.resize(innerW + 2 * frame, 40 + 2 * frame);
        const QImage img = renderWidget(box);
        // The threshold of 20 counts near-black as black, because the nearly transparent white
        // overlay still lightens the black cells slightly.
        auto blackAt = [&](int x, int y) { return qGray(img.pixel(frame + x, frame + y)) < 20; };
        const int q = innerW / 4;
        const int cellW = innerW - 3 * q;
        for (int x = 0; x < innerW; ++x) {
            const bool upper = (x < cellW) || (x >= 2 * q && x < 2 * q + cellW);
            const bool lower = (x >= q && x < q + cellW) || (x >= 3 * q && x < 3 * q + cellW);
            // Rows 5 and 35 lie in the upper and lower halves of the 40-pixel inner height.
            EXPECT_EQ(blackAt(x, 5), upper) << innerW << " x " << x;
            EXPECT_EQ(blackAt(x, 35), lower) << innerW << " x " << x;
        }
    }
}

class ColorGridTest : public ::testing::Test
{
protected:
    // Blue goes into two cells, (3, 0) and (1, 1), so that the tests can tell which of two
    // matching cells is chosen.
    ColorGridTest()
    {
        grid.setCellColor(0, 0, Qt::red);
        grid.setCellColor(3, 0, Qt::blue);
        grid.setCellColor(1, 1, Qt::blue);
        grid.setCellColor(7, 1, Qt::green);
    }
    ColorGrid grid; // 8 x 2
};

TEST_F(ColorGridTest, CurrentColourMarksTheFirstCellInReadingOrder)
{
    // Blue is held at (3, 0) and (1, 1); reading order scans row 0 first, so (3, 0) wins.
    grid.setCurrColor(Qt::blue);
    EXPECT_EQ(QPoint(grid.currX(), grid.currY()), QPoint(3, 0));
    // A colour no cell holds keeps the keyboard cell.
    grid.setCurrColor(Qt::yellow);
    EXPECT_EQ(QPoint(grid.currX(), grid.currY()), QPoint(3, 0));
    // Moving the keyboard cell to (1, 1) first shows that a cell already holding the colour is
    // kept rather than replaced by the first match at (3, 0).
    grid.makeCurrXY(1, 1);
    grid.setCurrColor(Qt::blue); // the kept cell holds it
    EXPECT_EQ(QPoint(grid.currX(), grid.currY()), QPoint(1, 1));
}

TEST_F(ColorGridTest, ClicksAndKeysChooseCells)
{
    grid.show();
    QSignalSpy spy(&grid, &ColorGrid::si_currColorChanged);
    const QSize cs = grid.cellSize();
    // The +3 offsets put the click inside cell (7, 1), clear of the cell borders.
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier,
                      QPoint(7 * cs.width() + 3, cs.height() + 3));
    ASSERT_EQ(spy.count(), 1);
    // The signal's first argument carries the chosen colour.
    EXPECT_EQ(spy.at(0).at(0).value<QColor>(), QColor(Qt::green));

    // Arrows at the border change nothing; Return on the current colour emits nothing.
    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::keyClick(&grid, Qt::Key_Down);
    // The current cell was already the bottom-right corner (7, 1), so Right and Down cannot move
    // it.
    EXPECT_EQ(QPoint(grid.currX(), grid.currY()), QPoint(7, 1));
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(spy.count(), 1);

    // Arrows move without choosing; Space chooses.
    QTest::keyClick(&grid, Qt::Key_Up);
    QTest::keyClick(&grid, Qt::Key_Left);
    QTest::keyClick(&grid, Qt::Key_Left);
    QTest::keyClick(&grid, Qt::Key_Left);
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(spy.count(), 1);
    // Space chooses the cell (3, 0), whose blue differs from the current green, so a second signal
    // follows.
    QTest::keyClick(&grid, Qt::Key_Space);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(grid.currColor(), QColor(Qt::blue));
}

TEST_F(ColorGridTest, NewDimensionsDiscardTheColours)
{
    // The expected hint is 28 by 24 pixels per cell, giving 224 by 144 for 8 by 6 cells.
    grid.setNumXY(8, 6);
    EXPECT_EQ(grid.sizeHint(), QSize(8 * 28, 6 * 24));
    // All 48 cells are white, including the four that the fixture coloured.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 6; ++y)
            EXPECT_EQ(grid.cellColor(x, y), QColor(Qt::white));
}

class ColorButtonTest : public ::testing::Test
{
protected:
    // The icon is drawn at areaSize, so x and y are icon coordinates rather than button
    // coordinates.
    QColor iconPixel(int x, int y)
    {
        return button.icon().pixmap(button.areaSize()).toImage().pixelColor(x, y);
    }
    ColorButton button;
};

TEST_F(ColorButtonTest, StartsDifferingWithARainbow)
{
    // A new button holds no valid colour and is in its tri-state, which draws the rainbow.
    EXPECT_FALSE(button.color().isValid());
    EXPECT_TRUE(button.property("inTristate").toBool());
    const int w = button.areaSize().width();
    const int h = button.areaSize().height() / 2;
    // Left end violet (400 nm), middle green, right end red.
    const QColor left = iconPixel(1, h);
    EXPECT_GT(left.blue(), left.red());
    EXPECT_EQ(left.green(), 0);
    const QColor middle = iconPixel(w / 2, h);
    EXPECT_GT(middle.green(), middle.blue());
    // w - 2 keeps off the last column; red above 100 covers both 700 nm (255) and the dimmed 760
    // nm (141) seen in the wavelength table.
    const QColor right = iconPixel(w - 2, h);
    EXPECT_GT(right.red(), 100);
    EXPECT_EQ(right.green(), 0);
    EXPECT_EQ(right.blue(), 0);
}

TEST_F(ColorButtonTest, ChoosingBlackOnThePage)
{
    QSignalSpy spy(&button, &ColorButton::colorChanged);
    // The page sits in the button's closed menu, so the black button is shown before it is
    // clicked.
    button.colorPage()->ui()->buBlack->show();
    button.colorPage()->ui()->buBlack->click();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(button.color(), QColor(0, 0, 0));
    EXPECT_FALSE(button.property("inTristate").toBool());
    EXPECT_EQ(iconPixel(2, 2), QColor(0, 0, 0));
    // Choosing a colour is expected to leave the menu closed.
    EXPECT_FALSE(button.colorMenu()->isVisible());

    button.setExtraArrowVis(true); // a dark colour gets a white arrow
    const QSize a = button.areaSize();
    // The arrow is sampled at the centre, three quarters of the way down the icon.
    EXPECT_EQ(iconPixel(a.width() / 2, int(0.75 * a.height())), QColor(Qt::white));
}

TEST_F(ColorButtonTest, TranslucentColourShowsTheBoard)
{
    // Half-transparent red lets the board show through, so pixels over light and over dark cells
    // differ in green.
    button.setColor(QColor(255, 0, 0, 128));
    const QSize a = button.areaSize();
    const QColor overWhite = iconPixel(1, 1);
    const QColor overBlack = iconPixel(a.width() / 2, 1);
    EXPECT_GT(overWhite.green(), overBlack.green());
    // The colour is composited onto an opaque board, so the icon pixel stays fully opaque.
    EXPECT_EQ(overWhite.alpha(), 255);
}

TEST_F(ColorButtonTest, BindingShowsAndStoresTheColour)
{
    GuiDataSync sync;
    QColor var(10, 20, 30);
    QSignalSpy buttonSpy(&button, &ColorButton::colorChanged);
    // Binding shows var's colour at once but reports no change, as buttonSpy stays at 0.
    sync.addItem(&button, &var);
    EXPECT_EQ(button.color(), var);
    EXPECT_EQ(buttonSpy.count(), 0);

    // Choosing on the page stores the colour with its alpha.
    ColorPage* page = button.colorPage();
    // ShowAlpha gives the page its alpha slider; moving it to 100 changes only the alpha of the
    // stored colour.
    page->setLayoutModes(page->layoutModes() | ColorPage::ShowAlpha);
    page->ui()->slAlpha->setValue(100);
    EXPECT_EQ(var, QColor(10, 20, 30, 100));
    page->ui()->buBlack->click();
    // The black button stores opaque black, discarding the alpha of 100 set before.
    EXPECT_EQ(var, QColor(0, 0, 0, 255));

    // Code sets the variable: the button follows without reporting.
    buttonSpy.clear();
    var = QColor(1, 2, 3);
    sync.updateGui();
    EXPECT_EQ(button.color(), var);
    EXPECT_EQ(buttonSpy.count(), 0);
}

class ColorPageTest : public ::testing::Test
{
};

TEST_F(ColorPageTest, LayoutModesShowTheirControls)
{
    ColorPage page;
    page.show();
    const Ui_ColorPage& ui = *page.ui();
    // The default modes show the black button and the "other" button with labels placed left and
    // right.
    EXPECT_EQ(page.layoutModes(), ColorPage::ShowBlack | ColorPage::ShowOther);
    EXPECT_TRUE(ui.buBlack->isVisible());
    EXPECT_FALSE(ui.buWhite->isVisible());
    EXPECT_TRUE(ui.lbLRMode1->isVisible());
    EXPECT_FALSE(ui.lbTBMode1->isVisible());
    EXPECT_FALSE(ui.slAlpha->isVisible());

    // LabelsAbove swaps the left-right labels for the top-bottom ones; DisableOther disables
    // buOther although ShowOther still shows it, and the custom grid stays enabled.
    page.setLayoutModes(ColorPage::LabelsAbove | ColorPage::ShowWhite | ColorPage::ShowAlpha
                        | ColorPage::DisableBase | ColorPage::DisableOther | ColorPage::ShowOther);
    EXPECT_FALSE(ui.buBlack->isVisible());
    EXPECT_TRUE(ui.buWhite->isVisible());
    EXPECT_TRUE(ui.lbTBMode0->isVisible());
    EXPECT_FALSE(ui.lbLRMode1->isVisible());
    EXPECT_TRUE(ui.slAlpha->isVisible());
    EXPECT_TRUE(ui.wiSpace->isVisible());
    EXPECT_FALSE(ui.colgrBase->isEnabled());
    EXPECT_TRUE(ui.colgrCustom->isEnabled());
    EXPECT_FALSE(ui.buOther->isEnabled());

    // NoCurrColor hides the current-colour box together with its spacer.
    page.setLayoutModes(ColorPage::NoCurrColor | ColorPage::ShowAlpha);
    EXPECT_FALSE(ui.colbCurr->isVisible());
    EXPECT_FALSE(ui.wiSpace->isVisible());
    EXPECT_FALSE(ui.lbTBMode0->isVisible());
    EXPECT_TRUE(ui.lbTBMode2->isVisible());
}

TEST_F(ColorPageTest, StandardColoursFillTheBaseGrid)
{
    ColorPage page;
    const ColorGrid* base = page.ui()->colgrBase;
    EXPECT_EQ(base->numX(), 8);
    EXPECT_EQ(base->numY(), 6);
    // Standard colour 8 at cell (1, 2) fits filling by columns, 1 * 6 + 2 = 8, whereas filling by
    // rows would give 2 * 8 + 1 = 17.
    EXPECT_EQ(base->cellColor(1, 2), QColorDialog::standardColor(8));
    EXPECT_EQ(page.ui()->colgrCustom->numY(), 2);
}

TEST_F(ColorPageTest, QuickButtonsAndHalfTransparency)
{
    GuiDataSync sync;
    QColor c(10, 20, 30);
    QSignalSpy changed(&sync, &GuiDataSync::si_guiChanged);
    ColorPage page;
    // initSync binds the page itself, not a button, to c.
    page.initSync(&sync, &c);
    Ui_ColorPage& ui = *page.ui();
    // Transparent stores white with alpha 0, moves the alpha slider to 0 and leaves the
    // half-transparency box unchecked.
    ui.buTransparent->click();
    EXPECT_EQ(c, QColor(255, 255, 255, 0));
    EXPECT_EQ(ui.slAlpha->value(), 0);
    EXPECT_FALSE(ui.cbAlpha128->isChecked());
    // Checking the box sets alpha to 128 and keeps RGB.
    ui.cbAlpha128->setChecked(true);
    EXPECT_EQ(c.alpha(), 128);
    // White is stored opaque and clears the half-transparency box.
    ui.buWhite->click();
    EXPECT_EQ(c, QColor(255, 255, 255, 255));
    EXPECT_FALSE(ui.cbAlpha128->isChecked());
    // Three user actions give three si_guiChanged signals, and the sender reported is the page
    // rather than its inner button or box.
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.at(0).at(0).value<QObject*>(), &page);
}

} // namespace
