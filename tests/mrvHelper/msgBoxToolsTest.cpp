/*
 * Tests for the message box helpers, each of which runs a modal QMessageBox. Before the blocking
 * call, BoxAnswer arms a zero-delay timer that fires inside the box's event loop. The timer
 * records the box's icon, title, width and button texts, then clicks the chosen button, which ends
 * the box and makes the helper return that button. The checks cover German labels for Save and
 * Discard, each helper's icon, and the title and width of an untitled box.
 */
#include "tests/guiTestApp.h"

#include "mrvHelper/msgBoxTools.h"

#include <QAbstractButton>
#include <QTimer>

namespace {

// Closes the next modal message box with the given button and records what it showed.
struct BoxAnswer {
    explicit BoxAnswer(QMessageBox::StandardButton button)
        : press(button)
    {
    }

    QMessageBox::StandardButton press;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList texts;
    QString title;
    int width = 0;

    // Must be called before the helper, because the helper blocks until the box closes.
    void arm()
    {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // An ASSERT here returns only from the lambda.
            ASSERT_TRUE(box);
            icon = box->icon();
            title = box->windowTitle();
            width = box->width();
            for (QAbstractButton* b : box->buttons())
                texts << b->text();
            // The click ends the modal loop, and the helper returns this button.
            box->button(press)->click();
        });
    }
};

TEST(MrvMessageBoxTest, SaveAndDiscardGetGermanLabels)
{
    BoxAnswer answer(QMessageBox::Save);
    answer.arm();
    // Save is also passed as the default button.
    const auto result = MrvHelper::showMsgBoxQuestion(nullptr, QString(), QStringLiteral("Datei speichern?"),
                                                      QString(), QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                                      QMessageBox::Save);
    EXPECT_EQ(result, QMessageBox::Save);
    EXPECT_EQ(answer.icon, QMessageBox::Question);
    EXPECT_TRUE(answer.texts.contains(QStringLiteral("&Speichern")));
    EXPECT_TRUE(answer.texts.contains(QStringLiteral("&Verwerfen")));
}

TEST(MrvMessageBoxTest, EachFunctionShowsItsIcon)
{
    using Show = QMessageBox::StandardButton (*)(QWidget*, const QString&, const QString&, const QString&,
                                                 QMessageBox::StandardButtons, QMessageBox::StandardButton);
    struct Case {
        Show show;
        QMessageBox::Icon icon;
    };
    for (const Case& c : {Case{&MrvHelper::showMsgBoxCrit, QMessageBox::Critical},
                          Case{&MrvHelper::showMsgBoxInfo, QMessageBox::Information},
                          Case{&MrvHelper::showMsgBoxWarning, QMessageBox::Warning}}) {
        BoxAnswer answer(QMessageBox::Ok);
        answer.arm();
        EXPECT_EQ(c.show(nullptr, QString(), QStringLiteral("t"), QStringLiteral("i"), QMessageBox::Ok,
                         QMessageBox::NoButton),
                  QMessageBox::Ok);
        EXPECT_EQ(answer.icon, c.icon);
        // A box offering only Ok shows no German Save label.
        EXPECT_FALSE(answer.texts.contains(QStringLiteral("&Speichern")));
    }
}

} // namespace

// A box without a title of its own names the program; a path in it is not broken into pieces.
TEST(MrvMessageBoxTest, UntitledBoxNamesTheProgramAndFitsAPath)
{
    // The display name is swapped for a known one and restored right after the box returns, before
    // the checks run.
    const QString savedName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("morvane notara 1"));
    const QString path = QStringLiteral("/home/anwender/Musik/Konzert_im_Park.mrvnp");
    BoxAnswer answer(QMessageBox::Ok);
    answer.arm();
    MrvHelper::showMsgBoxWarning(nullptr, QString(), QStringLiteral("Datei öffnen"),
                                 QStringLiteral("Die Datei %1 ist beschädigt.").arg(path));
    QGuiApplication::setApplicationDisplayName(savedName);
    EXPECT_EQ(answer.title, QStringLiteral("morvane notara 1"));
    // A box wider than the path's advance has room to show the path on one line.
    EXPECT_GT(answer.width, QFontMetrics(QApplication::font()).horizontalAdvance(path)) << answer.width;

    BoxAnswer titled(QMessageBox::Ok);
    titled.arm();
    // A title that is given is used as it is.
    MrvHelper::showMsgBoxInfo(nullptr, QStringLiteral("Aufruf der Hilfe"), QStringLiteral("t"), QString());
    EXPECT_EQ(titled.title, QStringLiteral("Aufruf der Hilfe"));
}
