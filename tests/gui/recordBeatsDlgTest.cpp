// The tap-beats dialog: Space presses while the recording plays, with the play position set on
// the document, become bar times; Escape rejects; accepting hands the times on.

#include "gui/recogView/RecogView.h"
#include "gui/recogView/RecogViewGuiData.h"
#include "gui/recogView/RecordBeatsDisplay.h"
#include "gui/recogView/RecordBeatsDlg.h"
#include "gui/recogView/ViewServices.h"
#include "gui/recogView/ui_RecordBeatsDlg.h"
#include "kernel/recogDoc/RecogDoc.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class RecordBeatsDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecogViewGuiData::registerType();
        doc = std::make_unique<RecogDoc>();
        doc->duration = 20.0;
        view = std::make_unique<RecogView>(doc.get());
        // Tests switch playback by assigning state; the lambda captures this, and
        // ViewServices::instance() is shared by every test, which is why TearDown resets it.
        ViewServices::instance().soundState = [this] { return state; };
    }
    void TearDown() override
    {
        // The view was built on doc.get(), so it goes first.
        view.reset();
        doc.reset();
        ViewServices::instance().reset();
    }
    // Only the numerator varies here; the denominator stays 4, and the dialog sizes its beat cycle
    // from this value.
    void setNumerator(int n) { doc->beatTable.musicTime = CMusicTime(n, 4); }
    // A Space press somewhere in the program while the recording stands at `seconds`.
    static bool tapAt(RecogDoc* d, QObject* receiver, double seconds, bool autoRepeat = false)
    {
        // The position is stored before the event is sent, so the dialog reads the recording time
        // of this very tap.
        d->playCursor = seconds;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
        // sendEvent's result tells whether some handler consumed the press; a consumed Space never
        // reaches the receiver's own key handling.
        return QApplication::sendEvent(receiver, &press);
    }
    bool tap(QObject* receiver, double seconds, bool autoRepeat = false)
    {
        return tapAt(doc.get(), receiver, seconds, autoRepeat);
    }
    static QPushButton* okButton(const RecordBeatsDlg& dlg) { return dlg.form()->buBox->button(QDialogButtonBox::Ok); }

    // Taps count only while this is 1; the tests use 0 and 2 for states in which Space is still
    // swallowed but nothing is recorded.
    int state = 1;
    std::unique_ptr<RecogDoc> doc;
    std::unique_ptr<RecogView> view;
};

TEST_F(RecordBeatsDlgTest, FourFourRecordsFirstAndEveryFourthTap)
{
    setNumerator(4);
    RecordBeatsDlg dlg(view.get());
    // The minimum is one bar plus one tap: 4 + 1 = 5, and 3 + 1 = 4 for three-four.
    EXPECT_TRUE(dlg.form()->lbHint1->text().contains("mindestens 5 Schläge"));
    EXPECT_EQ(dlg.form()->lbHint4->text(), QString::fromUtf8("Bei jedem 4. Klopfer wird ein Taktstrich gesetzt."));
    EXPECT_EQ(dlg.form()->wiDisplay->numBeats(), 4);
    // -1 means no beat shown yet.
    EXPECT_EQ(dlg.form()->wiDisplay->beat(), -1);
    EXPECT_EQ(okButton(dlg)->text(), "Fertig");
    EXPECT_FALSE(okButton(dlg)->isEnabled());
    // The dialog is built without a close button, so Escape or the button box are the only ways
    // out.
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);

    // The taps reach the dialog whichever widget has the key.
    QLineEdit elsewhere;
    const double times[] = {1.0, 1.5, 2.0, 2.5, 3.0, 3.5};
    // The display counts 0 to 3 and starts over, so taps 1 and 5 fall on beat 0.
    const int beats[] = {0, 1, 2, 3, 0, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(tap(&elsewhere, times[i])) << "tap " << i + 1 << " is consumed";
        EXPECT_EQ(dlg.form()->wiDisplay->beat(), beats[i]) << "tap " << i + 1;
        // Ok turns on with the fifth tap (i == 4), once a whole bar lies between two bar lines.
        EXPECT_EQ(okButton(dlg)->isEnabled(), i >= 4) << "tap " << i + 1;
    }
    EXPECT_TRUE(elsewhere.text().isEmpty());
    // Only taps on beat 0 become bar times: tap 1 at 1.0 and tap 5 at 3.0; tap 6 at 3.5 is beat 1.
    EXPECT_EQ(dlg.beatTimes(), (QVector<double>{1.0, 3.0}));
}

TEST_F(RecordBeatsDlgTest, ThreeFourCyclesOverThreeBeats)
{
    setNumerator(3);
    RecordBeatsDlg dlg(view.get());
    EXPECT_TRUE(dlg.form()->lbHint1->text().contains("mindestens 4 Schläge"));
    for (int i = 0; i < 7; ++i)
        tap(&dlg, 0.5 * i);
    EXPECT_EQ(dlg.form()->wiDisplay->beat(), 0);
    // With three beats, taps 1, 4 and 7 at 0.5 * i give 0.0, 1.5 and 3.0, and the seventh tap
    // leaves the display on beat 0.
    EXPECT_EQ(dlg.beatTimes(), (QVector<double>{0.0, 1.5, 3.0}));
}

