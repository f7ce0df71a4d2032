/*
 * Keeps a list of sounding notes, fed by the sound manager's note-on and note-off signals. Each
 * note is painted as a translucent disc in its voice colour over its note. The radius decays
 * exponentially with age, from a velocity-scaled size towards a minimum that shrinks with the
 * number of slices of a split double tone. Every timer signal repaints each disc's largest
 * possible area, so shrinking discs are redrawn. A note-off repaints the first matching disc and
 * removes it.
 */
#include "gui/recogView/ObjToneBlobs.h"

#include "gui/recogView/DoubleToneSplit.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ViewServices.h"

#include "kernel/Kernel.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/sound/SoundManager.h"
#include "mrvHelper/painterGuards.h"

#include "sysTools.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

ObjToneBlobs::ObjToneBlobs(RecogView* view, QWidget* host)
    : m_doc(view->doc())
    , m_view(view)
    , m_host(host)
{
    // Without a kernel or a sound manager, nothing is connected and the list stays empty.
    if (SoundManager* sound = g_pKernel ? g_pKernel->soundManag() : nullptr) {
        // The note player's thread emits; automatic connections queue the notes in order.
        connect(sound, &SoundManager::si_noteOn, this, &ObjToneBlobs::on_noteOn);
        connect(sound, &SoundManager::si_noteOff, this, &ObjToneBlobs::on_noteOff);
    }
    connect(&ViewServices::instance(), &ViewServices::si_timer, this, &ObjToneBlobs::on_timer);
}

double ObjToneBlobs::blobRadiusMin(int numSlices) const { return m_view->toneH() * m_radiusMinF / numSlices; }

double ObjToneBlobs::blobRadiusMax() const { return m_view->toneH() * m_radiusMaxF; }

double ObjToneBlobs::blobRadiusForTimeAndVel(double age, int velocity, int numSlices) const
{
    const double rmin = blobRadiusMin(numSlices);
    // Example: with toneH 12 and one slice, rmin is 6 and the maximum is 36. Velocity 127 gives 36
    // at age 0 and 6 + 30·e^-1.5 ≈ 12.7 at age 0.5. Velocity 0 always gives rmin.
    return rmin + (blobRadiusMax() - rmin) * velocity / 127.0 * std::exp(m_decay * age);
}

bool ObjToneBlobs::areBlobsShown() const
{
    const RecogViewSettings settings = m_view->viewSettings();
    return settings.showTones && m_view->areTonesVisible() && settings.showBlobs;
}

bool ObjToneBlobs::isShowingBlobs() const { return areBlobsShown() && !m_blobs.isEmpty(); }

QPointF ObjToneBlobs::blobCenter(int index, int* numSlices) const
{
    const ToneBlob& blob = m_blobs[index];
    DoubleToneSplitInfo split;
    // The split is looked up only for a valid tone reference; otherwise the default split info is
    // used.
    if (blob.voice >= 0 && blob.toneIndex >= 0 && RecogSelTone(blob.voice, blob.toneIndex).isValid(m_doc))
        split = m_view->doubleToneSplitInfo(blob.voice, blob.toneIndex, m_view->soundSettings().midiQuant);
    if (numSlices)
        *numSlices = split.numSlices;
    const double toneH = m_view->toneH();
    const int n = split.numSlices;
    // The disc of least radius touches the note's start.
    const double x = m_view->timeToPix(blob.time, true) + toneH * 0.5 / n;
    double y = m_view->pitchToPix(blob.pitch);
    if (n >= 2)
        y = y - toneH / 2 + split.slice * (toneH / n) + (toneH / n) / 2;
    return QPointF(x, y);
}

void ObjToneBlobs::updateBlob(int index)
{
    if (!isShowingBlobs())
        return;
    const QPointF c = blobCenter(index);
    // The repaint area uses the largest radius any disc can reach, plus 2 pixels, so it covers the
    // disc at any age.
    const double r = m_view->toneH() * m_radiusMaxF + 2;
    m_host->update(QRectF(c - QPointF(r, r), c + QPointF(r, r)).toAlignedRect());
}

void ObjToneBlobs::on_noteOn(int voice, int pitch, int velocity, double time, int toneIndex)
{
    m_blobs.append(ToneBlob(getTickSecs(), voice, pitch, velocity, time, toneIndex));
    updateBlob(m_blobs.size() - 1);
}

void ObjToneBlobs::on_noteOff(int voice, int pitch)
{
    // Only the first match is removed, so repeated notes on the same voice and pitch end one per
    // note-off, oldest first.
    for (int i = 0; i < m_blobs.size(); ++i) {
        if (m_blobs[i].voice == voice && m_blobs[i].pitch == pitch) {
            updateBlob(i);
            m_blobs.remove(i);
            return;
        }
    }
}

void ObjToneBlobs::on_timer()
{
    for (int i = 0; i < m_blobs.size(); ++i)
        updateBlob(i);
}

void ObjToneBlobs::paint(QPainter* painter, const QRect&)
{
    if (!areBlobsShown())
        return;
    MrvHelper::AntiAlias antiAlias(painter, true);
    MrvHelper::Pen pen(painter, Qt::NoPen);
    const double now = getTickSecs();
    for (int i = 0; i < m_blobs.size(); ++i) {
        const ToneBlob& blob = m_blobs[i];
        // Blobs whose voice is outside the voice table are skipped but kept in the list.
        if (blob.voice < 0 || blob.voice >= m_doc->voiceTable.voiceCount)
            continue;
        int n = 1;
        const QPointF c = blobCenter(i, &n);
        const double r = blobRadiusForTimeAndVel(now - blob.startTick, blob.velocity, n);
        QColor color = m_doc->voiceTable.voiceColors.value(blob.voice);
        // Alpha 100 of 255 lets overlapping discs and the notes under them show through.
        color.setAlpha(100);
        MrvHelper::Brush brush(painter, color);
        painter->drawEllipse(c, r, r);
    }
}
