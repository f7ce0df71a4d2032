#pragma once
// A recognition document made by hand, with a shown view, for the tests of the tone pane and
// the tone drags: 1000 frames over 10 s, 4/4 at 120 quarters per minute (a whole note is 2 s,
// 200 frames), two voices, and these tones:
//   voice 0: pitch 60, frames 100..150, rhythm 1/2..3/4; pitch 64, frames 200..250, rhythm 1..5/4
//   voice 1: pitch 48, frames 100..200, rhythm 1/2..1
// Voice 0 looks for its tones in 55..70, voice 1 in 30..60. The document has no spectrum, so
// the view shows no carpet.

#include "tests/gui/appStateGuard.h"

#include "gui/recogView/ObjManager.h"
#include "gui/recogView/RecogView.h"
#include "gui/recogView/ScrollZoomWidget.h"
#include "gui/recogView/ToneWidget.h"
#include "gui/recogView/ViewServices.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"

#include "sysTools.h"

#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class ToneDocTest : public ::testing::Test
{
protected:
    struct ToneDef {
        int voice, pitch, start, end;
        rational r0, r1;
    };

    void SetUp() override
    {
        doc = std::make_unique<RecogDoc>();
        doc->numSamples = 1000;
        doc->duration = 10.0;
        doc->beatTable.init(1000, 0.01);
        doc->voiceTable.init(2);
        setTones({{0, 60, 100, 150, rational(1, 2), rational(3, 4)},
                  {0, 64, 200, 250, rational(1, 1), rational(5, 4)},
                  {1, 48, 100, 200, rational(1, 2), rational(1, 1)}});
        QVector<VoiceValues>& values = doc->voiceTable.values();
        values[0].recog.minPitch = 55;
        values[0].recog.maxPitch = 70;
        values[1].recog.minPitch = 30;
        values[1].recog.maxPitch = 60;
        view = std::make_unique<RecogView>(doc.get());
        RecogViewSettings settings = view->viewSettings();
        settings.showBackgr = false;
        view->setViewSettings(settings);
        view->resize(1100, 900);
        view->show();
        QTRY_VERIFY(view->widgetForZoomKind(RecogView::ZoomTime)->pixelB() > 500);
        // Pitch 72 at the top: the tones and ranges lie in the shown rows.
        view->widgetForZoomKind(RecogView::ZoomPitch)->setX1((doc->maxPitch + 0.5 - 72) * 10);
        QTRY_VERIFY(view->pitchToPix(48) < view->toneWidget()->height() - 20);
    }
    void TearDown() override
    {
        setKeyboardModifierQuery(nullptr);
        view.reset();
        doc.reset();
        ViewServices::instance().reset();
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    void setTones(const std::vector<ToneDef>& defs)
    {
        doc->toneTable.init(doc->voiceTable.voiceCount);
        for (const ToneDef& d : defs) {
            ToneTableTone t;
            t.pitch = d.pitch;
            t.startSample = d.start;
            t.endSample = d.end;
            t.rhythmStart = d.r0;
            t.rhythmEnd = d.r1;
            doc->toneTable.tones[d.voice].append(t);
        }
        doc->toneTable.updateSortsMaps(-1, true, true);
        doc->toneTable.calcScoreTones(-1, doc->beatTable);
        doc->scoreTable.init(doc->voiceTable.voiceCount);
        doc->scoreTable.calcScore(doc->beatTable, doc->voiceTable, doc->toneTable);
    }

    const ToneTableTone& tone(int voice, int index) const { return doc->toneTable.tones.at(voice).at(index); }
    void select(const QVector<RecogSelTone>& tones)
    {
        RecogSel sel;
        sel.setTones(tones);
        view->setSelection(sel, false, RecogView::ScrollAllButAlways);
    }
    // Tone editing is off in this edition; an active tone-cursor override switches it on.
    void allowToneEditing() { view->setToneCursorVisibleOverride(true); }
    void setQuantised(bool on)
    {
        SoundSettings s = view->soundSettings();
        s.midiQuant = on;
        view->setSoundSettings(s);
    }
    QStringList steps() const { return doc->editor->undoRedoNames().mid(0, doc->editor->undoRedoIndex()); }
    void undo()
    {
        RecogSel sel;
        doc->editor->setUndoRedoIndex(doc->editor->undoRedoIndex() - 1, sel);
    }

    AppStateGuard appState;
    std::unique_ptr<RecogDoc> doc;
    std::unique_ptr<RecogView> view;
};
