/*
 * Exercises the progress reporters of the GUI: the single protocol dialog wrapping a
 * QProgressDialog, the group dialog with one bar and label per named step and a redraw throttle
 * driven by now(), and the group object that owns protocols, opens its modal dialog on start() and
 * deletes it on stop(). Protocols answer exchangeInfo with false once the user cancels, and with
 * true while no dialog is attached. The last test checks that installGuiSeams routes the core's
 * error handler and progress factories to these dialog classes.
 */
#include "tests/guiTestApp.h"
#include "tests/gui/appStateGuard.h"

#include "ERR.h"
#include "gui/managers/BackgrWorkGroupDlg.h"
#include "gui/managers/CBackgrWorkGroupDlg.h"
#include "gui/managers/CBackgrWorkProtDlg.h"
#include "gui/managers/IconManager.h"
#include "gui/managers/guiSeams.h"

#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>

#include <memory>

namespace {

TEST(GuiProtDlgTest, ShowsProgressAndAnswersTheCancelButton)
{
    CBackgrWorkProtDlg prot(nullptr, QString());
    QProgressDialog* dialog = prot.dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Bitte warten"));
    EXPECT_EQ(dialog->labelText(), QStringLiteral("In Arbeit..."));
    EXPECT_EQ(dialog->maximum(), 10000);
    // Construction pushes an arrow override cursor; stop() must pop it again, which the end of the
    // test checks.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);

    // The range maps a report into a slice of the bar: 0.2 + 0.5 × (0.6 − 0.2) = 0.4, times the
    // maximum 10000 gives 4000.
    prot.setProgressRange(0.2, 0.6);
    EXPECT_TRUE(prot.exchangeInfo(0.5));
    EXPECT_EQ(dialog->value(), 4000);
    // After the dialog's own cancel, both the report with a value and the one without answer
    // false.
    dialog->cancel();
    EXPECT_FALSE(prot.exchangeInfo(1.0));
    EXPECT_FALSE(prot.exchangeInfo());

    // The second stop() finds no dialog and must do nothing.
    prot.stop();
    prot.stop();
    EXPECT_EQ(prot.dialog(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The group dialog with a clock the test moves.
class ClockedGroupDlg : public BackgrWorkGroupDlg {
public:
    using BackgrWorkGroupDlg::BackgrWorkGroupDlg;
    // Seconds returned by now(); the tests advance it by hand to stay inside or go past the redraw
    // throttle.
    double clock = 10;

protected:
    double now() const override { return clock; }
};

TEST(GuiGroupDlgTest, RedrawsAreThrottledButEndsAlwaysShow)
{
    // Without a heading the heading label stays hidden; each bar's format is its step name after
    // two spaces.
    ClockedGroupDlg dlg({QStringLiteral("Spektrum"), QStringLiteral("Tonteppich")}, QString(), nullptr);
    EXPECT_TRUE(dlg.headingLabel()->isHidden());
    EXPECT_EQ(dlg.bar(0)->format(), QStringLiteral("  Spektrum"));
    EXPECT_TRUE(dlg.label(1)->text().isEmpty());

    EXPECT_TRUE(dlg.exchange(0, 0.5));
    EXPECT_EQ(dlg.label(0)->text(), QStringLiteral("50%"));
    // Only 0.01 s after the last drawing, the 0.6 report is not drawn and the bar keeps 50.
    dlg.clock += 0.01;
    dlg.exchange(0, 0.6);
    EXPECT_EQ(dlg.bar(0)->value(), 50);
    dlg.exchange(1, 1.0);
    EXPECT_TRUE(dlg.label(1)->text().isEmpty());
    // After 0.1 s more the report is drawn; 0.999 rounds to 100 in both the label and the bar.
    dlg.clock += 0.1;
    dlg.exchange(0, 0.999);
    EXPECT_EQ(dlg.label(0)->text(), QStringLiteral("100%"));
    EXPECT_EQ(dlg.bar(0)->value(), 100);
}

TEST(GuiGroupDlgTest, FinishedStepShowsTheAcceptIcon)
{
    // The icon manager is kept alive through the test so the finished step's label can receive an
    // icon pixmap.
    QPointer<IconManager> ptr;
    IconManager icons(ptr);
    ClockedGroupDlg dlg({QStringLiteral("a")}, QStringLiteral("Kopf"), nullptr);
    EXPECT_FALSE(dlg.headingLabel()->isHidden());
    dlg.exchange(0, 1.0);
    EXPECT_FALSE(dlg.label(0)->pixmap(Qt::ReturnByValue).isNull());
}

TEST(GuiGroupDlgTest, CancelOnlyRecordsTheRequest)
{
    ClockedGroupDlg dlg({QStringLiteral("a"), QStringLiteral("b")}, QString(), nullptr);
    dlg.show();
    // reject() does not close the dialog; it only records the cancel, which every step then sees
    // as false.
    dlg.reject();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.exchange(0, 0.5));
    EXPECT_FALSE(dlg.exchange(1, 0.5));
}

TEST(GuiWorkGroupTest, StartStopAndLateReports)
{
    // A group without protocols opens no dialog on start().
    CBackgrWorkGroupDlg empty(nullptr, QString());
    empty.start();
    EXPECT_EQ(empty.dialog(), nullptr);
    empty.stop();

    auto group = std::make_unique<CBackgrWorkGroupDlg>(nullptr, QStringLiteral("Analyse"));
    CBackgrWorkProt* spec = group->addProt(QStringLiteral("SPEC"), QStringLiteral("Spektrum"));
    CBackgrWorkProt* carpet = group->addProt(QStringLiteral("CARPET"), QStringLiteral("Tonteppich"));
    // Protocols are found by the key given to addProt; rows follow the order of adding, so CARPET
    // is row 1.
    EXPECT_EQ(group->prot(QStringLiteral("CARPET")), carpet);
    EXPECT_TRUE(spec->exchangeInfo(0.3)); // before start: accepted and ignored

    group->start();
    BackgrWorkGroupDlg* dlg = group->dialog();
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(dlg->isModal());
    // A second start() keeps the existing dialog.
    group->start();
    EXPECT_EQ(group->dialog(), dlg);
    EXPECT_TRUE(carpet->exchangeInfo(0.0));
    EXPECT_EQ(dlg->label(1)->text(), QStringLiteral("0%"));
    // Cancel on the shared dialog also reaches the other protocol.
    dlg->reject();
    EXPECT_FALSE(spec->exchangeInfo(0.0));

    group->stop();
    EXPECT_EQ(group->dialog(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // After stop the protocols no longer reach the deleted dialog.
    EXPECT_TRUE(spec->exchangeInfo(0.9));
    group.reset();
}

TEST(GuiSeamsTest, CoreFactoriesAndFatalBoxComeFromTheGui)
{
    // The guard is held for the whole test while installGuiSeams changes global handlers.
    const AppStateGuard appState;
    installGuiSeams();
    EXPECT_EQ(errReportHandler(), &showFatalErrorBox);
    std::unique_ptr<CBackgrWorkProt> prot(createBackgrWorkProtDlg(nullptr, QStringLiteral("Laden")));
    ASSERT_NE(dynamic_cast<CBackgrWorkProtDlg*>(prot.get()), nullptr);
    EXPECT_EQ(static_cast<CBackgrWorkProtDlg*>(prot.get())->dialog()->labelText(), QStringLiteral("Laden"));
    prot.reset();
    std::unique_ptr<CBackgrWorkGroup> group(createBackgrWorkGroupDlg(nullptr, QString()));
    EXPECT_NE(dynamic_cast<CBackgrWorkGroupDlg*>(group.get()), nullptr);
}

} // namespace