TEST_F(RecordBeatsDlgTest, StoppedPlaybackAndHeldSpaceAreSwallowedButNoTaps)
{
    RecordBeatsDlg dlg(view.get());
    state = 0;
    EXPECT_TRUE(tap(&dlg, 1.0));
    state = 2;
    EXPECT_TRUE(tap(&dlg, 1.1));
    state = 1;
    // An auto-repeated press from a held key is dropped even while playing.
    EXPECT_TRUE(tap(&dlg, 1.2, true));
    EXPECT_TRUE(dlg.beatTimes().isEmpty());
    EXPECT_EQ(dlg.form()->wiDisplay->beat(), -1);

    // Other keys pass on to their widget.
    QLineEdit edit;
    // The dialog takes only Space; this click reaches the line edit and types a letter.
    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_EQ(edit.text(), "a");
}

TEST_F(RecordBeatsDlgTest, ClosedDialogNoLongerTakesTheSpaceKey)
{
    QLineEdit edit;
    {
        RecordBeatsDlg dlg(view.get());
        EXPECT_TRUE(tap(&edit, 1.0));
        EXPECT_TRUE(edit.text().isEmpty());
    }
    tap(&edit, 2.0);
    // Once the dialog is destroyed, the same press reaches the line edit and types a space.
    EXPECT_EQ(edit.text(), " ");
}

TEST_F(RecordBeatsDlgTest, EscapeRejectsAndAcceptingHandsTheTimesOn)
{
    setNumerator(2);
    RecogDoc* d = doc.get();
    for (const bool accept : {false, true}) {
        // run() blocks in a modal loop, so the taps and the closing step are queued to run inside
        // that loop, where the dialog is the active modal widget.
        QTimer::singleShot(0, [d, accept] {
            auto* dlg = qobject_cast<RecordBeatsDlg*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            for (int i = 0; i < 3; ++i)
                tapAt(d, dlg, 4.0 + i);
            if (accept)
                okButton(*dlg)->click();
            else
                QTest::keyClick(dlg, Qt::Key_Escape);
        });
        // The -1.0 marker shows that a rejected run leaves the caller's vector untouched.
        QVector<double> times{-1.0};
        const bool accepted = RecordBeatsDlg::run(view.get(), nullptr, nullptr, times);
        EXPECT_EQ(accepted, accept);
        EXPECT_EQ(times, accept ? (QVector<double>{4.0, 6.0}) : QVector<double>{-1.0}) << accept;
    }
}

TEST_F(RecordBeatsDlgTest, SitsAboveTheSoundBarAndStaysOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget bar;
    bar.setWindowFlags(Qt::FramelessWindowHint);
    bar.resize(400, 30);
    RecordBeatsDlg dlg(view.get());
    const QSize size = dlg.sizeHint();
    // The placement checks below need room for the dialog plus margin on the screen.
    ASSERT_LT(size.height() + 60, screen.height());

    // A bar near the bottom: 10 pixels right of its corner and 10 above it.
    bar.move(screen.left() + 100, screen.bottom() - 40);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    dlg.placeAbove(&bar);
    const QPoint barCorner = bar.mapToGlobal(QPoint(0, 0));
    // The expected top-left is the bar's corner shifted 10 right and 10 plus the dialog's height
    // up.
    EXPECT_EQ(dlg.geometry(), QRect(barCorner + QPoint(10, -10 - size.height()), size));

    // A bar at the top edge: the dialog moves down onto the screen rather than above it.
    bar.move(screen.left() + 100, screen.top());
    // Window moves may be applied late, so this waits until the bar really sits at the top.
    QTRY_COMPARE(bar.mapToGlobal(QPoint(0, 0)).y(), screen.top());
    dlg.placeAbove(&bar);
    EXPECT_EQ(dlg.geometry().size(), size);
    EXPECT_TRUE(screen.contains(dlg.geometry())) << dlg.geometry().y();
    // Only the vertical position is pulled onto the screen; x keeps the 10-pixel offset from the
    // bar at 100.
    EXPECT_EQ(dlg.geometry().x(), screen.left() + 110);
}

TEST(RecordBeatsDisplayTest, SizeFollowsTheBeatCountAndTheHighlightFits)
{
    RecordBeatsDisplay display;
    // Width is 2 * 10 per beat, plus 4, plus 5 between beats: for the default 4 beats, 80 + 4 + 15
    // = 99.
    EXPECT_EQ(display.sizeHint(), QSize(99, 24));
    display.setNumBeats(12);
    EXPECT_EQ(display.sizeHint(), QSize(2 * 10 * 12 + 4 + 11 * 5, 24));
    display.setBeat(7);
    display.setNumBeats(8);
    EXPECT_EQ(display.beat(), 7);
    display.setNumBeats(7);
    // A beat at or past the new count is cleared to -1: 7 survives 8 beats but not 7.
    EXPECT_EQ(display.beat(), -1);
    // More than nine beats paint (only the first nine numbered) without trouble.
    display.setNumBeats(12);
    display.setBeat(10);
    display.resize(display.sizeHint());
    EXPECT_FALSE(display.grab().isNull());
}

} // namespace
