/*
 * Runs the tap-beats dialog. It reads the document's time signature, fills the hint texts and the
 * beat display, then filters the whole application's key presses so that each Space press during
 * playback counts as a tap. computeBeatKey steps cyclically through the bar and records the play
 * time of the first tap and of each tap that starts a bar. run wraps construction, placement and
 * exec.
 */
#include "gui/recogView/RecordBeatsDlg.h"

#include "gui/managers/Gui.h"
#include "gui/managers/HelpManager.h"
#include "gui/managers/keyTools.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ViewServices.h"
#include "gui/recogView/ui_RecordBeatsDlg.h"
#include "kernel/Kernel.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/sound/SoundManager.h"
#include "mrvHelper/widgetTools.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMutexLocker>
#include <QPushButton>

namespace {

// Two times span a bar, the least the beat tracking can work with.
const int TimesToAccept = 2;

// Null without a kernel, in which case isPlaying and tapTime fall back to the view services and
// the document.
SoundManager* soundManager() { return g_pKernel ? g_pKernel->soundManag() : nullptr; }

} // namespace

RecordBeatsDlg::RecordBeatsDlg(RecogView* view, QWidget* parent)
    : QDialog(parent), m_form(std::make_unique<Ui_RecordBeatsDlg>()), m_view(view)
{
    m_form->setupUi(this);
    MrvHelper::showHelpFieldAuto(this);
    // Tapping ends with OK or Cancel only, so the playback the caller started is always stopped by it.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);

    m_doc = view ? view->doc() : nullptr;
    if (view)
        connect(view, &QObject::destroyed, this, &QDialog::reject);
    if (m_doc) {
        // The beat table is guarded by its mutex, so the time signature is copied under the lock.
        // Without a document the default time signature stays.
        QMutexLocker lock(&m_doc->beatTableMutex);
        m_musicTime = m_doc->beatTable.musicTime;
    }
    const int beatsPerBar = m_musicTime.numerator;

    // The first hint gets beatsPerBar + 1: in 4/4 its placeholder becomes 5.
    m_form->lbHint1->setText(m_form->lbHint1->text().arg(beatsPerBar + 1));
    m_form->lbHint4->setText(m_form->lbHint4->text().arg(beatsPerBar));
    QPushButton* ok = m_form->buBox->button(QDialogButtonBox::Ok);
    ok->setText(tr("Fertig"));
    // OK stays disabled until two times have been recorded.
    ok->setEnabled(false);
    m_form->wiDisplay->setNumBeats(beatsPerBar);

    connect(m_form->buBox, &QDialogButtonBox::helpRequested, this, &RecordBeatsDlg::on_help);
    m_form->buBox->button(QDialogButtonBox::Help)->setShortcut(QKeySequence::HelpContents);

    // The filter sits on the application, so the destructor must remove it again.
    qApp->installEventFilter(this);
}

RecordBeatsDlg::~RecordBeatsDlg() { qApp->removeEventFilter(this); }

bool RecordBeatsDlg::run(RecogView* view, QWidget* parent, QWidget* anchor, QVector<double>& beatTimes)
{
    RecordBeatsDlg dialog(view, parent);
    if (anchor && anchor->isVisible())
        dialog.placeAbove(anchor);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    beatTimes = dialog.beatTimes();
    return true;
}

void RecordBeatsDlg::placeAbove(QWidget* anchor)
{
    // Above the sound bar the dialog leaves the music's view free while the user listens; a
    // bar at the top of the screen would push it off the screen.
    const QSize size = sizeHint();
    // The dialog's top-left corner goes 10 pixels right of the anchor's left edge and 10 pixels
    // plus the dialog's height above its top. A dialog 200 pixels high therefore starts 210 pixels
    // above the anchor.
    const QPoint corner = anchor->mapToGlobal(QPoint(10, -10 - size.height()));
    setGeometry(QRect(restrictRectangleToScreen(corner, size, anchor), size));
}

void RecordBeatsDlg::on_help()
{
    if (HelpManager* help = g_pGui ? g_pGui->helpManag() : nullptr)
        help->openTarget(QStringLiteral("tabBarlines"));
}

bool RecordBeatsDlg::eventFilter(QObject* pObj, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(pEvent);
        // A held Space gives only one tap. Returning true swallows the key, so no focused button
        // also reacts to it.
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
            computeBeatKey();
            return true;
        }
    }
    return QDialog::eventFilter(pObj, pEvent);
}

void RecordBeatsDlg::computeBeatKey()
{
    if (!isPlaying())
        return;
    // qMax keeps a zero numerator from causing a modulo by zero.
    const int beatsPerBar = qMax(1, m_musicTime.numerator);
    const bool first = m_tapIndex < 0;
    // In 3/4 the taps give indices 0, 1, 2, 0, 1, and times are recorded at the first and the
    // fourth tap.
    m_tapIndex = first ? 0 : (m_tapIndex + 1) % beatsPerBar;
    if (first || m_tapIndex == 0)
        m_tappedTimes.append(tapTime());
    m_form->wiDisplay->setBeat(m_tapIndex);

    // The check is for equality, so OK is enabled and focused once, at the second recorded time.
    if (m_tappedTimes.size() == TimesToAccept) {
        QPushButton* ok = m_form->buBox->button(QDialogButtonBox::Ok);
        ok->setEnabled(true);
        ok->setFocus(Qt::OtherFocusReason);
    }
}

bool RecordBeatsDlg::isPlaying() const
{
    const int state = soundManager() ? int(soundManager()->soundState()) : ViewServices::instance().currSoundState();
    return state == SoundManager::AutoPlay;
}

double RecordBeatsDlg::tapTime() const
{
    if (SoundManager* sound = soundManager())
        return sound->playCursorForRecordingBeats();
    // Without a document a tap records 0.0.
    return m_doc ? m_doc->playCursor : 0.0;
}
