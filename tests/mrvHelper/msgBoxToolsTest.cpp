#include "tests/guiTestApp.h"

#include "mrvHelper/msgBoxTools.h"

#include <QAbstractButton>
#include <QTimer>

namespace {

// Closes the next modal message box with the given button and records what it showed.
struct BoxAnswer {
    QMessageBox::StandardButton press;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList texts;

    void arm()
    {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            icon = box->icon();
            for (QAbstractButton* b : box->buttons())
                texts << b->text();
            box->button(press)->click();
        });
    }
};

TEST(MrvMessageBoxTest, SaveAndDiscardGetGermanLabels)
{
    BoxAnswer answer{QMessageBox::Save, QMessageBox::NoIcon, {}};
    answer.arm();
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
        BoxAnswer answer{QMessageBox::Ok, QMessageBox::NoIcon, {}};
        answer.arm();
        EXPECT_EQ(c.show(nullptr, QString(), QStringLiteral("t"), QStringLiteral("i"), QMessageBox::Ok,
                         QMessageBox::NoButton),
                  QMessageBox::Ok);
        EXPECT_EQ(answer.icon, c.icon);
        EXPECT_FALSE(answer.texts.contains(QStringLiteral("&Speichern")));
    }
}

} // namespace
