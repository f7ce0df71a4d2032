// The score signature column with its clef, key and time-signature pop-ups, the key group, and
// pop-ups whose view is closed while they are open.

#include "tests/guiTestApp.h"
#include "tests/gui/synthDocTest.h"

#include "gui/recogView/MusicKeyMenu.h"
#include "gui/recogView/MusicTimeMenu.h"
#include "gui/recogView/ScoreSignatureWidget.h"
#include "gui/recogView/ScrollZoomWidget.h"
#include "gui/recogView/ui_MusicKeyMenu.h"
#include "gui/recogView/ui_MusicTimeMenu.h"
#include "gui/workSurface/CMusicKeyGuiGroup.h"
#include "gui/workSurface/ClefMenu.h"
#include "kernel/recogDoc/RecogOp.h"
#include "mrvHelper/QMenuX.h"
#include "mrvHelper/widgetClefEdit.h"
#include "platform/staffcore/StaffCoreDoc.h"
#include "platform/staffcore/StaffCoreEngraver.h"
#include "score/layoutClefs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

namespace {

// ---- Key group ------------------------------------------------------------------------------------

TEST(KeyGroupTest, NamesFollowTheModeAndTheNaturalKeyStandsBetweenSeparators)
{
    QComboBox keyBox, modeBox;
    CMusicKeyGuiGroup group(&keyBox, &modeBox, nullptr);
    QVector<CMusicKey> changed;
    QObject::connect(&group, &CMusicKeyGuiGroup::si_keyChanged, [&changed](const CMusicKey& k) { changed.append(k); });
    ASSERT_EQ(keyBox.count(), 15);
    EXPECT_EQ(keyBox.maxVisibleItems(), 15);
    for (int separator : {6, 8}) {
        EXPECT_TRUE(keyBox.itemData(separator, Qt::AccessibleDescriptionRole).toString() == "separator");
        EXPECT_FALSE(static_cast<QStandardItemModel*>(keyBox.model())->item(separator)->isEnabled());
    }
    EXPECT_EQ(keyBox.itemData(7), QVariant(0));

    group.setKey(CMusicKey(2, false));
    EXPECT_EQ(keyBox.currentText(), QStringLiteral("D"));
    EXPECT_EQ(changed.size(), 1);
    group.setKey(CMusicKey(2, false));
    EXPECT_EQ(changed.size(), 1) << "the bound key again is no change";

    // The user switches to minor: one report of (2, minor), then the box names the minor keys.
    modeBox.setCurrentIndex(modeBox.findData(true));
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.last(), CMusicKey(2, true));
    EXPECT_EQ(keyBox.currentData(), QVariant(2));
    EXPECT_EQ(keyBox.currentText(), QStringLiteral("h"));
}

// ---- The column and its pop-ups on a recognised document ------------------------------------------------

class ScoreSignatureTest : public SynthDocTest
{
protected:
    void SetUp() override
    {
        SynthDocTest::SetUp();
        if (HasFatalFailure())
            return;
        view->resize(1200, 800);
        view->show();
        QApplication::processEvents();
        column = view->findChild<ScoreSignatureWidget*>();
        ASSERT_NE(column, nullptr);
    }

    // The column's pixels of a signature object of staff 0.
    QRect signatureRectPix(int obj) const
    {
        StaffCoreView* sigView = column->signatureView();
        for (const EngravedSignature& s : StaffCoreEngraver(*column->signatureDoc()).engravePage(0).signatures) {
            if (s.pos.staff == 0 && s.pos.obj == obj) {
                const QRectF r(sigView->mapFromScene(s.rect.topLeft()), sigView->mapFromScene(s.rect.bottomRight()));
                return r.toAlignedRect().translated(sigView->pos());
            }
        }
        return QRect();
    }
    static int ink(const QImage& image, const QRect& rect)
    {
        int n = 0;
        const QRect r = rect.intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        return n;
    }
    // Right-clicks a signature object and answers with the pop-up menu that opened (closed again).
    QMenu* contextMenuAt(int obj)
    {
        QMenu* opened = nullptr;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&opened] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                opened = qobject_cast<QMenu*>(popup);
                popup->close();
            }
        });
        closer.start(20);
        const QRect r = signatureRectPix(obj);
        QWidget* viewport = column->signatureView()->viewport();
        QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, viewport->mapFrom(column, r.center()));
        QApplication::processEvents(); // the column runs the menu after the score view's own handling
        return opened;
    }
    void setKeyDirectly(const CMusicKey& key)
    {
        doc->toneTable.key = key;
        column->on_docChanged(RecogOp::ChangedRecog);
    }

    ScoreSignatureWidget* column = nullptr;
};

} // namespace

