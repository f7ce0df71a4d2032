#pragma once
// Research output of the tone assignment: per pitch chain its intervals, the voice maps
// before and after the note-wise reassignment, and the chosen pitch path of every voice.
#include <QVector>

class NeuroRecogForschCluster {
public:
    // 1: the map after the note-wise reassignment; any other value: the partition map.
    QVector<QVector<int>>& segmVoice(int which) { return which == 1 ? noteVoices : partitionVoices; }

    int minPitch = 0;
    int maxPitch = 0;
    QVector<int> chainVoices;  // lowest voice first
    int numIntervals = 0;
    QVector<int> intervalSegments; // where each interval begins, then the segment count
    // Row r is pitch minPitch + r, column k interval k; a voice index or -1.
    QVector<QVector<int>> partitionVoices;
    QVector<QVector<int>> noteVoices;
    // Per chain voice the chosen MIDI pitch of every interval; empty when not recognised.
    QVector<QVector<int>> voicePaths;
};

class NeuroRecogForsch {
public:
    QVector<NeuroRecogForschCluster> clusters;
};
