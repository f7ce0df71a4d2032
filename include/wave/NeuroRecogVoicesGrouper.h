#pragma once
// Sorts the output voices into clusters by instrument group, lists the instruments whose
// segment events each cluster takes, orders each cluster's voices from the highest to the
// lowest and gives every voice an effective pitch range that does not reach past its
// neighbours in the cluster.
#include "wave/NeuroRecogVoice.h"

#include <QVector>
#include <vector>

class NeuroRecogVoicesGrouper {
public:
    NeuroRecogVoicesGrouper() = default;

    // Fills the grouping from the voice settings; call once on a fresh grouper. A voice with
    // an unknown group code goes to the default group.
    void init(const QVector<NeuroRecogVoice>& voices);

    int numClusters = 0;
    QVector<int> clusterInstrGroup;
    std::vector<std::vector<int>> clusterInstrs;
    std::vector<std::vector<int>> clusterVoices; // highest mean pitch first
    QVector<int> voiceMinPitch;
    QVector<int> voiceMaxPitch;

private:
    void assignInstruments();
    void sortByMeanPitch(const QVector<NeuroRecogVoice>& voices);
    void clipRanges();
};