TEST_F(ScoreSignatureTest, ColumnShowsClefKeyAndTimeSignatureAndFollowsThePopUps)
{
    // The key pop-up shows the document's key without a step; a choice is one step "Tonart".
    MusicKeyMenu* keyMenu = column->keyMenu();
    keyMenu->adapt(view.get());
    EXPECT_TRUE(keyMenu->isEnabled());
    EXPECT_EQ(keyMenu->keyGroup()->key(), doc->toneTable.key);
    keyMenu->form()->cbAccs->setCurrentIndex(keyMenu->form()->cbAccs->findData(2));
    waitForFinishing();
    EXPECT_EQ(doc->toneTable.key.fifths, 2);

    // The time-signature pop-up: the shown value is no step, each change is one step "Takt".
    MusicTimeMenu* timeMenu = column->timeMenu();
    timeMenu->adapt(view.get());
    EXPECT_EQ(timeMenu->form()->spTimeNum->value(), doc->beatTable.musicTime.numerator);
    timeMenu->form()->cbTimeDenom->setCurrentIndex(timeMenu->form()->cbTimeDenom->findData(4));
    timeMenu->form()->spTimeNum->setValue(3);
    waitForFinishing();
    EXPECT_EQ(steps(), (QStringList{QStringLiteral("Tonart"), QStringLiteral("Takt")}));
    EXPECT_EQ(doc->beatTable.musicTime, CMusicTime(3, 4));

    // The column was rebuilt for both and draws clef, key and time signature.
    const StaffCoreDoc* sig = column->signatureDoc();
    EXPECT_EQ(int(sig->data().params.meter.numerator), 3);
    EXPECT_EQ(sig->layout()->staffKey(0), doc->voiceTable.staffKey(0, doc->toneTable.key).fifths);
    const QImage image = column->grab().toImage();
    for (int obj = 0; obj < 3; ++obj) {
        const QRect r = signatureRectPix(obj);
        ASSERT_FALSE(r.isEmpty()) << obj;
        EXPECT_TRUE(QRect(QPoint(0, 0), column->size()).contains(r.center())) << obj;
        EXPECT_GT(ink(image, r), 10) << obj;
    }

    moveInHistory(-1);
    EXPECT_EQ(int(column->signatureDoc()->data().params.meter.numerator), 4);
}

TEST_F(ScoreSignatureTest, WidthFollowsTheScoreZoom)
{
    const int width = column->sizeHint().width();
    ASSERT_GT(width, 1);
    ScrollZoomWidget* axis = view->widgetForZoomKind(RecogView::ZoomScore);
    axis->setZoomF(axis->zoomF() * 2);
    EXPECT_NEAR(column->sizeHint().width() - 1, 2 * (width - 1), 1);
}

TEST_F(ScoreSignatureTest, RightClickOpensThePopUpOfTheSignature)
{
    setKeyDirectly(CMusicKey(-3, false));
    EXPECT_EQ(contextMenuAt(0), column->clefMenuHost());
    EXPECT_TRUE(column->clefMenu()->isEnabled());
    EXPECT_EQ(column->clefMenu()->clefEdit()->clef().code, view->clef(0).code);
    EXPECT_EQ(contextMenuAt(1), column->keyMenuHost());
    // The key pop-up shows E flat major without making a step.
    EXPECT_EQ(column->keyMenu()->form()->cbAccs->currentData(), QVariant(-3));
    EXPECT_EQ(column->keyMenu()->form()->cbMajMin->currentData(), QVariant(false));
    EXPECT_EQ(contextMenuAt(2), column->timeMenuHost());
    EXPECT_TRUE(steps().isEmpty());
    EXPECT_EQ(column->signatureView()->selection().pos.context, 0) << "the context mark is gone";
}

TEST_F(ScoreSignatureTest, ClefPopUpShowsTheStaffsClefAndForgetsAClosedView)
{
    QString xml = doc->voiceTable.xml();
    ASSERT_TRUE(setLayoutStaffClef(xml, 0, Clef::fromName("bass")));
    doc->voiceTable.setXml(xml);

    ClefMenu menu;
    EXPECT_FALSE(menu.isEnabled());
    menu.adapt(view.get(), 0);
    EXPECT_TRUE(menu.isEnabled());
    EXPECT_EQ(menu.clefEdit()->clef().code, Clef::fromName("bass").code);
    EXPECT_EQ(menu.toolbarGroup(0)->checkedId(), int(Clef::fromName("bass").code));

    // OK after the document (and its view) went: the menu closes and touches nothing.
    QSignalSpy closed(&menu, &ClefMenu::si_closeMenu);
    view.reset();
    menu.okButton()->click();
    EXPECT_EQ(closed.size(), 1);
}

TEST_F(ScoreSignatureTest, ClosingTheDocumentWhileTheClefMenuRuns)
{
    // The document is closed from within the menu's own event loop, as a remote command or a
    // file-open event would do; the column goes with its view.
    QPointer<ScoreSignatureWidget> alive(column);
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [this] {
        if (QApplication::activePopupWidget())
            view.reset();
    });
    closer.start(20);
    const QRect r = signatureRectPix(0);
    QWidget* viewport = column->signatureView()->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, viewport->mapFrom(column, r.center()));
    QApplication::processEvents();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}
