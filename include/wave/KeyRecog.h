#pragma once

#include "wave/RecogKey.h"

#include <vector>

// Ranks the 26 major and minor keys by how well their scale tones cover twelve pitch-class
// amplitudes.
class KeyRecog
{
public:
    KeyRecog() = default;

    // Builds the candidate keys and the per-pitch-class tables; a second call does nothing.
    void init();

    // toneAmpl: 12 amplitudes by pitch class. Suggests at most count keys in descending score, each
    // scored relative to the best (the first is 1.0); only positive scores qualify and the earlier
    // candidate wins a tie. Answers whether any key was suggested.
    bool analyzeKey(const std::vector<double>& toneAmpl, int count, std::vector<RecogKey>& suggestedKeys,
                    std::vector<double>& suggestionScores);

private:
    bool initDone = false;
    std::vector<RecogKey> keys;
    std::vector<std::vector<int>> toneKeys;        // per pitch class: indices into keys
    std::vector<std::vector<double>> toneWeights;  // parallel to toneKeys
    std::vector<double> scores;                    // working scores of the last analysis
};
