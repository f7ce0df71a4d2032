/*
 * Checks that RecogDocCom's question signals carry their argument by reference. With no slot
 * connected, an emit leaves the creation request and the path unchanged, and the query's answer
 * reads CANCEL. With direct slots, each argument holds the slot's changes as soon as emit returns.
 */
#include "kernel/recogDoc/RecogContentInfo.h"
#include "kernel/recogDoc/RecogDocCom.h"
#include "kernel/recogDoc/RecogDocComQueryAudioFile.h"

#include <gtest/gtest.h>

namespace {
// The audio description and the last sample are set; every other createInfo field keeps its
// default, and the first test pins those defaults down.
RecogContentInfo creationRequest()
{
    RecogContentInfo info;
    info.fromAudio = true;
    info.audioFileInfo.fileName = "song.wav";
    info.audioFileInfo.numChannels = 2;
    info.audioFileInfo.numSamples = 44100;
    info.audioFileInfo.sampleRate = 22050;
    info.createInfo.lastSample = 44099;
    return info;
}
}  // namespace

TEST(RecogDocComChannel, WithoutAnswererEveryArgumentKeepsItsValue)
{
    RecogDocCom com;

    RecogContentInfo info = creationRequest();
    // Nothing is connected, so the emit changes nothing and the request still holds what
    // creationRequest put in, plus the defaults.
    emit com.si_createFromAudioFile(info);
    EXPECT_TRUE(info.fromAudio);
    EXPECT_EQ(info.createInfo.firstSample, 0);
    EXPECT_EQ(info.createInfo.lastSample, 44099);
    EXPECT_EQ(info.createInfo.stereoMode, 0);
    EXPECT_EQ(info.createInfo.numChannels, 1);
    EXPECT_DOUBLE_EQ(info.createInfo.windowTime, 0.1);
    EXPECT_DOUBLE_EQ(info.createInfo.spectrumRate, 100.0);
    EXPECT_DOUBLE_EQ(info.createInfo.maxFrq, 10000.0);

    RecogDocComQueryAudioFile query;
    EXPECT_TRUE(query.text.isEmpty() && query.details.isEmpty() && query.selectText.isEmpty());
    EXPECT_FALSE(query.forcePossible);
    emit com.si_queryAudioFile(query);
    // No slot ran, so CANCEL is the query's own starting answer: a question nobody answers counts
    // as cancelled.
    EXPECT_EQ(query.answer, "CANCEL");

    QString path = "/music/song.wav";
    emit com.si_selectAudioFile(path);
    EXPECT_EQ(path, "/music/song.wav");
}

TEST(RecogDocComChannel, ADirectAnswererFillsTheArgumentsBeforeTheEmitReturns)
{
    RecogDocCom com;
    // Lambdas with no context object; both sides live in this thread, so they run directly inside
    // each emit.
    QObject::connect(&com, &RecogDocCom::si_createFromAudioFile, [](RecogContentInfo& info) {
        info.createInfo.firstSample = 100;
        info.createInfo.stereoMode = 1;
        info.audioFileInfo.hasVocals = true;
    });
    QObject::connect(&com, &RecogDocCom::si_queryAudioFile,
                     [](RecogDocComQueryAudioFile& query) { query.answer = query.forcePossible ? "FORCE" : "SELECT"; });
    QObject::connect(&com, &RecogDocCom::si_selectAudioFile, [](QString& path) { path = path + ".chosen"; });

    RecogContentInfo info = creationRequest();
    emit com.si_createFromAudioFile(info);
    EXPECT_EQ(info.createInfo.firstSample, 100);
    EXPECT_EQ(info.createInfo.stereoMode, 1);
    EXPECT_TRUE(info.audioFileInfo.hasVocals);

    RecogDocComQueryAudioFile query;
    query.forcePossible = true;
    emit com.si_queryAudioFile(query);
    EXPECT_EQ(query.answer, "FORCE");

    QString path = "/music/a.wav";
    emit com.si_selectAudioFile(path);
    // The slot appends to the path it was given, which shows it received the caller's variable and
    // not a copy.
    EXPECT_EQ(path, "/music/a.wav.chosen");
}
