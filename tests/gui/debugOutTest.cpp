/*
 * Runs debugOut on one value of each supported type and reads back the information box it opens:
 * the box title must name the type and the text must match the expected formatting.
 */
#include "tests/guiTestApp.h"
#include "tests/gui/modalScript.h"

#include "gui/managers/debugOut.h"
#include "rational.h"

#include <QAbstractButton>
#include <QRect>
#include <QRectF>

#include <functional>

TEST(DebugOutTest, EachValueIsShownInABoxTitledByItsType)
{
    // One case is the call that opens the box, the title that box must carry, and the exact text
    // it must show.
    struct Case {
        std::function<void()> show;
        const char* title;
        QString text;
    };
    // Plain doubles show six decimals and vector elements three. QRect(2, 3, 10, 5) gives right 11
    // and x+width 12, and bottom 7 and y+height 8. rational(6, -8) reduces to -3/4, with the sign
    // moved to the numerator.
    const Case cases[] = {
        {[] { debugOut(QStringLiteral("Ton")); }, "QString", QStringLiteral("Ton")},
        {[] { debugOut(-7); }, "int", QStringLiteral("-7")},
        {[] { debugOut(0.25); }, "double", QStringLiteral("0.250000")},
        {[] { debugOut(std::vector<int>{}); }, "vector<int>", QStringLiteral("Größe = 0")},
        {[] { debugOut(std::vector<int>{3, -1}); }, "vector<int>", QStringLiteral("Größe = 2\n\n(3, -1)")},
        {[] { debugOut(std::vector<double>{0.5}); }, "vector<double>", QStringLiteral("Größe = 1\n\n(0.500)")},
        {[] { debugOut(std::vector<float>{1.0f, 2.25f}); }, "vector<float>",
         QStringLiteral("Größe = 2\n\n(1.000, 2.250)")},
        {[] { debugOut(std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}); }, "vector<QString>",
         QStringLiteral("Größe = 2\n\n(a, b)")},
        {[] { debugOut(QRect(2, 3, 10, 5)); }, "QRect", QStringLiteral("(2, 3, 11/12, 7/8)\n\nBreite = 10, Höhe = 5")},
        {[] { debugOut(QRectF(0.5, 1, 2, 3)); }, "QRectF",
         QStringLiteral("(0.500 1.000, 2.500, 4.000)\n\nBreite = 2.000, Höhe = 3.000")},
        {[] { debugOut(rational(6, -8)); }, "rational", QStringLiteral("-3/4")},
    };
    for (const Case& c : cases) {
        QString title;
        QString text;
        ModalScript script;
        // The script records the box's title and text and closes it with OK. The loop then
        // compares after c.show() returns.
        script.then<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            EXPECT_EQ(box->icon(), QMessageBox::Information);
            box->button(QMessageBox::Ok)->click();
        });
        c.show();
        EXPECT_EQ(title, QString::fromLatin1(c.title));
        EXPECT_EQ(text, c.text) << c.title;
    }
}
